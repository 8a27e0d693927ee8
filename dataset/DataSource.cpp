/*
 * Passes a dataset's notifications on to the links of a source and keeps each link's cached
 * activity, editing flag and window start in step. Events enter at TDataSource::DataEvent, go
 * through the links in the order they were attached, become hook calls in TDataLink::DataEvent,
 * and only then reach the source's own handlers. Attaching, enabling or changing the dataset goes
 * through UpdateState instead, which settles activity first and editing second. Dataset, source
 * and link hold plain pointers to one another, so each must unhook itself before it goes.
 */
#include "dataset/DataSource.h"

#include "dataset/DataSet.h"
#include "toolkit/Guards.h"

#include <algorithm>

// --- TDataSource -----------------------------------------------------------------

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource()
{
    SetDestroying();
    // Links hear that they lost their source before it goes away.
    while (!FDataLinks.empty()) {
        // RemoveDataLink takes the link out of the list, which is what ends this loop. The link's
        // hook runs with its source pointer already cleared.
        TDataLink* L = FDataLinks.back();
        RemoveDataLink(L, true);
    }
    if (FDataSet != nullptr) {
        auto& V = FDataSet->FDataSources;
        V.erase(std::remove(V.begin(), V.end(), this), V.end());
        FDataSet->UpdateBufferCount();
        FDataSet = nullptr;
    }
}

void TDataSource::SetDataSet(TDataSet* Value)
{
    if (Value == FDataSet) return;
    // Checked for all links before anything is touched, so a refusal leaves the source fully
    // attached to its old dataset.
    for (TDataLink* L : FDataLinks)
        if (L->FUpdating > 0) throw EDatabaseError("Cannot change the dataset of a data source while a link updates");
    if (FDataSet != nullptr) {
        TDataSet* Old = FDataSet;
        auto& V = Old->FDataSources;
        V.erase(std::remove(V.begin(), V.end(), this), V.end());
        // Cleared before the calls below, so State() already answers dsInactive if they lead back
        // here.
        FDataSet = nullptr;
        RemoveFreeNotification(Old);
        Old->UpdateBufferCount();
    }
    FDataSet = Value;
    if (Value != nullptr) {
        Value->FDataSources.push_back(this);
        FreeNotification(Value);
        // An offset into the old dataset's window means nothing in the new one, so it is reset
        // before the buffers are counted again.
        for (TDataLink* L : FDataLinks) L->FFirstRecord = 0;
        Value->UpdateBufferCount();
    }
    // The argument matters when both datasets are open: a link's activity stays true, yet it must
    // still hear NotifyActiveChange.
    LinksChanged(true);
}

void TDataSource::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    FEnabled = Value;
    if (FDataSet != nullptr) FDataSet->UpdateBufferCount();
    LinksChanged(false);
}

TDataSetState TDataSource::State() const
{
    if (!FEnabled || FDataSet == nullptr) return dsInactive;
    const TDataSetState S = FDataSet->State();
    // The calculation state is internal to one record read.
    return S == dsCalcFields ? FDataSet->FCalcSavedState : S;
}

void TDataSource::Edit()
{
    // State() yields dsBrowse only with an enabled source and a dataset, so FDataSet needs no null
    // check of its own.
    if (FAutoEdit && State() == dsBrowse) FDataSet->Edit();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Takes the full SetDataSet path, so the links turn inactive as well as the pointer being
    // dropped.
    if (Operation == opRemove && AComponent == FDataSet) SetDataSet(nullptr);
}

void TDataSource::AddDataLink(TDataLink* Link)
{
    FDataLinks.push_back(Link);
    Link->FDataSource = this;
    Link->FFirstRecord = 0;
    // The link's own state is not refreshed here; SetDataSource calls UpdateState after this
    // returns.
    if (FDataSet != nullptr && FEnabled) FDataSet->UpdateBufferCount();
}

void TDataSource::RemoveDataLink(TDataLink* Link, bool Notify)
{
    FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), Link), FDataLinks.end());
    Link->FDataSource = nullptr;
    if (FDataSet != nullptr && FEnabled && !FDataSet->ComponentState().Contains(csDestroying))
        FDataSet->UpdateBufferCount();
    // Callers that pass false either refresh the link themselves (SetDataSource) or are destroying
    // it.
    if (Notify) Link->UpdateState(true);
}

void TDataSource::LinksChanged(bool SourceChanged)
{
    FState = State();
    // Hooks may attach or detach links, so the walk uses a copy. The lookup in the live list skips
    // a link removed meanwhile without dereferencing it; one added meanwhile waits for the next
    // event.
    const std::vector<TDataLink*> Links = FDataLinks;
    for (TDataLink* L : Links)
        if (std::find(FDataLinks.begin(), FDataLinks.end(), L) != FDataLinks.end()) L->UpdateState(SourceChanged);
    if (OnStateChange) OnStateChange(this);
}

void TDataSource::DataEvent(TDataEvent Event, void* Info)
{
    if (!FEnabled) return;
    if (Event == deUpdateState) {
        LinksChanged(false);
        return;
    }
    const std::vector<TDataLink*> Links = FDataLinks;
    for (TDataLink* L : Links) {
        if (std::find(FDataLinks.begin(), FDataLinks.end(), L) == FDataLinks.end()) continue;
        L->DataEvent(Event, Info);
        // Info points to the caller's field pointer. A link that took the focus has set it to
        // null, and later links are not asked.
        if (Event == deFocusControl && *static_cast<TField**>(Info) == nullptr) break;
    }
    switch (Event) {
    case deFieldChange:
    case deRecordChange:
        if (OnDataChange) OnDataChange(this, static_cast<TField*>(Info));
        break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange) OnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData) OnUpdateData(this);
        break;
    default: break;
    }
}

