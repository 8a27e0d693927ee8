// The cursor: the fourteen kinds of move over a grid with fixed, hidden and
// refused cells and rows beyond the view, SetCursor with its events and its
// clamping, the revalidation after structural changes, and the text search.
#include "GridInputFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks where the grid lets its cursor go by comparing computed cells, logged events and scroll
// positions with expected values worked out by hand. Every test builds its own TNavGrid, and the
// tests of moves, SetCursor and revalidation build a new one for each table row, so no cursor or
// refusal carries over from case to case. The order inside a case matters: the cursor is placed
// first, then refusals are added or a log attached, so that the setup neither gets deflected nor
// shows up in the results. GetCursorCell is asked directly for a move's target, while the
// SetCursor and structural tests read the outcome back from CellFocused and CellSelected.
struct TMoveCase {
    const char* Name;
    TGridCell Cursor;   // the cursor before the move (P)
    TGridCell Start;    // the cell the move starts from (S)
    // An int rather than TGridCursorMove, so that the table can also hold 14, one past the last
    // kind.
    int Kind;
    bool RowSelect;
    TGridCell Expected;
    // Cells refused for this case only, on top of those the grid already refuses.
    std::vector<std::pair<int, int>> AlsoRefused = {};
};

} // namespace

TEST(GridCursor, FourteenMovesSkipHiddenRefusedAndFixedCells)
{
    // The expected cells follow from the grid's shape: column 0 is fixed, 2 hidden, 3 passed over
    // by the moves, and (5, 10), row 15 and (6, 19) are refused. A page is the five visible rows
    // less one, so page down from row 11 aims at 15, is refused there and goes on to 16. Grid home
    // tries every row of a column before the next column, hence (1, 2) and not (4, 0). Next and
    // prev fall back to the cursor, not to the start, when they run out of cells.
    const std::vector<TMoveCase> Cases = {
        {"left skips TabStop and hidden", {4, 3}, {4, 3}, mkLeft, false, {1, 3}},
        {"left on first scrollable", {4, 3}, {1, 3}, mkLeft, false, {1, 3}},
        {"right skips to next", {4, 3}, {1, 3}, mkRight, false, {4, 3}},
        {"right on last column", {4, 3}, {6, 3}, mkRight, false, {6, 3}},
        {"right in refused row", {4, 3}, {1, 15}, mkRight, false, {1, 15}},
        {"up over refused cell", {4, 3}, {5, 11}, mkUp, false, {5, 9}},
        {"down over refused cell", {4, 3}, {5, 9}, mkDown, false, {5, 11}},
        {"down over refused row", {4, 3}, {4, 14}, mkDown, false, {4, 16}},
        {"down onto refused last", {4, 3}, {6, 18}, mkDown, false, {6, 18}},
        {"page down", {4, 3}, {4, 0}, mkPageDown, false, {4, 4}},
        {"page down onto refused row", {4, 3}, {4, 11}, mkPageDown, false, {4, 16}},
        {"page up clipped at top", {4, 3}, {4, 2}, mkPageUp, false, {4, 0}},
        {"page up", {4, 3}, {4, 17}, mkPageUp, false, {4, 13}},
        {"row home", {4, 3}, {6, 3}, mkRowHome, false, {1, 3}},
        {"row home, nothing accepted", {4, 3}, {6, 15}, mkRowHome, false, {1, 15}},
        {"row end", {4, 3}, {1, 3}, mkRowEnd, false, {6, 3}},
        {"row end, nothing accepted", {4, 3}, {1, 15}, mkRowEnd, false, {6, 15}},
        {"row end before refused cell", {4, 3}, {1, 19}, mkRowEnd, false, {5, 19}},
        {"grid home", {4, 3}, {5, 7}, mkGridHome, false, {1, 0}},
        {"grid home: columns before rows", {4, 3}, {5, 7}, mkGridHome, false, {1, 2}, {{1, 0}, {1, 1}}},
        {"grid home, nothing up to the start", {4, 3}, {4, 1}, mkGridHome, false, {4, 1},
         {{1, 0}, {1, 1}, {4, 0}, {4, 1}}},
        {"grid end, beyond the view", {4, 3}, {4, 3}, mkGridEnd, false, {6, 18}},
        {"grid end from last row", {4, 3}, {1, 19}, mkGridEnd, false, {5, 19}},
        {"nearest toward cursor at left", {1, 5}, {3, 5}, mkNearest, false, {1, 5}},
        {"nearest toward cursor at right", {6, 5}, {3, 5}, mkNearest, false, {4, 5}},
        {"nearest along the column", {5, 3}, {5, 10}, mkNearest, false, {5, 9}},
        {"nearest down the column", {5, 12}, {5, 10}, mkNearest, false, {5, 11}},
        {"nearest: row scan fails, column scan from the cell", {6, 12}, {5, 10}, mkNearest, false, {5, 11},
         {{6, 10}}},
        {"nearest, none on the way", {5, 3}, {2, 15}, mkNearest, false, {5, 3}},
        {"nearest from a fixed cell", {4, 5}, {0, 5}, mkNearest, false, {1, 5}},
        {"first", {5, 5}, {6, 6}, mkFirst, false, {1, 0}},
        {"next over refused row", {4, 2}, {6, 14}, mkNext, false, {1, 16}},
        {"next at the end", {4, 2}, {5, 19}, mkNext, false, {4, 2}},
        {"prev over refused row", {4, 2}, {1, 16}, mkPrev, false, {6, 14}},
        {"prev at the start", {4, 2}, {1, 0}, mkPrev, false, {4, 2}},
        {"next with row select", {4, 2}, {1, 3}, mkNext, true, {1, 4}},
        {"prev with row select", {4, 2}, {6, 3}, mkPrev, true, {6, 2}},
        {"unknown kind", {4, 2}, {5, 4}, 14, false, {5, 4}},
    };
    for (const TMoveCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TNavGrid N;
        N.G.SetRowSelect(C.RowSelect);
        N.G.SetCursor(C.Cursor, false, false);
        // Stops the test if the grid did not accept the starting cell, because the nearest, next
        // and prev expectations depend on the cursor's exact position.
        ASSERT_EQ(N.G.CellFocused(), C.Cursor);
        // Added only after the cursor is in place; refusing these cells earlier could have changed
        // where SetCursor put it.
        N.Refused.insert(C.AlsoRefused.begin(), C.AlsoRefused.end());
        // Forgets the questions asked while placing the cursor, so the check for hidden columns
        // sees only those of the move itself.
        N.Asked.clear();
        EXPECT_EQ(CellStr(N.G.GetCursorCell(C.Start, static_cast<TGridCursorMove>(C.Kind))), CellStr(C.Expected));
        // A hidden column is never offered to the host.
        for (TGridCell A : N.Asked) EXPECT_NE(A.Col, 2) << "asked about hidden " << CellStr(A);
    }
}

