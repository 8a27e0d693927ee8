// A lookup column edits through the lookup list: the list shows the lookup
// dataset's result field with the current key's entry chosen, choosing an
// entry writes its key into the key field of the current record (which then
// posts like any edit), and a read-only link, or a key field that cannot be
// written, gives the column's editor no button.
#include "DBEditFixture.h"

namespace {

class DBGridLookupEdit : public DBEditTest {
protected:
    static void AltDown() { Key(Qt::Key_Down, Qt::AltModifier); }
    TDBGridEdit* Editor() const { return dynamic_cast<TDBGridEdit*>(Grid->Edit()); }
    std::vector<std::string> ListTexts() const
    {
        std::vector<std::string> R;
        TDBGridListBox* L = Editor()->DataList();
        for (int I = 0; I < L->Items()->Count(); ++I) R.push_back(L->Items()->Get(I));
        return R;
    }
};

TEST_F(DBGridLookupEdit, ChoosingAnEntrySetsTheKeyField)
{
    Open();
    GoTo(cKind);
    EXPECT_EQ(Grid->Columns()->Items(cKind)->EditStyle(), geDataList);
    Return();
    ASSERT_TRUE(Grid->Editing());
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->EditStyle(), geDataList);
    EXPECT_EQ(Editor()->Text(), "Dog");
    AltDown();
    ASSERT_TRUE(Editor()->DropListVisible());
    ASSERT_NE(Editor()->DataList(), nullptr);
    EXPECT_EQ(Editor()->ActiveList(), Editor()->DataList());
    EXPECT_EQ(ListTexts(), std::vector<std::string>({"Cat", "Dog", "Eel"}));
    EXPECT_EQ(Editor()->DataList()->ItemIndex(), 1) << "the current key's entry";
    EXPECT_EQ(Table->State(), dsBrowse) << "opening the list changes nothing";

    Type("e");   // searched like a pick list
    EXPECT_EQ(Editor()->DataList()->ItemIndex(), 2);
    Return();    // closes the list with the choice
    EXPECT_FALSE(Editor()->DropListVisible());
    EXPECT_EQ(Table->State(), dsEdit);
    EXPECT_EQ(Table->FieldByName("species")->AsInteger(), 3);
    EXPECT_EQ(Table->FieldByName("Kind")->AsString(), "Eel");
    EXPECT_EQ(Editor()->Text(), "Eel");
    EXPECT_EQ(Editor()->DataList()->ListSource(), nullptr) << "the list lets go of the lookup dataset";
    Down();
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(Db("SELECT species FROM pets WHERE id = 1"), "3");
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(DBGridLookupEdit, EscapeClosesTheListWithoutAChange)
{
    Open();
    GoTo(cKind);
    Return();
    AltDown();
    ASSERT_TRUE(Editor()->DropListVisible());
    Key(Qt::Key_Down);   // moves the list's choice only
    Escape();
    EXPECT_FALSE(Editor()->DropListVisible());
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(Table->FieldByName("species")->AsInteger(), 2);
}

TEST_F(DBGridLookupEdit, NoButtonWithoutAWritableKey)
{
    struct Case {
        const char* Name;
        std::function<void()> Set;
        std::function<void()> Reset;
    };
    const std::vector<Case> Cases = {
        {"read-only link", [&] { Grid->DataLink()->SetReadOnly(true); }, [&] { Grid->DataLink()->SetReadOnly(false); }},
        {"read-only key field", [&] { Table->FieldByName("species")->SetReadOnly(true); },
         [&] { Table->FieldByName("species")->SetReadOnly(false); }},
    };
    Open();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        C.Set();
        GoTo(cKind);
        Return();
        ASSERT_TRUE(Grid->Editing());
        EXPECT_EQ(Editor()->EditStyle(), geSimple);
        AltDown();
        EXPECT_FALSE(Editor()->DropListVisible());
        Escape();
        C.Reset();
        GoTo(cKind);
        Return();
        EXPECT_EQ(Editor()->EditStyle(), geDataList) << "the button is back";
        Escape();
    }
    EXPECT_EQ(Table->State(), dsBrowse);
}

