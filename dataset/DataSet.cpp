#include "dataset/DataSet.h"

#include "dataset/LongRead.h"

#include "dataset/DataSource.h"
#include "dataset/DatasetStreaming.h"
#include "toolkit/Streaming.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {
// Descriptions of tables and data sources read and written without a call first.
const TClassRegistration Registration(&RegisterDatasetClasses);
} // namespace

// Splits at semicolons, trims spaces and drops empty parts: " ID ; ;Name" gives "ID" and "Name".
std::vector<std::string> SplitNames(const std::string& Names)
{
    std::vector<std::string> Result;
    size_t Start = 0;
    // Start may equal the size: for "A;" the last pass sees an empty tail, which is dropped, and
    // End + 1 then ends the loop.
    while (Start <= Names.size()) {
        size_t End = Names.find(';', Start);
        if (End == std::string::npos) End = Names.size();
        std::string Name = Names.substr(Start, End - Start);
        while (!Name.empty() && Name.front() == ' ') Name.erase(Name.begin());
        while (!Name.empty() && Name.back() == ' ') Name.pop_back();
        if (!Name.empty()) Result.push_back(Name);
        Start = End + 1;
    }
    return Result;
}

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet()
{
    ForgetAfterLongRead(this);
    SetDestroying();
    CloseDiscarding();
    while (!FDataSources.empty()) FDataSources.back()->SetDataSet(nullptr);
    for (TField* F : std::vector<TField*>(FFields)) {
        if (F->Owner() == this)
            delete F;
        else
            F->FDataSet = nullptr;
    }
    FFields.clear();
}

// --- activity ------------------------------------------------------------------

void TDataSet::SetActive(bool Value)
{
    if (ComponentState().Contains(csReading)) {
        FStreamedActive = Value;
        return;
    }
    if (Value == Active()) return;
    // A table opened or closed from a timer while a long read waits would
    // run its statements, or drop them, on a connection in the middle of
    // that read's statement (the table's own, it may be).
    if (LongReadWaiting())
        throw EDatabaseBusy(std::string(Value ? "Cannot open" : "Cannot close") + " a table while a read is running");
    if (Value) {
        InternalOpen();
        try {
            FDefaultFields = FFields.empty();
            if (FDefaultFields) CreateDefaultFields();
            BindFields();
            FBufferCount = 1;
            for (TDataLink* L : Links()) FBufferCount = std::max(FBufferCount, L->FBufferCount);
            FState = dsBrowse;   // fetching computes fields, which needs an open dataset
            FKeptRecordCount = -1;
            LoadFromStart();
        } catch (...) {
            FState = dsInactive;
            FBuffers.clear();
            if (FDefaultFields) DestroyDefaultFields();
            InternalClose();
            throw;
        }
        FState = dsInactive;
        SetState(dsBrowse);
        return;
    }
    CheckBrowseMode();
    CloseDiscarding();
}

void TDataSet::Loaded()
{
    // Leave the loading state first: the open below must take effect, and a
    // failing open must leave a dataset that is simply closed.
    TComponent::Loaded();
    // The flag is cleared before the open, so an open that throws is not remembered as still
    // wanted.
    if (FStreamedActive) {
        FStreamedActive = false;
        SetActive(true);
    }
}

// Closes without posting. The order matters: the links are told, then the buffers go, then the
// default fields are destroyed.
void TDataSet::CloseDiscarding()
{
    if (!Active()) return;
    // The edit state is left silently, so that the links get one event, for the close itself.
    if (FState != dsBrowse) {
        FState = dsBrowse;
        FModified = false;
    }
    // The links hear of the close while the fields still exist, so that a
    // control can drop its references to them before they are destroyed.
    SetState(dsInactive);
    FBuffers.clear();
    FActiveRecord = 0;
    FBof = FEof = true;
    InternalClose();
    if (FDefaultFields) DestroyDefaultFields();
    // Fields that outlive the close lose their slots, so reading them gives null until BindFields
    // assigns new ones.
    for (TField* F : FFields) {
        F->FSlot = -1;
        F->FFieldNo = 0;
    }
    FFieldDefs.clear();
    FSlotCount = 0;
}

// Announces a change of state, and only a real one. Code that must pass through a state
// unannounced assigns FState directly.
void TDataSet::SetState(TDataSetState Value)
{
    if (Value == FState) return;
    FState = Value;
    if (Value == dsBrowse || Value == dsInactive) FModified = false;
    DataEvent(deUpdateState, nullptr);
}

void TDataSet::CheckActive() const
{
    if (!Active()) throw EDatabaseError(SDataSetClosed);
}

void TDataSet::CheckInactive() const
{
    if (Active()) throw EDatabaseError(SDataSetOpen);
}

void TDataSet::CheckCanModify() const
{
    if (!CanModify()) throw EDatabaseError(SDataSetReadOnly);
}

// --- fields --------------------------------------------------------------------

TField* TDataSet::Fields(int Index) const
{
    if (Index < 0 || Index >= FieldCount()) throw EListError("Field index out of range (" + std::to_string(Index) + ")");
    return FFields[static_cast<size_t>(Index)];
}

TField* TDataSet::FindField(const std::string& FieldName) const
{
    for (TField* F : FFields)
        if (SameText(F->FieldName(), FieldName)) return F;
    return nullptr;
}

TField* TDataSet::FieldByName(const std::string& FieldName) const
{
    TField* F = FindField(FieldName);
    if (F == nullptr) {
        const std::string Owner = Name().empty() ? std::string() : Name() + ": ";
        throw EDatabaseError(Owner + "Field '" + FieldName + "' not found");
    }
    return F;
}

