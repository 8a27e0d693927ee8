// The mouse: the filter that drops clicks when the focus cannot be taken,
// the hit test and the sizing cursor, clicks in the cells (cursor, cell and
// check-box clicks, double clicks that edit), dragging the cursor, and the
// two drags that start in the header: sizing a column by a section border
// (with an xor line, or live with ColumnsFullDrag) and holding a section down
// like a button. A double click on a border fits the column to its contents.
//
// Mouse tracking is one state, FMouseTracking, with the fields of the drag it
// names in a struct of their own (FColResize, FHeaderClick). A drag ends with
// the next release of any button, is aborted by a right press, and keeps the
// mouse captured meanwhile, so that moves and the release outside the window
// still come here.
#include "grid/GridView.h"

#include "grid/GridColumns.h"
#include "grid/GridEdit.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "toolkit/Guards.h"

#include <algorithm>

namespace {

bool SectionIn(const TGridHeaderSections* Sections, const TGridHeaderSection* Section)
{
    for (int I = 0; I < Sections->Count(); ++I) {
        const TGridHeaderSection* S = Sections->Items(I);
        if (S == Section) return true;
        if (S->HasSections() && SectionIn(S->Sections(), Section)) return true;
    }
    return false;
}

// A host handler may rebuild the header while a drag runs (columns deleted
// in OnColumnResizing, say); a section that has gone is not touched again.
bool SectionAlive(const TGridHeader* Header, const TGridHeaderSection* Section)
{
    return Section != nullptr && SectionIn(Header->Sections(), Section);
}

} // namespace

// --- messages -------------------------------------------------------------------------------

void TCustomGridView::WndProc(TMessage& Message)
{
    // A left click on a grid that cannot take the focus is dropped whole:
    // no cursor move, no OnMouseDown.
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) &&
        !ComponentState().Contains(csDesigning) && !Focused() && !AcquireFocus())
        return;
    TCustomControl::WndProc(Message);
}

void TCustomGridView::WMLButtonDown(TMessage& Message)
{
    TCustomControl::WMLButtonDown(Message);
    // A quick second click on the editor that this click opened counts as
    // a double click there.
    if (FEdit != nullptr) FEdit->SetClickTime(GetMessageTime());
}

void TCustomGridView::WMNCHitTest(TMessage& Message)
{
    TCustomControl::WMNCHitTest(Message);
    FHitTest = ScreenToClient(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
}

void TCustomGridView::WMSetCursor(TMessage& Message)
{
    if (!ComponentState().Contains(csDesigning) && HandleAllocated()) {
        const int Hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(Message.LParam)));
        // The split cursor over a sizing zone, and all through a sizing drag
        // (the mouse runs ahead of the border it drags).
        const bool OverZone = Hit == HTCLIENT && FShowHeader && PtInRect(GetHeaderRect(), FHitTest) &&
                              GetResizeSectionAt(FHitTest.X, FHitTest.Y) != nullptr;
        if (ColResizing() || OverZone) {
            SetWindowCursor(Handle(), crHSplit);
            Message.Result = 1;
            return;
        }
    }
    TCustomControl::WMSetCursor(Message);
}

// --- hooks ----------------------------------------------------------------------------------

