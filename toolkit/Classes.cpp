#include "toolkit/Classes.h"
#include "toolkit/Forms.h"
#include "toolkit/Guards.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <cctype>

// --- TPersistent ---------------------------------------------------------------

void TPersistent::Assign(const TPersistent* Source)
{
    // The target gets here when it has no conversion of its own, so the source is asked to write
    // itself into the target. A null source ends in the exception, with "nil" as its class name.
    if (Source != nullptr) {
        Source->AssignTo(this);
        return;
    }
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) const
{
    // The source cannot convert either. The error is raised on the target so that the message
    // names both classes in the right order.
    Dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* Source) const
{
    const std::string SourceName = Source != nullptr ? Source->ClassName() : std::string("nil");
    throw EConvertError("Cannot assign a " + SourceName + " to a " + ClassName());
}

// --- TComponent ----------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner)
{
    // The owner's Notification runs inside this call, when only the TComponent part of the new
    // object exists. A handler for opInsert can keep the pointer but cannot yet rely on the
    // subclass.
    if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    SetDestroying();
    // Tell everybody who refers to us first, while our own state is whole.
    while (!FFreeNotifies.empty()) {
        // The entry is popped before the call, so the loop moves on whatever the handler does.
        // Removing the link on the other side as well keeps that component from later notifying
        // this one after it is gone. Subclass destructors have already run, so a handler should
        // use the pointer only to compare and clear its own references.
        TComponent* C = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        C->RemoveNotification(this);
        C->Notification(this, opRemove);
    }
    // Owned components go in reverse order of creation.
    while (!FComponents.empty()) {
        TComponent* C = FComponents.back();
        delete C;   // its destructor removes it from FComponents
    }
    if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

void TComponent::SetName(const std::string& Value)
{
    FName = Value;
}

TComponent* TComponent::FindComponent(const std::string& AName) const
{
    // Components without a name would otherwise match an empty search. Only directly owned
    // components are looked at, not those owned by them in turn.
    if (AName.empty()) return nullptr;
    for (TComponent* C : FComponents)
        if (SameText(C->FName, AName)) return C;
    return nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (AComponent == nullptr || AComponent == this) return;
    // The link is entered on both sides, so whichever component dies first tells the other. The
    // searches keep repeated calls from adding a second entry, which would mean a second
    // notification.
    if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
        AComponent->FFreeNotifies.end())
        AComponent->FFreeNotifies.push_back(this);
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (AComponent == nullptr) return;
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent)
{
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (AComponent == nullptr || AComponent->FOwner == this) return;
    // A component has one owner at most, so it leaves the old one, with its opRemove notification,
    // before it enters the new list.
    if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    auto It = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (It == FComponents.end()) return;
    // Sent while the component is still listed and still has its owner, so handlers can look at
    // both.
    Notification(AComponent, opRemove);
    // Notification may have changed the list; look the component up again.
    It = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (It != FComponents.end()) FComponents.erase(It);
    AComponent->FOwner = nullptr;
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    // An owner passes removals on to the components it owns, so that siblings
    // that refer to each other by pointer hear of it.
    if (Operation == opRemove && AComponent != nullptr) {
        RemoveNotification(AComponent);
        // The loop runs over a copy because a handler may insert or remove components, which would
        // invalidate iterators into FComponents.
        const std::vector<TComponent*> Owned = FComponents;
        for (TComponent* C : Owned)
            if (C != AComponent) C->Notification(AComponent, Operation);
    }
}

void TComponent::Loading()
{
    FComponentState.Include(csLoading);
}

void TComponent::Loaded()
{
    FComponentState.Exclude(csLoading);
}

void TComponent::SetReading(bool Value)
{
    if (Value) FComponentState.Include(csReading);
    else FComponentState.Exclude(csReading);
}

void TComponent::SetDesigning(bool Value)
{
    if (Value) FComponentState.Include(csDesigning);
    else FComponentState.Exclude(csDesigning);
}

