// The grid's shape settings: the columns (TCustomGridColumn, TGridColumns),
// the rows (TCustomGridRows) and the fixed leading columns
// (TCustomGridFixed), each reporting its changes to the grid.
#include "grid/GridColumns.h"

#include "grid/GridDraw.h"
#include "grid/GridHeader.h"
#include "grid/GridView.h"
#include "toolkit/ImageList.h"

#include <algorithm>
#include <climits>

namespace {

// Upper bound of every column width.
constexpr int MaxColumnWidth = 10000;

// The largest total that a row count times the row height may reach; the
// margin of two rows keeps the sums of the geometry code inside 32 bits.
constexpr int MaxRowsTotal = 2147483645;

} // namespace

// --- TCustomGridColumn -----------------------------------------------------------

TCustomGridColumn::TCustomGridColumn(TCollection* ACollection) : TCollectionItem(ACollection)
{
    Constructed();
}

TCustomGridColumn::~TCustomGridColumn()
{
    Leaving();
}

void TCustomGridColumn::Leaving()
{
    if (TCustomGridView* G = Grid()) G->ColumnLeaving(this);
}

TGridColumns* TCustomGridColumn::Columns() const
{
    return dynamic_cast<TGridColumns*>(Collection());
}

TCustomGridView* TCustomGridColumn::Grid() const
{
    TGridColumns* C = Columns();
    return C != nullptr ? C->Grid() : nullptr;
}

void TCustomGridColumn::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment) return;
    FAlignment = Value;
    Changed(false);
}

void TCustomGridColumn::SetCaption(const std::string& Value)
{
    if (Value == FCaption) return;
    FCaption = Value;
    Changed(false);
}

void TCustomGridColumn::SetCheckKind(TGridCheckKind Value)
{
    if (Value == FCheckKind) return;
    FCheckKind = Value;
    Changed(false);
}

void TCustomGridColumn::SetEditMask(const std::string& Value)
{
    if (Value == FEditMask) return;
    FEditMask = Value;
    Changed(false);
}

void TCustomGridColumn::SetEditStyle(TGridEditStyle Value)
{
    if (Value == FEditStyle) return;
    FEditStyle = Value;
    Changed(false);
}

void TCustomGridColumn::SetMaxLength(int Value)
{
    Value = std::max(Value, 0);
    if (Value == FMaxLength) return;
    FMaxLength = Value;
    Changed(false);
}

void TCustomGridColumn::SetMaxWidth(int Value)
{
    // No comparison: re-applying the width is what keeps it inside the limits.
    Value = std::max(Value, FMinWidth);
    FMaxWidth = std::min(Value, MaxColumnWidth);
    SetWidth(FDefWidth);
}

void TCustomGridColumn::SetMinWidth(int Value)
{
    Value = std::max(Value, 0);
    FMinWidth = std::min(Value, FMaxWidth);
    SetWidth(FDefWidth);
}

TStrings* TCustomGridColumn::PickList() const
{
    if (!FPickList) FPickList = std::make_unique<TStringList>();
    return FPickList.get();
}

void TCustomGridColumn::SetPickList(const TStrings* Value)
{
    if (Value == nullptr) {
        FPickList.reset();
        return;
    }
    PickList()->Assign(Value);
}

int TCustomGridColumn::PickListCount() const
{
    return FPickList ? FPickList->Count() : 0;
}

void TCustomGridColumn::SetReadOnly(bool Value)
{
    if (Value == FReadOnly) return;
    FReadOnly = Value;
    Changed(false);
}

void TCustomGridColumn::SetTabStop(bool Value)
{
    if (Value == FTabStop) return;
    FTabStop = Value;
    Changed(false);
}

void TCustomGridColumn::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    FVisible = Value;
    // The effective width changes, and with it the place of every later column.
    Changed(true);
}

void TCustomGridColumn::SetWantReturns(bool Value)
{
    if (Value == FWantReturns) return;
    FWantReturns = Value;
    Changed(false);
}

void TCustomGridColumn::SetWidth(int Value)
{
    Value = std::max(Value, FMinWidth);
    Value = std::min(Value, FMaxWidth);
    if (Value == FDefWidth) return;
    FDefWidth = Value;
    Changed(true);
}

