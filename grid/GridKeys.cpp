// Keys and focus: the key classes the grid claims from focus navigation,
// typing that starts an edit, the navigation keys gated by CursorKeys,
// Return and Escape, focus gained and lost, and the focus operations that the
// mouse and the editing code use. Starting, applying and cancelling an edit
// go through the editing operations (GridEditing.cpp). Ctrl+C and
// Ctrl+Insert copy the cursor cell (or row) to the clipboard.
//
// Both key hooks run the inherited hook first, which fires the host's
// OnKeyDown / OnKeyPress: a handler that clears the key stops everything
// below, because the key is examined only afterwards.
#include "grid/GridView.h"

#include "grid/GridColumns.h"
#include "grid/GridEdit.h"
#include "grid/GridScrollBar.h"
#include "toolkit/Clipbrd.h"

// --- key messages ----------------------------------------------------------------------

void TCustomGridView::WMGetDlgCode(TMessage& Message)
{
    // With RowSelect only the arrows are claimed: Tab then leaves the grid
    // like any other control, and there is no cell to type into.
    LRESULT Code = DLGC_WANTARROWS;
    if (!FRowSelect) {
        if (FCursorKeys.Contains(gkTabs)) Code |= DLGC_WANTTAB;
        if (FAllowEdit) Code |= DLGC_WANTCHARS;
    }
    Message.Result = Code;
}

namespace {

// Characters that open the editor when typed on the grid: Backspace and
// every printable one. Control characters (Return, Escape, Tab, DEL and the
// C1 range) take the ordinary key-press route.
bool StartsEdit(char32_t Ch)
{
    if (Ch == 8) return true;
    if (Ch < 32 || Ch == 127) return false;
    return Ch < 0x80 || Ch >= 0xA0;
}

} // namespace

void TCustomGridView::WMChar(TMessage& Message)
{
    const auto Ch = static_cast<char32_t>(Message.WParam);
    if (FAllowEdit && StartsEdit(Ch)) {
        // The character goes to the editor; OnKeyPress sees it only when
        // the editor forwards it.
        ShowEditChar(Ch);
        Message.Result = 0;
        return;
    }
    TCustomControl::WMChar(Message);
}

void TCustomGridView::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    const bool Ctrl = Shift.Contains(ssCtrl);
    // Ctrl+Insert also arrives here from the open editor, which hands it on;
    // CopyToClipboard gives it back to the editor's own copy then.
    if (Shift == TShiftState{ssCtrl} && (Key == 'C' || Key == VK_INSERT)) CopyToClipboard();
    if (FCursorKeys.Contains(gkArrows)) {
        switch (Key) {
        case VK_PRIOR:
            SetCursor(GetCursorCell(FCellFocused, mkPageUp), true, true);
            break;
        case VK_NEXT:
            SetCursor(GetCursorCell(FCellFocused, mkPageDown), true, true);
            break;
        case VK_END:
            SetCursor(GetCursorCell(FCellFocused, Ctrl ? mkGridEnd : mkRowEnd), true, true);
            break;
        case VK_HOME:
            SetCursor(GetCursorCell(FCellFocused, Ctrl ? mkGridHome : mkRowHome), true, true);
            break;
        case VK_LEFT:
            SetCursor(GetCursorCell(FCellFocused, mkLeft), true, true);
            // A row cursor has no column to move to: the view scrolls.
            if (FRowSelect) FHorzScrollBar->SetPosition(FHorzScrollBar->Position() - FHorzScrollBar->LineStep());
            break;
        case VK_RIGHT:
            SetCursor(GetCursorCell(FCellFocused, mkRight), true, true);
            if (FRowSelect) FHorzScrollBar->SetPosition(FHorzScrollBar->Position() + FHorzScrollBar->LineStep());
            break;
        case VK_UP: {
            // Without a drawn cursor (AllowSelect false) Up and Down start at
            // the edge of the visible rows, so that they scroll by one row.
            const TGridCell Start = FAllowSelect ? FCellFocused : FVisOrigin;
            SetCursor(GetCursorCell(Start, mkUp), true, true);
            break;
        }
        case VK_DOWN: {
            TGridCell Start = FCellFocused;
            if (!FAllowSelect) {
                Start = GridCell(FVisOrigin.Col, FVisOrigin.Row + FVisSize.Row - 1);
                // A partly visible last row counts as not yet reached.
                if (!IsCellVisible(Start, false)) --Start.Row;
            }
            SetCursor(GetCursorCell(Start, mkDown), true, true);
            break;
        }
        default:
            break;
        }
    }
    if (FCursorKeys.Contains(gkTabs) && Key == VK_TAB)
        SetCursor(GetCursorCell(FCellFocused, Shift.Contains(ssShift) ? mkPrev : mkNext), true, true);
}

