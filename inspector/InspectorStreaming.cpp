// The published properties of the inspector, in stream order. Only what the
// inspector publishes is listed: its columns, rows, header, fixed settings,
// grid style and cursor keys are its own business and never stored, so it
// is registered on the plain control rather than on the grid. The three
// fonts are always written.
#include "inspector/InspectorStreaming.h"

#include "grid/GridStreaming.h"
#include "inspector/Inspector.h"
#include "toolkit/Font.h"
#include "toolkit/Menus.h"
#include "toolkit/Streaming.h"

// Fills the shared stream registry with both inspector classes and the grid's. TInspectorEdit gets
// no entry here, since the grid makes that editor through the function GetEditClass returns. A
// property to be published needs its own line in the chain below even when the grid registers it
// too, because the inspector's entry does not name the grid as its base.
void RegisterInspectorClasses()
{
    // A caller that registers only the inspector gets the grid's classes as well, ahead of the
    // inspector's.
    RegisterGridClasses();
    using I = TCustomInspector;
    TStreamRegistry& R = StreamRegistry();
    // A StoredWhen or NoDefault qualifies the property just before it, so the two must stay
    // together when lines move. With ParentFont true, for instance, Font is left out whatever it
    // holds. The defaults of AllowEdit, AlwaysEdit, Color, ColumnsFullDrag, DoubleBuffered and
    // EndEllipsis repeat what the constructor sets; change both together, because a value left out
    // as default comes back only from the constructor. The fonts have a getter and no setter:
    // loading fills the objects the inspector owns, whose OnChange then repaints the grid.
    R.RegisterClass<TCustomInspector>("TCustomInspector", "TCustomControl")
        .Enum("Align", &I::Align, &I::SetAlign, alNone, AlignNames())
        .Boolean("AllowEdit", &I::AllowEdit, &I::SetAllowEdit, true)
        .Boolean("AlwaysEdit", &I::AlwaysEdit, &I::SetAlwaysEdit, true)
        .Boolean("AlwaysSelected", &I::AlwaysSelected, &I::SetAlwaysSelected, false)
        .Enum("BorderStyle", &I::BorderStyle, &I::SetBorderStyle, bsSingle, BorderStyleNames())
        .Object("CategoryFont", &I::CategoryFont)
        .Color("Color", &I::Color, &I::SetColor, clBtnFace)
        .StoredWhen([](const I& V) { return !V.ParentColor(); })
        .Boolean("ColumnsFullDrag", &I::ColumnsFullDrag, &I::SetColumnsFullDrag, true)
        .Boolean("Ctl3D", &I::Ctl3D, &I::SetCtl3D, true)
        .StoredWhen([](const I& V) { return !V.ParentCtl3D(); })
        .Boolean("DoubleBuffered", &I::DoubleBuffered, &I::SetDoubleBuffered, true)
        .Boolean("Enabled", &I::Enabled, &I::SetEnabled, true)
        .Boolean("EndEllipsis", &I::EndEllipsis, &I::SetEndEllipsis, false)
        .Boolean("FlatBorder", &I::FlatBorder, &I::SetFlatBorder, false)
        .Boolean("FlatScrollBars", &I::FlatScrollBars, &I::SetFlatScrollBars, false)
        .Object("Font", &I::Font)
        .StoredWhen([](const I& V) { return !V.ParentFont(); })
        .Object("NameFont", &I::NameFont)
        .Boolean("ParentColor", &I::ParentColor, &I::SetParentColor, false)
        .Boolean("ParentCtl3D", &I::ParentCtl3D, &I::SetParentCtl3D, true)
        .Boolean("ParentFont", &I::ParentFont, &I::SetParentFont, true)
        .Boolean("ParentShowHint", &I::ParentShowHint, &I::SetParentShowHint, true)
        .Reference<TPopupMenu>("PopupMenu", &I::PopupMenu, &I::SetPopupMenu)
        .Boolean("ShowCellTips", &I::ShowCellTips, &I::SetShowCellTips, false)
        .NoDefault()
        .Boolean("ShowHint", &I::ShowHint, &I::SetShowHint, false)
        .StoredWhen([](const I& V) { return !V.ParentShowHint(); })
        .Integer("TabOrder", &I::TabOrder, &I::SetTabOrder, -1)
        .Boolean("TabStop", &I::TabStop, &I::SetTabStop, true)
        .Object("ValueFont", &I::ValueFont)
        .Boolean("Visible", &I::Visible, &I::SetVisible, true)
        // Events.
        .Event("OnCellClick", &I::OnCellClick)
        .Event("OnChange", &I::OnChange)
        .Event("OnChanging", &I::OnChanging)
        .Event("OnClick", &I::OnClick)
        .Event("OnDblClick", &I::OnDblClick)
        .Event("OnDragDrop", &I::OnDragDrop)
        .Event("OnDragOver", &I::OnDragOver)
        .Event("OnEditAcceptKey", &I::OnEditAcceptKey)
        .Event("OnEditButtonPress", &I::OnEditButtonPress)
        .Event("OnEditSelectNext", &I::OnEditSelectNext)
        .Event("OnEnter", &I::OnEnter)
        .Event("OnExit", &I::OnExit)
        .Event("OnGetCategoryRow", &I::OnGetCategoryRow)
        .Event("OnGetCellText", &I::OnGetCellText)
        .Event("OnGetEditList", &I::OnGetEditList)
        .Event("OnGetEditStyle", &I::OnGetEditStyle)
        .Event("OnGetEditText", &I::OnGetEditText)
        .Event("OnKeyDown", &I::OnKeyDown)
        .Event("OnKeyPress", &I::OnKeyPress)
        .Event("OnKeyUp", &I::OnKeyUp)
        .Event("OnMouseDown", &I::OnMouseDown)
        .Event("OnMouseMove", &I::OnMouseMove)
        .Event("OnMouseUp", &I::OnMouseUp)
        .Event("OnResize", &I::OnResize)
        .Event("OnSetEditText", &I::OnSetEditText)
        .Event("OnStartDrag", &I::OnStartDrag);
    // TInspector lists no properties and takes them from the entry above, which it names by text:
    // that string must match the registered name exactly, as the compiler cannot check it.
    R.RegisterClass<TInspector>("TInspector", "TCustomInspector");
}
