// TWinControl and TCustomControl: windows, children, focus, keys, painting.
#include "toolkit/Controls.h"
#include "toolkit/ControlsQt.h"
#include "toolkit/Guards.h"
#include "toolkit/MouseWheel.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QObject>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// The active control of each top-level Qt window (see TWinControl::OnEnter).
std::unordered_map<const QWidget*, TWinControl*>& ActiveControls()
{
    // Built at first use, so the map is ready for whichever control reaches it first, whatever the
    // order in which other files' statics are set up.
    static std::unordered_map<const QWidget*, TWinControl*> Map;
    return Map;
}

// A visible control shows its widget once it is hosted; an unhosted widget
// is left as it is rather than hidden explicitly, so that a Qt layout which
// adopts it shows it.
void ShowWidget(QWidget* W, bool Visible)
{
    if (!Visible) W->hide();
    else if (W->parentWidget() != nullptr) W->show();
}

TWindowWidget* Window(HWND Wnd)
{
    // Null for a handle whose widget is gone, even if the pointer itself is still kept somewhere;
    // callers here test the result, not the handle.
    return LiveWindow(Wnd);
}

// Border of the parent's window: a child's bounds are in the parent's client
// coordinates, its widget position in the parent widget's coordinates.
int ParentBorder(const TWinControl* Parent)
{
    // HandleAllocated is asked first because Handle() would create the parent's window just to
    // measure its border.
    if (Parent == nullptr || !Parent->HandleAllocated()) return 0;
    const TWindowWidget* W = Window(const_cast<TWinControl*>(Parent)->Handle());
    return W != nullptr ? W->Border() : 0;
}

}   // namespace

// --- construction and destruction --------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(std::make_unique<TBrush>())
{
    FBrush->SetColor(Color());
}

// Teardown runs from the inside out: children, then the active-control entries, then this
// control's window, and last its place in the parent. A virtual call made from here stops at
// TWinControl, so a derived class that must act on its window's end does so in its own destructor,
// as TCustomControl does with its canvas.
TWinControl::~TWinControl()
{
    SetDestroying();
    // Children this control owns die with it; the others are only taken out.
    while (!FControls.empty()) {
        // The loop ends because both branches take C out of FControls. Working from the back
        // leaves the positions of the remaining children alone.
        TControl* C = FControls.back();
        if (C->Owner() == this) delete C;   // its destructor removes it from FControls
        else C->SetParent(nullptr);
    }
    // A dying active control hands the active state to its parent, so that
    // the parent still hears its exit when the focus moves on.
    for (auto& [Top, Active] : ActiveControls())
        if (Active == this) Active = Parent();
    DestroyHandle();
    if (Parent() != nullptr) Parent()->RemoveControl(this);
    // Dropping the link disconnects the lambda that captured this; otherwise the host widget's
    // later destruction would call into a dead control.
    FParentWidgetLink.reset();
}

// --- parents --------------------------------------------------------------------------

void TWinControl::InsertControl(TControl* AControl)
{
    // The parent is set before any widget moves. The setParent call below makes Qt send
    // ParentChange, and ParentWidgetChanged then finds the widget where it expects it and does
    // nothing.
    AControl->FParent = this;
    FControls.push_back(AControl);
    auto* W = dynamic_cast<TWinControl*>(AControl);
    if (W != nullptr) {
        FTabList.push_back(W);
        // A control is hosted either by a parent control or by a plain Qt widget; gaining a parent
        // control ends the other link.
        W->FParentWidgetLink.reset();
        W->FParentWidget = nullptr;
    }
    // These messages let the child take over the values it follows from its parent. They go out
    // before a window is made below, so a new window starts with the inherited values.
    AControl->Perform(CM_PARENTCOLORCHANGED);
    AControl->Perform(CM_PARENTFONTCHANGED);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED);
    if (W != nullptr) {
        W->Perform(CM_PARENTCTL3DCHANGED);
        if (HandleAllocated()) {
            if (W->HandleAllocated()) {
                TWindowWidget* CW = Window(W->FHandle);
                CW->setParent(Window(FHandle));
                // Qt hides a widget when its parent changes and the new parent may have a
                // different border, so position and visibility are both applied again.
                W->UpdateWidgetGeometry();
                W->UpdateWidgetVisible();
            } else {
                W->CreateHandle();
            }
            UpdateTabOrder();
        } else if (W->HandleAllocated()) {
            // The window is made again when this control gets one.
            W->DestroyHandle();
        }
    }
    if (AControl->Align() != alNone) Realign();
}

