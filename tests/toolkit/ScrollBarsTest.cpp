// System scroll bars of a window: when they show, the client area they take,
// the scroll messages that real mouse events on Qt's bars produce, the thumb
// that only the control moves, and ScrollWindowEx on the backing image.
#include "toolkit/Controls.h"
#include "toolkit/ControlsQt.h"
#include "toolkit/ScrollBars.h"
#include "tests/common/ScrollBarMouse.h"

#include <QApplication>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string CodeName(int Code)
{
    switch (Code) {
    case SB_LINEUP: return "LINEUP";
    case SB_LINEDOWN: return "LINEDOWN";
    case SB_PAGEUP: return "PAGEUP";
    case SB_PAGEDOWN: return "PAGEDOWN";
    case SB_THUMBPOSITION: return "THUMBPOSITION";
    case SB_THUMBTRACK: return "THUMBTRACK";
    case SB_TOP: return "TOP";
    case SB_BOTTOM: return "BOTTOM";
    case SB_ENDSCROLL: return "ENDSCROLL";
    default: return "?";
    }
}

// A control that logs its size and scroll messages and, like a scrolling
// view, answers them by moving its position and setting it on the bar:
// lines of 100, pages of 1000, thumbs to where they are. Paint fills each
// row y of the client area with a colour of its own.
class TScroller : public TCustomControl {
public:
    explicit TScroller(TComponent* AOwner) : TCustomControl(AOwner) {}

    std::vector<std::string> Log;
    bool Answer = true;       // false: the control ignores every scroll message
    bool Follow = true;       // false: thumb messages do not move the position
    std::vector<int> TrackedPositions;

    int Pos(int Bar) const
    {
        TScrollInfo I;
        I.fMask = SIF_POS;
        GetScrollInfo(const_cast<TScroller*>(this)->Handle(), Bar, I);
        return I.nPos;
    }

    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_SIZE) {
            const TWMSize S(Message);
            Log.push_back("SIZE " + std::to_string(S.Width) + "x" + std::to_string(S.Height));
        }
        if (Message.Msg == WM_VSCROLL || Message.Msg == WM_HSCROLL) {
            const TWMScroll S(Message);
            const int Bar = Message.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
            std::string Line = std::string(Bar == SB_VERT ? "V " : "H ") + CodeName(S.ScrollCode);
            if (S.ScrollCode == SB_THUMBPOSITION) Line += " " + std::to_string(S.Pos);
            Log.push_back(Line);
            if (S.ScrollCode == SB_THUMBTRACK) TrackedPositions.push_back(S.Pos);
            if (Answer) Scroll(Bar, S);
        }
        TCustomControl::WndProc(Message);
    }

protected:
    void Paint() override
    {
        const TRect R = ClientRect();
        for (int Y = R.Top; Y < R.Bottom; ++Y) {
            Canvas()->Brush()->SetColor(RGB(Y, 255 - Y, (Y * 7) % 256));
            Canvas()->FillRect(TRect{R.Left, Y, R.Right, Y + 1});
        }
    }

private:
    void Scroll(int Bar, const TWMScroll& S)
    {
        int P = Pos(Bar);
        switch (S.ScrollCode) {
        case SB_LINEUP: P -= 100; break;
        case SB_LINEDOWN: P += 100; break;
        case SB_PAGEUP: P -= 1000; break;
        case SB_PAGEDOWN: P += 1000; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            if (Follow) P = S.Pos;
            break;
        default: return;
        }
        TScrollInfo I;
        I.fMask = SIF_POS;
        I.nPos = P;
        SetScrollInfo(Handle(), Bar, I, true);
    }
};

// A shown Qt window hosting a 200 x 150 control without border; shown, so
// that Qt delivers size changes to the window at once.
struct THosted {
    QWidget Host;
    TScroller C{nullptr};
    THosted()
    {
        Host.resize(400, 300);
        Host.show();
        C.SetBounds(0, 0, 200, 150);
        C.SetParentWidget(&Host);
        C.HandleNeeded();
        C.Update();
        C.Log.clear();
    }
    void SetBar(int Bar, int Min, int Max, unsigned Page, int Pos, unsigned Extra = 0)
    {
        TScrollInfo I;
        I.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | Extra;
        I.nMin = Min;
        I.nMax = Max;
        I.nPage = Page;
        I.nPos = Pos;
        SetScrollInfo(C.Handle(), Bar, I, true);
    }
    QScrollBar* QtBar(Qt::Orientation O)
    {
        for (QScrollBar* B : C.Widget()->findChildren<QScrollBar*>())
            if (B->orientation() == O) return B;
        return nullptr;
    }
};

} // namespace