// Adding a field twice does nothing. When binding fails on an open dataset, the field is taken out
// again before the error goes on.
void TDataSet::AddField(TField* Field)
{
    if (std::find(FFields.begin(), FFields.end(), Field) != FFields.end()) return;
    if (Active() && FState != dsBrowse) throw EDatabaseError("Cannot change the fields of a dataset that is being edited");
    Field->FDataSet = this;
    FFields.push_back(Field);
    if (!Active()) return;
    // A field that joins an open dataset: bind it, give calculated ones a slot
    // in every buffered record, and tell the links the field list changed.
    try {
        BindField(Field);
    } catch (...) {
        FFields.pop_back();
        Field->FDataSet = nullptr;
        throw;
    }
    // PrepareBuffer also clears the Assigned flags; no edit can lose them here, as an open dataset
    // gets this far only in browse state.
    for (TRecordBuffer& B : FBuffers) {
        PrepareBuffer(B);
        CalculateFields(B);
    }
    // From here the field list is kept over a close, default fields included, and the next open
    // binds it instead of creating fields.
    FDefaultFields = false;
    DataEvent(deLayoutChange, nullptr);
}

void TDataSet::RemoveField(TField* Field)
{
    auto It = std::find(FFields.begin(), FFields.end(), Field);
    if (It == FFields.end()) return;
    FFields.erase(It);
    Field->FDataSet = nullptr;
    Field->FSlot = -1;
    Field->FFieldNo = 0;
    // Its slot stays in the buffers unused until the dataset is reopened.
    if (Active() && !ComponentState().Contains(csDestroying)) DataEvent(deLayoutChange, nullptr);
}

void TDataSet::CreateDefaultFields()
{
    for (const TFieldDef& D : FFieldDefs) {
        TField* F = CreateFieldOfType(this, D.DataType);
        F->FFieldName = D.Name;
        if (D.DataType == ftString) F->FSize = D.Size;
        F->FRequired = D.Required;
        if (D.ReadOnly) F->SetReadOnly(true);
        if (D.NumberAsText) F->SetAlignment(taRightJustify);
        F->FDataSet = this;
        FFields.push_back(F);
    }
}

void TDataSet::DestroyDefaultFields()
{
    // The list is emptied and each field unlinked before its deletion, so that a field being
    // destroyed finds no dataset to report to.
    const std::vector<TField*> Own = FFields;
    FFields.clear();
    for (TField* F : Own) {
        F->FDataSet = nullptr;
        if (F->Owner() == this) delete F;
    }
    FDefaultFields = false;
}

// The first slots belong to the field definitions, in their order, whether or not a field uses
// them; calculated and lookup fields come after. With three definitions, the data field for the
// second gets slot 1 and field number 2, and the first calculated field gets slot 3 and number 0.
void TDataSet::BindFields()
{
    FSlotCount = static_cast<int>(FFieldDefs.size());
    for (TField* F : FFields) BindField(F);
}

void TDataSet::BindField(TField* Field)
{
    if (Field->FFieldKind == fkData) {
        for (size_t I = 0; I < FFieldDefs.size(); ++I)
            if (SameText(FFieldDefs[I].Name, Field->FFieldName)) {
                Field->FSlot = static_cast<int>(I);
                Field->FFieldNo = static_cast<int>(I) + 1;
                return;
            }
        // A data field without a matching definition makes the open fail, or undoes AddField.
        throw EDatabaseError((Name().empty() ? std::string() : Name() + ": ") + "Field '" + Field->FFieldName +
                             "' not found");
    }
    Field->FSlot = FSlotCount++;
    Field->FFieldNo = 0;
}

TRecordBuffer* TDataSet::ActiveBuffer()
{
    return const_cast<TRecordBuffer*>(static_cast<const TDataSet*>(this)->ActiveBuffer());
}

// Chooses the buffer that field access means at this moment: the key being entered, the record
// being calculated, or the current record of the window. The result is nullptr when closed or
// empty, and it does not survive a change of FBuffers.
const TRecordBuffer* TDataSet::ActiveBuffer() const
{
    switch (FState) {
    case dsInactive: return nullptr;
    case dsSetKey: return &FKeyBuffer;
    case dsCalcFields: return FCalcBuffer;
    default: break;
    }
    if (FBuffers.empty()) return nullptr;
    return &FBuffers[static_cast<size_t>(FActiveRecord)];
}

TVariant TDataSet::FieldValue(const TField* Field) const
{
    const TRecordBuffer* B = ActiveBuffer();
    // No record, an unbound field or a slot the buffer does not have yet all read as null.
    if (B == nullptr || Field->FSlot < 0 || Field->FSlot >= static_cast<int>(B->Values.size())) return TVariant();
    return B->Values[static_cast<size_t>(Field->FSlot)];
}

void TDataSet::SetFieldValue(TField* Field, const TVariant& Value)
{
    switch (FState) {
    case dsEdit:
    case dsInsert:
        if (!Field->CanModify())
            throw EDatabaseError("Field '" + Field->DisplayLabel() + "' cannot be modified");
        break;
    // Key entry takes a value for any bound field, even one that cannot be modified, since it goes
    // to the key buffer and not to a record.
    case dsSetKey: break;
    // During calculation only calculated and lookup fields may be written, so a handler cannot
    // alter the record's data.
    case dsCalcFields:
        if (Field->FFieldKind == fkData) throw EDatabaseError("Field '" + Field->DisplayLabel() + "' cannot be modified");
        break;
    default: throw EDatabaseError(std::string(SNotEditing) + " (field '" + Field->DisplayLabel() + "')");
    }
    TRecordBuffer* B = ActiveBuffer();
    if (B == nullptr || Field->FSlot < 0) throw EDatabaseError(SNotEditing);
    if (Field->FSlot >= static_cast<int>(B->Values.size())) PrepareBuffer(*B);
    B->Values[static_cast<size_t>(Field->FSlot)] = Value;
    B->Assigned[static_cast<size_t>(Field->FSlot)] = 1;
    // Calculated results are stored silently: they neither mark the record as modified nor raise a
    // field event.
    if (FState == dsCalcFields) return;
    if (FState != dsSetKey) {
        FModified = true;
        // Dependent fields are recalculated before the event, so that listeners read values that
        // fit the new one.
        if (Field->FFieldKind == fkData) CalculateFields(*B);
    }
    DataEvent(deFieldChange, Field);
    if (Field->OnChange) Field->OnChange(Field);
}

