#include "dbgrid/DBGridColumns.h"

#include "dataset/DataSet.h"
#include "dataset/Fields.h"
#include "dbgrid/DBGridView.h"
#include "grid/GridDraw.h"
#include "toolkit/Graphics.h"
#include "toolkit/Guards.h"

#include <algorithm>

namespace {

// Whether the grid can write a text into the field: not for calculated and
// lookup fields, read-only ones, and blobs that take no text.
bool IsFieldReadOnlyForGrid(const TField* F)
{
    return F == nullptr || F->Calculated() || F->Lookup() || F->ReadOnly() || (F->IsBlob() && !F->HasSetTextHandler());
}

// Whether the lookup list can write the lookup field's key. Every name in
// KeyFields must be a field of the dataset: one it lacks raises the
// dataset's field-not-found error, a lookup definition that cannot work.
bool LookupKeyModifiable(const TField* F)
{
    const TDataSet* DS = F->DataSet();
    if (DS == nullptr) return false;
    for (const std::string& N : SplitNames(F->KeyFields())) DS->FieldByName(N);
    const TField* Key = LookupKeyField(F);
    return Key != nullptr && Key->CanModify();
}

} // namespace

TField* LookupKeyField(const TField* Lookup)
{
    if (Lookup == nullptr || !Lookup->Lookup() || Lookup->DataSet() == nullptr) return nullptr;
    const std::vector<std::string> Keys = SplitNames(Lookup->KeyFields());
    if (Keys.size() != 1 || SplitNames(Lookup->LookupKeyFields()).size() != 1) return nullptr;
    return Lookup->DataSet()->FindField(Keys.front());
}

// --- TDBGridColumn -----------------------------------------------------------------------

TDBGridColumn::TDBGridColumn(TCollection* ACollection) : TCustomGridColumn(ACollection) {}

TDBGridColumn::~TDBGridColumn()
{
    // An open edit goes to the field while the column still knows it.
    Leaving();
}

TCustomDBGridView* TDBGridColumn::DBGrid() const
{
    return dynamic_cast<TCustomDBGridView*>(Grid());
}

void TDBGridColumn::Assign(const TPersistent* Source)
{
    const auto* Src = dynamic_cast<const TDBGridColumn*>(Source);
    // Several setters below report once, at the end.
    TCollection* Owner = Collection();
    if (Owner != nullptr) Owner->BeginUpdate();
    TFinally Report([Owner] {
        if (Owner != nullptr) Owner->EndUpdate();
    });
    TCustomGridColumn::Assign(Source);
    if (Src == nullptr) return;
    // The base copy went through the defaultable setters: the source's own
    // state decides whether this column follows its field.
    FFieldName = Src->FFieldName;
    FField = nullptr;
    FDefaultColumn = Src->FDefaultColumn;
    Changed(false);
}

void TDBGridColumn::BindField(TField* Value) const
{
    if (Value == FField) return;
    FField = Value;
    if (Value == nullptr) return;
    if (TCustomDBGridView* G = DBGrid()) G->FreeNotification(Value);
    const_cast<TDBGridColumn*>(this)->FFieldName = Value->FieldName();
}

TField* TDBGridColumn::Field() const
{
    if (FField != nullptr || FFieldName.empty()) return FField;
    TCustomDBGridView* G = DBGrid();
    if (G == nullptr) return nullptr;
    TDataSet* DS = G->DataLink()->DataSet();
    if (DS == nullptr) return nullptr;
    if (DS->Active() || !DS->DefaultFields()) BindField(DS->FindField(FFieldName));
    return FField;
}

void TDBGridColumn::SetFieldName(const std::string& Value)
{
    TField* Found = nullptr;
    TCustomDBGridView* G = DBGrid();
    if (!Value.empty() && G != nullptr && !G->IsLoadingOrReading()) {
        if (TDataSet* DS = G->DataLink()->DataSet()) Found = DS->FindField(Value);
    }
    // Several setters below report once, at the end.
    TCollection* Owner = Collection();
    if (Owner != nullptr) Owner->BeginUpdate();
    TFinally Report([Owner] {
        if (Owner != nullptr) Owner->EndUpdate();
    });
    FFieldName = Value;
    FField = nullptr;
    BindField(Found);
    if (FDefaultColumn) ApplyDefaults();
    Changed(false);
}

void TDBGridColumn::SetDefaultColumn(bool Value)
{
    if (Value == FDefaultColumn) return;
    // Several setters below report once, at the end.
    TCollection* Owner = Collection();
    if (Owner != nullptr) Owner->BeginUpdate();
    TFinally Report([Owner] {
        if (Owner != nullptr) Owner->EndUpdate();
    });
    if (Value) ApplyFieldDefaults();
    FDefaultColumn = Value;
    Changed(false);
}

