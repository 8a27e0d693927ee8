// Ordering the table by a click on a column's header, and the header's sort
// mark for the order the table has.
#include "dbgrid/DBGridView.h"

#include "dataset/DataSource.h"
#include "dataset/Fields.h"
#include "dataset/Table.h"
#include "grid/GridHeader.h"
#include "toolkit/SysUtils.h"

namespace {

TTable* SortedTable(TCustomDBGridView& G)
{
    TDataSource* S = G.DataSource();
    TTable* T = S != nullptr ? dynamic_cast<TTable*>(S->DataSet()) : nullptr;
    return T != nullptr && T->Active() ? T : nullptr;
}

// The data field the section's column shows; nullptr for another section.
TField* SectionField(TCustomDBGridView& G, TGridHeaderSection* Section)
{
    if (Section == nullptr || Section->HasSections()) return nullptr;
    const int C = Section->ColumnIndex();
    if (C < 0 || C >= G.Columns()->Count()) return nullptr;
    TField* F = G.Columns()->Items(C)->Field();
    return F != nullptr && F->FieldKind() == fkData ? F : nullptr;
}

// Only the first field of the order gets a mark: it is the one the rows
// visibly follow.
TGridSortDirection DirectionOf(const TTable& T, const TField& F)
{
    const std::vector<TIndexField> Fields = T.IndexFields();
    if (Fields.empty() || !SameText(Fields[0].FieldName, F.FieldName())) return sdNone;
    return Fields[0].Descending ? sdDescending : sdAscending;
}

} // namespace

void TCustomDBGridView::SetSortOnHeaderClick(bool Value)
{
    if (Value == FSortOnHeaderClick) return;
    FSortOnHeaderClick = Value;
    Invalidate();
}

TGridSortDirection TCustomDBGridView::GetSortDirection(TGridHeaderSection* Section)
{
    TGridSortDirection Direction = sdNone;
    if (FSortOnHeaderClick)
        if (TTable* T = SortedTable(*this))
            if (TField* F = SectionField(*this, Section)) Direction = DirectionOf(*T, *F);
    if (OnGetSortDirection) OnGetSortDirection(this, Section, Direction);
    return Direction;
}

void TCustomDBGridView::HeaderClick(TGridHeaderSection* Section)
{
    TCustomGridView::HeaderClick(Section);
    if (!FSortOnHeaderClick) return;
    TTable* T = SortedTable(*this);
    TField* F = SectionField(*this, Section);
    if (T == nullptr || F == nullptr) return;
    // Ascending, descending, then the table's key order again.
    std::string Next;
    switch (DirectionOf(*T, *F)) {
    case sdNone: Next = F->FieldName(); break;
    case sdAscending: Next = F->FieldName() + " DESC"; break;
    default: break;
    }
    // A refused or stopped read leaves the order, and so the mark, as it was.
    T->SetIndexFieldNames(Next);
    Invalidate();
}

void TCustomDBGridView::HeaderClicking(TGridHeaderSection* Section, bool& AllowClick)
{
    const bool Sorts = FSortOnHeaderClick && SectionField(*this, Section) != nullptr;
    AllowClick = (ColumnClick() || Sorts) && Section != nullptr && Section->AllowClick() && !Section->HasSections();
    if (OnHeaderClicking) OnHeaderClicking(this, Section, AllowClick);
}