void TCustomGridView::KeyPress(char32_t& Key)
{
    TCustomControl::KeyPress(Key);
    // A character typed into the open editor (which forwards its keys here
    // first) brings a cell scrolled out of view back.
    if (Editing() && StartsEdit(Key)) MakeCellVisible(FEditCell, false);
    if (Key == U'\r') {
        Key = 0;
        if (Editing()) {
            // A rejected text raises out of ApplyEdit: the cursor stays.
            ApplyEdit();
            if (FCursorKeys.Contains(gkReturn)) SetCursor(GetCursorCell(FCellFocused, mkNext), true, true);
        } else if (!FAlwaysEdit) {
            SetCursor(FCellFocused, true, true);
            SetEditing(true);
        }
    }
    if (Key == U'\x1b') {
        Key = 0;
        if (Editing()) {
            if (FAlwaysEdit) UndoEdit();
            else CancelEdit();
        }
    }
}

// --- focus -------------------------------------------------------------------------------

void TCustomGridView::WMSetFocus(TMessage& Message)
{
    TCustomControl::WMSetFocus(Message);
    if (FRows->Count() > 0) InvalidateFocus();
    // The editor handing the focus back while it hides (Hide): the cursor
    // is being moved or the edit ended; whoever hid it shows the cursor.
    const HWND From = TWMFocus(Message).FocusedWnd;
    if (FEdit != nullptr && FEdit->Defocusing() && FEdit->HandleAllocated() && From == FEdit->Handle()) return;
    ShowCursor();
}

void TCustomGridView::WMKillFocus(TMessage& Message)
{
    TCustomControl::WMKillFocus(Message);
    if (FRows->Count() > 0) InvalidateFocus();
    // The focus moving into the grid's own editor hides nothing.
    if (FEdit != nullptr && !(FEdit->HandleAllocated() && TWMFocus(Message).FocusedWnd == FEdit->Handle()))
        HideCursor();
}

bool TCustomGridView::IsActiveControl() const
{
    // The keyboard focus decides: the grid is the active control while the
    // focused window is its own or one inside it (the editor).
    if (!HandleAllocated()) return false;
    HWND Own = const_cast<TCustomGridView*>(this)->Handle();
    for (HWND W = GetFocus(); W != nullptr && IsWindow(W); W = GetParent(W))
        if (W == Own) return true;
    return false;
}

void TCustomGridView::UpdateFocus()
{
    if (ComponentState().Contains(csDesigning) || IsActiveControl()) return;
    // A grid with no host at all has no parent chain to ask.
    if (Showing() && TabStop() && (CanFocus() || !HasParent())) {
        ::SetFocus(Handle());
        if (FAlwaysEdit && FEdit != nullptr) UpdateEdit(true);
    }
}

bool TCustomGridView::AcquireFocus()
{
    // Where the focus cannot be taken at all nothing is refused.
    if (ComponentState().Contains(csDesigning) || !CanFocus()) return true;
    UpdateFocus();
    return IsActiveControl();
}

// --- the clipboard -----------------------------------------------------------------------

namespace {

// A text as one field of a tab-separated row: a text holding a tab, a line
// break or a double quote goes between double quotes with its quotes
// doubled, which is how spreadsheets read a pasted row back.
std::string RowField(const std::string& Text)
{
    if (Text.find_first_of("\t\r\n\"") == std::string::npos) return Text;
    std::string R = "\"";
    for (char C : Text) {
        if (C == '"') R += '"';
        R += C;
    }
    R += '"';
    return R;
}

} // namespace

std::string TCustomGridView::GetClipboardText()
{
    if (!FRowSelect) return IsCellValid(FCellFocused) ? GetCellText(FCellFocused) : std::string();
    if (!IsCellValidEx(FCellFocused, true, false)) return std::string();
    // The row as the user sees it: every column that takes width, hidden
    // ones left out, fixed ones included.
    std::string R;
    bool First = true;
    for (int C = 0; C < FColumns->Count(); ++C) {
        const TCustomGridColumn* Column = FColumns->Items(C);
        if (!Column->Visible() || Column->Width() <= 0) continue;
        if (!First) R += '\t';
        First = false;
        R += RowField(GetCellText(GridCell(C, FCellFocused.Row)));
    }
    return R;
}

void TCustomGridView::CopyToClipboard()
{
    if (Editing()) {
        FEdit->Perform(WM_COPY);
        return;
    }
    // A grid that draws no cursor has nothing chosen to copy.
    if (!FAllowSelect) return;
    if (!(FRowSelect ? IsCellValidEx(FCellFocused, true, false) : IsCellValid(FCellFocused))) return;
    Clipboard()->SetAsText(GetClipboardText());
}
