// Shared by the painting tests: a grid in a shown, active top-level window
// whose texts come from a table, painted on request, with its backing image
// read pixel by pixel. GRID_PAINT_PNG_DIR names a folder where Save writes
// what a test painted, for looking at it.
#pragma once

#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "grid/GridView.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Colours as the backing image holds them.
inline TColor Rgb(TColor C)
{
    return ColorToRGB(C);
}

struct TPaintHost {
    QWidget Widget;
    explicit TPaintHost(int W, int H)
    {
        Widget.resize(W, H);
        Widget.show();
        Widget.activateWindow();
        QApplication::setActiveWindow(&Widget);
        QApplication::processEvents();
    }
};

// Columns of the given widths (0: hidden), FixedCount fixed columns, RowCount
// rows of 17 pixels under a one-level header of 17 pixels, no border, in a
// window of W x H client pixels. Texts[{col, row}] are the cell texts.
template <class TGrid>
struct TPaintGridOf {
    TPaintHost Host;
    TGrid G{nullptr};
    std::map<std::pair<int, int>, std::string> Texts;

    TPaintGridOf(std::vector<int> Widths, int FixedCount, int RowCount, int W = 300, int H = 17 + 5 * 17)
        : Host(W + 40, H + 40)
    {
        G.SetBorderStyle(bsNone);
        G.Columns()->BeginUpdate();
        for (int Width : Widths) {
            TCustomGridColumn* C = G.Columns()->Add();
            if (Width == 0) C->SetVisible(false);
            else C->SetWidth(Width);
        }
        G.Columns()->EndUpdate();
        G.Fixed()->SetCount(FixedCount);
        G.Rows()->SetCount(RowCount);
        G.SetBounds(0, 0, W, H);
        G.SetParentWidget(&Host.Widget);
        G.OnGetCellText = [this](TObject*, TGridCell Cell, std::string& Value) {
            auto It = Texts.find({Cell.Col, Cell.Row});
            if (It != Texts.end()) Value = It->second;
        };
    }

    void Focus()
    {
        G.SetFocus();
        QApplication::processEvents();
    }

    // Repaints the whole client area now.
    void Paint()
    {
        G.Invalidate();
        G.Update();
    }

    TColor At(int X, int Y) const { return G.ClientPixel(X, Y); }

    // Pixels of colour C inside R.
    int Count(const TRect& R, TColor C) const
    {
        int N = 0;
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            for (int X = R.Left; X < R.Right; ++X)
                if (At(X, Y) == C) ++N;
        return N;
    }

    // The smallest rectangle around the pixels inside R that differ from
    // Back; empty when there are none.
    TRect Ink(const TRect& R, TColor Back) const
    {
        TRect B{R.Right, R.Bottom, R.Left, R.Top};
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            for (int X = R.Left; X < R.Right; ++X) {
                if (At(X, Y) == Back) continue;
                B.Left = std::min(B.Left, X);
                B.Top = std::min(B.Top, Y);
                B.Right = std::max(B.Right, X + 1);
                B.Bottom = std::max(B.Bottom, Y + 1);
            }
        if (B.Left >= B.Right) return TRect{};
        return B;
    }

    QImage Image() const
    {
        const TRect CR = G.ClientRect();
        QImage I(CR.Right, CR.Bottom, QImage::Format_RGB32);
        for (int Y = 0; Y < CR.Bottom; ++Y)
            for (int X = 0; X < CR.Right; ++X) {
                const TColor C = At(X, Y);
                I.setPixel(X, Y, qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF));
            }
        return I;
    }

    void Save(const char* Name) const
    {
        const char* Dir = std::getenv("GRID_PAINT_PNG_DIR");
        if (Dir == nullptr) return;
        const QImage I = Image();
        I.save(QString::fromUtf8(Dir) + "/" + Name + ".png");
        I.scaled(I.width() * 3, I.height() * 3).save(QString::fromUtf8(Dir) + "/" + Name + "_x3.png");
    }
};

using TPaintGrid = TPaintGridOf<TGridView>;
