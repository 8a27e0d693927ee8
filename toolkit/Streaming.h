// Form descriptions: a registry of the published properties of each class,
// and the writer and reader that store a component and the components it
// owns as a JSON document.
//
// Glossary
//   published property  a property that a description stores: name, kind,
//                       getter, setter, default and stored rule.
//   stream order        the order in which a class lists its properties; the
//                       base class's come first. The reader applies a
//                       description in this order, whatever order the keys
//                       of the document have, so that a property that depends
//                       on another (a width clamped by its limits) is always
//                       read after it.
//   root                the component a description describes; the
//                       components of the description are owned by it.
//   legacy property     a property that old descriptions hold: it is read
//                       (into some other property) and never written.
//
// The document:
//   { "Class": "TForm1", "Name": "Form1",
//     "Properties": { "Caption": "Form1", "Font": { "Height": -11 } },
//     "Components": [ { "Class": "TGridView", "Name": "GridView1",
//                       "Properties": { "Columns": [ { "Caption": "0" } ],
//                                       "Images": "ImageList1",
//                                       "OnGetCellText": "GridView1GetCellText" },
//                       "Components": [ ... children of a container ... ] } ] }
// A property that equals its default, or that its stored rule rejects, is
// not written. Nested persistent objects are JSON objects, collections are
// arrays of objects (one per item), string lists arrays of strings, sets
// arrays of names, enumerations names, colours names where one exists
// ("clBtnFace") and numbers otherwise, references to components names, and
// event bindings the names of their handlers.
#pragma once

#include "toolkit/Classes.h"
#include "toolkit/SysUtils.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// --- errors ----------------------------------------------------------------------

// A description that cannot be read. The message reads
// "<file>: <component>.<property>: <reason>", for example
// "demo/Form1.json: GridView1.Columns[2].Width: expected an integer".
class EReadError : public Exception {
public:
    EReadError(const std::string& FileName, const std::string& Path, const std::string& Reason);
    const std::string& FileName() const { return FFileName; }
    // Component and property, "" when the fault is in the document as a whole.
    const std::string& Path() const { return FPath; }
    const std::string& Reason() const { return FReason; }

private:
    std::string FFileName;
    std::string FPath;
    std::string FReason;
};

// A component tree that cannot be described (a reference to a component
// without a name, an enumeration value without a name).
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

// --- colour names -------------------------------------------------------------------

// "clBtnFace" for clBtnFace; false for a colour without a name.
bool ColorToIdent(TColor Color, std::string& Ident);
// Case-insensitive; also takes the aliases clLtGray and clDkGray.
bool IdentToColor(const std::string& Ident, TColor& Color);

// Case-insensitive ordering of ASCII names (class, property, handler names).
struct TNameLess {
    bool operator()(const std::string& A, const std::string& B) const;
};

// --- the registry ---------------------------------------------------------------------

enum TPropKind : uint8_t {
    pkInteger = 0,     // JSON integer within 32 bits
    pkBoolean = 1,
    pkString = 2,
    pkEnum = 3,        // a name of Names
    pkSet = 4,         // an array of names of Names
    pkColor = 5,       // a colour name or a number
    pkPersistent = 6,  // an owned nested object, read in place
    pkCollection = 7,  // an owned collection, read item by item
    pkStrings = 8,     // a string list, copied through the setter
    pkComponent = 9,   // a reference to another component, by name
    pkEvent = 10       // an event binding, by handler name
};

// One published property. The accessors are type-erased: the object passed
// in is of the class that registered the property (or derived from it).
class TPropInfo {
public:
    std::string Name;
    TPropKind Kind = pkInteger;
    // Read from old descriptions, never written.
    bool Legacy = false;
    // A property without a default is always written (subject to Stored).
    bool HasDefault = true;
    int64_t DefaultOrd = 0;          // integer, boolean, enum, set bits, colour
    std::string DefaultStr;          // string
    std::vector<std::string> Names;  // enum and set: the name of each ordinal
    // Extra stored rule; empty means stored whenever not at the default.
    std::function<bool(const TPersistent*)> Stored;

