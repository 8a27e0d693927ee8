// Drag and drop between controls, and the pop-up menu of a control.
//
// A drag starts with BeginDrag (from a mouse-down handler, or by itself on a
// left press in automatic drag mode). Until the pointer has moved Threshold
// pixels the press goes on as usual (a click stays a click); then the drag
// runs. While it runs the source holds the mouse capture, so every mouse
// message comes to the source's window procedure, which hands it here
// before anything else sees it:
//   mouse move  the control under the pointer is the target; it hears
//               DragOver (enter when it becomes the target, move while it
//               stays, leave when the pointer moves on) and says whether it
//               accepts; the pointer shows DragCursor over a target that
//               accepts and crNoDrop elsewhere;
//   left up     an accepting target hears DragDrop, then the source hears
//               EndDrag with the target (nullptr when none accepted);
//   Escape, right button, cancel mode
//               the drag ends without a drop.
#include "toolkit/Controls.h"
#include "toolkit/ControlsQt.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

#include <cstdlib>

namespace {

constexpr int DefaultDragThreshold = 5;

struct TDragRun {
    TControl* Source = nullptr;
    TObject* DragObject = nullptr;  // what targets see as Source
    bool Started = false;
    TPoint StartPos;                // screen
    int Threshold = DefaultDragThreshold;
    TControl* Target = nullptr;
    bool Accepted = false;
    TPoint LastPos;                 // screen: where the pointer was last seen
    bool CursorSet = false;
};

TDragRun Drag;

// The control whose window lies under the screen point (hint windows and
// other windows that let the pointer through are not targets).
TControl* ControlAt(TPoint Screen)
{
    QWidget* W = QApplication::widgetAt(QPoint(Screen.X, Screen.Y));
    while (W != nullptr) {
        if (auto* Window = dynamic_cast<TWindowWidget*>(W))
            if (Window->Control() != nullptr && !W->testAttribute(Qt::WA_TransparentForMouseEvents)) return Window->Control();
        W = W->parentWidget();
    }
    return nullptr;
}

void ShowDragCursor(TCursor Cursor)
{
    const QCursor C(CursorShapeOf(Cursor));
    if (Drag.CursorSet) {
        QGuiApplication::changeOverrideCursor(C);
    } else {
        QGuiApplication::setOverrideCursor(C);
        Drag.CursorSet = true;
    }
}

void RestoreCursor()
{
    if (!Drag.CursorSet) return;
    Drag.CursorSet = false;
    QGuiApplication::restoreOverrideCursor();
}

TPoint ToClient(TControl* C, TPoint Screen)
{
    return C->ScreenToClient(Screen);
}

}   // namespace

// The last button press a control's window procedure saw, where a drag that
// BeginDrag starts from it begins.
TControl* GPressControl = nullptr;
TPoint GPressPoint;

bool DraggingOrPending(const TControl* Control)
{
    return Drag.Source != nullptr && Drag.Source == Control;
}

void NotePress(TControl* Control, const TMessage& Message)
{
    const TWMMouse M(Message);
    GPressControl = Control;
    GPressPoint = TPoint{M.XPos, M.YPos};
}

// --- properties --------------------------------------------------------------------------

void TControl::SetPopupMenu(TPopupMenu* Value)
{
    if (Value == FPopupMenu) return;
    if (FPopupMenu != nullptr) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (FPopupMenu != nullptr) FPopupMenu->FreeNotification(this);
}

bool TControl::Dragging() const
{
    return Drag.Source == this && Drag.Started;
}

// --- the drag -----------------------------------------------------------------------------

void TControl::BeginDrag(bool Immediate, int Threshold)
{
    if (Drag.Source != nullptr) return;
    Drag = TDragRun{};
    Drag.Source = this;
    Drag.Threshold = Threshold < 0 ? DefaultDragThreshold : Threshold;
    if (GPressControl == this) Drag.StartPos = ClientToScreen(GPressPoint);
    else Drag.StartPos = TPoint{QCursor::pos().x(), QCursor::pos().y()};
    Drag.LastPos = Drag.StartPos;
    if (!MouseCapture()) SetMouseCapture(true);
    if (Immediate) StartDragNow();
}

void TControl::StartDragNow()
{
    Drag.Started = true;
    TObject* Object = nullptr;
    DoStartDrag(Object);
    if (Drag.Source != this) return;
    Drag.DragObject = Object != nullptr ? Object : this;
    ShowDragCursor(crNoDrop);
}

