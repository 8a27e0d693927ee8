// Windowed controls of the toolkit.
//
// TControl      the properties every control has: bounds, parent, visibility,
//               colour and font with their parent inheritance, hint options,
//               cursor, style flags, alignment, the message entry points
//               (Perform, WndProc) and the mouse hooks.
// TWinControl   a control with a window: one Qt widget created on demand
//               (HandleNeeded, CreateWnd with CreateParams, DestroyWnd,
//               RecreateWnd), child controls, focus, keys, tab order.
// TCustomControl a custom-drawn windowed control: a canvas and a Paint hook.
//
// Where they live: TControl in Controls.cpp, its drag and drop and pop-up
// menu in ControlsDrag.cpp; TWinControl and TCustomControl in WinControl.cpp;
// the Qt widget that is a control's window (ControlsQt.h) and the window
// functions declared at the end of this header in Window.cpp; the system
// scroll bars in ScrollBars.cpp.
//
// Every window keeps a backing image of its client area. A paint message paints
// into that image with the invalid region as the clip; the widget's paint event
// only copies the image to the screen. Invalidation (InvalidateRect, Invalidate)
// accumulates an update region; Update() paints it synchronously, so code that
// has no screen (tests, screenshots) reads the result from the image at once.
//
// Qt events become messages (size, focus, ...) and go through the control's
// WndProc: an override can handle a message, pass it on to the inherited
// WndProc (which dispatches to the handler methods and finally to
// DefaultHandler), or swallow it. Perform sends a message synchronously;
// PostMessage queues it, ahead of the input that is already waiting.
//
// Ownership: the owner (TComponent) frees a control. A parent only hosts its
// children: destroying a parent frees the children it owns and takes the other
// ones out (their Parent becomes nullptr, their window is destroyed and is
// recreated when they get a parent again).
#pragma once

#include <algorithm>
#include <cstdint>

#include "toolkit/Classes.h"
#include "toolkit/Font.h"
#include "toolkit/Graphics.h"
#include "toolkit/Messages.h"
#include "toolkit/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class QImage;
class TWinControl;
class TPopupMenu;

// An operation that the control's state does not allow.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// --- enumerations and sets -----------------------------------------------------

// Where a control keeps itself inside its parent: nowhere in particular, along
// an edge (taking the parent's width or height), or filling what is left.
enum TAlign : uint8_t { alNone = 0, alTop = 1, alBottom = 2, alLeft = 3, alRight = 4, alClient = 5, alCustom = 6 };

// No frame, or a single (sunken) frame.
enum TBorderStyle : uint8_t { bsNone = 0, bsSingle = 1 };

// The mouse button of a press or release.
enum TMouseButton : uint8_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// Whether a left press starts a drag by itself (dmAutomatic) or only when
// the program calls BeginDrag (dmManual).
enum TDragMode : uint8_t { dmManual = 0, dmAutomatic = 1 };
// Where a drag is relative to the control that hears DragOver.
enum TDragState : uint8_t { dsDragEnter = 0, dsDragLeave = 1, dsDragMove = 2 };

// What the control does with input and painting.
enum TControlStyleItem : uint8_t {
    csAcceptsControls = 0,
    csCaptureMouse = 1,      // a button press captures the mouse until the release
    csDesignInteractive = 2,
    csClickEvents = 3,       // press and release inside the control make a Click
    csFramed = 4,
    csSetCaption = 5,
    csOpaque = 6,            // paints every pixel: invalidation need not erase
    csDoubleClicks = 7,      // double clicks arrive as such (else as a second press)
    csFixedWidth = 8,
    csFixedHeight = 9,
    csNoDesignVisible = 10,
    csReplicatable = 11,
    csNoStdEvents = 12,      // the mouse and key hooks do not fire the On... events
    csDisplayDragImage = 13,
    csReflector = 14,
    csActionClient = 15,
    csMenuEvents = 16,
};
// A set of control style items.
using TControlStyle = TSet<TControlStyleItem>;

// Transient state of a control.
enum TControlStateItem : uint8_t {
    csLButtonDown = 0,
    csClicked = 1,           // a press that may become a Click is in progress
    csPalette = 2,
    csReadingState = 3,
    csAlignmentNeeded = 4,
    csFocusing = 5,
    csCreating = 6,          // the window is being created
    csPaintCopy = 7,
    csCustomPaint = 8,
    csDestroyingHandle = 9,
    csDocking = 10,
};
// A set of control state items.
using TControlState = TSet<TControlStateItem>;

