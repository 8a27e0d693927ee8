// Scrolling: the ranges and steps the grid computes, the scroll bar object's
// clamping and scroll messages, the page the window's own bar receives, real
// clicks and drags on that bar moving the grid, and the pixels that move
// with a scroll compared with a full repaint.
#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "grid/GridView.h"
#include "toolkit/Controls.h"
#include "toolkit/Graphics.h"
#include "toolkit/ScrollBars.h"
#include "GridPaintFixture.h"
#include "tests/common/GridShape.h"
#include "tests/common/ScrollBarMouse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// A scroll bar without a grid whose callbacks write short lines.
struct TRecordedBar {
    TGridScrollBar Bar{nullptr, sbVertical};
    std::vector<std::string> Log;
    TRecordedBar()
    {
        Bar.OnChanging = [this](TObject*, int Code, int& Pos) {
            Log.push_back("Changing " + std::to_string(Code) + " " + std::to_string(Pos));
        };
        Bar.OnChange = [this](TObject*) { Log.push_back("Change " + std::to_string(Bar.Position())); };
        Bar.OnChangeParams = [this](TObject*) { Log.push_back("Params"); };
    }
};

TMessage ScrollMsg(unsigned Msg, int Code, int Pos)
{
    TMessage M;
    M.Msg = Msg;
    M.WParam = MAKEWPARAM(Code, Pos);
    return M;
}

// Paints something different in every cell and header section, with the
// fixed columns on top of the scrolled ones, so that any pixel left at the
// wrong place after a scroll shows.
class TPaintedGrid : public TGridView {
public:
    using TGridView::TGridView;
    std::vector<std::string> Scrolls;   // the scroll messages, as code and position after
    std::vector<TRect> PaintClips;
    std::vector<int> Thumbs;   // thumb positions of SB_THUMBTRACK and SB_THUMBPOSITION

    void WndProc(TMessage& Message) override
    {
        TGridView::WndProc(Message);
        if (Message.Msg == WM_VSCROLL || Message.Msg == WM_HSCROLL) {
            const TWMScroll S(Message);
            const TGridScrollBar* B = Message.Msg == WM_VSCROLL ? VertScrollBar() : HorzScrollBar();
            Scrolls.push_back(std::string(Message.Msg == WM_VSCROLL ? "V " : "H ") + std::to_string(S.ScrollCode) +
                              " -> " + std::to_string(B->Position()));
            if (S.ScrollCode == SB_THUMBTRACK || S.ScrollCode == SB_THUMBPOSITION) Thumbs.push_back(S.Pos);
        }
    }

protected:
    void Paint() override
    {
        PaintClips.push_back(Canvas()->ClipRect());
        TCanvas* C = Canvas();
        C->Brush()->SetColor(clWhite);
        C->FillRect(ClientRect());
        const int Count = Columns()->Count();
        const int FixedCount = Fixed()->Count();
        const TRect H = GetHeaderRect();
        // Scrollable columns first, fixed ones over them.
        for (int Pass = 0; Pass < 2; ++Pass)
            for (int Col = 0; Col < Count; ++Col) {
                if ((Col < FixedCount) != (Pass == 1)) continue;
                const TRect LR = GetColumnLeftRight(Col);
                C->Brush()->SetColor(RGB(40 * Col, 200, 255 - 20 * Col));
                C->FillRect(TRect{LR.Left, H.Top, LR.Right, H.Bottom});
                for (int Row = VisOrigin().Row; Row < VisOrigin().Row + VisSize().Row; ++Row) {
                    const TRect TB = GetRowTopBottom(Row);
                    C->Brush()->SetColor(RGB(40 * Col, 13 * Row, 7 * Row + 30 * Col));
                    C->FillRect(TRect{LR.Left, std::max(TB.Top, H.Bottom), LR.Right, TB.Bottom});
                }
            }
    }
};

// A grid without border in a shown Qt-free host window: the client area is
// 185 x 117 less the bars the grid's ranges ask for.
struct THostedGrid {
    TWinControl Host{nullptr};
    TPaintedGrid G{nullptr};
    THostedGrid(std::initializer_list<int> Widths, int FixedCount, int RowCount, int Width = 185, int Height = 117)
    {
        Host.SetBounds(0, 0, 400, 300);
        G.SetBorderStyle(bsNone);
        G.SetParent(&Host);
        Shape(G, Width, Height, Widths, FixedCount, RowCount);
        G.HandleNeeded();
        G.Update();
        G.Scrolls.clear();
        G.PaintClips.clear();
    }
    std::vector<TColor> Pixels()
    {
        std::vector<TColor> P;
        const TRect R = G.ClientRect();
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            for (int X = R.Left; X < R.Right; ++X) P.push_back(G.ClientPixel(X, Y));
        return P;
    }
    // The picture a full repaint at the current position gives.
    std::vector<TColor> Repainted()
    {
        G.Invalidate();
        G.Update();
        return Pixels();
    }
};

} // namespace

