// The default handling of the mouse wheel for windowed controls: a wheel
// notch that the control under the mouse does not handle scrolls its window
// by three lines when the window shows a vertical system scroll bar, so every
// control with such a bar scrolls with the wheel like a native one.
#pragma once

class TWinControl;

// Lines one notch of the wheel scrolls.
constexpr int WheelScrollLines = 3;
// A full notch of the wheel; high-resolution wheels send parts of it.
constexpr int WheelDeltaPerNotch = 120;

// Sends Control three WM_VSCROLL line scrolls per whole notch in WheelDelta
// (positive: up) and keeps the part of a notch that is left for the next
// call on the same control. False, with nothing sent, when the control's
// window shows no vertical bar: the wheel then goes on to the parent.
bool ScrollByMouseWheel(TWinControl* Control, int WheelDelta);
