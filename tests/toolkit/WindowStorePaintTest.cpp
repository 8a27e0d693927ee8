// A window painted by Qt's event loop paints straight into Qt's backing
// store (the screen of the offscreen platform) and its own image fetches
// those pixels only when something reads or draws on it. Whatever happens
// to the window afterwards (a scroll, a widget over it, a move, a hide),
// the screen shows what the control paints, and everything that reads the
// image sees the pixels on screen.
#include "toolkit/Controls.h"
#include "toolkit/ControlsQt.h"
#include "tests/common/ClientPixels.h"
#include "tests/common/XServer.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Bands of 8 x 1 pixels, each in a colour of its own; rows inside Scrolled
// show the content OffsetY rows further down, and bands inside Tinted
// another colour.
class TStripes : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    TRect Scrolled{};
    int OffsetY = 0;
    TRect Tinted{};
    int Tint = 0;

    static TColor At(int X, int Y, int Tint)
    {
        const int Band = X / 8;
        return RGB((Band * 37 + Tint) % 256, (Y * 5) % 256, (Band * 11 + Y) % 256);
    }

protected:
    void Paint() override
    {
        const TRect R = ClientRect();
        TCanvas* C = Canvas();
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            for (int X = R.Left; X < R.Right; X += 8) {
                const bool In = Y >= Scrolled.Top && Y < Scrolled.Bottom;
                const bool Tint = X >= Tinted.Left && X < Tinted.Right && Y >= Tinted.Top && Y < Tinted.Bottom;
                C->Brush()->SetColor(At(X, Y + (In ? OffsetY : 0), Tint ? this->Tint : 0));
                C->FillRect(TRect{X, Y, X + 8, Y + 1});
            }
    }
};

struct THost {
    QWidget Top;
    TStripes C{nullptr};

    THost()
    {
        Top.resize(260, 200);
        C.SetBounds(10, 10, 160, 120);
        C.SetParentWidget(&Top);
        Top.show();
        QApplication::processEvents();
    }

    TWindowWidget* Window() { return LiveWindow(C.Handle()); }

    std::vector<TColor> Screen() const
    {
        return ClientArea(C, [this](int X, int Y) { return C.ScreenPixel(X, Y); });
    }

    // The image's pixels, fetched where the store has them.
    std::vector<TColor> Image() const
    {
        return ClientArea(C, [this](int X, int Y) { return C.ClientPixel(X, Y); });
    }

    // The picture the control paints now, painted into the image through
    // the toolkit's own path over a colour the control never paints.
    std::vector<TColor> Painted()
    {
        Window()->Image().fill(0xFF12AB34u);
        C.Invalidate();
        C.Update();
        return Image();
    }

    static int Differing(const std::vector<TColor>& A, const std::vector<TColor>& B)
    {
        int Bad = 0;
        for (size_t I = 0; I < A.size(); ++I)
            if (A[I] != B[I]) ++Bad;
        return Bad;
    }
};

} // namespace

TEST(WindowStorePaint, TheScreenShowsWhatTheControlPaintsWhateverHappensToTheWindow)
{
    struct TCase {
        std::string What;
        std::function<void(THost&, std::unique_ptr<QWidget>&)> Change;
    };
    const auto Opaque = [](QWidget* Parent, const QRect& Where) {
        auto W = std::make_unique<QWidget>(Parent);
        W->setAutoFillBackground(true);
        QPalette P = W->palette();
        P.setColor(QPalette::Window, Qt::red);
        W->setPalette(P);
        W->setGeometry(Where);
        return W;
    };
    const std::vector<TCase> Cases = {
        {"shown", [](THost&, std::unique_ptr<QWidget>&) {}},
        {"a rectangle invalidated",
         [](THost& H, std::unique_ptr<QWidget>&) {
             const TRect R{16, 30, 64, 47};
             H.C.Tinted = R;
             H.C.Tint = 99;
             InvalidateRect(H.C.Handle(), &R, false);
         }},
        {"scrolled by one row, the strip painted",
         [](THost& H, std::unique_ptr<QWidget>&) {
             const TRect S{0, 20, 160, 120};
             H.C.Scrolled = S;
             H.C.OffsetY = 17;
             ScrollWindowEx(H.C.Handle(), 0, -17, &S, &S, nullptr, nullptr, SW_INVALIDATE);
         }},
        {"a child widget shown over it and hidden again",
         [&](THost& H, std::unique_ptr<QWidget>& Other) {
             Other = Opaque(H.C.Widget(), QRect(30, 30, 40, 30));
             Other->show();
             QApplication::processEvents();
             Other->hide();
         }},
        {"a widget above it on its parent shown and hidden again",
         [&](THost& H, std::unique_ptr<QWidget>& Other) {
             Other = Opaque(&H.Top, QRect(100, 50, 60, 40));
             Other->show();
             QApplication::processEvents();
             Other->hide();
         }},
        {"a rectangle painted where the image was current, then scrolled",
         [](THost& H, std::unique_ptr<QWidget>&) {
             H.Image();
             const TRect R{16, 60, 64, 80};
             H.C.Tinted = R;
             H.C.Tint = 99;
             InvalidateRect(H.C.Handle(), &R, false);
             QApplication::processEvents();
             const TRect S{0, 20, 160, 120};
             H.C.Scrolled = S;
             H.C.OffsetY = 17;
             H.C.Tinted = TRect{16, 43, 64, 63};
             ScrollWindowEx(H.C.Handle(), 0, -17, &S, &S, nullptr, nullptr, SW_INVALIDATE);
         }},
        {"moved on its parent", [](THost& H, std::unique_ptr<QWidget>&) { H.C.SetBounds(23, 15, 160, 120); }},
        {"hidden and shown again",
         [](THost& H, std::unique_ptr<QWidget>&) {
             H.C.Hide();
             QApplication::processEvents();
             // Qt asks for the update of a widget shown again with an
             // event of its own, handled on the loop's next turn.
             H.C.Show();
             QApplication::processEvents();
         }},
        {"its top-level window resized", [](THost& H, std::unique_ptr<QWidget>&) { H.Top.resize(300, 230); }},
    };
    for (const TCase& K : Cases) {
        SCOPED_TRACE(K.What);
        THost H;
        // The paint went to the store: the image is behind it.
        EXPECT_FALSE(H.Window()->Stale().isEmpty());
        std::unique_ptr<QWidget> Other;
        K.Change(H, Other);
        QApplication::processEvents();
        const std::vector<TColor> Screen = H.Screen();
        EXPECT_EQ(THost::Differing(H.Image(), Screen), 0);
        EXPECT_EQ(THost::Differing(H.Painted(), Screen), 0);
    }
}

