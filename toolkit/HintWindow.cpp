// Hint windows and the hint machinery: an application-wide event filter that
// watches the pointer over the toolkit's windows, asks the control under a
// resting pointer for its hint (CM_HINTSHOW) and shows and hides the window.
#include "toolkit/HintWindow.h"

#include "toolkit/ControlsQt.h"
#include "toolkit/DrawText.h"
#include "toolkit/Forms.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {

// After a hint went away because the pointer moved on, the next one comes
// after this short pause instead of the full one.
constexpr int ShortPause = 50;
constexpr int ShortPauseWindow = 500;

class THintManager : public QObject {
public:
    THintManager()
    {
        FShowTimer.setSingleShot(true);
        FHideTimer.setSingleShot(true);
        QObject::connect(&FShowTimer, &QTimer::timeout, [this] { ShowNow(); });
        QObject::connect(&FHideTimer, &QTimer::timeout, [this] { Hide(); });
        QCoreApplication::instance()->installEventFilter(this);
    }

    THintWindow* Window() const { return FWindow.get(); }

    void Hide()
    {
        FShowTimer.stop();
        FHideTimer.stop();
        if (!FWindow) return;
        FShownFor = nullptr;
        FHiddenAt.restart();
        // Taken out of the member first: destroying the window may deliver
        // events that come back here.
        std::unique_ptr<THintWindow> W = std::move(FWindow);
        W->ReleaseHandle();
    }

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::MouseMove:
            if (IsHintWindow(Object) || IsHintWindowHandle(Object)) {
                // Moves over the hint itself: it stays while the pointer is
                // in the control's area.
                if (!PointerInHintArea()) HideLater();
            } else if (auto* W = dynamic_cast<TWindowWidget*>(Object)) {
                PointerMoved(W, static_cast<QMouseEvent*>(Event));
            }
            break;
        case QEvent::Leave:
            if (Object == FTarget.data() || Object == FShownFor.data() || IsHintWindow(Object)) {
                if (PointerInHintArea()) break;
                FTarget = nullptr;
                if (IsHintWindow(Object)) HideLater();
                else Hide();
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            if (IsHintWindow(Object) || IsHintWindowHandle(Object)) {
                FTarget = nullptr;
                HideLater();
            } else if (dynamic_cast<TWindowWidget*>(Object) != nullptr) {
                FTarget = nullptr;
                Hide();
            }
            break;
        default: break;
        }
        return false;
    }

private:
    // For events that the hint window itself is receiving: it must outlive
    // their delivery, so it goes once they are done.
    void HideLater()
    {
        QMetaObject::invokeMethod(this, [this] { Hide(); }, Qt::QueuedConnection);
    }

    bool IsHintWindow(QObject* Object) const
    {
        return FWindow && FWindow->HandleAllocated() && Object == LiveWindow(FWindow->Handle());
    }

    bool IsHintWindowHandle(QObject* Object) const
    {
        if (!FWindow || !FWindow->HandleAllocated()) return false;
        const QWidget* H = LiveWindow(FWindow->Handle());
        return H != nullptr && H->windowHandle() != nullptr && Object == static_cast<QObject*>(H->windowHandle());
    }

    // The hint window is transparent for the pointer, but a window system
    // that does not honour that lets the window that appears under the
    // pointer take it from the control, and hand it back when the pointer
    // moves off it. Neither crossing is the pointer leaving the hint's area:
    // the hint goes when the pointer, wherever it is, leaves the area the
    // control named.
    bool PointerInHintArea() const
    {
        if (!FWindow || !FWindow->HandleAllocated()) return false;
        const QPoint P = QCursor::pos();
        const auto* W = dynamic_cast<const TWindowWidget*>(FShownFor.data());
        if (W == nullptr) return false;
        const QPoint Local = W->mapFromGlobal(P);
        const QPoint Client = Local - QPoint(W->Border(), W->Border());
        return W->rect().contains(Local) && PtInRect(FShownCursorRect, TPoint{Client.x(), Client.y()});
    }

    void PointerMoved(TWindowWidget* W, QMouseEvent* E)
    {
        if (FWindow && FWindow->HandleAllocated() && W == LiveWindow(FWindow->Handle())) return;
        const QPoint P = E->position().toPoint() - QPoint(W->Border(), W->Border());
        const TPoint Pos{P.x(), P.y()};
        if (FWindow) {
            if (W == FShownFor.data() && PtInRect(FShownCursorRect, Pos)) return;
            Hide();
        }
        FShowTimer.stop();
        FTarget = W;
        FTargetPos = Pos;
        if (E->buttons() != Qt::NoButton) return;
        TControl* C = W->Control();
        if (C == nullptr || !C->ShowHint() || !Application->ShowHint()) return;
        const bool Recent = FHiddenAt.isValid() && FHiddenAt.elapsed() < ShortPauseWindow;
        FShowTimer.start(Recent ? ShortPause : std::max(Application->HintPause(), 0));
    }

    void ShowNow()
    {
        auto* W = dynamic_cast<TWindowWidget*>(FTarget.data());
        if (W == nullptr) return;
        TControl* C = W->Control();
        if (C == nullptr || !C->ShowHint() || !Application->ShowHint()) return;

        THintInfo Info;
        Info.HintControl = C;
        Info.CursorPos = FTargetPos;
        Info.CursorRect = C->ClientRect();
        Info.HintStr = C->Hint();
        Info.HintMaxWidth = 300;
        const TPoint Screen = C->ClientToScreen(FTargetPos);
        Info.HintPos = TPoint{Screen.X, Screen.Y + 20};
        if (C->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&Info)) != 0 || Info.HintStr.empty()) return;

        THintWindow* H = Info.HintWindowClass ? Info.HintWindowClass(nullptr) : new THintWindow(nullptr);
        if (H == nullptr) return;
        FWindow.reset(H);
        TRect R = Info.HintRect;
        if (IsRectEmpty(R)) {
            R = H->CalcHintRect(Info.HintMaxWidth, Info.HintStr, Info.HintData);
            OffsetRect(R, Info.HintPos.X, Info.HintPos.Y);
        }
        FShownFor = W;
        FShownCursorRect = Info.CursorRect;
        H->ActivateHintData(R, Info.HintStr, Info.HintData);
        FHideTimer.start(Info.HideTimeout > 0 ? Info.HideTimeout : std::max(Application->HintHidePause(), 1));
    }

    QTimer FShowTimer;
    QTimer FHideTimer;
    // Kept as plain widgets: a leave event may arrive while a window is half
    // destroyed, and must not be looked at as one of our windows then.
    QPointer<QWidget> FTarget;           // the window under the resting pointer
    TPoint FTargetPos;                   // its client coordinates
    QPointer<QWidget> FShownFor;         // the window whose hint is shown
    TRect FShownCursorRect;
    std::unique_ptr<THintWindow> FWindow;
    QElapsedTimer FHiddenAt;
};

