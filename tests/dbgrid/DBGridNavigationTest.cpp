// Cursor moves become dataset moves: keys, Tab across records, clicks on
// other rows, the scroll bar's five positions and its messages, and the
// wheel.
#include "DBGridFixture.h"
#include "tests/common/ScrollBarMouse.h"

#include <QWheelEvent>

#include <functional>

namespace {

struct TKeyCase {
    const char* Name;
    std::function<void(TTable&)> Start;
    uint16_t Key;
    TShiftState Shift;
    int Id;          // the current record afterwards
    TGridCell Cursor;
};

} // namespace

TEST_F(DBGridTest, KeysMoveTheDataset)
{
    // 100 records, 5 rows in view: a page is 5 records.
    auto None = [](TTable&) {};
    auto To = [](int Id) { return [Id](TTable& T) { T.MoveBy(Id - 1); }; };
    const std::vector<TKeyCase> Cases{
        {"Down inside the window", None, VK_DOWN, {}, 2, GridCell(0, 1)},
        {"Down at the window's bottom", To(5), VK_DOWN, {}, 6, GridCell(0, 4)},
        {"Up at the window's top",
         [](TTable& T) {
             T.MoveBy(49);
             T.MoveBy(-4);
         },
         VK_UP, {}, 45, GridCell(0, 0)},
        {"Up inside the window", To(50), VK_UP, {}, 49, GridCell(0, 3)},
        {"Up on the first record", None, VK_UP, {}, 1, GridCell(0, 0)},
        {"Page Down from the top", None, VK_NEXT, {}, 6, GridCell(0, 4)},
        {"Page Down in the middle", To(50), VK_NEXT, {}, 55, GridCell(0, 4)},
        {"Page Up in the middle", To(50), VK_PRIOR, {}, 45, GridCell(0, 0)},
        {"Page Down near the end", To(97), VK_NEXT, {}, 100, GridCell(0, 4)},
        {"Ctrl+End", None, VK_END, {ssCtrl}, 100, GridCell(1, 4)},
        {"Ctrl+Home", To(70), VK_HOME, {ssCtrl}, 1, GridCell(0, 0)},
    };
    for (const TKeyCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        ExecSql(File(), {"DROP TABLE IF EXISTS T"});
        OpenNumbers(100, 5);
        C.Start(*Table);
        Key(C.Key, C.Shift);
        EXPECT_EQ(CurrentId(*Table), C.Id);
        EXPECT_EQ(Grid->CellFocused(), C.Cursor);
        EXPECT_EQ(Grid->CellFocused().Row, Grid->DataLink()->ActiveRecord());
    }
}

TEST_F(DBGridTest, TabWalksAcrossRecords)
{
    OpenNumbers(10, 5);
    std::vector<std::string> Seen;
    for (int I = 0; I < 5; ++I) {
        Seen.push_back(std::to_string(CurrentId(*Table)) + ":" + std::to_string(Grid->CellFocused().Col));
        Key(VK_TAB);
    }
    EXPECT_EQ(Seen, (std::vector<std::string>{"1:0", "1:1", "2:0", "2:1", "3:0"}));
    // Now on 3:1; back over 3:0 to the previous record's last column.
    Key(VK_TAB, TShiftState{ssShift});
    Key(VK_TAB, TShiftState{ssShift});
    EXPECT_EQ(CurrentId(*Table), 2);
    EXPECT_EQ(Grid->CellFocused().Col, 1);
}

// At either end of the dataset Tab, Shift+Tab and Return still leave the edge
// cell for the other end of the row: there is no other record to go to (and
// none may be appended), so it is the same record's.
TEST_F(DBGridTest, TabAndReturnAtTheEndsOfTheDatasetGoToTheRowsOtherEnd)
{
    struct TCase {
        const char* Name;
        bool Last;   // start on the last record's last cell, else the first's first
        bool Return;
        TShiftState Shift;
        int Id;
        int Col;
    };
    const std::vector<TCase> Cases{
        {"Tab on the last cell", true, false, {}, 10, 0},
        {"Shift+Tab on the first cell", false, false, {ssShift}, 1, 1},
        {"Return on the last cell", true, true, {}, 10, 0},
    };
    OpenNumbers(10, 5);
    Grid->SetAllowInsertRecord(false);
    Grid->SetCursorKeys(TGridCursorKeys{gkArrows, gkTabs, gkReturn, gkMouse});
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Grid->SetEditing(false);
        if (C.Last) {
            Key(VK_END, TShiftState{ssCtrl});
            ASSERT_EQ(Grid->CellFocused().Col, 1);
        } else {
            Key(VK_HOME, TShiftState{ssCtrl});
            ASSERT_EQ(Grid->CellFocused().Col, 0);
        }
        if (C.Return) {
            Grid->SetEditing(true);
            ASSERT_TRUE(Grid->Editing());
            Grid->Perform(WM_CHAR, '\r', 0);
        } else {
            Key(VK_TAB, C.Shift);
        }
        EXPECT_EQ(CurrentId(*Table), C.Id);
        EXPECT_EQ(Table->State(), dsBrowse);
        EXPECT_EQ(Grid->CellFocused(), GridCell(C.Col, Grid->DataLink()->ActiveRecord()));
    }
}

