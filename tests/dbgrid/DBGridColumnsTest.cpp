// Columns bound to fields: the defaults they take from the fields, the
// default layout built from the field list and rebuilt when it changes, the
// requested fixed count, columns of a program's own, and what happens when
// a field, the data source or the dataset goes away while the grid shows it.
#include "DBGridFixture.h"

#include "grid/GridDraw.h"
#include "grid/GridEdit.h"
#include "toolkit/ImageList.h"

namespace {

// Checks how the grid's columns stay bound to fields while layouts, fields, sources and datasets
// come and go. The tests hang a table on the fixture's Source and let opening it, or switching the
// source to another dataset, create or rebuild the columns. While the layout is the default one,
// the column list follows the field list; once a test changes a column's caption or width, the
// columns stay, and lose or regain their fields by name. Where a dataset is local to a test,
// whatever uses it has to let go before the test body ends.
class DBGridColumnsTest : public DBGridTest {
protected:
    // P: six fields of different kinds.
    void OpenKinds(int WindowRows = 5)
    {
        ExecSql(File(), {"CREATE TABLE P (id INTEGER PRIMARY KEY, name VARCHAR(20), weight FLOAT, born DATE,"
                         " notes MEMO, photo BLOB)",
                         "INSERT INTO P VALUES (1, 'Fox', 6.5, '2019-04-12', 'Hunts at dusk.', x'0102')",
                         "INSERT INTO P VALUES (2, 'Owl', 0.5, '2021-06-03', NULL, NULL)"});
        MakeGrid(HeightFor(WindowRows));
        Table = std::make_unique<TTable>(nullptr);
        Table->SetDatabaseName(FileName());
        Table->SetTableName("P");
        Source->SetDataSet(Table.get());
        Table->Open();
    }
};

} // namespace

TEST_F(DBGridColumnsTest, DefaultColumnsFollowTheirFields)
{
    OpenKinds();
    struct TCase {
        const char* Field;
        int MaxLength;
        bool ReadOnly;
        std::string Row0;
    };
    // MaxLength comes from the declared size, 20 for VARCHAR(20), and is 0 where the type has
    // none. The two blob kinds start read-only.
    const std::vector<TCase> Cases{
        {"id", 0, false, "1"},      {"name", 20, false, "Fox"},        {"weight", 0, false, "6.5"},
        {"born", 0, false, "2019-04-12"}, {"notes", 0, true, "(MEMO)"}, {"photo", 0, true, "(BLOB)"},
    };
    ASSERT_EQ(Grid->Columns()->Count(), static_cast<int>(Cases.size()));
    for (int I = 0; I < static_cast<int>(Cases.size()); ++I) {
        const TCase& C = Cases[static_cast<size_t>(I)];
        SCOPED_TRACE(C.Field);
        TDBGridColumn* Col = Grid->Columns()->Items(I);
        ASSERT_NE(Col->Field(), nullptr);
        EXPECT_EQ(Col->FieldName(), C.Field);
        EXPECT_EQ(Col->Caption(), C.Field);
        EXPECT_EQ(Col->MaxLength(), C.MaxLength);
        EXPECT_EQ(Col->ReadOnly(), C.ReadOnly);
        EXPECT_EQ(Col->EditStyle(), geSimple);
        EXPECT_TRUE(Col->DefaultColumn());
        EXPECT_EQ(Grid->Cells(I, 0), C.Row0);
        // Wide enough for the field's display width and for the caption.
        EXPECT_GE(Col->Width(), GetFontWidth(Grid->Font(), Col->Field()->DisplayWidth()));
        // The header follows the columns.
        EXPECT_EQ(Grid->Header()->Sections()->Count(), static_cast<int>(Cases.size()));
    }
    // A blob takes text once its field has a handler for it.
    TField* Photo = Table->FieldByName("photo");
    // An empty handler is enough: nothing is typed here, and its presence alone lifts the
    // read-only state.
    Photo->OnSetText = [](TField*, const std::string&) {};
    Photo->SetDisplayLabel("Picture");
    // Turning the default layout off and on again builds the columns afresh, so that they take up
    // the handler and the label set after the first build.
    Grid->SetDefaultLayout(false);
    Grid->SetDefaultLayout(true);
    EXPECT_FALSE(Grid->Columns()->Items(5)->ReadOnly());
    EXPECT_EQ(Grid->Columns()->Items(5)->Caption(), "Picture");
}

