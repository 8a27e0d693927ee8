// The in-place editor: showing and hiding, placement over the cell, contents
// and style from the grid, painting and tracking of the edit button, and the
// routing of keys, clicks and edit messages between the editor and the grid.
#include "grid/GridEdit.h"

#include "grid/GridColumns.h"
#include "grid/GridDraw.h"
#include "toolkit/Clipbrd.h"
#include "toolkit/Graphics.h"
#include "toolkit/Guards.h"

#include <algorithm>

TCustomGridEdit::TCustomGridEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner)
{
    FEditStyle = geSimple;
    FDropDownCount = 8;
    FButtonWidth = GetSystemMetrics(SM_CXVSCROLL);
    SetParentCtl3D(false);
    SetCtl3D(false);
    SetTabStop(false);
    SetParentShowHint(false);
    SetShowHint(false);
    // The window is shown and hidden by Show, Hide and UpdateBounds only;
    // the control itself stays invisible so that nothing else shows it.
    SetVisible(false);
}

TCustomGridEdit::~TCustomGridEdit()
{
    SetDestroying();
}

// --- properties -----------------------------------------------------------------------------

void TCustomGridEdit::SetEditStyle(TGridEditStyle Value)
{
    if (Value == FEditStyle) return;
    FEditStyle = Value;
    Invalidate();
}

void TCustomGridEdit::SetWordWrap(bool Value)
{
    if (Value == FWordWrap) return;
    FWordWrap = Value;
    RecreateWnd();
}

void TCustomGridEdit::SetButtonWidth(int Value)
{
    if (Value == FButtonWidth) return;
    FButtonWidth = Value;
    Invalidate();
}

TRect TCustomGridEdit::GetButtonRect() const
{
    return TRect{Width() - FButtonWidth, 0, Width(), Height()};
}

bool TCustomGridEdit::InButton(int X, int Y) const
{
    return FEditStyle != geSimple && PtInRect(GetButtonRect(), TPoint{X, Y});
}

// --- showing and placing ------------------------------------------------------------------------

void TCustomGridEdit::Show()
{
    if (FGrid == nullptr) return;
    const bool WasEditing = FGrid->FEditing;
    // Editing first: the colours below are then the cell's normal ones, not
    // its highlight.
    FGrid->FEditing = true;
    FGrid->FCellSelected = true;
    UpdateColors();
    UpdateBounds(!WasEditing);
    if (FGrid->Focused()) SetFocus();
}

void TCustomGridEdit::Hide()
{
    if (FGrid == nullptr || !HandleAllocated() || !IsWindowVisible(Handle())) return;
    FGrid->FEditing = false;
    Invalidate();
    // Following the cursor: it stays shown, with the focus, for the next cell.
    if (FGrid->FEditFollowing && FGrid->FEdit == this) {
        FGrid->FEditParked = true;
        return;
    }
    // The focus goes back to the grid before the window is hidden: Qt would
    // otherwise pass it on to the next control of the window itself.
    if (Focused()) {
        TValueGuard Defocusing(FDefocusing, true, false);
        ::SetFocus(FGrid->Handle());
    }
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
}

