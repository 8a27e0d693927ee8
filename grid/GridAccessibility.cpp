// The grid as assistive technology sees it: a table of its rows and visible
// columns. Every answer is computed when asked, from the same getters the
// painter uses, so a reader hears what the screen shows.
#include "grid/GridView.h"

#include "grid/GridColumns.h"
#include "grid/GridEdit.h"
#include "grid/GridHeader.h"

int TCustomGridView::AccessibleToColumn(int Column) const
{
    if (Column < 0) return -1;
    for (int I = 0; I < FColumns->Count(); ++I)
        if (FColumns->Items(I)->Visible() && Column-- == 0) return I;
    return -1;
}

int TCustomGridView::ColumnToAccessible(int Column) const
{
    if (Column < 0 || Column >= FColumns->Count() || !FColumns->Items(Column)->Visible()) return -1;
    int Result = 0;
    for (int I = 0; I < Column; ++I)
        if (FColumns->Items(I)->Visible()) ++Result;
    return Result;
}

int TCustomGridView::AccessibleRowCount()
{
    return FRows->Count();
}

int TCustomGridView::AccessibleColumnCount()
{
    int Result = 0;
    for (int I = 0; I < FColumns->Count(); ++I)
        if (FColumns->Items(I)->Visible()) ++Result;
    return Result;
}

std::string TCustomGridView::AccessibleCellText(int Row, int Column)
{
    const int Col = AccessibleToColumn(Column);
    if (Col < 0 || Row < 0 || Row >= FRows->Count()) return std::string();
    return GetCellText(GridCell(Col, Row));
}

std::string TCustomGridView::AccessibleColumnHeaderText(int Column)
{
    const int Col = AccessibleToColumn(Column);
    if (Col < 0) return std::string();
    // The captions from the top level down to the column's own section, as
    // a sighted user reads a header of several levels.
    std::string Text;
    for (TGridHeaderSection* S = GetHeaderSection(Col, -1); S != nullptr; S = S->Parent()) {
        if (S->Caption().empty()) continue;
        Text = Text.empty() ? S->Caption() : S->Caption() + ", " + Text;
    }
    return Text.empty() ? FColumns->Items(Col)->Caption() : Text;
}

bool TCustomGridView::AccessibleFocusedCell(int& Row, int& Column)
{
    if (!IsCellValid(FCellFocused)) return false;
    Column = ColumnToAccessible(FCellFocused.Col);
    Row = FCellFocused.Row;
    return Column >= 0;
}

bool TCustomGridView::AccessibleCellSelected(int Row, int Column)
{
    if (!FCellSelected || Row != FCellFocused.Row) return false;
    return FRowSelect || AccessibleToColumn(Column) == FCellFocused.Col;
}

TRect TCustomGridView::AccessibleCellRect(int Row, int Column)
{
    const TGridCell Cell = GridCell(AccessibleToColumn(Column), Row);
    if (Cell.Col < 0 || !IsCellValid(Cell) || !IsCellVisible(Cell, true)) return TRect();
    TRect R;
    IntersectRect(R, GetCellRect(Cell), GetGridRect());
    return R;
}

TRect TCustomGridView::AccessibleColumnHeaderRect(int Column)
{
    const int Col = AccessibleToColumn(Column);
    TGridHeaderSection* S = Col >= 0 && FShowHeader ? GetHeaderSection(Col, -1) : nullptr;
    if (S == nullptr) return TRect();
    TRect R;
    IntersectRect(R, S->BoundsRect(), GetHeaderRect());
    return R;
}

bool TCustomGridView::AccessibleCellAt(int X, int Y, int& Row, int& Column)
{
    if (FShowHeader && PtInRect(GetHeaderRect(), TPoint{X, Y})) {
        TGridHeaderSection* S = GetSectionAt(X, Y);
        // A section over several columns answers for its first one.
        while (S != nullptr && S->HasSections()) S = S->Sections()->Items(0);
        Column = S != nullptr ? ColumnToAccessible(S->ColumnIndex()) : -1;
        Row = -1;
        return Column >= 0;
    }
    const TGridCell Cell = GetCellAt(X, Y);
    if (!IsCellValid(Cell)) return false;
    Row = Cell.Row;
    Column = ColumnToAccessible(Cell.Col);
    return Column >= 0;
}

TWinControl* TCustomGridView::AccessibleEditor()
{
    return Editing() ? FEdit : nullptr;
}
