// The inspector's mouse: hit tests that always find a cell for a point
// beside or beyond the rows (so a drag above or below the sheet walks the
// cursor on), and the divider between names and values, which the mouse
// drags to size the name column since the header that would do it is hidden.
#include "inspector/Inspector.h"

#include "grid/GridColumns.h"
#include "grid/GridHeader.h"

#include <algorithm>

TRect TCustomInspector::VisibleCellsRect() const
{
    const TGridCell Origin = VisOrigin();
    return GetCellsRect(GridCell(0, Origin.Row), GridCell(1, Origin.Row + VisSize().Row - 1));
}

int TCustomInspector::GetColumnAt(int X, int Y) const
{
    // Only the inspector's own two-column shape has a left and a right side.
    if (Columns()->Count() != 2) return TCustomGridView::GetColumnAt(X, Y);
    const TRect R = VisibleCellsRect();
    if (X < R.Left) return 0;
    if (X >= R.Right) return 1;
    return TCustomGridView::GetColumnAt(X, Y);
}

int TCustomInspector::GetRowAt(int X, int Y) const
{
    const int Count = Rows()->Count();
    // Without rows there is nothing to find above or below.
    if (Count == 0) return -1;
    const TRect R = VisibleCellsRect();
    if (Y < R.Top) return std::max(VisOrigin().Row - 1, 0);
    if (Y >= R.Bottom) return std::min(VisOrigin().Row + VisSize().Row, Count - 1);
    return TCustomGridView::GetRowAt(X, Y);
}

// --- the divider ----------------------------------------------------------------------------

bool TCustomInspector::IsOnDivider(int X) const
{
    if (Columns()->Count() == 0) return false;
    const int W = Columns()->Items(0)->Width();
    return X >= W - 4 && X <= W;
}

void TCustomInspector::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A press that cannot take the focus does nothing, not even in the
    // base handling, and gives the capture back.
    if (!AcquireFocus()) {
        SetMouseCapture(false);
        return;
    }
    // The divider sizes the name column through the column-sizing drag
    // of the header, whose limits ColumnResizing keeps.
    TGridHeaderSections* Sections = Header()->Sections();
    if (Button == mbLeft && IsOnDivider(X) && Sections->Count() > 0) {
        StartColResize(Sections->Items(0), X);
        return;
    }
    // Any other press is the grid's.
    TCustomGridView::MouseDown(Button, Shift, X, Y);
}

void TCustomInspector::WMNCHitTest(TMessage& Message)
{
    TCustomGridView::WMNCHitTest(Message);
    FDividerHitTest = ScreenToClient(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
}

void TCustomInspector::WMSetCursor(TMessage& Message)
{
    const int Hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(Message.LParam)));
    // Only X counts: the divider runs the full height of the sheet.
    if (Hit == HTCLIENT && !ComponentState().Contains(csDesigning) && HandleAllocated() &&
        IsOnDivider(FDividerHitTest.X)) {
        SetWindowCursor(Handle(), crHSplit);
        Message.Result = 1;
        return;
    }
    TCustomGridView::WMSetCursor(Message);
}
