// TControl: properties, message dispatch and the mouse hooks shared by all
// controls.
#include "toolkit/Controls.h"
#include "toolkit/ControlsQt.h"

#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/Streaming.h"

#include <algorithm>

namespace {
// Descriptions of controls read and written without a call first.
const TClassRegistration Registration(&RegisterControlClasses);
} // namespace

namespace {
// At most one control holds the mouse capture. The pointer does not own the control, so the
// destructor of TControl clears it when the holder goes away.
TControl* GCaptureControl = nullptr;
}

// Translates the MK_ bits of a mouse message; for example MK_SHIFT | MK_LBUTTON gives ssShift and
// ssLeft. Alt has no bit among those tested, so ssAlt is never set here.
TShiftState KeysToShiftState(unsigned Keys)
{
    TShiftState S;
    if (Keys & MK_SHIFT) S.Include(ssShift);
    if (Keys & MK_CONTROL) S.Include(ssCtrl);
    if (Keys & MK_LBUTTON) S.Include(ssLeft);
    if (Keys & MK_RBUTTON) S.Include(ssRight);
    if (Keys & MK_MBUTTON) S.Include(ssMiddle);
    return S;
}

TShiftState KeyDataToShiftState(uint32_t KeyData)
{
    TShiftState S;
    if (KeyData & KF_SHIFTDOWN_BIT) S.Include(ssShift);
    if (KeyData & KF_CTRLDOWN_BIT) S.Include(ssCtrl);
    if (KeyData & KF_ALTDOWN_BIT) S.Include(ssAlt);
    return S;
}

TControl* GetCaptureControl()
{
    return GCaptureControl;
}

// Overwrites the holder without telling the previous one. SetMouseCapture adds the check that a
// control gives up only its own capture.
void SetCaptureControl(TControl* Control)
{
    GCaptureControl = Control;
}

// --- construction ------------------------------------------------------------------

// Drag bookkeeping (ControlsDrag.cpp).
bool DraggingOrPending(const TControl* Control);
void NotePress(TControl* Control, const TMessage& Message);
void ForgetDragControl(TControl* Control);

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>())
{
    // Edits made directly on the font object also arrive here, so they take the same path as
    // SetFont.
    FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
}

TControl::~TControl()
{
    ForgetDragControl(this);
    if (GCaptureControl == this) GCaptureControl = nullptr;
    // The font is a member and is destroyed only after this body, so its callback into a control
    // that is going away is cut first.
    FFont->OnChange = nullptr;
    if (FParent != nullptr) FParent->RemoveControl(this);
}

// FParent is not written here; RemoveControl and InsertControl do the relinking. The self-parent
// test comes before the removal, so a refused call leaves the control with its old parent.
void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent) return;
    if (AParent == this) throw EInvalidOperation("A control cannot be its own parent");
    if (FParent != nullptr) FParent->RemoveControl(this);
    if (AParent != nullptr) AParent->InsertControl(this);
}

// --- bounds ---------------------------------------------------------------------------

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Values are limited before they are compared, so a request that clamps to the present bounds
    // counts as no change. A negative width or height becomes 0.
    ALeft = ClampBounds(ALeft);
    ATop = ClampBounds(ATop);
    AWidth = std::clamp(AWidth, 0, MaxBounds);
    AHeight = std::clamp(AHeight, 0, MaxBounds);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    // Must be worked out before the fields are overwritten; a pure move then sends no WM_SIZE.
    const bool Sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    BoundsChanged();
    if (Sized) Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(), ClientHeight()));
    // If the parent's layout sets the same bounds again, the early return above ends the exchange.
    if (FParent != nullptr && FAlign != alNone) FParent->Realign();
}

TRect TControl::ClientRect() const
{
    return TRect{0, 0, FWidth, FHeight};
}

