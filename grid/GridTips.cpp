// Cell tips: the tips window, the hooks that say whether, where and with
// which text a cell shows a tip, and the grid's answer to the hint machinery.
//
// A tip appears when the pointer rests on a cell whose text does not fit in
// it: the hint machinery asks the grid (CM_HINTSHOW), the grid names the cell
// and its text (TipsCell, TipsText), the tips window class and the window's
// screen rectangle (GetTipsRect), and the area the pointer must stay in
// (GetCellHintRect). Moving to another cell asks again; leaving the area or
// the grid hides the tip.
#include "grid/GridTips.h"

#include "grid/GridColumns.h"
#include "grid/GridView.h"

#include <memory>

// --- TGridTipsWindow --------------------------------------------------------------------

TGridTipsWindow::TGridTipsWindow(TComponent* AOwner) : THintWindow(AOwner) {}

TGridTipsWindow::~TGridTipsWindow()
{
    SetGrid(nullptr);
}

void TGridTipsWindow::SetGrid(TCustomGridView* Value)
{
    if (Value == FGrid) return;
    if (FGrid != nullptr) FGrid->RemoveFreeNotification(this);
    FGrid = Value;
    if (FGrid != nullptr) FGrid->FreeNotification(this);
}

void TGridTipsWindow::Notification(TComponent* AComponent, TOperation Operation)
{
    THintWindow::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FGrid) {
        FGrid = nullptr;
        ReleaseHandle();
    }
}

void TGridTipsWindow::ActivateHint(const TRect& Rect, const std::string& Hint)
{
    THintWindow::ActivateHint(Rect, Hint);
}

void TGridTipsWindow::ActivateHintData(const TRect& Rect, const std::string& Hint, void* Data)
{
    SetGrid(static_cast<TCustomGridView*>(Data));
    ActivateHint(Rect, Hint);
}

void TGridTipsWindow::CMTextChanged(TMessage&) {}

void TGridTipsWindow::WndProc(TMessage& Message)
{
    if (Message.Msg != WM_NCPAINT || !HandleAllocated()) {
        THintWindow::WndProc(Message);
        return;
    }
    HDC DC = GetWindowDC(Handle());
    if (DC == nullptr) return;
    HBRUSH Brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color())));
    HGDIOBJ OldPen = SelectObject(DC, GetStockObject(BLACK_PEN));
    HGDIOBJ OldBrush = SelectObject(DC, Brush);
    Rectangle(DC, 0, 0, Width(), Height());
    SelectObject(DC, OldBrush);
    SelectObject(DC, OldPen);
    DeleteObject(Brush);
    ReleaseDC(Handle(), DC);
    Message.Result = 0;
}

void TGridTipsWindow::Paint()
{
    if (FGrid == nullptr) {
        THintWindow::Paint();
        return;
    }
    // The text sits where it sits in the cell's edit rectangle, in the cell's
    // font, on the tip's own colours.
    TCanvas* C = Canvas();
    const TGridCell Cell = FGrid->TipsCell();
    FGrid->GetCellColors(Cell, C);
    C->Brush()->SetColor(Color());
    C->Font()->SetColor(clInfoText);
    C->FillRect(ClientRect());
    const TPoint TI = FGrid->GetCellTextIndent(Cell);
    TAlignment Alignment = taLeftJustify;
    bool WantReturns = false, WordWrap = false;
    if (Cell.Col >= 0 && Cell.Col < FGrid->Columns()->Count()) {
        const TCustomGridColumn* Column = FGrid->Columns()->Items(Cell.Col);
        Alignment = Column->Alignment();
        WantReturns = Column->WantReturns();
        WordWrap = Column->WordWrap();
    }
    FGrid->PaintText(C, ClientRect(), TI.X, TI.Y, Alignment, WantReturns, WordWrap, FGrid->TipsText());
}