// KeepWindow is for ParentWidgetChanged: Qt code has then already given the widget a new host, and
// destroying it would take it away from there. Otherwise a child that leaves also loses its
// window.
void TWinControl::RemoveControl(TControl* AControl, bool KeepWindow)
{
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
    FTabList.erase(std::remove_if(FTabList.begin(), FTabList.end(),
                                  [AControl](TWinControl* W) { return static_cast<TControl*>(W) == AControl; }),
                   FTabList.end());
    AControl->FParent = nullptr;
    // During the child's own destruction it is no longer a TWinControl here
    // and has already destroyed its window.
    auto* W = dynamic_cast<TWinControl*>(AControl);
    if (W != nullptr && !KeepWindow && W->HandleAllocated()) W->DestroyHandle();
    // The space the child took goes back to its aligned siblings. A parent being destroyed skips
    // this, since its remaining children are about to go too.
    if (AControl->Align() != alNone && !ComponentState().Contains(csDestroying)) Realign();
}

void TWinControl::SetParent(TWinControl* AParent)
{
    if (AParent == Parent()) return;
    // The Qt host is given up only for a real new parent; with null the host link stays as it is.
    if (AParent != nullptr && FParentWidget != nullptr) {
        FParentWidgetLink.reset();
        FParentWidget = nullptr;
    }
    TControl::SetParent(AParent);
}

void TWinControl::SetParentWidget(QWidget* AWidget)
{
    if (AWidget == FParentWidget && Parent() == nullptr) return;
    if (Parent() != nullptr) TControl::SetParent(nullptr);
    // Linked before the widget is moved, so that the ParentChange event from setParent finds
    // FParentWidget already equal to the new host and is ignored.
    LinkParentWidget(AWidget);
    if (AWidget == nullptr) {
        DestroyHandle();
        return;
    }
    if (!HandleAllocated()) {
        CreateHandle();
    } else {
        Window(FHandle)->setParent(AWidget);
        UpdateWidgetGeometry();
        UpdateWidgetVisible();
    }
}

void TWinControl::LinkParentWidget(QWidget* AWidget)
{
    // The old connection goes first; otherwise the end of a former host would clear the pointer to
    // the new one.
    FParentWidgetLink.reset();
    FParentWidget = AWidget;
    if (AWidget == nullptr) return;
    // Qt destroys our widget with its parent; the control then has no host
    // and no window, and makes a new one when it is hosted again.
    auto* C = new QMetaObject::Connection(QObject::connect(AWidget, &QObject::destroyed, [this] { ParentWidgetDestroyed(); }));
    // The deleter does the disconnecting, so resetting or replacing the pointer is enough to stop
    // the callback.
    FParentWidgetLink = std::shared_ptr<void>(C, [](void* P) {
        auto* Conn = static_cast<QMetaObject::Connection*>(P);
        QObject::disconnect(*Conn);
        delete Conn;
    });
}

void TWinControl::ParentWidgetDestroyed()
{
    // Only the pointer is cleared here. The control's own widget reports its end separately,
    // through WidgetDestroyed.
    FParentWidget = nullptr;
}

void TWinControl::ParentWidgetChanged(QWidget* AWidget)
{
    // The host the control layer believes in. Moves made by InsertControl or SetParentWidget
    // update that belief first and so stop at the next test; what gets past it was moved by other
    // code.
    QWidget* Expected = Parent() != nullptr ? static_cast<QWidget*>(Window(Parent()->FHandle)) : FParentWidget;
    if (AWidget == Expected) return;
    // A pop-up window (MakePopupWindow) is top-level for Qt but stays its
    // parent control's child.
    if (AWidget == nullptr && Parent() != nullptr && Window(FHandle) != nullptr &&
        Window(FHandle)->property("toolkitPopup").toBool())
        return;
    // Qt code (a layout, setParent) moved the widget: it is hosted there now.
    if (Parent() != nullptr) Parent()->RemoveControl(this, /*KeepWindow=*/true);
    // Showing it is the business of that code, as for any widget (a layout
    // shows the widgets it adopts).
    LinkParentWidget(AWidget);
}


QWidget* TWinControl::Widget()
{
    // Goes through Handle(), so asking for the widget creates the window, and those of the
    // parents, if there is none yet.
    return Window(Handle());
}

// --- window ----------------------------------------------------------------------------