// Mouse cursors: standard shapes have negative ids.
using TCursor = int;
// The standard cursor shapes.
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// A control's place in its parent's tab order.
using TTabOrder = int;

// --- window creation parameters -------------------------------------------------

// Window styles. The toolkit reads WS_VISIBLE, WS_DISABLED, WS_TABSTOP and the
// border flags; the others are carried for code that tests them.
enum : uint32_t {
    WS_OVERLAPPED = 0x00000000u,
    WS_POPUP = 0x80000000u,
    WS_CHILD = 0x40000000u,
    WS_VISIBLE = 0x10000000u,
    WS_DISABLED = 0x08000000u,
    WS_CLIPSIBLINGS = 0x04000000u,
    WS_CLIPCHILDREN = 0x02000000u,
    WS_BORDER = 0x00800000u,         // 1-pixel frame in clWindowFrame
    WS_VSCROLL = 0x00200000u,
    WS_HSCROLL = 0x00100000u,
    WS_TABSTOP = 0x00010000u,
};

// Extended window styles.
enum : uint32_t {
    WS_EX_TOPMOST = 0x00000008u,
    WS_EX_TOOLWINDOW = 0x00000080u,
    WS_EX_CLIENTEDGE = 0x00000200u,  // 2-pixel sunken edge
    WS_EX_STATICEDGE = 0x00020000u,  // 1-pixel sunken edge
};

// Window class styles.
enum : uint32_t {
    CS_VREDRAW = 0x0001u,            // a height change invalidates the whole client area
    CS_HREDRAW = 0x0002u,            // a width change invalidates the whole client area
    CS_DBLCLKS = 0x0008u,
    CS_SAVEBITS = 0x0800u,
};

// What CreateParams fills in for the window a control makes: its caption,
// styles, class style, bounds and parent window.
struct TCreateParams {
    // The window's text.
    std::string Caption;
    // The window styles (WS_*, ES_*, ...) and extended styles (WS_EX_*).
    uint32_t Style = 0;
    // The extended styles (WS_EX_*).
    uint32_t ExStyle = 0;
    // The class styles (CS_*).
    uint32_t WindowClassStyle = 0;
    // The bounds in the parent's client coordinates.
    int X = 0;
    int Y = 0;
    // The width.
    int Width = 0;
    // The height.
    int Height = 0;
    // The parent window; nullptr for a top-level one.
    HWND WndParent = nullptr;
};

// --- events ----------------------------------------------------------------------

// A press or release: the button, the shift state, and the point in client
// coordinates.
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
// A move: the shift state (held buttons included) and the point.
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// Key is a virtual key (VK_*); a handler that sets it to 0 swallows the key.
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
// Key is the typed character; a handler that sets it to 0 swallows it.
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;

// Drag and drop between controls. Source is the dragged object (the source
// control unless OnStartDrag named another); Target is the control that took
// the drop, nullptr when the drag ended without one.
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
// A drag starts; the handler may name another dragged object.
using TStartDragEvent = std::function<void(TObject* Sender, TObject*& DragObject)>;
// A drag ended, on Target or on none.
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

// Shift state of mouse messages (MK_* flags) and key messages (the current
// modifier keys plus the Alt bit of the key data).
TShiftState KeysToShiftState(unsigned Keys);
// The shift state of a key message.
TShiftState KeyDataToShiftState(uint32_t KeyData);

// --- TControl ----------------------------------------------------------------------

// A control: bounds in its parent, visibility, colour, font, hint, cursor,
// mouse input through messages and hooks; TWinControl adds a window.
class TControl : public TComponent {
public:
    // A visible, enabled control of no size, owned by AOwner, without a parent.
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    std::string ClassName() const override { return "TControl"; }

    // The windowed control that hosts this one (nullptr when none).
    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    // True when the control is hosted: by a parent control or, for a windowed
    // control, by a Qt parent widget.
    virtual bool HasParent() const { return FParent != nullptr; }