void TCustomGridColumn::SetWordWrap(bool Value)
{
    if (Value == FWordWrap) return;
    FWordWrap = Value;
    Changed(false);
}

void TCustomGridColumn::Assign(const TPersistent* Source)
{
    const auto* Src = dynamic_cast<const TCustomGridColumn*>(Source);
    if (Src == nullptr) {
        TCollectionItem::Assign(Source);
        return;
    }
    if (Src == this) return;
    // The width goes before the limits: it is clamped by this column's old
    // limits first and then re-clamped by the new ones.
    SetCaption(Src->Caption());
    SetWidth(Src->DefWidth());
    SetMinWidth(Src->MinWidth());
    SetMaxWidth(Src->MaxWidth());
    FFixedSize = Src->FixedSize();
    SetMaxLength(Src->MaxLength());
    SetAlignment(Src->Alignment());
    SetReadOnly(Src->ReadOnly());
    SetEditStyle(Src->EditStyle());
    SetEditMask(Src->EditMask());
    SetCheckKind(Src->CheckKind());
    SetWantReturns(Src->WantReturns());
    SetWordWrap(Src->WordWrap());
    SetTabStop(Src->TabStop());
    SetVisible(Src->Visible());
    SetPickList(Src->FPickList.get());
    FTag = Src->Tag();
    FAllowClick = Src->AllowClick();
}

// --- TGridColumns ------------------------------------------------------------------

TGridColumns::TGridColumns(TCustomGridView* AGrid)
    : TCollection([AGrid](TCollection* C) -> TCollectionItem* {
          auto* Cols = static_cast<TGridColumns*>(C);
          if (AGrid != nullptr) return AGrid->CreateColumn(Cols);
          return new TGridColumn(Cols);
      }),
      FGrid(AGrid)
{
}

TCustomGridColumn* TGridColumns::Add()
{
    return static_cast<TCustomGridColumn*>(TCollection::Add());
}

TPersistent* TGridColumns::Owner() const
{
    return FGrid;
}

bool TGridColumns::AcceptsItem(const TCollectionItem* Item) const
{
    return dynamic_cast<const TCustomGridColumn*>(Item) != nullptr;
}

void TGridColumns::Update(TCollectionItem*)
{
    if (OnChange) OnChange(this);
}

void TGridColumns::Notify(TCollectionItem* Item, TCollectionNotification Action)
{
    TCollection::Notify(Item, Action);
    if (Action == cnAdded || FGrid == nullptr) return;
    if (auto* Column = dynamic_cast<TCustomGridColumn*>(Item)) FGrid->ColumnLeaving(Column);
}

// --- TCustomGridRows -------------------------------------------------------------------

TCustomGridRows::TCustomGridRows(TCustomGridView* AGrid) : FGrid(AGrid) {}

TCustomGridRows::~TCustomGridRows()
{
    // Emptied silently: the grid that listens is going away too.
    OnChange = nullptr;
    SetCount(0);
}

