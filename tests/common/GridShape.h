// Gives a grid its shape for the geometry tests: Width x Height, the column
// widths, the fixed count and the row count. Without a parent the client
// area is the control's own size, so geometry is exact without any window.
#pragma once

#include "grid/GridColumns.h"
#include "grid/GridView.h"

#include <initializer_list>

inline void Shape(TCustomGridView& G, int Width, int Height, std::initializer_list<int> Widths, int FixedCount,
                  int RowCount)
{
    G.SetBounds(0, 0, Width, Height);
    G.Columns()->BeginUpdate();
    for (int W : Widths) G.Columns()->Add()->SetWidth(W);
    G.Columns()->EndUpdate();
    G.Fixed()->SetCount(FixedCount);
    G.Rows()->SetCount(RowCount);
}