    // Bounds in the parent's client coordinates; a size change sends WM_SIZE
    // (whose default handling calls Resize), with or without a window.
    int Left() const { return FLeft; }
    // The top edge.
    int Top() const { return FTop; }
    // The width.
    int Width() const { return FWidth; }
    // The height.
    int Height() const { return FHeight; }
    // Each through SetBounds.
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    // The largest coordinate and size a control holds (Qt's own limit for a
    // widget's size): a position lies within -MaxBounds .. MaxBounds and a
    // size within 0 .. MaxBounds, so that a right or bottom edge, and any
    // frame added to it, stays far inside an int.
    static constexpr int MaxBounds = 16777215;
    // Clamps a coordinate computed in 64 bits into -MaxBounds .. MaxBounds.
    static int ClampBounds(int64_t Value)
    {
        return static_cast<int>(std::clamp<int64_t>(Value, -MaxBounds, MaxBounds));
    }
    // Positions and sizes are clamped to MaxBounds; negative sizes are
    // taken as 0.
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    // The bounds as a rectangle in the parent's client coordinates.
    TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }

    // The client area in client coordinates (Left and Top 0); a window's border
    // and scroll bars lie outside it.
    virtual TRect ClientRect() const;
    int ClientWidth() const { return ClientRect().Right; }
    int ClientHeight() const { return ClientRect().Bottom; }
    // Screen position of the client area's top-left corner.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint P) const;
    // A screen point in client coordinates.
    TPoint ScreenToClient(TPoint P) const;

    // Whether the control is shown (when its parent is).
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Visible true.
    void Show() { SetVisible(true); }
    // Visible false.
    void Hide() { SetVisible(false); }
    // Whether the control takes input; a change sends CM_ENABLEDCHANGED.
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    // The background colour (see the rules of the parent pairs below).
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // Color follows the parent's.
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    // The font; setting it copies Value.
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value);
    // Font follows the parent's.
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);

    // Whether the control shows its Hint (and the application's ShowHint).
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    // ShowHint follows the parent's.
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    // The hint text shown while the pointer rests on the control.
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value) { FHint = Value; }

    // The control's text (a caption, an edit's contents); a change sends
    // CM_TEXTCHANGED.
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value);

    // The pointer's shape over the control.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // Where the parent keeps the control.
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    // A help topic number, kept for the host.
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }

    // The menu a right click or the context-menu key opens over the control
    // (WM_CONTEXTMENU); without one the parent's menu opens. Kept valid by
    // removal notification.
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);

    // Drag and drop (ControlsDrag.cpp). DragCursor is what the pointer shows
    // over this control while something it accepts is dragged over it.
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    TCursor DragCursor() const { return FDragCursor; }
    // The shape shown while something is dragged over the control.
    void SetDragCursor(TCursor Value) { FDragCursor = Value; }
    // Starts dragging this control: at once, or once the pointer has moved
    // Threshold pixels (negative: 5) with the left button held; a release
    // before that is an ordinary click.
    void BeginDrag(bool Immediate, int Threshold = -1);
    // Ends this control's drag: with Drop, on the target under the pointer
    // when it accepts.
    void EndDrag(bool Drop);
    // Whether this control's drag is running.
    bool Dragging() const;

    // What the control does with input and painting.
    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
    // The control's transient state.
    TControlState ControlState() const { return FControlState; }
    void SetControlState(TControlState Value) { FControlState = Value; }

    // Mouse capture: while a control holds it, all mouse messages go to it.
    bool MouseCapture() const;
    void SetMouseCapture(bool Value);

    // Rescales bounds and font by M/D (ChangeScale does the work).
    void ScaleBy(int M, int D);
    // Sends CM_CANCELMODE (LParam: Sender) to every windowed control of the
    // top-level control that hosts this one, so that open pop-ups close.
    void SendCancelMode(TControl* Sender);

    // Sends a message through WndProc and returns its result.
    LRESULT Perform(unsigned Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    // The window procedure: routes the message to the handler methods
    // (Dispatch). Overrides filter messages before or after calling it.
    virtual void WndProc(TMessage& Message);
    // Calls the handler method of Message.Msg, DefaultHandler for the others.
    void Dispatch(TMessage& Message);
    // What a message gets when no handler takes it: the window's default
    // (the erase-background message fills the update area with Color).
    virtual void DefaultHandler(TMessage& Message);

    // Invalidates the whole control (erasing unless csOpaque).
    virtual void Invalidate();
    // Paints what is invalid now.
    virtual void Update();
    // Invalidate + Update.
    virtual void Repaint();
    // Repaint.
    void Refresh() { Repaint(); }

    // After loading (TComponent's step).
    void Loaded() override;

    // A press and release inside the control (csClickEvents).
    TNotifyEvent OnClick;
    // A double click.
    TNotifyEvent OnDblClick;
    // After every size change (Resize).
    TNotifyEvent OnResize;
    // A button pressed over the control.
    TMouseEvent OnMouseDown;
    // The pointer moved over the control (or anywhere while it has the capture).
    TMouseMoveEvent OnMouseMove;
    // A button released.
    TMouseEvent OnMouseUp;
    // Something was dropped on the control.
    TDragDropEvent OnDragDrop;
    // Something is dragged over the control; clearing Accept refuses it.
    TDragOverEvent OnDragOver;
    // This control's drag ended.
    TEndDragEvent OnEndDrag;
    // This control's drag starts.
    TStartDragEvent OnStartDrag;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Drag hooks: a target is asked (Accept comes in true, and stays false
    // for a control without OnDragOver) and takes the drop; the source
    // starts and ends.
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void DragDrop(TObject* Source, int X, int Y);
    // The source's start (fires OnStartDrag).
    virtual void DoStartDrag(TObject*& DragObject);
    // The source's end (fires OnEndDrag).
    virtual void DoEndDrag(TObject* Target, int X, int Y);
    // Opens PopupMenu, or passes the message to the parent.
    virtual void WMContextMenu(TMessage& Message);

    // Hooks.
    virtual void Resize();                     // after every size change; fires OnResize
    virtual void ChangeScale(int M, int D);    // bounds and (own) font scaled by M/D
    // Fires OnClick.
    virtual void Click();
    // Fires OnDblClick.
    virtual void DblClick();
    // A press, in client coordinates; fires OnMouseDown.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    // A move; fires OnMouseMove.
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    // A release; fires OnMouseUp.
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

    // Message handlers of TControl (each one is the default of its message;
    // an override calls the inherited one to keep it).
    virtual void WMSize(TMessage& Message);
    virtual void WMMouseMove(TMessage& Message);
    virtual void WMLButtonDown(TMessage& Message);
    virtual void WMLButtonUp(TMessage& Message);
    virtual void WMLButtonDblClk(TMessage& Message);
    virtual void WMRButtonDown(TMessage& Message);
    virtual void WMRButtonUp(TMessage& Message);
    virtual void WMRButtonDblClk(TMessage& Message);
    virtual void WMMButtonDown(TMessage& Message);
    virtual void WMMButtonUp(TMessage& Message);
    virtual void WMMButtonDblClk(TMessage& Message);
    virtual void WMCancelMode(TMessage& Message);
    // The toolkit's notifications: a property changed (font, colour, enabled
    // state, 3D look, hint option, visibility), the parent's font, colour or hint
    // option changed, a cancel request (pop-ups close), a hint about to show.
    virtual void CMFontChanged(TMessage& Message);
    virtual void CMColorChanged(TMessage& Message);
    virtual void CMEnabledChanged(TMessage& Message);
    virtual void CMCtl3DChanged(TMessage& Message);
    virtual void CMShowHintChanged(TMessage& Message);
    virtual void CMParentFontChanged(TMessage& Message);
    virtual void CMParentColorChanged(TMessage& Message);
    virtual void CMParentShowHintChanged(TMessage& Message);
    virtual void CMCancelMode(TMessage& Message);
    virtual void CMHintShow(TMessage& Message);
    virtual void CMVisibleChanged(TMessage& Message);

    // The handling every control shares; windowed controls add their own.
    virtual void DispatchMessage(TMessage& Message);

    // Font changed through its OnChange.
    void FontChanged(TObject* Sender);

    // The properties a control can take from its parent come in pairs of a
    // value and a flag (Color and ParentColor, Font and ParentFont, ShowHint
    // and ParentShowHint, Ctl3D and ParentCtl3D). Every pair keeps the same
    // rules, written once here (FromParent is the pair's flag):
    //   setting the value ends the inheritance and reports Changed
    //     (CM_COLORCHANGED, ...);
    //   turning the flag on, with a parent, takes the parent's value at once
    //     through ParentChanged (CM_PARENTCOLORCHANGED, ...); turning it off
    //     keeps the value the control has;
    //   the parent's value (in the ParentChanged handler) is taken only while
    //     the flag is on, and taking it leaves the flag on, although it goes
    //     through the setter, which ends the inheritance.
    template <class T>
    void SetOwnValue(T& Field, bool& FromParent, const T& Value, unsigned Changed)
    {
        if (Value == Field) return;
        Field = Value;
        OwnValueChanged(FromParent, Changed);
    }
    // The own value changed by another way than SetOwnValue (the font's
    // OnChange).
    void OwnValueChanged(bool& FromParent, unsigned Changed);
    // Turns a pair's flag on or off (see above).
    void SetFromParent(bool& FromParent, bool Value, unsigned ParentChanged);
    // Take(Parent) sets the parent's value on the control.
    template <class TTake>
    void TakeFromParent(bool& FromParent, TTake Take)
    {
        if (!FromParent || FParent == nullptr) return;
        Take(*FParent);
        FromParent = true;
    }
    // The bounds fields were just changed by SetBounds (before WM_SIZE); a
    // windowed control moves its window here.
    virtual void BoundsChanged() {}

    // The bounds as SetBounds stored them.
    int FLeft = 0;
    // The top edge.
    int FTop = 0;
    // The width.
    int FWidth = 0;
    // The height.
    int FHeight = 0;

private:
    friend class TWinControl;
    void DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
    void DoMouseUp(TMessage& Message, TMouseButton Button);
    // While this control's drag is pending or running: takes the mouse and
    // key messages it needs; true when the message was the drag's.
    bool DragMessage(TMessage& Message);
    void StartDragNow();
    void DragTo(TPoint Screen);

    TWinControl* FParent = nullptr;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clWindow;
    bool FParentColor = true;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FShowHint = false;
    bool FParentShowHint = true;
    std::string FHint;
    std::string FText;
    TCursor FCursor = crDefault;
    TAlign FAlign = alNone;
    int FHelpContext = 0;
    TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState FControlState;
    TPopupMenu* FPopupMenu = nullptr;
    TDragMode FDragMode = dmManual;
    TCursor FDragCursor = crDrag;
};

// --- TWinControl ---------------------------------------------------------------------

// A control with a window: it hosts child controls, takes the keyboard
// focus and key input, and owns one Qt widget.
class TWinControl : public TControl {
public:
    // A windowed control whose window is made when first needed.
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    std::string ClassName() const override { return "TWinControl"; }

    // The window, created on demand (the parent's window first).
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded();
    // Makes new creation parameters take effect (when the window exists):
    // CreateWnd runs again and applies them to the same Qt widget, so a Qt
    // layout that holds the widget keeps it. The client area is invalidated.
    void RecreateWnd();

    // The Qt widget of the window, for a Qt program that puts the control into
    // its own layouts (creates the window).
    QWidget* Widget();
    // Hosts the control in a Qt widget instead of a parent control (nullptr
    // takes it out). A Qt layout that adopts Widget() has the same effect.
    void SetParentWidget(QWidget* AWidget);
    QWidget* ParentWidget() const { return FParentWidget; }
    void SetParent(TWinControl* AParent) override;
    bool HasParent() const override { return Parent() != nullptr || FParentWidget != nullptr; }

    TRect ClientRect() const override;
    TPoint ClientOrigin() const override;

    // The child controls, in the order they were added, and whether Control is
    // one of them (or inside one).
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    // The child control at Index (which must exist).
    TControl* Controls(int Index) const { return FControls.at(static_cast<size_t>(Index)); }
    // Whether Control is a child, or inside one.
    bool ContainsControl(const TControl* Control) const;

    // Fills the background on WM_ERASEBKGND; follows Color.
    TBrush* Brush() const { return FBrush.get(); }

    // The 3D look (a sunken frame with BorderStyle); ParentCtl3D follows the
    // parent's.
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    // Ctl3D follows the parent's.
    bool ParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool Value);
    // Tab reaches the control.
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    // Position in the parent's tab order; -1 without a parent. Values are
    // clamped to the parent's list.
    TTabOrder TabOrder() const;
    void SetTabOrder(TTabOrder Value);

    // True when the window exists and is visible on its (possibly hidden) host.
    bool Showing() const;
    // Whether the control may take the focus: it is hosted, and it and its
    // parents are visible and enabled.
    virtual bool CanFocus() const;
    // Gives the control the keyboard focus.
    virtual void SetFocus();
    // Whether the control's window has the keyboard focus.
    bool Focused() const;

    void Invalidate() override;
    void Update() override;

    // Reads a pixel of the backing image (client coordinates); clNone outside
    // the client area or without a window.
    TColor ClientPixel(int X, int Y) const;
    // Reads the pixel the screen shows at client point (X, Y) on the
    // offscreen platform, whose screen is the top-level window's backing
    // store; clNone on other platforms (where the backing store is not what
    // the screen shows) and outside the client area.
    TColor ScreenPixel(int X, int Y) const;

    // A key pressed (the virtual key), released, or a character typed; a handler
    // that clears Key swallows it.
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    // Each top-level window has one active control: the one that has, or
    // last had, the keyboard focus there. When the focus moves to another
    // control of the same window, the controls that no longer hold the
    // active one hear CM_EXIT (innermost first), then those that now hold it
    // hear CM_ENTER (outermost first); the window's own top-level control
    // hears neither. Focus leaving for a Qt widget of the window that is no
    // control of ours exits them all; focus leaving the window changes
    // nothing. CM_EXIT reaches a control once per CM_ENTER, also when other
    // code has sent it one, and an exit handler that raises leaves the
    // control active (a refused edit keeps the focus change from happening).
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    // Window creation, in this order: CreateHandle → CreateWnd → CreateParams
    // → CreateWindowHandle; then the children's windows. Overrides of
    // CreateWnd call the inherited one first and may then use the window.
    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateWnd();
    virtual void CreateWindowHandle(const TCreateParams& Params);
    // Destroys the window.
    virtual void DestroyWnd();
    // Makes the window now (parents first).
    void CreateHandle();
    // Destroys the window now.
    void DestroyHandle();

    // Key hooks: fire OnKeyDown / OnKeyUp / OnKeyPress.
    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    virtual void KeyUp(uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char32_t& Key);
    // Fire OnEnter and OnExit.
    virtual void DoEnter();
    virtual void DoExit();

    // Places the aligned children inside Rect (the client area).
    virtual void AlignControls(TControl* AControl, TRect& Rect);
    // Places the aligned children again.
    void Realign();
    // Sends Msg to every child control (parent-changed notifications).
    void NotifyControls(unsigned Msg);

    void ChangeScale(int M, int D) override;
    void BoundsChanged() override;
    // The window was destroyed from outside (its Qt parent widget went away).
    virtual void WindowGone() {}

    // Message handlers of windowed controls.
    virtual void WMPaint(TMessage& Message);
    virtual void WMEraseBkgnd(TMessage& Message);
    virtual void WMSetFocus(TMessage& Message);
    virtual void WMKillFocus(TMessage& Message);
    virtual void WMKeyDown(TMessage& Message);
    virtual void WMKeyUp(TMessage& Message);
    virtual void WMChar(TMessage& Message);
    virtual void WMHScroll(TMessage& Message);
    virtual void WMVScroll(TMessage& Message);
    virtual void WMGetDlgCode(TMessage& Message);
    virtual void WMSetCursor(TMessage& Message);
    virtual void WMNCHitTest(TMessage& Message);
    virtual void WMMouseWheel(TMessage& Message);
    // The windowed control's notifications: it becomes or stops being the
    // active control, the parent's 3D look changed, its window is shown or
    // hidden; and the property notifications, passed on to the children.
    virtual void CMEnter(TMessage& Message);
    virtual void CMExit(TMessage& Message);
    virtual void CMParentCtl3DChanged(TMessage& Message);
    virtual void CMShowingChanged(TMessage& Message);
    void CMColorChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMCtl3DChanged(TMessage& Message) override;
    void CMShowHintChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;
    void WMSize(TMessage& Message) override;

    void DispatchMessage(TMessage& Message) override;

    // Paints the control's client area on DC (the paint message's ordinary
    // path); TCustomControl paints through its canvas.
    virtual void PaintWindow(HDC DC);

private:
    friend class TControl;
    friend class TWindowWidget;
    friend struct TControlsGlue;

    void InsertControl(TControl* AControl);
    // KeepWindow: the window stays (Qt code moved it elsewhere).
    void RemoveControl(TControl* AControl, bool KeepWindow = false);
    void UpdateTabOrder();
    void LinkParentWidget(QWidget* AWidget);
    void UpdateWidgetGeometry();
    void UpdateWidgetVisible();
    // The window reports a size or position that Qt gave it (a layout).
    void WidgetMovedOrResized(int ALeft, int ATop, int AWidth, int AHeight);
    void WidgetDestroyed();
    void ClientAreaChanged();
    void ParentWidgetDestroyed();
    void ParentWidgetChanged(QWidget* AWidget);
    // The keyboard focus moved to New inside the top-level Qt window Top
    // (New is nullptr for a Qt widget that is none of ours): sends the exits
    // and the entries described at OnEnter.
    static void ActiveControlChanged(TWinControl* New, QWidget* Top);

    HWND FHandle = nullptr;
    QWidget* FParentWidget = nullptr;
    std::unique_ptr<TBrush> FBrush;
    std::vector<TControl*> FControls;     // children, in insertion order
    std::vector<TWinControl*> FTabList;   // windowed children in tab order
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    bool FTabStop = false;
    int FAlignLevel = 0;
    bool FRecreating = false;
    // Set when CM_ENTER arrives, cleared once a CM_EXIT has been handled.
    bool FEntered = false;
    // Connection to the Qt parent widget's destroyed() signal.
    std::shared_ptr<void> FParentWidgetLink;
};