// The lookup dataset in an edit state of its own (another control edits a
// species): the drop-down still lists its records, read where they are, and
// leaves that edit alone.
TEST_F(DBGridLookupEdit, TheListFillsWhileTheLookupDatasetIsEdited)
{
    Open();
    Species->MoveBy(1);
    Species->Edit();
    Species->FieldByName("name")->SetAsString("Doggy");
    GoTo(cKind);
    Return();
    AltDown();
    ASSERT_TRUE(Editor()->DropListVisible());
    EXPECT_EQ(ListTexts(), std::vector<std::string>({"Cat", "Doggy", "Eel"}));
    EXPECT_EQ(Editor()->DataList()->ItemIndex(), 1);
    EXPECT_EQ(Species->State(), dsEdit);
    EXPECT_EQ(Species->FieldByName("name")->AsString(), "Doggy");
    Escape();
    Species->Cancel();
    EXPECT_EQ(Db("SELECT name FROM species WHERE code = 2"), "Dog");
}

// A lookup keyed by two fields ("species;breed") is looked up and shown, but
// the lookup list keeps one key value: its column, its editor and its
// drop-down agree that it has no list, while a lookup keyed by one field in
// the same grid has one. KeyFields naming a field the dataset lacks is an
// error of the lookup's definition and says so.
TEST_F(DBGridLookupEdit, ALookupKeyedBySeveralFieldsHasNoListAnywhere)
{
    ExecSql(File(), {"CREATE TABLE breeds (species INTEGER, code INTEGER, name TEXT, PRIMARY KEY (species, code))",
                     "INSERT INTO breeds VALUES (2, 1, 'Collie'), (2, 2, 'Pug'), (1, 1, 'Manx')",
                     "ALTER TABLE pets ADD COLUMN breed INTEGER", "UPDATE pets SET breed = 1"});
    Open();
    TTable Breeds(nullptr);
    Breeds.SetDatabaseName(FileName());
    Breeds.SetTableName("breeds");
    Breeds.Open();
    Table->Close();
    auto* BreedKey = new TIntegerField(Table.get());
    BreedKey->SetFieldName("breed");
    BreedKey->SetDataSet(Table.get());
    auto* Breed = new TStringField(Table.get());
    Breed->SetFieldName("BreedName");
    Breed->SetFieldKind(fkLookup);
    Breed->SetKeyFields("species;breed");
    Breed->SetLookupDataSet(&Breeds);
    Breed->SetLookupKeyFields("species;code");
    Breed->SetLookupResultField("name");
    Breed->SetDataSet(Table.get());
    Table->Open();
    const int cBreed = 7;
    ASSERT_EQ(Grid->Columns()->Count(), 8);
    ASSERT_EQ(Grid->Columns()->Items(cBreed)->FieldName(), "BreedName");
    EXPECT_EQ(Grid->Cells(cBreed, 0), "Collie");

    struct TCase {
        int Col;
        TGridEditStyle Style;
        bool Drops;
    };
    for (const TCase& C : std::vector<TCase>{{cKind, geDataList, true}, {cBreed, geSimple, false}}) {
        SCOPED_TRACE(C.Col);
        EXPECT_EQ(Grid->Columns()->Items(C.Col)->EditStyle(), C.Style);
        GoTo(C.Col);
        Return();
        ASSERT_TRUE(Grid->Editing());
        EXPECT_EQ(Editor()->EditStyle(), C.Style);
        AltDown();
        EXPECT_EQ(Editor()->DropListVisible(), C.Drops);
        Escape();
        Escape();
    }
    EXPECT_EQ(Table->State(), dsBrowse);

    Breed->SetKeyFields("species;nope");
    try {
        Grid->UpdateLayout();
        ADD_FAILURE() << "a key field the dataset lacks went unnoticed";
    } catch (const EDatabaseError& E) {
        EXPECT_NE(std::string(E.what()).find("nope"), std::string::npos) << E.what();
    }
    Breed->SetKeyFields("species;breed");
    Table->Close();
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

} // namespace