bool TDataSet::HasCalcFields() const
{
    for (const TField* F : FFields)
        if (F->FFieldKind != fkData) return true;
    return false;
}

// Field access is pointed at Buffer for the duration, so any record of the window can be
// calculated, not just the current one. Lookups are filled first in field order, then the handler
// runs.
void TDataSet::CalculateFields(TRecordBuffer& Buffer)
{
    if (!HasCalcFields()) return;
    FCalcSavedState = FState;
    TRecordBuffer* SavedBuffer = FCalcBuffer;
    FState = dsCalcFields;
    FCalcBuffer = &Buffer;
    struct TRestore {
        TDataSet* DS;
        TRecordBuffer* Saved;
        ~TRestore() { DS->FState = DS->FCalcSavedState; DS->FCalcBuffer = Saved; }
    } Restore{this, SavedBuffer};
    for (TField* F : FFields) {
        if (F->FFieldKind == fkData || F->FSlot < 0) continue;
        // Clearing first means that no old result stays when the lookup below is skipped.
        Buffer.Values[static_cast<size_t>(F->FSlot)] = TVariant();
        if (F->FFieldKind != fkLookup || F->FLookupDataSet == nullptr || !F->FLookupDataSet->Active()) continue;
        std::vector<TVariant> Keys;
        bool AnyNull = false;
        for (const std::string& K : SplitNames(F->FKeyFields)) {
            const TField* KF = FieldByName(K);
            // The key is read from Buffer itself. A key that is a lookup field too must stand
            // earlier in the field list to have its value by now.
            const TVariant V = KF->FSlot >= 0 ? Buffer.Values[static_cast<size_t>(KF->FSlot)] : TVariant();
            AnyNull = AnyNull || V.IsNull();
            Keys.push_back(V);
        }
        // One null key part is enough to leave the result null without asking the lookup dataset.
        if (!Keys.empty() && !AnyNull)
            Buffer.Values[static_cast<size_t>(F->FSlot)] =
                F->FLookupDataSet->Lookup(F->FLookupKeyFields, Keys, F->FLookupResultField);
    }
    // The handler comes last, so it can use the lookup results.
    if (OnCalcFields) OnCalcFields(this);
}

// --- the concrete dataset's defaults ----------------------------------------------

std::vector<TRecordBuffer> TDataSet::FetchRecords(const std::vector<TVariant>*, bool, bool, int, int)
{
    // The defaults describe an empty table that cannot be written: nothing to fetch, a count of 0,
    // and post and delete refused.
    return {};
}

int TDataSet::CountRecords(const std::vector<TVariant>*, bool)
{
    return 0;
}

void TDataSet::InternalPost(TRecordBuffer&, bool)
{
    throw EDatabaseError(SDataSetReadOnly);
}

void TDataSet::InternalDelete(const TRecordBuffer&)
{
    throw EDatabaseError(SDataSetReadOnly);
}

TVariant TDataSet::Lookup(const std::string& KeyFields, const std::vector<TVariant>& KeyValues,
                          const std::string& ResultField)
{
    (void)KeyFields;
    (void)KeyValues;
    (void)ResultField;
    return TVariant();
}

// Counts anew on each call; KeptRecordCount is the cheap way to ask repeatedly.
int TDataSet::RecordCount()
{
    CheckActive();
    return CountRecords(nullptr, true);
}

// Counts once and keeps the result. Post and Delete then adjust it by one, and Refresh or a new
// open drops it, so changes made elsewhere show only after those.
int TDataSet::KeptRecordCount()
{
    CheckActive();
    if (FKeptRecordCount < 0) FKeptRecordCount = CountRecords(nullptr, true);
    return FKeptRecordCount;
}

// The position is the number of records before the current key plus one: with 3 before it, the
// record is number 4. It is 0 when there is no record, for one not posted yet, and during key
// entry. Each call counts.
int TDataSet::RecNo()
{
    CheckActive();
    const TRecordBuffer* B = ActiveBuffer();
    if (B == nullptr || B->Key.empty() || FState == dsSetKey) return 0;
    return CountRecords(&B->Key, false) + 1;
}

// An empty result stands for no position: closed, empty, key entry, or a new record that has no
// key yet.
std::vector<TVariant> TDataSet::Bookmark() const
{
    if (FState == dsSetKey) return {};
    const TRecordBuffer* B = ActiveBuffer();
    return B != nullptr ? B->Key : std::vector<TVariant>();
}

bool TDataSet::EstimatePosition(const std::vector<TVariant>&, double&)
{
    return false;
}

bool TDataSet::KeyAtPosition(double, std::vector<TVariant>&)
{
    return false;
}

bool TDataSet::RecordPosition(double& Fraction)
{
    if (!Active() || FState == dsSetKey) return false;
    const TRecordBuffer* B = ActiveBuffer();
    if (B == nullptr || B->Key.empty()) return false;
    double F = 0;
    if (!EstimatePosition(B->Key, F)) return false;
    // The ends as the dataset knows them, whatever the estimate says: a
    // bar shows the first and the last record at its ends.
    if (FBof) F = 0;
    else if (FEof) F = 1;
    Fraction = std::clamp(F, 0.0, 1.0);
    return true;
}

