// The window of a control on Qt: the widget, its backing image and update
// region, the mapping of Qt events onto messages, and the window functions.
#include "toolkit/ControlsQt.h"
#include "toolkit/BusyWait.h"
#include "toolkit/Accessibility.h"

#include "toolkit/Forms.h"
#include "toolkit/FormsForm.h"
#include "toolkit/Guards.h"

#include <QApplication>
#include <QBackingStore>
#include <QChildEvent>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <optional>
#include <unordered_set>
#include <vector>

namespace {

std::unordered_set<const TWindowWidget*>& LiveWindows()
{
    static std::unordered_set<const TWindowWidget*> Set;
    return Set;
}

// The window that last lost the focus to another window of ours; the next
// WM_SETFOCUS names it.
QPointer<TWindowWidget> GFocusLeaving;
long GMessageTime = 0;

// --- posted messages --------------------------------------------------------------------
//
// A posted message reaches its window before any input that is already
// waiting, as the grid code expects: typing on a closed cell opens the editor
// and posts the typed character to it, and the keys typed after it must land
// behind it. Qt delivers the window system's events (keys, mouse) queued in
// one batch before its own posted events, so a message left in Qt's queue
// would come after a burst of keys that arrived with it. The messages wait in
// a queue of the toolkit's instead, drained in posting order
//   - before the application dispatches the next input event to any object,
//     unless a message is being delivered (its handler may hand Qt events to
//     a child widget; a message posted meanwhile waits for the loop, as a
//     posted message never runs inside the handler that posted it);
//   - when the Qt event posted with each message arrives, so that a quiet
//     loop delivers them too.
// A message whose window is gone by then is dropped.

struct TQueuedMessage {
    QPointer<TWindowWidget> Window;
    unsigned Msg;
    WPARAM WParam;
    LPARAM LParam;
};

std::deque<TQueuedMessage>& PostedQueue()
{
    static std::deque<TQueuedMessage> Queue;
    return Queue;
}

// Messages being delivered through Deliver, nested.
int GDelivering = 0;

QEvent::Type PostedMessageType()
{
    static const auto Type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return Type;
}

void DeliverPostedMessages()
{
    auto& Queue = PostedQueue();
    // One at a time off the front: a handler that drains again (a nested
    // loop) goes on with the next one, and one it posts goes to the end.
    while (!Queue.empty()) {
        TQueuedMessage M = Queue.front();
        Queue.pop_front();
        if (!M.Window.isNull()) M.Window->Deliver(M.Msg, M.WParam, M.LParam);
    }
}

bool IsInputEvent(QEvent::Type T)
{
    switch (T) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: return true;
    default: return false;
    }
}

// Watches every event of the application and drains the posted messages
// before an input event goes anywhere.
class TPostedMessageGate : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* E) override
    {
        if (GDelivering > 0 || PostedQueue().empty() || !IsInputEvent(E->type())) return false;
        QPointer<QObject> Receiver(Watched);
        DeliverPostedMessages();
        // A message that destroyed the receiver ends its input here.
        return Receiver.isNull();
    }
};

void EnsurePostedMessageGate()
{
    static QPointer<TPostedMessageGate> Gate;
    if (!Gate.isNull() || QCoreApplication::instance() == nullptr) return;
    Gate = new TPostedMessageGate(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(Gate.data());
}

// The nearest window of ours at or above W.
TWindowWidget* WindowOf(QWidget* W)
{
    for (; W != nullptr; W = W->parentWidget())
        if (auto* T = dynamic_cast<TWindowWidget*>(W)) return T;
    return nullptr;
}

unsigned MouseKeys(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Mods)
{
    unsigned K = 0;
    if (Buttons & Qt::LeftButton) K |= MK_LBUTTON;
    if (Buttons & Qt::RightButton) K |= MK_RBUTTON;
    if (Buttons & Qt::MiddleButton) K |= MK_MBUTTON;
    if (Mods & Qt::ShiftModifier) K |= MK_SHIFT;
    if (Mods & Qt::ControlModifier) K |= MK_CONTROL;
    return K;
}

uint32_t KeyData(const QKeyEvent* E)
{
    uint32_t D = 1;   // repeat count
    if (E->isAutoRepeat()) D |= 1u << 30;
    if (E->modifiers() & Qt::AltModifier) D |= KF_ALTDOWN_BIT;
    if (E->modifiers() & Qt::ShiftModifier) D |= KF_SHIFTDOWN_BIT;
    if (E->modifiers() & Qt::ControlModifier) D |= KF_CTRLDOWN_BIT;
    return D;
}

uint16_t VirtualKeyOf(const QKeyEvent* E)
{
    const int K = E->key();
    const bool Keypad = (E->modifiers() & Qt::KeypadModifier) != 0;
    if (K >= Qt::Key_0 && K <= Qt::Key_9) return static_cast<uint16_t>(Keypad ? VK_NUMPAD0 + (K - Qt::Key_0) : K);
    if (K >= Qt::Key_A && K <= Qt::Key_Z) return static_cast<uint16_t>(K);
    if (K >= Qt::Key_F1 && K <= Qt::Key_F12) return static_cast<uint16_t>(VK_F1 + (K - Qt::Key_F1));
    switch (K) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Asterisk: return Keypad ? VK_MULTIPLY : 0;
    case Qt::Key_Plus: return Keypad ? VK_ADD : 0;
    case Qt::Key_Minus: return Keypad ? VK_SUBTRACT : 0;
    case Qt::Key_Slash: return Keypad ? VK_DIVIDE : 0;
    case Qt::Key_Period: return Keypad ? VK_DECIMAL : 0;
    default: return 0;
    }
}

QRect ToQRect(const TRect& R)
{
    return QRect(R.Left, R.Top, R.Width(), R.Height());
}

TRect ToTRect(const QRect& R)
{
    return TRect{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
}

void FillEdge(QPainter& P, const QRect& R, int Width, TColor TopLeft, TColor BottomRight)
{
    const QColor TL = QColor::fromRgb(ColorRefToRgb32(static_cast<COLORREF>(ColorToRGB(TopLeft))));
    const QColor BR = QColor::fromRgb(ColorRefToRgb32(static_cast<COLORREF>(ColorToRGB(BottomRight))));
    for (int I = 0; I < Width; ++I) {
        const QRect E = R.adjusted(I, I, -I, -I);
        P.fillRect(QRect(E.left(), E.top(), E.width(), 1), TL);
        P.fillRect(QRect(E.left(), E.top(), 1, E.height()), TL);
        P.fillRect(QRect(E.left(), E.bottom(), E.width(), 1), BR);
        P.fillRect(QRect(E.right(), E.top(), 1, E.height()), BR);
    }
}

}   // namespace

// The scroll bar module defines the real one; a program that does not link
// it shows no bars, so they take no room.
__attribute__((weak)) QSize ScrollBarSpace(const TWindowWidget*)
{
    return QSize(0, 0);
}

int BorderWidthOf(uint32_t Style, uint32_t ExStyle)
{
    int B = 0;
    if (Style & WS_BORDER) B += 1;
    if (ExStyle & WS_EX_CLIENTEDGE) B += 2;
    else if (ExStyle & WS_EX_STATICEDGE) B += 1;
    return B;
}

