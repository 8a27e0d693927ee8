// The object model of the toolkit: persistent objects with Assign,
// components with an owner, a name and removal notification, collections of
// items with change notification, and string lists.
#pragma once

#include "toolkit/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
    // Class name as a form description writes it; subclasses that are
    // streamed override it.
    virtual std::string ClassName() const { return "TObject"; }
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// An object whose state can be copied from another one.
class TPersistent : public TObject {
public:
    std::string ClassName() const override { return "TPersistent"; }
    // Copies Source into this object. The default asks Source to assign
    // itself (AssignTo) and raises EConvertError when neither knows how.
    virtual void Assign(const TPersistent* Source);

protected:
    virtual void AssignTo(TPersistent* Dest) const;
    [[noreturn]] void AssignError(const TPersistent* Source) const;
};

// --- components --------------------------------------------------------------

enum TOperation : uint8_t { opInsert = 0, opRemove = 1 };

enum TComponentStateItem : uint8_t { csLoading = 0, csReading = 1, csWriting = 2, csDestroying = 3, csDesigning = 4 };
using TComponentState = TSet<TComponentStateItem>;

// A component is owned by another component (its Owner frees it) and can be
// told when a component it refers to goes away (Notification with opRemove).
// References between components are raw pointers kept valid that way.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string ClassName() const override { return "TComponent"; }

    TComponent* Owner() const { return FOwner; }
    const std::string& Name() const { return FName; }
    virtual void SetName(const std::string& Value);

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(static_cast<size_t>(Index)); }
    // The owned component with this name (case-insensitive), or nullptr.
    TComponent* FindComponent(const std::string& AName) const;

    TComponentState ComponentState() const { return FComponentState; }
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    // Asks AComponent to notify this component when it is destroyed, even
    // when this component does not own it.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Takes AComponent into the owned list (it is freed with this one).
    void InsertComponent(TComponent* AComponent);
    // Gives AComponent up without freeing it.
    void RemoveComponent(TComponent* AComponent);

    // Loading steps of form descriptions: Loading sets csLoading, Loaded
    // clears it; a component that derives state from several properties
    // finishes its setup in Loaded.
    virtual void Loading();
    virtual void Loaded();
    void SetReading(bool Value);

protected:
    // Called on this component when AComponent is inserted into or removed
    // from its owner, and when a component that this one asked for free
    // notification is destroyed. Overrides clear their references.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    void SetDesigning(bool Value);
    void SetDestroying();

private:
    void RemoveNotification(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    std::string FName;
    std::vector<TComponent*> FComponents;     // owned, freed in the destructor
    std::vector<TComponent*> FFreeNotifies;   // told when this one is destroyed
    TComponentState FComponentState;
    int FTag = 0;
};

// --- collections -------------------------------------------------------------

class TCollection;

enum TCollectionNotification : uint8_t { cnAdded = 0, cnExtracting = 1, cnDeleting = 2 };

// An item of a collection. The collection owns its items; deleting an item
// (delete Item) removes it from its collection.
class TCollectionItem : public TPersistent {
public:
    explicit TCollectionItem(TCollection* ACollection);
    ~TCollectionItem() override;
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;

    std::string ClassName() const override { return "TCollectionItem"; }

    TCollection* Collection() const { return FCollection; }
    // Moves the item into another collection (nullptr takes it out; the
    // caller then owns it).
    void SetCollection(TCollection* Value);
    int Index() const;
    // Moves the item to another position; reports the collection changed.
    virtual void SetIndex(int Value);
    int ID() const { return FID; }
    virtual std::string DisplayName() const { return ClassName(); }

protected:
    // Reports this item changed (AllItems false) or the whole collection
    // (AllItems true) through the collection's Update.
    void Changed(bool AllItems);
    // Called by the first item class below TCollectionItem at the end of its
    // constructor, once the item is what its collection holds: an item the
    // collection does not accept is taken out again and refused with its
    // error (EListError); an item made with its constructor on a collection
    // is reported there as Add reports (Add itself reports the items it
    // makes once they are whole). Later calls do nothing.
    void Constructed();

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
    int FID = 0;
    bool FConstructed = false;
};

// An owned, ordered list of items of one class. Changes are reported through
// the virtual Update(Item): Item is the changed item, or nullptr when the
// whole collection changed (insert, delete, move, EndUpdate). Reports are held
// back while UpdateCount > 0; the last EndUpdate reports once.
class TCollection : public TPersistent {
public:
    using TItemFactory = std::function<TCollectionItem*(TCollection*)>;

