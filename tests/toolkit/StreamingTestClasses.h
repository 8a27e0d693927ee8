// Small streamable classes for the form-description tests: a form-like root,
// a component with every kind of property, a container, and a collection of
// items with a nested collection.
#pragma once

#include "toolkit/Font.h"
#include "toolkit/Streaming.h"

#include <memory>
#include <string>
#include <vector>

// The values count up from 0 without gaps because the name lists in RegisterTestClasses are
// matched by position: tkLarge = 2 is the third name. A new value needs its name at the same place
// in the list.
enum TTestKind : uint8_t { tkNone = 0, tkSmall = 1, tkLarge = 2 };
enum TTestOption : uint8_t { toFirst = 0, toSecond = 1, toThird = 2 };
using TTestOptions = TSet<TTestOption>;

using TTestTextEvent = std::function<void(TObject* Sender, int Index, std::string& Value)>;

// Everything the components and items see while a description is read.
inline std::vector<std::string>& TestLog()
{
    // Being a static in an inline function, the vector is one object for all source files that
    // include this header. It lives until the program ends, so a test that compares it has to
    // clear it first.
    static std::vector<std::string> Log;
    return Log;
}

class TTestSub : public TCollectionItem {
public:
    explicit TTestSub(TCollection* C) : TCollectionItem(C) {}
    std::string ClassName() const override { return "TTestSub"; }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& V) { FCaption = V; }

private:
    std::string FCaption;
};

class TTestItem : public TCollectionItem {
public:
    explicit TTestItem(TCollection* C) : TCollectionItem(C) {}
    std::string ClassName() const override { return "TTestItem"; }

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& V) { FCaption = V; }
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int V) { FMinWidth = V; }
    int MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int V) { FMaxWidth = V; }
    // Clamped by the limits as they are now; the limits do not re-apply it,
    // so the order in which a description sets them shows.
    int DefWidth() const { return FDefWidth; }
    // With limits 100 and 10000, 50 becomes 100 and 20000 becomes 10000. The upper limit is
    // applied last, so it wins if MinWidth is ever larger than MaxWidth.
    void SetDefWidth(int V) { FDefWidth = std::min(std::max(V, FMinWidth), FMaxWidth); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment V) { FAlignment = V; }
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool V) { FWantReturns = V; }
    // Created on first access, as a lazily made child list is.
    TCollection* Subs()
    {
        // The function given to the collection is what its Add() uses to make an item, so a new
        // entry is a TTestSub, and the casts in the tests rely on that.
        if (!FSubs) FSubs = std::make_unique<TCollection>([](TCollection* C) { return new TTestSub(C); });
        return FSubs.get();
    }
    // Looks at the pointer without calling Subs(), so asking whether there is something to store
    // does not create the list. An item whose list is missing or empty gets no "Subs" key.
    bool HasSubs() const { return FSubs && FSubs->Count() > 0; }
    const TStrings* PickList() const { return FPickList.get(); }
    // Null removes the list, and PickList() then returns null again. Otherwise the strings are
    // assigned to the item's own list, which is created when first needed; the caller keeps
    // ownership of V.
    void SetPickList(const TStrings* V)
    {
        if (V == nullptr) {
            FPickList.reset();
            return;
        }
        if (!FPickList) FPickList = std::make_unique<TStringList>();
        FPickList->Assign(V);
    }

private:
    std::string FCaption;
    // The starting values here must equal the defaults given in RegisterTestClasses, such as 10000
    // for MaxWidth and 64 for DefWidth. If they differed, an untouched item would be written with
    // needless keys, or a value equal to the registered default would be lost on the round trip.
    int FMinWidth = 0;
    int FMaxWidth = 10000;
    int FDefWidth = 64;
    TAlignment FAlignment = taLeftJustify;
    bool FWantReturns = false;
    std::unique_ptr<TCollection> FSubs;
    std::unique_ptr<TStringList> FPickList;
};

// Items of this class are refused by TTestItems.
class TStrangerItem : public TCollectionItem {
public:
    // It is registered, so a description can name it and the reader can find the class; the
    // refusal then comes from TTestItems::AcceptsItem. An unregistered name fails earlier, as an
    // unknown item class.
    explicit TStrangerItem(TCollection* C) : TCollectionItem(C) {}
    std::string ClassName() const override { return "TStrangerItem"; }
};

