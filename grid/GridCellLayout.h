// Shared by the grid's geometry (GridLayout.cpp) and its painters
// (GridPaint*.cpp), so that a cell is measured as it is drawn: the text
// format of an alignment, the text layout of a column's cells, and the cut
// of a picture at the edge of its cell or section. Internal to grid/: only
// its sources include this.
#pragma once

#include "grid/GridColumns.h"
#include "toolkit/DrawText.h"

#include <algorithm>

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

// A picture (a check box, a cell or header image) at the left of Rect, Indent
// inside its slot: the slot is Indent.X + Width wide, cut at Rect's right
// edge, and of the picture only what lies inside the slot is drawn.
struct TPictureClip {
    TRect Slot;   // Rect with its right edge at the slot's end
    int X = 0;    // where the picture's top left corner goes
    int Y = 0;
    int W = 0;    // the size of the part drawn; 0 or less: none of it shows
    int H = 0;
};

inline TPictureClip ClipPicture(TRect Rect, TPoint Indent, int Width, int Height)
{
    TPictureClip P;
    P.Slot = Rect;
    P.Slot.Right = std::min(Rect.Left + Indent.X + Width, Rect.Right);
    P.X = P.Slot.Left + Indent.X;
    P.Y = P.Slot.Top + Indent.Y;
    P.W = Width;
    if (P.X + P.W > P.Slot.Right) P.W = P.Slot.Right - P.X;
    P.H = Height;
    if (P.Y + P.H > P.Slot.Bottom) P.H = P.Slot.Bottom - P.Y;
    return P;
}