HWND TWinControl::Handle()
{
    // Asking for the handle creates the window. Code that must not do so reads FHandle or tests
    // HandleAllocated.
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded()
{
    if (FHandle != nullptr) return;
    // Creating the parent's window also creates those of its children, this one included; the
    // CreateHandle call after it then returns at once.
    if (Parent() != nullptr) Parent()->HandleNeeded();
    CreateHandle();
}

void TWinControl::CreateHandle()
{
    if (FHandle != nullptr) return;
    SetControlState(ControlState() + csCreating);
    {
        // The flag is taken back even when CreateWnd throws.
        TFinally Created([this] { SetControlState(ControlState() - csCreating); });
        CreateWnd();
    }
    // Children come after this window because CreateParams gives them the parent's FHandle as
    // their host. The tab order follows last, as it links windows that must exist.
    for (TControl* C : FControls)
        if (auto* W = dynamic_cast<TWinControl*>(C)) W->CreateHandle();
    UpdateTabOrder();
}

void TWinControl::DestroyHandle()
{
    if (FHandle == nullptr) return;
    SetControlState(ControlState() + csDestroyingHandle);
    // Children go first, while their windows are still live, so each passes through its own
    // virtual DestroyWnd. Left to Qt, their widgets would be deleted along with this one and end
    // in WidgetDestroyed instead.
    for (TControl* C : FControls)
        if (auto* W = dynamic_cast<TWinControl*>(C)) W->DestroyHandle();
    DestroyWnd();
    SetControlState(ControlState() - csDestroyingHandle);
}

void TWinControl::RecreateWnd()
{
    if (FHandle == nullptr) return;
    // With FRecreating set, CreateWindowHandle reconfigures the present widget rather than making
    // another, so child widgets and the handle stay valid while the style is worked out afresh.
    TValueGuard Recreating(FRecreating, true, false);
    CreateWnd();
}

// Describes the window from the current properties. It must work without a window too: ClientRect
// and ClientOrigin call it just to learn the border, so an override should have no side effects.
void TWinControl::CreateParams(TCreateParams& Params)
{
    Params = TCreateParams{};
    Params.Caption = Text();
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (FTabStop) Params.Style |= WS_TABSTOP;
    if (Visible()) Params.Style |= WS_VISIBLE;
    if (!Enabled()) Params.Style |= WS_DISABLED;
    Params.X = Left();
    Params.Y = Top();
    Params.Width = Width();
    Params.Height = Height();
    Params.WndParent = Parent() != nullptr ? Parent()->FHandle : nullptr;
    Params.WindowClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
}

void TWinControl::CreateWnd()
{
    TCreateParams Params;
    CreateParams(Params);
    CreateWindowHandle(Params);
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params)
{
    QWidget* Host = Params.WndParent != nullptr ? static_cast<QWidget*>(Window(Params.WndParent)) : FParentWidget;
    TWindowWidget* W = FRecreating ? Window(FHandle) : nullptr;
    if (W != nullptr) {
        W->Reconfigure(Params);
    } else {
        W = new TWindowWidget(this, Params, Host);
        FHandle = W;
    }
    W->setEnabled((Params.Style & WS_DISABLED) == 0);
    W->setFocusPolicy(FTabStop ? Qt::TabFocus : Qt::NoFocus);
    if (Cursor() == crDefault) W->unsetCursor();
    else W->setCursor(CursorShapeOf(Cursor()));
    UpdateWidgetGeometry();
    W->Invalidate(QRegion(QRect(QPoint(0, 0), W->ImageSize())), true);
    ShowWidget(W, (Params.Style & WS_VISIBLE) != 0);
}

void TWinControl::DestroyWnd()
{
    TWindowWidget* W = Window(FHandle);
    // The handle is cleared first, so nothing that runs during the deletion finds this window
    // through the control. A null W means that Qt has already destroyed the widget.
    FHandle = nullptr;
    if (W == nullptr) return;
    W->Detach();
    delete W;
}

void TWinControl::WidgetDestroyed()
{
    // Reached from the widget's destructor when the widget still has its control. WindowGone runs
    // before the widget deletes its device context, which gives a derived class its last chance to
    // let go of that context.
    FHandle = nullptr;
    WindowGone();
}

void TWinControl::UpdateWidgetGeometry()
{
    TWindowWidget* W = Window(FHandle);
    if (W == nullptr) return;
    const int Off = ParentBorder(Parent());
    // With a parent border of 2, Left 10 puts the widget at x 12; ReportGeometry takes the 2 off
    // again. The move and resize events this causes therefore bring back the same bounds, and
    // WidgetMovedOrResized ignores them.
    W->setGeometry(Left() + Off, Top() + Off, Width(), Height());
    const TRect CR = TWinControl::ClientRect();
    W->SyncClientSize(CR.Right, CR.Bottom);
}

void TWinControl::UpdateWidgetVisible()
{
    if (TWindowWidget* W = Window(FHandle)) ShowWidget(W, Visible());
}

void TWinControl::WidgetMovedOrResized(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Ends the round trip for changes that began in the control; only geometry set by Qt or by a
    // layout goes further.
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    const bool Sized = AWidth != FWidth || AHeight != FHeight;
    // The fields are written directly, not through SetBounds, because the widget is already in
    // place.
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (TWindowWidget* W = Window(FHandle)) {
        const TRect CR = TWinControl::ClientRect();
        W->SyncClientSize(CR.Right, CR.Bottom);
    }
    if (Sized) Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(), ClientHeight()));
}

