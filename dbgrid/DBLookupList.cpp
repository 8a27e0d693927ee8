#include "dbgrid/DBLookupList.h"

#include "dataset/DataSet.h"
#include "grid/ListSearch.h"

#include <climits>

// The list's view of its dataset: every change of the records or of the
// dataset's activity fills the list again, except the moves of its own walk.
class TDBLookupListLink : public TDataLink {
public:
    explicit TDBLookupListLink(TDBLookupList* List) : TDataLink(List), FList(List) {}

protected:
    void NotifyActiveChange() override { Reload(); }
    void NotifyDataChange() override { Reload(); }
    void NotifyLayoutChange() override { Reload(); }

private:
    void Reload()
    {
        if (!FList->FReading) FList->UpdateItems();
    }
    TDBLookupList* FList;
};

bool SameKeyValue(const TVariant& A, const TVariant& B)
{
    if (A.IsNull() || B.IsNull()) return A.IsNull() && B.IsNull();
    if (A.VarType() == B.VarType()) return A == B;
    return A.AsString() == B.AsString();
}

TDBLookupList::TDBLookupList(TComponent* AOwner) : TCustomListBox(AOwner), FLink(std::make_unique<TDBLookupListLink>(this))
{
    SetIntegralHeight(true);
}

TDBLookupList::~TDBLookupList()
{
    // The link's notifications must not reach a list that is going away.
    FReading = true;
    FLink->SetDataSource(nullptr);
}

TDataSource* TDBLookupList::ListSource() const
{
    return FLink->DataSource();
}

void TDBLookupList::SetListSource(TDataSource* Value)
{
    if (Value == FLink->DataSource()) return;
    FLink->SetDataSource(Value);
    if (Value != nullptr) Value->FreeNotification(this);
    UpdateItems();
}

void TDBLookupList::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomListBox::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLink->DataSource()) SetListSource(nullptr);
}

void TDBLookupList::SetKeyField(const std::string& Value)
{
    if (Value == FKeyField) return;
    FKeyField = Value;
    UpdateItems();
}

void TDBLookupList::SetListField(const std::string& Value)
{
    if (Value == FListField) return;
    FListField = Value;
    UpdateItems();
}

void TDBLookupList::SetKeyValue(const TVariant& Value)
{
    const bool Changed = !SameKeyValue(Value, FKeyValue);
    FKeyValue = Value;
    SelectKey();
    if (Changed && OnKeyValueChange) OnKeyValueChange(this);
}

void TDBLookupList::SelectKey()
{
    int Index = -1;
    if (!FKeyValue.IsNull())
        for (size_t I = 0; I < FKeys.size(); ++I)
            if (SameKeyValue(FKeys[I], FKeyValue)) {
                Index = static_cast<int>(I);
                break;
            }
    SetItemIndex(Index);
}

void TDBLookupList::SetRowCount(int Value)
{
    if (Value < 1) Value = 1;
    if (Value == FRowCount) return;
    FRowCount = Value;
    ApplyRowCount();
}

void TDBLookupList::ApplyRowCount()
{
    SetClientSize(ClientWidth(), FRowCount * ItemHeight());
}

TVariant TDBLookupList::ItemKey(int Index) const
{
    if (Index < 0 || Index >= static_cast<int>(FKeys.size())) return TVariant();
    return FKeys[static_cast<size_t>(Index)];
}

void TDBLookupList::UpdateItems()
{
    std::vector<std::string> Texts;
    std::vector<TVariant> Keys;
    TDataSet* DS = FLink->Active() ? FLink->DataSet() : nullptr;
    TField* KeyF = DS != nullptr ? DS->FindField(FKeyField) : nullptr;
    TField* ListF = DS != nullptr ? DS->FindField(FListField) : nullptr;
    // A dataset in an edit state is not walked: moving would post or cancel
    // the record someone is editing. The list keeps what it shows until the
    // record is posted or cancelled, which fills it again.
    if (KeyF != nullptr && ListF != nullptr && DS->State() != dsBrowse) return;
    if (KeyF != nullptr && ListF != nullptr && !DS->IsEmpty()) {
        struct TReading {
            TDBLookupList* List;
            ~TReading()
            {
                List->FLink->SetBufferCount(1);
                List->FReading = false;
            }
        } Guard{this};
        FReading = true;
        // The walk goes a window of Chunk records at a time: one query per
        // window, whose records are read through the link without moving.
        constexpr int Chunk = 64;
        FLink->SetBufferCount(Chunk);
        // Where the dataset was, as a distance from its first record, so
        // that it can be put back when no record has the key value.
        const int Back = -DS->MoveBy(-INT_MAX / 2);
        int Target = Back;
        // Reads the link window's records from index From on; they are the
        // records at list positions Texts.size() onwards.
        auto ReadWindow = [&](int From) {
            for (int I = From; I < FLink->RecordCount() && static_cast<int>(Texts.size()) < MaxItems; ++I) {
                const TActiveRecordGuard Reading(FLink.get(), I);
                Texts.push_back(ListF->DisplayText());
                Keys.push_back(KeyF->Value());
                if (!FKeyValue.IsNull() && SameKeyValue(Keys.back(), FKeyValue)) Target = static_cast<int>(Texts.size()) - 1;
            }
        };
        // At the first record the window starts there.
        ReadWindow(FLink->ActiveRecord());
        int Current = 0;   // the list position of the dataset's current record
        while (static_cast<int>(Texts.size()) < MaxItems) {
            // To the last record read, then a window further: the window
            // then ends with the records not read yet.
            Current += DS->MoveBy(static_cast<int>(Texts.size()) - 1 - Current);
            const int Moved = DS->MoveBy(Chunk);
            if (Moved <= 0) break;
            Current += Moved;
            ReadWindow(FLink->RecordCount() - Moved);
            if (Moved < Chunk) break;
        }
        DS->MoveBy(Target - Current);
    }
    FKeys = std::move(Keys);
    Items()->BeginUpdate();
    Items()->Clear();
    for (const std::string& T : Texts) Items()->Add(T);
    Items()->EndUpdate();
    ApplyRowCount();
    SelectKey();
}

void TDBLookupList::Click()
{
    // A choice of the user's makes the chosen record's key the value.
    const TVariant Key = ItemKey(ItemIndex());
    if (!Key.IsNull() || ItemIndex() >= 0) {
        const bool Changed = !SameKeyValue(Key, FKeyValue);
        FKeyValue = Key;
        if (Changed && OnKeyValueChange) OnKeyValueChange(this);
    }
    TCustomListBox::Click();
}

void TDBLookupList::KeyPress(char32_t& Key)
{
    if (TypeListSearch(FSearchText, FSearchTime, Key)) {
        const int Found = FindPrefix(FSearchText, -1);
        if (Found >= 0 && Found != ItemIndex()) {
            SetItemIndex(Found);
            Click();
        }
        Key = 0;
    }
    TCustomListBox::KeyPress(Key);
}