bool TDataSet::MoveToPosition(double Fraction)
{
    CheckActive();
    Fraction = std::clamp(Fraction, 0.0, 1.0);
    std::vector<TVariant> Key;
    // Asked first: a dataset without estimates moves nowhere, not even to
    // an end.
    if (!KeyAtPosition(Fraction, Key)) return false;
    if (Fraction <= 0) {
        First();
        return true;
    }
    if (Fraction >= 1) {
        Last();
        return true;
    }
    CheckBrowseMode();
    Resync(&Key, FActiveRecord);
    DataEvent(deDataSetChange, nullptr);
    return true;
}

void TDataSet::GotoBookmark(const std::vector<TVariant>& Bookmark)
{
    CheckActive();
    CheckBrowseMode();
    Resync(&Bookmark, FActiveRecord);
    DataEvent(deDataSetChange, nullptr);
}

bool TDataSet::FindRecord(const std::string&, const TVariant&, bool, std::vector<TVariant>&)
{
    return false;
}

// --- window --------------------------------------------------------------------

TRecordBuffer TDataSet::NewBuffer() const
{
    TRecordBuffer B;
    B.Values.resize(static_cast<size_t>(FSlotCount));
    B.Assigned.assign(static_cast<size_t>(FSlotCount), 0);
    return B;
}

// Values already fetched keep their slots and the added ones start null, while every Assigned flag
// is reset. Calling this on a record being edited forgets which fields were written.
void TDataSet::PrepareBuffer(TRecordBuffer& Buffer)
{
    Buffer.Values.resize(static_cast<size_t>(FSlotCount));
    Buffer.Assigned.assign(static_cast<size_t>(FSlotCount), 0);
}

// Returns records in the direction of travel, nearest first, so a backward fetch comes in reverse
// table order and callers turn it round. A null From starts at the table's first or last record,
// and Skip passes over that many records before the first one taken.
std::vector<TRecordBuffer> TDataSet::Fetch(const TRecordBuffer* From, bool Forward, bool Inclusive, int Skip, int Count)
{
    // Callers pass computed differences, which may well be zero.
    if (Count <= 0) return {};
    std::vector<TRecordBuffer> R = FetchRecords(From != nullptr ? &From->Key : nullptr, Forward, Inclusive, Skip, Count);
    for (TRecordBuffer& B : R) {
        PrepareBuffer(B);
        CalculateFields(B);
    }
    return R;
}

// A record not posted yet has no key and cannot serve as a starting point for a fetch, so it is
// passed over.
const TRecordBuffer* TDataSet::FirstKeyed() const
{
    for (const TRecordBuffer& B : FBuffers)
        if (!B.Key.empty()) return &B;
    return nullptr;
}

const TRecordBuffer* TDataSet::LastKeyed() const
{
    for (auto It = FBuffers.rbegin(); It != FBuffers.rend(); ++It)
        if (!It->Key.empty()) return &*It;
    return nullptr;
}

// Fills the window around the record with AnchorKey (or, when that record is
// gone, the next one, or failing that the previous one), putting it at
// WantIndex when the records around it allow. A window that cannot hold
// WantIndex records after the anchor takes more before it, so that it stays
// full whenever the dataset has enough records.
void TDataSet::LoadWindow(const std::vector<TVariant>* AnchorKey, int WantIndex)
{
    std::vector<TRecordBuffer> Cur;
    if (AnchorKey != nullptr && !AnchorKey->empty()) {
        TRecordBuffer Anchor;
        Anchor.Key = *AnchorKey;
        Cur = Fetch(&Anchor, true, true, 0, 1);
        if (Cur.empty()) Cur = Fetch(&Anchor, false, false, 0, 1);
    } else {
        Cur = Fetch(nullptr, true, false, 0, 1);
    }
    // The window changes only once every read has succeeded: a read that
    // fails or is stopped leaves the records shown as they were.
    if (Cur.empty()) {
        FBuffers.clear();
        FActiveRecord = 0;
        return;
    }
    WantIndex = std::clamp(WantIndex, 0, FBufferCount - 1);
    std::vector<TRecordBuffer> Before = Fetch(&Cur[0], false, false, 0, WantIndex);
    std::vector<TRecordBuffer> After = Fetch(&Cur[0], true, false, 0, FBufferCount - 1 - static_cast<int>(Before.size()));
    const int Short = FBufferCount - 1 - static_cast<int>(Before.size() + After.size());
    if (Short > 0 && static_cast<int>(Before.size()) == WantIndex) {
        std::vector<TRecordBuffer> More = Fetch(Before.empty() ? &Cur[0] : &Before.back(), false, false, 0, Short);
        for (TRecordBuffer& B : More) Before.push_back(std::move(B));
    }
    std::vector<TRecordBuffer> W;
    W.reserve(static_cast<size_t>(FBufferCount));
    for (auto It = Before.rbegin(); It != Before.rend(); ++It) W.push_back(std::move(*It));
    W.push_back(std::move(Cur[0]));
    for (TRecordBuffer& B : After) W.push_back(std::move(B));
    FBuffers = std::move(W);
    FActiveRecord = static_cast<int>(Before.size());
}

