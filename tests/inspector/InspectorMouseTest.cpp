// The inspector's mouse, through real Qt mouse events at its window: the
// split cursor over the divider, dragging the divider within its limits,
// the widths after the window is resized, and clicks and drags over the
// rows.
#include "InspectorFixture.h"

#include <gtest/gtest.h>

TEST(InspectorMouse, SplitCursorOnlyOverTheDivider)
{
    TSheet S(200, 5 * 16, 5);
    // The zone is the 5 pixels ending at the name column's right edge (64);
    // the height plays no part.
    const std::vector<std::pair<int, bool>> Cases{{58, false}, {59, false}, {60, true}, {62, true},
                                                  {64, true},  {65, false}, {100, false}};
    for (int Y : {2, 40, 79})
        for (const auto& [X, Split] : Cases) {
            S.Hover(X, Y);
            EXPECT_EQ(S.G.DividerHitTest(), (TPoint{X, Y}));
            EXPECT_EQ(S.SplitCursor(), Split) << X << "," << Y;
        }
    // The zone follows the divider.
    S.G.Columns()->Items(0)->SetWidth(100);
    S.Hover(62, 8);
    EXPECT_FALSE(S.SplitCursor());
    S.Hover(98, 8);
    EXPECT_TRUE(S.SplitCursor());
    // Not in design mode.
    S.G.SetDesigning(true);
    S.Hover(5, 8);
    S.Hover(98, 8);
    EXPECT_FALSE(S.SplitCursor());
}

TEST(InspectorMouse, DividerDragSizesBothColumnsLive)
{
    TSheet S(200, 5 * 16, 5);
    S.G.SetCellFocused(GridCell(1, 3));
    std::vector<std::string> Log;
    S.G.OnChanging = [&](TObject*, TGridCell& C, bool&) { Log.push_back("Changing " + std::to_string(C.Row)); };
    S.G.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { Log.push_back("MouseDown"); };
    S.G.OnColumnResizing = [&](TObject*, int, int&) { Log.push_back("Resizing"); };
    S.Hover(62, 8);
    S.Press(62, 8);
    // The press takes the focus and starts the sizing, nothing else.
    EXPECT_TRUE(S.G.IsActiveControl());
    EXPECT_TRUE(S.G.ColResizing());
    EXPECT_EQ(S.G.CellFocused(), GridCell(1, 3));

    // The divider follows the mouse at the distance it was grabbed (2
    // pixels left of the edge), and the columns follow it at once.
    struct TStep {
        int X, Name;
    };
    const std::vector<TStep> Steps{{100, 102}, {180, 165}, {300, 165}, {40, 42}, {10, 35}, {-50, 35}, {120, 122}};
    for (const TStep& St : Steps) {
        S.Drag(St.X, 50);
        EXPECT_EQ(S.Name(), St.Name) << "at " << St.X;
        EXPECT_EQ(S.Value(), 200 - St.Name) << "at " << St.X;
        EXPECT_TRUE(S.SplitCursor()) << "at " << St.X;
    }
    // The sheet shows the divider at its new place during the drag.
    EXPECT_EQ(S.At(120, 20), Rgb(clBtnShadow));
    EXPECT_EQ(S.At(121, 20), Rgb(clBtnHighlight));
    S.Release(120, 50);
    EXPECT_FALSE(S.G.ColResizing());
    EXPECT_EQ(S.Name(), 122);
    EXPECT_EQ(S.Value(), 78);
    EXPECT_EQ(S.G.Header()->Sections()->Items(0)->Width(), 122);
    EXPECT_TRUE(Log.empty()) << Log.front();

    // A resize of the window keeps the name column; the value column fills
    // the rest down to its limit, then the name column gives way.
    struct TSize {
        int W, Name, Value;
    };
    const std::vector<TSize> Sizes{{300, 122, 178}, {157, 122, 35}, {150, 115, 35}, {60, 35, 25}, {250, 35, 215}};
    for (const TSize& Z : Sizes) {
        S.G.SetBounds(0, 0, Z.W, 5 * 16);
        EXPECT_EQ(S.Name(), Z.Name) << "width " << Z.W;
        EXPECT_EQ(S.Value(), Z.Value) << "width " << Z.W;
    }
}

TEST(InspectorMouse, PressWithoutTheFocusDoesNothing)
{
    TSheet S(200, 5 * 16, 5);
    S.G.SetTabStop(false);
    for (const int X : {62, 150}) {
        S.Press(X, 40);
        S.Release(X, 40);
        EXPECT_FALSE(S.G.IsActiveControl()) << X;
        EXPECT_FALSE(S.G.ColResizing()) << X;
        EXPECT_EQ(S.G.CellFocused(), GridCell(1, 0)) << X;
        EXPECT_EQ(S.Name(), 64) << X;
    }
}

TEST(InspectorMouse, RightPressAbortsTheDrag)
{
    TSheet S(200, 5 * 16, 5);
    S.Press(63, 8);
    S.Drag(150, 8);
    ASSERT_EQ(S.Name(), 151);
    S.Mouse(QEvent::MouseButtonPress, 150, 8, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_FALSE(S.G.ColResizing());
    // Live sizing has already moved the columns; the abort only ends it.
    S.Release(100, 8);
    EXPECT_EQ(S.Name(), 151);
}

TEST(InspectorMouse, ClicksAndDragsOverTheRows)
{
    TSheet S(200, 5 * 16, 20);
    S.Categories = {3};
    // A click on a name puts the cursor on its value, with the editor.
    S.Press(20, 2 * 16 + 8);
    S.Release(20, 2 * 16 + 8);
    EXPECT_EQ(S.G.CellFocused(), GridCell(1, 2));
    EXPECT_TRUE(S.G.Editing());
    // A click on a category row rests there without an editor.
    S.Press(120, 3 * 16 + 8);
    S.Release(120, 3 * 16 + 8);
    EXPECT_EQ(S.G.CellFocused(), GridCell(1, 3));
    EXPECT_FALSE(S.G.Editing());

    // Dragging with the button held walks the cursor; beyond the bottom it
    // goes on one row per move, scrolling.
    S.Press(120, 8);
    EXPECT_EQ(S.G.CellFocused(), GridCell(1, 0));
    S.Drag(120, 16 + 8);
    EXPECT_EQ(S.G.CellFocused(), GridCell(1, 1));
    S.Drag(120, 200);
    EXPECT_EQ(S.G.CellFocused(), GridCell(1, 5));
    S.Drag(120, 200);
    EXPECT_EQ(S.G.CellFocused(), GridCell(1, 6));
    EXPECT_EQ(S.G.VisOrigin().Row, 2);
    // Above the top, one row up per move.
    S.Drag(120, -20);
    EXPECT_EQ(S.G.CellFocused(), GridCell(1, 1));
    S.Release(120, -20);
    EXPECT_TRUE(S.G.Editing());
    EXPECT_EQ(S.G.EditCell(), GridCell(1, 1));
}
