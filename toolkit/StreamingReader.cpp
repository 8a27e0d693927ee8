// Reading form descriptions. The document is parsed by Qt's JSON classes;
// this file walks it against the registry and applies it.
//
// Reading a root, in this order (the order matters):
//   1. Parse and check the document's frame (class, name, keys).
//   2. Root and created components enter csLoading; each is in csReading
//      while its own properties are read, so that setters which would
//      re-synchronise derived state hold back until Loaded.
//   3. Properties are applied in the class's stream order; references to
//      components are only noted, since they may name a component listed
//      later in the document.
//   4. Once every component exists, the noted references are resolved.
//   5. Loaded runs on the root and on every created component, in creation
//      order, and only then does the call return.
// A fault anywhere frees every component created in 2, in reverse order of
// creation, and raises one EReadError; event bindings are committed to the
// caller's table only after step 5.
#include "toolkit/Streaming.h"

#include "toolkit/Font.h"
#include "toolkit/Guards.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>

#include <cmath>
#include <limits>
#include <utility>

namespace {

std::string ToStd(const QString& S)
{
    return S.toStdString();
}

std::string KindOf(const QJsonValue& V)
{
    switch (V.type()) {
    case QJsonValue::Null: return "null";
    case QJsonValue::Bool: return "a boolean";
    case QJsonValue::Double: return "a number";
    case QJsonValue::String: return "a string";
    case QJsonValue::Array: return "an array";
    case QJsonValue::Object: return "an object";
    default: return "nothing";
    }
}

std::string NameList(const std::vector<std::string>& Names)
{
    std::string R;
    for (size_t I = 0; I < Names.size(); ++I) {
        if (I > 0) R += I + 1 == Names.size() ? " or " : ", ";
        R += Names[I];
    }
    return R;
}

// Line and column (both from 1) of a byte offset, for parse errors.
std::pair<int, int> LineColumn(const QByteArray& Text, int Offset)
{
    int Line = 1, Column = 1;
    for (int I = 0; I < Offset && I < Text.size(); ++I) {
        if (Text[I] == '\n') {
            ++Line;
            Column = 1;
        } else {
            ++Column;
        }
    }
    return {Line, Column};
}

// The keys of a JSON object by case-insensitive name; a key given twice
// under different cases is refused by the caller.
using TKeyMap = std::map<std::string, std::pair<std::string, QJsonValue>, TNameLess>;

class TReader {
public:
    TReader(std::string FileName, const TEventHandlers* Handlers)
        : FFileName(std::move(FileName)), FHandlers(Handlers) {}

    // Reads Doc into Root; Root is created here when CreateRoot is true
    // (with Owner as its owner) and returned.
    TComponent* Run(const QJsonDocument& Doc, TComponent* Root, TComponent* Owner, TEventBindings* Bindings);

    [[noreturn]] void Fail(const std::string& Path, const std::string& Reason) const
    {
        throw EReadError(FFileName, Path, Reason);
    }

private:
    struct TFixup {
        TPersistent* Object;
        const TPropInfo* Prop;
        std::string Target;
        std::string Path;
    };

    TKeyMap Keys(const QJsonObject& O, const std::string& Path) const;
    TComponent* ReadComponentEntry(const QJsonValue& V, TComponent* Container, const std::string& Path);
    void ReadFrame(TComponent* C, const QJsonObject& O, const std::string& Path, bool IsRoot);
    void ReadObject(TPersistent* Obj, const QJsonObject& O, const std::string& Path);
    void ReadValue(TPersistent* Obj, const TPropInfo& P, const QJsonValue& V, const std::string& Path);
    void ReadCollection(TCollection* Coll, const QJsonValue& V, const std::string& Path);
    int64_t ReadInteger(const QJsonValue& V, const std::string& Path, int64_t Min, int64_t Max) const;
    void ResolveFixups();
    TComponent* FindByName(const std::string& Name) const;
    void Cleanup();