// Reloads the window around a record and keeps every link's active record
// at the window position it had, as far as the window allows.
void TDataSet::Resync(const std::vector<TVariant>* AnchorKey, int WantIndex)
{
    // The rows are noted before the load, since LoadWindow changes FActiveRecord.
    std::vector<std::pair<TDataLink*, int>> LinkRows;
    for (TDataLink* L : Links()) LinkRows.emplace_back(L, FActiveRecord - L->FFirstRecord);
    LoadWindow(AnchorKey, WantIndex);
    // A reload does not tell whether the record is at either end, so both flags are off unless
    // nothing is left.
    FBof = FEof = FBuffers.empty();
    for (auto& [L, Row] : LinkRows) {
        // This may go below zero: row 3 with the record now at index 2 gives -1, which ClampLink
        // raises to 0.
        L->FFirstRecord = FActiveRecord - Row;
        ClampLink(L);
    }
}

void TDataSet::ReloadWindow(const std::vector<TVariant>* AnchorKey)
{
    CheckActive();
    CheckBrowseMode();
    // Everything Resync changes, for a read that fails or is stopped: the
    // caller puts its order back and the window must match it again.
    const std::vector<TRecordBuffer> SavedBuffers = FBuffers;
    const int SavedActive = FActiveRecord;
    const bool SavedBof = FBof, SavedEof = FEof;
    std::vector<std::pair<TDataLink*, int>> SavedLinks;
    for (TDataLink* L : Links()) SavedLinks.emplace_back(L, L->FFirstRecord);
    try {
        if (AnchorKey == nullptr || AnchorKey->empty())
            LoadFromStart();
        else
            Resync(AnchorKey, FActiveRecord);
    } catch (...) {
        FBuffers = SavedBuffers;
        FActiveRecord = SavedActive;
        FBof = SavedBof;
        FEof = SavedEof;
        for (auto& [L, First] : SavedLinks) L->FFirstRecord = First;
        throw;
    }
    FKeptRecordCount = -1;
    DataEvent(deDataSetChange, nullptr);
}

const TRecordBuffer* TDataSet::CurrentRecord() const
{
    if (FState == dsSetKey || FBuffers.empty()) return nullptr;
    return &FBuffers[static_cast<size_t>(FActiveRecord)];
}

void TDataSet::LoadFromStart()
{
    FBuffers = Fetch(nullptr, true, false, 0, FBufferCount);
    FActiveRecord = 0;
    FBof = true;
    FEof = FBuffers.empty();
    for (TDataLink* L : Links()) {
        L->FFirstRecord = 0;
        ClampLink(L);
    }
}

// Leaves FBof and FEof to the caller. Append asks for one record less than the window holds, which
// may be zero.
void TDataSet::LoadFromEnd(int Count)
{
    std::vector<TRecordBuffer> R = Fetch(nullptr, false, false, 0, Count);
    std::reverse(R.begin(), R.end());
    FBuffers = std::move(R);
    FActiveRecord = FBuffers.empty() ? 0 : static_cast<int>(FBuffers.size()) - 1;
    for (TDataLink* L : Links()) {
        // A start far beyond the window, which ClampLink pulls back to the lowest one allowed, so
        // that the link shows the last records.
        L->FFirstRecord = INT_MAX / 2;
        ClampLink(L);
    }
}

// Links of disabled sources are left out, so they neither enlarge the window nor follow it. The
// list is a copy and does not change when links come or go.
std::vector<TDataLink*> TDataSet::Links() const
{
    std::vector<TDataLink*> R;
    for (TDataSource* S : FDataSources)
        if (S->Enabled())
            for (TDataLink* L : S->FDataLinks) R.push_back(L);
    return R;
}

// A link window holds the active record and, whenever the dataset window has
// enough records, is full: it never starts so low that it would end short.
void TDataSet::ClampLink(TDataLink* Link) const
{
    // Lo is the first start that still shows the active record, Hi the last that leaves the link
    // full. With 10 buffers, active record 7 and a link of 4, the start must lie from 4 to 6, so 9
    // becomes 6. The final max keeps the bounds in order, which std::clamp requires.
    const int Count = static_cast<int>(FBuffers.size());
    const int Lo = std::max(0, FActiveRecord - Link->FBufferCount + 1);
    const int Hi = std::min(FActiveRecord, std::max(0, Count - Link->FBufferCount));
    Link->FFirstRecord = std::clamp(Link->FFirstRecord, Lo, std::max(Lo, Hi));
}

// The dataset window's first record moved by Shift records (positive: down
// the table). Each link keeps its records where it can and is told how far
// its own window moved.
void TDataSet::ShiftLinks(int Shift, bool Notify)
{
    const std::vector<TDataLink*> All = Links();
    for (TDataLink* L : All) {
        const int Old = L->FFirstRecord;
        L->FFirstRecord = Old - Shift;
        ClampLink(L);
        // How far the link's first row moved in the table. If the window stays (Shift 0) but the
        // start goes from 2 to 4, that is 2. If the window moves 3 down and the start stays at 6,
        // it is 3.
        L->FPendingScroll = Shift + L->FFirstRecord - Old;
    }
    if (Notify) {
        DataEvent(deDataSetScroll, nullptr);
        return;
    }
    for (TDataLink* L : All)
        if (L->FPendingScroll != 0 && L->FActive) {
            const int D = L->FPendingScroll;
            // Cleared before the hook runs, so that code called from it does not meet the old
            // distance again.
            L->FPendingScroll = 0;
            L->NotifyScroll(D);
        }
}

