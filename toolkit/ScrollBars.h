// The system scroll bars of a window.
//
// Each window has two optional scroll bars at its edges, inside its border:
// a vertical one along the right edge and a horizontal one along the bottom.
// SetScrollInfo drives them; a bar is shown only while its range asks for one
// (nMax > nMin and the page smaller than the range), and a shown bar takes
// its thickness off the client area, so the control gets a WM_SIZE with the
// smaller client size at once. The user's actions on a bar come to the
// control as WM_HSCROLL / WM_VSCROLL with the SB_* codes of Messages.h and
// the thumb position in the bar's own range (LParam 0: the window's own bar):
//
//   arrow click           SB_LINEUP / SB_LINEDOWN (repeated while held)
//   click beside thumb    SB_PAGEUP / SB_PAGEDOWN (repeated while held)
//   thumb drag            SB_THUMBTRACK for every move, SB_THUMBPOSITION at
//                         the release
//   any of these ends     SB_ENDSCROLL when the mouse button is released
//   wheel over the bar    nothing from the bar: the wheel goes on to the
//                         window, as a wheel over its client area does
//
// A bar never moves its thumb on its own: the control answers the message
// and sets the new position with SetScrollInfo; a drag shows the thumb where
// the mouse has it until the release.
#pragma once

#include "toolkit/Messages.h"
#include "toolkit/Types.h"

// Parts of a scroll information record.
enum : unsigned {
    SIF_RANGE = 0x0001,
    SIF_PAGE = 0x0002,
    SIF_POS = 0x0004,
    SIF_DISABLENOSCROLL = 0x0008,   // an unneeded bar stays shown (disabled) instead of vanishing
    SIF_TRACKPOS = 0x0010,          // GetScrollInfo only: the thumb position of a running drag
    SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
};

struct TScrollInfo {
    unsigned cbSize = sizeof(TScrollInfo);
    unsigned fMask = 0;
    int nMin = 0;
    int nMax = 0;
    unsigned nPage = 0;   // 0 .. nMax - nMin + 1
    int nPos = 0;         // nMin .. nMax - max(nPage - 1, 0)
    int nTrackPos = 0;
};
using SCROLLINFO = TScrollInfo;

// Sets the parts of Info named by fMask for the bar SB_HORZ or SB_VERT of Wnd
// (SB_CTL is not supported: separate scroll bar controls are Qt's own). The
// page and position are clamped as the comments of TScrollInfo say. Returns
// the new position; 0 for a dead window or another bar. Redraw is accepted
// for the classic signature; a Qt bar always repaints itself.
int SetScrollInfo(HWND Wnd, int Bar, const TScrollInfo& Info, bool Redraw);
// The parts named by Info.fMask; false for a dead window or another bar.
bool GetScrollInfo(HWND Wnd, int Bar, TScrollInfo& Info);
// Whether the bar is shown now.
bool IsScrollBarVisible(HWND Wnd, int Bar);
// Thickness of a shown bar in pixels (the style's extent).
int GetScrollBarExtent();

// Flat scroll bars: this platform has none. The window's bars are Qt's, drawn
// by the application's style (a flat look is the style's or a style sheet's
// to give), so initialising fails for every window and callers keep the
// standard bars; the flat functions drive those same bars should they be
// called.
bool InitializeFlatSB(HWND Wnd);
void UninitializeFlatSB(HWND Wnd);
int FlatSB_SetScrollInfo(HWND Wnd, int Bar, const TScrollInfo& Info, bool Redraw);

// ScrollWindowEx, declared with the window functions in Controls.h, lives
// with the window (Window.cpp): it moves the pixels of the window's
// backing image.