THintManager* Manager = nullptr;

void StartHintMachineryWithApplication()
{
    InitHintMachinery();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartHintMachineryWithApplication)

void InitHintMachinery()
{
    if (Manager != nullptr || QCoreApplication::instance() == nullptr) return;
    Manager = new THintManager;
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { Manager = nullptr; });
    Manager->setParent(QCoreApplication::instance());
    Application->SetHintCanceler([] { HideActiveHint(); });
}

THintWindow* ActiveHintWindow()
{
    return Manager != nullptr ? Manager->Window() : nullptr;
}

void HideActiveHint()
{
    if (Manager != nullptr) Manager->Hide();
}

// --- THintWindow ---------------------------------------------------------------------

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner)
{
    InitHintMachinery();
    SetVisible(false);
    SetParentColor(false);
    SetColor(static_cast<TColor>(0x80FFFF));
}

THintWindow::~THintWindow() = default;

void THintWindow::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER | WS_DISABLED | (Params.Style & WS_VISIBLE);
    Params.WindowClassStyle |= CS_SAVEBITS;
    Params.WndParent = nullptr;
}

void THintWindow::CreateWnd()
{
    TCustomControl::CreateWnd();
    TWindowWidget* W = LiveWindow(Handle());
    if (W == nullptr) return;
    // A tool tip of the window system: above everything, never active, and
    // transparent for the pointer, so that a click, a double click or the
    // wheel over the hint reaches the control below it, at the same place.
    // The stay-on-top hint is named although a tool tip implies it: Qt's X
    // platform adds it to a tool tip's flags itself, takes the difference from
    // the flags as given for a change that needs a new X window, makes that
    // window on the first show and leaves the new one taking the pointer.
    const bool Shown = W->isVisible();
    W->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                      Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    W->setAttribute(Qt::WA_ShowWithoutActivating);
    W->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (Shown) W->show();
}

void THintWindow::CMVisibleChanged(TMessage&)
{
    // The toolkit shows a window only inside its host; a pop-up has none.
    if (Visible()) HandleNeeded();
    TWindowWidget* W = HandleAllocated() ? LiveWindow(Handle()) : nullptr;
    if (W == nullptr) return;
    if (!Visible()) {
        W->hide();
        return;
    }
    W->show();
    W->raise();
}

void THintWindow::ActivateHint(const TRect& Rect, const std::string& Hint)
{
    SetText(Hint);
    SetBoundsRect(Rect);
    SetVisible(true);
    if (TWindowWidget* W = LiveWindow(Handle())) W->raise();
    Invalidate();
}

void THintWindow::ActivateHintData(const TRect& Rect, const std::string& Hint, void*)
{
    ActivateHint(Rect, Hint);
}

TRect THintWindow::CalcHintRect(int MaxWidth, const std::string& Hint, void*)
{
    TCanvas* C = Canvas();
    C->SetFont(Font());
    TRect R{0, 0, MaxWidth > 0 ? MaxWidth : 10000, 0};
    DrawText(C->Handle(), Hint, R, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    // Room for the frame and a small margin.
    R.Right += 6;
    R.Bottom += 2;
    return R;
}

void THintWindow::ReleaseHandle()
{
    SetVisible(false);
}

void THintWindow::Paint()
{
    TCanvas* C = Canvas();
    C->Brush()->SetColor(Color());
    C->FillRect(ClientRect());
    C->SetFont(Font());
    HDC DC = C->Handle();
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(clInfoText)));
    TRect R = ClientRect();
    InflateRect(R, -2, 0);
    DrawText(DC, Text(), R, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

void THintWindow::DispatchMessage(TMessage& Message)
{
    if (Message.Msg == CM_TEXTCHANGED) {
        CMTextChanged(Message);
        return;
    }
    TCustomControl::DispatchMessage(Message);
}

void THintWindow::CMTextChanged(TMessage&)
{
    Invalidate();
}