// Adds up the offsets along the parent chain: a control at (10, 20) in a parent whose origin is
// (100, 50) gets (110, 70). Without a parent, Left and Top are themselves taken as the screen
// position.
TPoint TControl::ClientOrigin() const
{
    if (FParent == nullptr) return TPoint{FLeft, FTop};
    const TPoint P = FParent->ClientOrigin();
    return TPoint{P.X + FLeft, P.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint P) const
{
    const TPoint O = ClientOrigin();
    return TPoint{P.X + O.X, P.Y + O.Y};
}

TPoint TControl::ScreenToClient(TPoint P) const
{
    const TPoint O = ClientOrigin();
    return TPoint{P.X - O.X, P.Y - O.Y};
}

// --- simple properties ------------------------------------------------------------------

void TControl::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    FVisible = Value;
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
    if (FParent != nullptr && FAlign != alNone) FParent->Realign();
}

void TControl::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor Value)
{
    SetOwnValue(FColor, FParentColor, Value, CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value)
{
    SetFromParent(FParentColor, Value, CM_PARENTCOLORCHANGED);
}

void TControl::SetFont(const TFont* Value)
{
    // Copies the values into the control's own font, so the caller keeps Value. The change comes
    // back through OnChange to FontChanged, which ends the link to the parent's font.
    FFont->Assign(Value);
}

void TControl::FontChanged(TObject*)
{
    OwnValueChanged(FParentFont, CM_FONTCHANGED);
}

void TControl::SetParentFont(bool Value)
{
    SetFromParent(FParentFont, Value, CM_PARENTFONTCHANGED);
}

void TControl::SetShowHint(bool Value)
{
    SetOwnValue(FShowHint, FParentShowHint, Value, CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value)
{
    SetFromParent(FParentShowHint, Value, CM_PARENTSHOWHINTCHANGED);
}

void TControl::OwnValueChanged(bool& FromParent, unsigned Changed)
{
    FromParent = false;
    Perform(Changed);
}

// Switching the flag on fetches the parent's value at once if there is a parent; otherwise only
// the flag is stored. Switching it off keeps the value the control has now.
void TControl::SetFromParent(bool& FromParent, bool Value, unsigned ParentChanged)
{
    if (Value == FromParent) return;
    FromParent = Value;
    if (Value && FParent != nullptr) Perform(ParentChanged);
}

void TControl::SetText(const std::string& Value)
{
    if (Value == FText) return;
    FText = Value;
    Perform(CM_TEXTCHANGED);
}

void TControl::SetCursor(TCursor Value)
{
    if (Value == FCursor) return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetAlign(TAlign Value)
{
    if (Value == FAlign) return;
    FAlign = Value;
    // Unlike SetBounds, this does not test for alNone: a control that stops being aligned gives up
    // room that its siblings may need to fill.
    if (FParent != nullptr) FParent->Realign();
}

bool TControl::MouseCapture() const
{
    return GCaptureControl == this;
}

void TControl::SetMouseCapture(bool Value)
{
    // Also protects another control's capture: if A holds it and B passes false, B's
    // MouseCapture() is already false and the call returns without touching A.
    if (Value == MouseCapture()) return;
    SetCaptureControl(Value ? this : nullptr);
}

void TControl::ScaleBy(int M, int D)
{
    ChangeScale(M, D);
}

void TControl::ChangeScale(int M, int D)
{
    // Equal factors change nothing, and a zero divisor has no meaning as a scale.
    if (M == D || D == 0) return;
    // Scaling the edges rather than the sizes keeps neighbouring controls
    // touching after the change.
    const int X = MulDiv(FLeft, M, D);
    const int Y = MulDiv(FTop, M, D);
    // With M = 4 and D = 3, Left 2 and Width 2 give X = 3 and a right edge of 5, so W = 2 and a
    // neighbour at 4 also moves to 5. Scaling the width alone would give 3 and overlap that
    // neighbour by one.
    const int W = MulDiv(FLeft + FWidth, M, D) - X;
    const int H = MulDiv(FTop + FHeight, M, D) - Y;
    SetBounds(X, Y, W, H);
    // A font taken from the parent is left alone: a size change reported through OnChange would
    // clear FParentFont and detach the control from its parent's font.
    if (!FParentFont) FFont->SetSize(MulDiv(FFont->Size(), M, D));
}

namespace {

// The top-level Qt window that shows a windowed control; nullptr for other
// controls and for controls without a window.
const QWidget* TopLevelWindowOf(const TControl* C)
{
    const auto* W = dynamic_cast<const TWinControl*>(C);
    if (W == nullptr || !W->HandleAllocated()) return nullptr;
    const TWindowWidget* Window = LiveWindow(const_cast<TWinControl*>(W)->Handle());
    return Window != nullptr ? Window->window() : nullptr;
}

} // namespace

void TControl::SendCancelMode(TControl* Sender)
{
    // The control that has the keyboard focus stands for the active control
    // of the window: it is the one that may have a pop-up open.
    TWinControl* Focused = FindControl(GetFocus());
    if (Focused == nullptr) return;
    const TControl* RootA = this;
    while (RootA->Parent() != nullptr) RootA = RootA->Parent();
    const TControl* RootB = Focused;
    while (RootB->Parent() != nullptr) RootB = RootB->Parent();
    // Controls that a Qt program put side by side into one of its windows
    // have different roots but share that window.
    const QWidget* WindowA = TopLevelWindowOf(RootA);
    // The null test matters because two roots without windows would both yield nullptr and compare
    // as sharing one.
    if (RootA != RootB && (WindowA == nullptr || WindowA != TopLevelWindowOf(RootB))) return;
    // The message goes out even when the focused control is the pressed one; LParam carries the
    // sender so that the receiver can tell the two cases apart.
    Focused->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

// --- messages ----------------------------------------------------------------------------

LRESULT TControl::Perform(unsigned Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage M;
    M.Msg = Msg;
    M.WParam = WParam;
    M.LParam = LParam;
    // The call is direct, not queued: handlers have run by the time Perform returns. Setters
    // therefore store their new value before they call it.
    WndProc(M);
    return M.Result;
}

void TControl::WndProc(TMessage& Message)
{
    // Without double clicks the second press of a quick pair is a plain press.
    if (!FControlStyle.Contains(csDoubleClicks)) {
        // The message is rewritten in place, so the drag code and the handlers below see a plain
        // press as well. A second left press then arms csClicked again and can end in another
        // Click instead of a DblClick.
        switch (Message.Msg) {
        case WM_LBUTTONDBLCLK: Message.Msg = WM_LBUTTONDOWN; break;
        case WM_RBUTTONDBLCLK: Message.Msg = WM_RBUTTONDOWN; break;
        case WM_MBUTTONDBLCLK: Message.Msg = WM_MBUTTONDOWN; break;
        default: break;
        }
    }
    // When DragMessage returns true the message is used up: it is neither noted as a press nor
    // dispatched.
    if (DraggingOrPending(this) && DragMessage(Message)) return;
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    // Noted before dispatch, because WMLButtonDown may already call BeginDrag.
    case WM_MBUTTONDOWN: NotePress(this, Message); break;
    default: break;
    }
    Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message)
{
    DispatchMessage(Message);
}

void TControl::DispatchMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SIZE: WMSize(Message); break;
    case WM_MOUSEMOVE: WMMouseMove(Message); break;
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_LBUTTONUP: WMLButtonUp(Message); break;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); break;
    case WM_RBUTTONDOWN: WMRButtonDown(Message); break;
    case WM_RBUTTONUP: WMRButtonUp(Message); break;
    case WM_CONTEXTMENU: WMContextMenu(Message); break;
    case WM_RBUTTONDBLCLK: WMRButtonDblClk(Message); break;
    case WM_MBUTTONDOWN: WMMButtonDown(Message); break;
    case WM_MBUTTONUP: WMMButtonUp(Message); break;
    case WM_MBUTTONDBLCLK: WMMButtonDblClk(Message); break;
    case WM_CANCELMODE: WMCancelMode(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_COLORCHANGED: CMColorChanged(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_CTL3DCHANGED: CMCtl3DChanged(Message); break;
    case CM_SHOWHINTCHANGED: CMShowHintChanged(Message); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); break;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); break;
    case CM_CANCELMODE: CMCancelMode(Message); break;
    case CM_HINTSHOW: CMHintShow(Message); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    // CM_TEXTCHANGED and CM_CURSORCHANGED, sent by SetText and SetCursor, have no case above and
    // end here with result 0 unless a subclass handles them earlier.
    default: DefaultHandler(Message); break;
    }
}