TEST(GridScroll, RangesAndStepsFollowRowsColumnsAndSize)
{
    struct TVert {
        int Rows, Height, ClientHeight;
        int Max, Page, Line, Highest;
    };
    // The header is 17 high, so a client of 117 leaves 100 for the cells.
    const std::vector<TVert> Vert = {
        {10, 17, 117, 9, 4, 1, 5},
        {30, 17, 117, 29, 4, 1, 25},
        {3, 17, 117, 2, 4, 1, 0},
        {10, 20, 117, 9, 4, 1, 5},
        {10, 17, 10, 9, 0, 1, 9},   // no room at all: the page step is not negative
        {0, 17, 117, 0, 0, 0, 0},
        {10, 0, 117, 0, 0, 0, 0},
    };
    for (const TVert& V : Vert) {
        TGridView G(nullptr);
        Shape(G, 185, V.ClientHeight, {64}, 0, V.Rows);
        G.Rows()->SetHeight(V.Height);
        const TGridScrollBar* B = G.VertScrollBar();
        const std::string What = std::to_string(V.Rows) + " rows of " + std::to_string(V.Height);
        EXPECT_EQ(B->Max(), V.Max) << What;
        EXPECT_EQ(B->PageStep(), V.Page) << What;
        EXPECT_EQ(B->LineStep(), V.Line) << What;
        EXPECT_EQ(B->LineSize(), std::max(V.Height, 1)) << What;
        G.VertScrollBar()->SetPosition(1000);
        EXPECT_EQ(B->Position(), V.Highest) << What;
        G.VertScrollBar()->SetPosition(-5);
        EXPECT_EQ(B->Position(), 0) << What;
    }

    struct THorz {
        std::vector<int> Widths;
        int FixedCount, ClientWidth;
        int Max, Page, Line, Highest;
    };
    const std::vector<THorz> Horz = {
        {{50, 100, 150}, 1, 200, 250, 150, 8, 100},
        {{50, 100, 150}, 0, 200, 300, 200, 8, 100},
        {{50, 60}, 1, 200, 60, 150, 8, 0},   // everything fits
        {{}, 0, 200, 0, 0, 0, 0},
    };
    for (const THorz& H : Horz) {
        TGridView G(nullptr);
        G.SetBounds(0, 0, H.ClientWidth, 117);
        for (int W : H.Widths) G.Columns()->Add()->SetWidth(W);
        G.Fixed()->SetCount(H.FixedCount);
        const TGridScrollBar* B = G.HorzScrollBar();
        const std::string What = std::to_string(H.Widths.size()) + " columns, fixed " + std::to_string(H.FixedCount);
        EXPECT_EQ(B->Max(), H.Max) << What;
        EXPECT_EQ(B->PageStep(), H.Page) << What;
        EXPECT_EQ(B->LineStep(), H.Line) << What;
        EXPECT_EQ(B->LineSize(), 1) << What;
        G.HorzScrollBar()->SetPosition(100000);
        EXPECT_EQ(B->Position(), H.Highest) << What;
    }

    // Growing the grid until everything fits forces the position back to 0.
    TGridView G(nullptr);
    Shape(G, 185, 117, {50, 100, 150}, 1, 30);
    G.HorzScrollBar()->SetPosition(80);
    G.VertScrollBar()->SetPosition(20);
    ASSERT_EQ(G.HorzScrollBar()->Position(), 80);
    G.SetBounds(0, 0, 400, 800);
    EXPECT_EQ(G.HorzScrollBar()->Position(), 0);
    EXPECT_EQ(G.VertScrollBar()->Position(), 0);
    EXPECT_EQ(G.VisOrigin(), GridCell(1, 0));
}

