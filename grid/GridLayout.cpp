// Geometry of the grid: the header, cells and fixed areas, column sums and
// cell tests; the rectangles of columns, rows, cells, the focus and the parts
// of a cell (check box, image, text); the hit tests, the header-section
// lookups, bringing a cell into view, the invalidation built on these
// rectangles, and the update operations the pipelines run (the scroll ranges,
// the visible origin and the scroll positions it gives).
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

#include "grid/GridCellLayout.h"
#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "toolkit/DrawText.h"
#include "toolkit/Guards.h"
#include "toolkit/ImageList.h"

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

// --- areas ---------------------------------------------------------------------------

TRect TCustomGridView::GetHeaderRect() const
{
    TRect R = ClientRect();
    R.Bottom = R.Top;
    if (FShowHeader) R.Bottom += FHeader->Height();
    return R;
}

TRect TCustomGridView::GetGridRect() const
{
    TRect R = ClientRect();
    R.Top = GetHeaderRect().Bottom;
    return R;
}

TRect TCustomGridView::GetFixedRect() const
{
    TRect R = GetGridRect();
    R.Right = R.Left + GetColumnsWidth(0, FFixed->Count() - 1);
    return R;
}

int TCustomGridView::GetFixedWidth() const
{
    return GetFixedRect().Width();
}

int TCustomGridView::GetGridHeight() const
{
    return GetGridRect().Height();
}

int TCustomGridView::GetColumnsWidth(int First, int Last) const
{
    First = std::max(First, 0);
    Last = std::min(Last, FColumns->Count() - 1);
    int W = 0;
    for (int I = First; I <= Last; ++I) W += FColumns->Items(I)->Width();
    return W;
}

int TCustomGridView::GetFirstImageColumn() const
{
    for (int I = FFixed->Count(); I < FColumns->Count(); ++I)
        if (FColumns->Items(I)->Visible()) return I;
    return -1;
}

// --- cell tests ---------------------------------------------------------------------------

bool TCustomGridView::IsCellValidEx(TGridCell Cell, bool CheckPosition, bool CheckVisible) const
{
    const bool ColInside = Cell.Col >= 0 && Cell.Col < FColumns->Count();
    if (CheckPosition && !(ColInside && Cell.Row >= 0 && Cell.Row < FRows->Count())) return false;
    if (CheckVisible) {
        if (!ColInside) return false;
        const TCustomGridColumn* C = FColumns->Items(Cell.Col);
        if (!C->Visible() || C->Width() <= 0) return false;
    }
    return true;
}

bool TCustomGridView::IsCellValid(TGridCell Cell) const
{
    return IsCellValidEx(Cell, true, true);
}

bool TCustomGridView::IsCellFocused(TGridCell Cell) const
{
    if (Cell.Col != FCellFocused.Col && !FRowSelect) return false;
    if (Cell.Row != FCellFocused.Row) return false;
    return Cell.Col >= FFixed->Count();
}

bool TCustomGridView::IsFocusAllowed() const
{
    // An editor standing in the cursor cell replaces its highlight.
    if (!FAllowSelect) return false;
    if (!FRowSelect && (Editing() || FAlwaysEdit)) return false;
    return true;
}

bool TCustomGridView::IsFixed3D() const
{
    return FFixed->Count() > 0 && !FFixed->Flat();
}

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

// --- parts of a cell: check box, image, text ---------------------------------------------

TRect TCustomGridView::GetCheckRect(TGridCell Cell)
{
    if (!IsCellHasCheck(Cell)) return TRect{};
    const TRect CR = GetCellRect(Cell);
    const TPoint P = GetCheckIndent(Cell);
    TRect R;
    R.Left = CR.Left + P.X;
    R.Right = std::min(R.Left + FCheckWidth, CR.Right);
    R.Top = CR.Top + P.Y;
    // Measured from the cell's top, without the indent.
    R.Bottom = CR.Top + FCheckHeight;
    return R;
}

