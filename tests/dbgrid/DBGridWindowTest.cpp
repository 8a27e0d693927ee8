// The record window as the grid's rows: how many records the grid buffers
// and shows at the start, middle and end of a table, on empty and short
// tables, and what opening, closing and moving do to rows, columns and the
// cursor row.
#include "DBGridFixture.h"

#include <functional>

namespace {

struct TWindowCase {
    const char* Name;
    int TableRows;
    int WindowRows;                       // whole rows the cells area holds
    std::function<void(TTable&)> Move;    // after opening
    std::vector<int> Shown;               // ids of the grid's rows
    int CursorRow;
};

} // namespace

TEST_F(DBGridTest, RecordWindowIsTheRows)
{
    const std::vector<TWindowCase> Cases{
        {"start", 100, 5, [](TTable&) {}, Ids(1, 5), 0},
        {"middle, moved inside the window", 100, 5, [](TTable& T) { T.MoveBy(3); }, Ids(1, 5), 3},
        {"middle, moved past the window", 100, 5, [](TTable& T) { T.MoveBy(40); }, Ids(37, 41), 4},
        {"middle, moved back before it", 100, 5,
         [](TTable& T) {
             T.MoveBy(40);
             T.MoveBy(-10);
         },
         Ids(31, 35), 0},
        {"end", 100, 5, [](TTable& T) { T.Last(); }, Ids(96, 100), 4},
        {"back at the start", 100, 5,
         [](TTable& T) {
             T.Last();
             T.First();
         },
         Ids(1, 5), 0},
        {"shorter than the window", 3, 10, [](TTable&) {}, Ids(1, 3), 0},
        {"shorter, at its end", 3, 10, [](TTable& T) { T.Last(); }, Ids(1, 3), 2},
        {"empty: no cursor cell", 0, 10, [](TTable&) {}, {}, -1},
    };
    for (const TWindowCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        ExecSql(File(), {"DROP TABLE IF EXISTS T"});
        OpenNumbers(C.TableRows, C.WindowRows);
        C.Move(*Table);
        // A cells area 8 pixels taller than the whole rows buffers no
        // extra, partly visible record.
        EXPECT_EQ(Grid->DataLink()->BufferCount(), C.WindowRows);
        EXPECT_EQ(RowIds(), C.Shown);
        EXPECT_EQ(Grid->Rows()->Count(), static_cast<int>(C.Shown.size()));
        EXPECT_EQ(Grid->CellFocused().Row, C.CursorRow);
        EXPECT_EQ(Grid->VisOrigin().Row, 0);
        EXPECT_EQ(Grid->Columns()->Count(), 2);
    }
}

TEST_F(DBGridTest, RowsCountBelongsToTheWindow)
{
    OpenNumbers(50, 6);
    Grid->Rows()->SetCount(20);
    EXPECT_EQ(Grid->Rows()->Count(), 6);
    // A new row height resizes the window at once: 6 * 17 + 8 = 110 pixels
    // hold 3 rows of 30.
    Grid->Rows()->SetHeight(30);
    EXPECT_EQ(Grid->DataLink()->BufferCount(), 3);
    EXPECT_EQ(Grid->Rows()->Count(), 3);
    // So does the window's size.
    Grid->SetBounds(0, 0, 400, 17 + 10 * 30);
    EXPECT_EQ(Grid->Rows()->Count(), 10);
    EXPECT_EQ(RowIds(), Ids(1, 10));
}

TEST_F(DBGridTest, ClosingAndOpeningTheDataset)
{
    OpenNumbers(30, 5);
    Key(VK_DOWN);
    Key(VK_RIGHT);
    ASSERT_EQ(Grid->CellFocused(), GridCell(1, 1));
    Table->Close();
    EXPECT_EQ(Grid->Rows()->Count(), 0);
    EXPECT_EQ(Grid->Columns()->Count(), 0);
    EXPECT_TRUE(Grid->DefaultLayout());
    EXPECT_EQ(Grid->Cells(0, 0), "");
    Paint();
    Table->Open();
    EXPECT_EQ(Grid->Columns()->Count(), 2);
    EXPECT_EQ(Grid->Columns()->Items(1)->Caption(), "name");
    EXPECT_EQ(RowIds(), Ids(1, 5));
    EXPECT_EQ(Grid->CellFocused().Row, 0);
    EXPECT_TRUE(Grid->DefaultLayout());
}

TEST_F(DBGridTest, InactiveLinkAsksNoTextAndRestsTheBar)
{
    MakeNumbers(File(), 10);
    MakeGrid(HeightFor(5));
    int Asked = 0;
    Grid->OnGetCellText = [&](TObject*, TGridCell, std::string&) { ++Asked; };
    Paint();
    EXPECT_EQ(Grid->Cells(0, 0), "");
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(Bar(), std::make_pair(0, 0));
    EXPECT_EQ(Grid->Rows()->Count(), 0);
    // Messages of the bar move nothing and raise nothing.
    Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    Table = std::make_unique<TTable>(nullptr);
    Table->SetDatabaseName(FileName());
    Table->SetTableName("T");
    Source->SetDataSet(Table.get());
    Table->Open();
    Paint();
    EXPECT_GT(Asked, 0);
    EXPECT_EQ(Bar().first, 10000);
}