TEST(ScrollBars, ShownOnlyWhenTheRangeAsksAndClampedAsTheSystemDoes)
{
    struct TCase {
        int Min, Max;
        unsigned Page;
        int Pos;
        bool Shown;
        unsigned ExpectedPage;
        int ExpectedPos;
    };
    const std::vector<TCase> Cases = {
        {0, 10000, 4444, 5556, true, 4444, 5556},
        {0, 10000, 4444, 9000, true, 4444, 5557},     // the thumb stops one page before the end
        {0, 10000, 0, 20000, true, 0, 10000},
        {0, 10000, 10000, 3, true, 10000, 1},
        {0, 10000, 10001, 3, false, 10001, 0},        // the page covers the range: no bar
        {0, 10000, 20000, 0, false, 10001, 0},        // the page is cut to the range
        {0, 0, 0, 5, false, 0, 0},                    // no range
        {5, 3, 0, 0, false, 0, 5},                    // a maximum below the minimum is the minimum
        {-50, 50, 10, -80, true, 10, -50},
    };
    for (const TCase& T : Cases) {
        THosted H;
        H.SetBar(SB_VERT, T.Min, T.Max, T.Page, T.Pos);
        TScrollInfo I;
        I.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(H.C.Handle(), SB_VERT, I));
        const std::string What = std::to_string(T.Min) + ".." + std::to_string(T.Max) + " page " +
                                 std::to_string(T.Page) + " pos " + std::to_string(T.Pos);
        EXPECT_EQ(IsScrollBarVisible(H.C.Handle(), SB_VERT), T.Shown) << What;
        EXPECT_EQ(I.nPage, T.ExpectedPage) << What;
        EXPECT_EQ(I.nPos, T.ExpectedPos) << What;
        EXPECT_FALSE(IsScrollBarVisible(H.C.Handle(), SB_HORZ)) << What;
    }
}

