// Painting of the inspector: one cell with its dotted separator, the
// divider between name and value and the sunken cursor strip; the category
// rows across both columns; and the cursor shown as that strip instead of
// the grid's xor focus frame.
#include "inspector/Inspector.h"

#include "grid/GridColumns.h"
#include "grid/GridDraw.h"
#include "toolkit/Graphics.h"

// The colours of the dotted separator: with a monochrome checker a black
// text colour leaves every other pixel as it is and the background colour
// is xor-ed into the others.
constexpr TColor SeparatorXorColor = static_cast<TColor>(0x404040);

void TCustomInspector::Paint()
{
    TCustomGridView::Paint();
    // Empty in the inspector; a descendant that brings the frame back gets
    // it over everything the cells painted.
    PaintFocus();
}

void TCustomInspector::PaintCell(TGridCell Cell, TRect Rect)
{
    TCanvas* C = Canvas();
    HDC DC = C->Handle();
    const bool Category = IsCategoryRow(Cell.Row);
    const bool CursorRow = Cell.Row == CellFocused().Row;

    // A category row is painted once, across the whole width, by its
    // name cell. When only the value cell is to be repainted, the name cell
    // is not visited: the value cell then paints the row itself.
    if (Category) {
        const TRect G = GetGridRect();
        Rect.Left = G.Left;
        Rect.Right = G.Right;
        if (Cell.Col != 0) {
            TRect NameCell = GetCellRect(GridCell(0, Cell.Row));
            if (!IsRectEmpty(NameCell) && RectVisible(DC, NameCell)) return;
            Cell.Col = 0;
        }
    }

    // Text and background from GetCellText and GetCellColors.
    TCustomGridView::PaintCell(Cell, Rect);
    DC = C->Handle();

    // The dotted separator on the last pixel row of every row but the
    // cursor row.
    if (!CursorRow) {
        C->Brush()->SetColor(SeparatorXorColor);
        C->Font()->SetColor(clBlack);
        DC = C->Handle();
        InvertCheckerRect(DC, TRect{Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom});
    }

    // The divider: a shadow line with a highlight line right of it, both
    // reaching one pixel up into the row above so that the rows join.
    if (Cell.Col == 0 && !Category) {
        TPen* Pen = C->Pen();
        Pen->SetWidth(1);
        Pen->SetStyle(psSolid);
        Pen->SetMode(pmCopy);
        Pen->SetColor(clBtnShadow);
        C->MoveTo(Rect.Right - 2, Rect.Top - 1);
        C->LineTo(Rect.Right - 2, Rect.Bottom);
        Pen->SetColor(clBtnHighlight);
        C->MoveTo(Rect.Right - 1, Rect.Bottom - 1);
        C->LineTo(Rect.Right - 1, Rect.Top - 1);
    }

    // The sunken strip: a light line under the cursor row, and a
    // shadow line over a dark one at the bottom of the row above it.
    DC = C->Handle();
    if (CursorRow) {
        TRect R = Rect;
        DrawEdge(DC, R, BDR_SUNKENOUTER, BF_BOTTOM);
    } else if (Cell.Row == CellFocused().Row - 1) {
        TRect Outer{Rect.Left, Rect.Bottom - 2, Rect.Right, Rect.Bottom};
        DrawEdge(DC, Outer, BDR_SUNKENOUTER, BF_TOP);
        // The inner line is the row's last pixel row, drawn from a
        // rectangle of that one row.
        TRect Inner{Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom};
        DrawEdge(DC, Inner, BDR_SUNKENINNER, BF_TOP);
    }
}

// --- the cursor ---------------------------------------------------------------------------

void TCustomInspector::HideCursor()
{
    // A category row has no editor to hide: only its strip goes.
    if (IsCategoryRow(CellFocused().Row)) InvalidateFocus();
    else TCustomGridView::HideCursor();
}

void TCustomInspector::ShowCursor()
{
    if (IsCategoryRow(CellFocused().Row)) InvalidateFocus();
    else TCustomGridView::ShowCursor();
}

// The inspector never draws the xor focus frame: the sunken strip and the
// editor show where the cursor is.
void TCustomInspector::HideFocus() {}
void TCustomInspector::ShowFocus() {}
void TCustomInspector::PaintFocus() {}

TRect TCustomInspector::GetFocusRect()
{
    // The cursor row and the two pixel rows of the edge above it.
    TRect R = GetRowRect(CellFocused().Row);
    R.Top -= 2;
    return R;
}

TRect TCustomInspector::GetEditRect(TGridCell Cell)
{
    TRect R = TCustomGridView::GetEditRect(Cell);
    // The row's bottom line belongs to the sunken strip.
    R.Bottom -= 1;
    return R;
}