void TDataSet::UpdateBufferCount()
{
    int New = 1;
    for (TDataLink* L : Links()) New = std::max(New, L->FBufferCount);
    if (!Active() || FState == dsSetKey) {
        FBufferCount = New;
        return;
    }
    // A window resized while a long read waits (this table's own, half
    // done, or another on the same connection) reads its rows once the
    // read is over; the links then hear of the new window.
    if (LongReadWaiting()) {
        AfterLongRead(this, [this] {
            const int Before = static_cast<int>(FBuffers.size());
            UpdateBufferCount();
            if (Active() && FState == dsBrowse && static_cast<int>(FBuffers.size()) != Before) DataEvent(deDataSetChange, nullptr);
        });
        return;
    }
    int Shift = 0;
    if (New > static_cast<int>(FBuffers.size()) && !FBuffers.empty()) {
        // Grow after the window first (existing indexes stay), then before it
        // when the table ends.
        const TRecordBuffer* Last = LastKeyed();
        std::vector<TRecordBuffer> After;
        if (Last != nullptr && FBuffers.back().Key.empty() == false)
            After = Fetch(Last, true, false, 0, New - static_cast<int>(FBuffers.size()));
        for (TRecordBuffer& B : After) FBuffers.push_back(std::move(B));
        const int Short = New - static_cast<int>(FBuffers.size());
        const TRecordBuffer* First = FirstKeyed();
        if (Short > 0 && First != nullptr && !FBuffers.front().Key.empty()) {
            std::vector<TRecordBuffer> Before = Fetch(First, false, false, 0, Short);
            const int N = static_cast<int>(Before.size());
            std::vector<TRecordBuffer> W;
            W.reserve(static_cast<size_t>(New));
            for (auto It = Before.rbegin(); It != Before.rend(); ++It) W.push_back(std::move(*It));
            for (TRecordBuffer& B : FBuffers) W.push_back(std::move(B));
            FBuffers = std::move(W);
            FActiveRecord += N;
            Shift = -N;
        }
    } else if (New < static_cast<int>(FBuffers.size())) {
        const int Drop = std::max(0, FActiveRecord - New + 1);
        FBuffers.erase(FBuffers.begin(), FBuffers.begin() + Drop);
        FBuffers.resize(static_cast<size_t>(New));
        FActiveRecord -= Drop;
        Shift = Drop;
    }
    FBufferCount = New;
    ShiftLinks(Shift, false);
}

// --- navigation ------------------------------------------------------------------

void TDataSet::First()
{
    CheckActive();
    // Must come before the buffers are replaced. If the pending record is refused, the error
    // leaves the cursor where it was.
    CheckBrowseMode();
    LoadFromStart();
    DataEvent(deDataSetChange, nullptr);
}

void TDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    LoadFromEnd(FBufferCount);
    // Set after the load, because LoadFromEnd does not touch the flags.
    FEof = true;
    FBof = FBuffers.empty();
    DataEvent(deDataSetChange, nullptr);
}

int TDataSet::MoveBy(int Distance)
{
    CheckActive();
    // A move by zero does nothing at all, not even post a pending record.
    if (Distance == 0) return 0;
    CheckBrowseMode();
    // Only a move that runs out of records sets a flag again; landing exactly on the last record
    // does not make FEof true.
    FBof = FEof = false;
    if (FBuffers.empty()) {
        FBof = FEof = true;
        ShiftLinks(0, true);
        return 0;
    }
    // Both directions are one walk away from the window's edge in the
    // direction of the move: Dir is +1 down the table, -1 up it. Positions
    // count from the old window's first record, so that the new active
    // record's position gives both how far the cursor moved and how far the
    // window's first record moved.
    const bool Forward = Distance > 0;
    const int64_t Dir = Forward ? 1 : -1;
    const int64_t Count = static_cast<int64_t>(FBuffers.size());
    const int64_t Old = FActiveRecord;
    const int64_t Edge = Forward ? Count - 1 : 0;   // the window's last record down, its first up
    bool& AtEnd = Forward ? FEof : FBof;
    const int64_t Target = Old + Distance;
    // With a window of 5 and the active record at 2, a move by 6 has Target 8 and Edge 4, so Need
    // is 4. A move by -6 has Target -4 and Edge 0, again 4. Zero or less means the target is
    // already in the window.
    const int64_t Need = Dir * (Target - Edge);       // records beyond the edge
    int64_t NewPos = Target;                         // where the new active record stands
    if (Need <= 0) {
        FActiveRecord = static_cast<int>(Target);
    } else if (Need <= FBufferCount) {
        // This refers into FBuffers and is valid only until the fetched records are added.
        const TRecordBuffer& EdgeRecord = FBuffers[static_cast<size_t>(Edge)];
        std::vector<TRecordBuffer> More = Fetch(&EdgeRecord, Forward, false, 0, static_cast<int>(Need));
        const int64_t Got = static_cast<int64_t>(More.size());
        if (Got < Need) AtEnd = true;
        // The records join at the edge in table order and as many leave at
        // the window's other end as it must lose to keep its size.
        if (Forward) {
            for (TRecordBuffer& B : More) FBuffers.push_back(std::move(B));
            const int64_t Drop = std::max<int64_t>(0, static_cast<int64_t>(FBuffers.size()) - FBufferCount);
            FBuffers.erase(FBuffers.begin(), FBuffers.begin() + Drop);
        } else {
            std::vector<TRecordBuffer> W;
            W.reserve(static_cast<size_t>(FBufferCount) + More.size());
            for (auto It = More.rbegin(); It != More.rend(); ++It) W.push_back(std::move(*It));
            for (TRecordBuffer& B : FBuffers) W.push_back(std::move(B));
            // Moving up, the surplus leaves at the bottom.
            if (static_cast<int64_t>(W.size()) > FBufferCount) W.resize(static_cast<size_t>(FBufferCount));
            FBuffers = std::move(W);
        }
        FActiveRecord = Forward ? static_cast<int>(FBuffers.size()) - 1 : 0;
        NewPos = Edge + Dir * Got;
    } else {
        // Far away: one keyset query finds the target, and only when it lies
        // beyond the table's end does the database count what is left.
        const TRecordBuffer& EdgeRecord = FBuffers[static_cast<size_t>(Edge)];
        int64_t Beyond = Need;
        // Passes over Need - 1 records and takes one, so a distant target costs one record instead
        // of all those between.
        std::vector<TRecordBuffer> T = Fetch(&EdgeRecord, Forward, false, static_cast<int>(Need - 1), 1);
        if (T.empty()) {
            // If 40 records were wanted and only 25 are left, Beyond becomes 25, and skipping 24
            // fetches the table's last record in that direction.
            Beyond = CountRecords(&EdgeRecord.Key, Forward);
            AtEnd = true;
            if (Beyond > 0) T = Fetch(&EdgeRecord, Forward, false, static_cast<int>(Beyond - 1), 1);
        }
        if (T.empty()) {
            FActiveRecord = static_cast<int>(Edge);
            NewPos = Edge;
        } else {
            const std::vector<TVariant> Key = T[0].Key;
            // The target goes to the window edge on the side of the move, as in a shorter move.
            // LoadWindow may put it elsewhere near the table's ends, so the shift below uses the
            // index it really got.
            LoadWindow(&Key, Forward ? FBufferCount - 1 : 0);
            NewPos = Edge + Dir * Beyond;
        }
    }
    // If the move by 6 above finds only 3 records, NewPos is 7 and the active index 4: the window
    // moved by 3, the cursor by 5, and 5 is returned.
    ShiftLinks(static_cast<int>(NewPos - FActiveRecord), true);
    return static_cast<int>(NewPos - Old);
}