TEST(ScrollBars, ShownBarsShrinkTheClientAreaAtOnce)
{
    THosted H;
    const int E = GetScrollBarExtent();
    ASSERT_GT(E, 0);
    H.SetBar(SB_VERT, 0, 10000, 1000, 0);
    const std::vector<std::string> AfterVert = {"SIZE " + std::to_string(200 - E) + "x150"};
    EXPECT_EQ(H.C.Log, AfterVert);
    EXPECT_EQ(H.C.ClientRect(), (TRect{0, 0, 200 - E, 150}));
    EXPECT_EQ(H.C.Widget()->findChildren<QScrollBar*>().size(), 1);
    H.C.Log.clear();
    H.SetBar(SB_HORZ, 0, 10000, 1000, 0);
    EXPECT_EQ(H.C.ClientRect(), (TRect{0, 0, 200 - E, 150 - E}));
    // The bars sit at the edges, inside the client area's right and bottom.
    const QScrollBar* V = H.QtBar(Qt::Vertical);
    const QScrollBar* Hz = H.QtBar(Qt::Horizontal);
    ASSERT_NE(V, nullptr);
    ASSERT_NE(Hz, nullptr);
    EXPECT_EQ(V->geometry(), QRect(200 - E, 0, E, 150 - E));
    EXPECT_EQ(Hz->geometry(), QRect(0, 150 - E, 200 - E, E));
    // Setting the same range again changes nothing; hiding gives the room back.
    H.C.Log.clear();
    H.SetBar(SB_HORZ, 0, 10000, 1000, 300);
    EXPECT_TRUE(H.C.Log.empty());
    H.SetBar(SB_VERT, 0, 0, 0, 0);
    H.SetBar(SB_HORZ, 0, 0, 0, 0);
    EXPECT_EQ(H.C.ClientRect(), (TRect{0, 0, 200, 150}));
    const std::vector<std::string> Back = {"SIZE 200x" + std::to_string(150 - E), "SIZE 200x150"};
    EXPECT_EQ(H.C.Log, Back);
    EXPECT_FALSE(V->isVisibleTo(H.C.Widget()));
    // The bars follow a size change of the window.
    H.SetBar(SB_VERT, 0, 10000, 1000, 0);
    H.C.SetBounds(0, 0, 260, 120);
    EXPECT_EQ(V->geometry(), QRect(260 - E, 0, E, 120));
    EXPECT_EQ(H.C.ClientRect(), (TRect{0, 0, 260 - E, 120}));

    // A style with wider bars: the bars are laid out again, and the client
    // area (kept from the last layout) follows at once; the old style back,
    // the old width.
    struct TWideBars : QProxyStyle {
        int pixelMetric(PixelMetric M, const QStyleOption* O, const QWidget* W) const override
        {
            return M == PM_ScrollBarExtent ? 23 : QProxyStyle::pixelMetric(M, O, W);
        }
    };
    ASSERT_NE(E, 23);
    const QString Style = QApplication::style()->name();
    H.C.Log.clear();
    QApplication::setStyle(new TWideBars);
    EXPECT_EQ(V->geometry(), QRect(260 - 23, 0, 23, 120));
    EXPECT_EQ(H.C.ClientRect(), (TRect{0, 0, 260 - 23, 120}));
    const std::vector<std::string> Wider = {"SIZE " + std::to_string(260 - 23) + "x120"};
    EXPECT_EQ(H.C.Log, Wider);
    QApplication::setStyle(QStyleFactory::create(Style));
    EXPECT_EQ(V->geometry(), QRect(260 - E, 0, E, 120));
    EXPECT_EQ(H.C.ClientRect(), (TRect{0, 0, 260 - E, 120}));
}

TEST(ScrollBars, MouseOnTheBarBecomesScrollMessages)
{
    THosted H;
    H.SetBar(SB_VERT, 0, 10000, 1000, 0);
    H.SetBar(SB_HORZ, 0, 10000, 1000, 0);
    H.C.Log.clear();

    struct TStep {
        int Bar;
        TScrollBarPart Part;
        std::vector<std::string> Log;
        int Pos;
    };
    const std::vector<TStep> Steps = {
        {SB_VERT, spLineDown, {"V LINEDOWN", "V ENDSCROLL"}, 100},
        {SB_VERT, spPageDown, {"V PAGEDOWN", "V ENDSCROLL"}, 1100},
        {SB_VERT, spLineUp, {"V LINEUP", "V ENDSCROLL"}, 1000},
        {SB_VERT, spPageUp, {"V PAGEUP", "V ENDSCROLL"}, 0},
        {SB_HORZ, spLineDown, {"H LINEDOWN", "H ENDSCROLL"}, 100},
        {SB_HORZ, spPageDown, {"H PAGEDOWN", "H ENDSCROLL"}, 1100},
    };
    for (const TStep& S : Steps) {
        ASSERT_TRUE(ClickScrollBar(H.C.Handle(), S.Bar, S.Part));
        EXPECT_EQ(H.C.Log, S.Log);
        EXPECT_EQ(H.C.Pos(S.Bar), S.Pos);
        H.C.Log.clear();
    }
    // The Qt bars show the positions the control set.
    EXPECT_EQ(H.QtBar(Qt::Vertical)->value(), 0);
    EXPECT_EQ(H.QtBar(Qt::Horizontal)->value(), 1100);
}