void TCustomGridView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Focus refused: the press ends here, and the capture the toolkit took
    // for it goes.
    if (!AcquireFocus()) {
        SetMouseCapture(false);
        return;
    }
    const TPoint P{X, Y};
    const bool Double = Shift.Contains(ssDouble);
    // The header: a border sizes (or on a double click fits) its column,
    // a section is a button. Nothing here reaches OnMouseDown.
    if (Button == mbLeft && FShowHeader && PtInRect(GetHeaderRect(), P)) {
        if (TGridHeaderSection* Section = GetResizeSectionAt(X, Y)) {
            if (!Double) {
                StartColResize(Section, X);
                return;
            }
            // The first click of the pair started and ended a drag without a
            // move, which changed nothing.
            const int Col = Section->ResizeColumnIndex();
            if (Col < 0 || Col >= FColumns->Count()) return;
            TCustomGridColumn* Column = FColumns->Items(Col);
            int W = std::min(Column->MaxWidth(), GetColumnMaxWidth(Col));
            ColumnAutoSize(Col, W);
            ColumnResize(Col, W);
            // The column is sized as by a drag; a synchronized header
            // follows its column.
            TValueGuard Sizing(FMouseTracking, mtColResizing, mtNone);
            Column->SetWidth(W);
            return;
        }
        if (!Double) {
            if (TGridHeaderSection* Section = GetSectionAt(X, Y)) {
                // A flat header has no pressed look: it clicks at once, any
                // section, whatever the clicking options say.
                if (FHeader->Flat()) HeaderClick(Section);
                else StartHeaderClick(Section, X, Y);
            }
        }
        return;
    }
    // The cells: the press moves the cursor, clicks a check box or, doubled
    // on the cursor cell, starts an edit.
    if ((Button == mbLeft || (Button == mbRight && FRightClickSelect)) && FCursorKeys.Contains(gkMouse) &&
        PtInRect(GetGridRect(), P)) {
        const TGridCell Cell = GetCellAt(X, Y);
        if (IsCellEmpty(Cell)) {
            // The free field: the cursor stays, its highlight goes (unless
            // AlwaysSelected keeps it).
            SetCursor(FCellFocused, false, false);
        } else {
            SetCursor(Cell, true, true);
            CellClick(Cell, Shift, X, Y);
            // The grid keeps no check state: the host hears of the click and
            // changes its data; no edit starts, no OnMouseDown.
            if (PtInRect(GetCheckRect(Cell), P)) {
                CheckClick(Cell);
                return;
            }
        }
        if (Double && Cell == FCellFocused && FAllowEdit) {
            SetEditing(true);
            if (Editing()) return;
        }
    }
    // A right press aborts a drag in progress.
    if (Button == mbRight) {
        if (ColResizing()) {
            StopColResize(true);
            return;
        }
        if (HeaderClicking()) {
            StopHeaderClick(true);
            return;
        }
    }
    // Whatever is left reaches OnMouseDown.
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGridView::MouseMove(TShiftState Shift, int X, int Y)
{
    // During a drag OnMouseMove does not fire.
    if (ColResizing()) {
        StepColResize(X, Y);
        return;
    }
    if (HeaderClicking()) {
        StepHeaderClick(X, Y);
        return;
    }
    if ((Shift.Contains(ssLeft) || (Shift.Contains(ssRight) && FRightClickSelect)) &&
        FCursorKeys.Contains(gkMouseMove)) {
        const TGridCell Cell = GetCellAt(X, Y);
        if (!IsCellEmpty(Cell) && Cell != FCellFocused) {
            SetCursor(Cell, true, true);
            // An always-open editor follows the dragged cursor.
            if (Cell == FCellFocused && FAlwaysEdit) {
                SetEditing(true);
                if (Editing()) return;
            }
        }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGridView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (ColResizing()) {
        StopColResize(false);
        return;
    }
    if (HeaderClicking()) {
        StopHeaderClick(false);
        return;
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

// --- column sizing ----------------------------------------------------------------------------

bool TCustomGridView::IsResizeLineShown() const
{
    // Live sizing of a real column moves the columns themselves; the xor
    // line is drawn otherwise (and for a section beyond the columns).
    const bool LineInUse = !FColumnsFullDrag || FColResize.Index >= FColumns->Count();
    return ColResizing() && FColResize.Count > 0 && LineInUse;
}

void TCustomGridView::StartColResize(TGridHeaderSection* Section, int X)
{
    // The sized column and its limits; a section beyond the columns
    // sizes only itself, between 0 and 10000.
    FColResize.Section = Section;
    FColResize.Index = Section->ResizeColumnIndex();
    if (FColResize.Index >= 0 && FColResize.Index <= FColumns->Count() - 1) {
        const TCustomGridColumn* Column = FColumns->Items(FColResize.Index);
        FColResize.Rect = GetColumnRect(FColResize.Index);
        FColResize.MinWidth = Column->MinWidth();
        FColResize.MaxWidth = Column->MaxWidth();
    } else {
        FColResize.Rect = Section->BoundsRect();
        FColResize.MinWidth = 0;
        FColResize.MaxWidth = 10000;
    }
    // The line runs from the top of the sized section to the bottom of
    // the control.
    FColResize.Rect.Top = Section->Level() * FHeader->SectionHeight();
    FColResize.Rect.Bottom = Height();
    // The border follows the mouse at the distance it was grabbed.
    FColResize.Pos = FColResize.Rect.Right;
    FColResize.Offset = FColResize.Pos - X;
    FColResize.Count = 0;
    FMouseTracking = mtColResizing;
    SetMouseCapture(true);
}

void TCustomGridView::StepColResize(int X, int)
{
    if (!ColResizing()) return;
    auto Clamp = [this](int W) { return std::min(std::max(W, FColResize.MinWidth), FColResize.MaxWidth); };
    // The proposed width, limited, offered to the host, limited again.
    X += FColResize.Offset;
    int W = Clamp(X - FColResize.Rect.Left);
    ColumnResizing(FColResize.Index, W);
    W = Clamp(W);
    X = FColResize.Rect.Left + W;
    const bool LineInUse = !FColumnsFullDrag || FColResize.Index >= FColumns->Count();
    // No change of width: the first step shows the line where it is.
    if (X == FColResize.Pos) {
        if (FColResize.Count == 0 && LineInUse) PaintResizeLine();
        ++FColResize.Count;
        return;
    }
    // The xor line at the old place is removed by drawing it again.
    if (FColResize.Count > 0 && LineInUse) PaintResizeLine();
    ++FColResize.Count;
    FColResize.Pos = X;
    if (FColumnsFullDrag && FColResize.Index < FColumns->Count()) {
        // Live: only the cells right of the column's left edge and the
        // top-level section above it are repainted, once, at the new width.
        const TRect Fixed = GetFixedRect();
        TRect R = ClientRect();
        R.Left = GetColumnRect(FColResize.Index).Left;
        if (FColResize.Index >= FFixed->Count()) R.Left = std::max(R.Left, Fixed.Right);
        // Scrolled to the end, a shrinking column pulls the columns left of
        // it to the right instead (the position is clamped to the new range).
        const TGridScrollBar* H = FHorzScrollBar.get();
        const bool AtEnd = H->Max() - H->Min() > H->PageStep() && H->Position() == H->Max() - H->Min() - H->PageStep();
        if (FColumns->Items(FColResize.Index)->Width() > W && AtEnd && FColResize.Index < FColumns->Count() - 1) {
            R.Left = Fixed.Right;
            R.Right = GetColumnRect(FColResize.Index + 1).Left;
        }
        InvalidateClientRect(R);
        if (const TGridHeaderSection* Top = GetHeaderSection(FColResize.Index, 0)) {
            TRect B = Top->BoundsRect();
            B.Bottom = GetHeaderRect().Bottom;
            InvalidateClientRect(B);
        }
        {
            TCountGuard Locked(FUpdateLock);   // LockUpdate, released without a redraw
            FColumns->Items(FColResize.Index)->SetWidth(W);
        }
        Update();
    } else {
        // Otherwise the line at the new place.
        PaintResizeLine();
    }
}

void TCustomGridView::StopColResize(bool Abort)
{
    if (!ColResizing()) return;
    auto Clamp = [this](int W) { return std::min(std::max(W, FColResize.MinWidth), FColResize.MaxWidth); };
    TFinally Stopped([this] { FMouseTracking = mtNone; });
    SetMouseCapture(false);
    // A press and release without a move changes nothing.
    if (FColResize.Count > 0) {
        if (IsResizeLineShown()) PaintResizeLine();
        if (!Abort) {
            int W = Clamp(FColResize.Pos - FColResize.Rect.Left);
            ColumnResize(FColResize.Index, W);
            W = Clamp(W);
            if (FColResize.Index >= 0 && FColResize.Index < FColumns->Count())
                FColumns->Items(FColResize.Index)->SetWidth(W);
            if (SectionAlive(FHeader.get(), FColResize.Section)) FColResize.Section->SetWidth(W);
        }
    }
}

// --- header sections as buttons ----------------------------------------------------------------

bool TCustomGridView::IsHeaderPressed(TGridHeaderSection* Section) const
{
    return FHeaderClick.Pressed && (Section == nullptr || Section == FHeaderClick.Section);
}

void TCustomGridView::StartHeaderClick(TGridHeaderSection* Section, int X, int Y)
{
    bool AllowClick = false;
    HeaderClicking(Section, AllowClick);
    if (!AllowClick) return;
    FHeaderClick.Section = Section;
    FHeaderClick.Rect = Section->BoundsRect();
    FHeaderClick.Pressed = false;
    FMouseTracking = mtHeaderClicking;
    SetMouseCapture(true);
    StepHeaderClick(X, Y);
}

void TCustomGridView::StepHeaderClick(int X, int Y)
{
    if (!HeaderClicking()) return;
    // The section looks pressed while the mouse is over it.
    const bool In = PtInRect(FHeaderClick.Rect, TPoint{X, Y});
    if (In == FHeaderClick.Pressed) return;
    FHeaderClick.Pressed = In;
    InvalidateClientRect(FHeaderClick.Rect);
}

void TCustomGridView::StopHeaderClick(bool Abort)
{
    if (!HeaderClicking()) return;
    const bool WasPressed = FHeaderClick.Pressed;
    StepHeaderClick(-1, -1);
    FMouseTracking = mtNone;
    SetMouseCapture(false);
    // Released away from the section: no click.
    if (!Abort && WasPressed && SectionAlive(FHeader.get(), FHeaderClick.Section)) HeaderClick(FHeaderClick.Section);
}
