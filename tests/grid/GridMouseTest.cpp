// The mouse: clicks in the cells with their events, check-box clicks, the
// click filter of a grid that cannot take the focus, cursor dragging, header
// sections as buttons, column sizing (xor line, live, limits, abort) and the
// double-click fit, the sizing cursor, and the same through real Qt events
// with the pixels of the sizing line and of the pressed section.
#include "GridInputFixture.h"
#include "grid/GridEdit.h"
#include "toolkit/ScrollBars.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// Columns of the navigation grid: 0 at 0..30 (fixed), 1 at 30..90, 2 hidden,
// 3 at 90..150, 4 at 150..210, 5 at 210..270, 6 at 270..330; the header is
// 0..17 and row r runs from 17 + 17 r.
int RowY(int Row)
{
    return 17 + 17 * Row + 8;
}

void Press(TControl& C, unsigned Msg, int X, int Y, unsigned Keys)
{
    C.Perform(Msg, Keys, MAKELPARAM(X, Y));
}

void Click(TControl& C, int X, int Y, bool Right = false)
{
    Press(C, Right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, X, Y, Right ? MK_RBUTTON : MK_LBUTTON);
    Press(C, Right ? WM_RBUTTONUP : WM_LBUTTONUP, X, Y, 0);
}

struct TClickCase {
    const char* Name;
    int X, Y;
    bool Right;
    bool RightClickSelect;
    TGridCursorKeys Keys;
    TLines Lines;
    TGridCell Focused;
};

} // namespace

TEST(GridMouse, ClicksMoveTheCursorAndReportCellsAndCheckBoxes)
{
    const TGridCursorKeys Def{gkArrows, gkMouse};
    const std::vector<TClickCase> Cases = {
        {"cell", 180, RowY(2), false, true, Def,
         {"Changing 4,2 sel", "Change 4,2 sel", "CellClick 4,2", "MouseDown 0"}, {4, 2}},
        {"free field right of the columns", 360, RowY(2), false, true, Def,
         {"Changing 1,0", "Change 1,0", "MouseDown 0"}, {1, 0}},
        {"check box", 215, RowY(2), false, true, Def,
         {"Changing 5,2 sel", "Change 5,2 sel", "CellClick 5,2", "CheckClick 5,2"}, {5, 2}},
        {"beside the check box", 250, RowY(2), false, true, Def,
         {"Changing 5,2 sel", "Change 5,2 sel", "CellClick 5,2", "MouseDown 0"}, {5, 2}},
        {"right click selects", 215, RowY(2), true, true, Def,
         {"Changing 5,2 sel", "Change 5,2 sel", "CellClick 5,2", "CheckClick 5,2"}, {5, 2}},
        {"right click without RightClickSelect", 180, RowY(2), true, false, Def, {"MouseDown 1"}, {1, 0}},
        {"TabStop column lands toward the cursor", 120, RowY(2), false, true, Def,
         {"Changing 1,2 sel", "Change 1,2 sel", "CellClick 3,2", "MouseDown 0"}, {1, 2}},
        {"fixed column lands on the first scrollable", 10, RowY(2), false, true, Def,
         {"Changing 1,2 sel", "Change 1,2 sel", "CellClick 0,2", "MouseDown 0"}, {1, 2}},
        {"without gkMouse", 180, RowY(2), false, true, TGridCursorKeys{gkArrows}, {"MouseDown 0"}, {1, 0}},
    };
    for (const TClickCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TNavGrid N;
        N.G.SetCheckBoxes(true);
        N.G.OnGetCheckKind = [](TObject*, TGridCell Cell, TGridCheckKind& K) {
            if (Cell.Col == 5) K = gcCheckBox;
        };
        N.G.SetRightClickSelect(C.RightClickSelect);
        N.G.SetCursorKeys(C.Keys);
        N.G.SetCursor(GridCell(1, 0), true, false);
        TInputLog Log;
        Log.Attach(N.G);
        Click(N.G, C.X, C.Y, C.Right);
        EXPECT_EQ(Log.Take(), C.Lines);
        EXPECT_EQ(CellStr(N.G.CellFocused()), CellStr(C.Focused));
        EXPECT_FALSE(N.G.MouseCapture());
    }
}

