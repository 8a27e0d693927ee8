// The grid's side of in-place editing: when an editor may be shown, making
// (or replacing) it, loading and placing it for the cursor cell, starting
// an edit, handing the text to the host (apply), abandoning it (cancel,
// undo) and closing it. The editor control is GridEdit.cpp.
//
// Nothing typed is lost: when the host refuses a value by raising from
// OnSetEditText, the editor stays open on its cell with the text, the focus
// goes back into it and the exception abandons whatever asked for the apply
// (the cursor move, the Return, the exit from the grid).
#include "grid/GridEdit.h"

#include "grid/GridColumns.h"
#include "toolkit/Guards.h"
#include "toolkit/MaskEdit.h"

// --- factory and queries ----------------------------------------------------------------------

TCustomGridEdit* TCustomGridView::CreateEdit(TGridEditClass EditClass)
{
    if (EditClass == nullptr) EditClass = &NewGridEdit<TGridEdit>;
    return EditClass(this);
}

TGridEditClass TCustomGridView::GetEditClass(TGridCell)
{
    return &NewGridEdit<TGridEdit>;
}

bool TCustomGridView::EditCanShow(TGridCell)
{
    // Never while the grid is loaded, read, destroyed or designed.
    const TComponentState State = ComponentState();
    if (IsLoadingOrReading() || State.Contains(csDestroying) || State.Contains(csDesigning)) return false;
    // Nothing to edit without a scrollable column and a row.
    if (FColumns->Count() == FFixed->Count() || FRows->Count() == 0) return false;
    // With AlwaysEdit the editor shows on a grid without the focus too.
    return HandleAllocated() && FAllowEdit && (FAlwaysEdit || IsActiveControl());
}

// --- the Editing property and the entry points ---------------------------------------------------

void TCustomGridView::SetEditing(bool Value)
{
    if (Value && FAllowEdit) {
        // The editor opens only when the grid has, or can take, the focus.
        if (AcquireFocus()) ShowEdit();
    } else if (!Value && FEditing) {
        // A refused text raises here: the editor stays open and
        //    OnChangeEditing does not fire.
        UpdateEditText();
        if (!FAlwaysEdit) HideEdit();
    }
    // OnChangeEditing fires on every assignment, also when nothing changed.
    ChangeEditing();
}

void TCustomGridView::ShowEdit()
{
    UpdateEdit(true);
}

void TCustomGridView::ShowEditChar(char32_t Ch)
{
    // The typed text shows where it goes: a cursor cell scrolled out of
    // view comes back first.
    MakeCellVisible(FCellFocused, false);
    SetEditing(true);
    // Queued: it arrives once the editor is shown and focused, and replaces
    // the text the editor selected when it was loaded.
    if (FEdit != nullptr && Editing()) PostMessage(FEdit->Handle(), WM_CHAR, static_cast<WPARAM>(Ch), 0);
}

void TCustomGridView::ApplyEdit()
{
    SetEditing(false);
}

void TCustomGridView::CancelEdit()
{
    if (!Editing()) return;
    // Kept for the event: hiding the editor clears the edit cell.
    const TGridCell Cell = FEditCell;
    // An editor that is always open stays, with the cell's text again.
    if (!FAlwaysEdit) HideEdit();
    else UpdateEditContents(false);
    // The host hears of it once the editor is closed or reloaded.
    EditCanceled(Cell);
}

void TCustomGridView::UndoEdit()
{
    if (FEdit != nullptr && EditCanUndo(FEditCell)) FEdit->Perform(WM_UNDO);
}

// --- loading, showing, hiding -----------------------------------------------------------------------