class TTestItems : public TCollection {
public:
    TTestItems() : TCollection([](TCollection* C) { return new TTestItem(C); }) {}
    std::string ClassName() const override { return "TTestItems"; }
    bool AcceptsItem(const TCollectionItem* Item) const override
    {
        return dynamic_cast<const TTestItem*>(Item) != nullptr;
    }
    // The unchecked cast holds because AcceptsItem admits only TTestItem and classes derived from
    // it.
    TTestItem* Item(int I) const { return static_cast<TTestItem*>(Items(I)); }
    int UpdateReports = 0;

protected:
    // Counts the reports instead of acting on them, which lets a test tell one update bracket
    // around many additions from a report for each.
    void Update(TCollectionItem*) override { ++UpdateReports; }
};

class TTestComp : public TComponent {
public:
    explicit TTestComp(TComponent* AOwner) : TComponent(AOwner)
    {
        // Changing the font by hand ends following the parent. The "Font" property is stored only
        // while ParentFont is false, so this flag also decides whether the font is written.
        FFont->OnChange = [this](TObject*) { FParentFont = false; };
    }
    // The handler captures this, so it is removed before the members are destroyed; no late font
    // change can then reach a half-destroyed component.
    ~TTestComp() override { FFont->OnChange = nullptr; }
    std::string ClassName() const override { return "TTestComp"; }

    int Count() const { return FCount; }
    void SetCount(int V)
    {
        FCount = V;
        const TComponentState S = ComponentState();
        // The entry starts with the name, so the log also shows that a component has been named
        // before its properties are set. Calls made outside reading, as in MakeForm, are logged
        // too, with both flags 0.
        TestLog().push_back(Name() + ".Count loading=" + std::to_string(S.Contains(csLoading)) +
                            " reading=" + std::to_string(S.Contains(csReading)));
    }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool V) { FEnabled = V; }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& V) { FCaption = V; }
    TTestKind Kind() const { return FKind; }
    void SetKind(TTestKind V) { FKind = V; }
    TTestOptions Options() const { return FOptions; }
    void SetOptions(TTestOptions V) { FOptions = V; }
    TColor Color() const { return FColor; }
    void SetColor(TColor V) { FColor = V; }
    TFont* Font() const { return FFont.get(); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool V) { FParentFont = V; }
    TTestItems* Items() const { return FItems.get(); }
    TTestComp* Buddy() const { return FBuddy; }
    // The buddy is not owned. The free notification must move along with the pointer, so that
    // Notification can clear it when the buddy is destroyed first.
    void SetBuddy(TTestComp* V)
    {
        if (V == FBuddy) return;
        if (FBuddy != nullptr) RemoveFreeNotification(FBuddy);
        FBuddy = V;
        if (FBuddy != nullptr) FreeNotification(FBuddy);
    }
    // The container that holds this component as a child, if any.
    TComponent* Parent() const { return FParent; }
    void SetParent(TComponent* V)
    {
        if (FParent != nullptr) RemoveFreeNotification(FParent);
        FParent = V;
        if (FParent != nullptr) FreeNotification(FParent);
    }

    void Loaded() override
    {
        TComponent::Loaded();
        TestLog().push_back(Name() + ".Loaded buddy=" + (FBuddy != nullptr ? FBuddy->Name() : std::string("nil")));
    }

    TNotifyEvent OnChange;
    TTestTextEvent OnText;

protected:
    // Without this, FBuddy or FParent would dangle once its component is gone, which does happen
    // when two buddies with one owner are freed in turn. Both pointers are tested because one
    // component may be buddy and parent at once.
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation != opRemove) return;
        if (AComponent == FBuddy) FBuddy = nullptr;
        if (AComponent == FParent) FParent = nullptr;
    }

private:
    int FCount = 0;
    bool FEnabled = true;
    std::string FCaption;
    TTestKind FKind = tkNone;
    TTestOptions FOptions{toFirst};
    TColor FColor = clWindow;
    std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
    bool FParentFont = true;
    std::unique_ptr<TTestItems> FItems = std::make_unique<TTestItems>();
    TTestComp* FBuddy = nullptr;
    TComponent* FParent = nullptr;
};

// A container: components nested in its description become its children.
class TTestPanel : public TTestComp {
public:
    using TTestComp::TTestComp;
    std::string ClassName() const override { return "TTestPanel"; }
};

