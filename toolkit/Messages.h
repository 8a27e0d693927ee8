// Messages of the toolkit's windowed controls: ids, parameter packing and
// virtual key codes.
//
// A message is a TMessage (id, two parameters, result). Window messages
// (WM_*) keep the classic ids and the classic packing of their parameters so
// that code written against a message-driven toolkit reads them the usual way;
// control notifications (CM_*) are the toolkit's own, sent between controls
// (a parent tells its children that the parent font changed, a control tells
// itself that its colour changed, ...). The decoders below (TWMSize,
// TWMScroll, TWMMouse, ...) read a message's parameters into named fields; the
// Make* helpers build the parameters for Perform and PostMessage.
#pragma once

#include "toolkit/Types.h"

#include <cstdint>

// An opaque window: the Qt widget of a windowed control. Only the toolkit's
// sources see its definition; other code passes it around, compares it, and
// asks FindControl for the control behind it.
class TWindowWidget;
using HWND = TWindowWidget*;

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct TMessage {
    unsigned Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

constexpr uint16_t LOWORD(uintptr_t V) { return static_cast<uint16_t>(V & 0xFFFF); }
constexpr uint16_t HIWORD(uintptr_t V) { return static_cast<uint16_t>((V >> 16) & 0xFFFF); }
// Low word first, as the classic packing of points and sizes.
constexpr LPARAM MAKELPARAM(int Lo, int Hi)
{
    return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(Lo)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(Hi)) << 16));
}
constexpr WPARAM MAKEWPARAM(int Lo, int Hi) { return static_cast<WPARAM>(static_cast<uint32_t>(MAKELPARAM(Lo, Hi))); }
// Signed coordinates packed into one parameter (mouse points, scroll positions).
constexpr int GET_X_LPARAM(LPARAM V) { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(V))); }
constexpr int GET_Y_LPARAM(LPARAM V) { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(V))); }

// --- window messages ----------------------------------------------------------

enum : unsigned {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,            // WParam: SIZE_*; LParam: MAKELPARAM(client width, client height)
    WM_SETFOCUS = 0x0007,        // WParam: the window that lost the focus (HWND) or 0
    WM_KILLFOCUS = 0x0008,       // WParam: the window that receives the focus (HWND) or 0
    WM_ENABLE = 0x000A,
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    WM_PAINT = 0x000F,           // WParam: a device context to paint into, or 0 for the window's own
    WM_CLOSE = 0x0010,
    WM_ERASEBKGND = 0x0014,      // WParam: the device context; Result 1 = erased (nothing more to do)
    WM_SHOWWINDOW = 0x0018,
    WM_CANCELMODE = 0x001F,
    WM_SETCURSOR = 0x0020,       // WParam: the window under the mouse; LOWORD(LParam): hit-test code
    WM_WINDOWPOSCHANGED = 0x0047,
    WM_CONTEXTMENU = 0x007B,     // LParam: MAKELPARAM(screen x, screen y); (-1, -1) from the keyboard
    WM_NCHITTEST = 0x0084,       // LParam: MAKELPARAM(screen x, screen y); Result: HT*
    WM_NCPAINT = 0x0085,
    WM_GETDLGCODE = 0x0087,      // Result: DLGC_*
    WM_KEYDOWN = 0x0100,         // WParam: VK_*; LParam: repeat count and key flags (KF_*)
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,            // WParam: the typed character (a char32_t code point)
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114,         // WParam: MAKEWPARAM(SB_* code, thumb position); LParam: scroll bar control (HWND) or 0
    WM_VSCROLL = 0x0115,
    WM_MOUSEMOVE = 0x0200,       // WParam: MK_*; LParam: MAKELPARAM(client x, client y)
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,      // WParam: MAKEWPARAM(MK_*, signed delta); LParam: screen point
    WM_USER = 0x0400,
};