    // Scalars (integer, boolean, enum, set, colour) as ordinals.
    std::function<int64_t(const TPersistent*)> GetOrd;
    std::function<void(TPersistent*, int64_t)> SetOrd;
    std::function<std::string(const TPersistent*)> GetStr;
    std::function<void(TPersistent*, const std::string&)> SetStr;
    // Nested persistent objects and collections; the object may create the
    // nested one on first access.
    std::function<TPersistent*(TPersistent*)> GetObject;
    std::function<const TStrings*(const TPersistent*)> GetStrings;
    std::function<void(TPersistent*, const TStrings*)> SetStrings;
    std::function<TComponent*(const TPersistent*)> GetComponent;
    // False when the component is not of the class the property holds.
    std::function<bool(TPersistent*, TComponent*)> SetComponent;
    std::function<bool(const TPersistent*)> EventAssigned;
    // False when the handler is not of the event's type; an empty any clears.
    std::function<bool(TPersistent*, const std::any&)> SetEvent;

    // True when the writer writes this property of Object.
    bool IsStored(const TPersistent* Object) const;
};

class TStreamRegistry;

// A registered class: its own properties, its base and its factories.
class TClassInfo {
public:
    using TComponentFactory = std::function<TComponent*(TComponent* Owner)>;
    using TInsertChild = std::function<void(TComponent* Container, TComponent* Child)>;
    using TContainerOf = std::function<TComponent*(const TComponent* Child)>;

    const std::string& Name() const { return FName; }
    const std::string& BaseName() const { return FBaseName; }
    const TClassInfo* Base() const;
    // All properties in stream order: the base's first; a property that the
    // class registers again under a base property's name takes that
    // property's place, a hidden one is left out.
    const std::vector<const TPropInfo*>& Properties() const;
    const TPropInfo* FindProperty(const std::string& PropName) const;
    // True when this class is ClassName or derives from it.
    bool InheritsFrom(const std::string& ClassName) const;

    // Factories (inherited: none). Empty when the class cannot be created.
    TComponentFactory CreateComponent;
    TCollection::TItemFactory CreateItem;
    // Containers: a component nested in another one's "Components" is
    // created with the root as owner and handed to the container's
    // InsertChild (a control takes it as a child window); the writer asks
    // ContainerOf where to nest a component. Both are inherited.
    TInsertChild InsertChild;
    TContainerOf ContainerOf;
    TInsertChild FindInsertChild() const;
    TContainerOf FindContainerOf() const;

private:
    friend class TStreamRegistry;
    template <class C> friend class TClassBuilder;
    TClassInfo(TStreamRegistry* Registry, std::string Name, std::string BaseName)
        : FRegistry(Registry), FName(std::move(Name)), FBaseName(std::move(BaseName)) {}
    void Reset(std::string BaseName);

    TStreamRegistry* FRegistry;
    std::string FName;
    std::string FBaseName;
    std::vector<std::unique_ptr<TPropInfo>> FOwn;   // in registration order
    std::vector<std::string> FHidden;               // base properties left out
    mutable std::vector<const TPropInfo*> FAll;     // cache of Properties()
    mutable unsigned FAllGeneration = 0;            // registry generation of FAll; 0 = none
};

// Fluent registration of one class's properties, in stream order:
//   StreamRegistry().RegisterClass<TMyItem>("TMyItem", "TCollectionItem")
//       .Integer("Width", &TMyItem::Width, &TMyItem::SetWidth, 64)
//       .Boolean("Visible", &TMyItem::Visible, &TMyItem::SetVisible, true)
//       .StoredWhen([](const TMyItem& I) { return I.Sections()->Count() == 0; });
// Getters and setters are anything std::invoke can call with the object
// (member functions or lambdas). A class constructible from a
// TComponent* owner gets a component factory, one constructible from a
// TCollection* an item factory.
template <class C>
class TClassBuilder {
public:
    explicit TClassBuilder(TClassInfo& Info) : FInfo(Info)
    {
        if constexpr (std::is_constructible_v<C, TComponent*>)
            FInfo.CreateComponent = [](TComponent* Owner) -> TComponent* { return new C(Owner); };
        if constexpr (std::is_constructible_v<C, TCollection*>)
            FInfo.CreateItem = [](TCollection* Collection) -> TCollectionItem* { return new C(Collection); };
    }

