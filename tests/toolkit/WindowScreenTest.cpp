// What a window gives the screen: only the pixels that changed in its image
// (an invalidated rectangle, what was drawn outside a paint, the strip a
// scroll uncovers, while the rest of a scroll moves pixels already on
// screen), and afterwards the screen shows exactly the image.
#include "toolkit/Controls.h"
#include "toolkit/ControlsQt.h"
#include "tests/common/ClientPixels.h"
#include "tests/common/PaintedRegion.h"

#include <QApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Rows of one pixel, each in a colour of its own, in bands of 8 pixels that
// differ too; the picture is of the content at (OffsetX, OffsetY), so a
// scroll by whole bands followed by painting the uncovered strip must give
// what a full repaint gives.
class TBands : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    TRect Scrolled{};   // where the offset applies
    int OffsetX = 0;
    int OffsetY = 0;
    int Tint = 0;

protected:
    void Paint() override
    {
        const TRect R = ClientRect();
        TCanvas* C = Canvas();
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            for (int X = R.Left; X < R.Right; X += 8) {
                const bool In = X >= Scrolled.Left && X < Scrolled.Right && Y >= Scrolled.Top && Y < Scrolled.Bottom;
                const int Band = (X + (In ? OffsetX : 0)) / 8, Row = Y + (In ? OffsetY : 0);
                C->Brush()->SetColor(RGB((Band * 37 + Tint) % 256, (Row * 5) % 256, (Band * 11 + Row) % 256));
                C->FillRect(TRect{X, Y, X + 8, Y + 1});
            }
    }
};

struct TScreenHost {
    QWidget Top;
    TBands C{nullptr};
    std::unique_ptr<TPaintedRegion> Painted;

    TScreenHost()
    {
        Top.resize(260, 200);
        C.SetBounds(10, 10, 160, 120);
        C.SetParentWidget(&Top);
        Top.show();
        QApplication::processEvents();
        Painted = std::make_unique<TPaintedRegion>(C.Widget());
    }

    // Client pixels where the screen and the image differ. The screen is
    // the backing store on the offscreen platform and the X server's copy
    // of the window on X11, where Qt scrolls the pixels on the server.
    int Mismatches()
    {
        int Bad = 0;
        const TRect R = C.ClientRect();
        QImage Server;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            const QPoint At = C.Widget()->mapTo(&Top, QPoint(0, 0));
            Server = Top.screen()->grabWindow(Top.winId(), At.x(), At.y(), R.Right, R.Bottom).toImage();
        }
        for (int Y = 0; Y < R.Bottom; ++Y)
            for (int X = 0; X < R.Right; ++X) {
                const TColor S = Server.isNull() ? C.ScreenPixel(X, Y)
                                                 : static_cast<TColor>(Rgb32ToColorRef(Server.pixel(X, Y)));
                if (S != C.ClientPixel(X, Y)) ++Bad;
            }
        return Bad;
    }

    std::vector<TColor> Pixels() const
    {
        return ClientArea(C, [this](int X, int Y) { return C.ClientPixel(X, Y); });
    }
};

QRegion Rgn(int L, int T, int R, int B)
{
    return QRegion(L, T, R - L, B - T);
}

} // namespace