void TWinControl::BoundsChanged()
{
    UpdateWidgetGeometry();
}

void TWinControl::ClientAreaChanged()
{
    const TRect CR = TWinControl::ClientRect();
    if (TWindowWidget* W = Window(FHandle)) {
        // A client area can change while the bounds stay the same, for example when a scroll bar
        // comes or goes. An unchanged size stops here and causes no WM_SIZE, and so no
        // realignment.
        if (W->ClientWidth() == CR.Right && W->ClientHeight() == CR.Bottom) return;
        W->SyncClientSize(CR.Right, CR.Bottom);
    }
    Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(), ClientHeight()));
}

TRect TWinControl::ClientRect() const
{
    int B = 0;
    QSize Bars(0, 0);
    if (const TWindowWidget* W = Window(FHandle)) {
        B = W->Border();
        Bars = ScrollBarSpace(W);
    } else {
        TCreateParams Params;
        const_cast<TWinControl*>(this)->CreateParams(Params);
        B = BorderWidthOf(Params.Style, Params.ExStyle);
    }
    // For a control of 100 by 50 with a border of 2 and bars taking 16 by 0, this gives 80 by 46.
    // A control smaller than its border gets an empty area, not a negative one.
    return TRect{0, 0, std::max(Width() - 2 * B - Bars.width(), 0), std::max(Height() - 2 * B - Bars.height(), 0)};
}

TPoint TWinControl::ClientOrigin() const
{
    if (const TWindowWidget* W = Window(FHandle)) {
        const QPoint P = W->mapToGlobal(QPoint(W->Border(), W->Border()));
        return TPoint{P.x(), P.y()};
    }
    // Without a window the origin is summed up through the parents: Left 10 and a border of 2 in a
    // parent whose client origin is at x 100 give 112.
    TCreateParams Params;
    const_cast<TWinControl*>(this)->CreateParams(Params);
    const int B = BorderWidthOf(Params.Style, Params.ExStyle);
    TPoint P{Left() + B, Top() + B};
    if (Parent() != nullptr) {
        const TPoint O = Parent()->ClientOrigin();
        P.X += O.X;
        P.Y += O.Y;
    }
    return P;
}

bool TWinControl::ContainsControl(const TControl* Control) const
{
    // A control counts as containing itself, and null is contained nowhere. ActiveControlChanged
    // relies on the first to stop its exits at a control that stays entered.
    for (const TControl* C = Control; C != nullptr; C = C->Parent())
        if (C == this) return true;
    return false;
}

TColor TWinControl::ClientPixel(int X, int Y) const
{
    const TWindowWidget* W = Window(FHandle);
    if (W == nullptr || X < 0 || Y < 0 || X >= W->ImageSize().width() || Y >= W->ImageSize().height()) return clNone;
    // The first device pixel of the logical one.
    const QImage& I = W->Image();
    const int DX = std::min(GdiToDevice(W->Scale(), X), I.width() - 1);
    const int DY = std::min(GdiToDevice(W->Scale(), Y), I.height() - 1);
    return static_cast<TColor>(Rgb32ToColorRef(I.pixel(DX, DY)));
}