TEST(GridCursor, NoCellAcceptsTheCursor)
{
    TNavGrid N;
    N.G.SetCursor(GridCell(5, 5), false, false);
    // Set after SetCursor, since a grid that refuses everything would not have let the cursor
    // reach (5, 5).
    N.RefuseAll = true;
    const TGridCell S{4, 3};
    // The single steps, pages and grid corners give the start, the row ends
    // the row's first or last column, the rest the cursor.
    const std::vector<TGridCell> Expected = {S, S, S, S, S, S, {1, 3}, {6, 3}, S, S, {5, 5}, {5, 5}, {5, 5}, {5, 5}};
    // The kind doubles as the index into Expected, so that list must keep the order of the enum
    // from mkLeft to mkPrev.
    for (int K = mkLeft; K <= mkPrev; ++K)
        EXPECT_EQ(CellStr(N.G.GetCursorCell(S, static_cast<TGridCursorMove>(K))), CellStr(Expected[K])) << "kind " << K;

    TInputLog Log;
    Log.Attach(N.G);
    // The refused (1, 1) finds no substitute and falls back to the current cell. That leaves cell
    // and flag as they were, which is why no event may be logged.
    N.G.SetCursor(GridCell(1, 1), false, true);
    EXPECT_EQ(N.G.CellFocused(), GridCell(5, 5));
    EXPECT_TRUE(Log.Take().empty());
}