Qt::CursorShape CursorShapeOf(TCursor Cursor)
{
    switch (Cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

TWindowWidget* LiveWindow(HWND Wnd)
{
    if (Wnd == nullptr) return nullptr;
    return LiveWindows().count(Wnd) != 0 ? Wnd : nullptr;
}

// --- the widget ---------------------------------------------------------------------------

TWindowWidget::TWindowWidget(TWinControl* AControl, const TCreateParams& Params, QWidget* AParent)
    : QWidget(AParent), FControl(AControl), FStyle(Params.Style), FExStyle(Params.ExStyle),
      FClassStyle(Params.WindowClassStyle), FBorder(BorderWidthOf(Params.Style, Params.ExStyle))
{
    LiveWindows().insert(this);
    // A reader may ask for any window from now on.
    InstallAccessibility();
    // Every pixel comes from the backing image and the border.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    // Drawing outside a paint message (an xor frame, a sizing line) shows by
    // itself, on the event loop's next turn: the first mark asks Qt for an
    // update of its own rectangle and posts a Refresh for whatever is drawn
    // after it. The Refresh runs before Qt's update request, which shows
    // both.
    FDamage = std::make_shared<TDamage>();
    FDamage->Notify = [Self = QPointer<TWindowWidget>(this)](const QRect& First) {
        if (Self.isNull() || Self->FInPaintEvent) return;
        Self->update(First.translated(Self->FBorder, Self->FBorder));
        QMetaObject::invokeMethod(
            Self.data(), [Self] { if (!Self.isNull()) Self->Refresh(); }, Qt::QueuedConnection);
    };
    // A context about to draw on the image, or read it, needs the pixels
    // that only the backing store has.
    FDamage->Prepare = [Self = QPointer<TWindowWidget>(this)](const QRect& Area) {
        if (!Self.isNull()) Self->SyncImage(QRegion(Area));
    };
    FWindowDC = CreateImageDC(&FImage);
    SetDCDamage(FWindowDC, FDamage);
}

TWindowWidget::~TWindowWidget()
{
    LiveWindows().erase(this);
    // A context of the window may outlive it.
    FDamage->Notify = nullptr;
    FDamage->Prepare = nullptr;
    // Qt is destroying the widget (its parent went away): the control must
    // drop every reference to it, the canvas context included, first.
    if (FControl != nullptr) {
        TWinControl* C = FControl;
        FControl = nullptr;
        C->WidgetDestroyed();
    }
    DeleteDC(FWindowDC);
}

void TWindowWidget::Reconfigure(const TCreateParams& Params)
{
    FStyle = Params.Style;
    FExStyle = Params.ExStyle;
    FClassStyle = Params.WindowClassStyle;
    FBorder = BorderWidthOf(Params.Style, Params.ExStyle);
    update();
}

namespace {

// Spare rows kept above and below the image in its store: how far the image
// can slide before the store is rearranged (one move of the whole image).
int StoreMargin(int Height)
{
    return std::max(Height / 4, 16);
}

void ReleaseStore(void* Info)
{
    delete static_cast<std::shared_ptr<uint32_t[]>*>(Info);
}

// Distance logical pixels as device pixels at Scale; false when that is no
// whole number of them.
bool DeviceDistance(qreal Scale, int Distance, int& Device)
{
    const qreal D = Distance * Scale;
    Device = static_cast<int>(std::lround(D));
    return std::abs(D - Device) < 1e-6;
}

}   // namespace

void TWindowWidget::PlaceInNewStore(const QImage& Pixels, int Width, int Height)
{
    const int Margin = StoreMargin(Height);
    const size_t Size = static_cast<size_t>(Width) * static_cast<size_t>(Height + 2 * Margin);
    // A previous store may still be read through a copy of the image taken
    // elsewhere; it is never written again, and goes with its last view.
    FStore.reset(new uint32_t[Size]);
    FStoreWidth = Width;
    FStoreRows = Height + 2 * Margin;
    FViewHeight = Height;
    // The spare rows are written here too, so that the memory a window needs
    // is taken at its sizing and not bit by bit as it scrolls.
    std::fill_n(FStore.get(), Size, 0xFFFFFFFFu);
    const int CopyW = std::min(Pixels.width(), Width);
    const int CopyH = std::min(Pixels.height(), Height);
    for (int Y = 0; Y < CopyH; ++Y)
        std::copy_n(reinterpret_cast<const uint32_t*>(Pixels.constScanLine(Y)), CopyW, StoreRow(Margin + Y));
    ShowStoreAt(Margin);
}

void TWindowWidget::ShowStoreAt(int Origin)
{
    FOrigin = Origin;
    FImage = QImage(reinterpret_cast<uchar*>(StoreRow(Origin)), FStoreWidth, FViewHeight,
                    static_cast<qsizetype>(FStoreWidth) * 4, QImage::Format_RGB32, ReleaseStore,
                    new std::shared_ptr<uint32_t[]>(FStore));
    FImage.setDevicePixelRatio(FScale);
}

void TWindowWidget::SyncClientSize(int Width, int Height)
{
    Width = std::max(Width, 0);
    Height = std::max(Height, 0);
    const bool Redraw = (Width != FClientWidth && (FClassStyle & CS_HREDRAW)) ||
                        (Height != FClientHeight && (FClassStyle & CS_VREDRAW));
    FClientWidth = Width;
    FClientHeight = Height;
    FitImage(Redraw);
}

QSize TWindowWidget::VisibleExtent() const
{
    // The client area in the coordinates of each ancestor in turn, cut to
    // the ancestor's own rectangle, up to the top-level window. 64 bits: a
    // control's nominal size may be near the largest int.
    int64_t L = FBorder, T = FBorder;
    int64_t R = L + FClientWidth, B = T + FClientHeight;
    int64_t OffX = 0, OffY = 0;
    for (const QWidget* W = this; !W->isWindow(); W = W->parentWidget()) {
        const QWidget* P = W->parentWidget();
        if (P == nullptr) break;
        OffX += W->x();
        OffY += W->y();
        L = std::max<int64_t>(L + W->x(), 0);
        T = std::max<int64_t>(T + W->y(), 0);
        R = std::min<int64_t>(R + W->x(), P->width());
        B = std::min<int64_t>(B + W->y(), P->height());
    }
    // Back in client coordinates: only the far corner matters, since the
    // image starts at the client area's top-left corner.
    const int64_t Right = R - OffX - FBorder, Bottom = B - OffY - FBorder;
    if (R <= L || B <= T || Right <= 0 || Bottom <= 0) return QSize(0, 0);
    // Never more than a screen can show at once, or than the top-level
    // window holds where that is larger than its screen: a picture of the
    // window takes in all of it (an offscreen screen is small, and at a ratio
    // of 2 the demo's form is already wider than it). A window larger than
    // any screen still costs no more than 4096 device pixels a side.
    const QScreen* S = screen();
    QSize Limit = S != nullptr ? S->size() : QSize(4096, 4096);
    const int Cap = static_cast<int>(4096 / std::max<qreal>(devicePixelRatio(), 1));
    Limit = Limit.expandedTo(window()->size().boundedTo(QSize(Cap, Cap)));
    return QSize(static_cast<int>(std::min<int64_t>({Right, FClientWidth, Limit.width()})),
                 static_cast<int>(std::min<int64_t>({Bottom, FClientHeight, Limit.height()})));
}

void TWindowWidget::FitImage(bool Redraw)
{
    const QSize E = VisibleExtent();
    const int Width = E.width(), Height = E.height();
    const int OldW = FImageSize.width();
    const int OldH = FImageSize.height();
    // The window went to a screen of another ratio: every pixel is drawn
    // again at the new one.
    const qreal Scale = devicePixelRatio();
    const bool NewScale = Scale != FScale;
    if (NewScale) Redraw = true;
    if (OldW == Width && OldH == Height && !Redraw) return;
    if (OldW != Width || OldH != Height || NewScale) {
        GdiFlushImage(&FImage);
        // Pixels kept in place stay where the store has them; at a new
        // ratio nothing is kept.
        FStale = NewScale ? QRegion() : FStale & QRect(0, 0, Width, Height);
        FScale = Scale;
        if (Width == 0 || Height == 0) {
            FStore.reset();
            FImage = QImage();
            FImageSize = QSize(0, 0);
        } else {
            // Old shares the pixels (and the store) until the new store has
            // them.
            const QImage Old = NewScale ? QImage() : FImage;
            FImageSize = QSize(Width, Height);
            PlaceInNewStore(Old, GdiToDevice(Scale, Width), GdiToDevice(Scale, Height));
        }
        // The store is new and the bars around the client area may have
        // come or gone: the screen takes the whole window again.
        update();
    }
    const QRect All(0, 0, Width, Height);
    UpdateRgn &= All;
    Invalidate(Redraw ? QRegion(All) : QRegion(All).subtracted(QRegion(0, 0, OldW, OldH)), true);
}

bool TWindowWidget::ShiftImageOrigin(int Top, int Bottom, int DY, int Left, int Right)
{
    if (Right < 0) Right = FImageSize.width();
    if (FImage.isNull() || DY == 0 || Top < 0 || Bottom > FImageSize.height() || Top >= Bottom || Left < 0 ||
        Right > FImageSize.width() || Left >= Right)
        return false;
    // In device pixels from here on; a move that is no whole number of them
    // cannot be made by moving pixels.
    if (!DeviceDistance(FScale, DY, DY)) return false;
    Top = GdiToDevice(FScale, Top);
    Bottom = GdiToDevice(FScale, Bottom);
    Left = GdiToDevice(FScale, Left);
    Right = Right == FImageSize.width() ? FImage.width() : GdiToDevice(FScale, Right);
    const int Width = FImage.width();
    const int Height = FImage.height();
    const int Margin = StoreMargin(Height);
    if (DY > Margin || -DY > Margin) return false;
    // No painter may keep writing through the old view.
    GdiFlushImage(&FImage);
    // A copy of the image taken elsewhere shares the store: writing into it
    // would change the copy's pixels, and a write through the image since
    // then has given the image memory of its own. The store is left to the
    // copy and the window takes a new one.
    const bool InStore = FStore && FStoreWidth == Width && FViewHeight == Height && FImage.isDetached() &&
                         FImage.constBits() == reinterpret_cast<const uchar*>(StoreRow(FOrigin));
    if (!InStore) PlaceInNewStore(FImage, Width, Height);
    const size_t RowBytes = static_cast<size_t>(Width) * 4;
    int Origin = FOrigin;
    if (Origin - DY < 0 || Origin - DY + Height > FStoreRows) {
        // Out of spare rows: the image goes to the far end of the store, so
        // that scrolling on the same way has both margins before it needs
        // the next move of the whole image.
        const int Target = DY < 0 ? 0 : FStoreRows - Height;
        std::memmove(StoreRow(Target), StoreRow(Origin), RowBytes * static_cast<size_t>(Height));
        Origin = Target;
    }
    const int NewOrigin = Origin - DY;
    // The moved pixels are in place once the origin moves; the others (the
    // rows outside Top..Bottom, and in those rows the columns outside
    // Left..Right) are copied to where the new origin puts them. Each row
    // goes -DY rows down in the store, so the rows are taken in the order
    // that reads every row before another one lands on it; a moved row's
    // own pixels are never written.
    const size_t LeftBytes = static_cast<size_t>(Left) * 4, RightBytes = static_cast<size_t>(Width - Right) * 4;
    const auto Keep = [&](int Y) {
        uint32_t* To = StoreRow(NewOrigin + Y);
        const uint32_t* From = StoreRow(Origin + Y);
        if (Y < Top || Y >= Bottom) {
            std::memcpy(To, From, RowBytes);
            return;
        }
        if (LeftBytes != 0) std::memcpy(To, From, LeftBytes);
        if (RightBytes != 0) std::memcpy(To + Right, From + Right, RightBytes);
    };
    const bool Whole = Left == 0 && Right == Width;
    if (DY < 0) {
        for (int Y = Height - 1; Y >= 0; --Y)
            if (!Whole || Y < Top || Y >= Bottom) Keep(Y);
    } else {
        for (int Y = 0; Y < Height; ++Y)
            if (!Whole || Y < Top || Y >= Bottom) Keep(Y);
    }
    ShowStoreAt(NewOrigin);
    return true;
}

void TWindowWidget::Invalidate(const QRegion& Region, bool Erase)
{
    const QRegion R = Region & QRect(QPoint(0, 0), FImageSize);
    if (R.isEmpty()) return;
    UpdateRgn += R;
    if (Erase) EraseNeeded = true;
    if (!FInPaintEvent) update(R.translated(FBorder, FBorder));
}

void TWindowWidget::ClientAreaChanged()
{
    if (FControl != nullptr) FControl->ClientAreaChanged();
}

void TWindowWidget::Refresh()
{
    if (FInPaintEvent) return;
    QRegion Changed = FPainted;
    FPainted = QRegion();
    Changed += FDamage->Take();
    if (!Changed.isEmpty()) update(Changed.translated(FBorder, FBorder));
}

void TWindowWidget::ScrollScreen(const QRect& Scroll, const QRect& Clip, int DX, int DY)
{
    // Only pixels inside Clip changed in the image.
    if (Clip.isEmpty()) return;
    // Qt moves the pixels of its backing store, and with them whatever it
    // was waiting to repaint there; the strip the move uncovers is repainted
    // from the image. A child widget inside the area would be moved along
    // with the pixels, so then the area is copied from the image instead,
    // as is a scroll that brings pixels from outside its clip.
    if (FInPaintEvent) {
        FDamage->Add(Clip);
        return;
    }
    const QRect Screen = Scroll.translated(FBorder, FBorder);
    bool Move = Scroll == Clip && (DX != 0 || DY != 0);
    for (QObject* O : children()) {
        const auto* C = qobject_cast<QWidget*>(O);
        if (Move && C != nullptr && !C->isWindow() && C->isVisible() && C->geometry().intersects(Screen)) Move = false;
    }
    if (Move)
        scroll(DX, DY, Screen);
    else
        update(Clip.translated(FBorder, FBorder));
}

LRESULT TWindowWidget::Deliver(unsigned Msg, WPARAM WParam, LPARAM LParam)
{
    if (FControl == nullptr) return 0;
    TMessage M;
    M.Msg = Msg;
    M.WParam = WParam;
    M.LParam = LParam;
    TWinControl* C = FControl;
    TCountGuard Delivering(GDelivering);
    try {
        C->WndProc(M);
    } catch (...) {
        Application->HandleException(C);
    }
    return M.Result;
}

namespace {

// The events whose handling Qt or our window code cannot have re-entered
// by the event loop (see TPumpBarrier): a read they start runs unpumped.
bool BarsPump(QEvent::Type T)
{
    switch (T) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::LayoutRequest:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::ParentChange:
    case QEvent::ParentAboutToChange:
    case QEvent::Close:
    case QEvent::WindowStateChange:
    case QEvent::ScreenChangeInternal:
    case QEvent::StyleChange:
    case QEvent::FontChange: return true;
    default: return false;
    }
}

} // namespace

bool TWindowWidget::event(QEvent* E)
{
    std::optional<TPumpBarrier> Barrier;
    if (BarsPump(E->type())) Barrier.emplace();
    if (E->type() == PostedMessageType()) {
        // This message and every one posted before it, to whichever window.
        DeliverPostedMessages();
        return true;
    }
    if (E->type() == QEvent::ScreenChangeInternal) {
        // A screen of another ratio: the image follows at once (a paint
        // would find it too).
        const bool Done = QWidget::event(E);
        FitImage(false);
        return Done;
    }
    if (E->type() == QEvent::ChildAdded) {
        QObject* Child = static_cast<QChildEvent*>(E)->child();
        if (Child != nullptr && Child->isWidgetType()) Child->installEventFilter(this);
    }
    if (E->type() == QEvent::Hide && !FStale.isEmpty()) {
        // Whatever is under a hidden window is painted over it in the store.
        const QRegion Old = FStale;
        FStale = QRegion();
        Invalidate(Old, false);
    }
    if (E->type() == QEvent::ParentChange) {
        if (FControl != nullptr) {
            FControl->ParentWidgetChanged(parentWidget());
            ReportGeometry();
        }
        FitImage(false);
    }
    // Tab moves the focus unless the control claims the key.
    if (E->type() == QEvent::KeyPress && FControl != nullptr) {
        auto* K = static_cast<QKeyEvent*>(E);
        if ((K->key() == Qt::Key_Tab || K->key() == Qt::Key_Backtab) &&
            !(K->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const LRESULT Code = Deliver(WM_GETDLGCODE, 0, 0);
            if (Code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) {
                keyPressEvent(K);
                return true;
            }
        }
    }
    return QWidget::event(E);
}

bool TWindowWidget::ClientCovered(bool ChildrenAllowed) const
{
    QRect Area(FBorder, FBorder, FImageSize.width(), FImageSize.height());
    if (!ChildrenAllowed)
        for (const QObject* O : children()) {
            const auto* C = qobject_cast<const QWidget*>(O);
            if (C != nullptr && !C->isWindow() && C->isVisible() && C->geometry().intersects(Area)) return true;
        }
    // Later children of a parent are stacked above the earlier ones.
    for (const QWidget* W = this; !W->isWindow(); W = W->parentWidget()) {
        const QWidget* P = W->parentWidget();
        if (P == nullptr) break;
        Area.translate(W->pos());
        bool Above = false;
        for (const QObject* O : P->children()) {
            if (O == W) {
                Above = true;
                continue;
            }
            const auto* S = Above ? qobject_cast<const QWidget*>(O) : nullptr;
            if (S != nullptr && !S->isWindow() && S->isVisible() && S->geometry().intersects(Area)) return true;
        }
    }
    return false;
}

bool TWindowWidget::FindStorePlace(TStorePlace& Place, bool ChildrenAllowed) const
{
    if (FImage.isNull() || FImage.format() != QImage::Format_RGB32 || !isVisible()) return false;
    const QWidget* Top = window();
    QBackingStore* BS = Top->backingStore();
    QPaintDevice* Device = BS != nullptr ? BS->paintDevice() : nullptr;
    if (Device == nullptr || Device->devType() != QInternal::Image) return false;
    auto* Store = static_cast<QImage*>(Device);
    // The X11 store is premultiplied ARGB even for an opaque window: the
    // same memory as RGB32, and every pixel painted here is opaque.
    if ((Store->format() != QImage::Format_RGB32 && Store->format() != QImage::Format_ARGB32_Premultiplied) ||
        Store->devicePixelRatio() != FScale)
        return false;
    // The client area's device origin in the store; at a fractional ratio
    // it may fall between device pixels, where Qt's copy would resample.
    const QPoint At = mapTo(Top, QPoint(FBorder, FBorder));
    int X = 0, Y = 0;
    if (!DeviceDistance(FScale, At.x(), X) || !DeviceDistance(FScale, At.y(), Y)) return false;
    if (X < 0 || Y < 0 || X + FImage.width() > Store->width() || Y + FImage.height() > Store->height()) return false;
    if (ClientCovered(ChildrenAllowed)) return false;
    Place.Store = Store;
    Place.Bits = Store->constBits();
    Place.Size = Store->size();
    Place.Stride = Store->bytesPerLine();
    Place.Origin = QPoint(X, Y);
    return true;
}

void TWindowWidget::SyncImage(const QRegion& Region, bool ChildrenAllowed)
{
    if (FStale.isEmpty()) return;
    const QRegion Part = FStale & Region;
    if (Part.isEmpty()) return;
    FStale -= Part;
    TStorePlace Now;
    const bool Same = FindStorePlace(Now, ChildrenAllowed) && Now.SamePixels(FStorePlace);
    if (!Same) {
        // The store may hold something else there by now.
        Invalidate(Part, false);
        return;
    }
    uchar* Bits = FImage.bits();
    const qsizetype Stride = FImage.bytesPerLine();
    for (const QRect& R : Part) {
        const QRect D = GdiToDevice(FScale, R) & FImage.rect();
        for (int Y = D.top(); Y <= D.bottom(); ++Y)
            std::memcpy(Bits + Y * Stride + static_cast<qsizetype>(D.left()) * 4,
                        Now.Bits + (Now.Origin.y() + Y) * Now.Stride +
                            static_cast<qsizetype>(Now.Origin.x() + D.left()) * 4,
                        static_cast<size_t>(D.width()) * 4);
    }
}

bool TWindowWidget::StoreImageScrolls()
{
    static const bool Offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    return Offscreen;
}

void TWindowWidget::MoveStale(const QRect& Band, int DX, int DY)
{
    if (FStale.isEmpty()) return;
    FStale = FStale.subtracted(QRegion(Band)) + (FStale.translated(DX, DY) & Band);
}

void TWindowWidget::paintEvent(QPaintEvent* E)
{
    // An ancestor may have grown or moved since, showing more of the client
    // area: the image takes it in, and the new part is painted now.
    if (!FInPaintEvent) FitImage(false);
    const QRegion Shown = E->region();
    const QPoint Offset(FBorder, FBorder);
    const QRect Client(QPoint(0, 0), FImageSize);
    const QRegion Asked = Shown.translated(-Offset) & Client;
    // Qt asks again for pixels that only its store had: the store no longer
    // holds them (an expose, a widget over them went away) or the picture
    // goes somewhere else. They are painted again.
    if (FControl != nullptr && !FInPaintEvent && !FStale.isEmpty()) {
        const QRegion Lost = FStale & Asked;
        if (!Lost.isEmpty()) {
            FStale -= Lost;
            UpdateRgn += Lost;
        }
    }
    // A pending update region is painted first, as the paint message that
    // the system would send now. Where Qt paints this widget into its
    // backing store and nothing covers it, the message paints straight into
    // the store, so that every pixel is written once; the image fetches
    // those pixels only when something reads or draws on it (SyncImage).
    // The message then paints only what Qt asked for: the rest of the
    // update region waits for the paint event that will show it.
    if (FControl != nullptr && !UpdateRgn.isEmpty() && !FInPaintEvent) {
        TStorePlace Place;
        QPoint RedirectOffset;
        QImage View;
        QRegion Later;
        const bool Direct = FindStorePlace(Place, false) && redirected(&RedirectOffset) == Place.Store &&
                            RedirectOffset == -mapTo(window(), QPoint(0, 0));
        if (Direct) {
            if (!Place.SamePixels(FStorePlace) && !FStale.isEmpty()) {
                const QRegion Old = FStale;
                FStale = QRegion();
                Invalidate(Old, false);
            }
            FStorePlace = Place;
            View = QImage(Place.Store->bits() + Place.Origin.y() * Place.Stride +
                              static_cast<qsizetype>(Place.Origin.x()) * 4,
                          FImage.width(), FImage.height(), Place.Stride, QImage::Format_RGB32);
            View.setDevicePixelRatio(FScale);
            Later = UpdateRgn.subtracted(Asked);
            UpdateRgn &= Asked;
            FDirect = &View;
        }
        FInPaintEvent = true;
        QPointer<TWindowWidget> Self(this);
        Deliver(WM_PAINT, 0, 0);
        if (Self.isNull()) return;
        FInPaintEvent = false;
        if (Direct) {
            GdiFlushImage(&View);
            FDirect = nullptr;
            if (!Later.isEmpty()) {
                UpdateRgn += Later;
                update(Later.translated(Offset));
            }
        }
    }
    // A window whose size is new is asked once to draw its own frame
    // (WM_NCPAINT, drawing through GetWindowDC); one that does not keeps the
    // standard frame.
    if (FControl != nullptr && (FStyle & WS_BORDER) && FFrameAsked != size() && !FInPaintEvent) {
        FFrameAsked = size();
        FFrame = QImage();
        FInPaintEvent = true;
        QPointer<TWindowWidget> Self(this);
        Deliver(WM_NCPAINT, 1, 0);
        if (Self.isNull()) return;
        FInPaintEvent = false;
    }
    // What was drawn shows now as far as this paint reaches; the rest of it
    // with the next one.
    QRegion Changed = FPainted;
    FPainted = QRegion();
    Changed += FDamage->Take();
    if (!Changed.isEmpty()) {
        const QRegion Rest = Changed.translated(FBorder, FBorder).subtracted(Shown);
        if (!Rest.isEmpty()) update(Rest);
    }
    QPainter P(this);
    const QRect R = rect();
    int Inset = 0;
    if (FStyle & WS_BORDER) {
        if (GdiLogicalSize(FFrame) == R.size()) {
            const QRegion Ring = QRegion(R).subtracted(QRegion(R.adjusted(1, 1, -1, -1)));
            P.setClipRegion(Ring);
            P.drawImage(0, 0, FFrame);
            P.setClipping(false);
        } else {
            FillEdge(P, R, 1, clWindowFrame, clWindowFrame);
        }
        Inset = 1;
    }
    const QRect Inner = R.adjusted(Inset, Inset, -Inset, -Inset);
    if (FExStyle & WS_EX_CLIENTEDGE) {
        FillEdge(P, Inner, 1, clBtnShadow, clBtnHighlight);
        FillEdge(P, Inner.adjusted(1, 1, -1, -1), 1, cl3DDkShadow, cl3DLight);
    } else if (FExStyle & WS_EX_STATICEDGE) {
        FillEdge(P, Inner, 1, clBtnShadow, clBtnHighlight);
    }
    // Only the pixels Qt asks for are copied, and of those only the ones
    // the store does not hold already.
    const QRegion Copy = FStale.isEmpty() ? Asked : Asked.subtracted(FStale);
    for (const QRect& Src : Copy) {
        if (FScale == 1)
            P.drawImage(Src.topLeft() + Offset, FImage, Src);
        else
            P.drawImage(QRectF(Src.translated(Offset)), FImage, QRectF(GdiToDevice(FScale, Src)));
    }
}

bool TWindowWidget::eventFilter(QObject* Watched, QEvent* E)
{
    // A child widget coming into view is painted over the client area: the
    // pixels under it that only the store has are fetched while it still
    // has them.
    if (E->type() == QEvent::Show && Watched->parent() == this && !FStale.isEmpty())
        SyncImage(QRegion(QRect(QPoint(0, 0), FImageSize)), true);
    return QWidget::eventFilter(Watched, E);
}

void TWindowWidget::ReportGeometry()
{
    if (FControl == nullptr) return;
    const TWindowWidget* ParentWindow = dynamic_cast<TWindowWidget*>(parentWidget());
    const int Off = ParentWindow != nullptr ? ParentWindow->Border() : 0;
    const QRect G = geometry();
    FControl->WidgetMovedOrResized(G.x() - Off, G.y() - Off, G.width(), G.height());
}

void TWindowWidget::resizeEvent(QResizeEvent*)
{
    ReportGeometry();
}

void TWindowWidget::moveEvent(QMoveEvent*)
{
    // What only the store had was left at the old place.
    if (!FStale.isEmpty()) {
        const QRegion Old = FStale;
        FStale = QRegion();
        Invalidate(Old, false);
    }
    ReportGeometry();
    // Where the window sits on its parent decides how much of it can show.
    FitImage(false);
}

void TWindowWidget::focusInEvent(QFocusEvent*)
{
    TWindowWidget* Prev = GFocusLeaving.data();
    GFocusLeaving.clear();
    if (Prev == this) Prev = nullptr;
    // The exits and entries come before the new control's own WM_SETFOCUS.
    // A refused exit ends the focus change there, as an exception from the
    // window procedure would.
    QPointer<TWindowWidget> Self(this);
    if (FControl != nullptr) {
        try {
            TWinControl::ActiveControlChanged(FControl, window());
        } catch (...) {
            Application->HandleException(FControl);
            return;
        }
    }
    // A handler may have moved the focus on or destroyed this window.
    if (Self.isNull() || !hasFocus()) return;
    Deliver(WM_SETFOCUS, reinterpret_cast<WPARAM>(Prev), 0);
}

void TWindowWidget::closeEvent(QCloseEvent* E)
{
    // A form may refuse to close (an edit that cannot be saved yet keeps its
    // window); a refusal by exception is shown and refuses too.
    auto* Form = dynamic_cast<TForm*>(FControl);
    bool CanClose = true;
    if (Form != nullptr) {
        try {
            CanClose = Form->CloseQuery();
        } catch (...) {
            Application->HandleException(Form);
            CanClose = false;
        }
    }
    if (CanClose) E->accept();
    else E->ignore();
}

void TWindowWidget::focusOutEvent(QFocusEvent*)
{
    // Qt has already made the new focus widget current.
    QWidget* NextWidget = QApplication::focusWidget();
    TWindowWidget* Next = WindowOf(NextWidget);
    if (Next == this) Next = nullptr;
    GFocusLeaving = Next != nullptr ? this : nullptr;
    QPointer<TWindowWidget> Self(this);
    QWidget* Top = window();
    Deliver(WM_KILLFOCUS, reinterpret_cast<WPARAM>(Next), 0);
    // A Qt widget of the same window that is none of ours took the focus: our
    // controls stop being active. (Focus going to one of ours is handled by
    // its focus-in; focus leaving the window changes nothing.)
    if (NextWidget != nullptr && WindowOf(NextWidget) == nullptr && NextWidget->window() == Top &&
        QApplication::focusWidget() == NextWidget) {
        try {
            TWinControl::ActiveControlChanged(nullptr, Top);
        } catch (...) {
            Application->HandleException(Self.isNull() ? nullptr : FControl);
        }
    }
}

void TWindowWidget::DeliverMouse(QMouseEvent* E, unsigned Msg)
{
    GMessageTime = static_cast<long>(E->timestamp());
    QPointer<TWindowWidget> Target(this);
    if (auto* Captured = dynamic_cast<TWinControl*>(GetCaptureControl()))
        if (Captured->HandleAllocated()) Target = LiveWindow(Captured->Handle());
    if (Target.isNull()) return;
    const QPoint Global = E->globalPosition().toPoint();
    const QPoint Local = Target->mapFromGlobal(Global) - QPoint(Target->Border(), Target->Border());
    const unsigned Keys = MouseKeys(E->buttons(), E->modifiers());
    if (Msg == WM_MOUSEMOVE || Msg == WM_LBUTTONDOWN || Msg == WM_RBUTTONDOWN || Msg == WM_MBUTTONDOWN) {
        const LRESULT Hit = Target->Deliver(WM_NCHITTEST, 0, MAKELPARAM(Global.x(), Global.y()));
        if (Target.isNull()) return;
        Target->Deliver(WM_SETCURSOR, reinterpret_cast<WPARAM>(Target.data()),
                        MAKELPARAM(static_cast<int>(Hit), static_cast<int>(Msg)));
        if (Target.isNull()) return;
    }
    Target->Deliver(Msg, Keys, MAKELPARAM(Local.x(), Local.y()));
    // Handlers may draw outside a paint message (xor lines); show it.
    if (!Target.isNull()) Target->Refresh();
    E->accept();
}

void TWindowWidget::mousePressEvent(QMouseEvent* E)
{
    switch (E->button()) {
    case Qt::LeftButton: DeliverMouse(E, WM_LBUTTONDOWN); break;
    case Qt::RightButton: DeliverMouse(E, WM_RBUTTONDOWN); break;
    case Qt::MiddleButton: DeliverMouse(E, WM_MBUTTONDOWN); break;
    default: QWidget::mousePressEvent(E); break;
    }
}

void TWindowWidget::mouseDoubleClickEvent(QMouseEvent* E)
{
    const bool Dbl = (FClassStyle & CS_DBLCLKS) != 0;
    switch (E->button()) {
    case Qt::LeftButton: DeliverMouse(E, Dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN); break;
    case Qt::RightButton: DeliverMouse(E, Dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN); break;
    case Qt::MiddleButton: DeliverMouse(E, Dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN); break;
    default: QWidget::mouseDoubleClickEvent(E); break;
    }
}

void TWindowWidget::mouseReleaseEvent(QMouseEvent* E)
{
    switch (E->button()) {
    case Qt::LeftButton: DeliverMouse(E, WM_LBUTTONUP); break;
    case Qt::RightButton: DeliverMouse(E, WM_RBUTTONUP); break;
    case Qt::MiddleButton: DeliverMouse(E, WM_MBUTTONUP); break;
    default: QWidget::mouseReleaseEvent(E); break;
    }
}

void TWindowWidget::mouseMoveEvent(QMouseEvent* E)
{
    DeliverMouse(E, WM_MOUSEMOVE);
}

void TWindowWidget::wheelEvent(QWheelEvent* E)
{
    GMessageTime = static_cast<long>(E->timestamp());
    const QPoint Global = E->globalPosition().toPoint();
    const unsigned Keys = MouseKeys(E->buttons(), E->modifiers());
    const LRESULT Handled = Deliver(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(Keys), E->angleDelta().y()),
                                    MAKELPARAM(Global.x(), Global.y()));
    // An unhandled wheel goes on to the parent, as the system does.
    if (Handled != 0) E->accept();
    else E->ignore();
}

void TWindowWidget::keyPressEvent(QKeyEvent* E)
{
    GMessageTime = static_cast<long>(E->timestamp());
    QPointer<TWindowWidget> Self(this);
    const uint32_t Data = KeyData(E);
    const bool Alt = (E->modifiers() & Qt::AltModifier) != 0;
    const uint16_t VK = VirtualKeyOf(E);
    if (VK != 0) Deliver(Alt ? WM_SYSKEYDOWN : WM_KEYDOWN, VK, Data);
    // The characters of the key follow its key-down, as after the classic
    // TranslateMessage. Delete produces no character there.
    const QList<uint> Chars = E->text().toUcs4();
    for (uint Ch : Chars) {
        if (Self.isNull()) return;
        if (Ch == 0x7F) continue;
        Deliver(Alt ? WM_SYSCHAR : WM_CHAR, Ch, static_cast<LPARAM>(Data));
    }
    if (!Self.isNull()) Refresh();
    E->accept();
}

void TWindowWidget::keyReleaseEvent(QKeyEvent* E)
{
    GMessageTime = static_cast<long>(E->timestamp());
    const uint16_t VK = VirtualKeyOf(E);
    const bool Alt = (E->modifiers() & Qt::AltModifier) != 0;
    if (VK != 0) Deliver(Alt ? WM_SYSKEYUP : WM_KEYUP, VK, static_cast<LPARAM>(KeyData(E) | (3u << 30)));
    E->accept();
}

void TWindowWidget::enterEvent(QEnterEvent*)
{
    Deliver(CM_MOUSEENTER, 0, 0);
}

void TWindowWidget::leaveEvent(QEvent*)
{
    Deliver(CM_MOUSELEAVE, 0, 0);
}

// --- window functions ------------------------------------------------------------------------

TWinControl* FindControl(HWND Wnd)
{
    TWindowWidget* W = LiveWindow(Wnd);
    return W != nullptr ? W->Control() : nullptr;
}

bool IsWindow(HWND Wnd)
{
    return LiveWindow(Wnd) != nullptr;
}

HWND GetParent(HWND Wnd)
{
    TWindowWidget* W = LiveWindow(Wnd);
    return W != nullptr ? WindowOf(W->parentWidget()) : nullptr;
}

bool IsChild(HWND Parent, HWND Child)
{
    TWindowWidget* P = LiveWindow(Parent);
    TWindowWidget* C = LiveWindow(Child);
    return P != nullptr && C != nullptr && P != C && P->isAncestorOf(C);
}

void SetWindowCursor(HWND Wnd, TCursor Cursor)
{
    TWindowWidget* W = LiveWindow(Wnd);
    if (W == nullptr) return;
    if (Cursor == crDefault) W->unsetCursor();
    else W->setCursor(CursorShapeOf(Cursor));
}

LRESULT SendMessage(HWND Wnd, unsigned Msg, WPARAM WParam, LPARAM LParam)
{
    TWindowWidget* W = LiveWindow(Wnd);
    return W != nullptr ? W->Deliver(Msg, WParam, LParam) : 0;
}

bool PostMessage(HWND Wnd, unsigned Msg, WPARAM WParam, LPARAM LParam)
{
    TWindowWidget* W = LiveWindow(Wnd);
    if (W == nullptr) return false;
    EnsurePostedMessageGate();
    PostedQueue().push_back(TQueuedMessage{W, Msg, WParam, LParam});
    // Wakes the loop; its arrival delivers the queue if input has not yet.
    QCoreApplication::postEvent(W, new QEvent(PostedMessageType()));
    return true;
}

bool InvalidateRect(HWND Wnd, const TRect* Rect, bool Erase)
{
    TWindowWidget* W = LiveWindow(Wnd);
    if (W == nullptr) return false;
    W->Invalidate(Rect != nullptr ? QRegion(ToQRect(*Rect)) : QRegion(QRect(QPoint(0, 0), W->ImageSize())), Erase);
    return true;
}

bool ValidateRect(HWND Wnd, const TRect* Rect)
{
    TWindowWidget* W = LiveWindow(Wnd);
    if (W == nullptr) return false;
    if (Rect == nullptr) {
        W->UpdateRgn = QRegion();
        W->EraseNeeded = false;
    } else {
        W->UpdateRgn -= ToQRect(*Rect);
        if (W->UpdateRgn.isEmpty()) W->EraseNeeded = false;
    }
    return true;
}

bool GetUpdateRect(HWND Wnd, TRect& Rect)
{
    TWindowWidget* W = LiveWindow(Wnd);
    if (W == nullptr || W->UpdateRgn.isEmpty()) {
        Rect = TRect{};
        return false;
    }
    Rect = ToTRect(W->UpdateRgn.boundingRect());
    return true;
}

bool UpdateWindow(HWND Wnd)
{
    TWindowWidget* W = LiveWindow(Wnd);
    if (W == nullptr) return false;
    if (!W->UpdateRgn.isEmpty()) W->Deliver(WM_PAINT, 0, 0);
    return true;
}

TRect GetClientRect(HWND Wnd)
{
    TWindowWidget* W = LiveWindow(Wnd);
    return W != nullptr ? TRect{0, 0, W->ClientWidth(), W->ClientHeight()} : TRect{};
}

HDC BeginPaint(HWND Wnd, PAINTSTRUCT& PS)
{
    PS = PAINTSTRUCT{};
    TWindowWidget* W = LiveWindow(Wnd);
    if (W == nullptr) return nullptr;
    // One painter per image: the window context gives up its own first.
    GdiFlush(W->WindowDC());
    const QRegion Rgn = W->UpdateRgn;
    const bool Erase = W->EraseNeeded;
    W->UpdateRgn = QRegion();
    W->EraseNeeded = false;
    // Inside a paint event that paints straight into Qt's backing store
    // the context draws there; otherwise on the image, whose pixels in Rgn
    // are made current first, as a paint need not cover all of them.
    if (!W->PaintingDirect()) W->SyncImage(Rgn);
    PS.hdc = CreateImageDC(W->PaintSurface());
    SetDCClipRegion(PS.hdc, Rgn);
    W->NotePainted(Rgn);
    PS.rcPaint = ToTRect(Rgn.boundingRect());
    PS.fErase = Erase;
    if (Erase && W->Control() != nullptr)
        PS.fErase = W->Control()->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(PS.hdc), 0) == 0;
    return PS.hdc;
}