TColor TWinControl::ScreenPixel(int X, int Y) const
{
    const TWindowWidget* W = Window(FHandle);
    if (W == nullptr || !W->isVisible() || X < 0 || Y < 0 || X >= W->ImageSize().width() || Y >= W->ImageSize().height())
        return clNone;
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) return clNone;
    const QWidget* Top = W->window();
    QBackingStore* Store = Top->backingStore();
    QPaintDevice* Device = Store != nullptr ? Store->paintDevice() : nullptr;
    if (Device == nullptr || Device->devType() != QInternal::Image) return clNone;
    const auto* Screen = static_cast<const QImage*>(Device);
    const QPoint P = W->mapTo(Top, QPoint(X + W->Border(), Y + W->Border())) * Screen->devicePixelRatio();
    if (!Screen->rect().contains(P)) return clNone;
    return static_cast<TColor>(Rgb32ToColorRef(Screen->pixel(P)));
}

// --- properties ----------------------------------------------------------------------------

void TWinControl::SetCtl3D(bool Value)
{
    SetOwnValue(FCtl3D, FParentCtl3D, Value, CM_CTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool Value)
{
    SetFromParent(FParentCtl3D, Value, CM_PARENTCTL3DCHANGED);
}

void TWinControl::SetTabStop(bool Value)
{
    if (Value == FTabStop) return;
    FTabStop = Value;
    // TabFocus lets Qt move the focus here by the Tab key but not by a click. SetFocus works with
    // either policy, because QWidget::setFocus does not consult it.
    if (TWindowWidget* W = Window(FHandle)) W->setFocusPolicy(Value ? Qt::TabFocus : Qt::NoFocus);
}

TTabOrder TWinControl::TabOrder() const
{
    if (Parent() == nullptr) return -1;
    const auto& L = Parent()->FTabList;
    const auto It = std::find(L.begin(), L.end(), this);
    return It == L.end() ? -1 : static_cast<int>(It - L.begin());
}

void TWinControl::SetTabOrder(TTabOrder Value)
{
    if (Parent() == nullptr) return;
    auto& L = Parent()->FTabList;
    const int Count = static_cast<int>(L.size());
    // With three siblings, 7 becomes 2. The target counts positions after the removal: moving A to
    // 2 in A, B, C leaves B, C and then gives B, C, A.
    Value = std::clamp(Value, 0, Count - 1);
    const int Current = TabOrder();
    if (Current < 0 || Current == Value) return;
    L.erase(L.begin() + Current);
    L.insert(L.begin() + Value, this);
    Parent()->UpdateTabOrder();
}

void TWinControl::UpdateTabOrder()
{
    TWindowWidget* Prev = nullptr;
    for (TWinControl* C : FTabList) {
        TWindowWidget* W = Window(C->FHandle);
        // A control without a window is passed over and its neighbours are linked directly;
        // CreateHandle calls this again once the children have their windows.
        if (W == nullptr) continue;
        if (Prev != nullptr) QWidget::setTabOrder(Prev, W);
        Prev = W;
    }
}

bool TWinControl::Showing() const
{
    // What Qt really shows, ancestors included, as opposed to the Visible property, which may be
    // true in a hidden parent.
    const TWindowWidget* W = Window(FHandle);
    return W != nullptr && W->isVisible();
}

bool TWinControl::CanFocus() const
{
    if (!HasParent()) return false;
    // One hidden or disabled ancestor is enough to refuse the focus, so the whole chain is checked
    // and not just this control.
    for (const TWinControl* C = this; C != nullptr; C = C->Parent())
        if (!C->Visible() || !C->Enabled()) return false;
    return true;
}

void TWinControl::SetFocus()
{
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    Window(Handle())->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const
{
    const TWindowWidget* W = Window(FHandle);
    // True for this very widget only. A container whose child has the focus is not focused, though
    // it counts as entered (FEntered).
    return W != nullptr && W->hasFocus();
}

void TWinControl::Invalidate()
{
    // An opaque control paints its whole area itself, so erasing first would be wasted work.
    if (FHandle != nullptr) InvalidateRect(FHandle, nullptr, !ControlStyle().Contains(csOpaque));
}

void TWinControl::Update()
{
    // Paints at once instead of waiting for Qt, but only if some region is pending.
    if (FHandle != nullptr) UpdateWindow(FHandle);
}

// --- alignment --------------------------------------------------------------------------------

void TWinControl::Realign()
{
    // SetBounds on an aligned child may lead back here; while the count is above zero such nested
    // calls do nothing, and the pass under way finishes the layout.
    if (FAlignLevel > 0) return;
    TCountGuard Aligning(FAlignLevel);
    TRect R = ClientRect();
    AlignControls(nullptr, R);
}

void TWinControl::AlignControls(TControl*, TRect& Rect)
{
    // Edges first, in the classic order, then the client filler takes the rest.
    for (TAlign A : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* C : FControls) {
            if (C->Align() != A || !C->Visible()) continue;
            switch (A) {
            case alTop:
                C->SetBounds(Rect.Left, Rect.Top, Rect.Width(), C->Height());
                // Read again after SetBounds, so the strip removed is as high as the child has
                // really become.
                Rect.Top += C->Height();
                break;
            case alBottom:
                C->SetBounds(Rect.Left, Rect.Bottom - C->Height(), Rect.Width(), C->Height());
                Rect.Bottom -= C->Height();
                break;
            case alLeft:
                C->SetBounds(Rect.Left, Rect.Top, C->Width(), Rect.Height());
                Rect.Left += C->Width();
                break;
            case alRight:
                C->SetBounds(Rect.Right - C->Width(), Rect.Top, C->Width(), Rect.Height());
                Rect.Right -= C->Width();
                break;
            default:
                C->SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
                break;
            }
        }
    }
}

void TWinControl::NotifyControls(unsigned Msg)
{
    // Iterates over a copy because a handler may add or remove children. A handler must not delete
    // a sibling that is still waiting for its message.
    const std::vector<TControl*> Children = FControls;
    for (TControl* C : Children) C->Perform(Msg);
}

void TWinControl::ChangeScale(int M, int D)
{
    if (M == D || D == 0) return;
    {
        // Holds back realignment while some children are scaled and others are not; the Realign
        // after the block then lays them out once, from the final sizes.
        TCountGuard Aligning(FAlignLevel);
        for (TControl* C : FControls) C->ChangeScale(M, D);
        TControl::ChangeScale(M, D);
    }
    Realign();
}

// --- hooks --------------------------------------------------------------------------------------

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // Key is passed by reference: a handler may replace it or set it to 0, and WMKeyDown then
    // reports the key as handled.
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char32_t& Key)
{
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter()
{
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit) OnExit(this);
}

