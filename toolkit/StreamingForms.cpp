// Published properties of forms, panels and page controls.
#include "toolkit/FormsForm.h"
#include "toolkit/PageControl.h"
#include "toolkit/Panel.h"
#include "toolkit/Streaming.h"

namespace {

const std::vector<std::string> AlignmentNames{"taLeftJustify", "taRightJustify", "taCenter"};
const std::vector<std::string> BevelNames{"bvNone", "bvLowered", "bvRaised", "bvSpace"};

}   // namespace

void RegisterFormClasses()
{
    RegisterControlClasses();
    TStreamRegistry& R = StreamRegistry();

    // The outer bounds take the places of the control's bounds; the client
    // size is readable too but not written, since the outer size says it.
    R.RegisterClass<TForm>("TForm", "TWinControl")
        .Integer("Left", &TForm::OuterLeft, &TForm::SetOuterLeft, 0)
        .NoDefault()
        .Integer("Top", &TForm::OuterTop, &TForm::SetOuterTop, 0)
        .NoDefault()
        .Integer("Width", &TForm::OuterWidth, &TForm::SetOuterWidth, 0)
        .NoDefault()
        .Integer("Height", &TForm::OuterHeight, &TForm::SetOuterHeight, 0)
        .NoDefault()
        .Integer("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth, 0)
        .StoredWhen([](const TForm&) { return false; })
        .Integer("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight, 0)
        .StoredWhen([](const TForm&) { return false; })
        .String("Caption", &TForm::Caption, &TForm::SetCaption)
        .Color("Color", &TForm::Color, &TForm::SetColor, clBtnFace)
        .Object("Font", &TForm::Font)
        .Event("OnCreate", &TForm::OnCreate)
        .Event("OnResize", &TForm::OnResize);

    R.RegisterClass<TPanel>("TPanel", "TCustomControl")
        .Enum("Align", &TPanel::Align, &TPanel::SetAlign, alNone, AlignNames())
        .Enum("Alignment", &TPanel::Alignment, &TPanel::SetAlignment, taCenter, AlignmentNames)
        .Enum("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner, bvNone, BevelNames)
        .Enum("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter, bvRaised, BevelNames)
        .Integer("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth, 1)
        .Integer("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth, 0)
        .String("Caption", &TPanel::Caption, &TPanel::SetCaption)
        .Color("Color", &TPanel::Color, &TPanel::SetColor, clBtnFace)
        .StoredWhen([](const TPanel& P) { return !P.ParentColor(); })
        .Object("Font", &TPanel::Font)
        .StoredWhen([](const TPanel& P) { return !P.ParentFont(); })
        .Boolean("ParentColor", &TPanel::ParentColor, &TPanel::SetParentColor, false)
        .Boolean("ParentFont", &TPanel::ParentFont, &TPanel::SetParentFont, true)
        .Integer("TabOrder", &TPanel::TabOrder, &TPanel::SetTabOrder, -1)
        .Boolean("TabStop", &TPanel::TabStop, &TPanel::SetTabStop, false)
        .Boolean("Visible", &TPanel::Visible, &TPanel::SetVisible, true)
        .Event("OnClick", &TPanel::OnClick)
        .Event("OnResize", &TPanel::OnResize);

    R.RegisterClass<TPageControl>("TPageControl", "TWinControl")
        .Reference<TTabSheet>("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage)
        // A page without a name cannot be named here; it can only have
        // become active as the first page, which reading makes active again.
        .StoredWhen([](const TPageControl& P) { return P.ActivePage() == nullptr || !P.ActivePage()->Name().empty(); })
        .Enum("Align", &TPageControl::Align, &TPageControl::SetAlign, alNone, AlignNames())
        .Object("Font", &TPageControl::Font)
        .StoredWhen([](const TPageControl& P) { return !P.ParentFont(); })
        .Boolean("ParentFont", &TPageControl::ParentFont, &TPageControl::SetParentFont, true)
        .Integer("TabOrder", &TPageControl::TabOrder, &TPageControl::SetTabOrder, -1)
        .Boolean("TabStop", &TPageControl::TabStop, &TPageControl::SetTabStop, true)
        .Boolean("Visible", &TPageControl::Visible, &TPageControl::SetVisible, true)
        .Event("OnChange", &TPageControl::OnChange);

    // A page's place is its page control's page area: its bounds are not
    // stored, and its order is the order of the description.
    R.RegisterClass<TTabSheet>("TTabSheet", "TWinControl")
        .Hide("Left")
        .Hide("Top")
        .Hide("Width")
        .Hide("Height")
        .String("Caption", &TTabSheet::Caption, &TTabSheet::SetCaption)
        .Boolean("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible, true);
}