void TControl::DefaultHandler(TMessage& Message)
{
    Message.Result = 0;
}

void TControl::WMSize(TMessage& Message)
{
    // While a form description is being read the bounds arrive one by one;
    // Loaded lets the control settle once instead.
    if (!ComponentState().Contains(csLoading)) Resize();
    Message.Result = 0;
}

void TControl::WMMouseMove(TMessage& Message)
{
    const TWMMouse M(Message);
    if (!FControlStyle.Contains(csNoStdEvents)) MouseMove(KeysToShiftState(M.Keys), M.XPos, M.YPos);
}

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift)
{
    const TWMMouse M(Message);
    // Shift adds what the key bits cannot tell, such as ssDouble. csNoStdEvents silences only this
    // hook; the callers still keep capture and button state.
    if (!FControlStyle.Contains(csNoStdEvents)) MouseDown(Button, KeysToShiftState(M.Keys) + Shift, M.XPos, M.YPos);
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button)
{
    const TWMMouse M(Message);
    if (!FControlStyle.Contains(csNoStdEvents)) MouseUp(Button, KeysToShiftState(M.Keys), M.XPos, M.YPos);
}

void TControl::WMLButtonDown(TMessage& Message)
{
    SendCancelMode(this);
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    // Marks a press that may become a click; WMLButtonUp decides that by where the button is
    // released.
    if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
    FControlState.Include(csLButtonDown);
    DoMouseDown(Message, mbLeft, TShiftState{});
    // Runs after the MouseDown hook, which may have started a drag itself; Dragging() keeps a
    // second one from being started.
    if (FDragMode == dmAutomatic && !Dragging()) BeginDrag(false);
}