TEST_F(DBGridColumnsTest, CalculatedAndLookupFieldsAreReadOnly)
{
    ExecSql(File(), {"CREATE TABLE P (id INTEGER PRIMARY KEY, name VARCHAR(20), kind INTEGER)",
                     "CREATE TABLE K (kind INTEGER PRIMARY KEY, label VARCHAR(10))", "INSERT INTO K VALUES (1, 'bird')",
                     "INSERT INTO P VALUES (1, 'Owl', 1)"});
    MakeGrid(HeightFor(5));
    TTable Kinds(nullptr);
    Kinds.SetDatabaseName(FileName());
    Kinds.SetTableName("K");
    Kinds.Open();
    Table = std::make_unique<TTable>(nullptr);
    Table->SetDatabaseName(FileName());
    Table->SetTableName("P");
    // Once a table has fields made by the program it makes none itself, so the stored columns need
    // theirs too; with the calculated and the lookup field that makes five.
    for (const char* N : {"id", "name", "kind"}) {
        TField* F = CreateFieldOfType(Table.get(), std::string(N) == "name" ? ftString : ftInteger);
        F->SetFieldName(N);
        F->SetDataSet(Table.get());
    }
    TField* Calc = CreateFieldOfType(Table.get(), ftString);
    Calc->SetFieldName("shout");
    Calc->SetFieldKind(fkCalculated);
    Calc->SetDataSet(Table.get());
    TField* Look = CreateFieldOfType(Table.get(), ftString);
    Look->SetFieldName("kindname");
    Look->SetFieldKind(fkLookup);
    Look->SetKeyFields("kind");
    Look->SetLookupDataSet(&Kinds);
    Look->SetLookupKeyFields("kind");
    Look->SetLookupResultField("label");
    Look->SetDataSet(Table.get());
    Table->OnCalcFields = [](TDataSet* DS) {
        DS->FieldByName("shout")->SetAsString(DS->FieldByName("name")->AsString() + "!");
    };
    Source->SetDataSet(Table.get());
    Table->Open();
    ASSERT_EQ(Grid->Columns()->Count(), 5);
    EXPECT_EQ(Grid->Cells(3, 0), "Owl!");
    EXPECT_EQ(Grid->Cells(4, 0), "bird");
    EXPECT_TRUE(Grid->Columns()->Items(3)->ReadOnly());
    EXPECT_TRUE(Grid->Columns()->Items(4)->ReadOnly());
    // The lookup edits through a list while the link may write the key.
    EXPECT_EQ(Grid->Columns()->Items(4)->EditStyle(), geDataList);
    // Choosing from the list writes kind, so a read-only link leaves nothing to choose and the
    // column goes back to geSimple once the layout is rebuilt.
    Grid->DataLink()->SetReadOnly(true);
    Grid->SetDefaultLayout(false);
    Grid->SetDefaultLayout(true);
    EXPECT_EQ(Grid->Columns()->Items(4)->EditStyle(), geSimple);
    // Kinds is local and is destroyed as the body ends, before the fixture's TearDown. The grid,
    // the source and the table whose field looks into Kinds go first, each before what it uses.
    Grid.reset();
    Source.reset();
    Table.reset();
}

TEST_F(DBGridColumnsTest, LayoutFollowsTheFieldList)
{
    OpenKinds();
    ASSERT_EQ(Grid->Columns()->Count(), 6);
    // The born column, at index 3, moves to index 0 and is bound to a; comparing pointers shows
    // that it is the same object.
    const TDBGridColumn* Survivor = Grid->Columns()->Items(3);
    // Three fields: the first three columns go, the last three are reused.
    ExecSql(File(), {"CREATE TABLE Q (a INTEGER PRIMARY KEY, b VARCHAR(5), c VARCHAR(7))"});
    TTable Q(nullptr);
    Q.SetDatabaseName(FileName());
    Q.SetTableName("Q");
    Q.Open();
    Source->SetDataSet(&Q);
    ASSERT_EQ(Grid->Columns()->Count(), 3);
    EXPECT_EQ(Grid->Columns()->Items(0), Survivor);
    EXPECT_EQ(Grid->Columns()->Items(0)->FieldName(), "a");
    EXPECT_EQ(Grid->Columns()->Items(2)->MaxLength(), 7);
    EXPECT_EQ(Grid->Rows()->Count(), 0);
    EXPECT_TRUE(Grid->DefaultLayout());
    // Going back grows the list from three to six, and takes the source off Q before Q is
    // destroyed.
    Source->SetDataSet(Table.get());
    EXPECT_EQ(Grid->Columns()->Count(), 6);
}