void TCustomGridEdit::UpdateBounds(bool ScrollCaret)
{
    if (FGrid == nullptr) return;
    const TGridCell Cell = FGrid->EditCell();
    TRect R = FGrid->GetEditRect(Cell);
    const TRect T = R;
    // A cell partly under the fixed columns or the header is covered only
    // where it shows; the text keeps its place in the cell.
    const int FixedRight = FGrid->GetFixedRect().Right;
    const int HeaderBottom = FGrid->GetHeaderRect().Bottom;
    R.Left = std::max(R.Left, FixedRight);
    R.Right = std::max(R.Right, FixedRight);
    R.Top = std::max(R.Top, HeaderBottom);
    R.Bottom = std::max(R.Bottom, HeaderBottom);
    // Nor does it reach past the cells area: a cell scrolled out of view, or
    // a grid too small to show it, leaves an editor of no size at the edge
    // instead of a window outside the grid that still takes the keys.
    const TRect Cells = FGrid->GetGridRect();
    R.Right = std::min(R.Right, Cells.Right);
    R.Bottom = std::min(R.Bottom, Cells.Bottom);
    R.Left = std::min(R.Left, R.Right);
    R.Top = std::min(R.Top, R.Bottom);
    SetWindowPos(Handle(), HWND_TOP, R.Left, R.Top, R.Width(), R.Height(), SWP_SHOWWINDOW | SWP_NOREDRAW);
    const TPoint Indent = FGrid->GetCellTextIndent(Cell);
    const int Margin = FEditStyle != geSimple ? FButtonWidth + 1 : FGrid->TextRightIndent();
    TRect Loc;
    Loc.Left = T.Left - R.Left + Indent.X;
    Loc.Top = T.Top - R.Top + Indent.Y;
    Loc.Right = Loc.Left + (T.Right - T.Left) - Margin - Indent.X;
    Loc.Bottom = Loc.Top + (T.Bottom - T.Top);
    Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&Loc));
    if (ScrollCaret) Perform(EM_SCROLLCARET);
}

void TCustomGridEdit::UpdateColors()
{
    if (FGrid == nullptr) return;
    TCanvas Scratch;
    FGrid->GetCellColors(FGrid->EditCell(), &Scratch);
    SetColor(Scratch.Brush()->Color());
    SetFont(Scratch.Font());
}

void TCustomGridEdit::UpdateContents()
{
    if (FGrid == nullptr || !FGrid->IsCellValid(FGrid->EditCell())) return;
    const TGridCell Cell = FGrid->EditCell();
    const TCustomGridColumn* Column = FGrid->EditColumn();
    SetReadOnly(FGrid->IsCellReadOnly(Cell));
    SetMaxLength(Column->MaxLength());
    FWantReturns = Column->WantReturns();
    SetWordWrap(Column->WordWrap());
    // The editor always holds several lines, so that a text with line
    // breaks comes back as it went in; WantReturns only decides what Return
    // does. The text sits where the cell shows it.
    SetMultiLine(true);
    SetAlignment(Column->Alignment());
    SetEditMask(FGrid->GetEditMask(Cell));
    SetText(FGrid->GetEditText(Cell));
}

void TCustomGridEdit::UpdateStyle()
{
    // A read-only grid edits nothing, so its cells get no button; a
    // read-only column keeps its button (a list still shows its values).
    if (FGrid == nullptr || FGrid->ReadOnly()) SetEditStyle(geSimple);
    else SetEditStyle(FGrid->GetEditStyle(FGrid->EditCell()));
}

void TCustomGridEdit::SetFocus()
{
    if (HandleAllocated() && IsWindowVisible(Handle())) ::SetFocus(Handle());
}

void TCustomGridEdit::Invalidate()
{
    if (FGrid == nullptr || !HandleAllocated()) {
        TCustomMaskEdit::Invalidate();
        return;
    }
    InvalidateRect(Handle(), nullptr, true);
    if (!FGrid->HandleAllocated()) return;
    // The grid's pixels under the editor are repainted too, without erasing,
    // so that nothing of an old editor position stays behind.
    const TRect R{Left(), Top(), Left() + ClientWidth(), Top() + ClientHeight()};
    ValidateRect(FGrid->Handle(), &R);
    InvalidateRect(FGrid->Handle(), &R, false);
}

// --- actions --------------------------------------------------------------------------------------

void TCustomGridEdit::ButtonPress()
{
    if (FGrid != nullptr) FGrid->EditButtonPress(FGrid->EditCell());
}

void TCustomGridEdit::SelectNext()
{
    if (FGrid == nullptr) return;
    std::string Value = Text();
    FGrid->EditSelectNext(FGrid->EditCell(), Value);
    if (Value != Text()) {
        SetText(Value);
        SelectAll();
    }
}

void TCustomGridEdit::Deselect()
{
    // A start beyond the text is taken as its end.
    SetSelStart(0x7FFFFFF);
}