TEST(GridCursor, PageMovesWithOneVisibleRowStepByNoRows)
{
    TNavGrid N;
    // A height of 34 leaves space for a single 17-pixel row, so the page step of visible rows less
    // one becomes 0.
    N.G.SetBounds(0, 0, 400, 17 + 17);
    ASSERT_EQ(N.G.VisSize().Row, 1);
    // The scan starts on the start row itself: an acceptable start is the
    // answer, a refused one gives way to the next row in the direction.
    EXPECT_EQ(CellStr(N.G.GetCursorCell(GridCell(4, 7), mkPageDown)), "4,7");
    EXPECT_EQ(CellStr(N.G.GetCursorCell(GridCell(4, 7), mkPageUp)), "4,7");
    // (5, 10) is refused, so with a step of 0 the direction alone decides: page down ends on row
    // 11, page up on row 9.
    EXPECT_EQ(CellStr(N.G.GetCursorCell(GridCell(5, 10), mkPageDown)), "5,11");
    EXPECT_EQ(CellStr(N.G.GetCursorCell(GridCell(5, 10), mkPageUp)), "5,9");
}

namespace {

// What the host's OnChanging handler does with its reference arguments: leave them alone, replace
// the cell with (5, 5), or write back the current cell and flag.
enum TChangingReply { crKeep, crRedirect, crUndo };

struct TSetCursorCase {
    const char* Name;
    TGridCell Cell;
    bool Selected;
    TChangingReply Reply;
    // The exact log, in order; an empty list means that neither event may fire.
    TLines Lines;
    TGridCell Focused;
    bool FocusedSelected;
};

} // namespace

// Changing carries the cell after clamping and refusal have been resolved, and Change the one
// finally taken. For example, (99, 99) is clamped to (6, 19), which is refused, and the search
// toward the cursor's column gives (5, 19). A request that resolves to the current cell and flag
// fires nothing, but one undone inside OnChanging still fires Change with the old state.
TEST(GridCursor, SetCursorClampsAndFiresChangingThenChange)
{
    // Each case starts with the cursor on (4, 3), selected.
    const std::vector<TSetCursorCase> Cases = {
        {"move", {5, 4}, true, crKeep, {"Changing 5,4 sel", "Change 5,4 sel"}, {5, 4}, true},
        {"same state", {4, 3}, true, crKeep, {}, {4, 3}, true},
        {"flag only", {4, 3}, false, crKeep, {"Changing 4,3", "Change 4,3"}, {4, 3}, false},
        {"refused column goes toward the cursor", {3, 3}, true, crKeep, {}, {4, 3}, true},
        {"fixed column raised", {0, 7}, true, crKeep, {"Changing 1,7 sel", "Change 1,7 sel"}, {1, 7}, true},
        {"beyond the grid clamped", {99, 99}, true, crKeep, {"Changing 5,19 sel", "Change 5,19 sel"}, {5, 19}, true},
        {"redirected by OnChanging", {6, 6}, true, crRedirect, {"Changing 6,6 sel", "Change 5,5 sel"}, {5, 5}, true},
        {"undone by OnChanging", {6, 6}, false, crUndo, {"Changing 6,6", "Change 4,3 sel"}, {4, 3}, true},
    };
    for (const TSetCursorCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TNavGrid N;
        // Placed before the log is attached, so that these events do not count towards the case.
        N.G.SetCursor(GridCell(4, 3), true, false);
        TInputLog Log;
        Log.Attach(N.G);
        // Keeps a copy of the log's own handler, because the next statement replaces it and the
        // new one still has to call it.
        auto Record = N.G.OnChanging;
        N.G.OnChanging = [&](TObject* S, TGridCell& Cell, bool& Sel) {
            // Records before replying, so the log shows the cell the grid proposed and not the one
            // the handler puts in its place.
            Record(S, Cell, Sel);
            if (C.Reply == crRedirect) Cell = GridCell(5, 5);
            if (C.Reply == crUndo) {
                // During OnChanging the grid still reports the old cell and flag, so copying them
                // back cancels the request.
                Cell = N.G.CellFocused();
                Sel = N.G.CellSelected();
            }
        };
        N.G.SetCursor(C.Cell, C.Selected, true);
        EXPECT_EQ(Log.Take(), C.Lines);
        EXPECT_EQ(CellStr(N.G.CellFocused()), CellStr(C.Focused));
        EXPECT_EQ(N.G.CellSelected(), C.FocusedSelected);
    }
}

