// How the data-aware grid moves: the cursor row follows the dataset's
// current record, and every row change the user asks for (keys, clicks, the
// wheel) becomes a move of the dataset. The plain grid's cursor logic still
// picks the target cell; the cursor-move bracket catches the requested cell
// and turns its row difference into a dataset move when the bracket closes.
#include "dbgrid/DBGridView.h"

#include "dataset/DataSet.h"
#include "grid/GridEdit.h"
#include "toolkit/Guards.h"
#include "toolkit/MouseWheel.h"

#include <cstdlib>
#include <exception>
#include <string>

// The bracket around the handling of one key or mouse action. Close ends it
// normally (the pending move is made); when an error passes instead, the
// bracket only closes: an action that failed moves nothing more.
//
// An action that fails while the record is still being edited (the
// database refused the post that leaving the record asked for) gives the
// user back the editor as it was before the action: on the cell typed
// into, with the typed text and the caret or selection. Some actions close
// the editor before they post (Return in the last column applies the edit
// first; a click into another column moves the column first); without this
// the text would sit in the field with nobody looking at it.
class TCustomDBGridView::TCursorMoveBracket {
public:
    explicit TCursorMoveBracket(TCustomDBGridView* Grid) : FGrid(Grid), FUnwinding(std::uncaught_exceptions())
    {
        FGrid->BeginCursorMove();
        // Only the outermost bracket of an action gives the editor back.
        FWasEditing = FGrid->FCursorLock == 1 && FGrid->Editing() && FGrid->Edit() != nullptr;
        if (FWasEditing) {
            FCell = FGrid->EditCell();
            FText = FGrid->Edit()->Text();
            FSelStart = FGrid->Edit()->SelStart();
            FSelLength = FGrid->Edit()->SelLength();
        }
    }
    void Close()
    {
        // EndCursorMove leaves the bracket first and then moves: a move
        // that raises has already closed it.
        FClosed = true;
        FGrid->EndCursorMove(false);
    }
    ~TCursorMoveBracket()
    {
        if (!FClosed) --FGrid->FCursorLock;
        if (FWasEditing && std::uncaught_exceptions() > FUnwinding) KeepEditor();
    }
    TCursorMoveBracket(const TCursorMoveBracket&) = delete;
    TCursorMoveBracket& operator=(const TCursorMoveBracket&) = delete;

private:
    void KeepEditor() noexcept
    {
        TDataSet* DS = FGrid->FDataLink->DataSet();
        if (!FGrid->FDataLink->Active() || DS == nullptr || (DS->State() != dsEdit && DS->State() != dsInsert))
            return;
        // A record that was left after all has nothing to give back.
        if (FGrid->CellFocused().Row != FCell.Row) return;
        if (FGrid->Editing() && FGrid->EditCell() == FCell) return;
        // The error that is passing is the one the user is shown; a second
        // one here would only hide it, so reopening is given up quietly.
        try {
            FGrid->SetCursor(FCell, true, true);
            if (FGrid->CellFocused() != FCell) return;
            FGrid->SetEditing(true);
            TCustomGridEdit* E = FGrid->Edit();
            if (E == nullptr || !FGrid->Editing() || FGrid->EditCell() != FCell) return;
            // The editor is loaded from the field, which holds the applied
            // text in its own form; the user gets back what was typed.
            if (E->Text() != FText) {
                E->SetText(FText);
                FGrid->SetEditorModified(true);
            }
            E->SetSelStart(FSelStart);
            E->SetSelLength(FSelLength);
        } catch (...) {
        }
    }

    TCustomDBGridView* FGrid;
    int FUnwinding;
    bool FClosed = false;
    // The editor as the action found it; meaningful while FWasEditing.
    bool FWasEditing = false;
    TGridCell FCell;
    std::string FText;
    int FSelStart = 0;
    int FSelLength = 0;
};

// --- the cursor row ---------------------------------------------------------------------------

