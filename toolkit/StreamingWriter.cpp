// Writing form descriptions: the root and the components it owns, each with
// the properties that differ from their defaults and that the stored rules
// allow, as a JSON document built with Qt's JSON classes.
#include "toolkit/Streaming.h"

#include "toolkit/Guards.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <map>
#include <set>

namespace {

QString ToQ(const std::string& S)
{
    return QString::fromStdString(S);
}

class TWriter {
public:
    explicit TWriter(const TEventBindings* Bindings) : FBindings(Bindings) {}
    QJsonObject WriteRoot(const TComponent* Root);

private:
    // Path names the place being written, both for error messages and as the key for finding event
    // handlers. It grows like Form1.Font.Color or Grid1.Columns[0].Width, but restarts at a
    // component's own name when it has one.
    QJsonObject WriteComponent(const TComponent* C, const std::string& Path, bool IsRoot);
    QJsonObject WriteObject(const TPersistent* Obj, const std::string& Path);
    // False means the property is left out of the object; Out is then not assigned.
    bool WriteValue(const TPersistent* Obj, const TPropInfo& P, const std::string& Path, QJsonValue& Out);
    QJsonArray WriteCollection(const TCollection* Coll, const std::string& Path);

    // The name a component goes by in the description: its own, or the one
    // NameComponents gave it; "" for a component outside the description
    // that has none.
    std::string NameOf(const TComponent* C) const;
    void NameComponents(const TComponent* Root);