// WM_SIZE kinds.
enum : unsigned { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// Scroll codes of WM_HSCROLL / WM_VSCROLL (low word of WParam).
enum : int {
    SB_LINEUP = 0, SB_LINELEFT = 0,
    SB_LINEDOWN = 1, SB_LINERIGHT = 1,
    SB_PAGEUP = 2, SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3, SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6, SB_LEFT = 6,
    SB_BOTTOM = 7, SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};

// Scroll bar selectors (which bar of a window).
enum : int { SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3 };

// Mouse key state flags of mouse messages (WParam).
enum : unsigned { MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008, MK_MBUTTON = 0x0010 };

// Key message flags (LParam of key and character messages): bit 29 is set
// while Alt is held; the toolkit also records Shift and Ctrl in the otherwise
// unused bits 25 and 26, so that a message carries its whole shift state.
enum : uint32_t { KF_ALTDOWN_BIT = 1u << 29, KF_SHIFTDOWN_BIT = 1u << 25, KF_CTRLDOWN_BIT = 1u << 26 };

// Hit-test codes (WM_NCHITTEST result, WM_SETCURSOR low word of LParam).
enum : int {
    HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2,
    HTHSCROLL = 6, HTVSCROLL = 7, HTBORDER = 18,
};

// Dialog codes (WM_GETDLGCODE result): the keys a control takes from the
// focus navigation of its form.
enum : unsigned {
    DLGC_WANTARROWS = 0x0001,
    DLGC_WANTTAB = 0x0002,
    DLGC_WANTALLKEYS = 0x0004,
    DLGC_WANTMESSAGE = 0x0004,
    DLGC_HASSETSEL = 0x0008,
    DLGC_WANTCHARS = 0x0080,
};

// --- control notifications ------------------------------------------------------

enum : unsigned {
    CM_BASE = 0xB000,
    CM_ACTIVATE = CM_BASE + 0,
    CM_DEACTIVATE = CM_BASE + 1,
    CM_ENABLEDCHANGED = CM_BASE + 3,      // Enabled changed
    CM_COLORCHANGED = CM_BASE + 4,        // Color changed
    CM_FONTCHANGED = CM_BASE + 5,         // Font changed (also when it came from the parent)
    CM_CURSORCHANGED = CM_BASE + 6,
    CM_CTL3DCHANGED = CM_BASE + 7,        // Ctl3D changed
    CM_PARENTCTL3DCHANGED = CM_BASE + 8,
    CM_TEXTCHANGED = CM_BASE + 9,
    CM_MOUSEENTER = CM_BASE + 10,
    CM_MOUSELEAVE = CM_BASE + 11,
    CM_PARENTCOLORCHANGED = CM_BASE + 13,  // sent to each child when its parent's Color changed
    CM_PARENTFONTCHANGED = CM_BASE + 14,   // sent to each child when its parent's Font changed
    CM_SHOWHINTCHANGED = CM_BASE + 18,    // ShowHint changed
    CM_PARENTSHOWHINTCHANGED = CM_BASE + 19,
    CM_ENTER = CM_BASE + 24,              // the control became its form's active control
    CM_EXIT = CM_BASE + 25,               // the control stops being the active control
    CM_CANCELMODE = CM_BASE + 28,         // LParam: the TControl* that asks others to close pop-ups
    CM_VISIBLECHANGED = CM_BASE + 36,
    CM_SHOWINGCHANGED = CM_BASE + 38,     // the window was shown or hidden
    CM_HINTSHOW = CM_BASE + 48,           // LParam: THintInfo* (the hint about to be shown); Result 0 = show
    CM_WANTSPECIALKEY = CM_BASE + 54,
    CM_MOUSEWHEEL = CM_BASE + 67,
};

// --- virtual keys -----------------------------------------------------------------

enum : uint16_t {
    VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04,
    VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D,
    VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
    VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_SELECT = 0x29, VK_PRINT = 0x2A, VK_EXECUTE = 0x2B, VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F,
    // '0'..'9' and 'A'..'Z' are their ASCII codes.
    VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60, VK_NUMPAD1 = 0x61, VK_NUMPAD2 = 0x62, VK_NUMPAD3 = 0x63, VK_NUMPAD4 = 0x64,
    VK_NUMPAD5 = 0x65, VK_NUMPAD6 = 0x66, VK_NUMPAD7 = 0x67, VK_NUMPAD8 = 0x68, VK_NUMPAD9 = 0x69,
    VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
    VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75,
    VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B,
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
};

// --- decoders ---------------------------------------------------------------------

// WM_SIZE: the new client size.
struct TWMSize {
    unsigned SizeType;
    int Width;
    int Height;
    explicit TWMSize(const TMessage& M)
        : SizeType(static_cast<unsigned>(M.WParam)), Width(LOWORD(static_cast<uintptr_t>(M.LParam))),
          Height(HIWORD(static_cast<uintptr_t>(M.LParam))) {}
};

// WM_HSCROLL / WM_VSCROLL: the code and thumb position are signed 16-bit
// fields; ScrollBar is the separate scroll bar control that sent it, or
// nullptr for the window's own bars.
struct TWMScroll {
    int ScrollCode;
    int Pos;
    HWND ScrollBar;
    explicit TWMScroll(const TMessage& M)
        : ScrollCode(static_cast<int16_t>(LOWORD(M.WParam))), Pos(static_cast<int16_t>(HIWORD(M.WParam))),
          ScrollBar(reinterpret_cast<HWND>(M.LParam)) {}
};

// Mouse button and move messages: client point and key flags.
struct TWMMouse {
    unsigned Keys;
    int XPos;
    int YPos;
    explicit TWMMouse(const TMessage& M)
        : Keys(static_cast<unsigned>(M.WParam)), XPos(GET_X_LPARAM(M.LParam)), YPos(GET_Y_LPARAM(M.LParam)) {}
    TPoint Pos() const { return TPoint{XPos, YPos}; }
};

// WM_KEYDOWN / WM_KEYUP / WM_CHAR: the key or character and the key flags.
struct TWMKey {
    unsigned CharCode;
    uint32_t KeyData;
    explicit TWMKey(const TMessage& M)
        : CharCode(static_cast<unsigned>(M.WParam)), KeyData(static_cast<uint32_t>(M.LParam)) {}
};

// WM_SETFOCUS (FocusedWnd: the window that lost the focus) and
// WM_KILLFOCUS (FocusedWnd: the window that receives it).
struct TWMFocus {
    HWND FocusedWnd;
    explicit TWMFocus(const TMessage& M) : FocusedWnd(reinterpret_cast<HWND>(M.WParam)) {}
};

// WM_MOUSEWHEEL: key flags, signed delta (120 per notch) and screen point.
struct TWMMouseWheel {
    unsigned Keys;
    int WheelDelta;
    int XPos;
    int YPos;
    explicit TWMMouseWheel(const TMessage& M)
        : Keys(LOWORD(M.WParam)), WheelDelta(static_cast<int16_t>(HIWORD(M.WParam))),
          XPos(GET_X_LPARAM(M.LParam)), YPos(GET_Y_LPARAM(M.LParam)) {}
};
