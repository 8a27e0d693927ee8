// Geometry of the cells: the rectangles of columns, rows, cells and the
// focus, the hit tests, the header-section lookups, bringing a cell into view
// and the invalidation built on these rectangles.
//
// Every result is recomputed from the settings on each call (column widths,
// fixed count, row height, header height, scroll positions, client area);
// only VisOrigin and VisSize are kept, by UpdateVisOriginSize. Rows are never
// walked: a row's place is arithmetic on the row height, so a grid of any
// row count costs the same. Columns are summed from column 0, so an
// operation costs at most a couple of walks over the columns.
//
// Pixel sums over many rows can pass the range of an int (100 million rows
// of 17 pixels is close to it), so they are done in 64 bits and saturated;
// the results only ever matter near the visible area, where they are exact.
#include "grid/GridView.h"

#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "toolkit/ImgList.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

int Saturate(int64_t V)
{
    if (V > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (V < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(V);
}

// The image list's width, 0 without one.
int ImagesWidth(const TImageList* Images)
{
    return Images != nullptr ? Images->Width() : 0;
}

// Top and Bottom of a row below the cells area's top edge GridTop.
TRect RowTopBottom(const TCustomGridView& Grid, int GridTop, int Row)
{
    const int Height = Grid.Rows()->Height();
    const int64_t Above = Row > 0 ? static_cast<int64_t>(Row) * Height : 0;
    const int64_t OriginY = -static_cast<int64_t>(Grid.VertScrollBar()->Position()) * Height;
    TRect R;
    const int64_t Top = GridTop + Above + OriginY;
    R.Top = Saturate(Top);
    R.Bottom = Saturate(Top + Height);
    return R;
}

// The horizontal edges a cell needs: its column's slot and the span of the
// scrollable columns (the row's Left and Right), all found in one walk over
// the columns. They equal GetColumnLeftRight(Column) and
// GetColumnLeftRight(Fixed.Count).Left / GetColumnLeftRight(Count - 1).Right.
struct TColumnEdges {
    int ColLeft = 0;
    int ColRight = 0;
    int RowLeft = 0;
    int RowRight = 0;
};

TColumnEdges ColumnEdges(const TCustomGridView& Grid, int Column)
{
    const TGridColumns* Columns = Grid.Columns();
    const int Count = Columns->Count();
    TColumnEdges E;
    if (Count == 0) {
        const int L = Grid.GetGridRect().Left;
        E.ColLeft = E.ColRight = E.RowLeft = E.RowRight = L;
        return E;
    }
    const int FixedCount = Grid.Fixed()->Count();
    const int64_t ClientLeft = Grid.ClientRect().Left;
    const int64_t OriginX = -static_cast<int64_t>(Grid.HorzScrollBar()->Position());
    const int C = std::clamp(Column, 0, Count - 1);
    int64_t Sum = 0;   // widths of the columns before I
    for (int I = 0; I < Count; ++I) {
        const int W = Columns->Items(I)->Width();
        const int64_t Left = ClientLeft + Sum + (I >= FixedCount ? OriginX : 0);
        if (I == C) {
            E.ColLeft = Saturate(Left);
            E.ColRight = Saturate(Left + W);
        }
        if (I == FixedCount) E.RowLeft = Saturate(Left);
        if (I == Count - 1) E.RowRight = Saturate(Left + W);
        Sum += W;
    }
    // Indexes outside the columns are zero-width slots at the nearer end.
    if (Column < 0) E.ColRight = E.ColLeft;
    if (Column > Count - 1) E.ColLeft = E.ColRight;
    if (FixedCount > Count - 1) E.RowLeft = E.RowRight;
    return E;
}

} // namespace

// --- origins and sums -------------------------------------------------------------------

TPoint TCustomGridView::GetGridOrigin() const
{
    const int64_t Y = -static_cast<int64_t>(FVertScrollBar->Position()) * FRows->Height();
    return TPoint{-FHorzScrollBar->Position(), Saturate(Y)};
}

int TCustomGridView::GetRowsHeight(int First, int Last) const
{
    if (Last < First) return 0;
    return Saturate((static_cast<int64_t>(Last) - First + 1) * FRows->Height());
}

// --- columns, rows and cells ------------------------------------------------------------

TRect TCustomGridView::GetColumnLeftRight(int Column) const
{
    const int Count = FColumns->Count();
    TRect R;
    if (Count == 0) {
        R.Left = GetGridRect().Left;
        R.Right = R.Left;
        return R;
    }
    // Indexes outside the columns get a zero-width slot at the nearer end.
    if (Column < 0) {
        R = GetColumnLeftRight(0);
        R.Right = R.Left;
        return R;
    }
    if (Column > Count - 1) {
        R = GetColumnLeftRight(Count - 1);
        R.Left = R.Right;
        return R;
    }
    // Fixed columns stay put; scrollable ones slide left under them.
    R.Left = ClientRect().Left + GetColumnsWidth(0, Column - 1);
    if (Column >= FFixed->Count()) R.Left += GetGridOrigin().X;
    R.Right = R.Left + FColumns->Items(Column)->Width();
    return R;
}

TRect TCustomGridView::GetRowTopBottom(int Row) const
{
    return RowTopBottom(*this, GetGridRect().Top, Row);
}

TRect TCustomGridView::GetColumnRect(int Column) const
{
    const int GridTop = GetGridRect().Top;
    TRect R = GetColumnLeftRight(Column);
    R.Top = RowTopBottom(*this, GridTop, 0).Top;
    R.Bottom = RowTopBottom(*this, GridTop, FRows->Count() - 1).Bottom;
    return R;
}

TRect TCustomGridView::GetRowRect(int Row) const
{
    // The row spans the scrollable columns: from the left edge of the first
    // one to the right edge of the last one.
    const TColumnEdges E = ColumnEdges(*this, -1);
    TRect R = GetRowTopBottom(Row);
    R.Left = E.RowLeft;
    R.Right = E.RowRight;
    return R;
}

TRect TCustomGridView::GetRowsRect(int Row1, int Row2) const
{
    TRect R;
    UnionRect(R, GetRowRect(Row1), GetRowRect(Row2));
    return R;
}

TRect TCustomGridView::GetCellRect(TGridCell Cell) const
{
    // The intersection of the column's and the row's rectangles, from one
    // walk over the columns. For a fixed column this is only the part that
    // lies right of the first scrollable column's shifted left edge (empty
    // while not scrolled); painting computes fixed cells on its own.
    const TColumnEdges E = ColumnEdges(*this, Cell.Col);
    const int GridTop = GetGridRect().Top;
    const TRect Row = RowTopBottom(*this, GridTop, Cell.Row);
    const TRect ColumnRect{E.ColLeft, RowTopBottom(*this, GridTop, 0).Top, E.ColRight,
                           RowTopBottom(*this, GridTop, FRows->Count() - 1).Bottom};
    const TRect RowRect{E.RowLeft, Row.Top, E.RowRight, Row.Bottom};
    TRect R;
    IntersectRect(R, ColumnRect, RowRect);
    return R;
}

TRect TCustomGridView::GetCellsRect(TGridCell Cell1, TGridCell Cell2) const
{
    if (Cell2.Col < Cell1.Col || Cell2.Row < Cell1.Row) return TRect{};
    TRect R;
    const TRect C = GetColumnRect(Cell1.Col);
    R.Left = C.Left;
    R.Right = Cell2.Col > Cell1.Col ? GetColumnRect(Cell2.Col).Right : C.Right;
    const TRect W = GetRowRect(Cell1.Row);
    R.Top = W.Top;
    R.Bottom = Cell2.Row > Cell1.Row ? GetRowRect(Cell2.Row).Bottom : W.Bottom;
    return R;
}

TRect TCustomGridView::GetEditRect(TGridCell Cell)
{
    TRect R = GetCellRect(Cell);
    if (IsCellHasCheck(Cell)) R.Left += GetCheckIndent(Cell).X + FCheckWidth;
    if (IsCellHasImage(Cell)) R.Left += GetCellImageIndent(Cell).X + ImagesWidth(FImages);
    if (FGridLines) {
        if (FGridStyle.Contains(gsVertLine)) R.Right -= FGridLineWidth;
        if (FGridStyle.Contains(gsHorzLine)) R.Bottom -= FGridLineWidth;
    }
    if (R.Right < R.Left) R.Left = R.Right;
    return R;
}

TRect TCustomGridView::GetFocusRect()
{
    TRect R = FRowSelect ? GetRowRect(FCellFocused.Row) : GetCellRect(FCellFocused);
    TGridCell FC = FCellFocused;
    if (FRowSelect) FC.Col = FFixed->Count();
    // Without the highlight under them, check box and image stay outside
    // the frame.
    if (!FImageHighlight) {
        if (IsCellHasCheck(FC)) R.Left += GetCheckIndent(FC).X + FCheckWidth;
        if (IsCellHasImage(FC)) R.Left += GetCellImageIndent(FC).X + ImagesWidth(FImages);
    }
    const int CellRight = GetCellRect(FC).Right;
    if (R.Left > CellRight) R.Left = CellRight;
    return R;
}

// --- hit tests --------------------------------------------------------------------------------

int TCustomGridView::GetColumnAt(int X, int) const
{
    // Fixed columns first: over the fixed area the fixed column is found
    // even where a scrolled column lies beneath it. Zero-width (hidden)
    // columns are never found.
    const int Count = FColumns->Count();
    const int FixedCount = std::min(FFixed->Count(), Count);
    int64_t Left = ClientRect().Left;
    int I = 0;
    for (; I < FixedCount; ++I) {
        const int W = FColumns->Items(I)->Width();
        if (W != 0 && X >= Left && X < Left + W) return I;
        Left += W;
    }
    Left += GetGridOrigin().X;
    for (; I < Count; ++I) {
        const int W = FColumns->Items(I)->Width();
        if (W != 0 && X >= Left && X < Left + W) return I;
        Left += W;
    }
    return -1;
}

int TCustomGridView::GetRowAt(int, int Y) const
{
    const int Height = FRows->Height();
    if (Height <= 0) return -1;
    const int64_t OriginY = -static_cast<int64_t>(FVertScrollBar->Position()) * Height;
    // Truncation toward zero, as the callers expect: they test first
    // whether the point lies in the cells area at all.
    const int64_t R = (Y - static_cast<int64_t>(GetGridRect().Top) - OriginY) / Height;
    if (R < 0 || R >= FRows->Count()) return -1;
    return static_cast<int>(R);
}

TGridCell TCustomGridView::GetCellAt(int X, int Y) const
{
    const int C = GetColumnAt(X, Y);
    const int R = GetRowAt(X, Y);
    if (C == -1 || R == -1) return GridCell(-1, -1);
    return GridCell(C, R);
}

// --- visibility --------------------------------------------------------------------------------

bool TCustomGridView::IsCellVisible(TGridCell Cell, bool PartialOK) const
{
    const TRect R = GetCellRect(Cell);
    TRect A = GetGridRect();
    if (FFixed->Count() > 0) A.Left = GetFixedRect().Right;
    TRect I;
    const bool Overlap = IntersectRect(I, R, A);
    if (PartialOK) return Overlap;
    // An empty cell rectangle is (0, 0, 0, 0), which equals its empty
    // intersection: such a cell counts as completely visible.
    return I == R;
}

void TCustomGridView::MakeCellVisible(TGridCell Cell, bool PartialOK)
{
    // Nothing to do for a cell already in view.
    if (IsCellVisible(Cell, PartialOK)) return;
    // DX in pixels, DY first in pixels and then in rows.
    int64_t DX = 0, DY = 0;
    const TRect G = GetGridRect();
    // Columns: bring the column's right edge in, then its left edge; a
    // column wider than the scrollable area is aligned to its left edge.
    if (!FRowSelect) {
        const TRect K = GetColumnRect(Cell.Col);
        const int L = G.Left + GetFixedWidth();
        if (K.Right > G.Right) DX = static_cast<int64_t>(G.Right) - K.Right;
        if (K.Left < L) DX = static_cast<int64_t>(L) - K.Left;
        if (static_cast<int64_t>(K.Right) - K.Left > static_cast<int64_t>(G.Right) - L)
            DX = static_cast<int64_t>(L) - K.Left;
    }
    // Rows: the same, then rounded to whole rows. A row below the view
    // comes up until its bottom is fully visible (one more row than the
    // truncated pixel distance); with at most one visible row the row's top
    // goes to the top of the cells area instead.
    const int Height = FRows->Height();
    if (Height > 0) {
        const TRect R = GetRowRect(Cell.Row);
        if (R.Bottom > G.Bottom) DY = static_cast<int64_t>(G.Bottom) - R.Bottom;
        if (R.Top < G.Top) DY = static_cast<int64_t>(G.Top) - R.Top;
        if (static_cast<int64_t>(R.Bottom) - R.Top > static_cast<int64_t>(G.Bottom) - G.Top)
            DY = static_cast<int64_t>(G.Top) - R.Top;
        int64_t N = DY / Height;
        if (FVisSize.Row > 1 && DY % Height != 0) --N;
        DY = N;
    }
    // Vertical first, then horizontal; each clamps to its range.
    FVertScrollBar->SetPosition(Saturate(FVertScrollBar->Position() - DY));
    FHorzScrollBar->SetPosition(Saturate(FHorzScrollBar->Position() - DX));
}

int TCustomGridView::GetColumnMaxWidth(int Column)
{
    if (Column < 0 || Column > FColumns->Count() - 1) return 0;
    if (FVisSize.Row == 0) return FColumns->Items(Column)->DefWidth();
    // Only the visible rows are measured: the width fits what is on screen.
    int Result = 0;
    const int LineWidth = FGridLines && FGridStyle.Contains(gsVertLine) ? FGridLineWidth : 0;
    for (int Row = FVisOrigin.Row; Row < FVisOrigin.Row + FVisSize.Row; ++Row) {
        const TGridCell Cell = GridCell(Column, Row);
        int W = GetCellTextBounds(Cell).Width();
        if (IsCellHasCheck(Cell)) W += GetCheckIndent(Cell).X + FCheckWidth;
        if (IsCellHasImage(Cell)) W += GetCellImageIndent(Cell).X + ImagesWidth(FImages);
        W += LineWidth;
        Result = std::max(Result, W);
    }
    return Result;
}

// --- header sections -----------------------------------------------------------------------------

namespace {

// Depth-first in collection order, each section before its children.
TGridHeaderSection* FindSection(const TGridHeaderSections* Sections, int ColumnIndex, int Level)
{
    for (int I = 0; I < Sections->Count(); ++I) {
        TGridHeaderSection* S = Sections->Items(I);
        const bool HasChildren = S->HasSections();
        if (S->ColumnIndex() >= ColumnIndex && ((Level == -1 && !HasChildren) || S->Level() == Level)) return S;
        if (HasChildren)
            if (TGridHeaderSection* Found = FindSection(S->Sections(), ColumnIndex, Level)) return Found;
    }
    return nullptr;
}

TGridHeaderSection* FindSectionAt(const TGridHeaderSections* Sections, TPoint P)
{
    for (int I = 0; I < Sections->Count(); ++I) {
        TGridHeaderSection* S = Sections->Items(I);
        if (S->Visible() && PtInRect(S->BoundsRect(), P)) return S;
        // The children of an invisible section are searched too.
        if (S->HasSections())
            if (TGridHeaderSection* Found = FindSectionAt(S->Sections(), P)) return Found;
    }
    return nullptr;
}

// Grab width right of a sizing edge: narrow next columns get a narrow zone,
// so that the mouse can still reach them.
int RightGrab(const TGridColumns* Columns, int NextColumn)
{
    if (NextColumn >= 0 && NextColumn < Columns->Count()) {
        const int W = Columns->Items(NextColumn)->DefWidth();
        if (W < 10) return 1;
        if (W < 20) return 3;
    }
    return 5;
}

int LeftGrab(const TRect& B)
{
    const int W = B.Width();
    if (W < 10) return 1;
    if (W < 20) return 3;
    return 7;
}

// From the last section to the first, so that where zones overlap the
// section drawn on top (the later one) wins. A zone over a column that may
// not be sized ends the search of this collection with nothing; the caller
// then goes on with its own earlier sections.
TGridHeaderSection* FindResizeSection(const TCustomGridView& Grid, const TGridHeaderSections* Sections, TPoint P)
{
    const TGridColumns* Columns = Grid.Columns();
    for (int I = Sections->Count() - 1; I >= 0; --I) {
        TGridHeaderSection* S = Sections->Items(I);
        if (!S->Visible()) continue;
        const int D = S->ResizeColumnIndex();
        const TRect B = S->BoundsRect();
        TRect Zone = B;
        Zone.Left = IsRectEmpty(B) ? B.Left : B.Right - LeftGrab(B);
        Zone.Right = B.Right + RightGrab(Columns, D + 1);
        if (PtInRect(Zone, P)) {
            // A section beyond the last column is sizable even when the
            // grid's column sizing is off.
            if (D >= 0 && D < Columns->Count() && (Columns->Items(D)->FixedSize() || !Grid.ColumnsSizing()))
                return nullptr;
            return S;
        }
        if (S->HasSections())
            if (TGridHeaderSection* Found = FindResizeSection(Grid, S->Sections(), P)) return Found;
    }
    return nullptr;
}

} // namespace

TGridHeaderSection* TCustomGridView::GetHeaderSection(int ColumnIndex, int Level) const
{
    return FindSection(FHeader->Sections(), ColumnIndex, Level);
}

TGridHeaderSection* TCustomGridView::GetSectionAt(int X, int Y) const
{
    return FindSectionAt(FHeader->Sections(), TPoint{X, Y});
}

TGridHeaderSection* TCustomGridView::GetResizeSectionAt(int X, int Y) const
{
    return FindResizeSection(*this, FHeader->Sections(), TPoint{X, Y});
}

// --- invalidation --------------------------------------------------------------------------------

void TCustomGridView::InvalidateFocus()
{
    // The frame and the highlight under it: with RowSelect the highlight
    // starts at the first scrollable cell of the row.
    TRect R = GetFocusRect();
    const TRect C = FRowSelect ? GetCellRect(GridCell(FFixed->Count(), FCellFocused.Row)) : GetCellRect(FCellFocused);
    UnionRect(R, R, C);
    InvalidateClientRect(R);
}

void TCustomGridView::InvalidateColumn(int Column)
{
    // The xor focus frame must not be half repainted.
    HideFocus();
    InvalidateClientRect(GetColumnRect(Column));
    ShowFocus();
}
