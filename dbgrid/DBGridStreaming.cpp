// The published properties of the data-aware grid classes. Where the
// data-aware grid's default differs from the plain grid's, the property is
// registered again with its own default; it keeps its place in stream order.
#include "dbgrid/DBGridStreaming.h"

#include "dataset/DataSource.h"
#include "dataset/DatasetStreaming.h"
#include "dbgrid/DBGridScrollBar.h"
#include "dbgrid/DBGridView.h"
#include "grid/GridStreaming.h"
#include "toolkit/ImageList.h"
#include "toolkit/Streaming.h"

namespace {

const std::vector<std::string> AlignmentNames{"taLeftJustify", "taRightJustify", "taCenter"};
const std::vector<std::string> EditStyleNames{"geSimple", "geEllipsis", "gePickList", "geDataList", "geUserDefine"};
const std::vector<std::string> CursorKeyNames{"gkArrows", "gkTabs",      "gkReturn",
                                              "gkMouse",  "gkMouseMove", "gkMouseWheel"};

bool IsCustomColumn(const TDBGridColumn& C)
{
    return !C.DefaultColumn();
}

} // namespace

void RegisterDBGridClasses()
{
    RegisterGridClasses();
    RegisterDatasetClasses();
    TStreamRegistry& R = StreamRegistry();

    // A default column follows its field and stores none of the settings
    // it takes from it; a column of its own stores all of them.
    using C = TDBGridColumn;
    R.RegisterClass<TDBGridColumn>("TDBGridColumn", "TCustomGridColumn")
        .Enum("Alignment", &C::Alignment, &C::SetAlignment, taLeftJustify, AlignmentNames)
        .NoDefault()
        .StoredWhen(&IsCustomColumn)
        .String("Caption", &C::Caption, &C::SetCaption)
        .NoDefault()
        .StoredWhen(&IsCustomColumn)
        .String("EditMask", &C::EditMask, &C::SetEditMask)
        .NoDefault()
        .StoredWhen(&IsCustomColumn)
        .Enum("EditStyle", &C::EditStyle, &C::SetEditStyle, geSimple, EditStyleNames)
        .NoDefault()
        .StoredWhen(&IsCustomColumn)
        .Integer("MaxLength", &C::MaxLength, &C::SetMaxLength, 0)
        .NoDefault()
        .StoredWhen(&IsCustomColumn)
        .Boolean("ReadOnly", &C::ReadOnly, &C::SetReadOnly, false)
        .NoDefault()
        .StoredWhen(&IsCustomColumn)
        .Integer("DefWidth", &C::DefWidth, &C::SetDefWidth, 64)
        .NoDefault()
        .StoredWhen(&IsCustomColumn)
        .String("FieldName", &C::FieldName, &C::SetFieldName)
        .Boolean("DefaultColumn", &C::DefaultColumn, &C::SetDefaultColumn, true);
    R.RegisterClass<TDBGridColumns>("TDBGridColumns", "TGridColumns");

    // The record window alone decides how many rows there are.
    R.RegisterClass<TDBGridRows>("TDBGridRows", "TCustomGridRows").Hide("Count");
    R.RegisterClass<TDBGridFixed>("TDBGridFixed", "TCustomGridFixed")
        .Integer("Count", &TDBGridFixed::RequestedCount, &TDBGridFixed::SetCount, 0)
        .Boolean("Flat", &TDBGridFixed::Flat, &TDBGridFixed::SetFlat, false);
    R.RegisterClass<TDBGridScrollBar>("TDBGridScrollBar", "TGridScrollBar")
        .Boolean("ShowRecordPosition", &TDBGridScrollBar::ShowRecordPosition,
                 &TDBGridScrollBar::SetShowRecordPosition, false);

    using G = TCustomDBGridView;
    R.RegisterClass<TCustomDBGridView>("TCustomDBGridView", "TCustomGridView")
        .Boolean("AllowDeleteRecord", &G::AllowDeleteRecord, &G::SetAllowDeleteRecord, true)
        .Boolean("AllowEdit", &G::AllowEdit, &G::SetAllowEdit, true)
        .Boolean("AllowInsertRecord", &G::AllowInsertRecord, &G::SetAllowInsertRecord, true)
        .Boolean("ColumnClick", &G::ColumnClick, &G::SetColumnClick, false)
        // Columns built from the fields are built again on loading.
        .Collection("Columns", [](G& V) -> TPersistent* { return V.Columns(); })
        .StoredWhen([](const G& V) { return !V.DefaultLayout(); })
        .Set("CursorKeys", &G::CursorKeys, &G::SetCursorKeys, TGridCursorKeys{gkArrows, gkTabs, gkMouse},
             CursorKeyNames)
        .Reference<TDataSource>("DataSource", &G::DataSource, &G::SetDataSource)
        .Boolean("DefaultLayout", &G::DefaultLayout, &G::SetDefaultLayout, true)
        .Reference<TImageList>("IndicatorImages", &G::IndicatorImages, &G::SetIndicatorImages)
        .Integer("IndicatorWidth", &G::IndicatorWidth, &G::SetIndicatorWidth, 12)
        .String("NullText", &G::NullText, &G::SetNullText, "NULL")
        .Boolean("ShowIndicator", &G::ShowIndicator, &G::SetShowIndicator, true)
        .Boolean("SortOnHeaderClick", &G::SortOnHeaderClick, &G::SetSortOnHeaderClick, false)
        .Event("OnDeleteRecord", &G::OnDeleteRecord)
        .Event("OnGetIndicatorImage", &G::OnGetIndicatorImage)
        .Event("OnInsertRecord", &G::OnInsertRecord);
    R.RegisterClass<TDBGridView>("TDBGridView", "TCustomDBGridView");
}