TEST_F(DBGridTest, ClickOnAnotherRowMovesTheDataset)
{
    OpenNumbers(100, 5);
    Table->MoveBy(1);
    ASSERT_EQ(Grid->CellFocused(), GridCell(0, 1));
    // The second column of row 4 (rows start below the 17-pixel header;
    // columns right of the 12-pixel indicator).
    const TRect Cell = Grid->GetCellRect(GridCell(1, 4));
    Click(Cell.Left + 5, Cell.Top + 5);
    EXPECT_EQ(CurrentId(*Table), 5);
    EXPECT_EQ(Grid->CellFocused(), GridCell(1, 4));
    // A click on the indicator or below the records moves nothing.
    Click(4, Cell.Top + 5 - 17);
    EXPECT_EQ(CurrentId(*Table), 5);
}

TEST_F(DBGridTest, ScrollBarShowsFivePositions)
{
    OpenNumbers(100, 5);
    EXPECT_EQ(Bar(), std::make_pair(10000, 0));
    Table->MoveBy(3);
    EXPECT_EQ(Bar(), std::make_pair(10000, 5000));
    Table->Last();
    EXPECT_EQ(Bar(), std::make_pair(10000, 10000));
    Table->Prior();
    EXPECT_EQ(Bar().second, 5000);
    Table->First();
    EXPECT_EQ(Bar().second, 0);
    auto* V = dynamic_cast<TDBGridScrollBar*>(Grid->VertScrollBar());
    ASSERT_NE(V, nullptr);
    EXPECT_EQ(V->DataMax(), 4);
    // The rows themselves never scroll.
    EXPECT_EQ(V->Position(), 0);
}

TEST_F(DBGridTest, ScrollMessagesMoveTheDataset)
{
    struct TCase {
        int Code;
        int Pos;
        int FromId;
        int Id;
    };
    const std::vector<TCase> Cases{
        {SB_LINEDOWN, 0, 1, 2},   {SB_LINEUP, 0, 10, 9},         {SB_PAGEDOWN, 0, 1, 6},
        {SB_PAGEUP, 0, 50, 45},   {SB_BOTTOM, 0, 1, 100},        {SB_TOP, 0, 50, 1},
        {SB_THUMBPOSITION, 0, 50, 1},   {SB_THUMBPOSITION, 2500, 50, 45}, {SB_THUMBPOSITION, 5000, 50, 50},
        {SB_THUMBPOSITION, 7500, 50, 55}, {SB_THUMBPOSITION, 10000, 50, 100}, {SB_THUMBTRACK, 10000, 50, 50},
    };
    OpenNumbers(100, 5);
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Code) + " " + std::to_string(C.Pos));
        Table->First();
        Table->MoveBy(C.FromId - 1);
        Grid->Perform(WM_VSCROLL, MAKEWPARAM(C.Code, C.Pos), 0);
        EXPECT_EQ(CurrentId(*Table), C.Id);
    }
}

TEST_F(DBGridTest, ThumbDraggedToAQuarterMovesOnePageUp)
{
    OpenNumbers(100, 8);
    Table->MoveBy(49);
    ASSERT_EQ(Bar().second, 5000);
    ASSERT_TRUE(DragScrollBarThumb(Grid->Handle(), SB_VERT, 2500, 4));
    QApplication::processEvents();
    EXPECT_EQ(CurrentId(*Table), 50 - 8);
    // The thumb goes back to the middle: the dataset is neither at its
    // start nor at its end.
    EXPECT_EQ(Bar().second, 5000);
    // While the thumb is dragged it stays where the mouse holds it.
    TScrollInfo Info;
    Info.fMask = SIF_POS;
    Info.nPos = 9000;
    SetScrollInfo(Grid->Handle(), SB_VERT, Info, true);
    Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 9000), 0);
    EXPECT_EQ(Bar().second, 9000);
    EXPECT_EQ(CurrentId(*Table), 42);
    Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 9000), 0);
    EXPECT_EQ(CurrentId(*Table), 100);
    EXPECT_EQ(Bar().second, 10000);
}

TEST_F(DBGridTest, WheelMovesThreeRecordsANotchAndStopsAtTheEnds)
{
    OpenNumbers(20, 5);
    QWidget* W = Grid->Widget();
    auto Turn = [&](int Delta) {
        QWheelEvent E(QPointF(100, 40), W->mapToGlobal(QPointF(100, 40)), QPoint(), QPoint(0, Delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(W, &E);
    };
    Turn(-120);
    EXPECT_EQ(CurrentId(*Table), 4);
    Turn(-60);
    EXPECT_EQ(CurrentId(*Table), 4);   // half a notch waits for the other half
    Turn(-60);
    EXPECT_EQ(CurrentId(*Table), 7);
    for (int I = 0; I < 10; ++I) Turn(-120);
    EXPECT_EQ(CurrentId(*Table), 20);
    EXPECT_EQ(Grid->CellFocused().Row, 4);
    Turn(240);
    EXPECT_EQ(CurrentId(*Table), 14);
    for (int I = 0; I < 10; ++I) Turn(120);
    EXPECT_EQ(CurrentId(*Table), 1);
}