// --- messages ---------------------------------------------------------------------------------------

void TWinControl::DispatchMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); break;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case WM_KILLFOCUS: WMKillFocus(Message); break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: WMKeyDown(Message); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: WMKeyUp(Message); break;
    case WM_CHAR: WMChar(Message); break;
    case WM_HSCROLL: WMHScroll(Message); break;
    case WM_VSCROLL: WMVScroll(Message); break;
    case WM_GETDLGCODE: WMGetDlgCode(Message); break;
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case WM_NCHITTEST: WMNCHitTest(Message); break;
    case WM_MOUSEWHEEL: WMMouseWheel(Message); break;
    case CM_ENTER:
        // Set before the handler runs, so that if OnEnter moves the focus on, the nested change
        // finds this control entered and sends it its exit.
        FEntered = true;
        CMEnter(Message);
        break;
    case CM_EXIT:
        // Cleared only when the handler returns: one that raises refuses the exit.
        CMExit(Message);
        FEntered = false;
        break;
    case CM_PARENTCTL3DCHANGED: CMParentCtl3DChanged(Message); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    default: TControl::DispatchMessage(Message); break;
    }
}

void TWinControl::WMPaint(TMessage& Message)
{
    if (Message.WParam != 0) {
        // A caller that supplies a device context gets the picture drawn there, and the window's
        // update region is left alone.
        PaintWindow(reinterpret_cast<HDC>(Message.WParam));
        return;
    }
    if (FHandle == nullptr) return;
    PAINTSTRUCT PS;
    TPaintScope Painting([this] { return FHandle; }, PS);
    PaintWindow(PS.hdc);
}

void TWinControl::PaintWindow(HDC) {}

void TWinControl::WMEraseBkgnd(TMessage& Message)
{
    HDC DC = reinterpret_cast<HDC>(Message.WParam);
    if (DC != nullptr) ::FillRect(DC, ClientRect(), FBrush->Handle());
    // Nonzero means erased; BeginPaint turns it into a false fErase.
    Message.Result = 1;
}

void TWinControl::WMSize(TMessage& Message)
{
    // Aligned children are placed first, so the inherited handling of the size change already sees
    // the new layout.
    Realign();
    TControl::WMSize(Message);
}

void TWinControl::WMSetFocus(TMessage& Message)
{
    Message.Result = 0;
}

void TWinControl::WMKillFocus(TMessage& Message)
{
    Message.Result = 0;
}

