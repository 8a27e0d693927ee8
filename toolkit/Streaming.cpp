// The registry of published properties, colour names, handler tables and
// bindings. The reader and the writer are in StreamingReader.cpp and
// StreamingWriter.cpp.
#include "toolkit/Streaming.h"

#include "toolkit/Font.h"
#include "toolkit/Guards.h"

#include <algorithm>
#include <cctype>

// --- names -----------------------------------------------------------------------------

bool TNameLess::operator()(const std::string& A, const std::string& B) const
{
    const size_t N = std::min(A.size(), B.size());
    for (size_t I = 0; I < N; ++I) {
        // tolower is undefined for negative values other than EOF, so bytes above 127 go through
        // unsigned char first.
        const int CA = std::tolower(static_cast<unsigned char>(A[I]));
        const int CB = std::tolower(static_cast<unsigned char>(B[I]));
        if (CA != CB) return CA < CB;
    }
    // With an equal common prefix the shorter name sorts first: "Tag" comes before "TagName".
    // Names that differ only in case compare as equal, so a map ordered by this holds them under
    // one key.
    return A.size() < B.size();
}

// --- errors ----------------------------------------------------------------------------

namespace {

// An empty Path drops its part with the separator, leaving "file: reason".
std::string ReadErrorMessage(const std::string& FileName, const std::string& Path, const std::string& Reason)
{
    std::string M = FileName.empty() ? std::string("<description>") : FileName;
    M += ": ";
    if (!Path.empty()) M += Path + ": ";
    M += Reason;
    return M;
}

} // namespace

// The message is built from the parameters, not the fields, because the base class is initialised
// before the members are.
EReadError::EReadError(const std::string& FileName, const std::string& Path, const std::string& Reason)
    : Exception(ReadErrorMessage(FileName, Path, Reason)), FFileName(FileName), FPath(Path), FReason(Reason)
{
}

// --- colour names -------------------------------------------------------------------------

namespace {

struct TColorIdent {
    TColor Color;
    const char* Name;
};

// The first entry of a colour is the name written; later ones are aliases.
const TColorIdent ColorIdents[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"}, {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"}, {clNone, "clNone"}, {clDefault, "clDefault"},
    {clLtGray, "clLtGray"}, {clDkGray, "clDkGray"},
};

} // namespace

bool ColorToIdent(TColor Color, std::string& Ident)
{
    // The scan stops at the first entry with this value, so the table's order decides which name a
    // shared colour gets. Ident is left untouched when nothing matches.
    for (const TColorIdent& C : ColorIdents)
        if (C.Color == Color) {
            Ident = C.Name;
            return true;
        }
    return false;
}

bool IdentToColor(const std::string& Ident, TColor& Color)
{
    // Every entry is compared by name, so aliases further down the table are found too. Color
    // keeps its old value when the result is false.
    for (const TColorIdent& C : ColorIdents)
        if (SameText(Ident, C.Name)) {
            Color = C.Color;
            return true;
        }
    return false;
}

// --- properties and classes ------------------------------------------------------------

bool TPropInfo::IsStored(const TPersistent* Object) const
{
    // This test has to come first: the Legacy registrations set no getter, and calling an empty
    // std::function below would throw.
    if (Legacy) return false;
    // The rule can veto the property but not force it: when it returns true, the comparison with
    // the default still decides.
    if (Stored && !Stored(Object)) return false;
    // Object, Collection, Strings and Event registrations clear HasDefault, so they end here with
    // true even when the nested object is empty or the event unassigned.
    if (!HasDefault) return true;
    switch (Kind) {
    case pkString:
        return GetStr(Object) != DefaultStr;
    case pkComponent:
        return GetComponent(Object) != nullptr;
    case pkInteger: case pkBoolean: case pkEnum: case pkSet: case pkColor:
        return GetOrd(Object) != DefaultOrd;
    default:
        return true;
    }
}

// Empties the info in place and keeps FName and FRegistry, so pointers to the TClassInfo itself
// survive a repeated registration.
void TClassInfo::Reset(std::string BaseName)
{
    FBaseName = std::move(BaseName);
    // This destroys the TPropInfo objects. Pointers taken earlier from Properties or FindProperty
    // dangle afterwards, as do those in the caches of derived classes until they are rebuilt.
    FOwn.clear();
    FHidden.clear();
    FAll.clear();
    FAllGeneration = 0;
    CreateComponent = nullptr;
    CreateItem = nullptr;
    InsertChild = nullptr;
    ContainerOf = nullptr;
}