bool EndPaint(HWND Wnd, const PAINTSTRUCT& PS)
{
    if (PS.hdc != nullptr) DeleteDC(PS.hdc);
    TWindowWidget* W = LiveWindow(Wnd);
    if (W == nullptr) return false;
    W->Refresh();
    return true;
}

HDC GetDC(HWND Wnd)
{
    TWindowWidget* W = LiveWindow(Wnd);
    if (W == nullptr) return nullptr;
    GdiFlush(W->WindowDC());
    // The damage record fetches what the context touches (SyncImage).
    HDC DC = CreateImageDC(&W->ImageAsIs());
    SetDCDamage(DC, W->Damage());
    return DC;
}

HDC GetWindowDC(HWND Wnd)
{
    TWindowWidget* W = LiveWindow(Wnd);
    if (W == nullptr) return nullptr;
    return CreateImageDC(&W->FrameImage());
}

int ReleaseDC(HWND Wnd, HDC DC)
{
    if (DC != nullptr) DeleteDC(DC);
    if (TWindowWidget* W = LiveWindow(Wnd)) W->Refresh();
    return DC != nullptr ? 1 : 0;
}

// --- scrolling pixels --------------------------------------------------------------------

int ScrollWindowEx(HWND Wnd, int DX, int DY, const TRect* Scroll, const TRect* Clip, HRGN UpdateRgn,
                   TRect* UpdateRect, unsigned Flags)
{
    TWindowWidget* W = LiveWindow(Wnd);
    if (W == nullptr) return RGN_ERROR;
    // Pixels out of date move along with the others (MoveStale).
    QImage& Image = W->ImageAsIs();
    const QRect Client(QPoint(0, 0), W->ImageSize());
    const auto ToQRect = [](const TRect& R) { return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1)); };
    const QRect S = (Scroll != nullptr ? ToQRect(*Scroll) : Client) & Client;
    const QRect C = (Clip != nullptr ? ToQRect(*Clip) : Client) & Client;
    // On a scaled image the pixels move by the device distance; where that
    // is no whole number of device pixels (an odd row height at 1.5) moved
    // pixels would sit off the places a paint puts them, so nothing moves
    // and the whole area is uncovered instead.
    const qreal Scale = W->Scale();
    int DeviceDX = DX, DeviceDY = DY;
    const bool Movable = DeviceDistance(Scale, DX, DeviceDX) && DeviceDistance(Scale, DY, DeviceDY);
    // Pixels of S land at S + (DX, DY); only what lands inside the clip is
    // written. Whatever part of S and the clip received no pixel is the
    // uncovered strip.
    const QRect Written = Movable ? S.translated(DX, DY) & C : QRect();
    const QRegion Uncovered = QRegion(S & C).subtracted(QRegion(Written));
    if (!Written.isEmpty()) {
        // A painter left open on the image (text drawn outside a paint)
        // must not see its pixels change underneath.
        GdiFlush(W->WindowDC());
        // The screen must hold everything drawn so far before its pixels
        // move with the image's.
        W->Refresh();
        // Where Qt moves the pixels on the display server instead of in its
        // store's image (X11), that image keeps them unmoved: what only the
        // store has of the area is fetched before it moves.
        if (!W->StoreImageScrolls()) W->SyncImage(QRegion(S));
    }
    // A vertical scroll moves where the image starts in its store (and
    // puts back the columns beside a band narrower than the window, which
    // costs less than moving the band's pixels while the band is at least
    // half the width, or moves them along where they look alike); anything
    // else moves the pixels.
    // Where every pixel the move reads is out of date in the image (the
    // window painted straight into Qt's store, which moves its own pixels
    // below), moving them in the image would only move stale pixels: the
    // image stays as it is and the record of what is stale moves with the
    // band (MoveStale), so a Down or a one-row scroll copies no pixel of
    // the image at all.
    const bool StaleSource =
        !Written.isEmpty() && !W->Stale().isEmpty() &&
        QRegion(Written.translated(-DX, -DY)).subtracted(W->Stale()).isEmpty();
    const bool RowsAlike = (Flags & SW_ROWSALIKE) != 0 && S == C;
    const bool Shifted = !Written.isEmpty() && !StaleSource && DX == 0 &&
                         (RowsAlike || 2 * Written.width() >= W->ImageSize().width()) &&
                         W->ShiftImageOrigin(Written.top(), Written.bottom() + 1, DY, RowsAlike ? 0 : Written.left(),
                                             RowsAlike ? -1 : Written.right() + 1);
    if (!Written.isEmpty() && !Shifted && !StaleSource) {
        const QRect To = GdiToDevice(Scale, Written) & Image.rect();
        const int Width = To.width();
        const int Bpl = static_cast<int>(Image.bytesPerLine());
        uchar* Bits = Image.bits();
        const auto Row = [&](int Y) {
            uchar* Dest = Bits + static_cast<ptrdiff_t>(Y) * Bpl + static_cast<ptrdiff_t>(To.left()) * 4;
            const uchar* Src =
                Bits + static_cast<ptrdiff_t>(Y - DeviceDY) * Bpl + static_cast<ptrdiff_t>(To.left() - DeviceDX) * 4;
            std::memmove(Dest, Src, static_cast<size_t>(Width) * 4);
        };
        // Rows are copied in the direction that never reads a row already
        // overwritten.
        if (DY > 0)
            for (int Y = To.bottom(); Y >= To.top(); --Y) Row(Y);
        else
            for (int Y = To.top(); Y <= To.bottom(); ++Y) Row(Y);
    }
    if (!Written.isEmpty()) {
        W->MoveStale(Written, DX, DY);
        W->ScrollScreen(S, C, DX, DY);
    }
    // What was waiting to be painted inside S moves with its pixels.
    const QRegion Waiting = W->UpdateRgn & S;
    if (!Waiting.isEmpty() || !Written.isEmpty()) {
        const QRegion Moved = Waiting.translated(DX, DY) & QRegion(C);
        W->UpdateRgn = W->UpdateRgn.subtracted(QRegion(Written)) + Moved;
    }
    if (Flags & SW_INVALIDATE)
        W->Invalidate(Uncovered, (Flags & SW_ERASE) != 0);
    if (UpdateRgn != nullptr) {
        SetRectRgn(UpdateRgn, 0, 0, 0, 0);
        for (const QRect& R : Uncovered) {
            HRGN Part = CreateRectRgn(R.left(), R.top(), R.right() + 1, R.bottom() + 1);
            CombineRgn(UpdateRgn, UpdateRgn, Part, RGN_OR);
            DeleteObject(Part);
        }
    }
    if (UpdateRect != nullptr) {
        const QRect B = Uncovered.boundingRect();
        *UpdateRect = B.isEmpty() ? TRect{} : TRect{B.left(), B.top(), B.right() + 1, B.bottom() + 1};
    }
    W->Refresh();
    if (Uncovered.isEmpty()) return NULLREGION;
    return Uncovered.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HWND GetFocus()
{
    return WindowOf(QApplication::focusWidget());
}