// --- TCustomControl ------------------------------------------------------------------

// A windowed control that draws itself: the paint message binds Canvas() to
// the window's backing image, clipped to the invalid region, and calls Paint.
class TCustomControl : public TWinControl {
public:
    // A custom-drawn control; its window and backing image are made when first
    // needed.
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;

    std::string ClassName() const override { return "TCustomControl"; }

    // Bound to the paint context during a paint message, to the window's
    // backing image (no clipping) outside it, and to a screen context for
    // measuring while the control has no window. Drawing outside a paint
    // message reaches the screen with the next refresh of the window.
    TCanvas* Canvas() const { return FCanvas.get(); }

protected:
    // Draws the control on Canvas(); the default draws nothing.
    virtual void Paint();
    void PaintWindow(HDC DC) override;
    void CreateWnd() override;
    // The canvas draws on the screen's context again once the window goes.
    void DestroyWnd() override;

private:
    void BindCanvas(HDC DC);
    void WindowGone() override;
    std::unique_ptr<TCanvas> FCanvas;
    HDC FBoundDC = nullptr;
    HDC FScreenDC = nullptr;   // the canvas's context while there is no window
};

// --- window functions ------------------------------------------------------------------

// The control behind a window (nullptr for an unknown or destroyed one).
TWinControl* FindControl(HWND Wnd);
// True while Wnd is a live window.
bool IsWindow(HWND Wnd);
// The parent window of Wnd; nullptr for a top-level one.
HWND GetParent(HWND Wnd);
// True when Child lies inside Parent (at any depth; not Parent itself).
bool IsChild(HWND Parent, HWND Child);

