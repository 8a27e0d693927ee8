// The geometry and the update operations the pipelines run: header and cells
// areas, column sums, the scroll ranges and the visible origin. Everything is
// computed from the settings on each call; only VisOrigin and VisSize are
// kept.
#include "grid/GridView.h"

#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"

#include <algorithm>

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

// --- invalidation -----------------------------------------------------------------------------

void TCustomGridView::InvalidateGrid()
{
    InvalidateEdit();
    InvalidateClientRect(GetGridRect());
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
    LockUpdate();
    try {
        // A bar that appears or vanishes in step 2 changes the height that
        // step 1 used, and the lock keeps its size message from coming back
        // here: the steps run again until the cells area stays put, so the
        // last row stays reachable. Three passes are enough for both bars to
        // appear (or vanish) one after the other.
        for (int Pass = 0; Pass < 3; ++Pass) {
            const TRect Area = GetGridRect();
            // 1. Vertical, in rows.
            int Max = 0, Page = 0, Line = 0;
            if (FRows->Count() > 0 && FRows->Height() > 0) {
                Max = FRows->Count() - 1;
                Page = GetGridHeight() / FRows->Height() - 1;
                Line = 1;
            }
            FVertScrollBar->SetLineSize(std::max(FRows->Height(), 1));
            FVertScrollBar->SetParams(0, Max, Line, Page);
            // 2. Horizontal, in pixels of the scrollable columns.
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
    } catch (...) {
        UnLockUpdate(false);
        throw;
    }
    UnLockUpdate(false);
}

void TCustomGridView::UpdateVisOriginSize()
{
    // 1. Columns.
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
    // 2. Rows; a partly visible last row counts.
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