// --- editing ---------------------------------------------------------------------

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode, nullptr);
    switch (FState) {
    case dsEdit:
    case dsInsert:
        // Controls write their pending text here, before FModified is tested; otherwise an edit
        // still sitting in a control would be cancelled as unchanged. A new record nobody touched
        // is cancelled.
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
        break;
    case dsSetKey: Cancel(); break;
    default: break;
    }
}

void TDataSet::UpdateRecord()
{
    if (FState != dsEdit && FState != dsInsert && FState != dsSetKey) throw EDatabaseError(SNotEditing);
    DataEvent(deUpdateRecord, nullptr);
}

void TDataSet::Insert()
{
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    // Where a cancel returns to. In an empty dataset the anchor is empty, and the cancel loads
    // from the first record.
    FInsertAnchor = FBuffers.empty() ? std::vector<TVariant>() : FBuffers[static_cast<size_t>(FActiveRecord)].Key;
    FInsertAnchorIndex = FActiveRecord;
    TRecordBuffer B = NewBuffer();
    if (FBuffers.empty()) {
        FBuffers.push_back(std::move(B));
        FActiveRecord = 0;
    } else {
        FBuffers.insert(FBuffers.begin() + FActiveRecord, std::move(B));
        // The new record takes the active index and pushes the rest down, so the one dropped is
        // never the new record itself.
        if (static_cast<int>(FBuffers.size()) > FBufferCount) FBuffers.pop_back();
    }
    for (TDataLink* L : Links()) ClampLink(L);
    FBof = FEof = false;
    // The handler needs the insert state to write fields, but the links should hear of the new
    // state only when the defaults are in place. Hence the direct assignment, and the return to
    // browse so that SetState sees a change.
    FState = dsInsert;
    CalculateFields(FBuffers[static_cast<size_t>(FActiveRecord)]);
    if (OnNewRecord) OnNewRecord(this);
    // Defaults from OnNewRecord do not make the record one the user touched.
    FModified = false;
    FState = dsBrowse;
    SetState(dsInsert);
    DataEvent(deDataSetChange, nullptr);
}

void TDataSet::Append()
{
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    FInsertAnchor = FBuffers.empty() ? std::vector<TVariant>() : FBuffers[static_cast<size_t>(FActiveRecord)].Key;
    FInsertAnchorIndex = FActiveRecord;
    // Leaves one place in the window for the new record.
    LoadFromEnd(FBufferCount - 1);
    FBuffers.push_back(NewBuffer());
    FActiveRecord = static_cast<int>(FBuffers.size()) - 1;
    for (TDataLink* L : Links()) {
        L->FFirstRecord = INT_MAX / 2;
        ClampLink(L);
    }
    FBof = false;
    // Tells an appended record from an inserted one, which clears both flags; the table model
    // reads this to place its window at the end.
    FEof = true;
    FState = dsInsert;
    CalculateFields(FBuffers.back());
    if (OnNewRecord) OnNewRecord(this);
    FModified = false;
    FState = dsBrowse;
    SetState(dsInsert);
    DataEvent(deDataSetChange, nullptr);
}

void TDataSet::Edit()
{
    CheckActive();
    if (FState == dsEdit || FState == dsInsert) return;
    // With no record to edit, editing means entering the first one.
    if (FBuffers.empty()) {
        Insert();
        return;
    }
    if (FState == dsSetKey) Cancel();
    CheckCanModify();
    // Cancel restores this copy, and Delete uses it to name the record as it was before the edit.
    FSavedRecord = FBuffers[static_cast<size_t>(FActiveRecord)];
    // From here the flags mark just the fields written during this edit.
    std::fill(FBuffers[static_cast<size_t>(FActiveRecord)].Assigned.begin(),
              FBuffers[static_cast<size_t>(FActiveRecord)].Assigned.end(), 0);
    SetState(dsEdit);
}