// Shows Cursor over the window from now on (a WM_SETCURSOR handler's answer).
void SetWindowCursor(HWND Wnd, TCursor Cursor);

// Sends synchronously through the window's WndProc; 0 for a dead window.
// As for messages that come from the event loop, an exception the handler
// raises goes to Application->HandleException (Perform lets it through).
LRESULT SendMessage(HWND Wnd, unsigned Msg, WPARAM WParam, LPARAM LParam);
// Queues on the event loop; delivered through the window's WndProc unless the
// window is destroyed first, in posting order and before any input event that
// is waiting when it is posted. False for a dead window.
bool PostMessage(HWND Wnd, unsigned Msg, WPARAM WParam, LPARAM LParam);

// Adds Rect (nullptr: the whole client area) to the window's update region;
// Erase asks for WM_ERASEBKGND before the next paint.
bool InvalidateRect(HWND Wnd, const TRect* Rect, bool Erase);
// Takes Rect (nullptr: everything) out of the update region.
bool ValidateRect(HWND Wnd, const TRect* Rect);
// Bounding rectangle of the update region; false when nothing is invalid.
bool GetUpdateRect(HWND Wnd, TRect& Rect);
// Sends WM_PAINT now when something is invalid.
bool UpdateWindow(HWND Wnd);
// The client area of Wnd, in its client coordinates.
TRect GetClientRect(HWND Wnd);