void TCustomDBGridView::SetCursor(TGridCell Cell, bool Selected, bool Visible)
{
    // Inside the bracket a request is only noted: the bracket decides.
    if (FCursorLock > 0 && FCursorRowUpdate == 0) {
        FPendingCell = Cell;
        FPendingSelected = Selected;
        return;
    }
    // Only UpdateCursorRow moves the row: everyone else moves columns.
    if (FCursorRowUpdate == 0) Cell.Row = CellFocused().Row;
    const int OldRow = CellFocused().Row;
    TCustomGridView::SetCursor(Cell, Selected, Visible);
    if (CellFocused().Row != OldRow) {
        InvalidateIndicatorCell(OldRow);
        InvalidateIndicatorCell(CellFocused().Row);
    }
}

void TCustomDBGridView::MakeCellVisible(TGridCell Cell, bool PartialOK)
{
    // The rows never scroll; only the cursor row's cells bring the view
    // horizontally to them.
    if (Cell.Row == CellFocused().Row) TCustomGridView::MakeCellVisible(Cell, PartialOK);
}

void TCustomDBGridView::BeginCursorMove()
{
    if (FCursorLock++ == 0) {
        FPendingCell = CellFocused();
        FPendingSelected = CellSelected();
    }
}

void TCustomDBGridView::EndCursorMove(bool SkipMove)
{
    if (--FCursorLock != 0) return;
    const TGridCell Pending = FPendingCell;
    const bool PendingSelected = FPendingSelected;
    if (Pending == CellFocused() && PendingSelected == CellSelected()) return;
    // The column at once; the row through the dataset, whose scroll report
    // brings the cursor row to the new record.
    SetCursor(GridCell(Pending.Col, CellFocused().Row), PendingSelected, true);
    if (SkipMove || Pending.Row == CellFocused().Row) return;
    if (FDataLink->Active() && FDataLink->DataSet() != nullptr) FDataLink->MoveRecords(Pending.Row - CellFocused().Row);
}

// --- records -------------------------------------------------------------------------------------

bool TCustomDBGridView::NextRecord()
{
    TDataSet* DS = FDataLink->DataSet();
    if (!FDataLink->Active() || DS == nullptr) return false;
    bool Changed = false;
    if (DS->State() == dsInsert && !DS->Modified() && !EditorModified()) {
        // An untouched new record: moving down off it drops it, unless it
        // is the appended one at the end, where there is nowhere to go.
        if (DS->Eof()) return false;
        DS->Cancel();
        SetEditing(false);
        Changed = true;
    } else {
        Changed = FDataLink->MoveRecords(1) != 0;
    }
    if (DS->Eof()) {
        InsertRecord(true);
        if (DS->State() == dsInsert) Changed = true;
    }
    return Changed;
}

bool TCustomDBGridView::PriorRecord()
{
    TDataSet* DS = FDataLink->DataSet();
    if (!FDataLink->Active() || DS == nullptr) return false;
    if (DS->State() == dsInsert && !DS->Modified() && DS->Eof() && !EditorModified()) {
        // Up from an untouched appended record takes it away again.
        SetEditing(false);
        DS->Cancel();
        return true;
    }
    return FDataLink->MoveRecords(-1) != 0;
}

// --- keys ------------------------------------------------------------------------------------------

namespace {

bool IsBracketedKey(uint16_t Key)
{
    switch (Key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE: return true;
    default: return false;
    }
}

} // namespace

