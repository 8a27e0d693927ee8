#include "dbgrid/DBLookupList.h"

#include "dataset/DataSet.h"
#include "grid/ListSearch.h"

#include <algorithm>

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

int TDBLookupList::WindowItems() const
{
    return std::max(64, 4 * FRowCount);
}

void TDBLookupList::UpdateItems()
{
    LoadWindow(anKey, nullptr, -1);
}

void TDBLookupList::LoadWindow(TAnchor Anchor, const std::vector<TVariant>* Bookmark, int Keep)
{
    std::vector<std::string> Texts;
    std::vector<TVariant> Keys;
    std::vector<std::vector<TVariant>> Marks;
    TDataSet* DS = FLink->Active() ? FLink->DataSet() : nullptr;
    TField* KeyF = DS != nullptr ? DS->FindField(FKeyField) : nullptr;
    TField* ListF = DS != nullptr ? DS->FindField(FListField) : nullptr;
    // A dataset in an edit state is not moved: moving would post or cancel
    // the record someone is editing. While a record is edited the list
    // shows the records the link's window holds around it, read where they
    // are, and slides no further. While one is inserted that window may
    // hold nothing but the new record, so the list keeps what it shows.
    // The post or cancel fills it again.
    const bool Editing = DS != nullptr && DS->State() == dsEdit;
    if (KeyF != nullptr && ListF != nullptr && DS->State() != dsBrowse && !Editing) return;
    // The item to keep in place, by its record, and its row on screen.
    std::vector<TVariant> KeepMark;
    int KeepRow = 0;
    if (Keep >= 0 && Keep < static_cast<int>(FBookmarks.size())) {
        KeepMark = FBookmarks[static_cast<size_t>(Keep)];
        KeepRow = Keep - TopIndex();
    }
    bool AtStart = true, AtEnd = true;
    int KeyItem = -1;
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
        const int W = WindowItems();
        FLink->SetBufferCount(W);
        // Reads window record I into the items.
        auto Read = [&](int I) {
            const TActiveRecordGuard Reading(FLink.get(), I);
            Texts.push_back(ListF->DisplayText());
            Keys.push_back(KeyF->Value());
            Marks.push_back(DS->Bookmark());
            if (KeyItem < 0 && !FKeyValue.IsNull() && SameKeyValue(Keys.back(), FKeyValue))
                KeyItem = static_cast<int>(Keys.size()) - 1;
        };
        if (Editing) {
            for (int I = 0; I < FLink->RecordCount(); ++I) Read(I);
        } else {
            const std::vector<TVariant> Back = DS->Bookmark();
            // To the anchor record by its key: one search, never a walk.
            std::vector<TVariant> Found;
            switch (Anchor) {
            case anKey:
                if (!FKeyValue.IsNull() && DS->FindRecord(FKeyField, FKeyValue, false, Found))
                    DS->GotoBookmark(Found);
                else
                    DS->First();
                break;
            case anFirst: DS->First(); break;
            case anLast: DS->Last(); break;
            case anBookmark: DS->GotoBookmark(*Bookmark); break;
            }
            // Half a window back, then a whole window on: the link's window
            // then ends with the record reached, and holds the anchor with as
            // many records before it as there are up to half a window (the last
            // W records when the dataset ends sooner).
            const int Half = W / 2;
            const int Up = -DS->MoveBy(-Half);
            const int Down = DS->MoveBy(W - 1);
            AtStart = Up < Half;
            AtEnd = Down < W - 1;
            const int N = FLink->RecordCount();
            Texts.reserve(static_cast<size_t>(N));
            for (int I = 0; I < N; ++I) Read(I);
            // The dataset ends on the key value's record, or where it was.
            if (KeyItem >= 0)
                DS->GotoBookmark(Marks[static_cast<size_t>(KeyItem)]);
            else if (!Back.empty())
                DS->GotoBookmark(Back);
        }
    }
    FKeys = std::move(Keys);
    FBookmarks = std::move(Marks);
    FAtStart = AtStart;
    FAtEnd = AtEnd;
    const bool Sliding = FReading;
    FReading = true;   // the list's own scrolling below moves no window
    Items()->BeginUpdate();
    Items()->Clear();
    for (const std::string& T : Texts) Items()->Add(T);
    Items()->EndUpdate();
    ApplyRowCount();
    SelectKey();
    int Top = -1;
    if (!KeepMark.empty())
        for (size_t I = 0; I < FBookmarks.size(); ++I)
            if (FBookmarks[I] == KeepMark) Top = static_cast<int>(I) - KeepRow;
    if (Top < 0 && Anchor == anLast) Top = static_cast<int>(FKeys.size());
    if (Top < 0 && Anchor == anFirst) Top = 0;
    if (Top >= 0) SetTopIndex(Top);
    FReading = Sliding;
}