TEST(GridScroll, ScrollMessagesMoveWithinTheRange)
{
    struct TCase {
        int Start;
        int Code, Thumb;
        bool Tracking;
        int End;
        std::vector<std::string> Log;
    };
    // Range 0..9 with a page of 4: positions 0..5.
    const std::vector<TCase> Cases = {
        {0, SB_LINEDOWN, 0, true, 1, {"Changing 1 1", "Change 1"}},
        {5, SB_LINEDOWN, 0, true, 5, {}},   // at the end: nothing, not even Changing
        {0, SB_LINEUP, 0, true, 0, {}},
        {3, SB_LINEUP, 0, true, 2, {"Changing 0 2", "Change 2"}},
        {0, SB_PAGEDOWN, 0, true, 4, {"Changing 3 4", "Change 4"}},
        {3, SB_PAGEDOWN, 0, true, 5, {"Changing 3 5", "Change 5"}},   // clamped before Changing
        {5, SB_PAGEUP, 0, true, 1, {"Changing 2 1", "Change 1"}},
        {0, SB_THUMBPOSITION, 5000, true, 5, {"Changing 4 5", "Change 5"}},   // 4.5 rounds up
        {0, SB_THUMBTRACK, 3333, true, 3, {"Changing 5 3", "Change 3"}},
        {0, SB_THUMBTRACK, 3333, false, 0, {}},   // waits for the release
        {0, SB_THUMBPOSITION, 3333, false, 3, {"Changing 4 3", "Change 3"}},
        {2, SB_TOP, 0, true, 2, {}},
        {2, SB_BOTTOM, 0, true, 2, {}},
        {2, SB_ENDSCROLL, 0, true, 2, {}},
        {2, 99, 0, true, 2, {}},
    };
    for (const TCase& C : Cases) {
        TRecordedBar R;
        R.Bar.SetParams(0, 9, 1, 4);
        R.Bar.SetPosition(C.Start);
        R.Bar.SetTracking(C.Tracking);
        R.Log.clear();
        TMessage M = ScrollMsg(WM_VSCROLL, C.Code, C.Thumb);
        R.Bar.ScrollMessage(M);
        const std::string What = "code " + std::to_string(C.Code) + " from " + std::to_string(C.Start);
        EXPECT_EQ(R.Bar.Position(), C.End) << What;
        EXPECT_EQ(R.Log, C.Log) << What;
    }

    // OnChanging may move the target; the result is clamped again.
    TRecordedBar R;
    R.Bar.SetParams(0, 9, 1, 4);
    R.Bar.OnChanging = [](TObject*, int, int& Pos) { Pos = Pos == 1 ? 3 : 100; };
    R.Bar.SetPositionEx(1, SB_LINEDOWN);
    EXPECT_EQ(R.Bar.Position(), 3);
    R.Bar.SetPositionEx(4, SB_LINEDOWN);
    EXPECT_EQ(R.Bar.Position(), 5);
}

TEST(GridScroll, SetParamsClampsAndPullsThePositionBack)
{
    TRecordedBar R;
    R.Bar.SetParams(0, 100, 8, 30);
    R.Bar.SetPosition(60);
    R.Log.clear();
    // Negative steps become 0, a maximum below the minimum becomes the
    // minimum; the position is pulled back without a change report.
    R.Bar.SetParams(0, 50, -3, 20);
    EXPECT_EQ(R.Bar.LineStep(), 0);
    EXPECT_EQ(R.Bar.Position(), 30);
    R.Bar.SetParams(10, 5, 1, -1);
    EXPECT_EQ(R.Bar.Min(), 10);
    EXPECT_EQ(R.Bar.Max(), 10);
    EXPECT_EQ(R.Bar.PageStep(), 0);
    EXPECT_EQ(R.Bar.Position(), 0);
    EXPECT_EQ(R.Log, (std::vector<std::string>{"Params", "Params"}));
    R.Log.clear();
    R.Bar.SetParams(10, 5, 1, -1);
    EXPECT_TRUE(R.Log.empty());
    // Each single-value setter goes through SetParams.
    R.Bar.SetMax(40);
    R.Bar.SetPageStep(15);
    EXPECT_EQ(R.Bar.Range(), 30);
    EXPECT_EQ(R.Bar.PageStep(), 15);
    R.Bar.SetLineSize(0);
    EXPECT_EQ(R.Bar.LineSize(), 1);

    TGridScrollBar Copy(nullptr, sbHorizontal);
    R.Bar.SetPosition(12);
    R.Bar.SetTracking(false);
    R.Bar.SetVisible(false);
    Copy.Assign(&R.Bar);
    EXPECT_EQ(Copy.Min(), 10);
    EXPECT_EQ(Copy.Max(), 40);
    EXPECT_EQ(Copy.PageStep(), 15);
    EXPECT_EQ(Copy.LineStep(), 1);
    EXPECT_EQ(Copy.Position(), 12);
    EXPECT_FALSE(Copy.Tracking());
    EXPECT_FALSE(Copy.Visible());
}