    template <class G, class S>
    TClassBuilder& Integer(const std::string& Name, G Get, S Set, int Default)
    {
        TPropInfo& P = Add(Name, pkInteger);
        P.DefaultOrd = Default;
        P.GetOrd = [Get](const TPersistent* O) -> int64_t { return static_cast<int64_t>(std::invoke(Get, Cast(O))); };
        P.SetOrd = [Set](TPersistent* O, int64_t V) { std::invoke(Set, Cast(O), static_cast<int>(V)); };
        return *this;
    }

    template <class G, class S>
    TClassBuilder& Boolean(const std::string& Name, G Get, S Set, bool Default)
    {
        TPropInfo& P = Add(Name, pkBoolean);
        P.DefaultOrd = Default ? 1 : 0;
        P.GetOrd = [Get](const TPersistent* O) -> int64_t { return std::invoke(Get, Cast(O)) ? 1 : 0; };
        P.SetOrd = [Set](TPersistent* O, int64_t V) { std::invoke(Set, Cast(O), V != 0); };
        return *this;
    }

    template <class G, class S>
    TClassBuilder& String(const std::string& Name, G Get, S Set, const std::string& Default = std::string())
    {
        TPropInfo& P = Add(Name, pkString);
        P.DefaultStr = Default;
        P.GetStr = [Get](const TPersistent* O) -> std::string { return std::string(std::invoke(Get, Cast(O))); };
        P.SetStr = [Set](TPersistent* O, const std::string& V) { std::invoke(Set, Cast(O), V); };
        return *this;
    }

    // Names[i] is the name of the value with ordinal i.
    template <class E, class G, class S>
    TClassBuilder& Enum(const std::string& Name, G Get, S Set, E Default, std::vector<std::string> Names)
    {
        TPropInfo& P = Add(Name, pkEnum);
        P.DefaultOrd = static_cast<int64_t>(Default);
        P.Names = std::move(Names);
        P.GetOrd = [Get](const TPersistent* O) -> int64_t { return static_cast<int64_t>(std::invoke(Get, Cast(O))); };
        P.SetOrd = [Set](TPersistent* O, int64_t V) { std::invoke(Set, Cast(O), static_cast<E>(V)); };
        return *this;
    }

    template <class E, class G, class S>
    TClassBuilder& Set(const std::string& Name, G Get, S Put, TSet<E> Default, std::vector<std::string> Names)
    {
        TPropInfo& P = Add(Name, pkSet);
        P.DefaultOrd = Default.Bits();
        P.Names = std::move(Names);
        P.GetOrd = [Get](const TPersistent* O) -> int64_t { return TSet<E>(std::invoke(Get, Cast(O))).Bits(); };
        P.SetOrd = [Put](TPersistent* O, int64_t V) {
            std::invoke(Put, Cast(O), TSet<E>::FromBits(static_cast<uint32_t>(V)));
        };
        return *this;
    }

    template <class G, class S>
    TClassBuilder& Color(const std::string& Name, G Get, S Set, TColor Default)
    {
        TPropInfo& P = Add(Name, pkColor);
        P.DefaultOrd = Default;
        P.GetOrd = [Get](const TPersistent* O) -> int64_t { return static_cast<TColor>(std::invoke(Get, Cast(O))); };
        P.SetOrd = [Set](TPersistent* O, int64_t V) { std::invoke(Set, Cast(O), static_cast<TColor>(V)); };
        return *this;
    }

