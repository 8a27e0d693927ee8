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

} // namespace