void TControl::WMLButtonUp(TMessage& Message)
{
    // Released before Click, so a click handler does not run while this control still holds the
    // mouse.
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    FControlState.Exclude(csLButtonDown);
    if (FControlState.Contains(csClicked)) {
        // Cleared before Click so that a release handled from inside the click handler cannot
        // click again.
        FControlState.Exclude(csClicked);
        // The right and bottom edges are outside: in a control 40 wide, a release at X = 39 can
        // click and one at X = 40 cannot. MouseUp is reported in both cases.
        if (PtInRect(ClientRect(), TWMMouse(Message).Pos())) Click();
    }
    DoMouseUp(Message, mbLeft);
}

// csClicked is not set here, so the release that follows causes no Click. A quick pair gives Click
// on the first release, DblClick on the second press, and then only MouseUp.
void TControl::WMLButtonDblClk(TMessage& Message)
{
    SendCancelMode(this);
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    FControlState.Include(csLButtonDown);
    if (FControlStyle.Contains(csClickEvents)) DblClick();
    DoMouseDown(Message, mbLeft, TShiftState{ssDouble});
}

void TControl::WMRButtonDown(TMessage& Message)
{
    DoMouseDown(Message, mbRight, TShiftState{});
}

void TControl::WMRButtonUp(TMessage& Message)
{
    DoMouseUp(Message, mbRight);
    // The release of a right click asks for the context menu at the pointer.
    const TWMMouse M(Message);
    // The mouse message has client coordinates, while WM_CONTEXTMENU is sent with screen
    // coordinates: (5, 6) in a control with origin (100, 50) becomes (105, 56).
    const TPoint P = ClientToScreen(TPoint{M.XPos, M.YPos});
    Perform(WM_CONTEXTMENU, 0, MAKELPARAM(P.X, P.Y));
}