    // An owned nested persistent object (a font, a settings object); Get
    // returns a pointer to it. Written only when it holds something.
    template <class G>
    TClassBuilder& Object(const std::string& Name, G Get)
    {
        TPropInfo& P = Add(Name, pkPersistent);
        P.HasDefault = false;
        P.GetObject = [Get](TPersistent* O) -> TPersistent* { return std::invoke(Get, Cast(O)); };
        return *this;
    }

    // An owned collection; Get returns a pointer to it. Written when it has
    // items; reading clears it and adds one item per element.
    template <class G>
    TClassBuilder& Collection(const std::string& Name, G Get)
    {
        TPropInfo& P = Add(Name, pkCollection);
        P.HasDefault = false;
        P.GetObject = [Get](TPersistent* O) -> TPersistent* { return std::invoke(Get, Cast(O)); };
        return *this;
    }

    // A string list: Get may return nullptr (no list); written when it has
    // lines; reading hands the setter a list with the lines read.
    template <class G, class S>
    TClassBuilder& Strings(const std::string& Name, G Get, S Set)
    {
        TPropInfo& P = Add(Name, pkStrings);
        P.HasDefault = false;
        P.GetStrings = [Get](const TPersistent* O) -> const TStrings* { return std::invoke(Get, Cast(O)); };
        P.SetStrings = [Set](TPersistent* O, const TStrings* V) { std::invoke(Set, Cast(O), const_cast<TStrings*>(V)); };
        return *this;
    }

    // A reference to a component of class T (or derived), nil by default.
    template <class T, class G, class S>
    TClassBuilder& Reference(const std::string& Name, G Get, S Set)
    {
        TPropInfo& P = Add(Name, pkComponent);
        P.GetComponent = [Get](const TPersistent* O) -> TComponent* {
            return static_cast<TComponent*>(const_cast<std::remove_const_t<T>*>(std::invoke(Get, Cast(O))));
        };
        P.SetComponent = [Set](TPersistent* O, TComponent* V) {
            T* Typed = dynamic_cast<T*>(V);
            if (V != nullptr && Typed == nullptr) return false;
            std::invoke(Set, Cast(O), Typed);
            return true;
        };
        return *this;
    }

    // An event: a public std::function member of the class (or of a base).
    // A handler binds only when it is of exactly that std::function type.
    template <class Fn, class Base>
    TClassBuilder& Event(const std::string& Name, Fn Base::*Member)
    {
        static_assert(std::is_base_of_v<Base, C>, "the event must be a member of the class or of a base");
        TPropInfo& P = Add(Name, pkEvent);
        P.HasDefault = false;
        P.EventAssigned = [Member](const TPersistent* O) { return static_cast<bool>(Cast(O).*Member); };
        P.SetEvent = [Member](TPersistent* O, const std::any& Handler) {
            if (!Handler.has_value()) {
                Cast(O).*Member = nullptr;
                return true;
            }
            const Fn* F = std::any_cast<Fn>(&Handler);
            if (F == nullptr) return false;
            Cast(O).*Member = *F;
            return true;
        };
        return *this;
    }

    // Legacy properties: read through Set, never written.
    template <class S>
    TClassBuilder& LegacyBoolean(const std::string& Name, S Set)
    {
        TPropInfo& P = Add(Name, pkBoolean);
        P.Legacy = true;
        P.SetOrd = [Set](TPersistent* O, int64_t V) { std::invoke(Set, Cast(O), V != 0); };
        return *this;
    }
    template <class S>
    TClassBuilder& LegacyInteger(const std::string& Name, S Set)
    {
        TPropInfo& P = Add(Name, pkInteger);
        P.Legacy = true;
        P.SetOrd = [Set](TPersistent* O, int64_t V) { std::invoke(Set, Cast(O), static_cast<int>(V)); };
        return *this;
    }
    template <class S>
    TClassBuilder& LegacyString(const std::string& Name, S Set)
    {
        TPropInfo& P = Add(Name, pkString);
        P.Legacy = true;
        P.SetStr = [Set](TPersistent* O, const std::string& V) { std::invoke(Set, Cast(O), V); };
        return *this;
    }