void TDataSet::Post()
{
    CheckActive();
    if (FState == dsSetKey) {
        Cancel();
        return;
    }
    if (FState != dsEdit && FState != dsInsert) return;
    // Pending control text comes in first, then BeforePost, then the check of required fields, so
    // that the handler sees final values and can still fill in missing ones.
    UpdateRecord();
    if (BeforePost) BeforePost(this);
    for (TField* F : FFields)
        if (F->FFieldKind == fkData && F->FRequired && F->IsNull())
            throw EDatabaseError("Field '" + F->DisplayLabel() + "' must have a value");
    TRecordBuffer& B = FBuffers[static_cast<size_t>(FActiveRecord)];
    const bool Inserting = FState == dsInsert;
    // The buffer keeps the user's values whatever happens here: a refusal
    // leaves the dataset in its edit state so that nothing is lost.
    InternalPost(B, Inserting);
    // Adjusted only if a count was taken; -1 stays unknown.
    if (Inserting && FKeptRecordCount >= 0) ++FKeptRecordCount;
    // Copied because Resync replaces the buffers that B refers to, and read after InternalPost,
    // which may have changed the key. The window then follows the record to its new place.
    const std::vector<TVariant> Key = B.Key;
    SetState(dsBrowse);
    Resync(&Key, FActiveRecord);
    DataEvent(deDataSetChange, nullptr);
    if (AfterPost) AfterPost(this);
}

void TDataSet::RestoreAfterInsert()
{
    Resync(FInsertAnchor.empty() ? nullptr : &FInsertAnchor, FInsertAnchorIndex);
    FInsertAnchor.clear();
}

void TDataSet::Cancel()
{
    CheckActive();
    switch (FState) {
    case dsEdit:
        // No fetch is needed, as an edit does not move the window.
        FBuffers[static_cast<size_t>(FActiveRecord)] = FSavedRecord;
        break;
    case dsInsert:
        RestoreAfterInsert();
        break;
    case dsSetKey: break;
    // In browse state there is nothing to undo and no event is sent.
    default: return;
    }
    SetState(dsBrowse);
    DataEvent(deDataSetChange, nullptr);
}

void TDataSet::Delete()
{
    CheckActive();
    // A record not posted yet is unknown to the database, so deleting it is the same as
    // cancelling.
    if (FState == dsInsert || FState == dsSetKey) {
        Cancel();
        return;
    }
    if (FBuffers.empty()) throw EDatabaseError(SDataSetEmpty);
    CheckCanModify();
    // The database goes first: if it refuses, an edit in progress is kept.
    const TRecordBuffer& Current = FState == dsEdit ? FSavedRecord : FBuffers[static_cast<size_t>(FActiveRecord)];
    InternalDelete(Current);
    if (FKeptRecordCount > 0) --FKeptRecordCount;
    // Copied before the buffer it may refer to is restored or reloaded.
    const std::vector<TVariant> Key = Current.Key;
    if (FState == dsEdit) {
        FBuffers[static_cast<size_t>(FActiveRecord)] = FSavedRecord;
        SetState(dsBrowse);
    }
    // The key no longer exists, so LoadWindow settles on the next record, or on the previous one
    // when the last was deleted.
    Resync(&Key, FActiveRecord);
    DataEvent(deDataSetChange, nullptr);
}

void TDataSet::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    // Dropped rather than counted again here; the next KeptRecordCount pays for it.
    FKeptRecordCount = -1;
    if (FBuffers.empty()) {
        LoadFromStart();
    } else {
        const std::vector<TVariant> Key = FBuffers[static_cast<size_t>(FActiveRecord)].Key;
        Resync(&Key, FActiveRecord);
    }
    DataEvent(deDataSetChange, nullptr);
}

void TDataSet::SetKey()
{
    CheckActive();
    CheckBrowseMode();
    // Key entry has a buffer of its own, so the window stays as it was and Cancel has nothing to
    // restore.
    FKeyBuffer = NewBuffer();
    SetState(dsSetKey);
    DataEvent(deDataSetChange, nullptr);
}

// Looks for the exact key that was entered. On a miss the window stays where it was, and in both
// cases key entry ends.
bool TDataSet::GotoKey()
{
    CheckActive();
    if (FState != dsSetKey) throw EDatabaseError("Dataset not in set-key state");
    UpdateRecord();
    const std::vector<std::string> Names = KeyFieldNames();
    std::vector<TVariant> Key;
    for (const std::string& N : Names) {
        const TField* F = FindField(N);
        if (F == nullptr || F->FFieldKind != fkData)
            throw EDatabaseError("Key field '" + N + "' is not a field of the dataset");
        Key.push_back(FKeyBuffer.Values[static_cast<size_t>(F->FSlot)]);
    }
    if (Key.empty()) throw EDatabaseError("The dataset has no key fields");
    TRecordBuffer Probe;
    Probe.Key = Key;
    // The fetch returns the first record at or after the key, so a result alone is no hit; the
    // comparison decides. Key parts are compared as strings, so their variant types need not
    // agree.
    std::vector<TRecordBuffer> Found = Fetch(&Probe, true, true, 0, 1);
    const bool Hit = !Found.empty() && Found[0].Key.size() == Key.size() &&
                     std::equal(Key.begin(), Key.end(), Found[0].Key.begin(),
                                [](const TVariant& A, const TVariant& B) { return A.AsString() == B.AsString(); });
    FState = dsBrowse;
    if (Hit) Resync(&Found[0].Key, FActiveRecord);
    // The reload ran in browse state; going back lets SetState see a change and announce the end
    // of key entry.
    FState = dsSetKey;
    SetState(dsBrowse);
    DataEvent(deDataSetChange, nullptr);
    return Hit;
}

// --- notification ------------------------------------------------------------------

void TDataSet::DataEvent(TDataEvent Event, void* Info)
{
    // A source may be detached while another handles the event. The copy keeps the loop valid, and
    // the search skips sources that have gone.
    const std::vector<TDataSource*> Sources = FDataSources;
    for (TDataSource* S : Sources)
        if (std::find(FDataSources.begin(), FDataSources.end(), S) != FDataSources.end()) S->DataEvent(Event, Info);
}
