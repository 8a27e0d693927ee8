// Shared by the painting tests: a grid in a shown, active top-level window
// whose texts come from a table, painted on request, with its backing image
// read pixel by pixel. GRID_PAINT_PNG_DIR names a folder where Save writes
// what a test painted, for looking at it.
#pragma once

#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "grid/GridView.h"
#include "tests/common/ClientPixels.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Columns of the given widths (0: hidden), FixedCount fixed columns, RowCount
// rows of 17 pixels under a one-level header of 17 pixels, no border, in a
// window of W x H client pixels. Texts[{col, row}] are the cell texts.
template <class TGrid>
struct TPaintGridOf : TClientPixels<TPaintGridOf<TGrid>> {
    using TClientPixels<TPaintGridOf<TGrid>>::At;
    using TClientPixels<TPaintGridOf<TGrid>>::Image;

    TShownWindow Host;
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