TEST(WindowStorePaint, ScrollingPixelsOnlyTheStoreHasLeavesTheImageUntouched)
{
    // Row scrolls of a window that Qt's loop painted: the store moves its
    // pixels and the strip is painted there, so no pixel of the image is
    // moved or written, yet what reads the image afterwards sees the
    // screen, which shows what the control paints.
    THost H;
    ASSERT_EQ(H.Window()->Stale(), QRegion(0, 0, 160, 120));
    const QImage Before = H.Window()->ImageAsIs().copy();
    const uchar* Bits = H.Window()->ImageAsIs().constBits();
    const TRect S{0, 20, 160, 120};
    H.C.Scrolled = S;
    for (int I = 1; I <= 3; ++I) {
        H.C.OffsetY = 17 * I;
        ScrollWindowEx(H.C.Handle(), 0, -17, &S, &S, nullptr, nullptr, SW_INVALIDATE);
        QApplication::processEvents();
    }
    EXPECT_EQ(H.Window()->ImageAsIs().constBits(), Bits);
    EXPECT_TRUE(H.Window()->ImageAsIs() == Before);
    const std::vector<TColor> Screen = H.Screen();
    EXPECT_EQ(THost::Differing(H.Image(), Screen), 0);
    EXPECT_EQ(THost::Differing(H.Painted(), Screen), 0);
}

TEST(WindowStorePaint, WhatReadsOrDrawsOnTheImageOutsideAPaintSeesThePixelsOnScreen)
{
    THost H;
    ASSERT_EQ(H.Window()->Stale(), QRegion(0, 0, 160, 120));
    const std::vector<TColor> Before = H.Screen();
    const auto On = [&](int X, int Y) { return Before[static_cast<size_t>(Y) * 160 + X]; };

    // A pixel read through a context of the window, and a copy from it.
    HDC DC = GetDC(H.C.Handle());
    EXPECT_EQ(static_cast<TColor>(GetPixel(DC, 75, 44)), On(75, 44));
    TBitmap Copy(16, 4);
    BitBlt(Copy.Canvas()->Handle(), 0, 0, 16, 4, DC, 40, 90, SRCCOPY);
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 16; ++X) EXPECT_EQ(Copy.Pixel(X, Y), On(40 + X, 90 + Y));
    ReleaseDC(H.C.Handle(), DC);

    // An xor line on the canvas outside a paint, as a column-sizing line is
    // drawn: it inverts the pixels on screen.
    TPen* Pen = H.C.Canvas()->Pen();
    Pen->SetColor(static_cast<TColor>(0xFFFFFF));
    Pen->SetMode(pmXor);
    H.C.Canvas()->MoveTo(33, 0);
    H.C.Canvas()->LineTo(33, 50);
    Pen->SetMode(pmCopy);
    QApplication::processEvents();
    const std::vector<TColor> After = H.Screen();
    int Bad = 0;
    for (int Y = 0; Y < 120; ++Y)
        for (int X = 0; X < 160; ++X) {
            const TColor Want = X == 33 && Y < 50 ? static_cast<TColor>(On(X, Y) ^ 0xFFFFFF) : On(X, Y);
            if (After[static_cast<size_t>(Y) * 160 + X] != Want) ++Bad;
        }
    EXPECT_EQ(Bad, 0);

    // Under a child widget that is on screen, the image keeps what the
    // control painted there, not the child's pixels.
    QWidget Child(H.C.Widget());
    Child.setAutoFillBackground(true);
    Child.setGeometry(100, 60, 30, 20);
    H.C.Invalidate();
    QApplication::processEvents();
    Child.show();
    QApplication::processEvents();
    EXPECT_EQ(H.C.ClientPixel(110, 70), TStripes::At(110, 70, 0));
}

// On X11 Qt moves scrolled pixels on the server, not in its store's image,
// and its store is premultiplied ARGB: a grid scrolled by rows and given a
// sizing line outside a paint, at ratios of 1 and 2.
TEST(WindowStorePaint, OnARealXServerTheImageFetchesWhatTheServerShows)
{
    for (const char* Scale : {"1", "2"}) {
        SCOPED_TRACE(Scale);
        TXServer X;
        if (!X.Start()) GTEST_SKIP() << "no X server for this test: " << X.Problem();
        const TXServer::TResult R = X.Run(GRID_XCB_CHILD, {"store-paint"}, 60, {std::string("QT_SCALE_FACTOR=") + Scale});
        EXPECT_EQ(R.ExitCode, 0) << R.Output;
    }
}