TRect TCustomGridView::GetCellImageRect(TGridCell Cell)
{
    if (!IsCellHasImage(Cell)) return TRect{};
    TRect CR = GetCellRect(Cell);
    if (IsCellHasCheck(Cell)) CR.Left += GetCheckIndent(Cell).X + FCheckWidth;
    const TPoint P = GetCellImageIndent(Cell);
    TRect R;
    R.Left = CR.Left + P.X;
    R.Right = std::min(R.Left + FImages->Width(), CR.Right);
    R.Top = CR.Top + P.Y;
    // Measured from the cell's top, without the indent.
    R.Bottom = CR.Top + FImages->Height();
    return R;
}

TRect TCustomGridView::GetTextRect(TCanvas* ACanvas, TRect Rect, int LeftIndent, int TopIndent, TAlignment Alignment,
                                   bool WantReturns, bool WordWrap, const std::string& Text)
{
    HDC DC = ACanvas->Handle();
    int W = 0, H = 0;
    if (WordWrap || WantReturns || FEndEllipsis) {
        DRAWTEXTPARAMS P;
        P.cbSize = 20;
        P.iLeftMargin = LeftIndent;
        P.iRightMargin = FTextRightIndent;
        unsigned Format = DT_NOPREFIX | AlignmentFormat(Alignment);
        // Measured without an ellipsis: the whole text's size.
        if (!WordWrap && !WantReturns) Format |= DT_SINGLELINE | DT_NOCLIP;
        if (WordWrap) Format |= DT_WORDBREAK;
        TRect M = Rect;
        DrawTextEx(DC, Text, M, Format | DT_CALCRECT, &P);
        W = std::max(Rect.Width(), M.Width());
        H = std::max(Rect.Height(), M.Height());
    } else {
        // Measured as ExtTextOut draws it: one line in the canvas's font.
        TRect M{0, 0, 0, 0};
        DrawTextEx(DC, Text, M, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_CALCRECT, nullptr);
        W = std::max(Rect.Width(), M.Width() + LeftIndent + FTextRightIndent);
        H = std::max(Rect.Height(), M.Height());
    }
    TRect R;
    R.Top = Rect.Top;
    R.Bottom = R.Top + H;
    switch (Alignment) {
    case taRightJustify:
        R.Right = Rect.Right;
        R.Left = R.Right - W;
        break;
    case taCenter:
        R.Left = Rect.Left - (W - Rect.Width()) / 2;
        R.Right = R.Left + W;
        break;
    default:
        R.Left = Rect.Left;
        R.Right = R.Left + W;
        break;
    }
    return R;
}

