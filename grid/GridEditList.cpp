// The editor's drop-down list: which list, filling it from the grid, its size
// and place under (or above) the editor, opening and closing it, and the
// choice it reports. The list itself (TGridListBox) searches by typing and
// closes the drop-down when the mouse is released over it or elsewhere.
#include "grid/GridEdit.h"
#include "grid/ListSearch.h"

#include "toolkit/Classes.h"
#include "toolkit/Guards.h"

#include <algorithm>

// --- TGridListBox ------------------------------------------------------------------------------

TGridListBox::TGridListBox(TComponent* AOwner) : TCustomListBox(AOwner)
{
    SetParentShowHint(false);
    SetShowHint(false);
}

void TGridListBox::CreateParams(TCreateParams& Params)
{
    TCustomListBox::CreateParams(Params);
    Params.Style |= WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WindowClassStyle = CS_SAVEBITS;
}

void TGridListBox::CreateWnd()
{
    TCustomListBox::CreateWnd();
    // A top-level window over everything, while the editor stays its owner
    // and parent control; and a list that looks focused although the
    // keyboard focus stays in the editor.
    MakePopupWindow(this);
    TMessage Focus;
    Focus.Msg = WM_SETFOCUS;
    DefaultHandler(Focus);
}

void TGridListBox::KeyPress(char32_t& Key)
{
    if (TypeListSearch(FSearchText, FSearchTime, Key)) {
        Perform(LB_SELECTSTRING, 65535, reinterpret_cast<LPARAM>(FSearchText.c_str()));
        Key = 0;
    }
    TCustomListBox::KeyPress(Key);
}

void TGridListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The toolkit's handling calls the editor's ListMouseUp (left button);
    // then any button closes the list, accepting inside the window.
    TCustomListBox::MouseUp(Button, Shift, X, Y);
    if (FGrid != nullptr && FGrid->Edit() != nullptr)
        FGrid->Edit()->CloseUp(X >= 0 && X < Width() && Y >= 0 && Y < Height());
}

// --- the editor's side ---------------------------------------------------------------------------

TWinControl* TCustomGridEdit::GetDropList()
{
    if (FPickList == nullptr) {
        FPickList = new TGridListBox(this);
        FPickList->SetIntegralHeight(true);
        FPickList->SetGrid(FGrid);
    }
    return FPickList;
}

void TCustomGridEdit::DropDown()
{
    // Only the list styles drop down, and only once.
    if (FDropListVisible || FGrid == nullptr || (FEditStyle != gePickList && FEditStyle != geDataList)) return;
    // The style's list (a subclass may give its own); the editor hears when
    // it is freed.
    FActiveList = GetDropList();
    if (FActiveList == nullptr) return;
    FActiveList->FreeNotification(this);
    // Prepared first, so that the items are measured in the list's font
    // and the bounds are computed for the items just filled in.
    UpdateList();
    UpdateListItems();
    UpdateListBounds();
    // Shown on top without taking the activation: the keys stay with the
    // editor, which takes the focus once the list is marked open.
    SetWindowPos(FActiveList->Handle(), HWND_TOP, FActiveList->Left(), FActiveList->Top(), 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    FDropListVisible = true;
    Invalidate();
    if (HandleAllocated()) ::SetFocus(Handle());
}

void TCustomGridEdit::UpdateList()
{
    if (FActiveList == nullptr) return;
    FActiveList->SetVisible(false);
    FActiveList->SetParent(this);
    FActiveList->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        ListMouseUp(Sender, Button, Shift, X, Y);
    };
    FActiveList->SetFont(Font());
}

void TCustomGridEdit::UpdateListItems()
{
    auto* List = dynamic_cast<TGridListBox*>(FActiveList);
    if (FGrid == nullptr || List == nullptr) return;
    List->Items()->Clear();
    FGrid->GetEditList(FGrid->EditCell(), List->Items());
    // The first item (from the top) that starts with the text, letter case
    // ignored; none when no item does.
    const std::string T = Text();
    List->Perform(LB_SELECTSTRING, 65535, reinterpret_cast<LPARAM>(T.c_str()));
}

void TCustomGridEdit::UpdateListBounds()
{
    if (FGrid == nullptr || FActiveList == nullptr) return;
    // A list box is as wide as its widest item (100 pixels when empty) and
    // as high as DropDownCount items.
    if (auto* List = dynamic_cast<TGridListBox*>(FActiveList)) {
        List->Canvas()->Font()->Assign(List->Font());
        const int Count = List->Items()->Count();
        int W = 100;
        if (Count > 0) {
            W = 0;
            for (int I = 0; I < Count; ++I) W = std::max(W, List->Canvas()->TextWidth(List->Items()->Get(I)));
            W += 6;
        }
        const int H = (FDropDownCount >= 1 && Count > 0) ? std::min(Count, FDropDownCount) * List->ItemHeight()
                                                          : List->ItemHeight();
        List->SetClientSize(W, H);
    }
    // Never narrower than the cell.
    const int CellWidth = FGrid->GetCellRect(FGrid->EditCell()).Width();
    if (FActiveList->Width() < CellWidth) FActiveList->SetWidth(CellWidth);
    // Right edges aligned, below the editor; above it when the screen
    // ends first (even if it does not fit there either).
    const TPoint O = ClientOrigin();
    const int Left = O.X + Width() - FActiveList->Width();
    int Top = O.Y + Height();
    if (GetSystemMetrics(SM_CYSCREEN) < Top + FActiveList->Height()) Top = O.Y - FActiveList->Height();
    FActiveList->SetBounds(Left, Top, FActiveList->Width(), FActiveList->Height());
    // The host has the last word on the bounds.
    TRect R = FActiveList->BoundsRect();
    FGrid->GetEditListBounds(FGrid->EditCell(), R);
    FActiveList->SetBoundsRect(R);
}

void TCustomGridEdit::CloseUp(bool Accept)
{
    // Also while a close is running: releasing the capture below ends a
    // drag in the list, whose release asks for a close once more.
    if (!FDropListVisible || FClosingUp) return;
    {
        TValueGuard Closing(FClosingUp, true);
        // A press or drag held by the list (or anyone) ends first.
        if (HWND Captured = GetCapture()) SendMessage(Captured, WM_CANCELMODE, 0, 0);
        if (FActiveList != nullptr && FActiveList->HandleAllocated())
            SetWindowPos(FActiveList->Handle(), nullptr, 0, 0, 0, 0,
                         SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        FDropListVisible = false;
        Invalidate();
    }
    // The host hears of the choice once the list is hidden.
    UpdateListValue(Accept);
}

void TCustomGridEdit::UpdateListValue(bool Accept)
{
    auto* List = dynamic_cast<TGridListBox*>(FActiveList);
    if (List == nullptr) return;
    const int Index = List->ItemIndex();
    if (FGrid != nullptr) FGrid->EditCloseUp(FGrid->EditCell(), Index, Accept);
    // The choice goes into the text only; the cell gets it when the edit
    // is applied.
    if (Accept && Index != -1) {
        SetText(List->Items()->Get(Index));
        SelectAll();
    }
}

void TCustomGridEdit::ListMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button == mbLeft && FActiveList != nullptr) CloseUp(PtInRect(FActiveList->ClientRect(), TPoint{X, Y}));
}