void TComponent::SetDestroying()
{
    FComponentState.Include(csDestroying);
}

// --- TCollectionItem -------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* ACollection)
{
    // The item is entered into the list here but reported by the collection's
    // Add/Insert once the whole item (with its subclass fields) is built, so
    // that nobody reacting to the report reads a half-constructed item.
    if (ACollection != nullptr) {
        FCollection = ACollection;
        FID = ACollection->FNextID++;
        ACollection->FItems.push_back(this);
        ++TCollection::GMembershipStamp;
    }
}

TCollectionItem::~TCollectionItem()
{
    if (FCollection != nullptr) {
        TCollection* C = FCollection;
        FCollection = nullptr;
        auto It = std::find(C->FItems.begin(), C->FItems.end(), this);
        if (It != C->FItems.end()) C->FItems.erase(It);
        ++TCollection::GMembershipStamp;
        // The change report runs whatever listens to the collection; an
        // exception from there cannot leave a destructor, so it goes to the
        // application's error display, as one from a message handler does.
        if (!C->FDestroying) {
            try {
                C->Changed();
            } catch (...) {
                if (Application != nullptr) Application->HandleException(nullptr);
            }
        }
    }
}

void TCollectionItem::SetCollection(TCollection* Value)
{
    if (Value == FCollection) return;
    // Moving to another collection puts the item at its end with a new ID, since InsertItem
    // numbers it afresh. A null Value just takes the item out, and the caller then has to delete
    // it.
    if (FCollection != nullptr) FCollection->RemoveItem(this);
    if (Value != nullptr) Value->InsertItem(this);
}

int TCollectionItem::Index() const
{
    if (FCollection == nullptr) return -1;
    auto It = std::find(FCollection->FItems.begin(), FCollection->FItems.end(), this);
    return It == FCollection->FItems.end() ? -1 : static_cast<int>(It - FCollection->FItems.begin());
}

void TCollectionItem::SetIndex(int Value)
{
    if (FCollection == nullptr) return;
    const int Cur = Index();
    // Out-of-range positions are clamped, not refused: among three items, 10 becomes 2 and -4
    // becomes 0. An item already in its place causes no report.
    if (Value < 0) Value = 0;
    if (Value >= FCollection->Count()) Value = FCollection->Count() - 1;
    if (Value == Cur) return;
    FCollection->MoveItem(this, Value);
}

void TCollectionItem::Changed(bool AllItems)
{
    // During an update bracket nothing is sent; the closing EndUpdate reports the whole collection
    // with a null item instead.
    if (FCollection != nullptr && FCollection->FUpdateCount == 0)
        FCollection->Update(AllItems ? nullptr : this);
}

// --- TCollection -----------------------------------------------------------------

uint64_t TCollection::GMembershipStamp = 0;

TCollection::TCollection(TItemFactory ItemFactory) : FItemFactory(std::move(ItemFactory)) {}

TCollection::~TCollection()
{
    // Both settings silence the item destructors, which would otherwise call Changed on a
    // collection being torn down. Each item removes itself from FItems as it is deleted, and that
    // is what ends the loop.
    FDestroying = true;
    FUpdateCount = 1;
    while (!FItems.empty()) {
        TCollectionItem* Item = FItems.back();
        delete Item;
    }
}

