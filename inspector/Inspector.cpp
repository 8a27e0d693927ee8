// The inspector object: construction with its two columns and three fonts,
// the category rows, the column widths that follow the window, and the
// getters through which the grid asks for colours, texts, indents and the
// editor.
#include "inspector/Inspector.h"

#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "inspector/InspectorStreaming.h"
#include "toolkit/Font.h"
#include "toolkit/Graphics.h"
#include "toolkit/Guards.h"
#include "toolkit/Streaming.h"

#include <algorithm>

namespace {
// Descriptions of inspectors read and written without a call first.
const TClassRegistration Registration(&RegisterInspectorClasses);
} // namespace

// --- construction ---------------------------------------------------------------------

TCustomInspector::TCustomInspector(TComponent* AOwner)
    : TCustomGridView(AOwner), FNameFont(std::make_unique<TFont>()), FValueFont(std::make_unique<TFont>()),
      FCategoryFont(std::make_unique<TFont>())
{
    // The fonts exist from the start because the settings below already run
    // the grid's update pipelines, which may ask for cell colours; they take
    // their final look at the end.
    SetColor(clBtnFace);
    SetRowSelect(false);
    SetAllowEdit(true);
    SetAlwaysEdit(true);

    TGridColumns* Cols = Columns();
    {
        TUpdateGuard Update(*Cols);
        TCustomGridColumn* Names = Cols->Add();
        Names->SetCaption("Property");
        Names->SetFixedSize(true);
        Names->SetWordWrap(false);
        Names->SetWantReturns(false);
        Names->SetReadOnly(true);
        // The cursor lives in the value column only.
        Names->SetTabStop(false);
        TCustomGridColumn* Values = Cols->Add();
        Values->SetCaption("Value");
        Values->SetFixedSize(true);
        Values->SetWordWrap(false);
        Values->SetWantReturns(false);
    }

    Header()->SetSynchronized(true);
    SetShowHeader(false);
    Rows()->SetAutoHeight(false);
    Rows()->SetHeight(16);
    HorzScrollBar()->SetVisible(false);
    SetColumnsFullDrag(true);
    SetDoubleBuffered(true);
    SetEndEllipsis(false);
    SetGridLines(false);
    SetTextTopIndent(1);
    SetTextRightIndent(1);
    SetCursorKeys(CursorKeys() + gkMouseMove);

    // Each font is a copy of the grid's font as it is now.
    FNameFont->Assign(Font());
    FNameFont->SetColor(clBtnText);
    FValueFont->Assign(Font());
    FValueFont->SetColor(clNavy);
    FCategoryFont->Assign(Font());
    FCategoryFont->SetColor(clPurple);
    FCategoryFont->SetStyle(FValueFont->Style() + fsBold);
    FNameFont->OnChange = [this](TObject* S) { FontChanged(S); };
    FValueFont->OnChange = [this](TObject* S) { FontChanged(S); };
    FCategoryFont->OnChange = [this](TObject* S) { FontChanged(S); };
}

TCustomInspector::~TCustomInspector()
{
    SetDestroying();
    // The fonts go before the grid: nothing repaints through them any more.
    FNameFont->OnChange = nullptr;
    FValueFont->OnChange = nullptr;
    FCategoryFont->OnChange = nullptr;
}

// --- fonts ------------------------------------------------------------------------------

void TCustomInspector::SetNameFont(const TFont* Value)
{
    FNameFont->Assign(Value);
}

void TCustomInspector::SetValueFont(const TFont* Value)
{
    FValueFont->Assign(Value);
}

void TCustomInspector::SetCategoryFont(const TFont* Value)
{
    FCategoryFont->Assign(Value);
}

void TCustomInspector::FontChanged(TObject*)
{
    InvalidateGrid();
}

// --- category rows and column widths ----------------------------------------------------

bool TCustomInspector::IsCategoryRow(int Row)
{
    bool Category = false;
    if (OnGetCategoryRow) OnGetCategoryRow(this, Row, Category);
    return Category;
}