    // Modifiers of the property registered last.
    TClassBuilder& NoDefault()
    {
        Last().HasDefault = false;
        return *this;
    }
    template <class Pred>
    TClassBuilder& StoredWhen(Pred Stored)
    {
        Last().Stored = [Stored](const TPersistent* O) { return static_cast<bool>(std::invoke(Stored, Cast(O))); };
        return *this;
    }

    // Leaves a base class's property out of this class.
    TClassBuilder& Hide(const std::string& Name);

    TClassBuilder& InsertChild(TClassInfo::TInsertChild Fn)
    {
        FInfo.InsertChild = std::move(Fn);
        return *this;
    }
    TClassBuilder& ContainerOf(TClassInfo::TContainerOf Fn)
    {
        FInfo.ContainerOf = std::move(Fn);
        return *this;
    }

    TClassInfo& Info() { return FInfo; }

private:
    // The registry only hands an object to the properties of its own class
    // chain, so a failing cast is a registration fault, not a user error.
    static const C& Cast(const TPersistent* O)
    {
        const C* Typed = dynamic_cast<const C*>(O);
        if (Typed == nullptr) throw Exception("object of class " + O->ClassName() + " is not registered as it claims");
        return *Typed;
    }
    static C& Cast(TPersistent* O) { return const_cast<C&>(Cast(static_cast<const TPersistent*>(O))); }

    TPropInfo& Add(const std::string& Name, TPropKind Kind);
    TPropInfo& Last() { return *FInfo.FOwn.back(); }

    TClassInfo& FInfo;
};

class TStreamRegistry {
public:
    TStreamRegistry();
    TStreamRegistry(const TStreamRegistry&) = delete;
    TStreamRegistry& operator=(const TStreamRegistry&) = delete;

    // Registers (or registers again, from scratch) a class whose base is
    // BaseName ("" for none). The base need not be registered yet, but must
    // be when a description is read or written.
    template <class C>
    TClassBuilder<C> RegisterClass(const std::string& Name, const std::string& BaseName)
    {
        return TClassBuilder<C>(Prepare(Name, BaseName));
    }

    const TClassInfo* FindClass(const std::string& Name) const;
    // The class info of Object's class (by its ClassName), or nullptr.
    const TClassInfo* ClassOf(const TPersistent* Object) const;
    // A new component of the named class, or nullptr when the class is
    // unknown or has no component factory.
    TComponent* CreateComponent(const std::string& ClassName, TComponent* Owner) const;
    // The item factory of the named class (empty when there is none).
    TCollection::TItemFactory ItemFactory(const std::string& ClassName) const;

    unsigned Generation() const { return FGeneration; }
    void Touch() { ++FGeneration; }

private:
    TClassInfo& Prepare(const std::string& Name, const std::string& BaseName);
    // Runs the libraries' registrations not run yet (TClassRegistration).
    void RunPendingRegistrations() const;

    std::map<std::string, std::unique_ptr<TClassInfo>, TNameLess> FClasses;
    unsigned FGeneration = 1;
    // False while the constructor registers the basic classes: the
    // libraries' registrations need the registry whole.
    bool FConstructed = false;
};

// The registry that descriptions are read and written with. It knows
// TPersistent, TComponent (Tag), TCollectionItem and TFont from the start,
// and every class a library registers through TClassRegistration.
TStreamRegistry& StreamRegistry();

// A library's registration of its classes, made by an object of this class
// at namespace scope in a source file that is linked whenever the classes
// are (the one with their constructor). The function runs once, before the
// registry first finds or registers a class, so that a program reads and
// writes descriptions of the library's classes without calling anything
// first; registrations a program makes itself come after it and win.
class TClassRegistration {
public:
    explicit TClassRegistration(void (*Register)());
};

// Registers TControl (bounds, cursor, help context, hint; a control nests in
// its parent's description), TWinControl (takes nested controls as
// children), TCustomControl and TImageList (its size). Idempotent.
void RegisterControlClasses();