TEST(GridScroll, GridScrollMessagesPositionsAndAFailingHandler)
{
    THostedGrid H({50, 64, 64, 64, 64}, 1, 40);
    const HWND W = H.G.Handle();
    TScrollInfo I;
    I.fMask = SIF_POS;

    // The window's own bar moves the grid; a separate bar control (its
    // handle in LParam) does not.
    H.G.Perform(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(H.G.VertScrollBar()->Position(), 1);
    H.G.Perform(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(W));
    H.G.Perform(WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), reinterpret_cast<LPARAM>(W));
    EXPECT_EQ(H.G.VertScrollBar()->Position(), 1);
    EXPECT_EQ(H.G.HorzScrollBar()->Position(), 0);

    // UpdateScrollPos puts the positions back on the visible origin: the
    // horizontal one on the left edge of the first visible column.
    H.G.HorzScrollBar()->SetPosition(70);
    H.G.VertScrollBar()->SetPosition(4);
    ASSERT_EQ(H.G.VisOrigin(), GridCell(2, 4));
    H.G.UpdateScrollPos();
    EXPECT_EQ(H.G.HorzScrollBar()->Position(), 64);
    EXPECT_EQ(H.G.VertScrollBar()->Position(), 4);

    // A handler that raises in the middle of a scroll message leaves the
    // bar's update counter balanced: later positions still reach the
    // window's bar.
    const auto Grid = H.G.VertScrollBar()->OnChanging;
    H.G.VertScrollBar()->OnChanging = [](TObject*, int, int&) { throw Exception("refused"); };
    TMessage M;
    M.Msg = WM_VSCROLL;
    M.WParam = MAKEWPARAM(SB_PAGEDOWN, 0);
    EXPECT_THROW(H.G.VertScrollBar()->ScrollMessage(M), Exception);
    EXPECT_EQ(H.G.VertScrollBar()->Position(), 4);
    H.G.VertScrollBar()->OnChanging = Grid;
    H.G.VertScrollBar()->SetPosition(9);
    ASSERT_TRUE(GetScrollInfo(W, SB_VERT, I));
    EXPECT_EQ(I.nPos, PosToScrollInfo(9, 0, 39));
}

TEST(GridScroll, TheWindowBarGetsTheScaledRangePageAndPosition)
{
    // Ten rows in a 100-pixel cells area; the columns fit.
    THostedGrid H({50, 50}, 0, 10);
    const HWND W = H.G.Handle();
    ASSERT_TRUE(IsScrollBarVisible(W, SB_VERT));
    EXPECT_FALSE(IsScrollBarVisible(W, SB_HORZ));
    EXPECT_EQ(H.G.ClientRect(), (TRect{0, 0, 185 - GetScrollBarExtent(), 117}));
    TScrollInfo I;
    I.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(W, SB_VERT, I));
    EXPECT_EQ(I.nMin, 0);
    EXPECT_EQ(I.nMax, 10000);
    EXPECT_EQ(I.nPage, 4444u);   // MulDiv(4, 10000, 9)
    EXPECT_EQ(I.nPos, 0);

    struct TCase {
        int Pos;
        int Expected;
    };
    for (const TCase& C : std::vector<TCase>{{1, 1111}, {3, 3333}, {5, 5556}, {9, 5556}}) {
        H.G.VertScrollBar()->SetPosition(C.Pos);
        ASSERT_TRUE(GetScrollInfo(W, SB_VERT, I));
        EXPECT_EQ(I.nPos, C.Expected) << C.Pos;
    }

    // Visible false hides the bar; the position still moves.
    H.G.VertScrollBar()->SetVisible(false);
    EXPECT_FALSE(IsScrollBarVisible(W, SB_VERT));
    EXPECT_EQ(H.G.ClientRect().Right, 185);
    H.G.VertScrollBar()->SetPosition(2);
    EXPECT_EQ(H.G.VisOrigin().Row, 2);
    H.G.VertScrollBar()->SetVisible(true);
    EXPECT_TRUE(IsScrollBarVisible(W, SB_VERT));

    // Rows that all fit: maximum 0, no bar, position 0.
    H.G.Rows()->SetCount(3);
    ASSERT_TRUE(GetScrollInfo(W, SB_VERT, I));
    EXPECT_EQ(I.nMax, 0);
    EXPECT_FALSE(IsScrollBarVisible(W, SB_VERT));
    EXPECT_EQ(H.G.VertScrollBar()->Position(), 0);
}

