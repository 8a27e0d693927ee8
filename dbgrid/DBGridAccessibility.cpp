// The data grid's indicator as assistive technology sees it: a header for
// each row, which names the state of its record as the indicator's image
// shows it.
#include "dbgrid/DBGridView.h"

bool TCustomDBGridView::AccessibleHasRowHeaders()
{
    return FShowIndicator;
}

std::string TCustomDBGridView::AccessibleRowHeaderText(int Row)
{
    if (!FShowIndicator || Row < 0 || Row >= Rows()->Count()) return std::string();
    // The built-in images: 0 the current record, 1 being edited, 2 being
    // inserted. Another image (a handler's own) has no words of ours.
    switch (GetIndicatorImage(Row)) {
    case 0: return "Current";
    case 1: return "Editing";
    case 2: return "Inserting";
    default: return std::string();
    }
}

TRect TCustomDBGridView::AccessibleRowHeaderRect(int Row)
{
    if (!FShowIndicator || Row < VisOrigin().Row || Row >= VisOrigin().Row + VisSize().Row) return TRect();
    TRect R;
    IntersectRect(R, GetIndicatorCellRect(Row), GetIndicatorRect());
    return R;
}

bool TCustomDBGridView::AccessibleCellAt(int X, int Y, int& Row, int& Column)
{
    if (FShowIndicator && PtInRect(GetIndicatorRect(), TPoint{X, Y})) {
        for (int R = VisOrigin().Row; R < VisOrigin().Row + VisSize().Row; ++R)
            if (PtInRect(GetIndicatorCellRect(R), TPoint{X, Y})) {
                Row = R;
                Column = -1;
                return true;
            }
        return false;
    }
    return TCustomGridView::AccessibleCellAt(X, Y, Row, Column);
}