// The names of TAlign's and TBorderStyle's values in descriptions, for
// every control that streams Align or BorderStyle.
const std::vector<std::string>& AlignNames();
const std::vector<std::string>& BorderStyleNames();

template <class C>
TPropInfo& TClassBuilder<C>::Add(const std::string& Name, TPropKind Kind)
{
    auto P = std::make_unique<TPropInfo>();
    P->Name = Name;
    P->Kind = Kind;
    FInfo.FOwn.push_back(std::move(P));
    FInfo.FRegistry->Touch();
    return *FInfo.FOwn.back();
}

template <class C>
TClassBuilder<C>& TClassBuilder<C>::Hide(const std::string& Name)
{
    FInfo.FHidden.push_back(Name);
    FInfo.FRegistry->Touch();
    return *this;
}

// --- event handlers and bindings ------------------------------------------------------

// The handlers a description may bind, by name. A handler is stored as the
// exact std::function type of the event it serves:
//   Handlers.Add<TGridTextEvent>("GridView1GetCellText",
//       [this](TObject* Sender, TGridCell Cell, std::string& Value) { ... });
class TEventHandlers {
public:
    template <class Fn, class F>
    void Add(const std::string& Name, F&& Handler)
    {
        FHandlers[Name] = std::any(Fn(std::forward<F>(Handler)));
    }
    template <class R, class... A>
    void Add(const std::string& Name, std::function<R(A...)> Handler)
    {
        FHandlers[Name] = std::any(std::move(Handler));
    }
    // nullptr when there is no handler of that name.
    const std::any* Find(const std::string& Name) const;

private:
    std::map<std::string, std::any, TNameLess> FHandlers;
};

// Which handler name is bound to which event, keyed by the event's path
// ("GridView1.OnGetCellText"; the root's own events under the root's name).
// The reader records what it bound; the writer writes an assigned event
// only when its binding is known, since a handler itself has no name.
class TEventBindings {
public:
    void Bind(const std::string& EventPath, const std::string& HandlerName);
    void Unbind(const std::string& EventPath);
    // "" when the event has no known binding.
    std::string HandlerOf(const std::string& EventPath) const;
    const std::map<std::string, std::string, TNameLess>& Items() const { return FItems; }

private:
    std::map<std::string, std::string, TNameLess> FItems;
};

// --- reading and writing ---------------------------------------------------------------

// Reads a description into an existing Root (a form being created): checks
// that the description is for Root's class, sets Root's name and properties,
// creates the components it lists (owned by Root) by class name, resolves
// references by name once every component exists, binds events through
// Handlers, and then runs Loaded on Root and on every created component, in
// creation order. Components are in csLoading from their creation and in
// csReading while their properties are read.
// Any fault raises one EReadError naming FileName, the component and the
// property; the components created so far are freed and Bindings is left
// as it was. Properties of Root read before the fault keep their values.
void ReadComponentText(TComponent* Root, const std::string& Text, const std::string& FileName,
                       const TEventHandlers* Handlers = nullptr, TEventBindings* Bindings = nullptr);
// The same, reading the text from the file FileName.
void ReadComponentFile(TComponent* Root, const std::string& FileName,
                       const TEventHandlers* Handlers = nullptr, TEventBindings* Bindings = nullptr);
// Creates the root itself by the description's class, owned by Owner (may be
// nullptr), and reads it; the caller owns the result when Owner is nullptr.
// On a fault nothing created stays behind.
TComponent* CreateComponentFromText(TComponent* Owner, const std::string& Text, const std::string& FileName,
                                    const TEventHandlers* Handlers = nullptr, TEventBindings* Bindings = nullptr);

// Describes Root and the components it owns.
std::string WriteComponentText(const TComponent* Root, const TEventBindings* Bindings = nullptr);
void WriteComponentFile(const TComponent* Root, const std::string& FileName, const TEventBindings* Bindings = nullptr);
