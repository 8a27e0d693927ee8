// Shared by the grid's geometry (GridLayout.cpp) and its painters
// (GridPaint*.cpp), so that a cell is measured as it is drawn: the text
// format of an alignment and the text layout of a column's cells. Internal
// to grid/: only its sources include this.
#pragma once

#include "grid/GridColumns.h"
#include "toolkit/DrawText.h"

// The DrawTextEx format of an alignment.
inline unsigned AlignmentFormat(TAlignment Alignment)
{
    switch (Alignment) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    default: return DT_LEFT;
    }
}

// The layout of a column's cells; a cell outside the columns gets the
// defaults of a new column.
struct TCellLayout {
    TAlignment Alignment = taLeftJustify;
    bool WantReturns = false;
    bool WordWrap = false;
};

inline TCellLayout ColumnLayout(const TGridColumns* Columns, int Col)
{
    TCellLayout L;
    if (Col < 0 || Col >= Columns->Count()) return L;
    const TCustomGridColumn* C = Columns->Items(Col);
    L.Alignment = C->Alignment();
    L.WantReturns = C->WantReturns();
    L.WordWrap = C->WordWrap();
    return L;
}
