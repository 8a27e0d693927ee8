// What the painting fixtures share: a shown, active top-level window to
// host a grid, and focus, repaint and pixel reads for a fixture that holds
// its grid as the member G (a TGridView or anything built on one).
#pragma once

#include "toolkit/Graphics.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <vector>

// Control's client area row by row, each pixel as Pixel(X, Y) reads it
// (ClientPixel for the window's image, ScreenPixel for the screen).
template <class TControl, class TRead>
std::vector<TColor> ClientArea(const TControl& Control, TRead Pixel)
{
    std::vector<TColor> V;
    const TRect R = Control.ClientRect();
    for (int Y = 0; Y < R.Bottom; ++Y)
        for (int X = 0; X < R.Right; ++X) V.push_back(Pixel(X, Y));
    return V;
}

// Colours as the backing image holds them.
inline TColor Rgb(TColor C)
{
    return ColorToRGB(C);
}

struct TShownWindow {
    QWidget Widget;
    TShownWindow(int W, int H)
    {
        Widget.resize(W, H);
        Widget.show();
        Widget.activateWindow();
        QApplication::setActiveWindow(&Widget);
        QApplication::processEvents();
    }
};

template <class TFixture>
struct TClientPixels {
    void Focus()
    {
        Grid().SetFocus();
        QApplication::processEvents();
    }

    // Repaints the whole client area now.
    void Paint()
    {
        Grid().Invalidate();
        Grid().Update();
    }

    TColor At(int X, int Y) const { return Grid().ClientPixel(X, Y); }

    // Pixels of colour C inside R.
    int Count(const TRect& R, TColor C) const
    {
        int N = 0;
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            for (int X = R.Left; X < R.Right; ++X)
                if (At(X, Y) == C) ++N;
        return N;
    }

    QImage Image() const
    {
        const TRect CR = Grid().ClientRect();
        QImage I(CR.Right, CR.Bottom, QImage::Format_RGB32);
        for (int Y = 0; Y < CR.Bottom; ++Y)
            for (int X = 0; X < CR.Right; ++X) {
                const TColor C = At(X, Y);
                I.setPixel(X, Y, qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF));
            }
        return I;
    }

private:
    auto& Grid() { return static_cast<TFixture*>(this)->G; }
    const auto& Grid() const { return static_cast<const TFixture*>(this)->G; }
};