// The root of a description, as a form is.
class TTestForm : public TComponent {
public:
    using TComponent::TComponent;
    std::string ClassName() const override { return "TTestForm"; }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& V) { FCaption = V; }
    void Loaded() override
    {
        TComponent::Loaded();
        TestLog().push_back(Name() + ".Loaded");
    }
    TNotifyEvent OnCreate;

private:
    std::string FCaption;
};

// The order of the chained calls is the stream order in which properties are read. DefWidth has to
// come after MinWidth and MaxWidth, because its setter clamps by them. StoredWhen applies to the
// property declared just before it.
inline void RegisterTestClasses()
{
    TStreamRegistry& R = StreamRegistry();
    R.RegisterClass<TTestSub>("TTestSub", "TCollectionItem")
        .String("Caption", &TTestSub::Caption, &TTestSub::SetCaption);
    R.RegisterClass<TTestItem>("TTestItem", "TCollectionItem")
        .Enum("Alignment", &TTestItem::Alignment, &TTestItem::SetAlignment, taLeftJustify,
              {"taLeftJustify", "taRightJustify", "taCenter"})
        .String("Caption", &TTestItem::Caption, &TTestItem::SetCaption)
        .Integer("MinWidth", &TTestItem::MinWidth, &TTestItem::SetMinWidth, 0)
        .Integer("MaxWidth", &TTestItem::MaxWidth, &TTestItem::SetMaxWidth, 10000)
        .Strings("PickList", &TTestItem::PickList, &TTestItem::SetPickList)
        .Collection("Subs", &TTestItem::Subs)
        .StoredWhen(&TTestItem::HasSubs)
        .Boolean("WantReturns", &TTestItem::WantReturns, &TTestItem::SetWantReturns, false)
        .Integer("DefWidth", &TTestItem::DefWidth, &TTestItem::SetDefWidth, 64)
        .LegacyBoolean("Multiline", &TTestItem::SetWantReturns);
    R.RegisterClass<TStrangerItem>("TStrangerItem", "TCollectionItem");
    R.RegisterClass<TTestItems>("TTestItems", "TPersistent");
    // ParentFont stands after Font because reading the font clears the flag; the described value
    // is then set last. ContainerOf may cast without a check since it is registered for TTestComp
    // and what derives from it.
    R.RegisterClass<TTestComp>("TTestComp", "TComponent")
        .Reference<TTestComp>("Buddy", &TTestComp::Buddy, &TTestComp::SetBuddy)
        .String("Caption", &TTestComp::Caption, &TTestComp::SetCaption)
        .Color("Color", &TTestComp::Color, &TTestComp::SetColor, clWindow)
        .Integer("Count", &TTestComp::Count, &TTestComp::SetCount, 0)
        .Boolean("Enabled", &TTestComp::Enabled, &TTestComp::SetEnabled, true)
        .Object("Font", &TTestComp::Font)
        .StoredWhen([](const TTestComp& C) { return !C.ParentFont(); })
        .Collection("Items", &TTestComp::Items)
        .Enum("Kind", &TTestComp::Kind, &TTestComp::SetKind, tkNone, {"tkNone", "tkSmall", "tkLarge"})
        .Set("Options", &TTestComp::Options, &TTestComp::SetOptions, TTestOptions{toFirst},
             {"toFirst", "toSecond", "toThird"})
        .Boolean("ParentFont", &TTestComp::ParentFont, &TTestComp::SetParentFont, true)
        .Event("OnChange", &TTestComp::OnChange)
        .Event("OnText", &TTestComp::OnText)
        .ContainerOf([](const TComponent* C) { return static_cast<const TTestComp*>(C)->Parent(); });
    // Naming TTestComp as the base gives the panel all of its properties. InsertChild is what
    // makes it a container: a plain TTestComp has none and is refused as a holder of components.
    R.RegisterClass<TTestPanel>("TTestPanel", "TTestComp")
        .InsertChild([](TComponent* Container, TComponent* Child) {
            auto* Kid = dynamic_cast<TTestComp*>(Child);
            if (Kid == nullptr) throw Exception("only TTestComp children");
            Kid->SetParent(Container);
        });
    R.RegisterClass<TTestForm>("TTestForm", "TComponent")
        .String("Caption", &TTestForm::Caption, &TTestForm::SetCaption)
        .Event("OnCreate", &TTestForm::OnCreate);
}