TEST_F(DBGridColumnsTest, RequestedFixedCountWaitsForColumns)
{
    ExecSql(File(), {"CREATE TABLE Two (a INTEGER PRIMARY KEY, b VARCHAR(5))",
                     "CREATE TABLE Three (a INTEGER PRIMARY KEY, b VARCHAR(5), c VARCHAR(5))"});
    MakeGrid(HeightFor(5));
    Grid->Fixed()->SetCount(2);
    TTable Two(nullptr), Three(nullptr);
    for (auto [T, N] : {std::pair{&Two, "Two"}, std::pair{&Three, "Three"}}) {
        T->SetDatabaseName(FileName());
        T->SetTableName(N);
        T->Open();
    }
    // Count reads what was asked for; the grid lays out the clamped count.
    struct TCase {
        const char* Name;
        TTable* Shown;
        int Clamped;
    };
    const std::vector<TCase> Cases{{"closed", nullptr, 0}, {"two fields", &Two, 1}, {"three fields", &Three, 2},
                                   {"two again", &Two, 1}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Source->SetDataSet(C.Shown);
        EXPECT_EQ(Grid->Fixed()->Count(), 2);
        EXPECT_EQ(Grid->Fixed()->ClampedCount(), C.Clamped);
        EXPECT_EQ(static_cast<TCustomGridView*>(Grid.get())->Fixed()->Count(), C.Clamped);
        int Width = 0;
        for (int I = 0; I < C.Clamped; ++I) Width += Grid->Columns()->Items(I)->Width();
        EXPECT_EQ(Grid->GetFixedRect().Width(), Width);
    }
    Source->SetDataSet(nullptr);
}

TEST_F(DBGridColumnsTest, ColumnsOfTheirOwnKeepWhatWasSet)
{
    OpenKinds();
    TDBGridColumn* Name = Grid->Columns()->Items(1);
    // Setting one caption ends the default layout for the grid, yet the untouched columns still
    // count as default and go on following their fields.
    Name->SetCaption("Animal");
    EXPECT_FALSE(Name->DefaultColumn());
    EXPECT_FALSE(Grid->DefaultLayout());
    Table->Close();
    EXPECT_EQ(Grid->Columns()->Count(), 6);
    EXPECT_EQ(Grid->Cells(1, 0), "");
    Table->Open();
    EXPECT_EQ(Grid->Columns()->Items(1)->Caption(), "Animal");
    EXPECT_EQ(Grid->Cells(1, 1), "Owl");
    // The untouched columns still follow their fields.
    Table->FieldByName("weight")->SetDisplayLabel("kg");
    Table->Close();
    Table->Open();
    EXPECT_EQ(Grid->Columns()->Items(2)->Caption(), "weight");   // a new default field: its label is gone
    EXPECT_TRUE(Grid->Columns()->Items(2)->DefaultColumn());
    // Back to the default layout: the own caption goes.
    Grid->SetDefaultLayout(true);
    EXPECT_EQ(Grid->Columns()->Items(1)->Caption(), "name");
}