    // ItemFactory creates an item of the collection's item class; the item's
    // constructor inserts it into the collection passed to it.
    explicit TCollection(TItemFactory ItemFactory);
    ~TCollection() override;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    std::string ClassName() const override { return "TCollection"; }

    int Count() const { return static_cast<int>(FItems.size()); }
    // The item at Index; EListError when there is none. Inline: layout and
    // painting walk the columns this way many times over.
    TCollectionItem* Items(int Index) const
    {
        if (Index < 0 || Index >= Count()) IndexError(Index);
        return FItems[static_cast<size_t>(Index)];
    }
    virtual TCollectionItem* Add();
    TCollectionItem* Insert(int Index);
    void Delete(int Index);
    void Clear();
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    TCollectionItem* FindItemID(int ID) const;

    // A number that changes whenever any collection gains or loses an item,
    // however that happens (Add, Delete, Clear, an item deleted directly or
    // moved to another collection, inside BeginUpdate too). A value worked out
    // from a tree of collections, such as its depth, stays right for as long
    // as this number is unchanged.
    static uint64_t MembershipStamp() { return GMembershipStamp; }

    // Copies Source's items: clears this collection and adds one item per
    // source item, assigning each; reported once.
    void Assign(const TPersistent* Source) override;

    // The collection's owner in a form description (may be nullptr).
    virtual TPersistent* Owner() const { return nullptr; }

    // True when Item is of this collection's item class; inserting an item
    // the collection would not make itself is refused with an error.
    virtual bool AcceptsItem(const TCollectionItem*) const { return true; }

protected:
    // Change report; see the class comment.
    virtual void Update(TCollectionItem* Item);
    virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
    void Changed();
    const TItemFactory& ItemFactory() const { return FItemFactory; }

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* Item);
    void RemoveItem(TCollectionItem* Item);
    void MoveItem(TCollectionItem* Item, int NewIndex);

    static uint64_t GMembershipStamp;
    [[noreturn]] static void IndexError(int Index);

    TItemFactory FItemFactory;
    std::vector<TCollectionItem*> FItems;   // owned
    int FMaking = 0;        // inside Add: the item being made is reported by Add
    int FUpdateCount = 0;
    int FNextID = 0;
    bool FDestroying = false;
};

// --- string lists ------------------------------------------------------------

// A list of strings, each with an optional object pointer that the list does
// not own. OnChanging fires before and OnChange after every change, not while
// inside BeginUpdate/EndUpdate (EndUpdate reports once).
class TStrings : public TPersistent {
public:
    std::string ClassName() const override { return "TStrings"; }

    virtual int Count() const = 0;
    virtual std::string Get(int Index) const = 0;
    virtual void Put(int Index, const std::string& S) = 0;
    virtual TObject* GetObject(int Index) const = 0;
    virtual void PutObject(int Index, TObject* Object) = 0;
    virtual void Insert(int Index, const std::string& S) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;

    std::string Strings(int Index) const { return Get(Index); }
    std::string operator[](int Index) const { return Get(Index); }
    int Add(const std::string& S);
    int AddObject(const std::string& S, TObject* Object);
    void AddStrings(const TStrings& Other);
    // Case-insensitive search; -1 when absent.
    virtual int IndexOf(const std::string& S) const;
    // All strings, each followed by a line break ("\n").
    std::string Text() const;
    // Replaces the list with the lines of Value (split at "\n", "\r\n", "\r").
    void SetText(const std::string& Value);

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    void Assign(const TPersistent* Source) override;
    bool Equals(const TStrings& Other) const;

protected:
    virtual void SetUpdateState(bool Updating) { (void)Updating; }
    int FUpdateCount = 0;
};

class TStringList : public TStrings {
public:
    TStringList() = default;
    ~TStringList() override;
    std::string ClassName() const override { return "TStringList"; }

    int Count() const override { return static_cast<int>(FList.size()); }
    std::string Get(int Index) const override;
    void Put(int Index, const std::string& S) override;
    TObject* GetObject(int Index) const override;
    void PutObject(int Index, TObject* Object) override;
    void Insert(int Index, const std::string& S) override;
    void Delete(int Index) override;
    void Clear() override;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool Updating) override;
    void Changing();
    void Changed();

private:
    struct TItem {
        std::string S;
        TObject* Object = nullptr;
    };
    void CheckIndex(int Index, bool AllowEnd) const;
    std::vector<TItem> FList;
};
