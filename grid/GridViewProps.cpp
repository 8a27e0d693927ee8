// Setters of the grid's options. Each compares first and does nothing when
// the value is unchanged (CursorKeys excepted); the couplings between them
// (RowSelect and AllowEdit exclude each other, AllowSelect false means
// RowSelect, AlwaysEdit needs AllowEdit, cell tips need hints) are kept by
// the setters calling each other.
#include "grid/GridView.h"

#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "toolkit/ImageList.h"
#include "toolkit/ScrollBars.h"

void TCustomGridView::SetAllowEdit(bool Value)
{
    if (FAllowEdit == Value) return;
    FAllowEdit = Value;
    if (Value) {
        SetRowSelect(false);
    } else {
        SetAlwaysEdit(false);
        AbandonEdit();
    }
    ChangeEditMode();
}

void TCustomGridView::SetAllowSelect(bool Value)
{
    if (FAllowSelect == Value) return;
    FAllowSelect = Value;
    SetRowSelect(FRowSelect || !FAllowSelect);
    InvalidateFocus();
}

void TCustomGridView::SetAlwaysEdit(bool Value)
{
    if (FAlwaysEdit == Value) return;
    FAlwaysEdit = Value;
    if (!Value) {
        AbandonEdit();
    } else {
        SetAllowEdit(true);
        SetEditing(true);
    }
}

void TCustomGridView::SetAlwaysSelected(bool Value)
{
    if (FAlwaysSelected == Value) return;
    FAlwaysSelected = Value;
    FCellSelected = FCellSelected || FAlwaysSelected;
    InvalidateFocus();
}

void TCustomGridView::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    RecreateWnd();
}

void TCustomGridView::SetCheckBoxes(bool Value)
{
    if (FCheckBoxes == Value) return;
    FCheckBoxes = Value;
    UpdateRows();
    UpdateEdit(Editing());
    InvalidateGrid();
}

void TCustomGridView::SetCheckStyle(TGridCheckStyle Value)
{
    if (FCheckStyle == Value) return;
    FCheckStyle = Value;
    InvalidateGrid();
}

void TCustomGridView::SetCursorKeys(TGridCursorKeys Value)
{
    // Dragging the cursor with the mouse implies clicking it there.
    if (Value.Contains(gkMouseMove)) Value.Include(gkMouse);
    FCursorKeys = Value;
}

void TCustomGridView::SetEndEllipsis(bool Value)
{
    if (FEndEllipsis == Value) return;
    FEndEllipsis = Value;
    InvalidateGrid();
}

void TCustomGridView::SetFlatBorder(bool Value)
{
    if (FFlatBorder == Value) return;
    FFlatBorder = Value;
    RecreateWnd();
}

void TCustomGridView::SetFlatScrollBars(bool Value)
{
    if (FFlatScrollBars == Value) return;
    // A window that exists switches now; one made later does so in CreateWnd.
    if (HandleAllocated()) {
        if (!Value) UninitializeFlatSB(Handle());
        else if (!InitializeFlatSB(Handle())) Value = false;
    }
    FFlatScrollBars = Value;
}

void TCustomGridView::SetGridColor(TColor Value)
{
    if (FGridColor == Value) return;
    FGridColor = Value;
    Invalidate();
}

void TCustomGridView::SetGridLines(bool Value)
{
    if (FGridLines == Value) return;
    FGridLines = Value;
    UpdateRows();
    UpdateEdit(Editing());
    Invalidate();
}

void TCustomGridView::SetGridStyle(TGridStyles Value)
{
    if (FGridStyle == Value) return;
    FGridStyle = Value;
    UpdateRows();
    UpdateEdit(Editing());
    Invalidate();
}

void TCustomGridView::SetHideSelection(bool Value)
{
    if (FHideSelection == Value) return;
    FHideSelection = Value;
    InvalidateFocus();
}

void TCustomGridView::SetImageIndexDef(int Value)
{
    if (FImageIndexDef == Value) return;
    FImageIndexDef = Value;
    InvalidateGrid();
}

void TCustomGridView::SetImageHighlight(bool Value)
{
    if (FImageHighlight == Value) return;
    FImageHighlight = Value;
    InvalidateGrid();
}

void TCustomGridView::SetImages(TImageList* Value)
{
    if (FImages == Value) return;
    if (FImages != nullptr) {
        // Detach through the link: a list that is being destroyed has already let
        // its links go and is no longer a whole image list.
        if (TImageList* L = FImagesLink->Sender()) L->UnRegisterChanges(FImagesLink.get());
        // The header may still show the same list; its own removal request
        // keeps it informed, so only drop ours when nobody else needs it.
        if (FHeader == nullptr || FHeader->Images() != FImages) RemoveFreeNotification(FImages);
    }
    FImages = Value;
    if (FImages != nullptr) {
        FImages->RegisterChanges(FImagesLink.get());
        FImages->FreeNotification(this);
    }
    UpdateRows();
    UpdateEdit(Editing());
    InvalidateGrid();
}

void TCustomGridView::SetReadOnly(bool Value)
{
    if (FReadOnly == Value) return;
    FReadOnly = Value;
    UpdateEditContents(true);
}

void TCustomGridView::SetRowSelect(bool Value)
{
    if (FRowSelect == Value) return;
    FRowSelect = Value;
    if (Value) SetAllowEdit(false);
    SetAllowSelect(FAllowSelect || !FRowSelect);
    InvalidateGrid();
}

void TCustomGridView::SetShowCellTips(bool Value)
{
    if (FShowCellTips == Value) return;
    FShowCellTips = Value;
    SetShowHint(FShowCellTips || ShowHint());
}

void TCustomGridView::SetShowFocusRect(bool Value)
{
    if (FShowFocusRect == Value) return;
    FShowFocusRect = Value;
    InvalidateFocus();
}

void TCustomGridView::SetShowHeader(bool Value)
{
    if (FShowHeader == Value) return;
    FShowHeader = Value;
    UpdateScrollBars();
    UpdateVisOriginSize();
    UpdateEdit(Editing());
    UpdateCursor();
    Invalidate();
}

void TCustomGridView::SetTextRightIndent(int Value)
{
    if (FTextRightIndent == Value) return;
    FTextRightIndent = Value;
    UpdateEdit(Editing());
    InvalidateGrid();
}

void TCustomGridView::SetTextTopIndent(int Value)
{
    if (FTextTopIndent == Value) return;
    FTextTopIndent = Value;
    UpdateRows();
    UpdateEdit(Editing());
    InvalidateGrid();
}

TCustomGridColumn* TCustomGridView::EditColumn() const
{
    if (FEditCell.Col < 0 || FEditCell.Col > FColumns->Count() - 1) return nullptr;
    return FColumns->Items(FEditCell.Col);
}