// --- TDataLink -------------------------------------------------------------------

TDataLink::TDataLink(TObject* AOwner) : FOwner(AOwner) {}

TDataLink::~TDataLink()
{
    // No hooks from here on: the derived part of the link is already gone.
    if (FDataSource != nullptr) FDataSource->RemoveDataLink(this, false);
}

void TDataLink::SetDataSource(TDataSource* Value)
{
    if (Value == FDataSource) return;
    if (FUpdating > 0) throw EDatabaseError("Cannot change the data source of a data link while it updates its record");
    if (FDataSource != nullptr) {
        FDataSource->RemoveDataLink(this, false);
        // Leaving the old source is a change of source even when the new one
        // shows the same activity.
        UpdateState(true);
    }
    if (Value != nullptr) {
        Value->AddDataLink(this);
        // The link is inactive at this point, so moving between two active sources gives two
        // NotifyActiveChange calls: one with Active false, one with it true.
        UpdateState(true);
    }
}

TDataSet* TDataLink::DataSet() const
{
    return FDataSource != nullptr ? FDataSource->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool Value)
{
    if (Value == FReadOnly) return;
    FReadOnly = Value;
    UpdateEditing();
}

bool TDataLink::Edit()
{
    if (!FReadOnly && FDataSource != nullptr) FDataSource->Edit();
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    TCountGuard Updating(FUpdating);
    NotifyUpdateData();
}

void TDataLink::SetBufferCount(int Value)
{
    if (Value < 1) Value = 1;
    if (Value == FBufferCount) return;
    FBufferCount = Value;
    TDataSet* DS = DataSet();
    if (DS != nullptr && FDataSource->Enabled()) DS->UpdateBufferCount();
}

int TDataLink::RecordCount() const
{
    if (!FActive) return 0;
    const TDataSet* DS = DataSet();
    if (DS->State() == dsSetKey) return 1;
    // With 10 records wanted, 12 in the dataset window and a first record of 5, this gives min(10,
    // 7) = 7. The outer max covers a window that ends before the link's first record.
    return std::max(0, std::min(FBufferCount, DS->WindowRecordCount() - FFirstRecord));
}

int TDataLink::ActiveRecord() const
{
    if (!FActive) return 0;
    const TDataSet* DS = DataSet();
    if (DS->State() == dsSetKey) return 0;
    return DS->FActiveRecord - FFirstRecord;
}

void TDataLink::SetActiveRecord(int Value)
{
    if (!FActive) return;
    TDataSet* DS = DataSet();
    if (DS->State() == dsSetKey) return;
    // The reverse of ActiveRecord: position 2 in a link starting at 5 is dataset record 7.
    // Positions outside the link or the buffered window are ignored.
    const int Index = FFirstRecord + Value;
    if (Value < 0 || Value >= FBufferCount || Index >= DS->WindowRecordCount()) return;
    DS->FActiveRecord = Index;
}

void TDataLink::UpdateState(bool SourceChanged)
{
    TDataSet* DS = DataSet();
    const bool NewActive = FDataSource != nullptr && FDataSource->Enabled() && DS != nullptr && DS->Active();
    const bool Changed = NewActive != FActive;
    // Set before any hook runs, so hooks read the new activity. ClampLink comes before the
    // notification, and UpdateEditing last because it depends on FActive.
    FActive = NewActive;
    if (Changed && NewActive) DS->ClampLink(this);
    if (Changed || SourceChanged) NotifyActiveChange();
    UpdateEditing();
}

void TDataLink::UpdateEditing()
{
    const TDataSetState S = FDataSource != nullptr ? FDataSource->State() : dsInactive;
    const bool NewEditing = FActive && !FReadOnly && (S == dsEdit || S == dsInsert || S == dsSetKey);
    if (NewEditing == FEditing) return;
    FEditing = NewEditing;
    NotifyEditingChange();
}

void TDataLink::DataEvent(TDataEvent Event, void* Info)
{
    if (Event == deUpdateState) {
        UpdateState(false);
        return;
    }
    if (!FActive) return;
    switch (Event) {
    case deFieldChange:
    case deRecordChange: NotifyRecordChange(static_cast<TField*>(Info)); break;
    case deDataSetChange: NotifyDataChange(); break;
    case deDataSetScroll: {
        // Taken and cleared before the hook, so a distance set during the hook is not wiped
        // afterwards.
        const int D = FPendingScroll;
        FPendingScroll = 0;
        NotifyScroll(D);
        break;
    }
    case deLayoutChange: NotifyLayoutChange(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: NotifyCheckBrowseMode(); break;
    case deFocusControl: {
        // A reference, not a copy: the hook's null must reach the caller's pointer, where
        // TDataSource::DataEvent looks for it.
        TField*& Field = *static_cast<TField**>(Info);
        if (Field != nullptr) NotifyFocusField(Field);
        break;
    }
    case deUpdateState: break;
    }
}