// The window of the widget with Qt's keyboard focus; nullptr when it is
// none of ours.
HWND GetFocus();
// Gives Wnd the keyboard focus; returns the window that had it.
HWND SetFocus(HWND Wnd);
// Mouse capture by window; SetCaptureControl/GetCaptureControl by control.
HWND GetCapture();
// Gives Wnd the mouse capture; returns the window that had it.
HWND SetCapture(HWND Wnd);
// Ends the capture.
bool ReleaseCapture();
// The control with the mouse capture; nullptr when none.
TControl* GetCaptureControl();
// Gives Control the capture; nullptr releases it.
void SetCaptureControl(TControl* Control);

// Painting. BeginPaint returns a context over the window's backing image
// clipped to the update region, validates that region and, when an erase
// was asked for, sends WM_ERASEBKGND first (fErase stays true when no handler
// erased). EndPaint frees the context and refreshes the screen.
struct PAINTSTRUCT {
    // The context to paint with.
    HDC hdc = nullptr;
    // Whether the background was to be erased.
    bool fErase = false;
    // The invalid rectangle being painted.
    TRect rcPaint;
};
// Starts painting the invalid area of Wnd: the context, clipped to it.
HDC BeginPaint(HWND Wnd, PAINTSTRUCT& PS);
// Ends painting; the area is valid again.
bool EndPaint(HWND Wnd, const PAINTSTRUCT& PS);
// A context over the window's backing image (whole client area, no clip) for
// drawing outside a paint message; ReleaseDC frees it and refreshes the screen.
HDC GetDC(HWND Wnd);
// A context over the whole window, frame included, for a WM_NCPAINT handler
// (a window with a border frame is asked to draw it whenever it has a new
// size); ReleaseDC frees it.
HDC GetWindowDC(HWND Wnd);
// Gives back a context GetDC or GetWindowDC handed out.
int ReleaseDC(HWND Wnd, HDC DC);