void TWinControl::WMKeyDown(TMessage& Message)
{
    const TWMKey K(Message);
    uint16_t Key = static_cast<uint16_t>(K.CharCode);
    const TShiftState Shift = KeyDataToShiftState(K.KeyData);
    if (!ControlStyle().Contains(csNoStdEvents)) KeyDown(Key, Shift);
    // The key goes back into the message as the handler left it. The tests below use that value
    // too, so a handler that clears F10 also suppresses the context menu.
    Message.WParam = Key;
    Message.Result = Key == 0 ? 1 : 0;
    // Shift+F10 asks for the context menu, as the menu key does.
    if (Key == VK_F10 && Shift == TShiftState{ssShift}) Perform(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
}

void TWinControl::WMKeyUp(TMessage& Message)
{
    const TWMKey K(Message);
    uint16_t Key = static_cast<uint16_t>(K.CharCode);
    if (!ControlStyle().Contains(csNoStdEvents)) KeyUp(Key, KeyDataToShiftState(K.KeyData));
    Message.WParam = Key;
    Message.Result = Key == 0 ? 1 : 0;
    // The context-menu key opens the menu when it is released.
    if (Key == VK_APPS) Perform(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
}

void TWinControl::WMChar(TMessage& Message)
{
    // Holds a whole Unicode code point: the window sends one WM_CHAR for each, so a character
    // beyond 16 bits does not arrive in two halves.
    char32_t Key = static_cast<char32_t>(Message.WParam);
    if (!ControlStyle().Contains(csNoStdEvents)) KeyPress(Key);
    Message.WParam = Key;
    Message.Result = Key == 0 ? 1 : 0;
}

void TWinControl::WMHScroll(TMessage& Message)
{
    Message.Result = 0;
}

void TWinControl::WMVScroll(TMessage& Message)
{
    Message.Result = 0;
}

void TWinControl::WMGetDlgCode(TMessage& Message)
{
    // Zero claims no keys, so Tab moves the focus. A control that wants Tab for itself answers
    // with DLGC_WANTTAB or DLGC_WANTALLKEYS and then gets it as a key-down.
    Message.Result = 0;
}

void TWinControl::WMSetCursor(TMessage& Message)
{
    // The low word carries the answer to WM_NCHITTEST, which DeliverMouse asks for just before.
    // The signed cast keeps negative hit codes negative.
    const int Hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(Message.LParam)));
    if (FHandle != nullptr) SetWindowCursor(FHandle, Hit == HTCLIENT ? Cursor() : crArrow);
    Message.Result = 1;
}