HWND SetFocus(HWND Wnd)
{
    HWND Prev = GetFocus();
    if (TWindowWidget* W = LiveWindow(Wnd)) W->setFocus(Qt::OtherFocusReason);
    return Prev;
}

HWND GetCapture()
{
    auto* C = dynamic_cast<TWinControl*>(GetCaptureControl());
    return C != nullptr && C->HandleAllocated() ? C->Handle() : nullptr;
}

HWND SetCapture(HWND Wnd)
{
    HWND Prev = GetCapture();
    SetCaptureControl(FindControl(Wnd));
    return Prev;
}

bool ReleaseCapture()
{
    SetCaptureControl(nullptr);
    return true;
}

long GetMessageTime()
{
    return GMessageTime;
}

// --- system metrics, placement, pop-up windows, discarded messages ----------------------

int GetSystemMetrics(int Index)
{
    switch (Index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        const QScreen* Screen = QGuiApplication::primaryScreen();
        if (Screen == nullptr) return 0;
        return Index == SM_CXSCREEN ? Screen->geometry().width() : Screen->geometry().height();
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    default: return 0;
    }
}

TPoint GetCursorPos()
{
    const QPoint P = QCursor::pos();
    return TPoint{P.x(), P.y()};
}

bool SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int CX, int CY, unsigned Flags)
{
    (void)InsertAfter;
    TWindowWidget* W = LiveWindow(Wnd);
    TWinControl* C = FindControl(Wnd);
    if (W == nullptr || C == nullptr) return false;
    if ((Flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        const int L = (Flags & SWP_NOMOVE) ? C->Left() : X;
        const int T = (Flags & SWP_NOMOVE) ? C->Top() : Y;
        const int Wd = (Flags & SWP_NOSIZE) ? C->Width() : CX;
        const int Ht = (Flags & SWP_NOSIZE) ? C->Height() : CY;
        C->SetBounds(L, T, Wd, Ht);
    }
    QPointer<TWindowWidget> Self(W);
    if (Flags & SWP_HIDEWINDOW) W->hide();
    if (Flags & SWP_SHOWWINDOW) W->show();
    if (Self.isNull()) return false;
    if (!(Flags & SWP_NOZORDER)) W->raise();
    SendMessage(Wnd, WM_WINDOWPOSCHANGED, 0, 0);
    return true;
}

bool IsWindowVisible(HWND Wnd)
{
    TWindowWidget* W = LiveWindow(Wnd);
    return W != nullptr && W->isVisible();
}

void MakePopupWindow(TWinControl* Control)
{
    TWindowWidget* W = LiveWindow(Control->Handle());
    if (W == nullptr) return;
    // The control layer keeps a pop-up window as its parent's child although
    // Qt no longer sees a parent widget (see ParentWidgetChanged).
    W->setProperty("toolkitPopup", true);
    const bool WasVisible = W->isVisible();
    W->setParent(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                              Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    W->setAttribute(Qt::WA_ShowWithoutActivating);
    W->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    W->setFocusPolicy(Qt::NoFocus);
    W->setGeometry(Control->Left(), Control->Top(), Control->Width(), Control->Height());
    if (WasVisible) W->show();
}

namespace {

struct TDiscardMark {
    HWND Wnd;
    unsigned Msg;
};
std::vector<TDiscardMark>& DiscardMarks()
{
    static std::vector<TDiscardMark> Marks;
    return Marks;
}

bool IsKeyMessage(unsigned Msg)
{
    return Msg == WM_KEYDOWN || Msg == WM_SYSKEYDOWN || Msg == WM_KEYUP || Msg == WM_SYSKEYUP;
}

}   // namespace

void DiscardPendingMessage(HWND Wnd, unsigned Msg)
{
    DiscardMarks().push_back(TDiscardMark{Wnd, Msg});
}

bool TakeDiscardedMessage(HWND Wnd, const TMessage& Message)
{
    auto& Marks = DiscardMarks();
    if (Marks.empty()) return false;
    if (IsKeyMessage(Message.Msg)) {
        // A new key: whatever the last one would have produced is gone.
        Marks.erase(std::remove_if(Marks.begin(), Marks.end(), [Wnd](const TDiscardMark& M) { return M.Wnd == Wnd; }),
                    Marks.end());
        return false;
    }
    for (auto It = Marks.begin(); It != Marks.end(); ++It)
        if (It->Wnd == Wnd && It->Msg == Message.Msg) {
            Marks.erase(It);
            return true;
        }
    return false;
}

// --- child widgets ----------------------------------------------------------------------

TChildWidgetHost::TChildWidgetHost(TWindowWidget* AWindow) : FWindow(AWindow)
{
    AWindow->installEventFilter(this);
}

TChildWidgetHost::~TChildWidgetHost()
{
    if (!FWindow.isNull()) FWindow->removeEventFilter(this);
}

void TChildWidgetHost::Forward(QObject* Target, QEvent* E)
{
    ++FForwarding;
    QCoreApplication::sendEvent(Target, E);
    --FForwarding;
}

bool TChildWidgetHost::eventFilter(QObject* Watched, QEvent* E)
{
    if (FForwarding > 0 && Watched == FWindow.data()) {
        switch (E->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: return true;
        default: break;
        }
    }
    return QObject::eventFilter(Watched, E);
}

unsigned GetDoubleClickTime()
{
    return static_cast<unsigned>(QApplication::doubleClickInterval());
}

unsigned GetTickCount()
{
    static QElapsedTimer Timer = [] {
        QElapsedTimer T;
        T.start();
        return T;
    }();
    return static_cast<unsigned>(Timer.elapsed());
}

void MessageBeep(unsigned)
{
    QApplication::beep();
}
