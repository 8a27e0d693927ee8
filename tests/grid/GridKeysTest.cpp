// Keys: the navigation keys in every CursorKeys combination that matters,
// the dialog-code answer, scrolling without a drawn cursor or with a row
// cursor, the focus operations, and real Qt key events at the grid's widget.
#include "GridInputFixture.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace {

// Table-driven and single-scenario tests that feed keyboard messages to a grid and check where the
// cursor, selection, scroll position and focus end up. Most tests build a fresh grid, put it in a
// known state, attach an event log only after that, and then send a message through Perform. They
// compare the logged notifications as well as the final cell, so a wrong order or an extra
// notification fails even when the cursor lands correctly. The last test sends Qt key events to
// the widget instead, covering the translation that Perform skips.
struct TKeyCase {
    const char* Name;
    uint16_t Key;
    TShiftState Shift;
    TGridCursorKeys Keys;
    TGridCell Start;
    TGridCell End;
    TLines Lines;   // after "KeyDown <key>"
    bool RowSelect = false;
};

// Packs the modifiers into the message's lParam beside a repeat count of 1, so a case does not
// depend on the real keyboard state. Only Shift and Ctrl are carried over; other members of the
// set are dropped.
LPARAM KeyData(TShiftState Shift)
{
    uint32_t D = 1;
    if (Shift.Contains(ssShift)) D |= KF_SHIFTDOWN_BIT;
    if (Shift.Contains(ssCtrl)) D |= KF_CTRLDOWN_BIT;
    return static_cast<LPARAM>(D);
}

// The two notifications one accepted move must log, in this order: for (1,1) they are "Changing
// 1,1 sel" and "Change 1,1 sel". Cases where the cursor stays put give an empty list instead, so a
// stray notification fails them.
TLines Moved(TGridCell C)
{
    return {"Changing " + CellStr(C) + " sel", "Change " + CellStr(C) + " sel"};
}

} // namespace