    const TEventBindings* FBindings;
    const TComponent* FRoot = nullptr;
    // Names for the root's components that have none of their own and are
    // referred to, so that a reference to one is written as a name the
    // reader resolves. A first pass over the tree (FFindingReferences)
    // finds them; one that nothing refers to stays without a name.
    std::map<const TComponent*, std::string> FGivenNames;
    bool FFindingReferences = false;
    std::set<const TComponent*> FReferenced;
    // The root's components nested in a container, by container.
    std::map<const TComponent*, std::vector<const TComponent*>> FChildren;
    std::vector<const TComponent*> FTopLevel;
};

void TWriter::NameComponents(const TComponent* Root)
{
    // As a designer names a new component: its class without the leading T
    // and the first number that no component of the root uses. The
    // components themselves keep having no name; the description read back
    // gives them these.
    std::set<std::string, TNameLess> Used;
    for (int I = 0; I < Root->ComponentCount(); ++I)
        if (!Root->Components(I)->Name().empty()) Used.insert(Root->Components(I)->Name());
    for (int I = 0; I < Root->ComponentCount(); ++I) {
        const TComponent* C = Root->Components(I);
        if (!C->Name().empty() || FReferenced.count(C) == 0) continue;
        std::string Base = C->ClassName();
        if (Base.size() > 1 && Base[0] == 'T') Base.erase(0, 1);
        std::string Name;
        for (int N = 1; Name.empty() || Used.count(Name) != 0; ++N) Name = Base + std::to_string(N);
        Used.insert(Name);
        FGivenNames[C] = Name;
    }
}

std::string TWriter::NameOf(const TComponent* C) const
{
    if (!C->Name().empty()) return C->Name();
    auto It = FGivenNames.find(C);
    return It == FGivenNames.end() ? std::string() : It->second;
}

QJsonObject TWriter::WriteRoot(const TComponent* Root)
{
    FRoot = Root;
    // Where each owned component goes: into its container when the
    // container is another component of the same root, else the top level.
    std::set<const TComponent*> Owned;
    for (int I = 0; I < Root->ComponentCount(); ++I) Owned.insert(Root->Components(I));
    for (int I = 0; I < Root->ComponentCount(); ++I) {
        const TComponent* C = Root->Components(I);
        const TClassInfo* CI = StreamRegistry().ClassOf(C);
        if (CI == nullptr) throw EWriteError("Cannot describe " + C->Name() + ": class " + C->ClassName() + " is not registered");
        const TClassInfo::TContainerOf ContainerOf = CI->FindContainerOf();
        const TComponent* Container = ContainerOf ? ContainerOf(C) : nullptr;
        // A container chain that loops would lose its members; keep such
        // components at the top level instead.
        bool Nested = Container != nullptr && Container != C && Owned.count(Container) != 0;
        if (Nested) {
            std::set<const TComponent*> Seen{C};
            for (const TComponent* Up = Container; Up != nullptr && Owned.count(Up) != 0;) {
                if (!Seen.insert(Up).second) {
                    Nested = false;
                    break;
                }
                const TClassInfo* UI = StreamRegistry().ClassOf(Up);
                const TClassInfo::TContainerOf UpOf = UI != nullptr ? UI->FindContainerOf() : nullptr;
                Up = UpOf ? UpOf(Up) : nullptr;
            }
        }
        if (Nested) FChildren[Container].push_back(C);
        else FTopLevel.push_back(C);
    }
    const std::string RootPath = Root->Name().empty() ? Root->ClassName() : Root->Name();
    {
        TValueGuard<bool> Finding(FFindingReferences, true);
        WriteComponent(Root, RootPath, true);
    }
    NameComponents(Root);
    QJsonObject O = WriteComponent(Root, RootPath, true);
    return O;
}

QJsonObject TWriter::WriteComponent(const TComponent* C, const std::string& Path, bool IsRoot)
{
    QJsonObject O;
    O.insert("Class", ToQ(C->ClassName()));
    if (!NameOf(C).empty()) O.insert("Name", ToQ(NameOf(C)));
    const QJsonObject Props = WriteObject(C, Path);
    if (!Props.isEmpty()) O.insert("Properties", Props);
    const std::vector<const TComponent*>& Kids = IsRoot ? FTopLevel : FChildren[C];
    if (!Kids.empty()) {
        QJsonArray A;
        for (size_t I = 0; I < Kids.size(); ++I) {
            const TComponent* K = Kids[I];
            const std::string KidPath = NameOf(K).empty() ? Path + ".Components[" + std::to_string(I) + "]" : NameOf(K);
            A.append(WriteComponent(K, KidPath, false));
        }
        O.insert("Components", A);
    }
    return O;
}

QJsonObject TWriter::WriteObject(const TPersistent* Obj, const std::string& Path)
{
    const TClassInfo* CI = StreamRegistry().ClassOf(Obj);
    if (CI == nullptr) throw EWriteError("Cannot describe " + Path + ": class " + Obj->ClassName() + " is not registered");
    QJsonObject O;
    for (const TPropInfo* P : CI->Properties()) {
        if (!P->IsStored(Obj)) continue;
        QJsonValue V;
        if (WriteValue(Obj, *P, Path + "." + P->Name, V)) O.insert(ToQ(P->Name), V);
    }
    return O;
}

bool TWriter::WriteValue(const TPersistent* Obj, const TPropInfo& P, const std::string& Path, QJsonValue& Out)
{
    switch (P.Kind) {
    case pkInteger:
        Out = static_cast<qint64>(P.GetOrd(Obj));
        return true;
    case pkBoolean:
        Out = P.GetOrd(Obj) != 0;
        return true;
    case pkString:
        Out = ToQ(P.GetStr(Obj));
        return true;
    case pkEnum: {
        const int64_t V = P.GetOrd(Obj);
        if (V < 0 || V >= static_cast<int64_t>(P.Names.size()))
            throw EWriteError("Cannot describe " + Path + ": value " + std::to_string(V) + " has no name");
        Out = ToQ(P.Names[static_cast<size_t>(V)]);
        return true;
    }
    case pkSet: {
        const uint32_t Bits = static_cast<uint32_t>(P.GetOrd(Obj));
        QJsonArray A;
        for (uint32_t I = 0; I < 32; ++I) {
            if ((Bits & (1u << I)) == 0) continue;
            if (I >= P.Names.size())
                throw EWriteError("Cannot describe " + Path + ": element " + std::to_string(I) + " has no name");
            A.append(ToQ(P.Names[I]));
        }
        Out = A;
        return true;
    }
    case pkColor: {
        const TColor C = static_cast<TColor>(P.GetOrd(Obj));
        std::string Ident;
        if (ColorToIdent(C, Ident)) Out = ToQ(Ident);
        else Out = static_cast<qint64>(C);
        return true;
    }
    case pkPersistent: {
        TPersistent* Nested = P.GetObject(const_cast<TPersistent*>(Obj));
        if (Nested == nullptr) return false;
        const QJsonObject O = WriteObject(Nested, Path);
        // Nothing differs from the defaults. An object that its owner's rule
        // asks to store (a font of its own, not the inherited one) is still
        // written, empty, so that reading gives it those defaults again.
        if (O.isEmpty() && !P.Stored) return false;
        Out = O;
        return true;
    }
    case pkCollection: {
        const auto* Coll = dynamic_cast<const TCollection*>(P.GetObject(const_cast<TPersistent*>(Obj)));
        if (Coll == nullptr || Coll->Count() == 0) return false;
        Out = WriteCollection(Coll, Path);
        return true;
    }
    case pkStrings: {
        const TStrings* S = P.GetStrings(Obj);
        if (S == nullptr || S->Count() == 0) return false;
        QJsonArray A;
        for (int I = 0; I < S->Count(); ++I) A.append(ToQ(S->Get(I)));
        Out = A;
        return true;
    }
    case pkComponent: {
        const TComponent* C = P.GetComponent(Obj);
        if (C == nullptr) return false;
        // A component of the description is written by name; one outside it
        // can only be found again by its own name.
        if (FFindingReferences && C->Name().empty() && C->Owner() == FRoot) {
            FReferenced.insert(C);
            return true;
        }
        const std::string Name = NameOf(C);
        if (Name.empty())
            throw EWriteError("Cannot describe " + Path + ": it refers to a " + C->ClassName() +
                              " that has no name and is not part of the description");
        Out = ToQ(Name);
        return true;
    }
    case pkEvent: {
        if (!P.EventAssigned(Obj) || FBindings == nullptr) return false;
        const std::string Handler = FBindings->HandlerOf(Path);
        if (Handler.empty()) return false;   // a handler set in code has no name to write
        Out = ToQ(Handler);
        return true;
    }
    }
    return false;
}

QJsonArray TWriter::WriteCollection(const TCollection* Coll, const std::string& Path)
{
    QJsonArray A;
    for (int I = 0; I < Coll->Count(); ++I) {
        // Every item is written, even one at its defaults, to keep the count.
        A.append(WriteObject(Coll->Items(I), Path + "[" + std::to_string(I) + "]"));
    }
    return A;
}

} // namespace

std::string WriteComponentText(const TComponent* Root, const TEventBindings* Bindings)
{
    if (Root == nullptr) throw EWriteError("Cannot describe nothing");
    TWriter W(Bindings);
    const QByteArray Bytes = QJsonDocument(W.WriteRoot(Root)).toJson(QJsonDocument::Indented);
    return std::string(Bytes.constData(), static_cast<size_t>(Bytes.size()));
}

void WriteComponentFile(const TComponent* Root, const std::string& FileName, const TEventBindings* Bindings)
{
    // Built completely before the file is opened, so a failure to describe leaves an existing file
    // untouched.
    const std::string Text = WriteComponentText(Root, Bindings);
    QFile F(QString::fromStdString(FileName));
    if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EWriteError("Cannot write " + FileName + ": " + F.errorString().toStdString());
    const qint64 Written = F.write(Text.data(), static_cast<qint64>(Text.size()));
    // QFile buffers writes, so an error may show only on flush; write itself returns -1 or a
    // smaller count on failure.
    if (Written != static_cast<qint64>(Text.size()) || !F.flush())
        throw EWriteError("Cannot write " + FileName + ": " + F.errorString().toStdString());
}