void TWinControl::WMNCHitTest(TMessage& Message)
{
    // The position comes in screen coordinates and is read as signed, since a screen left of or
    // above the primary one has negative ones.
    const TPoint P = ScreenToClient(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
    Message.Result = PtInRect(ClientRect(), P) ? HTCLIENT : HTBORDER;
}

void TWinControl::WMMouseWheel(TMessage& Message)
{
    // Unhandled: a window with a vertical scroll bar scrolls by lines.
    Message.Result = ScrollByMouseWheel(this, TWMMouseWheel(Message).WheelDelta) ? 1 : 0;
}

// Turns a focus change within the top-level widget Top into CM_EXIT and CM_ENTER messages. New is
// null when a foreign Qt widget takes over. Moving from an edit in panel A to one in panel B of
// the same form exits the first edit and A, stops at the form, then enters B and the second edit.
void TWinControl::ActiveControlChanged(TWinControl* New, QWidget* Top)
{
    auto& Map = ActiveControls();
    TWinControl* Old = Map.count(Top) != 0 ? Map[Top] : nullptr;
    if (Old == New) return;
    // A control that has moved to another window since is no longer this
    // window's business.
    if (Old != nullptr) {
        const TWindowWidget* W = Old->HandleAllocated() ? Window(Old->FHandle) : nullptr;
        if (W == nullptr || W->window() != Top) Old = nullptr;
    }
    // Recorded before any handler runs. A nested focus change then starts from New, and
    // StillCurrent tells this call that it has been overtaken.
    Map[Top] = New;
    // The chains are kept as windows: a handler may destroy controls, and a
    // destroyed window is no longer found.
    auto Chain = [](TWinControl* From) {
        std::vector<HWND> R;
        for (TWinControl* C = From; C != nullptr; C = C->Parent())
            if (C->HandleAllocated()) R.push_back(C->FHandle);
        return R;
    };
    auto StillCurrent = [&] { return Map.count(Top) != 0 && Map[Top] == New; };
    const std::vector<HWND> Exits = Chain(Old);
    const std::vector<HWND> Entries = Chain(New);
    // Exits, innermost first, up to the first control that holds New too.
    // A handler that moves the focus again has the later change do the rest.
    for (HWND Wnd : Exits) {
        TWinControl* C = FindControl(Wnd);
        if (C == nullptr) continue;
        if (New != nullptr && C->ContainsControl(New)) break;
        if (!C->FEntered) continue;
        try {
            C->Perform(CM_EXIT);
        } catch (...) {
            // The exit was refused: the control stays the active one.
            if (StillCurrent()) Map[Top] = C;
            // The caller, a focus event of the window, passes the exception to Application. No
            // entries are sent, and controls inside C that have already exited stay exited.
            throw;
        }
        if (!StillCurrent()) return;
    }
    // Then entries, outermost first, without the top-level control itself.
    for (auto It = Entries.rbegin(); It != Entries.rend(); ++It) {
        TWinControl* C = FindControl(*It);
        // Controls that hold both the old and the new one were never exited, so they are not
        // entered a second time.
        if (C == nullptr || C->FEntered) continue;
        if (C->Parent() == nullptr && C->ParentWidget() == nullptr) continue;
        C->Perform(CM_ENTER);
        if (!StillCurrent()) return;
    }
}

void TWinControl::CMEnter(TMessage&)
{
    DoEnter();
}

void TWinControl::CMExit(TMessage&)
{
    DoExit();
}

void TWinControl::CMParentCtl3DChanged(TMessage&)
{
    // If taking the parent's value changes Ctl3D, CM_CTL3DCHANGED follows and CMCtl3DChanged tells
    // the next level, so a change travels down the tree one generation at a time.
    TakeFromParent(FParentCtl3D, [this](const TWinControl& P) { SetCtl3D(P.Ctl3D()); });
}

void TWinControl::CMShowingChanged(TMessage&) {}

void TWinControl::CMColorChanged(TMessage& Message)
{
    // WMEraseBkgnd fills with this brush, so it has to follow the colour before anything is
    // repainted.
    FBrush->SetColor(Color());
    TControl::CMColorChanged(Message);
    NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& Message)
{
    TControl::CMFontChanged(Message);
    NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMCtl3DChanged(TMessage& Message)
{
    TControl::CMCtl3DChanged(Message);
    NotifyControls(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage& Message)
{
    TControl::CMShowHintChanged(Message);
    NotifyControls(CM_PARENTSHOWHINTCHANGED);
}

void TWinControl::CMEnabledChanged(TMessage& Message)
{
    if (TWindowWidget* W = Window(FHandle)) W->setEnabled(Enabled());
    TControl::CMEnabledChanged(Message);
}

void TWinControl::CMVisibleChanged(TMessage&)
{
    UpdateWidgetVisible();
}

// --- TCustomControl ----------------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>())
{
    // Gives the canvas a context to work with while there is no window; DestroyWnd and WindowGone
    // return to it.
    FScreenDC = GetScreenDC();
    BindCanvas(FScreenDC);
}

TCustomControl::~TCustomControl()
{
    // The window (destroyed by TWinControl) owns the context the canvas may
    // be bound to; let go of it first.
    BindCanvas(nullptr);
    FCanvas.reset();
    ReleaseScreenDC(FScreenDC);
}

void TCustomControl::BindCanvas(HDC DC)
{
    // Rebinding the same context does nothing, so recreating a window that keeps its context
    // leaves the canvas undisturbed.
    if (DC == FBoundDC || !FCanvas) return;
    FCanvas->SetHandle(DC);
    FBoundDC = DC;
}

void TCustomControl::CreateWnd()
{
    TWinControl::CreateWnd();
    // Only possible after the inherited call, which makes the window. From here on drawing outside
    // a paint message goes to the window's own context.
    if (TWindowWidget* W = Window(Handle())) BindCanvas(W->WindowDC());
}

void TCustomControl::DestroyWnd()
{
    // The reverse order of CreateWnd: deleting the window deletes its context, so the canvas must
    // leave it first.
    BindCanvas(FScreenDC);
    TWinControl::DestroyWnd();
}

void TCustomControl::WindowGone()
{
    BindCanvas(FScreenDC);
}

void TCustomControl::PaintWindow(HDC DC)
{
    // The canvas draws into the paint context only for the length of Paint. The former binding
    // returns even when Paint throws, because the paint context is deleted when painting ends.
    const HDC Old = FBoundDC;
    BindCanvas(DC);
    TFinally Unbind([this, Old] { BindCanvas(Old); });
    Paint();
}

void TCustomControl::Paint() {}