TEST(ScrollBars, ThumbMovesOnlyWhereTheControlPutsIt)
{
    THosted H;
    H.SetBar(SB_VERT, 0, 10000, 1000, 2000);
    H.C.Log.clear();
    // A control that ignores the messages keeps its thumb.
    H.C.Answer = false;
    ASSERT_TRUE(ClickScrollBar(H.C.Handle(), SB_VERT, spLineDown));
    ASSERT_TRUE(ClickScrollBar(H.C.Handle(), SB_VERT, spPageUp));
    EXPECT_EQ(H.C.Pos(SB_VERT), 2000);
    EXPECT_EQ(H.QtBar(Qt::Vertical)->value(), 2000);
    H.C.Log.clear();

    // A drag reports every move, then the release, then the end.
    H.C.Answer = true;
    ASSERT_TRUE(DragScrollBarThumb(H.C.Handle(), SB_VERT, 6000, 4));
    ASSERT_GE(H.C.Log.size(), 3u);
    const std::size_t N = H.C.Log.size();
    for (std::size_t I = 0; I + 2 < N; ++I) EXPECT_EQ(H.C.Log[I], "V THUMBTRACK") << I;
    EXPECT_EQ(H.C.Log[N - 2].rfind("V THUMBPOSITION ", 0), 0u) << H.C.Log[N - 2];
    EXPECT_EQ(H.C.Log[N - 1], "V ENDSCROLL");
    // The thumb went where the mouse took it, within a pixel's worth.
    const int Pos = H.C.Pos(SB_VERT);
    EXPECT_NEAR(Pos, 6000, 150);
    EXPECT_EQ(H.QtBar(Qt::Vertical)->value(), Pos);
    ASSERT_FALSE(H.C.TrackedPositions.empty());
    EXPECT_GT(H.C.TrackedPositions.front(), 2000);

    // A control that does not follow the thumb gets it back at the release.
    H.C.Follow = false;
    H.C.Log.clear();
    ASSERT_TRUE(DragScrollBarThumb(H.C.Handle(), SB_VERT, 1000, 3));
    EXPECT_EQ(H.C.Pos(SB_VERT), Pos);
    EXPECT_EQ(H.QtBar(Qt::Vertical)->value(), Pos);
    EXPECT_EQ(H.C.Log.back(), "V ENDSCROLL");

    // Hidden bars cannot be driven.
    H.SetBar(SB_VERT, 0, 0, 0, 0);
    EXPECT_FALSE(ClickScrollBar(H.C.Handle(), SB_VERT, spLineDown));
    EXPECT_FALSE(DragScrollBarThumb(H.C.Handle(), SB_VERT, 10, 2));
}