TEST(WindowScreen, OnlyWhatChangedInTheImageIsCopiedToTheScreen)
{
    struct TCase {
        std::string What;
        std::function<void(TBands&)> Change;
        QRegion Expected;   // in client coordinates
    };
    const std::vector<TCase> Cases = {
        {"invalidated, painted by the event loop",
         [](TBands& C) {
             const TRect R{20, 30, 60, 47};
             InvalidateRect(C.Handle(), &R, false);
         },
         Rgn(20, 30, 60, 47)},
        {"invalidated and updated at once",
         [](TBands& C) {
             const TRect R{100, 4, 140, 20};
             InvalidateRect(C.Handle(), &R, false);
             C.Update();
         },
         Rgn(100, 4, 140, 20)},
        {"two rectangles",
         [](TBands& C) {
             const TRect A{0, 0, 10, 10}, B{150, 110, 160, 120};
             InvalidateRect(C.Handle(), &A, false);
             InvalidateRect(C.Handle(), &B, false);
         },
         Rgn(0, 0, 10, 10) + Rgn(150, 110, 160, 120)},
        {"drawn through a context of the window",
         [](TBands& C) {
             HDC DC = GetDC(C.Handle());
             const TRect R{40, 40, 50, 45};
             FillRect(DC, R, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
             ReleaseDC(C.Handle(), DC);
         },
         Rgn(40, 40, 50, 45)},
        {"drawn on the canvas outside a paint, with no event after it",
         [](TBands& C) {
             C.Canvas()->Brush()->SetColor(clLime);
             C.Canvas()->FillRect(TRect{5, 60, 25, 70});
         },
         Rgn(5, 60, 25, 70)},
        {"a mouse move that draws nothing",
         [](TBands& C) {
             QMouseEvent Move(QEvent::MouseMove, QPointF(30, 30), C.Widget()->mapToGlobal(QPointF(30, 30)),
                              Qt::NoButton, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(C.Widget(), &Move);
         },
         QRegion()},
    };
    for (const TCase& K : Cases) {
        SCOPED_TRACE(K.What);
        TScreenHost H;
        ASSERT_EQ(H.Mismatches(), 0);
        H.C.Tint = 99;
        K.Change(H.C);
        QApplication::processEvents();
        EXPECT_EQ(H.Painted->Region, K.Expected);
        EXPECT_EQ(H.Mismatches(), 0);
    }
}

TEST(WindowScreen, AScrollMovesThePixelsOnScreenAndCopiesOnlyTheStrip)
{
    struct TCase {
        std::string What;
        int DX, DY;
        TRect Scroll;        // also the clip
        QRegion Expected;    // what Qt repaints: the uncovered strip
        bool DrawFirst;      // something drawn outside a paint just before
        bool Child;          // a child widget inside the scrolled rectangle
    };
    const std::vector<TCase> Cases = {
        {"up by 17 rows, full width", 0, -17, TRect{0, 20, 160, 120}, Rgn(0, 103, 160, 120), false, false},
        {"down by 3 rows, full width", 0, 3, TRect{0, 20, 160, 120}, Rgn(0, 20, 160, 23), false, false},
        {"left by 16 pixels, right part", -16, 0, TRect{40, 0, 160, 120}, Rgn(144, 0, 160, 120), false, false},
        {"up, with a frame drawn just before", 0, -17, TRect{0, 20, 160, 120}, Rgn(0, 103, 160, 120), true,
         false},
        // A child would move with the pixels: the rectangle is copied again.
        {"up, over a child widget", 0, -17, TRect{0, 20, 160, 120}, Rgn(0, 20, 160, 120), false, true},
    };
    for (const TCase& K : Cases) {
        SCOPED_TRACE(K.What);
        TScreenHost H;
        std::unique_ptr<QWidget> Child;
        if (K.Child) {
            Child = std::make_unique<QWidget>(H.C.Widget());
            Child->setGeometry(60, 60, 30, 20);
            Child->show();
        }
        QApplication::processEvents();
        H.Painted->Region = QRegion();
        TRect DrawnRect{};
        if (K.DrawFirst) {
            // Drawn and scrolled away before the event loop ran.
            DrawnRect = TRect{30, 50, 90, 52};
            H.C.Canvas()->Brush()->SetColor(clBlack);
            H.C.Canvas()->FillRect(DrawnRect);
        }
        // The control's content moves with the pixels: a paint of the strip
        // fits the moved pixels.
        H.C.Scrolled = K.Scroll;
        H.C.OffsetX -= K.DX;
        H.C.OffsetY -= K.DY;
        ScrollWindowEx(H.C.Handle(), K.DX, K.DY, &K.Scroll, &K.Scroll, nullptr, nullptr, SW_INVALIDATE);
        QApplication::processEvents();
        QRegion Expected = K.Expected;
        if (K.DrawFirst) Expected += Rgn(30, 50 + K.DY, 90, 52 + K.DY);
        EXPECT_EQ(H.Painted->Region, Expected);
        EXPECT_EQ(H.Mismatches(), 0);
        if (!K.DrawFirst && !K.Child) {
            const std::vector<TColor> Scrolled = H.Pixels();
            H.C.Invalidate();
            H.C.Update();
            EXPECT_TRUE(Scrolled == H.Pixels());
        }
    }
}