const TClassInfo* TClassInfo::Base() const
{
    // A class that names itself as its base counts as a root, which ends the chain here.
    if (FBaseName.empty() || SameText(FBaseName, FName)) return nullptr;
    // The base is looked up by name on each call, so it may be registered after this class. An
    // unregistered base gives nullptr and the chain simply ends.
    return FRegistry->FindClass(FBaseName);
}

const std::vector<const TPropInfo*>& TClassInfo::Properties() const
{
    // The result refers to the cache itself, so its contents hold until the registry changes and a
    // later call rebuilds the list.
    if (FAllGeneration == FRegistry->Generation()) return FAll;
    FAll.clear();
    // Walk up the base chain (bounded, so that a registration that names a
    // descendant as its base cannot loop), then lay the lists out from the
    // root class down.
    std::vector<const TClassInfo*> Chain;
    // If A names B as its base and B names A, the chain becomes A, B and stops when A turns up
    // again.
    for (const TClassInfo* C = this; C != nullptr && Chain.size() < 64; C = C->Base()) {
        if (std::find(Chain.begin(), Chain.end(), C) != Chain.end()) break;
        Chain.push_back(C);
    }
    for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) {
        const TClassInfo* C = *It;
        // Hiding runs before the class's own properties are added. It therefore affects inherited
        // ones only, and a name that is both hidden and registered again moves to the end of the
        // list.
        for (const std::string& H : C->FHidden)
            FAll.erase(std::remove_if(FAll.begin(), FAll.end(),
                                      [&](const TPropInfo* P) { return SameText(P->Name, H); }),
                       FAll.end());
        for (const auto& P : C->FOwn) {
            auto Same = std::find_if(FAll.begin(), FAll.end(),
                                     [&](const TPropInfo* Q) { return SameText(Q->Name, P->Name); });
            // Overwriting the slot keeps the stream position: if the base lists X, Y and this
            // class registers X again, the order stays X, Y with the new X.
            if (Same != FAll.end()) *Same = P.get();
            else FAll.push_back(P.get());
        }
    }
    // The generation is stamped last, so a rebuild cut short by an exception is not taken for a
    // valid cache.
    FAllGeneration = FRegistry->Generation();
    return FAll;
}

const TPropInfo* TClassInfo::FindProperty(const std::string& PropName) const
{
    for (const TPropInfo* P : Properties())
        if (SameText(P->Name, PropName)) return P;
    return nullptr;
}

bool TClassInfo::InheritsFrom(const std::string& ClassName) const
{
    int Guard = 0;
    // Only registered classes are compared. If the base is named but not registered, asking for
    // that base's name gives false.
    for (const TClassInfo* C = this; C != nullptr && Guard < 64; C = C->Base(), ++Guard)
        if (SameText(C->FName, ClassName)) return true;
    return false;
}

TClassInfo::TInsertChild TClassInfo::FindInsertChild() const
{
    int Guard = 0;
    // The nearest class with a function wins, so a class's own InsertChild replaces the one of its
    // base.
    for (const TClassInfo* C = this; C != nullptr && Guard < 64; C = C->Base(), ++Guard)
        if (C->InsertChild) return C->InsertChild;
    return nullptr;
}

TClassInfo::TContainerOf TClassInfo::FindContainerOf() const
{
    int Guard = 0;
    // Searched like FindInsertChild, but independently of it: the two functions may come from
    // different classes of the chain.
    for (const TClassInfo* C = this; C != nullptr && Guard < 64; C = C->Base(), ++Guard)
        if (C->ContainerOf) return C->ContainerOf;
    return nullptr;
}

// --- the registry ---------------------------------------------------------------------

