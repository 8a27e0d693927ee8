#include "toolkit/MouseWheel.h"

#include "toolkit/ControlsQt.h"

#include <QPointer>

#include <cstdlib>

namespace {

// What is left of a partial notch, for the window it was turned over. A
// turn over another window starts afresh.
QPointer<TWindowWidget> GCarryWindow;
int GCarry = 0;

} // namespace

bool ScrollByMouseWheel(TWinControl* Control, int WheelDelta)
{
    if (Control == nullptr || !Control->HandleAllocated()) return false;
    TWindowWidget* W = LiveWindow(Control->Handle());
    if (W == nullptr || ScrollBarSpace(W).width() <= 0) return false;
    if (GCarryWindow.data() != W) {
        GCarryWindow = W;
        GCarry = 0;
    }
    GCarry += WheelDelta;
    const int Notches = GCarry / WheelDeltaPerNotch;
    GCarry -= Notches * WheelDeltaPerNotch;
    const int Code = Notches > 0 ? SB_LINEUP : SB_LINEDOWN;
    QPointer<TWindowWidget> Alive(W);
    for (int I = 0; I < std::abs(Notches) * WheelScrollLines && !Alive.isNull(); ++I)
        Control->Perform(WM_VSCROLL, MAKEWPARAM(Code, 0), 0);
    return true;
}