    std::string FFileName;
    const TEventHandlers* FHandlers;
    TComponent* FRoot = nullptr;
    bool FOwnsRoot = false;
    std::vector<TComponent*> FCreated;   // in creation order; the root first when created here
    std::vector<TFixup> FFixups;
    std::vector<std::pair<std::string, std::string>> FBound;   // event path, handler name
};

TKeyMap TReader::Keys(const QJsonObject& O, const std::string& Path) const
{
    TKeyMap M;
    for (auto It = O.begin(); It != O.end(); ++It) {
        const std::string K = ToStd(It.key());
        if (!M.emplace(K, std::make_pair(K, It.value())).second)
            Fail(Path.empty() ? K : Path + "." + K, "given twice");
    }
    return M;
}

TComponent* TReader::Run(const QJsonDocument& Doc, TComponent* Root, TComponent* Owner, TEventBindings* Bindings)
{
    try {
        if (!Doc.isObject()) Fail("", "expected an object describing a component");
        const QJsonObject O = Doc.object();
        const QJsonValue ClassV = O.value("Class");
        if (!ClassV.isString()) Fail("Class", "expected a class name");
        const std::string ClassName = ToStd(ClassV.toString());
        const QJsonValue NameV = O.value("Name");
        const std::string RootPath = NameV.isString() && !NameV.toString().isEmpty() ? ToStd(NameV.toString()) : ClassName;
        if (Root == nullptr) {
            const TClassInfo* CI = StreamRegistry().FindClass(ClassName);
            if (CI == nullptr) Fail(RootPath, "unknown class " + ClassName);
            if (!CI->CreateComponent) Fail(RootPath, "class " + ClassName + " cannot be created");
            Root = CI->CreateComponent(Owner);
            FOwnsRoot = true;
            FCreated.push_back(Root);
        } else if (!SameText(Root->ClassName(), ClassName)) {
            Fail(RootPath, "the description is for a " + ClassName + ", not a " + Root->ClassName());
        }
        FRoot = Root;
        Root->Loading();
        ReadFrame(Root, O, RootPath, true);
        ResolveFixups();
        // Loaded runs once everything is read and resolved: the root first,
        // then the components in the order they were created.
        std::vector<TComponent*> ToLoad;
        if (!FOwnsRoot) ToLoad.push_back(Root);
        ToLoad.insert(ToLoad.end(), FCreated.begin(), FCreated.end());
        for (TComponent* C : ToLoad) {
            try {
                C->Loaded();
            } catch (const EReadError&) {
                throw;
            } catch (const std::exception& E) {
                Fail(C->Name().empty() ? C->ClassName() : C->Name(), E.what());
            }
        }
    } catch (...) {
        Cleanup();
        throw;
    }
    if (Bindings != nullptr)
        for (const auto& B : FBound) Bindings->Bind(B.first, B.second);
    return Root;
}

void TReader::Cleanup()
{
    // The components made here go in reverse order of creation; a created
    // root goes last and would free the rest with it anyway.
    for (auto It = FCreated.rbegin(); It != FCreated.rend(); ++It) delete *It;
    FCreated.clear();
    if (FRoot != nullptr && !FOwnsRoot) {
        // The caller's root stays; it leaves the loading state without
        // running its own after-loading step on half-read state.
        FRoot->SetReading(false);
        FRoot->TComponent::Loaded();
    }
}

// The frame of a component: Class, Name, Properties, Components.
void TReader::ReadFrame(TComponent* C, const QJsonObject& O, const std::string& Path, bool IsRoot)
{
    const TKeyMap K = Keys(O, Path);
    for (const auto& [Key, Entry] : K)
        if (!SameText(Key, "Class") && !SameText(Key, "Name") && !SameText(Key, "Properties") &&
            !SameText(Key, "Components"))
            Fail(Path + "." + Key, "unknown key (expected Class, Name, Properties or Components)");

    auto NameIt = K.find("Name");
    if (NameIt != K.end()) {
        const QJsonValue& V = NameIt->second.second;
        if (!V.isString()) Fail(Path + ".Name", "expected a string, not " + KindOf(V));
        const std::string Name = ToStd(V.toString());
        if (!Name.empty() && !IsRoot) {
            TComponent* Other = FindByName(Name);
            if (Other != nullptr && Other != C) Fail(Path, "a component named " + Name + " exists already");
        }
        C->SetName(Name);
    }

    auto PropIt = K.find("Properties");
    C->SetReading(true);
    if (PropIt != K.end()) {
        const QJsonValue& V = PropIt->second.second;
        if (!V.isObject()) Fail(Path + ".Properties", "expected an object, not " + KindOf(V));
        ReadObject(C, V.toObject(), Path);
    }
    C->SetReading(false);

    auto CompIt = K.find("Components");
    if (CompIt != K.end()) {
        const QJsonValue& V = CompIt->second.second;
        if (!V.isArray()) Fail(Path + ".Components", "expected an array, not " + KindOf(V));
        const QJsonArray A = V.toArray();
        for (qsizetype I = 0; I < A.size(); ++I)
            ReadComponentEntry(A.at(I), IsRoot ? nullptr : C, Path + ".Components[" + std::to_string(I) + "]");
    }
}

TComponent* TReader::ReadComponentEntry(const QJsonValue& V, TComponent* Container, const std::string& EntryPath)
{
    if (!V.isObject()) Fail(EntryPath, "expected an object describing a component, not " + KindOf(V));
    const QJsonObject O = V.toObject();
    const QJsonValue NameV = O.value("Name");
    const std::string Path = NameV.isString() && !NameV.toString().isEmpty() ? ToStd(NameV.toString()) : EntryPath;
    const QJsonValue ClassV = O.value("Class");
    if (!ClassV.isString()) Fail(Path + ".Class", "expected a class name");
    const std::string ClassName = ToStd(ClassV.toString());
    const TClassInfo* CI = StreamRegistry().FindClass(ClassName);
    if (CI == nullptr) Fail(Path, "unknown class " + ClassName);
    if (!CI->CreateComponent) Fail(Path, "class " + ClassName + " cannot be created");
    // A component nested in another one needs a container that takes it;
    // the root takes its top-level components when it is a container (a
    // form parents its controls) and merely owns them otherwise.
    TClassInfo::TInsertChild Insert;
    const TClassInfo* ContainerInfo = StreamRegistry().ClassOf(Container != nullptr ? Container : FRoot);
    if (ContainerInfo != nullptr) Insert = ContainerInfo->FindInsertChild();
    if (Container == nullptr) Container = FRoot;
    else if (!Insert) Fail(Path, "a " + Container->ClassName() + " cannot hold components");
    TComponent* C = CI->CreateComponent(FRoot);
    FCreated.push_back(C);
    C->Loading();
    if (Insert) Insert(Container, C);
    ReadFrame(C, O, Path, false);
    return C;
}

void TReader::ReadObject(TPersistent* Obj, const QJsonObject& O, const std::string& Path)
{
    const TClassInfo* CI = StreamRegistry().ClassOf(Obj);
    if (CI == nullptr) Fail(Path, "class " + Obj->ClassName() + " has no published properties");
    const TKeyMap K = Keys(O, Path);
    for (const auto& [Key, Entry] : K)
        if (CI->FindProperty(Key) == nullptr)
            Fail(Path + "." + Entry.first, "unknown property of " + Obj->ClassName());
    for (const TPropInfo* P : CI->Properties()) {
        auto It = K.find(P->Name);
        if (It == K.end()) continue;
        const std::string PropPath = Path + "." + P->Name;
        try {
            ReadValue(Obj, *P, It->second.second, PropPath);
        } catch (const EReadError&) {
            throw;
        } catch (const std::exception& E) {
            // A setter that refused the value.
            Fail(PropPath, E.what());
        }
    }
}

int64_t TReader::ReadInteger(const QJsonValue& V, const std::string& Path, int64_t Min, int64_t Max) const
{
    if (!V.isDouble()) Fail(Path, "expected an integer, not " + KindOf(V));
    const double D = V.toDouble();
    if (!std::isfinite(D) || D != std::trunc(D) || D < static_cast<double>(Min) || D > static_cast<double>(Max))
        Fail(Path, "expected an integer from " + std::to_string(Min) + " to " + std::to_string(Max));
    return static_cast<int64_t>(D);
}

void TReader::ReadValue(TPersistent* Obj, const TPropInfo& P, const QJsonValue& V, const std::string& Path)
{
    switch (P.Kind) {
    case pkInteger:
        P.SetOrd(Obj, ReadInteger(V, Path, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        break;
    case pkBoolean:
        if (!V.isBool()) Fail(Path, "expected true or false, not " + KindOf(V));
        P.SetOrd(Obj, V.toBool() ? 1 : 0);
        break;
    case pkString:
        if (!V.isString()) Fail(Path, "expected a string, not " + KindOf(V));
        P.SetStr(Obj, ToStd(V.toString()));
        break;
    case pkEnum: {
        if (!V.isString()) Fail(Path, "expected " + NameList(P.Names) + ", not " + KindOf(V));
        const std::string S = ToStd(V.toString());
        for (size_t I = 0; I < P.Names.size(); ++I)
            if (SameText(P.Names[I], S)) {
                P.SetOrd(Obj, static_cast<int64_t>(I));
                return;
            }
        Fail(Path, "expected " + NameList(P.Names) + ", not " + S);
    }
    case pkSet: {
        if (!V.isArray()) Fail(Path, "expected an array of names, not " + KindOf(V));
        const QJsonArray A = V.toArray();
        uint32_t Bits = 0;
        for (qsizetype J = 0; J < A.size(); ++J) {
            const QJsonValue E = A.at(J);
            const std::string S = E.isString() ? ToStd(E.toString()) : std::string();
            size_t I = 0;
            while (I < P.Names.size() && I < 32 && !SameText(P.Names[I], S)) ++I;
            if (!E.isString() || I >= P.Names.size() || I >= 32)
                Fail(Path + "[" + std::to_string(J) + "]", "expected " + NameList(P.Names));
            Bits |= 1u << I;
        }
        P.SetOrd(Obj, Bits);
        break;
    }
    case pkColor: {
        if (V.isString()) {
            TColor C = 0;
            if (!IdentToColor(ToStd(V.toString()), C))
                Fail(Path, "unknown colour name " + ToStd(V.toString()));
            P.SetOrd(Obj, C);
        } else if (V.isDouble()) {
            // Numbers are the colour's 32 bits, signed or not.
            const int64_t N = ReadInteger(V, Path, std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<uint32_t>::max());
            P.SetOrd(Obj, static_cast<TColor>(static_cast<uint32_t>(N)));
        } else {
            Fail(Path, "expected a colour name or number, not " + KindOf(V));
        }
        break;
    }
    case pkPersistent: {
        if (!V.isObject()) Fail(Path, "expected an object, not " + KindOf(V));
        TPersistent* Nested = P.GetObject(Obj);
        if (Nested == nullptr) Fail(Path, "there is no object to read into");
        // A font is described by what differs from a new font's defaults,
        // so it is read from those defaults, not from whatever font it
        // inherited on the way (a header's from its grid, a panel's from
        // its form): the font read is the font that was written.
        if (auto* Font = dynamic_cast<TFont*>(Nested)) {
            TFont Defaults;
            Defaults.SetPixelsPerInch(Font->PixelsPerInch());
            Font->Assign(&Defaults);
        }
        ReadObject(Nested, V.toObject(), Path);
        break;
    }
    case pkCollection: {
        auto* Coll = dynamic_cast<TCollection*>(P.GetObject(Obj));
        if (Coll == nullptr) Fail(Path, "there is no collection to read into");
        ReadCollection(Coll, V, Path);
        break;
    }
    case pkStrings: {
        if (!V.isArray()) Fail(Path, "expected an array of strings, not " + KindOf(V));
        const QJsonArray A = V.toArray();
        TStringList L;
        for (qsizetype J = 0; J < A.size(); ++J) {
            if (!A.at(J).isString())
                Fail(Path + "[" + std::to_string(J) + "]", "expected a string, not " + KindOf(A.at(J)));
            L.Add(ToStd(A.at(J).toString()));
        }
        P.SetStrings(Obj, &L);
        break;
    }
    case pkComponent:
        if (V.isNull()) {
            P.SetComponent(Obj, nullptr);
        } else if (V.isString()) {
            FFixups.push_back(TFixup{Obj, &P, ToStd(V.toString()), Path});
        } else {
            Fail(Path, "expected a component name, not " + KindOf(V));
        }
        break;
    case pkEvent: {
        if (V.isNull()) {
            P.SetEvent(Obj, std::any());
            FBound.emplace_back(Path, std::string());
            break;
        }
        if (!V.isString()) Fail(Path, "expected a handler name, not " + KindOf(V));
        const std::string Handler = ToStd(V.toString());
        const std::any* H = FHandlers != nullptr ? FHandlers->Find(Handler) : nullptr;
        if (H == nullptr) Fail(Path, "no handler named " + Handler);
        if (!P.SetEvent(Obj, *H)) Fail(Path, "handler " + Handler + " does not fit " + P.Name);
        FBound.emplace_back(Path, Handler);
        break;
    }
    }
}

void TReader::ReadCollection(TCollection* Coll, const QJsonValue& V, const std::string& Path)
{
    if (!V.isArray()) Fail(Path, "expected an array of items, not " + KindOf(V));
    const QJsonArray A = V.toArray();
    // One change report for the whole collection, even on a fault.
    TUpdateGuard Update(*Coll);
    Coll->Clear();
    for (qsizetype I = 0; I < A.size(); ++I) {
        const std::string ItemPath = Path + "[" + std::to_string(I) + "]";
        const QJsonValue E = A.at(I);
        if (!E.isObject()) Fail(ItemPath, "expected an object, not " + KindOf(E));
        QJsonObject O = E.toObject();
        TCollectionItem* Item = nullptr;
        // An item may name its class when it is not the collection's own.
        const QJsonValue ClassV = O.value("Class");
        if (!ClassV.isUndefined()) {
            if (!ClassV.isString()) Fail(ItemPath + ".Class", "expected a class name");
            const std::string ClassName = ToStd(ClassV.toString());
            TCollection::TItemFactory Factory = StreamRegistry().ItemFactory(ClassName);
            if (!Factory) Fail(ItemPath, "unknown item class " + ClassName);
            std::unique_ptr<TCollectionItem> Made(Factory(nullptr));
            try {
                Made->SetCollection(Coll);   // refused when the collection takes no such items
            } catch (const std::exception& E) {
                Fail(ItemPath, E.what());
            }
            Item = Made.release();
            O.remove("Class");
        } else {
            Item = Coll->Add();
        }
        ReadObject(Item, O, ItemPath);
    }
}

TComponent* TReader::FindByName(const std::string& Name) const
{
    if (Name.empty()) return nullptr;
    if (SameText(FRoot->Name(), Name)) return FRoot;
    return FRoot->FindComponent(Name);
}

void TReader::ResolveFixups()
{
    for (const TFixup& F : FFixups) {
        TComponent* Target = FindByName(F.Target);
        if (Target == nullptr) Fail(F.Path, "no component named " + F.Target);
        bool Fits = false;
        try {
            Fits = F.Prop->SetComponent(F.Object, Target);
        } catch (const std::exception& E) {
            Fail(F.Path, E.what());
        }
        if (!Fits) Fail(F.Path, "component " + F.Target + " is a " + Target->ClassName() + ", which does not fit");
    }
}

TComponent* ReadDocument(TComponent* Root, TComponent* Owner, const std::string& Text, const std::string& FileName,
                         const TEventHandlers* Handlers, TEventBindings* Bindings)
{
    const QByteArray Bytes(Text.data(), static_cast<qsizetype>(Text.size()));
    QJsonParseError Err;
    const QJsonDocument Doc = QJsonDocument::fromJson(Bytes, &Err);
    if (Err.error != QJsonParseError::NoError) {
        const auto [Line, Column] = LineColumn(Bytes, Err.offset);
        throw EReadError(FileName, "", "line " + std::to_string(Line) + ", column " + std::to_string(Column) +
                                           ": " + ToStd(Err.errorString()));
    }
    TReader R(FileName, Handlers);
    return R.Run(Doc, Root, Owner, Bindings);
}

} // namespace

void ReadComponentText(TComponent* Root, const std::string& Text, const std::string& FileName,
                       const TEventHandlers* Handlers, TEventBindings* Bindings)
{
    if (Root == nullptr) throw EReadError(FileName, "", "no component to read into");
    ReadDocument(Root, nullptr, Text, FileName, Handlers, Bindings);
}

void ReadComponentFile(TComponent* Root, const std::string& FileName, const TEventHandlers* Handlers,
                       TEventBindings* Bindings)
{
    QFile F(QString::fromStdString(FileName));
    if (!F.open(QIODevice::ReadOnly)) throw EReadError(FileName, "", "cannot open: " + ToStd(F.errorString()));
    const QByteArray Bytes = F.readAll();
    ReadComponentText(Root, std::string(Bytes.constData(), static_cast<size_t>(Bytes.size())), FileName, Handlers,
                      Bindings);
}

TComponent* CreateComponentFromText(TComponent* Owner, const std::string& Text, const std::string& FileName,
                                    const TEventHandlers* Handlers, TEventBindings* Bindings)
{
    return ReadDocument(nullptr, Owner, Text, FileName, Handlers, Bindings);
}