void TDBLookupList::EnsureRoomAround(int Index)
{
    const int Count = static_cast<int>(FBookmarks.size());
    if (FReading || Count == 0) return;
    Index = std::clamp(Index, 0, Count - 1);
    const int Room = 2 * FRowCount;
    const bool Forward = !FAtEnd && Index + Room >= Count;
    const bool Backward = !FAtStart && Index < Room;
    if (!Forward && !Backward) return;
    const std::vector<TVariant> Front = FBookmarks.front(), BackMark = FBookmarks.back();
    const std::vector<TVariant> Mark = FBookmarks[static_cast<size_t>(Index)];
    LoadWindow(anBookmark, &Mark, Index);
    // A window read again that holds the same records has met the end it
    // was moved towards.
    if (!FBookmarks.empty() && FBookmarks.front() == Front && FBookmarks.back() == BackMark) {
        if (Forward) FAtEnd = true;
        if (Backward) FAtStart = true;
    }
}

void TDBLookupList::TopIndexChanged()
{
    if (FReading || ScrollTracking()) return;
    // The rows in view, with a page to spare on the side scrolled to.
    EnsureRoomAround(TopIndex() < 2 * FRowCount ? TopIndex() : TopIndex() + FRowCount - 1);
}

void TDBLookupList::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TCustomListBox::KeyDown(Key, Shift);
    const int Cur = ItemIndex();
    switch (Key) {
    case VK_HOME:
        if (!FAtStart) LoadWindow(anFirst, nullptr, -1);
        break;
    case VK_END:
        if (!FAtEnd) LoadWindow(anLast, nullptr, -1);
        break;
    // The list box then moves the selection within the items: a page of
    // them must lie beyond it.
    case VK_UP:
    case VK_PRIOR: EnsureRoomAround(Cur < 0 ? 0 : Cur - FRowCount); break;
    case VK_DOWN:
    case VK_NEXT: EnsureRoomAround(Cur < 0 ? 0 : Cur + FRowCount); break;
    default: break;
    }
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
        // The dataset is searched; only one that cannot search has its
        // items searched instead.
        int Found = -1;
        std::vector<TVariant> Mark;
        TDataSet* DS = FLink->Active() ? FLink->DataSet() : nullptr;
        if (!FSearchText.empty() && DS != nullptr && DS->State() == dsBrowse && DS->FindField(FListField) != nullptr &&
            DS->FindRecord(FListField, TVariant(FSearchText), true, Mark)) {
            auto IndexOf = [&] {
                for (size_t I = 0; I < FBookmarks.size(); ++I)
                    if (FBookmarks[I] == Mark) return static_cast<int>(I);
                return -1;
            };
            Found = IndexOf();
            if (Found < 0) {
                LoadWindow(anBookmark, &Mark, -1);
                Found = IndexOf();
            }
        } else {
            Found = FindPrefix(FSearchText, -1);
        }
        if (Found >= 0 && Found != ItemIndex()) {
            SetItemIndex(Found);
            Click();
        }
        Key = 0;
    }
    TCustomListBox::KeyPress(Key);
}