TEST(ScrollBars, ScrollWindowExMovesPixelsAndInvalidatesTheUncoveredStrip)
{
    THosted H;
    TScroller& C = H.C;
    TRect U;
    ASSERT_FALSE(GetUpdateRect(C.Handle(), U));
    const auto Row = [&C](int Y) { return C.ClientPixel(10, Y); };
    std::vector<TColor> Before;
    for (int Y = 0; Y < 150; ++Y) Before.push_back(Row(Y));

    // Up by 20 inside rows 30..130: rows 30..109 now show 50..129, and the
    // strip 110..129 is what must be painted.
    const TRect S{0, 30, 200, 130};
    TRect Strip;
    EXPECT_EQ(ScrollWindowEx(C.Handle(), 0, -20, &S, &S, nullptr, &Strip, SW_INVALIDATE), SIMPLEREGION);
    EXPECT_EQ(Strip, (TRect{0, 110, 200, 130}));
    for (int Y = 30; Y < 110; ++Y) EXPECT_EQ(Row(Y), Before[Y + 20]) << Y;
    for (int Y = 0; Y < 30; ++Y) EXPECT_EQ(Row(Y), Before[Y]) << Y;
    for (int Y = 130; Y < 150; ++Y) EXPECT_EQ(Row(Y), Before[Y]) << Y;
    ASSERT_TRUE(GetUpdateRect(C.Handle(), U));
    EXPECT_EQ(U, Strip);
    // Only the strip is painted again; the moved rows keep their pixels.
    C.Update();
    for (int Y = 110; Y < 130; ++Y) EXPECT_EQ(Row(Y), Before[Y]) << Y;
    EXPECT_EQ(Row(30), Before[50]);
    C.Invalidate();
    C.Update();

    // Down and right with a clip: only pixels landing inside the clip change.
    const TRect Clip{0, 0, 100, 150};
    EXPECT_EQ(ScrollWindowEx(C.Handle(), 5, 10, nullptr, &Clip, nullptr, &Strip, SW_INVALIDATE), COMPLEXREGION);
    EXPECT_EQ(C.ClientPixel(50, 40), Before[30]);
    EXPECT_EQ(C.ClientPixel(150, 40), Before[40]);
    TWindowWidget* W = LiveWindow(C.Handle());
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(W->UpdateRgn, QRegion(0, 0, 100, 10) + QRegion(0, 0, 5, 150));
    C.Update();

    // What waited to be painted moves with its pixels.
    const TRect Pending{20, 60, 40, 70};
    InvalidateRect(C.Handle(), &Pending, false);
    ScrollWindowEx(C.Handle(), 0, -15, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    EXPECT_EQ(W->UpdateRgn, QRegion(20, 45, 20, 10) + QRegion(0, 135, 200, 15));
    C.Update();

    // Farther than the rectangle: nothing is moved, all of it is uncovered.
    EXPECT_EQ(ScrollWindowEx(C.Handle(), 0, 500, &S, &S, nullptr, &Strip, SW_INVALIDATE), SIMPLEREGION);
    EXPECT_EQ(Strip, S);
    EXPECT_EQ(ScrollWindowEx(nullptr, 0, 5, nullptr, nullptr, nullptr, nullptr, 0), RGN_ERROR);
}

namespace {

// Rows as a grid scrolls them: a fixed header of its own colours, and below
// it the rows from Top on, each with a colour of its own and a mark whose
// place follows the row, so that a row moved sideways or to the wrong place
// shows. Left of BandLeft a column that does not scroll (as a data grid's
// indicator), in colours of its own; right of the band, FieldWidth pixels
// of one plain colour (as a grid's free field), which the view may declare
// alike in every row.
class TRowsView : public TCustomControl {
public:
    explicit TRowsView(TComponent* AOwner) : TCustomControl(AOwner) {}

    static constexpr int Header = 10;
    int Top = 0;
    int BandLeft = 0;
    int FieldWidth = 0;
    bool RowsAlike = false;

    TRect Body() const
    {
        const TRect CR = ClientRect();
        return TRect{BandLeft, Header, CR.Right - FieldWidth, CR.Bottom};
    }
    // The content goes up by Rows (down for a negative count).
    void ScrollBy(int Rows)
    {
        Top += Rows;
        const TRect B = Body();
        ScrollWindowEx(Handle(), 0, -Rows, &B, &B, nullptr, nullptr, SW_INVALIDATE | (RowsAlike ? unsigned(SW_ROWSALIKE) : 0u));
    }

protected:
    void Paint() override
    {
        const TRect R = ClientRect();
        for (int Y = R.Top; Y < R.Bottom; ++Y) {
            const int N = Y < Header ? Y : Top + Y + 1000;
            Canvas()->Brush()->SetColor(Y < Header ? RGB(250, Y * 20, 40) : RGB(N % 256, (N * 37) % 256, (N / 7) % 256));
            Canvas()->FillRect(TRect{R.Left, Y, R.Right, Y + 1});
            const int X = (N * 13) % std::max(R.Right - 3, 1);
            Canvas()->Brush()->SetColor(clBlack);
            Canvas()->FillRect(TRect{X, Y, X + 3, Y + 1});
            if (Y >= Header && BandLeft > 0) {
                Canvas()->Brush()->SetColor(RGB(30, 200, Y % 256));
                Canvas()->FillRect(TRect{0, Y, BandLeft, Y + 1});
            }
            if (Y >= Header && FieldWidth > 0) {
                Canvas()->Brush()->SetColor(RGB(200, 210, 255));
                Canvas()->FillRect(TRect{R.Right - FieldWidth, Y, R.Right, Y + 1});
            }
        }
    }
};

} // namespace

TEST(ScrollBars, ScrollingByTheImageOriginShowsWhatAFullRepaintShows)
{
    // The whole width scrolling, a band beside a column that stays, and a
    // narrow band beside a plain field that the view declares alike in
    // every row.
    struct TBand {
        int Left, Field;
        bool RowsAlike;
    };
    for (const TBand Band : {TBand{0, 0, false}, TBand{12, 0, false}, TBand{0, 130, true}}) {
    SCOPED_TRACE(std::to_string(Band.Left) + " " + std::to_string(Band.Field));
    const int BandLeft = Band.Left;
    QWidget Host;
    Host.resize(400, 300);
    Host.show();
    TRowsView V{nullptr};
    V.BandLeft = BandLeft;
    V.FieldWidth = Band.Field;
    V.RowsAlike = Band.RowsAlike;
    V.SetBounds(0, 0, 200, 150);
    V.SetParentWidget(&Host);
    V.HandleNeeded();
    V.Update();
    TWindowWidget* W = LiveWindow(V.Handle());
    ASSERT_NE(W, nullptr);

    enum TThen { Nothing, Share, ShareAndPaint, Unshare, Resize };
    struct TStep {
        int Rows;
        int Times;
        TThen Then;
    };
    // Far enough each way that the image runs out of spare rows in its
    // store more than once; a copy shared with the window's image is taken
    // before a scroll and before a paint, and the client area changes size.
    const std::vector<TStep> Steps = {
        {4, 30, Nothing}, {-7, 3, Share},         {-7, 20, Unshare}, {1, 2, ShareAndPaint},
        {3, 5, Resize},   {-5, 40, Nothing},      {90, 1, Nothing},  {-200, 1, Nothing},
        {6, 25, Nothing},
    };
    QImage Shared;
    QImage SharedPixels;
    int OriginMoves = 0;
    int Scrolls = 0;
    for (const TStep& S : Steps) {
        for (int I = 0; I < S.Times; ++I, ++Scrolls) {
            const std::string What = "scroll " + std::to_string(Scrolls) + " by " + std::to_string(S.Rows);
            const QImage Before = W->Image().copy();
            const auto BitsBefore = reinterpret_cast<uintptr_t>(W->Image().constBits());
            V.ScrollBy(S.Rows);
            // Right after the scroll: the rows of the body show the rows
            // Rows below them where there were any; every other row, the
            // uncovered strip and the header included, is as it was.
            const int H = Before.height();
            QImage Expected = Before.copy();
            for (int Y = TRowsView::Header; Y < H; ++Y) {
                const int From = Y + S.Rows;
                if (From >= TRowsView::Header && From < H)
                    std::copy_n(Before.constScanLine(From) + 4 * BandLeft,
                                Before.bytesPerLine() - 4 * (BandLeft + Band.Field), Expected.scanLine(Y) + 4 * BandLeft);
            }
            ASSERT_TRUE(W->Image() == Expected) << What;
            const int StripRows = std::min(std::abs(S.Rows), H - TRowsView::Header);
            const int StripTop = S.Rows > 0 ? H - StripRows : TRowsView::Header;
            EXPECT_EQ(W->UpdateRgn, QRegion(BandLeft, StripTop, Before.width() - BandLeft - Band.Field, StripRows))
                << What;
            const auto BitsAfter = reinterpret_cast<uintptr_t>(W->Image().constBits());
            if (BitsAfter == BitsBefore + static_cast<uintptr_t>(static_cast<intptr_t>(S.Rows) * Before.bytesPerLine()))
                ++OriginMoves;
            // Painted, the strip completes the picture of a full repaint.
            V.Update();
            const QImage Scrolled = W->Image().copy();
            V.Invalidate();
            V.Update();
            ASSERT_TRUE(Scrolled == W->Image()) << What;
            if (!Shared.isNull()) {
                EXPECT_TRUE(Shared == SharedPixels) << "the shared copy changed at " << What;
            }
        }
        switch (S.Then) {
        case Nothing: break;
        case Share:
        case ShareAndPaint:
            Shared = W->Image();
            SharedPixels = Shared.copy();
            if (S.Then == ShareAndPaint) {
                // A write while the copy lives gives the window's image
                // memory of its own; the copy goes before the next scroll.
                V.Invalidate();
                V.Update();
                EXPECT_TRUE(Shared == SharedPixels);
                Shared = QImage();
            }
            break;
        case Unshare: Shared = QImage(); break;
        case Resize:
            V.SetBounds(0, 0, 180, 170);
            V.Update();
            ASSERT_EQ(W->Image().size(), QSize(180, 170));
            break;
        }
    }
    // Most scrolls moved where the image starts instead of its pixels.
    EXPECT_GT(OriginMoves, Scrolls / 2);
    }
}