TEST_F(DBGridColumnsTest, AFieldThatGoesAwayUnbindsItsColumns)
{
    ExecSql(File(), {"CREATE TABLE P (id INTEGER PRIMARY KEY, name VARCHAR(20))", "INSERT INTO P VALUES (1, 'Fox')"});
    for (bool Default : {true, false}) {
        SCOPED_TRACE(Default ? "default layout" : "own columns");
        // Called by hand to drop the grid and table of the pass before; the framework calls it
        // again after the test, so TearDown must cope with having nothing to release.
        TearDown();
        MakeGrid(HeightFor(5));
        Table = std::make_unique<TTable>(nullptr);
        Table->SetDatabaseName(FileName());
        Table->SetTableName("P");
        TField* Id = CreateFieldOfType(Table.get(), ftInteger);
        Id->SetFieldName("id");
        Id->SetDataSet(Table.get());
        TField* Name = CreateFieldOfType(Table.get(), ftString);
        Name->SetFieldName("name");
        Name->SetDataSet(Table.get());
        Source->SetDataSet(Table.get());
        Table->Open();
        if (!Default) Grid->Columns()->Items(0)->SetWidth(90);
        ASSERT_EQ(Grid->Columns()->Items(1)->Field(), Name);
        delete Name;
        // Painting after the field is gone would use a column's pointer to it, had the column kept
        // one.
        Paint();
        if (Default) {
            EXPECT_EQ(Grid->Columns()->Count(), 1);
        } else {
            ASSERT_EQ(Grid->Columns()->Count(), 2);
            EXPECT_EQ(Grid->Columns()->Items(1)->Field(), nullptr);
            EXPECT_EQ(Grid->Columns()->Items(1)->FieldName(), "name");
            EXPECT_EQ(Grid->Cells(1, 0), "");
        }
        EXPECT_EQ(Grid->Cells(0, 0), "1");
    }
}

TEST_F(DBGridColumnsTest, TheSourceOrTheDatasetGoingAway)
{
    OpenKinds();
    Grid->Columns()->Items(0)->SetWidth(80);   // own columns stay when the data goes
    Source.reset();
    EXPECT_EQ(Grid->DataSource(), nullptr);
    EXPECT_EQ(Grid->Rows()->Count(), 0);
    EXPECT_EQ(Grid->Columns()->Items(0)->Field(), nullptr);
    Paint();
    // A new source binds the same columns again by field name.
    Source = std::make_unique<TDataSource>(nullptr);
    Source->SetDataSet(Table.get());
    Grid->SetDataSource(Source.get());
    EXPECT_EQ(Grid->Rows()->Count(), 2);
    EXPECT_EQ(Grid->Cells(1, 1), "Owl");
    // Now the dataset goes while the source and the grid stay. The source has to forget it, and
    // the columns lose their fields but keep their places.
    Table.reset();
    EXPECT_EQ(Grid->Rows()->Count(), 0);
    EXPECT_EQ(Grid->Columns()->Items(1)->Field(), nullptr);
    EXPECT_EQ(Grid->Cells(1, 0), "");
    Paint();
    // Nothing is compared after these two: a key and a scroll message on a grid without data must
    // just return.
    Key(VK_DOWN);
    Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
}

TEST_F(DBGridColumnsTest, AFieldAskedToTakeTheFocusGetsItsColumnAndTheEditor)
{
    OpenKinds();
    Host.activateWindow();
    QApplication::setActiveWindow(&Host);
    QApplication::processEvents();
    Table->MoveBy(1);
    // The field weight is column 2 and MoveBy(1) put the cursor on row 1, so the cell is (2, 1)
    // and the editor opens on Owl's 0.5.
    Table->FieldByName("weight")->FocusControl();
    EXPECT_EQ(Grid->CellFocused(), GridCell(2, 1));
    EXPECT_EQ(Grid->SelectedField(), Table->FieldByName("weight"));
    EXPECT_TRUE(Grid->Editing());
    ASSERT_NE(Grid->Edit(), nullptr);
    EXPECT_EQ(Grid->Edit()->Text(), "0.5");
    // The record changes under the editor: its text follows the field, the
    // caret after the last character.
    Grid->SetEditing(false);
    // With the editor closed above, this request has to open it again, now on the name.
    Table->FieldByName("name")->FocusControl();
    ASSERT_TRUE(Grid->Editing());
    Table->Edit();
    Table->FieldByName("name")->SetAsString("Eagle Owl");
    EXPECT_EQ(Grid->Edit()->Text(), "Eagle Owl");
    // Eagle Owl has nine characters, so the caret stands at 9 with nothing selected.
    EXPECT_EQ(Grid->Edit()->SelStart(), 9);
    EXPECT_EQ(Grid->Edit()->SelLength(), 0);
    Table->Cancel();
}