void TCustomGridView::UpdateEdit(bool Activate)
{
    // Create: the editor of the cursor cell's class; the one there is when
    // it is exactly of that class, else a new one.
    auto Create = [this] {
        const TGridEditClass K = GetEditClass(FCellFocused);
        if (FEdit != nullptr && FEditClass == K) return;
        if (FEdit != nullptr) {
            TCustomGridEdit* Old = FEdit;
            // A parked editor is hidden now, as it would have been, so that
            // the focus is back on the grid when it goes.
            if (FEditParked) {
                FEditParked = false;
                TValueGuard<bool> NotFollowing(FEditFollowing, false);
                Old->Hide();
            }
            FEdit = nullptr;
            delete Old;
        }
        FEdit = CreateEdit(K);
        FEditClass = K;
        FEdit->SetParent(this);
        FEdit->SetGrid(this);
    };
    // Prepare: loaded with the cell's contents and style; the whole text
    // selected, so that a typed character replaces it.
    auto Prepare = [this] {
        FEditCell = FCellFocused;
        FEdit->UpdateContents();
        FEdit->UpdateStyle();
        FEdit->SelectAll();
    };
    // The cursor's cell is gone or hidden: in the middle of an update
    // pipeline an open edit waits for UpdateCursor, which applies or
    // cancels it; hiding it here would drop the text. The empty cursor has
    // nothing to edit.
    if (!IsCellValid(FCellFocused)) {
        if (!Editing()) HideEdit();
        return;
    }
    // A grid that may not show an editor now closes the one that is open.
    if (!EditCanShow(FCellFocused)) {
        AbandonEdit();
        return;
    }
    if (FEdit == nullptr) {
        // The first editor.
        Create();
        Prepare();
    } else if (!IsCellEqual(FEditCell, FCellFocused) || !Editing()) {
        // Another cell, or an editor not in use: reloaded for the cursor
        // cell, and shown when asked, when it was open or when it is always
        // open.
        Activate = Activate || Editing() || FAlwaysEdit;
        HideEdit();
        Create();
        Prepare();
    }
    // An open editor on the same cell only takes its colours and place
    // again.
    if (Activate) FEdit->Show();
}

void TCustomGridView::HideEdit()
{
    if (FEdit == nullptr) return;
    FEditCell = GridCell(-1, -1);
    FEdit->Hide();
}

void TCustomGridView::AbandonEdit()
{
    // The host hears that the typed text went: an edit that nobody applies
    // is cancelled with its event, never dropped without a word.
    const bool WasEditing = Editing();
    const TGridCell Cell = FEditCell;
    HideEdit();
    if (WasEditing) EditCanceled(Cell);
}

void TCustomGridView::UpdateEditText()
{
    // The editor was loaded read-only from IsCellReadOnly(EditCell). A
    // cell whose column was hidden while it was edited still takes its
    // text; one that no longer exists does not (UpdateCursor cancels that
    // edit with its event).
    if (FReadOnly || FEdit == nullptr || FEdit->ReadOnly() || !IsCellValidEx(FEditCell, true, false)) return;
    // Taken before the handler runs, which may change the text.
    const bool WasEditing = Editing();
    std::string Value = FEdit->Text();
    // The editor shows the value as the handler left it, also when the
    // handler refused it.
    try {
        SetEditText(FEditCell, Value);
    } catch (...) {
        if (FEdit != nullptr && FEdit->Text() != Value) FEdit->SetText(Value);
        // Back to the cell and into the editor; the caller's action is
        // abandoned with the exception.
        MakeCellVisible(FCellFocused, false);
        if (WasEditing && FEdit != nullptr && FEdit->HandleAllocated() && IsWindowVisible(FEdit->Handle()))
            FEdit->SetFocus();
        throw;
    }
    if (FEdit != nullptr && FEdit->Text() != Value) FEdit->SetText(Value);
}

void TCustomGridView::UpdateText()
{
    UpdateEditText();
}

void TCustomGridView::UpdateEditContents(bool SaveText)
{
    if (!Editing()) return;
    const std::string T = FEdit->Text();
    HideEdit();
    UpdateEdit(true);
    if (SaveText && FEdit != nullptr) FEdit->SetText(T);
}

void TCustomGridView::InvalidateEdit()
{
    if (Editing()) FEdit->Invalidate();
}

// --- the grid stops being the active control -------------------------------------------------------

void TCustomGridView::CMExit(TMessage& Message)
{
    // The edit is applied before the host hears of the exit; a refused text
    // raises out of here and the host's OnExit does not run.
    SetEditing(false);
    TCustomControl::CMExit(Message);
}