void TCollection::IndexError(int Index)
{
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

void TCollectionItem::Constructed()
{
    if (FConstructed) return;
    FConstructed = true;
    TCollection* C = FCollection;
    if (C == nullptr) return;
    if (!C->AcceptsItem(this)) {
        FCollection = nullptr;
        C->FItems.erase(std::remove(C->FItems.begin(), C->FItems.end(), this), C->FItems.end());
        ++TCollection::GMembershipStamp;
        throw EListError("Cannot add an item of class " + ClassName() + " to " + C->ClassName());
    }
    if (C->FMaking > 0) return;
    C->Notify(this, cnAdded);
    C->Changed();
}

TCollectionItem* TCollection::Add()
{
    TCollectionItem* Item = nullptr;
    {
        TCountGuard Making(FMaking);
        Item = FItemFactory(this);
    }
    // A factory that built the item without a collection gets it inserted now.
    if (Item->FCollection != this) Item->SetCollection(this);
    else {
        Notify(Item, cnAdded);
        Changed();
    }
    return Item;
}

TCollectionItem* TCollection::Insert(int Index)
{
    TCollectionItem* Item = nullptr;
    {
        // The guard merges the append and the move into one Update. Notify is not held back, so
        // cnAdded arrives while the item is still last in the list.
        TUpdateGuard Update(*this);
        Item = Add();
        Item->SetIndex(Index);
    }
    return Item;
}

void TCollection::Delete(int Index)
{
    TCollectionItem* Item = Items(Index);
    Notify(Item, cnDeleting);
    FItems.erase(FItems.begin() + Index);
    ++GMembershipStamp;
    Item->FCollection = nullptr;
    delete Item;
    Changed();
}

void TCollection::Clear()
{
    if (FItems.empty()) return;
    TUpdateGuard Update(*this);
    while (!FItems.empty()) Delete(Count() - 1);
}

void TCollection::BeginUpdate()
{
    ++FUpdateCount;
}

void TCollection::EndUpdate()
{
    // An unmatched call is ignored without a report. With nested brackets the count going from 2
    // to 1 stays silent, and only the step to 0 reaches Update.
    if (FUpdateCount <= 0) return;
    --FUpdateCount;
    Changed();
}

TCollectionItem* TCollection::FindItemID(int ID) const
{
    for (TCollectionItem* Item : FItems)
        if (Item->FID == ID) return Item;
    return nullptr;
}

void TCollection::Assign(const TPersistent* Source)
{
    const auto* Src = dynamic_cast<const TCollection*>(Source);
    if (Src == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // Without this check, assigning a collection to itself would clear the items it is about to
    // copy.
    if (Src == this) return;
    TUpdateGuard Update(*this);
    Clear();
    for (TCollectionItem* Item : Src->FItems) Add()->Assign(Item);
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Changed()
{
    if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item)
{
    if (!AcceptsItem(Item))
        throw EListError("Cannot add an item of class " + Item->ClassName() + " to " + ClassName());
    Item->FCollection = this;
    Item->FID = FNextID++;
    FItems.push_back(Item);
    ++GMembershipStamp;
    Notify(Item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item)
{
    Notify(Item, cnExtracting);
    auto It = std::find(FItems.begin(), FItems.end(), Item);
    if (It != FItems.end()) FItems.erase(It);
    ++GMembershipStamp;
    Item->FCollection = nullptr;
    Changed();
}

void TCollection::MoveItem(TCollectionItem* Item, int NewIndex)
{
    auto It = std::find(FItems.begin(), FItems.end(), Item);
    if (It == FItems.end()) return;
    FItems.erase(It);
    // NewIndex is the final position, counted after the item has been taken out. Moving A to 2 in
    // A B C D leaves B C D, and inserting at 2 gives B C A D.
    FItems.insert(FItems.begin() + NewIndex, Item);
    Changed();
}

// --- TStrings --------------------------------------------------------------------

int TStrings::Add(const std::string& S)
{
    const int Index = Count();
    Insert(Index, S);
    return Index;
}

int TStrings::AddObject(const std::string& S, TObject* Object)
{
    const int Index = Add(S);
    // Outside an update bracket a TStringList reports the text and the object as two separate
    // changes.
    PutObject(Index, Object);
    return Index;
}

void TStrings::AddStrings(const TStrings& Other)
{
    TUpdateGuard Update(*this);
    for (int I = 0; I < Other.Count(); ++I) AddObject(Other.Get(I), Other.GetObject(I));
}

int TStrings::IndexOf(const std::string& S) const
{
    for (int I = 0; I < Count(); ++I)
        if (SameText(Get(I), S)) return I;
    return -1;
}

std::string TStrings::Text() const
{
    std::string R;
    for (int I = 0; I < Count(); ++I) {
        R += Get(I);
        // The last line gets a break too, so a list holding one empty string gives "\n" and
        // differs from an empty list, which gives "".
        R += '\n';
    }
    return R;
}

void TStrings::SetText(const std::string& Value)
{
    TUpdateGuard Update(*this);
    Clear();
    size_t P = 0;
    const size_t N = Value.size();
    // A break ends a line and does not start another: "a\r\n\nb\n" gives "a", "" and "b", with no
    // empty line after the last break. This lets SetText read back what Text wrote, as long as no
    // string contains a break itself.
    while (P < N) {
        size_t E = P;
        while (E < N && Value[E] != '\n' && Value[E] != '\r') ++E;
        Add(Value.substr(P, E - P));
        // One line break: "\r\n", "\r" or "\n".
        if (E < N && Value[E] == '\r' && E + 1 < N && Value[E + 1] == '\n') E += 2;
        else if (E < N) ++E;
        P = E;
    }
}

void TStrings::BeginUpdate()
{
    // The bracket's one OnChanging goes out before the count rises, while
    // change reports are still delivered.
    if (FUpdateCount == 0) SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate()
{
    if (FUpdateCount <= 0) return;
    // The count drops before the call, so the closing Changed finds it at 0 and is delivered.
    if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::Assign(const TPersistent* Source)
{
    const auto* Src = dynamic_cast<const TStrings*>(Source);
    if (Src == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    if (Src == this) return;
    TUpdateGuard Update(*this);
    Clear();
    AddStrings(*Src);
}

bool TStrings::Equals(const TStrings& Other) const
{
    if (Count() != Other.Count()) return false;
    // Strings are compared exactly here, while IndexOf goes through SameText. Attached objects are
    // not compared.
    for (int I = 0; I < Count(); ++I)
        if (Get(I) != Other.Get(I)) return false;
    return true;
}

// --- TStringList -----------------------------------------------------------------

TStringList::~TStringList()
{
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TStringList::CheckIndex(int Index, bool AllowEnd) const
{
    // Insert may name the position just past the end: with three strings it accepts 0 to 3, the
    // other methods 0 to 2.
    const int Limit = AllowEnd ? Count() : Count() - 1;
    if (Index < 0 || Index > Limit)
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

std::string TStringList::Get(int Index) const
{
    CheckIndex(Index, false);
    return FList[static_cast<size_t>(Index)].S;
}

void TStringList::Put(int Index, const std::string& S)
{
    // The check comes first in each modifying method, so a bad index throws before OnChanging has
    // announced a change that never happens.
    CheckIndex(Index, false);
    Changing();
    FList[static_cast<size_t>(Index)].S = S;
    Changed();
}

TObject* TStringList::GetObject(int Index) const
{
    CheckIndex(Index, false);
    return FList[static_cast<size_t>(Index)].Object;
}

void TStringList::PutObject(int Index, TObject* Object)
{
    CheckIndex(Index, false);
    Changing();
    // The previous pointer is overwritten and its object is not deleted.
    FList[static_cast<size_t>(Index)].Object = Object;
    Changed();
}

void TStringList::Insert(int Index, const std::string& S)
{
    CheckIndex(Index, true);
    Changing();
    FList.insert(FList.begin() + Index, TItem{S, nullptr});
    Changed();
}

void TStringList::Delete(int Index)
{
    CheckIndex(Index, false);
    Changing();
    FList.erase(FList.begin() + Index);
    Changed();
}

void TStringList::Clear()
{
    // Clearing an empty list changes nothing and so fires neither event.
    if (FList.empty()) return;
    Changing();
    FList.clear();
    Changed();
}

void TStringList::SetUpdateState(bool Updating)
{
    if (Updating) Changing();
    else Changed();
}

void TStringList::Changing()
{
    if (FUpdateCount == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed()
{
    if (FUpdateCount == 0 && OnChange) OnChange(this);
}