TGridTipsWindow* CreateGridTipsWindow(TComponent* AOwner)
{
    return new TGridTipsWindow(AOwner);
}

// --- the grid's hooks -----------------------------------------------------------------------

TGridTipsWindowClass TCustomGridView::GetTipsWindowClass()
{
    return &CreateGridTipsWindow;
}

TRect TCustomGridView::GetCellHintRect(TGridCell Cell)
{
    TRect Rect = GetEditRect(Cell);
    if (OnGetCellHintRect) OnGetCellHintRect(this, Cell, Rect);
    return Rect;
}

TRect TCustomGridView::GetTipsRect(TGridCell Cell)
{
    // No cell, no tip: the empty rectangle.
    if (!IsCellValid(Cell)) return TRect{};
    // A window of the tips class only lends its canvas for measuring.
    std::unique_ptr<TGridTipsWindow> Window(GetTipsWindowClass()(this));
    TCanvas* C = Window->Canvas();
    // The text's rectangle in the cell's colours and font, never smaller
    // than the edit rectangle.
    GetCellColors(Cell, C);
    TRect E = GetEditRect(Cell);
    const TPoint TI = GetCellTextIndent(Cell);
    const TCustomGridColumn* Column = FColumns->Items(Cell.Col);
    const std::string Text = GetTipsText(Cell);
    E = GetTextRect(C, E, TI.X, TI.Y, Column->Alignment(), Column->WantReturns(), Column->WordWrap(), Text);
    // Several lines get the top margin below them as well.
    if (E.Height() > FRows->Height()) E.Bottom += 2 * FTextTopIndent;
    // Room for the frame.
    InflateRect(E, 1, 1);
    // The host has the last word.
    if (OnGetTipsRect) OnGetTipsRect(this, Cell, E);
    return E;
}

void TCustomGridView::CMHintShow(TMessage& Message)
{
    TCustomControl::CMHintShow(Message);
    auto* Info = reinterpret_cast<THintInfo*>(Message.LParam);
    if (!FShowCellTips || Info == nullptr || Message.Result != 0) return;
    FTipsCell = GridCell(-1, -1);
    FTipsText.clear();

    const TPoint P = Info->CursorPos;
    if (!PtInRect(GetGridRect(), P)) return;
    const TGridCell Cell = GetCellAt(P.X, P.Y);
    if (!IsCellValid(Cell)) return;
    // Whatever happens, moving to another cell asks again.
    Info->CursorRect = GetCellRect(Cell);
    if (Cell.Col < FFixed->Count()) {
        // A fixed cell's rectangle is computed where it stands.
        const TRect C = GetColumnRect(Cell.Col);
        const TRect R = GetRowRect(Cell.Row);
        Info->CursorRect = TRect{C.Left, R.Top, C.Right, R.Bottom};
    }
    if (Editing() && IsCellEqual(Cell, FEditCell)) return;

    const TRect Area = GetCellHintRect(Cell);
    if (!PtInRect(Area, P) || !CellTips(Cell)) return;
    const TRect Tips = GetTipsRect(Cell);
    TRect Fits = GetEditRect(Cell);
    InflateRect(Fits, 1, 1);
    // A text that fits in its cell needs no tip.
    if (IsRectEmpty(Tips) || Tips == Fits) return;

    FTipsCell = Cell;
    FTipsText = GetTipsText(Cell);
    if (FTipsText.empty()) return;
    const TGridTipsWindowClass Class = GetTipsWindowClass();
    Info->HintWindowClass = [Class](TComponent* AOwner) -> THintWindow* { return Class(AOwner); };
    Info->HintStr = FTipsText;
    const TPoint TopLeft = ClientToScreen(TPoint{Tips.Left, Tips.Top});
    Info->HintRect = TRect{TopLeft.X, TopLeft.Y, TopLeft.X + Tips.Width(), TopLeft.Y + Tips.Height()};
    Info->CursorRect = Area;
    Info->HintData = this;
}