void TControl::WMRButtonDblClk(TMessage& Message)
{
    DoMouseDown(Message, mbRight, TShiftState{ssDouble});
}

void TControl::WMMButtonDown(TMessage& Message)
{
    DoMouseDown(Message, mbMiddle, TShiftState{});
}

void TControl::WMMButtonUp(TMessage& Message)
{
    DoMouseUp(Message, mbMiddle);
}

void TControl::WMMButtonDblClk(TMessage& Message)
{
    DoMouseDown(Message, mbMiddle, TShiftState{ssDouble});
}

void TControl::WMCancelMode(TMessage& Message)
{
    // A pending press ends as a release outside the control, so a drag in
    // progress stops without a click.
    if (MouseCapture()) {
        // Done here for every style, since WMLButtonUp releases the capture only with
        // csCaptureMouse.
        SetMouseCapture(false);
        // The client area starts at (0, 0), so (-1, -1) fails the test in WMLButtonUp: csClicked
        // is cleared without a Click, while MouseUp still fires and lets handlers finish.
        if (FControlState.Contains(csLButtonDown)) Perform(WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
    } else {
        FControlState.Exclude(csLButtonDown);
    }
    Message.Result = 0;
}

void TControl::CMFontChanged(TMessage&)
{
    Invalidate();
}

void TControl::CMColorChanged(TMessage&)
{
    Invalidate();
}

void TControl::CMEnabledChanged(TMessage&)
{
    Invalidate();
}

void TControl::CMCtl3DChanged(TMessage&) {}

void TControl::CMShowHintChanged(TMessage&) {}

void TControl::CMParentFontChanged(TMessage&)
{
    // Assign reports the change through OnChange as the control's own.
    TakeFromParent(FParentFont, [this](const TWinControl& P) { FFont->Assign(P.Font()); });
}

void TControl::CMParentColorChanged(TMessage&)
{
    TakeFromParent(FParentColor, [this](const TWinControl& P) { SetColor(P.Color()); });
}

void TControl::CMParentShowHintChanged(TMessage&)
{
    TakeFromParent(FParentShowHint, [this](const TWinControl& P) { SetShowHint(P.ShowHint()); });
}

// Sent by SendCancelMode when a left press or double click arrives. A plain control has no pop-up
// to close, so it only answers 0.
void TControl::CMCancelMode(TMessage& Message)
{
    Message.Result = 0;
}

void TControl::CMHintShow(TMessage& Message)
{
    Message.Result = 0;
}

void TControl::CMVisibleChanged(TMessage&)
{
    Invalidate();
}

// --- hooks --------------------------------------------------------------------------------

void TControl::Resize()
{
    // An unset event must be tested first, as calling an empty std::function throws
    // std::bad_function_call; the hooks below do the same.
    if (OnResize) OnResize(this);
}

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// --- painting and component hooks ------------------------------------------------------------

void TControl::Invalidate()
{
    // A control without a window of its own paints on its parent's.
    if (FParent != nullptr && FParent->HandleAllocated() && FVisible) {
        // The bounds are relative to the parent, which is what the parent's window expects. An
        // opaque control covers its whole area, so erasing the background first is not requested.
        const TRect R = BoundsRect();
        InvalidateRect(FParent->Handle(), &R, !FControlStyle.Contains(csOpaque));
    }
}

// Passes the request up the parent chain; a control without a parent has nothing to update.
void TControl::Update()
{
    if (FParent != nullptr) FParent->Update();
}

void TControl::Repaint()
{
    // The area has to be marked before Update is called, or there would be nothing new to paint.
    Invalidate();
    Update();
}

void TControl::Loaded()
{
    TComponent::Loaded();
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // The menu is a raw pointer and would dangle once the menu is destroyed. AComponent is only
    // compared here, not used, since it may already be partly destroyed.
    if (Operation == opRemove && FPopupMenu != nullptr && AComponent == static_cast<TComponent*>(FPopupMenu)) FPopupMenu = nullptr;
}