TRect TCustomGridView::GetCellTextBounds(TGridCell Cell)
{
    if (Cell.Col < 0 || Cell.Col >= FColumns->Count()) return TRect{};
    TCanvas* C = Canvas();
    // The canvas takes the cell's font first.
    GetCellColors(Cell, C);
    const TPoint TI = GetCellTextIndent(Cell);
    const std::string Text = GetCellText(Cell);
    const TCellLayout L = ColumnLayout(FColumns.get(), Cell.Col);
    TRect R{};
    if (L.WordWrap) {
        // Wrapped at the width the editor would have.
        R = GetEditRect(Cell);
        OffsetRect(R, -R.Left, -R.Top);
        R.Bottom = R.Top;
    }
    R = GetTextRect(C, R, TI.X, TI.Y, L.Alignment, L.WantReturns, L.WordWrap, Text);
    OffsetRect(R, -R.Left, -R.Top);
    return R;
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

void TCustomGridView::InvalidateGrid()
{
    InvalidateEdit();
    InvalidateClientRect(GetGridRect());
}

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

// --- update operations -------------------------------------------------------------------------

void TCustomGridView::UpdateColors()
{
    FHeader->GridColorChanged(Color());
    FFixed->GridColorChanged(Color());
}

void TCustomGridView::UpdateFonts()
{
    FHeader->GridFontChanged(Font());
    FFixed->GridFontChanged(Font());
}

void TCustomGridView::UpdateFixed()
{
    // Re-clamps the fixed count to the current columns.
    FFixed->SetCount(FFixed->Count());
}

void TCustomGridView::UpdateHeader()
{
    if (FHeader->AutoSynchronize() || FHeader->Synchronized())
        FHeader->SynchronizeSections();
    else
        FHeader->UpdateSections();
    // Re-evaluates the automatic height against the new fonts and images.
    FHeader->SetSectionHeight(FHeader->SectionHeight());
}

void TCustomGridView::UpdateRows()
{
    // Re-evaluates the automatic row height.
    FRows->SetHeight(FRows->Height());
}

void TCustomGridView::UpdateScrollBars()
{
    // Held without redrawing: the size message that a scroll bar appearing or
    // vanishing sends must not come back here, and the pipelines repaint
    // after this step anyway.
    {
        TCountGuard Locked(FUpdateLock);   // LockUpdate, released without a redraw
        // A horizontal bar that appears or vanishes changes the height that
        // the vertical range was computed from, and the lock keeps its size
        // message from coming back here: both ranges are set again until the
        // cells area stays put, so the last row stays reachable. Three passes are enough for both bars to
        // appear (or vanish) one after the other.
        for (int Pass = 0; Pass < 3; ++Pass) {
            const TRect Area = GetGridRect();
            // The vertical range, in rows.
            int Max = 0, Page = 0, Line = 0;
            if (FRows->Count() > 0 && FRows->Height() > 0) {
                Max = FRows->Count() - 1;
                Page = GetGridHeight() / FRows->Height() - 1;
                Line = 1;
            }
            FVertScrollBar->SetLineSize(std::max(FRows->Height(), 1));
            FVertScrollBar->SetParams(0, Max, Line, Page);
            // The horizontal range, in pixels of the scrollable columns.
            Max = 0, Page = 0, Line = 0;
            if (FColumns->Count() > 0) {
                Max = GetColumnsWidth(0, FColumns->Count() - 1) - GetFixedWidth();
                Page = GetGridRect().Width() - GetFixedWidth();
                Line = 8;
            }
            FHorzScrollBar->SetLineSize(1);
            FHorzScrollBar->SetParams(0, Max, Line, Page);
            if (GetGridRect() == Area) break;
        }
    }
}

void TCustomGridView::UpdateVisOriginSize()
{
    // The visible scrollable columns.
    if (FColumns->Count() == 0) {
        FVisOrigin.Col = 0;
        FVisSize.Col = 0;
    } else {
        // x runs along the right edges of the scrollable columns.
        int X = ClientRect().Left + GetFixedWidth() - FHorzScrollBar->Position();
        const int F = GetFixedRect().Right;
        int I = FFixed->Count();
        // The origin is the first column whose right edge reaches past the
        // fixed area; the last column is taken without testing.
        while (I < FColumns->Count() - 1) {
            X += FColumns->Items(I)->Width();
            if (X >= F) break;
            ++I;
        }
        FVisOrigin.Col = I;
        const int G = GetGridRect().Right;
        while (I < FColumns->Count() - 1 && X < G) {
            ++I;
            X += FColumns->Items(I)->Width();
        }
        FVisSize.Col = I - FVisOrigin.Col + 1;
    }
    // The visible rows; a partly visible last row counts.
    if (FRows->Count() <= 0 || FRows->Height() <= 0) {
        FVisOrigin.Row = 0;
        FVisSize.Row = 0;
    } else {
        FVisOrigin.Row = FVertScrollBar->Position();
        // A grid shorter than its header has no room for any row.
        const int H = std::max(GetGridHeight(), 0);
        FVisSize.Row = H / FRows->Height() + (H % FRows->Height() > 0 ? 1 : 0);
        if (FVisOrigin.Row + FVisSize.Row > FRows->Count()) FVisSize.Row = FRows->Count() - FVisOrigin.Row;
    }
}

void TCustomGridView::UpdateScrollPos()
{
    // Re-applies the visible origin as positions.
    FVertScrollBar->SetPosition(FVisOrigin.Row);
    FHorzScrollBar->SetPosition(GetColumnsWidth(FFixed->Count(), FVisOrigin.Col - 1));
}
