// The data-aware editor: its style, and the lookup drop-down (which list,
// filling it from the lookup dataset, its size, and the key written back).
#include "dbgrid/DBGridEdit.h"

#include "dataset/DataSet.h"
#include "dataset/Fields.h"
#include "dbgrid/DBGridView.h"

#include <algorithm>

// --- TDBGridListBox ------------------------------------------------------------------------------

TDBGridListBox::TDBGridListBox(TComponent* AOwner) : TDBLookupList(AOwner), FSource(std::make_unique<TDataSource>(nullptr))
{
    SetParentShowHint(false);
    SetShowHint(false);
}

TDBGridListBox::~TDBGridListBox()
{
    SetListSource(nullptr);
}

void TDBGridListBox::CreateParams(TCreateParams& Params)
{
    TDBLookupList::CreateParams(Params);
    Params.Style |= WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WindowClassStyle = CS_SAVEBITS;
}

void TDBGridListBox::CreateWnd()
{
    TDBLookupList::CreateWnd();
    // Over everything, owned by the editor, and drawn as focused although
    // the keyboard focus stays in the editor.
    MakePopupWindow(this);
    TMessage Focus;
    Focus.Msg = WM_SETFOCUS;
    DefaultHandler(Focus);
}

void TDBGridListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TDBLookupList::MouseUp(Button, Shift, X, Y);
    if (FGrid != nullptr && FGrid->Edit() != nullptr)
        FGrid->Edit()->CloseUp(X >= 0 && X < Width() && Y >= 0 && Y < Height());
}

// --- TDBGridEdit -----------------------------------------------------------------------------------

TDBGridEdit::TDBGridEdit(TComponent* AOwner) : TCustomGridEdit(AOwner) {}

TCustomDBGridView* TDBGridEdit::DBGrid() const
{
    return dynamic_cast<TCustomDBGridView*>(Grid());
}

TField* TDBGridEdit::LookupEditField() const
{
    TCustomDBGridView* G = DBGrid();
    if (G == nullptr) return nullptr;
    TField* F = G->EditField();
    const TField* Key = LookupKeyField(F);
    return Key != nullptr && Key->CanModify() ? F : nullptr;
}

bool TDBGridEdit::LookupListActive() const
{
    return FDataList != nullptr && ActiveList() == FDataList;
}

void TDBGridEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomGridEdit::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDataList) FDataList = nullptr;
}

void TDBGridEdit::UpdateStyle()
{
    TCustomGridEdit::UpdateStyle();
    TCustomDBGridView* G = DBGrid();
    if (G == nullptr || EditStyle() == geSimple) return;
    TDBGridDataLink* Link = G->DataLink();
    bool Simple = !Link->Active() || Link->ReadOnly();
    // A list would only offer values that a read-only dataset does not
    // take; an ellipsis button stays, its action is the host's.
    if (!Simple && (EditStyle() == gePickList || EditStyle() == geDataList))
        Simple = Link->DataSet() == nullptr || !Link->DataSet()->CanModify();
    if (!Simple && EditStyle() == geDataList) {
        const TField* Key = LookupKeyField(G->EditField());
        Simple = Key == nullptr || !Key->CanModify();
    }
    if (Simple) SetEditStyle(geSimple);
}

TWinControl* TDBGridEdit::GetDropList()
{
    if (EditStyle() != geDataList || LookupEditField() == nullptr) return TCustomGridEdit::GetDropList();
    if (FDataList == nullptr) {
        FDataList = new TDBGridListBox(this);
        FDataList->SetGrid(Grid());
        FDataList->FreeNotification(this);
    }
    return FDataList;
}

void TDBGridEdit::UpdateList()
{
    TCustomGridEdit::UpdateList();
    if (LookupListActive()) FDataList->SetRowCount(DropDownCount());
}

void TDBGridEdit::UpdateListItems()
{
    if (!LookupListActive()) {
        TCustomGridEdit::UpdateListItems();
        return;
    }
    TField* F = LookupEditField();
    if (F == nullptr) return;
    // The key value first: attaching the source fills the list once and
    // leaves the lookup dataset on the current key's record.
    FDataList->SetKeyValue(LookupKeyField(F)->Value());
    FDataList->OwnSource()->SetDataSet(F->LookupDataSet());
    FDataList->SetKeyField(SplitNames(F->LookupKeyFields()).front());
    FDataList->SetListField(F->LookupResultField());
    FDataList->SetListSource(FDataList->OwnSource());
}

void TDBGridEdit::UpdateListBounds()
{
    if (LookupListActive() && Grid() != nullptr) {
        // As wide as its widest entry (100 pixels without entries), as high
        // as its row count or its entries, whichever is less.
        FDataList->Canvas()->Font()->Assign(FDataList->Font());
        const int Count = FDataList->Items()->Count();
        int W = 100;
        if (Count > 0) {
            W = 0;
            for (int I = 0; I < Count; ++I) W = std::max(W, FDataList->Canvas()->TextWidth(FDataList->Items()->Get(I)));
            W += 6;
        }
        const int Rows = Count > 0 ? std::min(Count, FDataList->RowCount()) : 1;
        FDataList->SetClientSize(W, Rows * FDataList->ItemHeight());
    }
    TCustomGridEdit::UpdateListBounds();
}

void TDBGridEdit::UpdateListValue(bool Accept)
{
    if (!LookupListActive()) {
        TCustomGridEdit::UpdateListValue(Accept);
        return;
    }
    const TVariant Chosen = FDataList->KeyValue();
    FDataList->SetListSource(nullptr);
    FDataList->OwnSource()->SetDataSet(nullptr);
    TCustomDBGridView* G = DBGrid();
    TField* F = LookupEditField();
    if (!Accept || G == nullptr || F == nullptr) return;
    if (!G->DataLink()->Edit()) return;
    LookupKeyField(F)->SetValue(Chosen);
    // The lookup field follows its key; the editor and the cell show the
    // new result at once.
    SetText(F->Text());
    SelectAll();
    G->InvalidateClientRect(G->GetCellRect(G->EditCell()));
}
