// Editing the data-aware grid: which cells may be edited, how the first
// change puts the dataset into its edit state, how the editor's text reaches
// its field and when it is taken back, inserting and deleting records from
// the keyboard, and what leaving the grid does to the current record.
//
// The grid never posts: the dataset posts when it moves to another record
// or is told to. The grid writes field values and asks for edit, insert,
// append, cancel and delete. A write or post the dataset refuses raises out
// of the operation that caused it; the editor keeps its text and the link
// keeps its Modified mark, so nothing typed is lost and the next attempt
// writes the text again.
#include "dbgrid/DBGridView.h"

#include "dataset/DataSet.h"
#include "dataset/Fields.h"
#include "dbgrid/DBGridEdit.h"
#include "toolkit/Forms.h"
#include "toolkit/Guards.h"

namespace {

// Whether the grid cannot write a text into the field: none, calculated and
// lookup fields, read-only ones, and blobs that take no text.
bool ReadOnlyForGrid(const TField* F)
{
    return F == nullptr || F->Calculated() || F->Lookup() || F->ReadOnly() || (F->IsBlob() && !F->HasSetTextHandler());
}

} // namespace

TField* TCustomDBGridView::EditField() const
{
    const TGridCell C = EditCell();
    if (C.Col < 0 || C.Col >= Columns()->Count()) return nullptr;
    return Columns()->Items(C.Col)->Field();
}

// --- which cells edit ----------------------------------------------------------------------------

TGridEditClass TCustomDBGridView::GetEditClass(TGridCell)
{
    return &NewGridEdit<TDBGridEdit>;
}

bool TCustomDBGridView::EditCanShow(TGridCell Cell)
{
    // A dataset that cannot take a change (a read-only table, file or
    // connection) still gets its editor, to select and copy a value from:
    // EditCanModify refuses the change itself.
    if (!FDataLink->Active()) return false;
    return TCustomGridView::EditCanShow(Cell);
}

bool TCustomDBGridView::IsCellReadOnly(TGridCell Cell)
{
    if (TCustomGridView::IsCellReadOnly(Cell)) return true;
    return ReadOnlyForGrid(Columns()->Items(Cell.Col)->Field());
}

bool TCustomDBGridView::EditAcceptKey(TGridCell Cell, char32_t Key)
{
    if (Cell.Col < Fixed()->RequestedCount() || Cell.Col >= Columns()->Count() || !FDataLink->Active()) return false;
    if (!TCustomGridView::EditAcceptKey(Cell, Key)) return false;
    const TField* F = Columns()->Items(Cell.Col)->Field();
    return F != nullptr && F->IsValidChar(Key);
}

bool TCustomDBGridView::EditCanModify(TGridCell Cell)
{
    if (!TCustomGridView::EditCanModify(Cell)) return false;
    TField* F = EditField();
    if (!FDataLink->Active() || ReadOnlyForGrid(F)) return false;
    if (FDataLink->ReadOnly() || !F->CanModify()) {
        // The cell looks editable and the editor is open, so the user is
        // told why typing does nothing; once, not for every key of a burst,
        // until the dataset is opened or attached again.
        if (!FToldReadOnly) {
            FToldReadOnly = true;
            Application->MessageBox(SDataSetReadOnly, Application->Title(), MB_OK | MB_ICONINFORMATION);
        }
        return false;
    }
    // The first change of the user's puts the dataset into its edit state.
    const bool Result = FDataLink->Editing() || FDataLink->Edit();
    if (Result) SetEditorModified(true);
    return Result;
}

// --- the editor's text and the field -----------------------------------------------------------------

std::string TCustomDBGridView::GetEditText(TGridCell Cell)
{
    // The field's edit text, which may differ from the text the cell shows
    // (a handler's display form), so that an unchanged edit writes back what
    // the field holds.
    std::string Value;
    if (FDataLink->Active() && Cell.Col >= 0 && Cell.Col < Columns()->Count() && Cell.Row >= 0 &&
        Cell.Row < FDataLink->RecordCount()) {
        TActiveRecordGuard Record(FDataLink.get(), Cell.Row);
        if (TField* F = Columns()->Items(Cell.Col)->Field()) Value = F->Text();
        if (OnGetEditText) OnGetEditText(this, Cell, Value);
    }
    return Value;
}