void TCustomGridRows::Assign(const TPersistent* Source)
{
    const auto* Src = dynamic_cast<const TCustomGridRows*>(Source);
    if (Src == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    SetCount(Src->Count());
    SetHeight(Src->Height());
}

void TCustomGridRows::Change()
{
    if (OnChange) OnChange(this);
}

int TCustomGridRows::MaxCount() const
{
    if (FHeight <= 0) return MaxRowsTotal;
    return MaxRowsTotal / FHeight - 2;
}

void TCustomGridRows::SetCount(int Value)
{
    Value = std::max(Value, 0);
    Value = std::min(Value, MaxCount());
    if (Value == FCount) return;
    FCount = Value;
    Change();
}

void TCustomGridRows::SetAutoHeight(bool Value)
{
    if (Value == FAutoHeight) return;
    FAutoHeight = Value;
    if (Value) SetHeight(FHeight);
}

int TCustomGridRows::AutoRowHeight() const
{
    const TCustomGridView* G = FGrid;
    const TCustomGridFixed* Fx = G->Fixed();
    const bool HorzLines = G->GridLines() && G->GridStyle().Contains(gsHorzLine);

    // The frame that a check box or an image must clear besides its own
    // height: a 3D fixed area draws raised edges, flat ones a single line.
    int Border;
    if (Fx->Count() > 0) {
        if (!Fx->Flat()) Border = 3;
        else Border = (!Fx->GridColor() && HorzLines) ? 1 : 0;
    } else {
        Border = HorzLines ? 1 : 0;
    }

    int H = 0;
    H = std::max(H, GetFontHeight(G->Font()) + 2 * G->TextTopIndent());
    H = std::max(H, GetFontHeight(Fx->Font()) + 2 * G->TextTopIndent());
    if (G->CheckBoxes()) H = std::max(H, G->CheckHeight() + G->CheckTopIndent() + Border);
    if (G->Images() != nullptr) H = std::max(H, G->Images()->Height() + G->ImageTopIndent() + Border);
    if (HorzLines) H = std::max(H, 2 * G->GridLineWidth());
    return H;
}

void TCustomGridRows::SetHeight(int Value)
{
    if (FAutoHeight && FGrid != nullptr) Value = AutoRowHeight();
    Value = std::max(Value, 0);
    if (Value == FHeight) return;
    FHeight = Value;
    // A taller row lowers MaxCount; SetCount then clamps and reports once.
    if (MaxCount() < FCount) SetCount(FCount);
    else Change();
}

// --- TCustomGridFixed --------------------------------------------------------------------

TCustomGridFixed::TCustomGridFixed(TCustomGridView* AGrid) : FGrid(AGrid), FFont(std::make_unique<TFont>())
{
    FFont->OnChange = [this](TObject* Sender) { FontChange(Sender); };
}

TCustomGridFixed::~TCustomGridFixed()
{
    OnChange = nullptr;
    FFont->OnChange = nullptr;
}

void TCustomGridFixed::Assign(const TPersistent* Source)
{
    const auto* Src = dynamic_cast<const TCustomGridFixed*>(Source);
    if (Src == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    SetCount(Src->Count());
    SetColor(Src->Color());
    SetGridColor(Src->GridColor());
    SetFont(Src->Font());
    SetGridFont(Src->GridFont());
}

void TCustomGridFixed::Change()
{
    if (OnChange) OnChange(this);
}

void TCustomGridFixed::SetCount(int Value)
{
    // At least one column keeps scrolling; without columns nothing is fixed.
    if (FGrid != nullptr && Value > FGrid->Columns()->Count() - 1) Value = FGrid->Columns()->Count() - 1;
    Value = std::max(Value, 0);
    if (Value == FCount) return;
    FCount = Value;
    Change();
}

void TCustomGridFixed::SetColor(TColor Value)
{
    if (Value == FColor) return;
    FColor = Value;
    FGridColor = false;
    Change();
}

void TCustomGridFixed::SetGridColor(bool Value)
{
    if (Value == FGridColor) return;
    FGridColor = Value;
    if (FGrid != nullptr) GridColorChanged(FGrid->Color());
    Change();
}

void TCustomGridFixed::GridColorChanged(TColor NewColor)
{
    if (!FGridColor) return;
    // Taking the colour through the setter clears the flag; it is inherited
    // all the same, so the flag comes back.
    SetColor(NewColor);
    FGridColor = true;
}

void TCustomGridFixed::SetFont(const TFont* Value)
{
    // A setter never refuses: no font leaves ours as it is.
    if (Value == nullptr) return;
    FFont->Assign(Value);
}

void TCustomGridFixed::FontChange(TObject*)
{
    // Any change of our font, through SetFont or made on the font directly,
    // makes it our own.
    FGridFont = false;
    Change();
}

void TCustomGridFixed::SetGridFont(bool Value)
{
    if (Value == FGridFont) return;
    FGridFont = Value;
    if (FGrid != nullptr) GridFontChanged(FGrid->Font());
    Change();
}

void TCustomGridFixed::GridFontChanged(const TFont* NewFont)
{
    if (!FGridFont) return;
    FFont->Assign(NewFont);
    FGridFont = true;
}

void TCustomGridFixed::SetFlat(bool Value)
{
    if (Value == FFlat) return;
    FFlat = Value;
    // Header and fixed area share one look: a 3D fixed area makes the header
    // 3D, and a flat header makes the fixed area flat (the header's setter).
    if (!Value && FGrid != nullptr) FGrid->Header()->SetFlat(false);
    Change();
}