TEST(GridScroll, TheLastRowStaysReachableWhenTheHorizontalBarAppears)
{
    // 102 pixels of cells hold 6 rows; the horizontal bar that the wide
    // columns need leaves 102 - E, which holds only 5. The vertical range
    // must be computed for the area that remains.
    const int E = GetScrollBarExtent();
    ASSERT_GT(E, 0);
    ASSERT_LT(E, 17);
    // Wide enough at first; narrowing the window brings the horizontal bar
    // in the middle of the range update that the resize runs.
    THostedGrid H({50, 64, 64, 64, 64}, 1, 40, 400, 119);
    ASSERT_FALSE(IsScrollBarVisible(H.G.Handle(), SB_HORZ));
    H.G.SetBounds(0, 0, 185, 119);
    ASSERT_TRUE(IsScrollBarVisible(H.G.Handle(), SB_HORZ));
    ASSERT_EQ(H.G.GetGridHeight(), 102 - E);
    EXPECT_EQ(H.G.VertScrollBar()->PageStep(), (102 - E) / 17 - 1);
    H.G.MakeCellVisible(GridCell(1, 39), false);
    EXPECT_TRUE(H.G.IsCellVisible(GridCell(1, 39), false));
    H.G.VertScrollBar()->SetPosition(1000);
    EXPECT_LE(H.G.GetRowRect(39).Bottom, H.G.GetGridRect().Bottom);
    EXPECT_EQ(H.G.VertScrollBar()->Position(), 40 - (102 - E) / 17);
}

TEST(GridScroll, RealBarClicksAndDragsMoveTheGrid)
{
    // Tall, so that one pixel of the thumb is only a few rows.
    THostedGrid H({50, 64, 64, 64, 64}, 1, 1000, 185, 417);
    const HWND W = H.G.Handle();
    ASSERT_TRUE(IsScrollBarVisible(W, SB_VERT));
    ASSERT_TRUE(IsScrollBarVisible(W, SB_HORZ));
    const int Page = H.G.VertScrollBar()->PageStep();
    ASSERT_GT(Page, 0);

    ASSERT_TRUE(ClickScrollBar(W, SB_VERT, spLineDown));
    EXPECT_EQ(H.G.VertScrollBar()->Position(), 1);
    EXPECT_EQ(H.G.VisOrigin().Row, 1);
    ASSERT_TRUE(ClickScrollBar(W, SB_VERT, spPageDown));
    EXPECT_EQ(H.G.VertScrollBar()->Position(), 1 + Page);
    ASSERT_TRUE(ClickScrollBar(W, SB_VERT, spLineUp));
    EXPECT_EQ(H.G.VisOrigin().Row, Page);
    const std::vector<std::string> Clicks = {"V 1 -> 1", "V 8 -> 1", "V 3 -> " + std::to_string(1 + Page),
                                             "V 8 -> " + std::to_string(1 + Page), "V 0 -> " + std::to_string(Page),
                                             "V 8 -> " + std::to_string(Page)};
    EXPECT_EQ(H.G.Scrolls, Clicks);

    // Dragging the thumb to the middle: thumb positions near 5000, about row 500.
    H.G.Scrolls.clear();
    ASSERT_TRUE(DragScrollBarThumb(W, SB_VERT, 5000, 5));
    ASSERT_FALSE(H.G.Thumbs.empty());
    EXPECT_NEAR(H.G.Thumbs.back(), 5000, 150);
    EXPECT_EQ(H.G.VertScrollBar()->Position(), ScrollInfoToPos(H.G.Thumbs.back(), 0, 999));
    EXPECT_NEAR(H.G.VertScrollBar()->Position(), 500, 15);
    EXPECT_EQ(H.G.VisOrigin().Row, H.G.VertScrollBar()->Position());
    ASSERT_GE(H.G.Scrolls.size(), 3u);
    EXPECT_EQ(H.G.Scrolls.front().rfind("V 5 -> ", 0), 0u);
    EXPECT_EQ(H.G.Scrolls[H.G.Scrolls.size() - 2].rfind("V 4 -> ", 0), 0u);
    EXPECT_EQ(H.G.Scrolls.back().rfind("V 8 -> ", 0), 0u);

    // Without tracking the grid stays put until the thumb is released.
    H.G.VertScrollBar()->SetTracking(false);
    H.G.Scrolls.clear();
    const int Before = H.G.VertScrollBar()->Position();
    ASSERT_TRUE(DragScrollBarThumb(W, SB_VERT, 9000, 4));
    for (std::size_t I = 0; I + 2 < H.G.Scrolls.size(); ++I)
        EXPECT_EQ(H.G.Scrolls[I], "V 5 -> " + std::to_string(Before)) << I;
    EXPECT_GT(H.G.VertScrollBar()->Position(), 800);

    // The horizontal bar moves by the line step in pixels.
    ASSERT_TRUE(ClickScrollBar(W, SB_HORZ, spLineDown));
    EXPECT_EQ(H.G.HorzScrollBar()->Position(), 8);
    EXPECT_EQ(H.G.GetColumnLeftRight(1).Left, 50 - 8);
}

