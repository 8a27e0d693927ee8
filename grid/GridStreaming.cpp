// The published properties of the grid classes, in stream order. A property
// at its default, or one its stored rule rejects, is not written; the reader
// applies the properties in this order, so a column's DefWidth is clamped by
// limits already read, and the header's Synchronized comes after its
// sections.
#include "grid/GridStreaming.h"

#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "grid/GridView.h"
#include "toolkit/ImageList.h"
#include "toolkit/Menus.h"
#include "toolkit/Streaming.h"

namespace {

// These lists carry bare names, so a name's place is what ties it to its enumerator: the order
// must follow the enum's declaration, and a new name goes where its enumerator stands. The vectors
// are filled during this file's dynamic initialization, so registration must not be started from
// another file's static initializer, which could find them still empty. Column and header section
// alignment share this one.
const std::vector<std::string> AlignmentNames{"taLeftJustify", "taRightJustify", "taCenter"};
const std::vector<std::string> EditStyleNames{"geSimple", "geEllipsis", "gePickList", "geDataList", "geUserDefine"};
// Used for a column's CheckKind, whose default is gcNone. A column without a check box therefore
// writes no CheckKind, and renaming an entry here would stop descriptions already written with the
// old name from matching.
const std::vector<std::string> CheckKindNames{"gcNone", "gcCheckBox", "gcRadioButton", "gcUserDefine"};
const std::vector<std::string> CheckStyleNames{"csFlat", "cs3D", "csWin95"};
// Names the members of a set, not of a single value. The grid's default is gsHorzLine with
// gsVertLine, so just that pair stays unwritten; an empty set differs from the default and is
// written.
const std::vector<std::string> GridStyleNames{"gsHorzLine",     "gsVertLine",     "gsFullHorzLine",
                                              "gsFullVertLine", "gsListViewLike", "gsDotLines"};
// Also a set. With the default of gkArrows and gkMouse nothing is written, while adding gkTabs
// makes CursorKeys differ and appear in the stream.
const std::vector<std::string> CursorKeyNames{"gkArrows", "gkTabs",      "gkReturn",
                                              "gkMouse",  "gkMouseMove", "gkMouseWheel"};
const std::vector<std::string> DragModeNames{"dmManual", "dmAutomatic"};

// A StoredWhen belongs to the property right before it in the chain. Putting a new property
// between Width and its StoredWhen would hand the rule to the newcomer and let Width into the
// stream beside DefWidth.
void RegisterColumns(TStreamRegistry& R)
{
    // MaxWidth and MinWidth have to stay above DefWidth to be in force when it is read. A width of
    // 64 writes no DefWidth, and Width is left out at any value. Multiline gets just a reading
    // method and no getter, so it is accepted from a description but there is nothing to write it
    // from.
    R.RegisterClass<TCustomGridColumn>("TCustomGridColumn", "TCollectionItem")
        .Enum("Alignment", &TCustomGridColumn::Alignment, &TCustomGridColumn::SetAlignment, taLeftJustify,
              AlignmentNames)
        .Boolean("AllowClick", &TCustomGridColumn::AllowClick, &TCustomGridColumn::SetAllowClick, true)
        .String("Caption", &TCustomGridColumn::Caption, &TCustomGridColumn::SetCaption)
        .Enum("CheckKind", &TCustomGridColumn::CheckKind, &TCustomGridColumn::SetCheckKind, gcNone, CheckKindNames)
        .String("EditMask", &TCustomGridColumn::EditMask, &TCustomGridColumn::SetEditMask)
        .Enum("EditStyle", &TCustomGridColumn::EditStyle, &TCustomGridColumn::SetEditStyle, geSimple, EditStyleNames)
        .Boolean("FixedSize", &TCustomGridColumn::FixedSize, &TCustomGridColumn::SetFixedSize, false)
        .Integer("MaxLength", &TCustomGridColumn::MaxLength, &TCustomGridColumn::SetMaxLength, 0)
        .Integer("MaxWidth", &TCustomGridColumn::MaxWidth, &TCustomGridColumn::SetMaxWidth, 10000)
        .Integer("MinWidth", &TCustomGridColumn::MinWidth, &TCustomGridColumn::SetMinWidth, 0)
        // Read without creating the list: a column without one writes none.
        .Strings("PickList",
                 [](const TCustomGridColumn& C) -> const TStrings* {
                     // The count is asked first, so PickList is called just for a column that has
                     // entries. A list that exists but is empty gives null as well and is treated
                     // like no list at all.
                     return C.PickListCount() > 0 ? C.PickList() : nullptr;
                 },
                 &TCustomGridColumn::SetPickList)
        .Boolean("ReadOnly", &TCustomGridColumn::ReadOnly, &TCustomGridColumn::SetReadOnly, false)
        .Boolean("TabStop", &TCustomGridColumn::TabStop, &TCustomGridColumn::SetTabStop, true)
        .Integer("Tag", &TCustomGridColumn::Tag, &TCustomGridColumn::SetTag, 0)
        .Boolean("Visible", &TCustomGridColumn::Visible, &TCustomGridColumn::SetVisible, true)
        .Boolean("WantReturns", &TCustomGridColumn::WantReturns, &TCustomGridColumn::SetWantReturns, false)
        // The effective width is readable from a description but DefWidth
        // is what is stored.
        .Integer("Width", &TCustomGridColumn::Width, &TCustomGridColumn::SetWidth, 64)
        .StoredWhen([](const TCustomGridColumn&) { return false; })
        .Boolean("WordWrap", &TCustomGridColumn::WordWrap, &TCustomGridColumn::SetWordWrap, false)
        .Integer("DefWidth", &TCustomGridColumn::DefWidth, &TCustomGridColumn::SetDefWidth, 64)
        .LegacyBoolean("Multiline", &TCustomGridColumn::ReadMultiline);
    // Adds no properties of its own: what a TGridColumn streams comes through the parent named
    // here. A property meant for all columns belongs in the entry above, one for this class alone
    // would be chained here.
    R.RegisterClass<TGridColumn>("TGridColumn", "TCustomGridColumn");
    // The container has no properties to register. Its items reach the stream through the grid's
    // Columns collection.
    R.RegisterClass<TGridColumns>("TGridColumns", "TPersistent");
}

// The defaults given here must equal what a newly constructed object holds. A value at its default
// is left out and so is not set on reading: if Height started at 20 while 17 stood here, rows set
// to 17 would come back as 20.
void RegisterRowsAndFixed(TStreamRegistry& R)
{
    R.RegisterClass<TCustomGridRows>("TCustomGridRows", "TPersistent")
        .Boolean("AutoHeight", &TCustomGridRows::AutoHeight, &TCustomGridRows::SetAutoHeight, false)
        .Integer("Count", &TCustomGridRows::Count, &TCustomGridRows::SetCount, 0)
        .Integer("Height", &TCustomGridRows::Height, &TCustomGridRows::SetHeight, 17);
    R.RegisterClass<TGridRows>("TGridRows", "TCustomGridRows");

    // Color and Font are written just when the fixed area does not borrow the grid's. GridFont is
    // true by default, so an own font appears as Font followed by GridFont false, and is read in
    // that order. GridColor is false by default, so an own color appears as Color alone, and only
    // if it is not clBtnFace.
    R.RegisterClass<TCustomGridFixed>("TCustomGridFixed", "TPersistent")
        .Color("Color", &TCustomGridFixed::Color, &TCustomGridFixed::SetColor, clBtnFace)
        .StoredWhen([](const TCustomGridFixed& F) { return !F.GridColor(); })
        .Integer("Count", &TCustomGridFixed::Count, &TCustomGridFixed::SetCount, 0)
        .Boolean("Flat", &TCustomGridFixed::Flat, &TCustomGridFixed::SetFlat, true)
        .Object("Font", &TCustomGridFixed::Font)
        .StoredWhen([](const TCustomGridFixed& F) { return !F.GridFont(); })
        .Boolean("GridColor", &TCustomGridFixed::GridColor, &TCustomGridFixed::SetGridColor, false)
        .Boolean("GridFont", &TCustomGridFixed::GridFont, &TCustomGridFixed::SetGridFont, true);
    R.RegisterClass<TGridFixed>("TGridFixed", "TCustomGridFixed");

    // Range, steps and position are not registered, so they are not stored with the bar. Both
    // defaults match the initial values of FTracking and FVisible. Reading Visible calls Update
    // through SetVisible, but without a window Update returns at once and just the flag is kept.
    R.RegisterClass<TGridScrollBar>("TGridScrollBar", "TPersistent")
        .Boolean("Tracking", &TGridScrollBar::Tracking, &TGridScrollBar::SetTracking, true)
        .Boolean("Visible", &TGridScrollBar::Visible, &TGridScrollBar::SetVisible, true);
}

void RegisterHeader(TStreamRegistry& R)
{
    // The entry refers to itself through Sections, so a tree of any depth is described by this one
    // class. A parent with leaves of 64 and 100 writes no Width for itself, none for the first
    // leaf because 64 is the default, and 100 for the second.
    R.RegisterClass<TGridHeaderSection>("TGridHeaderSection", "TCollectionItem")
        .Enum("Alignment", &TGridHeaderSection::Alignment, &TGridHeaderSection::SetAlignment, taLeftJustify,
              AlignmentNames)
        .String("Caption", &TGridHeaderSection::Caption, &TGridHeaderSection::SetCaption)
        // A parent's width is its children's sum: only a leaf stores one.
        .Integer("Width", &TGridHeaderSection::Width, &TGridHeaderSection::SetWidth, 64)
        .StoredWhen([](const TGridHeaderSection& S) { return !S.HasSections(); })
        .Boolean("WordWrap", &TGridHeaderSection::WordWrap, &TGridHeaderSection::SetWordWrap, false)
        .Collection("Sections", &TGridHeaderSection::Sections)
        .StoredWhen(&TGridHeaderSection::HasSections);
    R.RegisterClass<TGridHeaderSections>("TGridHeaderSections", "TPersistent");

    // NoDefault applies to Synchronized alone and has it written even when it is true. The reader
    // then always meets an explicit value after the sections, instead of relying on whatever the
    // flag holds once they have been loaded.
    R.RegisterClass<TGridHeader>("TGridHeader", "TPersistent")
        .Boolean("AutoHeight", &TGridHeader::AutoHeight, &TGridHeader::SetAutoHeight, false)
        .Boolean("AutoSynchronize", &TGridHeader::AutoSynchronize, &TGridHeader::SetAutoSynchronize, true)
        .Color("Color", &TGridHeader::Color, &TGridHeader::SetColor, clBtnFace)
        .StoredWhen([](const TGridHeader& H) { return !H.GridColor(); })
        .Reference<TImageList>("Images", &TGridHeader::Images, &TGridHeader::SetImages)
        .Boolean("Flat", &TGridHeader::Flat, &TGridHeader::SetFlat, true)
        .Object("Font", &TGridHeader::Font)
        .StoredWhen([](const TGridHeader& H) { return !H.GridFont(); })
        .Boolean("FullSynchronizing", &TGridHeader::FullSynchronizing, &TGridHeader::SetFullSynchronizing, false)
        .Boolean("GridColor", &TGridHeader::GridColor, &TGridHeader::SetGridColor, false)
        .Boolean("GridFont", &TGridHeader::GridFont, &TGridHeader::SetGridFont, true)
        // A one-level tree that fully follows the columns is rebuilt from
        // them, so it need not be stored.
        .Collection("Sections", &TGridHeader::Sections)
        .StoredWhen([](const TGridHeader& H) {
            // All three conditions must hold to leave the sections out. A second level holds
            // grouping the columns cannot give back, and a header that is out of step may differ
            // from them. FullSynchronizing is false by default, so a header with default settings
            // does store its sections.
            return !(H.MaxLevel() == 0 && H.FullSynchronizing() && H.Synchronized());
        })
        .Integer("SectionHeight", &TGridHeader::SectionHeight, &TGridHeader::SetSectionHeight, 17)
        .Boolean("Synchronized", &TGridHeader::Synchronized, &TGridHeader::SetSynchronized, true)
        .NoDefault();
}

// Columns stands before Header, so the columns are already read when the header's sections and
// Synchronized are applied. Keep that order when adding properties, since a header may have left
// its sections out and depend on the columns.
void RegisterGridView(TStreamRegistry& R)
{
    using G = TCustomGridView;
    // Color, Ctl3D, Font and ShowHint are stored only while the matching Parent flag is off.
    // ParentFont is true by default, so an own font is written as Font and later ParentFont false.
    // Fixed, Header, Rows and the scroll bars pass a getter and no setter: the reader fills the
    // object the grid already has. The events close the list, after the values.
    R.RegisterClass<TCustomGridView>("TCustomGridView", "TCustomControl")
        .Enum("Align", &G::Align, &G::SetAlign, alNone, AlignNames())
        .Boolean("AllowEdit", &G::AllowEdit, &G::SetAllowEdit, false)
        .Boolean("AllowSelect", &G::AllowSelect, &G::SetAllowSelect, true)
        .Boolean("AlwaysEdit", &G::AlwaysEdit, &G::SetAlwaysEdit, false)
        .Boolean("AlwaysSelected", &G::AlwaysSelected, &G::SetAlwaysSelected, false)
        .Enum("BorderStyle", &G::BorderStyle, &G::SetBorderStyle, bsSingle, BorderStyleNames())
        .Boolean("CheckBoxes", &G::CheckBoxes, &G::SetCheckBoxes, false)
        .Enum("CheckStyle", &G::CheckStyle, &G::SetCheckStyle, csWin95, CheckStyleNames)
        .Color("Color", &G::Color, &G::SetColor, clWindow)
        .StoredWhen([](const G& V) { return !V.ParentColor(); })
        .Boolean("ColumnClick", &G::ColumnClick, &G::SetColumnClick, true)
        .Collection("Columns", &G::Columns)
        .Boolean("ColumnsFullDrag", &G::ColumnsFullDrag, &G::SetColumnsFullDrag, false)
        .Boolean("Ctl3D", &G::Ctl3D, &G::SetCtl3D, true)
        .StoredWhen([](const G& V) { return !V.ParentCtl3D(); })
        .Set("CursorKeys", &G::CursorKeys, &G::SetCursorKeys, TGridCursorKeys{gkArrows, gkMouse}, CursorKeyNames)
        .Boolean("DoubleBuffered", &G::DoubleBuffered, &G::SetDoubleBuffered, false)
        .Integer("DragCursor", &G::DragCursor, &G::SetDragCursor, crDrag)
        .Enum("DragMode", &G::DragMode, &G::SetDragMode, dmManual, DragModeNames)
        .Boolean("Enabled", &G::Enabled, &G::SetEnabled, true)
        .Boolean("EndEllipsis", &G::EndEllipsis, &G::SetEndEllipsis, true)
        .Object("Fixed", &G::Fixed)
        .Boolean("FlatBorder", &G::FlatBorder, &G::SetFlatBorder, false)
        .Boolean("FlatScrollBars", &G::FlatScrollBars, &G::SetFlatScrollBars, false)
        .Boolean("FocusOnScroll", &G::FocusOnScroll, &G::SetFocusOnScroll, false)
        .Object("Font", &G::Font)
        .StoredWhen([](const G& V) { return !V.ParentFont(); })
        .Color("GridColor", &G::GridColor, &G::SetGridColor, clSilver)
        .Boolean("GridLines", &G::GridLines, &G::SetGridLines, true)
        .Set("GridStyle", &G::GridStyle, &G::SetGridStyle, TGridStyles{gsHorzLine, gsVertLine}, GridStyleNames)
        .Object("Header", &G::Header)
        .Boolean("HideSelection", &G::HideSelection, &G::SetHideSelection, false)
        .Object("HorzScrollBar", &G::HorzScrollBar)
        .Integer("ImageIndexDef", &G::ImageIndexDef, &G::SetImageIndexDef, 0)
        .Boolean("ImageHighlight", &G::ImageHighlight, &G::SetImageHighlight, true)
        .Reference<TImageList>("Images", &G::Images, &G::SetImages)
        .Boolean("ParentColor", &G::ParentColor, &G::SetParentColor, false)
        .Boolean("ParentCtl3D", &G::ParentCtl3D, &G::SetParentCtl3D, true)
        .Boolean("ParentFont", &G::ParentFont, &G::SetParentFont, true)
        .Boolean("ParentShowHint", &G::ParentShowHint, &G::SetParentShowHint, true)
        .Reference<TPopupMenu>("PopupMenu", &G::PopupMenu, &G::SetPopupMenu)
        .Boolean("ReadOnly", &G::ReadOnly, &G::SetReadOnly, false)
        .Boolean("RightClickSelect", &G::RightClickSelect, &G::SetRightClickSelect, true)
        .Object("Rows", &G::Rows)
        .Boolean("RowSelect", &G::RowSelect, &G::SetRowSelect, false)
        .Boolean("ShowCellTips", &G::ShowCellTips, &G::SetShowCellTips, false)
        .NoDefault()
        .Boolean("ShowFocusRect", &G::ShowFocusRect, &G::SetShowFocusRect, true)
        .Boolean("ShowHeader", &G::ShowHeader, &G::SetShowHeader, true)
        .Boolean("ShowHint", &G::ShowHint, &G::SetShowHint, false)
        .StoredWhen([](const G& V) { return !V.ParentShowHint(); })
        .Integer("TabOrder", &G::TabOrder, &G::SetTabOrder, -1)
        .Boolean("TabStop", &G::TabStop, &G::SetTabStop, true)
        .Object("VertScrollBar", &G::VertScrollBar)
        .Boolean("Visible", &G::Visible, &G::SetVisible, true)
        // Events.
        .Event("OnCellAcceptCursor", &G::OnCellAcceptCursor)
        .Event("OnCellClick", &G::OnCellClick)
        .Event("OnCellTips", &G::OnCellTips)
        .Event("OnChange", &G::OnChange)
        .Event("OnChangeColumns", &G::OnChangeColumns)
        .Event("OnChangeEditing", &G::OnChangeEditing)
        .Event("OnChangeEditMode", &G::OnChangeEditMode)
        .Event("OnChangeFixed", &G::OnChangeFixed)
        .Event("OnChangeRows", &G::OnChangeRows)
        .Event("OnChanging", &G::OnChanging)
        .Event("OnCheckClick", &G::OnCheckClick)
        .Event("OnClick", &G::OnClick)
        .Event("OnColumnAutoSize", &G::OnColumnAutoSize)
        .Event("OnColumnResizing", &G::OnColumnResizing)
        .Event("OnColumnResize", &G::OnColumnResize)
        .Event("OnDblClick", &G::OnDblClick)
        .Event("OnDragDrop", &G::OnDragDrop)
        .Event("OnDragOver", &G::OnDragOver)
        .Event("OnDraw", &G::OnDraw)
        .Event("OnDrawCell", &G::OnDrawCell)
        .Event("OnDrawHeader", &G::OnDrawHeader)
        .Event("OnEditAcceptKey", &G::OnEditAcceptKey)
        .Event("OnEditButtonPress", &G::OnEditButtonPress)
        .Event("OnEditCanceled", &G::OnEditCanceled)
        .Event("OnEditCanModify", &G::OnEditCanModify)
        .Event("OnEditChange", &G::OnEditChange)
        .Event("OnEditCloseUp", &G::OnEditCloseUp)
        .Event("OnEditSelectNext", &G::OnEditSelectNext)
        .Event("OnEndDrag", &G::OnEndDrag)
        .Event("OnEnter", &G::OnEnter)
        .Event("OnExit", &G::OnExit)
        .Event("OnGetCellColors", &G::OnGetCellColors)
        .Event("OnGetCellImage", &G::OnGetCellImage)
        .Event("OnGetCellImageIndent", &G::OnGetCellImageIndent)
        .Event("OnGetCellHintRect", &G::OnGetCellHintRect)
        .Event("OnGetCellText", &G::OnGetCellText)
        .Event("OnGetCellTextIndent", &G::OnGetCellTextIndent)
        .Event("OnGetCheckAlignment", &G::OnGetCheckAlignment)
        .Event("OnGetCheckImage", &G::OnGetCheckImage)
        .Event("OnGetCheckIndent", &G::OnGetCheckIndent)
        .Event("OnGetCheckKind", &G::OnGetCheckKind)
        .Event("OnGetCheckState", &G::OnGetCheckState)
        .Event("OnGetEditList", &G::OnGetEditList)
        .Event("OnGetEditListBounds", &G::OnGetEditListBounds)
        .Event("OnGetEditMask", &G::OnGetEditMask)
        .Event("OnGetEditStyle", &G::OnGetEditStyle)
        .Event("OnGetEditText", &G::OnGetEditText)
        .Event("OnGetHeaderColors", &G::OnGetHeaderColors)
        .Event("OnGetHeaderImage", &G::OnGetHeaderImage)
        .Event("OnGetSortDirection", &G::OnGetSortDirection)
        .Event("OnGetSortImage", &G::OnGetSortImage)
        .Event("OnGetTipsRect", &G::OnGetTipsRect)
        .Event("OnGetTipsText", &G::OnGetTipsText)
        .Event("OnHeaderClick", &G::OnHeaderClick)
        .Event("OnHeaderClicking", &G::OnHeaderClicking)
        .Event("OnKeyDown", &G::OnKeyDown)
        .Event("OnKeyPress", &G::OnKeyPress)
        .Event("OnKeyUp", &G::OnKeyUp)
        .Event("OnMouseDown", &G::OnMouseDown)
        .Event("OnMouseMove", &G::OnMouseMove)
        .Event("OnMouseUp", &G::OnMouseUp)
        .Event("OnResize", &G::OnResize)
        .Event("OnSetEditText", &G::OnSetEditText)
        .Event("OnStartDrag", &G::OnStartDrag);
    R.RegisterClass<TGridView>("TGridView", "TCustomGridView");
}

} // namespace

// Has to run before a grid is read from or written to a stream, as the grid's class names and
// properties become known here.
void RegisterGridClasses()
{
    // The entries below name TPersistent, TCollectionItem and TCustomControl as parents, and none
    // of the four functions here registers them. This call therefore stays ahead of the grid's own
    // classes.
    RegisterControlClasses();
    // Taken by reference: the entries must land in the shared registry, and a copy would be lost
    // on return.
    TStreamRegistry& R = StreamRegistry();
    RegisterColumns(R);
    RegisterRowsAndFixed(R);
    RegisterHeader(R);
    // Comes last because the grid's properties are made of the classes registered by the three
    // calls above.
    RegisterGridView(R);
}
