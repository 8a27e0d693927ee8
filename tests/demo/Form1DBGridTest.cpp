// The demo's DBGRidView page: DBGridView1's settings from the description,
// one column per field of the sample table (the area looked up by name
// included), the indicator on the first record as the program opens, and the
// grid following the table's current record however it moves.
#include "demo/Form1.h"
#include "demo/SampleData.h"

#include "dataset/DataSource.h"
#include "dataset/Table.h"
#include "dbgrid/DBGridView.h"
#include "grid/GridHeader.h"
#include "toolkit/Forms.h"
#include "toolkit/PageControl.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test a newly created and shown form, so moves made in one test do not carry over to
// the next.
class Form1DBGridTest : public ::testing::Test {
protected:
    // Runs once, ahead of the first SetUp, because the form's classes have to be registered before
    // CreateForm builds it.
    static void SetUpTestSuite() { RegisterForm1Classes(); }
    void SetUp() override
    {
        Form.reset(CreateForm<TForm1>(nullptr));
        Form->Show();
        // Lets pending Qt events run before the tests read row counts, which depend on the size
        // the grid gets on the shown page.
        QApplication::processEvents();
    }
    TDBGridView* Grid() const { return Form->DBGridView1; }
    std::unique_ptr<TForm1> Form;
};

} // namespace

TEST_F(Form1DBGridTest, PageSettingsFromTheDescription)
{
    TDBGridView* G = Grid();
    EXPECT_EQ(Form->PageControl1->ActivePage(), Form->TabSheet2);
    EXPECT_EQ(G->Parent(), Form->TabSheet2);
    EXPECT_EQ(G->Align(), alClient);
    EXPECT_EQ(G->DataSource(), Form->DataSource1);
    // The sets are compared whole, so an extra flag fails as well as a missing one.
    EXPECT_EQ(G->CursorKeys(), (TGridCursorKeys{gkArrows, gkTabs, gkReturn, gkMouse}));
    EXPECT_EQ(G->GridStyle(), (TGridStyles{gsHorzLine, gsVertLine, gsFullHorzLine, gsListViewLike, gsDotLines}));
    EXPECT_FALSE(G->Header()->Flat());
    EXPECT_TRUE(G->Header()->FullSynchronizing());
    EXPECT_TRUE(G->Header()->Synchronized());
    EXPECT_FALSE(G->ImageHighlight());
    EXPECT_FALSE(G->ShowCellTips());
    EXPECT_TRUE(G->DefaultLayout());
    EXPECT_TRUE(G->ShowIndicator());
    EXPECT_EQ(G->IndicatorWidth(), 12);
    EXPECT_TRUE(G->AllowEdit());
    EXPECT_FALSE(G->Fixed()->Flat());
}

TEST_F(Form1DBGridTest, OneColumnPerFieldWithTheIndicatorOnTheFirstRecord)
{
    TDBGridView* G = Grid();
    // In field order, with the looked-up AREA last at index 7. Columns and header sections are
    // both checked against this list, so they must agree with each other too.
    const std::vector<std::string> Captions{"NAME", "SIZE", "WEIGHT", "AREA_ID", "BORN", "NOTES", "PICTURE", "AREA"};
    ASSERT_EQ(G->Columns()->Count(), static_cast<int>(Captions.size()));
    for (int I = 0; I < G->Columns()->Count(); ++I) {
        EXPECT_EQ(G->Columns()->Items(I)->Caption(), Captions[static_cast<size_t>(I)]);
        EXPECT_EQ(G->Header()->Sections()->Items(I)->Caption(), Captions[static_cast<size_t>(I)]);
    }
    EXPECT_EQ(G->Cells(0, 0), "Red Fox");
    // A binary field shows a fixed text in place of its content.
    EXPECT_EQ(G->Cells(6, 0), "(BLOB)");
    EXPECT_EQ(G->Cells(7, 0), "Northern forests");
    // A second record with another area shows that the lookup is made per row.
    EXPECT_EQ(G->Cells(7, 1), "Farmland");
    EXPECT_EQ(G->CellFocused(), GridCell(0, 0));
    EXPECT_EQ(G->GetIndicatorImage(0), 0);
    // -1 means no image: the indicator belongs to the current row, here row 0.
    EXPECT_EQ(G->GetIndicatorImage(1), -1);
    // The page fills with records; the table has more than fit.
    EXPECT_GT(G->Rows()->Count(), 10);
    // Fewer rows than records, so going to the last record in the next test has to scroll.
    EXPECT_LT(G->Rows()->Count(), SampleAnimalCount());
}

TEST_F(Form1DBGridTest, GridFollowsTheTableWhoeverMovesIt)
{
    TDBGridView* G = Grid();
    Form->Table1->MoveBy(3);
    // Three records on from row 0 is still inside the window of more than 10 rows, so the cursor
    // row moves and nothing scrolls.
    EXPECT_EQ(G->CellFocused().Row, 3);
    EXPECT_EQ(G->Cells(0, G->CellFocused().Row), "Sea Otter");
    Form->Table1->Last();
    EXPECT_EQ(G->Cells(0, G->CellFocused().Row), "Dolphin");
    // The row counts within the window, not the table, so the last record sits on the bottom row.
    EXPECT_EQ(G->CellFocused().Row, G->Rows()->Count() - 1);
    // The other direction: a key in the grid moves the table. Ctrl travels as a bit in the message
    // beside the repeat count of 1, so no real key has to be held.
    G->Perform(WM_KEYDOWN, VK_HOME, 1 | KF_CTRLDOWN_BIT);
    EXPECT_EQ(Form->Table1->FieldByName("NAME")->AsString(), "Red Fox");
}
