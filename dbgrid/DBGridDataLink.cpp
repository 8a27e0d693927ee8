#include "dbgrid/DBGridDataLink.h"

#include "dataset/DataSet.h"
#include "dbgrid/DBGridView.h"
#include "toolkit/Guards.h"

// --- TDBGridDataLink -----------------------------------------------------------------------

TDBGridDataLink::TDBGridDataLink(TCustomDBGridView* AGrid) : TDataLink(AGrid), FGrid(AGrid) {}

int TDBGridDataLink::MoveRecords(int Distance)
{
    TDataSet* DS = DataSet();
    if (Distance == 0 || DS == nullptr) return Distance;
    return DS->MoveBy(Distance);
}

bool TDBGridDataLink::IsAtEnd() const
{
    const TDataSet* DS = DataSet();
    return DS == nullptr || DS->Eof();
}

void TDBGridDataLink::NotifyActiveChange()
{
    if (FGrid == nullptr) return;
    FGrid->DataActiveChanged(Active());
    FModified = false;
}

void TDBGridDataLink::NotifyDataChange()
{
    if (FGrid == nullptr) return;
    FGrid->DataChanged();
    FModified = false;
}

void TDBGridDataLink::NotifyScroll(int Distance)
{
    if (FGrid != nullptr) FGrid->DataScrolled(Distance);
}

void TDBGridDataLink::NotifyFocusField(TField*& Field)
{
    if (FGrid == nullptr || Field == nullptr) return;
    FGrid->SelectFieldColumn(Field);
    // Consumed only when the grid could take the focus with that field's
    // column under the cursor; otherwise another control may serve it.
    if (FGrid->SelectedField() == Field && FGrid->AcquireFocus()) {
        Field = nullptr;
        FGrid->ShowEdit();
    }
}

void TDBGridDataLink::NotifyEditingChange()
{
    if (FGrid == nullptr) return;
    FGrid->InvalidateIndicatorCell(FGrid->CellFocused().Row);
    // The indicator is the row's header for readers: it reads otherwise now.
    NotifyAccessibleCellChanged(FGrid, FGrid->CellFocused().Row, -1);
}

void TDBGridDataLink::NotifyLayoutChange()
{
    if (FGrid == nullptr) return;
    FGrid->UpdateLayout();
    NotifyDataChange();
}

void TDBGridDataLink::NotifyRecordChange(TField* Field)
{
    if (FGrid == nullptr) return;
    FGrid->DataRecordChanged(Field);
    FModified = false;
}

void TDBGridDataLink::NotifyUpdateData()
{
    if (FGrid == nullptr || !FModified) return;
    {
        TCountGuard Writing(FInUpdateData);
        FGrid->UpdateFieldText();
    }
    // Reached only when the write succeeded: a refused text stays pending
    // and is written again on the next attempt.
    FModified = false;
}