TEST(GridMouse, DoubleClickOnACheckBoxOnlyReportsIt)
{
    TNavGrid N;
    N.G.SetAllowEdit(true);
    N.G.SetCheckBoxes(true);
    N.G.OnGetCheckKind = [](TObject*, TGridCell, TGridCheckKind& K) { K = gcCheckBox; };
    N.G.SetCursor(GridCell(5, 2), true, false);
    TInputLog Log;
    Log.Attach(N.G);
    Press(N.G, WM_LBUTTONDBLCLK, 215, RowY(2), MK_LBUTTON);
    Press(N.G, WM_LBUTTONUP, 215, RowY(2), 0);
    EXPECT_EQ(Log.Take(), (TLines{"CellClick 5,2", "CheckClick 5,2"}));
    EXPECT_FALSE(N.G.Editing());
}

// A double click edits the cell it lands on when that cell now holds the
// cursor; on a cell that refuses the cursor the cursor goes elsewhere and
// no editor opens.
TEST(GridMouse, DoubleClickEditsTheCellThatTookTheCursor)
{
    struct TCase {
        const char* Name;
        int X;
        bool AllowEdit;
        TGridCell Focused;
        bool Editing;
    };
    const std::vector<TCase> Cases = {
        {"acceptable cell", 180, true, {4, 2}, true},
        {"TabStop false column", 120, true, {1, 2}, false},
        {"without AllowEdit", 180, false, {4, 2}, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TActiveHost Host;
        TNavGrid N;
        N.G.SetAllowEdit(C.AllowEdit);
        N.G.SetParentWidget(&Host.Widget);
        N.G.SetCursor(GridCell(1, 0), true, false);
        Click(N.G, C.X, RowY(2));
        EXPECT_FALSE(N.G.Editing());
        Press(N.G, WM_LBUTTONDBLCLK, C.X, RowY(2), MK_LBUTTON);
        Press(N.G, WM_LBUTTONUP, C.X, RowY(2), 0);
        EXPECT_EQ(CellStr(N.G.CellFocused()), CellStr(C.Focused));
        EXPECT_EQ(N.G.Editing(), C.Editing);
        if (C.Editing) {
            EXPECT_EQ(CellStr(N.G.EditCell()), CellStr(C.Focused));
        }
    }
}

TEST(GridMouse, GridThatCannotTakeTheFocusIgnoresLeftClicks)
{
    TActiveHost Host;
    TNavGrid N;
    N.G.SetTabStop(false);
    N.G.SetParentWidget(&Host.Widget);
    N.G.SetCursor(GridCell(1, 0), true, false);
    TInputLog Log;
    Log.Attach(N.G);
    Click(N.G, 180, RowY(2));
    EXPECT_TRUE(Log.Take().empty());
    EXPECT_EQ(N.G.CellFocused(), GridCell(1, 0));
    // The right button passes the filter but not the focus test of the hook.
    Click(N.G, 180, RowY(2), true);
    EXPECT_TRUE(Log.Take().empty());
    EXPECT_FALSE(N.G.MouseCapture());
}

TEST(GridMouse, DraggingMovesTheCursorOnlyWithGkMouseMoveAndAButton)
{
    struct TCase {
        const char* Name;
        TGridCursorKeys Keys;
        unsigned Buttons;
        TGridCell Expected;
    };
    const std::vector<TCase> Cases = {
        {"left held", {gkMouseMove}, MK_LBUTTON, {5, 3}},
        {"right held", {gkMouseMove}, MK_RBUTTON, {5, 3}},
        {"no button", {gkMouseMove}, 0, {4, 2}},
        {"without gkMouseMove", {gkMouse}, MK_LBUTTON, {4, 2}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TNavGrid N;
        N.G.SetCursorKeys(C.Keys);
        N.G.SetCursor(GridCell(4, 2), true, false);
        int Moves = 0;
        N.G.OnMouseMove = [&](TObject*, TShiftState, int, int) { ++Moves; };
        // Over the free field nothing moves; then one row down, one right.
        Press(N.G, WM_MOUSEMOVE, 360, RowY(2), C.Buttons);
        Press(N.G, WM_MOUSEMOVE, 180, RowY(3), C.Buttons);
        Press(N.G, WM_MOUSEMOVE, 240, RowY(3), C.Buttons);
        EXPECT_EQ(CellStr(N.G.CellFocused()), CellStr(C.Expected));
        EXPECT_EQ(Moves, 3);
    }
}

namespace {

struct THeaderCase {
    const char* Name;
    bool Flat;
    bool ColumnClick;
    bool AllowClick;
    int ReleaseX;     // the press is at (175, 8), over section 4
    TLines AtPress;
    TLines AtRelease;
};

} // namespace

TEST(GridMouse, HeaderSectionsActAsButtons)
{
    const std::vector<THeaderCase> Cases = {
        {"flat clicks at once", true, true, true, 175, {"HeaderClick 4"}, {}},
        {"flat ignores ColumnClick", true, false, false, 175, {"HeaderClick 4"}, {}},
        {"raised clicks on release", false, true, true, 180, {}, {"HeaderClick 4"}},
        {"released elsewhere", false, true, true, 300, {}, {}},
        {"ColumnClick off", false, false, true, 175, {}, {}},
        {"AllowClick off", false, true, false, 175, {}, {}},
    };
    for (const THeaderCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TNavGrid N;
        N.G.Header()->SetFlat(C.Flat);
        N.G.SetColumnClick(C.ColumnClick);
        N.G.Columns()->Items(4)->SetAllowClick(C.AllowClick);
        TInputLog Log;
        Log.Attach(N.G);
        TGridHeaderSection* Section = N.G.GetSectionAt(175, 8);
        ASSERT_NE(Section, nullptr);
        Press(N.G, WM_LBUTTONDOWN, 175, 8, MK_LBUTTON);
        EXPECT_EQ(Log.Take(), C.AtPress);
        const bool Tracked = !C.Flat && C.ColumnClick && C.AllowClick;
        EXPECT_EQ(N.G.HeaderClicking(), Tracked);
        EXPECT_EQ(N.G.IsHeaderPressed(Section), Tracked);
        // A tracked press keeps the mouse until the release.
        if (Tracked) {
            EXPECT_TRUE(N.G.MouseCapture());
        }
        // Leaving the section raises it; coming back presses it again.
        Press(N.G, WM_MOUSEMOVE, 300, 8, MK_LBUTTON);
        EXPECT_FALSE(N.G.IsHeaderPressed(nullptr));
        Press(N.G, WM_MOUSEMOVE, C.ReleaseX, 8, MK_LBUTTON);
        EXPECT_EQ(N.G.IsHeaderPressed(Section), Tracked && C.ReleaseX < 210);
        Press(N.G, WM_LBUTTONUP, C.ReleaseX, 8, 0);
        EXPECT_EQ(Log.Take(), C.AtRelease);
        EXPECT_EQ(N.G.MouseTracking(), mtNone);
        EXPECT_FALSE(N.G.IsHeaderPressed(nullptr));
    }
}

TEST(GridMouse, ParentSectionsClickOnlyInAFlatHeader)
{
    for (bool Flat : {true, false}) {
        SCOPED_TRACE(Flat ? "flat" : "raised");
        TInputGrid G(nullptr);
        ShapeGrid(G, {60, 60, 60}, 0, 5);
        G.SetBounds(0, 0, 300, 150);
        TGridHeaderSections* S = G.Header()->Sections();
        S->Clear();
        S->Add();
        TGridHeaderSection* Parent = S->Add();
        Parent->Sections()->Add();
        Parent->Sections()->Add();
        G.Header()->SetFlat(Flat);
        ASSERT_EQ(G.GetSectionAt(120, 8), Parent);
        TInputLog Log;
        Log.Attach(G);
        // The parent (its column index is its last leaf's), then a leaf.
        Click(G, 120, 8);
        Click(G, 90, 25);
        const TLines Expected = Flat ? TLines{"HeaderClick 2", "HeaderClick 1"} : TLines{"HeaderClick 1"};
        EXPECT_EQ(Log.Take(), Expected);
    }
}

namespace {

struct TSizeCase {
    const char* Name;
    int MinWidth, MaxWidth;
    bool FullDrag;
    std::vector<int> Moves;    // the press is at x 208, 2 pixels left of the border
    bool AbortWithRight;
    int ResizingAnswer;        // 0: OnColumnResizing keeps the width
    int LinePos;               // the new right edge after the moves
    TLines Lines;
    int Width;
};

} // namespace

TEST(GridMouse, DraggingASectionBorderSizesItsColumn)
{
    const std::vector<TSizeCase> Cases = {
        {"wider", 0, 10000, false, {218, 228}, false, 0, 230, {"Resizing 4 70", "Resizing 4 80", "Resize 4 80"}, 80},
        {"stops at MinWidth", 50, 10000, false, {150}, false, 0, 200, {"Resizing 4 50", "Resize 4 50"}, 50},
        {"stops at MaxWidth", 0, 70, false, {300}, false, 0, 220, {"Resizing 4 70", "Resize 4 70"}, 70},
        {"host answer clamped again", 0, 90, false, {218}, false, 500, 240, {"Resizing 4 70", "Resize 4 90"}, 90},
        {"aborted by the right button", 0, 10000, false, {228}, true, 0, 230, {"Resizing 4 80"}, 60},
        {"press and release", 0, 10000, false, {}, false, 0, 210, {}, 60},
        {"live", 0, 10000, true, {218, 228}, false, 0, 230, {"Resizing 4 70", "Resizing 4 80", "Resize 4 80"}, 80},
    };
    for (const TSizeCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TNavGrid N;
        TCustomGridColumn* Col = N.G.Columns()->Items(4);
        Col->SetMinWidth(C.MinWidth);
        Col->SetMaxWidth(C.MaxWidth);
        N.G.SetColumnsFullDrag(C.FullDrag);
        TInputLog Log;
        Log.Attach(N.G);
        auto Record = N.G.OnColumnResizing;
        N.G.OnColumnResizing = [&](TObject* S, int I, int& W) {
            Record(S, I, W);
            if (C.ResizingAnswer != 0) W = C.ResizingAnswer;
        };
        Press(N.G, WM_LBUTTONDOWN, 208, 8, MK_LBUTTON);
        ASSERT_TRUE(N.G.ColResizing());
        for (int X : C.Moves) {
            Press(N.G, WM_MOUSEMOVE, X, 40, MK_LBUTTON);
            // Live sizing changes the column at every step; the line only
            // shows where it will go.
            EXPECT_EQ(Col->Width(), C.FullDrag ? X + 2 - 150 : 60);
        }
        EXPECT_EQ(N.G.ResizePos(), C.LinePos);
        if (!C.Moves.empty()) {
            EXPECT_EQ(N.G.IsResizeLineShown(), !C.FullDrag);
        }
        // (In the header, so that no cell takes the right click first.)
        if (C.AbortWithRight) Press(N.G, WM_RBUTTONDOWN, 228, 8, MK_LBUTTON | MK_RBUTTON);
        Press(N.G, WM_LBUTTONUP, 228, 40, 0);
        EXPECT_EQ(Log.Take(), C.Lines);
        EXPECT_EQ(Col->Width(), C.Width);
        EXPECT_EQ(N.G.MouseTracking(), mtNone);
        EXPECT_FALSE(N.G.MouseCapture());
    }
}

// A host may rebuild the header from OnColumnResize; the section that was
// being sized is gone then and must not be touched, while the column still
// takes its new width.
TEST(GridMouse, HeaderRebuiltByTheHostDuringASizingDrag)
{
    TNavGrid N;
    N.G.OnColumnResize = [&](TObject*, int, int&) {
        N.G.Header()->Sections()->Clear();
        N.G.Header()->SynchronizeSections();
    };
    Press(N.G, WM_LBUTTONDOWN, 208, 8, MK_LBUTTON);
    Press(N.G, WM_MOUSEMOVE, 228, 40, MK_LBUTTON);
    Press(N.G, WM_LBUTTONUP, 228, 40, 0);
    EXPECT_EQ(N.G.Columns()->Items(4)->Width(), 80);
    EXPECT_EQ(N.G.MouseTracking(), mtNone);
    EXPECT_FALSE(N.G.MouseCapture());
}

TEST(GridMouse, BorderOfAnUnsizableColumnIsPressedAsTheSection)
{
    for (int Variant = 0; Variant < 2; ++Variant) {
        TNavGrid N;
        if (Variant == 0) N.G.Columns()->Items(4)->SetFixedSize(true);
        else N.G.SetColumnsSizing(false);
        TInputLog Log;
        Log.Attach(N.G);
        Press(N.G, WM_LBUTTONDOWN, 208, 8, MK_LBUTTON);
        EXPECT_FALSE(N.G.ColResizing());
        Press(N.G, WM_LBUTTONUP, 208, 8, 0);
        EXPECT_EQ(Log.Take(), TLines{"HeaderClick 4"}) << "variant " << Variant;
    }
}

TEST(GridMouse, DoubleClickOnABorderFitsTheColumn)
{
    TNavGrid N;
    TLines Lines;
    N.G.OnColumnAutoSize = [&](TObject*, int Col, int& W) {
        Lines.push_back("AutoSize " + std::to_string(Col));
        W = 77;
    };
    N.G.OnColumnResize = [&](TObject*, int Col, int& W) {
        Lines.push_back("Resize " + std::to_string(Col) + " " + std::to_string(W));
    };
    N.G.OnColumnResizing = [&](TObject*, int, int&) { Lines.push_back("Resizing"); };
    // The first click of the pair starts and ends a drag without a move.
    Click(N.G, 208, 8);
    Press(N.G, WM_LBUTTONDBLCLK, 208, 8, MK_LBUTTON);
    Press(N.G, WM_LBUTTONUP, 208, 8, 0);
    EXPECT_EQ(Lines, (TLines{"AutoSize 4", "Resize 4 77"}));
    EXPECT_EQ(N.G.Columns()->Items(4)->Width(), 77);
    EXPECT_EQ(N.G.MouseTracking(), mtNone);
}

namespace {

QPoint Global(TWinControl& C, int X, int Y)
{
    return C.Widget()->mapToGlobal(QPoint(X, Y));
}

void SendMouse(TWinControl& C, QEvent::Type Type, int X, int Y, Qt::MouseButton Button, Qt::MouseButtons Buttons)
{
    QMouseEvent E(Type, QPointF(X, Y), QPointF(Global(C, X, Y)), Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(C.Widget(), &E);
}

// Pixel rows of a rectangle of the backing image.
std::vector<TColor> Pixels(TWinControl& C, TRect R)
{
    std::vector<TColor> P;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X) P.push_back(C.ClientPixel(X, Y));
    return P;
}

} // namespace

TEST(GridMouse, RealQtClicksMoveTheCursorAndReportACheckBox)
{
    TActiveHost Host;
    TNavGrid N;
    N.G.SetCheckBoxes(true);
    N.G.OnGetCheckKind = [](TObject*, TGridCell Cell, TGridCheckKind& K) {
        if (Cell.Col == 5) K = gcCheckBox;
    };
    N.G.SetParentWidget(&Host.Widget);
    N.G.SetCursor(GridCell(1, 0), true, false);
    TInputLog Log;
    Log.Attach(N.G);
    SendMouse(N.G, QEvent::MouseButtonPress, 180, RowY(2), Qt::LeftButton, Qt::LeftButton);
    SendMouse(N.G, QEvent::MouseButtonRelease, 180, RowY(2), Qt::LeftButton, Qt::NoButton);
    // The first click also takes the focus.
    EXPECT_TRUE(N.G.Focused());
    EXPECT_EQ(N.G.CellFocused(), GridCell(4, 2));
    SendMouse(N.G, QEvent::MouseButtonPress, 215, RowY(3), Qt::LeftButton, Qt::LeftButton);
    SendMouse(N.G, QEvent::MouseButtonRelease, 215, RowY(3), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Log.Take(), (TLines{"Changing 4,2 sel", "Change 4,2 sel", "CellClick 4,2", "MouseDown 0",
                                  "Changing 5,3 sel", "Change 5,3 sel", "CellClick 5,3", "CheckClick 5,3"}));
}

TEST(GridMouse, RealQtDragSizesAColumnAndShowsTheXorLine)
{
    TActiveHost Host;
    TNavGrid N;
    N.G.SetParentWidget(&Host.Widget);
    N.G.SetFocus();
    N.G.Update();
    const TRect Probe{230, 30, 231, 90};
    const std::vector<TColor> Before = Pixels(N.G, Probe);

    // Over the border the split cursor shows.
    SendMouse(N.G, QEvent::MouseMove, 208, 8, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(N.G.Widget()->cursor().shape(), Qt::SplitHCursor);
    SendMouse(N.G, QEvent::MouseMove, 180, 8, Qt::NoButton, Qt::NoButton);
    EXPECT_NE(N.G.Widget()->cursor().shape(), Qt::SplitHCursor);

    SendMouse(N.G, QEvent::MouseButtonPress, 208, 8, Qt::LeftButton, Qt::LeftButton);
    SendMouse(N.G, QEvent::MouseMove, 228, 40, Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(N.G.ResizePos(), 230);
    // The xor line (white pen) inverts every pixel it crosses.
    const std::vector<TColor> During = Pixels(N.G, Probe);
    ASSERT_EQ(During.size(), Before.size());
    for (size_t I = 0; I < During.size(); ++I)
        EXPECT_EQ(static_cast<uint32_t>(During[I]), static_cast<uint32_t>(Before[I]) ^ 0xFFFFFFu) << "pixel " << I;
    // Outside the drag the mouse keeps the split cursor too.
    SendMouse(N.G, QEvent::MouseMove, 248, 60, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(N.G.Widget()->cursor().shape(), Qt::SplitHCursor);
    SendMouse(N.G, QEvent::MouseButtonRelease, 248, 60, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(N.G.Columns()->Items(4)->Width(), 100);
    EXPECT_FALSE(N.G.ColResizing());
}

TEST(GridMouse, RealQtPressShowsTheSectionPressed)
{
    TActiveHost Host;
    TNavGrid N;
    N.G.Header()->SetFlat(false);
    N.G.SetParentWidget(&Host.Widget);
    N.G.SetFocus();
    N.G.Update();
    TGridHeaderSection* Section = N.G.GetSectionAt(175, 8);
    ASSERT_NE(Section, nullptr);
    const TRect R = Section->BoundsRect();
    const std::vector<TColor> Raised = Pixels(N.G, R);
    const TColor Shadow = ColorToRGB(clBtnShadow);
    // The corners of the frame: top-left, top-right, bottom-left, bottom-right.
    auto Corners = [&] {
        return std::vector<TColor>{N.G.ClientPixel(R.Left, R.Top), N.G.ClientPixel(R.Right - 1, R.Top),
                                   N.G.ClientPixel(R.Left, R.Bottom - 1), N.G.ClientPixel(R.Right - 1, R.Bottom - 1)};
    };
    // Raised: the highlight outside on the top left.
    EXPECT_EQ(N.G.ClientPixel(R.Left, R.Top), ColorToRGB(clBtnHighlight));

    SendMouse(N.G, QEvent::MouseButtonPress, 175, 8, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(N.G.IsHeaderPressed(Section));
    // The window repaints through its own event loop, as on the screen.
    QApplication::processEvents();
    const std::vector<TColor> Pressed = Pixels(N.G, R);
    EXPECT_NE(Pressed, Raised);
    // Pressed: a flat frame in the shadow colour all round, the face inside.
    EXPECT_EQ(Corners(), std::vector<TColor>(4, Shadow));
    EXPECT_EQ(N.G.ClientPixel(R.Left + 1, R.Top + 1), ColorToRGB(clBtnFace));
    // Dragged off the section it is raised again.
    SendMouse(N.G, QEvent::MouseMove, 300, 8, Qt::NoButton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(Pixels(N.G, R), Raised);
    int Clicks = 0;
    N.G.OnHeaderClick = [&](TObject*, TGridHeaderSection*) { ++Clicks; };
    SendMouse(N.G, QEvent::MouseMove, 175, 8, Qt::NoButton, Qt::LeftButton);
    SendMouse(N.G, QEvent::MouseButtonRelease, 175, 8, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Clicks, 1);
}

// With AlwaysEdit the editor is the cursor: a drag with gkMouseMove takes it
// from cell to cell. A left press on the grid tells the editor its time, so
// that a quick second press on the editor counts as a double click there.
TEST(GridMouse, AlwaysOpenEditorFollowsADraggedCursorAndHearsOfThePress)
{
    TActiveHost Host;
    TNavGrid N;
    N.G.SetAllowEdit(true);
    N.G.SetAlwaysEdit(true);
    N.G.SetCursorKeys(TGridCursorKeys{gkMouse, gkMouseMove});
    N.G.SetParentWidget(&Host.Widget);
    N.G.SetFocus();
    QApplication::processEvents();
    N.G.SetCursor(GridCell(4, 2), true, false);
    ASSERT_TRUE(N.G.Editing());
    ASSERT_EQ(N.G.EditCell(), GridCell(4, 2));

    const QPointF At(180, RowY(2));
    QMouseEvent Down(QEvent::MouseButtonPress, At, N.G.Widget()->mapToGlobal(At), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    Down.setTimestamp(424242);
    QApplication::sendEvent(N.G.Widget(), &Down);
    EXPECT_EQ(N.G.Edit()->ClickTime(), 424242);
    for (TGridCell C : {GridCell(4, 3), GridCell(5, 3)}) {
        SendMouse(N.G, QEvent::MouseMove, C.Col == 4 ? 180 : 240, RowY(C.Row), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(CellStr(N.G.CellFocused()), CellStr(C));
        EXPECT_TRUE(N.G.Editing());
        EXPECT_EQ(CellStr(N.G.EditCell()), CellStr(C));
    }
    SendMouse(N.G, QEvent::MouseButtonRelease, 240, RowY(3), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(N.G.MouseCapture());
}

// Live sizing repaints only part of the window at every step; what it
// leaves on the screen must be what a full repaint at the new width shows,
// also when the view is scrolled to its right end and a shrinking column
// pulls the columns left of it to the right.
TEST(GridMouse, LiveSizingLeavesWhatAFullRepaintShows)
{
    struct TCase {
        const char* Name;
        bool ScrolledToEnd;
        bool ParentSection;       // a centred caption over columns 3 and 4 moves with the width
        std::vector<int> Moves;   // the press is 2 pixels left of column 4's right border
    };
    const std::vector<TCase> Cases = {
        {"wider then narrower", false, false, {20, 40, -30}},
        {"narrower at the right end", true, false, {-10, -25}},
        {"under a parent section", false, true, {30, -20}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TActiveHost Host;
        TNavGrid N;
        N.G.SetColumnsFullDrag(true);
        N.G.OnGetCellText = [](TObject*, TGridCell Cell, std::string& V) {
            V = "c" + std::to_string(Cell.Col) + "r" + std::to_string(Cell.Row) + "xxxxxxxx";
        };
        if (C.ScrolledToEnd) N.G.SetBounds(0, 0, 250, 17 + 5 * 17 + 20);
        if (C.ParentSection) {
            TGridHeaderSections* S = N.G.Header()->Sections();
            S->Clear();
            for (int I = 0; I < 3; ++I) S->Add();
            TGridHeaderSection* Parent = S->Add();
            Parent->SetCaption("Parent caption");
            Parent->SetAlignment(taCenter);
            Parent->Sections()->Add();
            Parent->Sections()->Add();
            S->Add();
            S->Add();
            ASSERT_EQ(N.G.GetHeaderSection(4, 0), Parent);
        }
        N.G.SetParentWidget(&Host.Widget);
        N.G.Update();
        TGridScrollBar* H = N.G.HorzScrollBar();
        if (C.ScrolledToEnd) {
            H->SetPosition(H->Max() - H->Min() - H->PageStep());
            ASSERT_GT(H->Position(), 0);
        }
        N.G.Update();
        const TRect Client = N.G.ClientRect();
        const int Border = N.G.GetColumnRect(4).Right;
        const int Y = N.G.GetHeaderRect().Bottom - 8;
        Press(N.G, WM_LBUTTONDOWN, Border - 2, Y, MK_LBUTTON);
        ASSERT_TRUE(N.G.ColResizing());
        for (int D : C.Moves) {
            Press(N.G, WM_MOUSEMOVE, Border - 2 + D, 60, MK_LBUTTON);
            EXPECT_EQ(N.G.Columns()->Items(4)->Width(), 60 + D);
            const std::vector<TColor> Live = Pixels(N.G, Client);
            N.G.Invalidate();
            N.G.Update();
            EXPECT_TRUE(Live == Pixels(N.G, Client)) << "after a move by " << D;
        }
        Press(N.G, WM_LBUTTONUP, Border - 2 + C.Moves.back(), 60, 0);
        EXPECT_EQ(N.G.Columns()->Items(4)->Width(), 60 + C.Moves.back());
    }
}

TEST(GridMouse, WheelScrollsThreeRowsAndLeavesTheCursor)
{
    TActiveHost Host;
    TNavGrid N;
    N.G.SetParentWidget(&Host.Widget);
    N.G.SetCursor(GridCell(4, 1), true, false);
    ASSERT_TRUE(IsScrollBarVisible(N.G.Handle(), SB_VERT));
    auto Wheel = [&](int Delta) {
        const QPointF P(100, 50);
        QWheelEvent E(P, N.G.Widget()->mapToGlobal(P), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(N.G.Widget(), &E);
    };
    Wheel(-120);
    EXPECT_EQ(N.G.VisOrigin().Row, 3);
    Wheel(-240);
    EXPECT_EQ(N.G.VisOrigin().Row, 9);
    Wheel(120);
    EXPECT_EQ(N.G.VisOrigin().Row, 6);
    EXPECT_EQ(N.G.CellFocused(), GridCell(4, 1));
}