void TCustomDBGridView::SetEditText(TGridCell Cell, std::string& Value)
{
    if (!IsCellEqual(Cell, EditCell()) || !FDataLink->Active() || ReadOnly() || ReadOnlyForGrid(EditField())) return;
    TCustomGridView::SetEditText(Cell, Value);
    FDataLink->NotifyUpdateData();
}

void TCustomDBGridView::UpdateFieldText()
{
    if (FDataLink->InUpdateData() == 0 || !FDataLink->Active() || ReadOnly()) return;
    TField* F = EditField();
    if (ReadOnlyForGrid(F) || Edit() == nullptr) return;
    // A text typed back to what the field shows is no change: the stored
    // value stays as it is, even one the field could not take as typed
    // (a text in a number column, a date in another program's form).
    if (Edit()->Text() == F->Text()) return;
    // The editor's own text: the dataset validates and converts it here,
    // and a refusal raises with the Modified mark still set.
    F->SetText(Edit()->Text());
}

void TCustomDBGridView::ApplyEdit()
{
    FDataLink->NotifyUpdateData();
    TCustomGridView::ApplyEdit();
}

void TCustomDBGridView::CancelEdit()
{
    // A first cancel takes back the typed text and leaves the record in its
    // edit state; one with nothing typed cancels the record (an edit is
    // undone, a new record dropped).
    if (EditorModified()) {
        FDataLink->NotifyRecordChange(nullptr);
    } else if (FDataLink->Active()) {
        if (TDataSet* DS = FDataLink->DataSet()) DS->Cancel();
    }
    TCustomGridView::CancelEdit();
}

void TCustomDBGridView::UndoEdit()
{
    if (EditorModified()) FDataLink->NotifyRecordChange(nullptr);
}

// --- records -------------------------------------------------------------------------------------------

void TCustomDBGridView::InsertRecord(bool Append)
{
    TDataSet* DS = FDataLink->DataSet();
    if (!FDataLink->Active() || DS == nullptr || DS->State() == dsInsert || !DS->CanModify() || ReadOnly() ||
        !AllowEdit())
        return;
    bool AllowInsert = FAllowInsertRecord;
    if (OnInsertRecord) OnInsertRecord(this, AllowInsert);
    if (!AllowInsert) return;
    if (Append)
        DS->Append();
    else
        DS->Insert();
    SetEditing(true);
}

void TCustomDBGridView::DeleteRecord()
{
    TDataSet* DS = FDataLink->DataSet();
    // A new record goes away by cancelling it, not by deleting.
    if (!FDataLink->Active() || DS == nullptr || DS->State() == dsInsert || !DS->CanModify() || ReadOnly()) return;
    bool AllowDelete = FAllowDeleteRecord;
    if (OnDeleteRecord)
        OnDeleteRecord(this, AllowDelete);
    else if (AllowDelete)
        AllowDelete = Application->MessageBox(SDeleteRecordQuestion, Application->Title(), MB_ICONQUESTION | MB_YESNO) == IDYES;
    if (AllowDelete) DS->Delete();
}

// --- leaving the grid ------------------------------------------------------------------------------------

void TCustomDBGridView::CMExit(TMessage& Message)
{
    if (FCancelOnExit && FDataLink->Active()) {
        TDataSet* DS = FDataLink->DataSet();
        try {
            if (DS != nullptr && DS->State() == dsInsert && !DS->Modified() && !EditorModified())
                DS->Cancel();   // an untouched new record
            else
                FDataLink->NotifyUpdateData();   // written, not posted
        } catch (...) {
            // The focus stays in the grid with the record as it is.
            SetFocus();
            throw;
        }
    }
    TCustomGridView::CMExit(Message);
}