bool TCustomGridEdit::EditCanModify()
{
    if (FGrid == nullptr) return TCustomMaskEdit::EditCanModify();
    return FGrid->EditCanModify(FGrid->EditCell());
}

// --- painting and the button ---------------------------------------------------------------------

void TCustomGridEdit::PaintWindow(HDC DC)
{
    PaintButton(DC);
    if (FEditStyle != geSimple) {
        const TRect B = GetButtonRect();
        ExcludeClipRect(DC, B.Left, B.Top, B.Right, B.Bottom);
    }
    TCustomMaskEdit::PaintWindow(DC);
}

void TCustomGridEdit::PaintButton(HDC DC)
{
    switch (FEditStyle) {
    case geEllipsis: PaintEllipsisButton(DC, GetButtonRect(), FButtonPressed); break;
    case gePickList:
    case geDataList: PaintDropDownButton(DC, GetButtonRect(), FButtonPressed); break;
    default: break;   // geUserDefine keeps the room for a descendant
    }
}

void TCustomGridEdit::StartButtonTracking(int X, int Y)
{
    SetMouseCapture(true);
    FButtonTracking = true;
    StepButtonTracking(X, Y);
}

void TCustomGridEdit::StepButtonTracking(int X, int Y)
{
    const bool Pressed = PtInRect(GetButtonRect(), TPoint{X, Y});
    if (Pressed == FButtonPressed) return;
    FButtonPressed = Pressed;
    if (HandleAllocated()) {
        const TRect R = GetButtonRect();
        InvalidateRect(Handle(), &R, false);
    }
}

void TCustomGridEdit::StopButtonTracking()
{
    if (!FButtonTracking) return;
    StepButtonTracking(-1, -1);
    FButtonTracking = false;
    SetMouseCapture(false);
}

// --- messages -------------------------------------------------------------------------------------

bool TCustomGridEdit::HandleEditKeys(TMessage& Message)
{
    const bool KeyDownMsg = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
    const unsigned Key = static_cast<unsigned>(Message.WParam);
    const TShiftState Shift = KeyDataToShiftState(static_cast<uint32_t>(Message.LParam));
    const bool Alt = Shift.Contains(ssAlt);
    if (FEditStyle == gePickList || FEditStyle == geDataList) {
        if ((Key == VK_RETURN || Key == VK_ESCAPE) && !Alt && FDropListVisible) {
            // The character the key would still produce must not reach the
            // editor as well: the key only closes the list.
            if (KeyDownMsg && HandleAllocated()) DiscardPendingMessage(Handle(), WM_CHAR);
            CloseUp(Key == VK_RETURN);
            return true;
        }
        if (KeyDownMsg && Alt && (Key == VK_UP || Key == VK_DOWN)) {
            if (FDropListVisible) CloseUp(true);
            else DropDown();
            return true;
        }
        if (FDropListVisible && FActiveList != nullptr) {
            SendMessage(FActiveList->Handle(), Message.Msg, Message.WParam, Message.LParam);
            return true;
        }
    }
    if (!FWantReturns && (Key == VK_RETURN || (!KeyDownMsg && Key == 10)) && Shift == TShiftState{ssCtrl}) {
        if (KeyDownMsg) {
            if (HandleAllocated()) DiscardPendingMessage(Handle(), WM_CHAR);
            if (FEditStyle == geEllipsis) ButtonPress();
            else if ((FEditStyle == gePickList || FEditStyle == geDataList) && !FDropListVisible) SelectNext();
        }
        return true;
    }
    return false;
}