TEST(GridKeys, NavigationKeysMoveTheCursorAsCursorKeysAllow)
{
    // These sets separate the two permissions: the arrows and End need gkArrows, while Tab needs
    // gkTabs alone.
    const TGridCursorKeys Def{gkArrows, gkMouse};
    const TGridCursorKeys Tabs{gkArrows, gkTabs};
    const TGridCursorKeys TabsOnly{gkTabs};
    const TGridCursorKeys NoArrows{gkMouse};
    // Cells are {column, row}. A page is four rows here: 0 to 4 going down, 6 to 2 going up. Tab
    // wraps at the row's end, (6,3) to (1,4); with a row cursor it leaves the row at once, so
    // (4,3) also goes to (1,4).
    const std::vector<TKeyCase> Cases = {
        {"down", VK_DOWN, {}, Def, {1, 0}, {1, 1}, Moved({1, 1})},
        {"down without gkArrows", VK_DOWN, {}, NoArrows, {1, 0}, {1, 0}, {}},
        {"up over a refused row", VK_UP, {}, Def, {4, 16}, {4, 14}, Moved({4, 14})},
        {"right over hidden and TabStop", VK_RIGHT, {}, Def, {1, 3}, {4, 3}, Moved({4, 3})},
        {"ctrl+left is left", VK_LEFT, {ssCtrl}, Def, {4, 3}, {1, 3}, Moved({1, 3})},
        {"left at the first column", VK_LEFT, {}, Def, {1, 3}, {1, 3}, {}},
        {"page down", VK_NEXT, {}, Def, {4, 0}, {4, 4}, Moved({4, 4})},
        {"ctrl+page up is page up", VK_PRIOR, {ssCtrl}, Def, {4, 6}, {4, 2}, Moved({4, 2})},
        {"home", VK_HOME, {}, Def, {6, 7}, {1, 7}, Moved({1, 7})},
        {"ctrl+home", VK_HOME, {ssCtrl}, Def, {6, 7}, {1, 0}, Moved({1, 0})},
        {"end", VK_END, {}, Def, {1, 7}, {6, 7}, Moved({6, 7})},
        {"ctrl+end below the view", VK_END, {ssCtrl}, Def, {1, 7}, {6, 18}, Moved({6, 18})},
        {"ctrl+shift+end is ctrl+end", VK_END, {ssCtrl, ssShift}, Def, {1, 7}, {6, 18}, Moved({6, 18})},
        {"shift+home is home", VK_HOME, {ssShift}, Def, {6, 7}, {1, 7}, Moved({1, 7})},
        {"end without gkArrows", VK_END, {}, TabsOnly, {1, 7}, {1, 7}, {}},
        {"tab to the next row", VK_TAB, {}, Tabs, {6, 3}, {1, 4}, Moved({1, 4})},
        {"shift+tab to the previous row", VK_TAB, {ssShift}, Tabs, {1, 4}, {6, 3}, Moved({6, 3})},
        {"tab without gkArrows", VK_TAB, {}, TabsOnly, {1, 3}, {4, 3}, Moved({4, 3})},
        {"tab without gkTabs", VK_TAB, {}, Def, {6, 3}, {6, 3}, {}},
        {"tab on the last cell", VK_TAB, {}, Tabs, {5, 19}, {5, 19}, {}},
        {"tab with a row cursor goes to the next row", VK_TAB, {}, Tabs, {4, 3}, {1, 4}, Moved({1, 4}), true},
        {"shift+tab with a row cursor", VK_TAB, {ssShift}, Tabs, {4, 3}, {6, 2}, Moved({6, 2}), true},
        {"ctrl+tab is tab", VK_TAB, {ssCtrl}, Tabs, {5, 2}, {6, 2}, Moved({6, 2})},
        {"no handling of other keys", VK_SPACE, {}, Tabs, {4, 3}, {4, 3}, {}},
    };
    for (const TKeyCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TNavGrid N;
        N.G.SetCursorKeys(C.Keys);
        N.G.SetRowSelect(C.RowSelect);
        N.G.SetCursor(C.Start, true, true);
        // Attached after the setup, so the notifications of SetCursor above stay out of the
        // comparison.
        TInputLog Log;
        Log.Attach(N.G);
        N.G.Perform(WM_KEYDOWN, C.Key, KeyData(C.Shift));
        // The key itself is logged first, even when the grid then does nothing with it; VK_DOWN
        // gives "KeyDown 40".
        TLines Expected{"KeyDown " + std::to_string(C.Key)};
        Expected.insert(Expected.end(), C.Lines.begin(), C.Lines.end());
        EXPECT_EQ(Log.Take(), Expected);
        EXPECT_EQ(CellStr(N.G.CellFocused()), CellStr(C.End));
        // The cursor cell is always scrolled fully into view.
        EXPECT_TRUE(N.G.IsCellVisible(N.G.CellFocused(), false));
    }
}