TEST(GridCursor, SetCursorScrollsRowsBeyondTheViewIntoFullView)
{
    TNavGrid N;
    N.G.SetCursor(GridCell(4, 18), true, true);
    // Row 18 comes up to the bottom: rows 14 .. 18 are shown.
    EXPECT_EQ(N.G.VisOrigin().Row, 14);
    N.G.SetCursor(GridCell(4, 2), true, true);
    // Row 2 lies above the view and becomes its top row; scrolling goes no further than needed to
    // show the cell.
    EXPECT_EQ(N.G.VisOrigin().Row, 2);
    // Without Visible the view stays.
    N.G.SetCursor(GridCell(4, 12), true, false);
    EXPECT_EQ(N.G.VisOrigin().Row, 2);
    // The same cell again with Visible only scrolls, silently.
    TInputLog Log;
    // Attached only now, after the cursor has already moved to row 12, so the log covers just the
    // repeated request.
    Log.Attach(N.G);
    N.G.SetCursor(GridCell(4, 12), true, true);
    EXPECT_TRUE(Log.Take().empty());
    // Row 12 becomes the last of five visible rows: 12 - 5 + 1 = 8.
    EXPECT_EQ(N.G.VisOrigin().Row, 8);
}

TEST(GridCursor, SelectionFlagFollowsAlwaysSelectedAndEmptyGrids)
{
    TNavGrid N;
    N.G.SetCursor(GridCell(4, 3), false, false);
    // Switching the property on selects the current cell at once, without a new SetCursor.
    N.G.SetAlwaysSelected(true);
    EXPECT_TRUE(N.G.CellSelected());
    // The false passed here is overridden for as long as AlwaysSelected is on.
    N.G.SetCursor(GridCell(5, 3), false, false);
    EXPECT_TRUE(N.G.CellSelected());

    // Without rows nothing is selected and the cursor is the empty cell,
    // which no request moves; rows that come back bring it to the first
    // cell that takes it.
    N.G.SetAlwaysSelected(false);
    N.G.Rows()->SetCount(0);
    EXPECT_FALSE(N.G.CellSelected());
    EXPECT_EQ(N.G.CellFocused(), GridCell(-1, -1));
    N.G.SetCursor(GridCell(1, 1), true, true);
    EXPECT_EQ(N.G.CellFocused(), GridCell(-1, -1));
    EXPECT_FALSE(N.G.CellSelected());
    N.G.Rows()->SetCount(20);
    EXPECT_EQ(N.G.CellFocused(), GridCell(1, 0));
}

namespace {

struct TUpdateCursorCase {
    const char* Name;
    TGridCell Cursor;
    bool Ascending;                              // column 4's section sorts ascending
    // Runs after the cursor is placed; the grid has to correct the cursor by itself within this
    // call, as the test asks for no update.
    std::function<void(TCustomGridView&)> Change;   // the structural change
    TGridCell Expected;
};

} // namespace