void TCustomGridEdit::WndProc(TMessage& Message)
{
    if (HandleAllocated() && TakeDiscardedMessage(Handle(), Message)) return;
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
        if (HandleEditKeys(Message)) {
            Message.Result = 1;
            return;
        }
        break;
    case WM_LBUTTONDOWN: {
        const TWMMouse M(Message);
        if (InButton(M.XPos, M.YPos)) {
            // The edit itself never sees a press on the button.
            SendCancelMode(this);
            if (ControlStyle().Contains(csCaptureMouse)) SetMouseCapture(true);
            FClickTime = 0;
            MouseDown(mbLeft, KeysToShiftState(M.Keys), M.XPos, M.YPos);
            return;
        }
        // A press that follows the grid's own press within the double-click
        // time: the click that opened the editor and this one make a pair.
        if (FClickTime != 0 && GetMessageTime() - FClickTime < static_cast<long>(GetDoubleClickTime()))
            Message.Msg = WM_LBUTTONDBLCLK;
        FClickTime = 0;
        break;
    }
    case WM_LBUTTONDBLCLK: {
        const TWMMouse M(Message);
        if (InButton(M.XPos, M.YPos)) return;
        break;
    }
    case WM_SETCURSOR:
        if (FEditStyle != geSimple && HandleAllocated()) {
            const TPoint P = ScreenToClient(GetCursorPos());
            if (InButton(P.X, P.Y)) {
                SetWindowCursor(Handle(), crArrow);
                Message.Result = 1;
                return;
            }
        }
        break;
    case WM_WINDOWPOSCHANGED:
        TCustomMaskEdit::WndProc(Message);
        Invalidate();
        return;
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
        if (!EditCanModify()) return;
        break;
    case WM_UNDO:
    case EM_UNDO:
        if (FGrid != nullptr && !FGrid->EditCanUndo(FGrid->EditCell())) return;
        break;
    default: break;
    }
    TCustomMaskEdit::WndProc(Message);
}

void TCustomGridEdit::WMGetDlgCode(TMessage& Message)
{
    TCustomMaskEdit::WMGetDlgCode(Message);
    Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (FGrid != nullptr && FGrid->CursorKeys().Contains(gkTabs)) Message.Result |= DLGC_WANTTAB;
}

void TCustomGridEdit::WMCancelMode(TMessage& Message)
{
    StopButtonTracking();
    TCustomMaskEdit::WMCancelMode(Message);
}

void TCustomGridEdit::WMKillFocus(TMessage& Message)
{
    TCustomMaskEdit::WMKillFocus(Message);
    CloseUp(false);
    // The focus left the grid altogether for another control of this window
    // (not for the grid itself, a window inside it or the drop-down list):
    // the grid stops being the active control, and the edit is applied now,
    // while the editor still holds its text. The window's own active-control
    // change that follows finds the grid no longer entered and does not ask
    // it again. A focus that goes to another window (a dialog opened from
    // the edit button) names no control here and ends nothing.
    const HWND Next = TWMFocus(Message).FocusedWnd;
    if (FGrid != nullptr && !FDefocusing && Next != nullptr && FGrid->HandleAllocated()) {
        const HWND Own = FGrid->Handle();
        if (Next != Own && !IsChild(Own, Next) && (FActiveList == nullptr || !FActiveList->HandleAllocated() ||
                                                   Next != FActiveList->Handle()))
            FGrid->Perform(CM_EXIT);
    }
}

void TCustomGridEdit::CMCancelMode(TMessage& Message)
{
    const auto* Sender = reinterpret_cast<TControl*>(Message.LParam);
    if (Sender != this && Sender != FActiveList) CloseUp(false);
    TCustomMaskEdit::CMCancelMode(Message);
}

void TCustomGridEdit::CMEnabledChanged(TMessage& Message)
{
    TCustomMaskEdit::CMEnabledChanged(Message);
    Invalidate();
}

void TCustomGridEdit::CMShowingChanged(TMessage&)
{
    // Shown and hidden only by Show, Hide and UpdateBounds.
}

void TCustomGridEdit::CreateParams(TCreateParams& Params)
{
    TCustomMaskEdit::CreateParams(Params);
    Params.Style |= ES_MULTILINE;
    if (FWordWrap) Params.Style &= ~ES_AUTOHSCROLL;
}

void TCustomGridEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomMaskEdit::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FPickList) FPickList = nullptr;
    if (AComponent == FActiveList) {
        FActiveList = nullptr;
        FDropListVisible = false;
    }
}