// Return and Escape on a grid that is not editing, and typed characters
// on the grid window: what the key-press stage does with them.
TEST(GridKeys, ReturnSelectsTheCursorCellAndCharactersReachTheHostOrTheEditor)
{
    struct TCase {
        const char* Name;
        char32_t Ch;
        bool AllowEdit;
        bool Selected;        // the cursor (4, 18), below the view, starts selected
        TLines Lines;
        bool Editing;
    };
    const std::vector<TCase> Cases = {
        {"Return selects and shows the cell", U'\r', false, false,
         {"KeyPress 13", "Changing 4,18 sel", "Change 4,18 sel"}, false},
        {"Return on a selected cell only shows it", U'\r', false, true, {"KeyPress 13"}, false},
        {"Escape does nothing", U'\x1b', false, false, {"KeyPress 27"}, false},
        {"a letter without AllowEdit goes to the host", U'a', false, false, {"KeyPress 97"}, false},
        {"a letter with AllowEdit opens the editor", U'a', true, false, {}, true},
        {"Backspace with AllowEdit opens the editor", U'\b', true, false, {}, true},
        {"a letter beyond Latin-1 with AllowEdit opens the editor", U'\u0436', true, false, {}, true},
        {"a control character with AllowEdit goes to the host", U'\x01', true, false, {"KeyPress 1"}, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Declared before the grid so that it is destroyed after it: the grid is parented to this
        // widget.
        TActiveHost Host;
        TNavGrid N;
        N.G.SetAllowEdit(C.AllowEdit);
        N.G.SetParentWidget(&Host.Widget);
        N.G.SetFocus();
        // The last argument is false to keep the view where it is, unlike the key table above,
        // which passes true and starts with the cell in view.
        N.G.SetCursor(GridCell(4, 18), C.Selected, false);
        // Row 18 must start out of view, or the visibility check after Return would pass without
        // any scrolling.
        ASSERT_EQ(N.G.VisOrigin().Row, 0);
        TInputLog Log;
        Log.Attach(N.G);
        N.G.Perform(WM_CHAR, C.Ch, 1);
        // An empty list for the editor cases means the character must not reach the host's
        // key-press handler as well.
        EXPECT_EQ(Log.Take(), C.Lines);
        EXPECT_EQ(N.G.CellFocused(), GridCell(4, 18));
        EXPECT_EQ(N.G.Editing(), C.Editing);
        if (C.Ch == U'\r') {
            EXPECT_TRUE(N.G.CellSelected());
            EXPECT_TRUE(N.G.IsCellVisible(N.G.CellFocused(), false));
        }
    }
}

TEST(GridKeys, KeyClearedByOnKeyDownIsNotHandled)
{
    TNavGrid N;
    N.G.SetCursor(GridCell(1, 0), true, false);
    // The key is passed by reference, and zero tells the grid to drop it. Without that, Down would
    // move the cursor from (1,0) to (1,1).
    N.G.OnKeyDown = [](TObject*, uint16_t& Key, TShiftState) { Key = 0; };
    N.G.Perform(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(N.G.CellFocused(), GridCell(1, 0));
}

TEST(GridKeys, DialogCodeClaimsArrowsTabsAndCharacters)
{
    struct TCase {
        bool RowSelect;
        TGridCursorKeys Keys;
        bool AllowEdit;
        LRESULT Code;
    };
    // Arrows are claimed even with an empty key set. gkTabs adds Tab except under RowSelect, and
    // AllowEdit adds characters.
    const std::vector<TCase> Cases = {
        {false, {gkArrows}, false, DLGC_WANTARROWS},
        {false, {}, false, DLGC_WANTARROWS},
        {false, {gkTabs}, false, DLGC_WANTARROWS | DLGC_WANTTAB},
        {false, {gkTabs}, true, DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS},
        {false, {}, true, DLGC_WANTARROWS | DLGC_WANTCHARS},
        {true, {gkTabs}, false, DLGC_WANTARROWS},
    };
    for (const TCase& C : Cases) {
        TGridView G(nullptr);
        G.SetCursorKeys(C.Keys);
        G.SetAllowEdit(C.AllowEdit);
        G.SetRowSelect(C.RowSelect);
        EXPECT_EQ(G.Perform(WM_GETDLGCODE), C.Code) << "RowSelect " << C.RowSelect << " AllowEdit " << C.AllowEdit;
    }
}

TEST(GridKeys, WithoutDrawnCursorUpAndDownScrollByOneRow)
{
    TNavGrid N;
    N.G.SetAllowSelect(false);
    // Turning AllowSelect off also switches RowSelect on, with no call to SetRowSelect.
    ASSERT_TRUE(N.G.RowSelect());
    N.G.Perform(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(N.G.VisOrigin().Row, 1);
    N.G.Perform(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(N.G.VisOrigin().Row, 2);
    N.G.Perform(WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(N.G.VisOrigin().Row, 1);
    // The first Up goes from row 1 to row 0; the second finds the view already at the top.
    N.G.Perform(WM_KEYDOWN, VK_UP, 1);
    N.G.Perform(WM_KEYDOWN, VK_UP, 1);
    // At the top the target is the first visible row itself: no scroll.
    EXPECT_EQ(N.G.VisOrigin().Row, 0);
}

TEST(GridKeys, RowCursorScrollsHorizontallyByLineSteps)
{
    TInputGrid G(nullptr);
    G.SetBorderStyle(bsNone);
    // The widths add up to 450 in a grid 300 wide, so there is something to scroll.
    ShapeGrid(G, {50, 100, 100, 100, 100}, 1, 10);
    G.SetBounds(0, 0, 300, 120);
    G.SetRowSelect(true);
    // Guards the range: if it were too short, the second Right would be clamped and the position
    // would not be two line steps.
    ASSERT_GT(G.HorzScrollBar()->Max() - G.HorzScrollBar()->PageStep(), 16);
    G.Perform(WM_KEYDOWN, VK_RIGHT, 1);
    G.Perform(WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_EQ(G.HorzScrollBar()->Position(), 2 * G.HorzScrollBar()->LineStep());
    G.Perform(WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_EQ(G.HorzScrollBar()->Position(), G.HorzScrollBar()->LineStep());
}

TEST(GridKeys, AcquireFocusTakesTheFocusUnlessTabStopIsOff)
{
    TActiveHost Host;
    TNavGrid N;
    N.G.SetParentWidget(&Host.Widget);
    // Lets pending window events run first, so the check that follows sees a settled state: being
    // hosted alone does not make the grid the active control.
    QApplication::processEvents();
    EXPECT_FALSE(N.G.IsActiveControl());
    EXPECT_TRUE(N.G.AcquireFocus());
    EXPECT_TRUE(N.G.Focused());
    EXPECT_TRUE(N.G.IsActiveControl());

    TNavGrid Other;
    Other.G.SetTabStop(false);
    Other.G.SetParentWidget(&Host.Widget);
    // The refusal must also leave the focus with the first grid.
    EXPECT_FALSE(Other.G.AcquireFocus());
    EXPECT_TRUE(N.G.Focused());

    // A grid that cannot take the focus at all (no host) refuses nothing.
    TNavGrid Loose;
    EXPECT_TRUE(Loose.G.AcquireFocus());
}

TEST(GridKeys, RealQtKeyEventsMoveTheCursor)
{
    TActiveHost Host;
    TNavGrid N;
    // gkTabs is needed for the grid to claim Tab in its dialog code.
    N.G.SetCursorKeys(TGridCursorKeys{gkArrows, gkTabs, gkMouse});
    N.G.SetParentWidget(&Host.Widget);
    N.G.SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(N.G.Focused());
    N.G.SetCursor(GridCell(1, 0), true, false);

    auto Press = [&](int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
        QKeyEvent E(QEvent::KeyPress, Key, Mods);
        // sendEvent delivers synchronously and does not take ownership, so a local event is fine
        // and the cursor can be checked right after the call.
        QApplication::sendEvent(N.G.Widget(), &E);
    };
    Press(Qt::Key_Down);
    EXPECT_EQ(N.G.CellFocused(), GridCell(1, 1));
    Press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(N.G.CellFocused(), GridCell(6, 18));
    // Row 18 is brought in at the bottom edge: rows 14 to 18 are the five whole rows in view.
    EXPECT_EQ(N.G.VisOrigin().Row, 14);
    // Tab is claimed through the dialog code, so it moves the cursor
    // instead of the focus.
    Press(Qt::Key_Tab);
    EXPECT_EQ(N.G.CellFocused(), GridCell(1, 19));
    // Qt reports Shift+Tab as its own key, Key_Backtab, which has to arrive as a backward Tab and
    // undo the wrap from (6,18) to (1,19).
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(N.G.CellFocused(), GridCell(6, 18));
    EXPECT_TRUE(N.G.Focused());
}