// A lost cell normally gives way to the previous one, or to the next if its column sorts
// ascending. Hiding column 4 under (4, 5) thus leads back past 3 and 2 to (1, 5), or on to (5, 5).
// With nothing before it the first acceptable cell is used. Cutting the rows to 10 gives (6, 9),
// the last cell of the last row, so the old column is not kept.
TEST(GridCursor, UpdateCursorMovesOffCellsThatNoLongerTakeIt)
{
    // The inner lambda is stored in the table and outlives the call to Hide, so it must capture
    // Col by value; a reference would dangle.
    auto Hide = [](int Col) { return [Col](TCustomGridView& G) { G.Columns()->Items(Col)->SetVisible(false); }; };
    const std::vector<TUpdateCursorCase> Cases = {
        {"hidden column: previous cell", {4, 5}, false, Hide(4), {1, 5}},
        {"hidden ascending column: next cell", {4, 5}, true, Hide(4), {5, 5}},
        {"at the very start: first cell", {1, 0}, false, Hide(1), {4, 0}},
        {"rows cut below the cursor", {4, 18}, false, [](TCustomGridView& G) { G.Rows()->SetCount(10); }, {6, 9}},
        {"cursor still fine", {4, 5}, false, Hide(5), {4, 5}},
    };
    for (const TUpdateCursorCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TNavGrid N;
        // In place before the change, because the direction is asked for while the cursor is being
        // corrected. For other columns D keeps the value it came with.
        N.G.OnGetSortDirection = [&](TObject*, TGridHeaderSection* S, TGridSortDirection& D) {
            if (C.Ascending && S->ColumnIndex() == 4) D = sdAscending;
        };
        N.G.SetCursor(C.Cursor, true, false);
        C.Change(N.G);
        EXPECT_EQ(CellStr(N.G.CellFocused()), CellStr(C.Expected));
        // The correction moves the cursor but must keep the selection flag that was set before.
        EXPECT_TRUE(N.G.CellSelected());
    }
}

namespace {

struct TFindCase {
    const char* Text;
    int StartRow;
    TFindOptions Options;
    bool Found;
    // (-1, -1) when nothing is found.
    TGridCell Cell;
};

} // namespace

TEST(GridCursor, FindTextSearchesRowsAfterOrBeforeTheStart)
{
    TNavGrid N;
    // The special texts are tested before the general "r<row>c<col>" pattern, which gives the
    // remaining cells outside row 4 a text of their own, so a hit identifies one cell.
    N.G.OnGetCellText = [](TObject*, TGridCell C, std::string& V) {
        if (C.Col == 5 && C.Row == 7) V = "Apple pie";
        else if (C.Col == 1 && C.Row == 12) V = "apple";
        else if (C.Col == 2 && C.Row == 3) V = "hidden";
        else if (C.Col == 0 && C.Row == 9) V = "Fixed";
        else if (C.Row == 4) V = "";
        else V = "r" + std::to_string(C.Row) + "c" + std::to_string(C.Col);
    };
    // frWholeWord compares the whole cell text: "APPLE" passes over "Apple pie" in row 7 and
    // matches "apple" in row 12. Searching up from row 0 or down from row 19 leaves no rows to
    // look at, while a start of -5 going down still reaches the last cell.
    const std::vector<TFindCase> Cases = {
        {"apple", 0, {frDown}, true, {5, 7}},
        {"apple", 0, {frDown, frMatchCase}, true, {1, 12}},
        {"APPLE", 0, {frDown, frWholeWord}, true, {1, 12}},
        {"APPLE", 0, {frDown, frWholeWord, frMatchCase}, false, {-1, -1}},
        {"apple", 7, {frDown}, true, {1, 12}},         // the start row is not searched
        {"apple", 12, {}, true, {5, 7}},               // upward
        {"hidden", 0, {frDown}, false, {-1, -1}},      // hidden columns are skipped
        {"Fixed", 0, {frDown}, true, {0, 9}},          // fixed columns are not
        {"r19c6", 19, {frDown}, false, {-1, -1}},
        {"r0c1", 0, {}, false, {-1, -1}},
        {"r19c6", -5, {frDown}, true, {6, 19}},
    };
    for (const TFindCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Text) + " from " + std::to_string(C.StartRow));
        // Starts with a cell that no case expects, so a failed search passes only if FindText
        // really writes (-1, -1).
        TGridCell Found{7, 7};
        EXPECT_EQ(N.G.FindText(C.Text, GridCell(3, C.StartRow), C.Options, Found), C.Found);
        EXPECT_EQ(CellStr(Found), CellStr(C.Cell));
    }
    // The search never moves the cursor.
    EXPECT_EQ(N.G.CellFocused(), GridCell(1, 0));
}