void TCustomInspector::UpdateColumnWidths()
{
    TGridColumns* Cols = Columns();
    if (FColumnsLock != 0 || Cols->Count() != 2) return;
    // Every width set here reaches ChangeColumns, and so this operation,
    // again: the lock stops that.
    TCountGuard Lock(FColumnsLock);
    TCustomGridColumn* Names = Cols->Items(0);
    TCustomGridColumn* Values = Cols->Items(1);
    const int W = ClientWidth();
    // The value column follows the window; the name column keeps its width
    // unless one of the two limits forces it. The second limit is checked
    // last, so on a window too narrow for both the name column wins.
    Values->SetWidth(W - Names->Width());
    if (Values->Width() < MinColumnWidth) {
        Values->SetWidth(MinColumnWidth);
        Names->SetWidth(W - MinColumnWidth);
    }
    if (Names->Width() < MinColumnWidth) {
        Names->SetWidth(MinColumnWidth);
        Values->SetWidth(W - MinColumnWidth);
    }
}

void TCustomInspector::ChangeColumns()
{
    TCustomGridView::ChangeColumns();
    UpdateColumnWidths();
}

void TCustomInspector::ColumnResizing(int, int& Width)
{
    // The divider stays where both columns keep their minimum; no event.
    const int Max = ClientWidth() - MinColumnWidth;
    if (Width > Max) Width = Max;
    if (Width < MinColumnWidth) Width = MinColumnWidth;
}

void TCustomInspector::UpdateScrollBars()
{
    TCustomGridView::UpdateScrollBars();
    // A vertical bar that appears or goes changes the client width.
    UpdateColumnWidths();
}

void TCustomInspector::Resize()
{
    UpdateColumnWidths();
    TCustomGridView::Resize();
}

// --- what the grid asks -------------------------------------------------------------------

void TCustomInspector::GetCellColors(TGridCell Cell, TCanvas* ACanvas)
{
    // One background for every cell and no selection colours: the cursor
    // shows as the sunken strip, the value as the editor.
    ACanvas->Brush()->SetColor(Color());
    if (IsCategoryRow(Cell.Row)) ACanvas->Font()->Assign(FCategoryFont.get());
    else if (Cell.Col == 0) ACanvas->Font()->Assign(FNameFont.get());
    else if (Cell.Col == 1) ACanvas->Font()->Assign(FValueFont.get());
    else ACanvas->Font()->Assign(Font());
}

std::string TCustomInspector::GetCellText(TGridCell Cell)
{
    // A category row has one text, the one of its name cell.
    if (Cell.Col != 0 && IsCategoryRow(Cell.Row)) Cell.Col = 0;
    return TCustomGridView::GetCellText(Cell);
}

TPoint TCustomInspector::GetCellTextIndent(TGridCell Cell)
{
    // Names start 2 pixels in, values 1: the value then lines up with the
    // text of its editor.
    return TPoint{2 - Cell.Col, TextTopIndent()};
}

bool TCustomInspector::EditCanShow(TGridCell Cell)
{
    if (IsCategoryRow(Cell.Row)) return false;
    return TCustomGridView::EditCanShow(Cell);
}

TGridEditClass TCustomInspector::GetEditClass(TGridCell)
{
    return &NewGridEdit<TInspectorEdit>;
}

void TCustomInspector::GetEditListBounds(TGridCell Cell, TRect& Rect)
{
    // The list lines up with the cell, not with the editor's text.
    Rect.Left -= 2;
    TCustomGridView::GetEditListBounds(Cell, Rect);
}

TRect TCustomInspector::GetCellHintRect(TGridCell Cell)
{
    TRect R = TCustomGridView::GetCellHintRect(Cell);
    if (Columns()->Count() >= 2 && IsCategoryRow(Cell.Row)) {
        R.Left = GetColumnRect(0).Left;
        R.Right = GetColumnRect(1).Right;
    }
    return R;
}

TRect TCustomInspector::GetTipsRect(TGridCell Cell)
{
    TRect R = TCustomGridView::GetTipsRect(Cell);
    // The text of a category row starts in its name cell, whichever cell
    // the mouse is over.
    if (Cell.Col != 0 && !IsRectEmpty(R) && IsCategoryRow(Cell.Row)) OffsetRect(R, GetColumnRect(0).Left - R.Left, 0);
    return R;
}