enum : unsigned { SW_SCROLLCHILDREN = 0x0001, SW_INVALIDATE = 0x0002, SW_ERASE = 0x0004, SW_ROWSALIKE = 0x1000 };
// Moves the pixels of Scroll (nullptr: the client area) by (DX, DY) inside
// the backing image, limited to Clip (nullptr: no limit besides the client
// area). With SW_INVALIDATE the uncovered strip is invalidated (erased with
// SW_ERASE); UpdateRect receives its bounds.
//
// SW_ROWSALIKE (this toolkit's own) tells that, for a vertical move, the
// pixels beside Scroll in its rows look the same after the move as before
// (a plain field, or one that repeats with the distance): the image may
// then move its whole rows, which it does by moving where it starts in its
// store instead of copying the band, while the screen moves only Scroll.
int ScrollWindowEx(HWND Wnd, int DX, int DY, const TRect* Scroll, const TRect* Clip, HRGN UpdateRgn,
                   TRect* UpdateRect, unsigned Flags);

// --- system metrics ----------------------------------------------------------------------

enum : int { SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3 };
// The platform's measure of a system element in pixels (0 for an unknown
// one); the screen is the primary one.
int GetSystemMetrics(int Index);
// The mouse position in screen coordinates.
TPoint GetCursorPos();