void TControl::DragTo(TPoint Screen)
{
    Drag.LastPos = Screen;
    TControl* Over = ControlAt(Screen);
    TControl* Old = Drag.Target;
    if (Old != nullptr && Old != Over) {
        bool Ignored = false;
        const TPoint P = ToClient(Old, Screen);
        Drag.Target = nullptr;
        Old->DragOver(Drag.DragObject, P.X, P.Y, dsDragLeave, Ignored);
        if (Drag.Source != this) return;
    }
    Drag.Accepted = false;
    if (Over != nullptr) {
        const TPoint P = ToClient(Over, Screen);
        bool Accept = true;
        Drag.Target = Over;
        Over->DragOver(Drag.DragObject, P.X, P.Y, Over == Old ? dsDragMove : dsDragEnter, Accept);
        if (Drag.Source != this) return;
        Drag.Accepted = Accept && Drag.Target == Over;
    }
    ShowDragCursor(Drag.Accepted ? Drag.Target->DragCursor() : crNoDrop);
}

void TControl::EndDrag(bool Drop)
{
    if (Drag.Source != this) return;
    TDragRun Run = Drag;
    const TPoint Screen = Run.LastPos;
    Drag = TDragRun{};
    Drag.CursorSet = Run.CursorSet;
    RestoreCursor();
    if (MouseCapture()) SetMouseCapture(false);
    SetControlState(ControlState() - csLButtonDown - csClicked);
    if (!Run.Started) return;
    TControl* Target = nullptr;
    TPoint P;
    if (Drop && Run.Target != nullptr && Run.Accepted) {
        Target = Run.Target;
        P = ToClient(Target, Screen);
        Target->DragDrop(Run.DragObject, P.X, P.Y);
    } else if (Run.Target != nullptr) {
        bool Ignored = false;
        const TPoint L = ToClient(Run.Target, Screen);
        Run.Target->DragOver(Run.DragObject, L.X, L.Y, dsDragLeave, Ignored);
    }
    DoEndDrag(Target, P.X, P.Y);
}

bool TControl::DragMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOUSEMOVE: {
        const TWMMouse M(Message);
        const TPoint Screen = ClientToScreen(TPoint{M.XPos, M.YPos});
        if (!Drag.Started) {
            if (std::abs(Screen.X - Drag.StartPos.X) < Drag.Threshold && std::abs(Screen.Y - Drag.StartPos.Y) < Drag.Threshold)
                return false;
            StartDragNow();
            if (Drag.Source != this) return true;
        }
        DragTo(Screen);
        return true;
    }
    case WM_LBUTTONUP:
        if (Drag.Started) {
            const TWMMouse M(Message);
            Drag.LastPos = ClientToScreen(TPoint{M.XPos, M.YPos});
        }
        if (!Drag.Started) {
            // Never moved far enough: the press was a click after all.
            Drag = TDragRun{};
            return false;
        }
        EndDrag(true);
        return true;
    case WM_KEYDOWN:
        if (Drag.Started && Message.WParam == VK_ESCAPE) {
            EndDrag(false);
            return true;
        }
        return Drag.Started;
    case WM_RBUTTONDOWN:
    case WM_CANCELMODE:
        if (!Drag.Started) return false;
        EndDrag(false);
        return true;
    default: return false;
    }
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    // A control without a handler takes nothing.
    Accept = static_cast<bool>(OnDragOver);
    if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y)
{
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoStartDrag(TObject*& DragObject)
{
    if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y)
{
    if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void ForgetDragControl(TControl* Control)
{
    if (GPressControl == Control) GPressControl = nullptr;
    if (Drag.Source == Control) {
        RestoreCursor();
        Drag = TDragRun{};
    } else if (Drag.Target == Control) {
        Drag.Target = nullptr;
        Drag.Accepted = false;
    }
}

// --- the pop-up menu ------------------------------------------------------------------------

void TControl::WMContextMenu(TMessage& Message)
{
    TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    // From the keyboard the menu opens at the control's top-left corner.
    if (P.X == -1 && P.Y == -1) P = ClientToScreen(TPoint{0, 0});
    if (FPopupMenu != nullptr) {
        FPopupMenu->SetPopupComponent(this);
        FPopupMenu->Popup(P.X, P.Y);
        Message.Result = 1;
        return;
    }
    // A control without a menu leaves the click to its parent's.
    Message.Result = FParent != nullptr ? FParent->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam) : 0;
}