void TCustomDBGridView::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (!IsBracketedKey(Key)) {
        TCustomGridView::KeyDown(Key, Shift);
        return;
    }
    TCursorMoveBracket Bracket(this);
    // The column the cursor had before the key: the base handling's own
    // move is only pending inside the bracket.
    const int StartCol = CellFocused().Col;
    TCustomGridView::KeyDown(Key, Shift);
    TDataSet* DS = FDataLink->DataSet();
    if (FDataLink->Active() && DS != nullptr) {
        const bool Ctrl = Shift.Contains(ssCtrl);
        if (CursorKeys().Contains(gkArrows)) {
            switch (Key) {
            case VK_PRIOR: FDataLink->MoveRecords(-VisSize().Row); break;
            case VK_NEXT: FDataLink->MoveRecords(VisSize().Row); break;
            case VK_END:
                if (Ctrl) DS->Last();
                break;
            case VK_HOME:
                if (Ctrl) DS->First();
                break;
            case VK_UP:
                PriorRecord();
                SetCursor(CellFocused(), true, true);
                break;
            case VK_DOWN:
                NextRecord();
                SetCursor(CellFocused(), true, true);
                break;
            default: break;
            }
        }
        if (CursorKeys().Contains(gkTabs) && Key == VK_TAB && !RowSelect()) {
            const bool Back = Shift.Contains(ssShift);
            // Past the row's end Tab goes on at the other end of a row: the
            // next (or previous) record's where there is one, the same
            // record's at either end of the dataset, so that Tab always
            // leaves the edge cell it was pressed on.
            if (!Back && StartCol == Columns()->Count() - 1) {
                NextRecord();
                SetCursor(GetCursorCell(CellFocused(), mkRowHome), true, true);
            } else if (Back && StartCol == Fixed()->RequestedCount()) {
                PriorRecord();
                SetCursor(GetCursorCell(CellFocused(), mkRowEnd), true, true);
            }
        }
        if (Key == VK_ESCAPE) {
            CancelEdit();
            SetCursor(CellFocused(), true, true);
        } else if (Key == VK_INSERT && Shift.Empty() && !Editing()) {
            InsertRecord(false);
        } else if (Key == VK_DELETE && Shift.Empty() && !Editing()) {
            DeleteRecord();
            SetCursor(CellFocused(), true, true);
        }
    }
    Bracket.Close();
}

void TCustomDBGridView::KeyPress(char32_t& Key)
{
    if (!(Key == U'\r' && CursorKeys().Contains(gkReturn) && Editing())) {
        TCustomGridView::KeyPress(Key);
        return;
    }
    TCursorMoveBracket Bracket(this);
    const int StartCol = CellFocused().Col;
    TCustomGridView::KeyPress(Key);
    // Return on the last column goes on to the first cell of the next
    // record, or of the same one at the dataset's end, as Tab does.
    if (StartCol == Columns()->Count() - 1) {
        NextRecord();
        SetCursor(GetCursorCell(CellFocused(), mkRowHome), true, true);
    }
    Bracket.Close();
}

// --- mouse and wheel --------------------------------------------------------------------------------

void TCustomDBGridView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCursorMoveBracket Bracket(this);
    TCustomGridView::MouseDown(Button, Shift, X, Y);
    Bracket.Close();
}

void TCustomDBGridView::MouseMove(TShiftState Shift, int X, int Y)
{
    if (!(Shift.Contains(ssLeft) || (Shift.Contains(ssRight) && RightClickSelect()))) {
        TCustomGridView::MouseMove(Shift, X, Y);
        return;
    }
    TCursorMoveBracket Bracket(this);
    TCustomGridView::MouseMove(Shift, X, Y);
    Bracket.Close();
}

void TCustomDBGridView::WMNCHitTest(TMessage& Message)
{
    TCustomGridView::WMNCHitTest(Message);
    // The indicator lies outside the plain grid's client area but inside
    // the window's: it is client area all the same.
    const TPoint P = ScreenToClient(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
    if (Message.Result == HTBORDER && PtInRect(TCustomGridView::ClientRect(), P)) Message.Result = HTCLIENT;
}

void TCustomDBGridView::WMMouseWheel(TMessage& Message)
{
    if (!FDataLink->Active() || FDataLink->DataSet() == nullptr) {
        TCustomGridView::WMMouseWheel(Message);
        return;
    }
    // As the scroll bar's line scrolls: three records a whole notch, in one
    // move (one scroll of the pixels); parts of a notch add up. The dataset
    // stops at either end by itself.
    FWheelCarry += TWMMouseWheel(Message).WheelDelta;
    const int Notches = FWheelCarry / WheelDeltaPerNotch;
    FWheelCarry -= Notches * WheelDeltaPerNotch;
    if (Notches != 0) FDataLink->MoveRecords(-Notches * WheelScrollLines);
    Message.Result = 1;
}