void TDBGridColumn::ApplyDefaults()
{
    ApplyFieldDefaults();
    FDefaultColumn = true;
}

void TDBGridColumn::ApplyFieldDefaults()
{
    TField* F = Field();
    if (F == nullptr) return;
    SetAlignment(F->Alignment());
    SetCaption(F->DisplayLabel());
    SetEditMask(F->EditMask());
    TCustomDBGridView* G = DBGrid();
    TGridEditStyle Style = PickListCount() > 0 ? gePickList : geSimple;
    if (F->Lookup() && LookupKeyModifiable(F) && G != nullptr && G->DataLink()->Active() &&
        !G->DataLink()->ReadOnly())
        Style = geDataList;
    SetEditStyle(Style);
    SetReadOnly(IsFieldReadOnlyForGrid(F));
    SetMaxLength(0);
    if (F->DataType() == ftString) SetMaxLength(F->Size());
    if (G == nullptr) return;
    // Measured in the font the column's cells are painted with.
    TCanvas* C = G->Canvas();
    G->GetCellColors(GridCell(Index(), 0), C);
    // DisplayWidth digits with the 4 pixels of margin the font width
    // allows, widened to the margins the grid really paints texts with, so
    // that a text of DisplayWidth characters (a date) is not cut.
    const int Margins = std::max(G->TextLeftIndent() + G->TextRightIndent() - 4, 0);
    SetWidth(GetFontWidth(C->Font(), F->DisplayWidth()) + Margins);
    const TRect R = G->GetTextRect(C, TRect{}, G->TextLeftIndent(), G->TextTopIndent(), Alignment(), false, false,
                                   Caption());
    SetWidth(std::max(Width(), R.Width()));
}

void TDBGridColumn::SetAlignment(TAlignment Value)
{
    FDefaultColumn = false;
    TCustomGridColumn::SetAlignment(Value);
}

void TDBGridColumn::SetCaption(const std::string& Value)
{
    FDefaultColumn = false;
    TCustomGridColumn::SetCaption(Value);
}

void TDBGridColumn::SetEditMask(const std::string& Value)
{
    FDefaultColumn = false;
    TCustomGridColumn::SetEditMask(Value);
}

void TDBGridColumn::SetEditStyle(TGridEditStyle Value)
{
    FDefaultColumn = false;
    TCustomGridColumn::SetEditStyle(Value);
}

void TDBGridColumn::SetMaxLength(int Value)
{
    FDefaultColumn = false;
    TCustomGridColumn::SetMaxLength(Value);
}

void TDBGridColumn::SetReadOnly(bool Value)
{
    FDefaultColumn = false;
    TCustomGridColumn::SetReadOnly(Value);
}

void TDBGridColumn::SetWidth(int Value)
{
    FDefaultColumn = false;
    TCustomGridColumn::SetWidth(Value);
}

// --- TDBGridColumns ----------------------------------------------------------------------

TDBGridColumns::TDBGridColumns(TCustomDBGridView* AGrid) : TGridColumns(AGrid), FDBGrid(AGrid) {}

void TDBGridColumns::Update(TCollectionItem* Item)
{
    if (FDBGrid != nullptr && FDBGrid->FLayoutLock == 0 && !FDBGrid->ComponentState().Contains(csDestroying))
        FDBGrid->SetDefaultLayout(false);
    TGridColumns::Update(Item);
}

// --- TDBGridRows -------------------------------------------------------------------------

TDBGridRows::TDBGridRows(TCustomDBGridView* AGrid) : TCustomGridRows(AGrid), FDBGrid(AGrid) {}

void TDBGridRows::SetCount(int Value)
{
    if (FCountLock == 0) return;
    TCustomGridRows::SetCount(Value);
}

void TDBGridRows::Change()
{
    // A new height changes how many records fit: the window follows first.
    if (FDBGrid != nullptr && FCountLock == 0) FDBGrid->UpdateRowCount();
    TCustomGridRows::Change();
}

// --- TDBGridFixed ------------------------------------------------------------------------

TDBGridFixed::TDBGridFixed(TCustomDBGridView* AGrid) : TCustomGridFixed(AGrid)
{
    SetFlat(false);
}

void TDBGridFixed::Assign(const TPersistent* Source)
{
    TCustomGridFixed::Assign(Source);
    if (const auto* Src = dynamic_cast<const TDBGridFixed*>(Source)) SetCount(Src->RequestedCount());
}

void TDBGridFixed::SetCount(int Value)
{
    FRequestedCount = std::max(Value, 0);
    TCustomGridFixed::SetCount(Value);
}