TEST(GridScroll, ScrolledPixelsEqualAFullRepaint)
{
    THostedGrid H({50, 64, 64, 64, 64}, 1, 40);
    const HWND W = H.G.Handle();
    const TRect Grid = H.G.GetGridRect();
    TRect U;
    ASSERT_FALSE(GetUpdateRect(W, U));

    // Two rows down through the real bar: the cells move up by 34 pixels and
    // only the strip at the bottom is painted; the header stays put.
    ASSERT_TRUE(ClickScrollBar(W, SB_VERT, spLineDown));
    ASSERT_TRUE(ClickScrollBar(W, SB_VERT, spLineDown));
    ASSERT_EQ(H.G.VisOrigin().Row, 2);
    ASSERT_TRUE(GetUpdateRect(W, U));
    EXPECT_EQ(U, (TRect{Grid.Left, Grid.Bottom - 34, Grid.Right, Grid.Bottom}));
    H.G.Update();
    ASSERT_EQ(H.G.PaintClips.size(), 1u);
    EXPECT_EQ(H.G.PaintClips[0], U);
    const std::vector<TColor> Scrolled = H.Pixels();
    EXPECT_EQ(Scrolled, H.Repainted());

    // Right by one line: the fixed column and its header stay, the rest moves
    // 8 pixels left and the strip at the right edge is painted.
    H.G.PaintClips.clear();
    ASSERT_TRUE(ClickScrollBar(W, SB_HORZ, spLineDown));
    ASSERT_EQ(H.G.HorzScrollBar()->Position(), 8);
    const TRect Client = H.G.ClientRect();
    ASSERT_TRUE(GetUpdateRect(W, U));
    EXPECT_EQ(U, (TRect{Client.Right - 8, Client.Top, Client.Right, Client.Bottom}));
    H.G.Update();
    EXPECT_EQ(H.Pixels(), H.Repainted());

    // Back up by two rows in code: the same holds for the strip at the top.
    H.G.VertScrollBar()->SetPosition(0);
    ASSERT_TRUE(GetUpdateRect(W, U));
    EXPECT_EQ(U, (TRect{Grid.Left, Grid.Top, Grid.Right, Grid.Top + 34}));
    H.G.Update();
    EXPECT_EQ(H.Pixels(), H.Repainted());
}