// --- hooks ------------------------------------------------------------------------------------------

void TCustomGridEdit::Change()
{
    // The host hears of the change through the grid; the edit's own change
    // event stays silent.
    if (FGrid != nullptr) FGrid->EditChange(FGrid->EditCell());
    else TCustomMaskEdit::Change();
}

void TCustomGridEdit::DblClick()
{
    if (FGrid != nullptr) FGrid->DblClick();
    if (FEditStyle == geEllipsis) ButtonPress();
    else if ((FEditStyle == gePickList || FEditStyle == geDataList) && !FDropListVisible) SelectNext();
}

void TCustomGridEdit::WMCopy(TMessage& Message)
{
    if (SelLength() > 0) {
        TCustomMaskEdit::WMCopy(Message);
        return;
    }
    Clipboard()->SetAsText(Text());
    Message.Result = 1;
}

void TCustomGridEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    const bool Ctrl = Shift == TShiftState{ssCtrl};
    bool Forward = false;
    switch (Key) {
    case VK_TAB: Forward = !Shift.Contains(ssAlt); break;
    case VK_ESCAPE: Forward = true; break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT: Forward = Ctrl; break;
    case VK_UP:
    case VK_DOWN: Forward = Ctrl || (Shift.Empty() && !FWantReturns && !FWordWrap); break;
    case VK_INSERT: Forward = Ctrl || ReadOnly(); break;
    default: break;
    }
    if (Forward && FGrid != nullptr) {
        // The grid moves its cursor (and ends this edit on the way).
        FGrid->KeyDown(Key, Shift);
        Key = 0;
        return;
    }
    if (Forward) Key = 0;
    if (Key != 0 && FGrid != nullptr && FGrid->OnKeyDown) FGrid->OnKeyDown(FGrid, Key, Shift);
    if (Key != 0) TCustomMaskEdit::KeyDown(Key, Shift);
}

void TCustomGridEdit::KeyPress(char32_t& Key)
{
    if (FGrid != nullptr) {
        // Return and Escape are the grid's: they come back as #0.
        FGrid->KeyPress(Key);
        const bool Printable = Key >= 32 && Key != 127;
        if (Printable && !FGrid->EditAcceptKey(FGrid->EditCell(), Key)) {
            Key = 0;
            MessageBeep(0);
        }
        if ((Key == 8 || Key == 22 || Key == 24 || (Key >= 32 && Key != 127)) && !EditCanModify()) Key = 0;
        if (Key == 9 || Key == 27) Key = 0;
    }
    if (Key != 0) TCustomMaskEdit::KeyPress(Key);
}

void TCustomGridEdit::KeyUp(uint16_t& Key, TShiftState Shift)
{
    if (FGrid != nullptr) FGrid->KeyUp(Key, Shift);
}

void TCustomGridEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && InButton(X, Y)) {
        if (FDropListVisible) {
            CloseUp(false);
        } else {
            StartButtonTracking(X, Y);
            if (FEditStyle != geEllipsis) DropDown();
        }
    }
    TCustomMaskEdit::MouseDown(Button, Shift, X, Y);
}

void TCustomGridEdit::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FButtonTracking) {
        StepButtonTracking(X, Y);
        if (FDropListVisible && FActiveList != nullptr) {
            const TPoint P = FActiveList->ScreenToClient(ClientToScreen(TPoint{X, Y}));
            if (PtInRect(FActiveList->ClientRect(), P)) {
                // The list takes over the drag: it captures the mouse and
                // selects under it from now on.
                StopButtonTracking();
                SendMessage(FActiveList->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(P.X, P.Y));
                return;
            }
        }
    }
    TCustomMaskEdit::MouseMove(Shift, X, Y);
}

void TCustomGridEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const bool WasPressed = FButtonPressed;
    StopButtonTracking();
    if (Button == mbLeft && FEditStyle == geEllipsis && WasPressed) ButtonPress();
    TCustomMaskEdit::MouseUp(Button, Shift, X, Y);
}