// --- placement, pop-up windows and discarded messages ------------------------------------

// SetWindowPos flags.
enum : unsigned {
    SWP_NOSIZE = 0x0001,
    SWP_NOMOVE = 0x0002,
    SWP_NOZORDER = 0x0004,
    SWP_NOREDRAW = 0x0008,
    SWP_NOACTIVATE = 0x0010,
    SWP_SHOWWINDOW = 0x0040,
    SWP_HIDEWINDOW = 0x0080,
};
// Where SetWindowPos puts the window in the z-order.
inline HWND const HWND_TOP = nullptr;

// Moves, sizes, raises, shows or hides a control's window without touching
// the control's Visible property (a window shown this way is visible while
// Visible stays as it was). Position and size go through the control's
// bounds, so Left/Top/Width/Height follow; a pop-up window's bounds are
// screen coordinates. The window gets WM_WINDOWPOSCHANGED afterwards.
bool SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int CX, int CY, unsigned Flags);
// True while the window is shown on the screen (its hosts shown too).
bool IsWindowVisible(HWND Wnd);

// Turns a control's window into a pop-up: a top-level window that lies over
// every other window, is never activated, never takes the keyboard focus and
// keeps the bits under it. The control stays its parent's child (and is
// still freed by its owner); its bounds become screen coordinates.
void MakePopupWindow(TWinControl* Control);

// Removes the next message Msg that would reach Wnd from the keys being
// delivered now: a character whose key-down was consumed must not arrive.
// Keys reach a window as one key-down followed by its characters, so the
// mark lasts until the next key message of that window. The masked edit
// (and so every edit built on it) honours it in its window procedure.
void DiscardPendingMessage(HWND Wnd, unsigned Msg);
// True (and the mark taken) when Message is the one DiscardPendingMessage
// asked to drop for Wnd. A key-down or key-up clears an unused mark.
bool TakeDiscardedMessage(HWND Wnd, const TMessage& Message);

// Time stamp in milliseconds of the last input message taken from the event loop.
long GetMessageTime();
unsigned GetDoubleClickTime();
unsigned GetTickCount();
// The system's beep.
void MessageBeep(unsigned Type);