TEST(GridScroll, RealPaintingAfterBarScrollsEqualsAFullRepaint)
{
    // The grid's own painting: texts, cell colours, check boxes, grid lines,
    // a two-level header over a fixed column and the focused cursor, in a
    // shown window whose bars are clicked and dragged through Qt events.
    // After every scroll the backing image (moved pixels plus the strips
    // painted since) must equal a full repaint at the new position, what
    // was painted must be only the strip the scroll uncovered, and the
    // screen must show the image.
    enum TStep { stLineDown, stPageDown, stPageUp, stLineRight, stDrag };
    struct TLook {
        std::string What;
        TGridStyles Style;
        bool RowSelect;
        std::vector<TStep> Steps;
    };
    // The dot pattern and the xor focus frame are laid on whole-pixel
    // checkers, so the dotted and the row-select looks are scrolled by even
    // distances: pages of 6 rows and lines of 8 pixels.
    const std::vector<TLook> Looks = {
        {"solid lines", TGridStyles{gsHorzLine, gsVertLine}, false,
         {stLineDown, stLineDown, stLineDown, stLineRight, stPageDown, stDrag, stPageUp}},
        {"dotted lines", TGridStyles{gsHorzLine, gsVertLine, gsDotLines}, false,
         {stPageDown, stLineRight, stLineRight, stPageDown, stPageUp}},
        {"row select, full lines", TGridStyles{gsHorzLine, gsVertLine, gsFullHorzLine, gsFullVertLine}, true,
         {stPageDown, stLineRight, stPageDown, stPageUp}},
    };
    const int E = GetScrollBarExtent();
    for (const TLook& L : Looks) {
        SCOPED_TRACE(L.What);
        // Seven rows in the cells area under a two-level header, once the
        // horizontal bar has taken its height: a page is 6 rows.
        TPaintGrid P({60, 70, 80, 90, 70}, 1, 40, 220, 34 + 7 * 17 + E);
        TGridView& G = P.G;
        for (int Col = 0; Col < 5; ++Col)
            for (int Row = 0; Row < 40; ++Row) P.Texts[{Col, Row}] = "R" + std::to_string(Row) + "C" + std::to_string(Col);
        G.OnGetCellColors = [](TObject*, TGridCell Cell, TCanvas* Canvas) {
            if ((Cell.Row + Cell.Col) % 3 == 0) Canvas->Brush()->SetColor(RGB(255, 230, 200 - 5 * Cell.Row));
        };
        G.Columns()->Items(2)->SetCheckKind(gcCheckBox);
        G.OnGetCheckState = [](TObject*, TGridCell Cell, TCheckBoxState& State) {
            State = Cell.Row % 2 == 0 ? cbChecked : cbUnchecked;
        };
        G.SetCheckBoxes(true);
        G.SetGridStyle(L.Style);
        G.SetRowSelect(L.RowSelect);
        TGridHeaderSections* Top = G.Header()->Sections();
        Top->BeginUpdate();
        Top->Clear();
        Top->Add()->SetCaption("Fixed");
        TGridHeaderSection* Group = Top->Add();
        Group->SetCaption("Group");
        for (const char* Caption : {"A", "B", "C", "D"}) Group->Sections()->Add()->SetCaption(Caption);
        Top->EndUpdate();
        ASSERT_EQ(G.Header()->Height(), 34);
        P.Focus();
        ASSERT_TRUE(G.Focused());
        G.SetCursor(GridCell(2, 4), true, true);
        P.Paint();
        const HWND W = G.Handle();
        ASSERT_TRUE(IsScrollBarVisible(W, SB_VERT));
        ASSERT_TRUE(IsScrollBarVisible(W, SB_HORZ));
        ASSERT_EQ(G.VertScrollBar()->PageStep(), 6);
        const TRect Grid = G.GetGridRect();
        const TRect Client = G.ClientRect();

        // A shown window paints at once when Qt repaints the pressed bar, so
        // the painted areas are collected as the paints happen.
        std::vector<TRect> Painted;
        G.OnDraw = [&G, &Painted](TObject*, bool&) { Painted.push_back(G.Canvas()->ClipRect()); };
        const auto Pixels = [&G, &Client] {
            std::vector<TColor> V;
            for (int Y = Client.Top; Y < Client.Bottom; ++Y)
                for (int X = Client.Left; X < Client.Right; ++X) V.push_back(G.ClientPixel(X, Y));
            return V;
        };
        const std::size_t HeaderPixels = static_cast<std::size_t>(Grid.Top) * Client.Width();
        const auto ScreenMismatches = [&G, &Client] {
            int Bad = 0;
            for (int Y = Client.Top; Y < Client.Bottom; ++Y)
                for (int X = Client.Left; X < Client.Right; ++X)
                    if (G.ScreenPixel(X, Y) != G.ClientPixel(X, Y)) ++Bad;
            return Bad;
        };

        for (std::size_t I = 0; I < L.Steps.size(); ++I) {
            const std::string What = "step " + std::to_string(I);
            const int Vert = G.VertScrollBar()->Position();
            const int Horz = G.HorzScrollBar()->Position();
            const std::vector<TColor> Before = Pixels();
            Painted.clear();
            TRect Strip;
            switch (L.Steps[I]) {
            case stLineDown:
                ASSERT_TRUE(ClickScrollBar(W, SB_VERT, spLineDown));
                ASSERT_EQ(G.VertScrollBar()->Position(), Vert + 1) << What;
                Strip = TRect{Grid.Left, Grid.Bottom - 17, Grid.Right, Grid.Bottom};
                break;
            case stPageDown:
                ASSERT_TRUE(ClickScrollBar(W, SB_VERT, spPageDown));
                ASSERT_EQ(G.VertScrollBar()->Position(), Vert + 6) << What;
                Strip = TRect{Grid.Left, Grid.Bottom - 102, Grid.Right, Grid.Bottom};
                break;
            case stPageUp:
                ASSERT_TRUE(ClickScrollBar(W, SB_VERT, spPageUp));
                ASSERT_EQ(G.VertScrollBar()->Position(), Vert - 6) << What;
                Strip = TRect{Grid.Left, Grid.Top, Grid.Right, Grid.Top + 102};
                break;
            case stLineRight:
                ASSERT_TRUE(ClickScrollBar(W, SB_HORZ, spLineDown));
                ASSERT_EQ(G.HorzScrollBar()->Position(), Horz + 8) << What;
                Strip = TRect{Client.Right - 8, Client.Top, Client.Right, Client.Bottom};
                break;
            case stDrag:
                ASSERT_TRUE(DragScrollBarThumb(W, SB_VERT, 5000, 3));
                EXPECT_NEAR(G.VertScrollBar()->Position(), ScrollInfoToPos(5000, 0, 39), 1) << What;
                break;
            }
            G.Update();
            if (!IsRectEmpty(Strip)) {
                // Only the uncovered strip was painted (in one or more
                // paints), and a vertical scroll left the header alone.
                TRect U;
                for (const TRect& R : Painted) UnionRect(U, U, R);
                EXPECT_EQ(U, Strip) << What;
                if (L.Steps[I] != stLineRight) {
                    EXPECT_TRUE(std::equal(Before.begin(), Before.begin() + HeaderPixels, Pixels().begin())) << What;
                }
            }
            const std::vector<TColor> Scrolled = Pixels();
            // The screen shows the image: the pixels Qt moved on screen, the
            // strip it copied and the focus frame drawn around the scroll.
            QApplication::processEvents();
            EXPECT_EQ(ScreenMismatches(), 0) << What;
            P.Paint();
            EXPECT_TRUE(Scrolled == Pixels()) << What;
        }
    }
}