TStreamRegistry::TStreamRegistry()
{
    RegisterClass<TPersistent>("TPersistent", "");
    RegisterClass<TComponent>("TComponent", "TPersistent")
        .Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0);
    RegisterClass<TCollectionItem>("TCollectionItem", "TPersistent");
    RegisterClass<TFont>("TFont", "TPersistent")
        .Color("Color", &TFont::Color, &TFont::SetColor, clWindowText)
        .Integer("Height", &TFont::Height, &TFont::SetHeight, -11)
        .String("Name", &TFont::Name, &TFont::SetName, "MS Sans Serif")
        .Enum("Pitch", &TFont::Pitch, &TFont::SetPitch, fpDefault, {"fpDefault", "fpVariable", "fpFixed"})
        .Set("Style", &TFont::Style, &TFont::SetStyle, TFontStyles{},
             {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
    FConstructed = true;
}

namespace {

// Filled during static initialisation, in whatever order the linker put the
// libraries' source files: a function-local object exists before its first
// use whichever file asks first.
std::vector<void (*)()>& PendingRegistrations()
{
    static std::vector<void (*)()> Pending;
    return Pending;
}

// True while the pending registrations run: they register classes
// themselves, which must not start them again.
bool GRunningRegistrations = false;

} // namespace

TClassRegistration::TClassRegistration(void (*Register)())
{
    PendingRegistrations().push_back(Register);
}

void TStreamRegistry::RunPendingRegistrations() const
{
    std::vector<void (*)()>& Pending = PendingRegistrations();
    if (!FConstructed || GRunningRegistrations || Pending.empty()) return;
    TValueGuard<bool> Running(GRunningRegistrations, true);
    // Each runs once; one that a registration brings in is run too.
    while (!Pending.empty()) {
        void (*Register)() = Pending.front();
        Pending.erase(Pending.begin());
        Register();
    }
}

TClassInfo& TStreamRegistry::Prepare(const std::string& Name, const std::string& BaseName)
{
    RunPendingRegistrations();
    auto It = FClasses.find(Name);
    if (It == FClasses.end())
        It = FClasses.emplace(Name, std::unique_ptr<TClassInfo>(new TClassInfo(this, Name, BaseName))).first;
    else
        It->second->Reset(BaseName);
    Touch();
    return *It->second;
}

const TClassInfo* TStreamRegistry::FindClass(const std::string& Name) const
{
    RunPendingRegistrations();
    auto It = FClasses.find(Name);
    return It == FClasses.end() ? nullptr : It->second.get();
}

const TClassInfo* TStreamRegistry::ClassOf(const TPersistent* Object) const
{
    // The match is by the exact class name. An object of an unregistered subclass gives nullptr,
    // not the info of its nearest registered base.
    return Object == nullptr ? nullptr : FindClass(Object->ClassName());
}

TComponent* TStreamRegistry::CreateComponent(const std::string& ClassName, TComponent* Owner) const
{
    const TClassInfo* C = FindClass(ClassName);
    // Factories are not searched along the base chain, so a class without its own gives nullptr
    // instead of an object of the base class.
    if (C == nullptr || !C->CreateComponent) return nullptr;
    return C->CreateComponent(Owner);
}

TCollection::TItemFactory TStreamRegistry::ItemFactory(const std::string& ClassName) const
{
    const TClassInfo* C = FindClass(ClassName);
    // An unknown class and a class without an item factory both give an empty function, which the
    // caller must test before calling.
    return C == nullptr ? TCollection::TItemFactory() : C->CreateItem;
}

TStreamRegistry& StreamRegistry()
{
    // Built on the first call, so registrations made during static initialisation in other source
    // files find it ready.
    static TStreamRegistry Registry;
    return Registry;
}

// --- handlers and bindings --------------------------------------------------------------

const std::any* TEventHandlers::Find(const std::string& Name) const
{
    // The pointer leads into the map and stays valid while other handlers are added. Adding one
    // under the same name replaces the value it points to.
    auto It = FHandlers.find(Name);
    return It == FHandlers.end() ? nullptr : &It->second;
}

void TEventBindings::Bind(const std::string& EventPath, const std::string& HandlerName)
{
    // An empty name removes the entry, so no empty handler name is ever stored and "" from
    // HandlerOf always means unbound.
    if (HandlerName.empty()) FItems.erase(EventPath);
    else FItems[EventPath] = HandlerName;
}

void TEventBindings::Unbind(const std::string& EventPath)
{
    // Erasing a path that has no entry does nothing.
    FItems.erase(EventPath);
}

std::string TEventBindings::HandlerOf(const std::string& EventPath) const
{
    auto It = FItems.find(EventPath);
    return It == FItems.end() ? std::string() : It->second;
}