TEST(GridScroll, WheelOverTheWindowBarScrollsAsOverTheCells)
{
    // A notch turned over the bar scrolls the three rows the wheel scrolls
    // over the cells, whatever the row count, rather than a few units of
    // the bar's fixed 0..10000 range (no row on a short grid, thousands on
    // a long one).
    for (int Rows : {40, 1000, 100000000}) {
        SCOPED_TRACE(Rows);
        TPaintGrid P({60, 70, 80}, 1, Rows, 220, 140);
        P.G.VertScrollBar()->SetPosition(10);
        ASSERT_EQ(P.G.VertScrollBar()->Position(), 10);
        QScrollBar* Bar = nullptr;
        for (QScrollBar* B : P.G.Widget()->findChildren<QScrollBar*>())
            if (B->orientation() == Qt::Vertical && B->isVisible()) Bar = B;
        ASSERT_NE(Bar, nullptr);
        const auto Notch = [](QWidget* W, int Delta) {
            const QPointF At(W->width() / 2.0, W->height() / 2.0);
            QWheelEvent E(At, W->mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(W, &E);
        };
        Notch(Bar, -120);
        EXPECT_EQ(P.G.VertScrollBar()->Position(), 13);
        Notch(Bar, 240);
        EXPECT_EQ(P.G.VertScrollBar()->Position(), 7);
        // The same notch over the cells, for comparison.
        Notch(P.G.Widget(), -120);
        EXPECT_EQ(P.G.VertScrollBar()->Position(), 10);
    }
}

// This platform has no flat scroll bars: asking for them fails, as the
// initialisation says, and the grid keeps its standard bars with
// FlatScrollBars false; nothing else changes.
TEST(GridScroll, FlatScrollBarsFallBackToTheStandardBars)
{
    QWidget Host;
    EXPECT_FALSE(InitializeFlatSB(nullptr));

    TGridView Early(nullptr);
    Early.SetFlatScrollBars(true);
    EXPECT_TRUE(Early.FlatScrollBars()) << "stored while there is no window";
    Early.SetParentWidget(&Host);
    Early.HandleNeeded();
    EXPECT_FALSE(Early.FlatScrollBars()) << "the window could not have them";

    TGridView Late(nullptr);
    Late.SetParentWidget(&Host);
    Late.HandleNeeded();
    EXPECT_FALSE(InitializeFlatSB(Late.Handle()));
    Late.SetFlatScrollBars(true);
    EXPECT_FALSE(Late.FlatScrollBars());
    // The standard bars still work.
    Late.Columns()->Add()->SetWidth(1000);
    Late.Rows()->SetCount(100);
    EXPECT_TRUE(IsScrollBarVisible(Late.Handle(), SB_VERT));
    EXPECT_TRUE(IsScrollBarVisible(Late.Handle(), SB_HORZ));
}
