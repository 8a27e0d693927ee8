// The system scroll bars of a window: two Qt scroll bars that live as child
// widgets of the window at its right and bottom edges, inside the border.
//
// A Qt scroll bar moves its own slider when the user acts on it; a system
// bar must not (the control decides where the thumb goes, through
// SetScrollInfo). Every action is therefore turned into its scroll message
// first, and the slider is put back to the position the control left
// afterwards, before Qt applies it. The Qt bar runs without tracking, so a
// drag reports each move through sliderMoved (SB_THUMBTRACK) and the release
// through sliderReleased (SB_THUMBPOSITION); while the thumb is held, the
// control's positions are stored but not shown, so the thumb stays under the
// mouse.
#include "toolkit/ScrollBars.h"

#include "toolkit/Controls.h"
#include "toolkit/ControlsQt.h"
#include "toolkit/GraphicsQt.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {

class TWindowScrollBars;

// One bar: reports presses and releases to its window's bar set, which
// turns them into scroll messages.
class TSystemScrollBar : public QScrollBar {
public:
    TSystemScrollBar(Qt::Orientation Orientation, TWindowScrollBars* Owner, int Kind, QWidget* Parent)
        : QScrollBar(Orientation, Parent), FOwner(Owner), FKind(Kind)
    {
        setTracking(false);
        setFocusPolicy(Qt::NoFocus);
        setContextMenuPolicy(Qt::NoContextMenu);
        setSingleStep(1);
    }

protected:
    void mousePressEvent(QMouseEvent* E) override;
    void mouseReleaseEvent(QMouseEvent* E) override;
    void wheelEvent(QWheelEvent* E) override;

private:
    TWindowScrollBars* FOwner;
    int FKind;
};

struct TBarState {
    TSystemScrollBar* Bar = nullptr;   // created on the first SetScrollInfo
    int Min = 0;
    int Max = 0;
    unsigned Page = 0;
    int Pos = 0;
    bool Needed = false;     // the range asks for a bar
    bool Shown = false;      // the bar takes room from the client area
    bool Pressed = false;    // a left press on the bar: SB_ENDSCROLL at its release
    bool Releasing = false;  // the thumb's release is being reported
};

// The bars of one window; a child object of the window's widget, so it goes
// with the window.
class TWindowScrollBars : public QObject {
public:
    explicit TWindowScrollBars(TWindowWidget* Window) : QObject(Window), FWindow(Window)
    {
        Registry()[Window] = this;
        Window->installEventFilter(this);
    }
    ~TWindowScrollBars() override { Registry().erase(FWindow); }

    static TWindowScrollBars* Of(const TWindowWidget* Window)
    {
        const auto It = Registry().find(Window);
        return It != Registry().end() ? It->second : nullptr;
    }
    static TWindowScrollBars* Need(TWindowWidget* Window)
    {
        if (TWindowScrollBars* S = Of(Window)) return S;
        return new TWindowScrollBars(Window);
    }

    int Set(int Kind, const TScrollInfo& Info);
    void Get(int Kind, TScrollInfo& Info) const;
    bool Shown(int Kind) const { return FState[Kind].Shown; }
    TSystemScrollBar* Bar(int Kind) const { return FState[Kind].Bar; }
    QSize Space() const;

    void BarPressed(int Kind) { FState[Kind].Pressed = true; }
    void BarReleased(int Kind);

protected:
    bool eventFilter(QObject* Object, QEvent* E) override
    {
        if (Object != FWindow) return false;
        if (E->type() == QEvent::Resize || E->type() == QEvent::Show) Layout();
        if (E->type() == QEvent::StyleChange) {
            // Another style may make the bars wider or narrower.
            const QSize Old = Space();
            Layout();
            if (Space() != Old) ClientChanged();
        }
        return false;
    }

private:
    static std::unordered_map<const TWindowWidget*, TWindowScrollBars*>& Registry()
    {
        static std::unordered_map<const TWindowWidget*, TWindowScrollBars*> Map;
        return Map;
    }

    TSystemScrollBar* MakeBar(int Kind);
    void Action(int Kind, int SliderAction);
    void ThumbMoved(int Kind, int Pos);
    void ThumbReleased(int Kind);
    // Sends the scroll message; false when the bar went away meanwhile.
    bool Send(int Kind, int Code, int Pos);
    // Shows the stored state on the Qt bar (not while its thumb is held).
    void Sync(int Kind);
    void Layout();
    void ClientChanged();

    TWindowWidget* FWindow;
    TBarState FState[2];
    // The width of each bar as last laid out: the room Space reports, asked
    // of the style only when the bars are laid out again (every layout query
    // of the control asks for its client area).
    int FExtent[2] = {0, 0};
    QWidget* FCorner = nullptr;
    bool FSyncing = false;   // our own changes of a Qt bar report nothing
};

int Extent(const QWidget* W)
{
    const QStyle* S = W != nullptr ? W->style() : QApplication::style();
    return S->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, W);
}

void TSystemScrollBar::mousePressEvent(QMouseEvent* E)
{
    if (E->button() == Qt::LeftButton && isEnabled()) FOwner->BarPressed(FKind);
    QScrollBar::mousePressEvent(E);
}

void TSystemScrollBar::wheelEvent(QWheelEvent* E)
{
    // The wheel over a system bar belongs to its window: it scrolls by the
    // window's own lines. Qt's bar would move its thumb by a few units of
    // the fixed 0..10000 range instead, which is no row at all on a short
    // list and tens of thousands of rows on a long one. Qt passes an
    // ignored wheel from the platform on to the window; one sent by a
    // program goes nowhere, so it is handed to the window here.
    E->ignore();
    if (E->spontaneous() || parentWidget() == nullptr) return;
    QWidget* Window = parentWidget();
    const QPointF At = mapTo(Window, E->position().toPoint());
    QWheelEvent Forwarded(At, E->globalPosition(), E->pixelDelta(), E->angleDelta(), E->buttons(), E->modifiers(),
                          E->phase(), E->inverted(), E->source());
    QApplication::sendEvent(Window, &Forwarded);
    E->setAccepted(Forwarded.isAccepted());
}

void TSystemScrollBar::mouseReleaseEvent(QMouseEvent* E)
{
    QPointer<TSystemScrollBar> Self(this);
    TWindowScrollBars* Owner = FOwner;
    const int Kind = FKind;
    QScrollBar::mouseReleaseEvent(E);
    if (!Self.isNull() && E->button() == Qt::LeftButton) Owner->BarReleased(Kind);
}

TSystemScrollBar* TWindowScrollBars::MakeBar(int Kind)
{
    auto* B = new TSystemScrollBar(Kind == SB_VERT ? Qt::Vertical : Qt::Horizontal, this, Kind, FWindow);
    B->hide();
    QObject::connect(B, &QAbstractSlider::actionTriggered, this, [this, Kind](int A) { Action(Kind, A); });
    QObject::connect(B, &QAbstractSlider::sliderMoved, this, [this, Kind](int P) { ThumbMoved(Kind, P); });
    QObject::connect(B, &QAbstractSlider::sliderReleased, this, [this, Kind] { ThumbReleased(Kind); });
    return B;
}

int TWindowScrollBars::Set(int Kind, const TScrollInfo& Info)
{
    TBarState& S = FState[Kind];
    if (Info.fMask & SIF_RANGE) {
        S.Min = Info.nMin;
        S.Max = std::max(Info.nMax, Info.nMin);
    }
    if (Info.fMask & SIF_PAGE) S.Page = Info.nPage;
    if (Info.fMask & SIF_POS) S.Pos = Info.nPos;
    // The page covers at most the whole range, and the position leaves one
    // page before the end.
    const int64_t Span = static_cast<int64_t>(S.Max) - S.Min;
    S.Page = static_cast<unsigned>(std::min<int64_t>(S.Page, Span + 1));
    const int64_t Top = std::max<int64_t>(S.Min, S.Max - std::max<int64_t>(static_cast<int64_t>(S.Page) - 1, 0));
    S.Pos = static_cast<int>(std::clamp<int64_t>(S.Pos, S.Min, Top));
    S.Needed = Span > 0 && S.Page <= Span;
    const bool Show = S.Needed || ((Info.fMask & SIF_DISABLENOSCROLL) && S.Shown);
    if (S.Bar == nullptr && Show) S.Bar = MakeBar(Kind);
    if (S.Bar != nullptr) Sync(Kind);
    if (Show != S.Shown) {
        S.Shown = Show;
        Layout();
        ClientChanged();
    }
    return S.Pos;
}

void TWindowScrollBars::Get(int Kind, TScrollInfo& Info) const
{
    const TBarState& S = FState[Kind];
    if (Info.fMask & SIF_RANGE) {
        Info.nMin = S.Min;
        Info.nMax = S.Max;
    }
    if (Info.fMask & SIF_PAGE) Info.nPage = S.Page;
    if (Info.fMask & SIF_POS) Info.nPos = S.Pos;
    if (Info.fMask & SIF_TRACKPOS)
        Info.nTrackPos = S.Bar != nullptr && S.Bar->isSliderDown() ? S.Bar->sliderPosition() : S.Pos;
}

QSize TWindowScrollBars::Space() const
{
    return QSize(FState[SB_VERT].Shown ? FExtent[SB_VERT] : 0, FState[SB_HORZ].Shown ? FExtent[SB_HORZ] : 0);
}

void TWindowScrollBars::Sync(int Kind)
{
    TBarState& S = FState[Kind];
    if (S.Bar == nullptr || S.Bar->isSliderDown()) return;
    FSyncing = true;
    const int Top = std::max(S.Min, S.Max - std::max(static_cast<int>(S.Page) - 1, 0));
    S.Bar->setRange(S.Min, Top);
    S.Bar->setPageStep(std::max(static_cast<int>(S.Page), 1));
    S.Bar->setValue(S.Pos);
    S.Bar->setEnabled(S.Needed);
    FSyncing = false;
}

void TWindowScrollBars::Layout()
{
    const int B = FWindow->Border();
    const int W = FWindow->width();
    const int H = FWindow->height();
    TBarState& V = FState[SB_VERT];
    TBarState& Hz = FState[SB_HORZ];
    const int VE = V.Shown ? Extent(V.Bar) : 0;
    const int HE = Hz.Shown ? Extent(Hz.Bar) : 0;
    FExtent[SB_VERT] = VE;
    FExtent[SB_HORZ] = HE;
    if (V.Bar != nullptr) {
        if (V.Shown) {
            V.Bar->setGeometry(W - B - VE, B, VE, std::max(H - 2 * B - HE, 0));
            V.Bar->show();
            V.Bar->raise();
        } else {
            V.Bar->hide();
        }
    }
    if (Hz.Bar != nullptr) {
        if (Hz.Shown) {
            Hz.Bar->setGeometry(B, H - B - HE, std::max(W - 2 * B - VE, 0), HE);
            Hz.Bar->show();
            Hz.Bar->raise();
        } else {
            Hz.Bar->hide();
        }
    }
    // The square where both bars meet belongs to neither; it shows the
    // window's face colour instead of stale pixels.
    if (V.Shown && Hz.Shown) {
        if (FCorner == nullptr) {
            FCorner = new QWidget(FWindow);
            FCorner->setAutoFillBackground(true);
            QPalette P = FCorner->palette();
            P.setColor(QPalette::Window, QColor::fromRgb(ColorRefToRgb32(static_cast<COLORREF>(ColorToRGB(clBtnFace)))));
            FCorner->setPalette(P);
        }
        FCorner->setGeometry(W - B - VE, H - B - HE, VE, HE);
        FCorner->show();
        FCorner->raise();
    } else if (FCorner != nullptr) {
        FCorner->hide();
    }
}

void TWindowScrollBars::ClientChanged()
{
    // A bar that appears or vanishes resizes the client area at once, as the
    // system does: the control hears it before SetScrollInfo returns.
    FWindow->ClientAreaChanged();
}

bool TWindowScrollBars::Send(int Kind, int Code, int Pos)
{
    QPointer<TWindowScrollBars> Self(this);
    // Deliver hands a handler's exception to the application: it must not
    // cross Qt's event dispatch.
    FWindow->Deliver(Kind == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(Code, Pos), 0);
    return !Self.isNull() && FState[Kind].Bar != nullptr;
}

void TWindowScrollBars::Action(int Kind, int SliderAction)
{
    if (FSyncing) return;
    TBarState& S = FState[Kind];
    bool Alive = true;
    switch (SliderAction) {
    case QAbstractSlider::SliderSingleStepAdd: Alive = Send(Kind, SB_LINEDOWN, 0); break;
    case QAbstractSlider::SliderSingleStepSub: Alive = Send(Kind, SB_LINEUP, 0); break;
    case QAbstractSlider::SliderPageStepAdd: Alive = Send(Kind, SB_PAGEDOWN, 0); break;
    case QAbstractSlider::SliderPageStepSub: Alive = Send(Kind, SB_PAGEUP, 0); break;
    case QAbstractSlider::SliderToMinimum: Alive = Send(Kind, SB_TOP, 0); break;
    case QAbstractSlider::SliderToMaximum: Alive = Send(Kind, SB_BOTTOM, 0); break;
    case QAbstractSlider::SliderMove:
        // A held thumb reports through sliderMoved, a released one through
        // sliderReleased; what is left is a jump of the thumb to a click,
        // which ends at once unless the button is still down.
        if (S.Bar->isSliderDown() || S.Releasing) break;
        Alive = Send(Kind, SB_THUMBPOSITION, S.Bar->sliderPosition());
        if (Alive && !S.Pressed) Alive = Send(Kind, SB_ENDSCROLL, 0);
        break;
    default: break;
    }
    if (!Alive) return;
    // Qt applies the slider position after this signal: it must be the one
    // the control set.
    FSyncing = true;
    S.Bar->setSliderPosition(S.Pos);
    FSyncing = false;
}

void TWindowScrollBars::ThumbMoved(int Kind, int Pos)
{
    if (FSyncing) return;
    Send(Kind, SB_THUMBTRACK, Pos);
}

void TWindowScrollBars::ThumbReleased(int Kind)
{
    if (FSyncing) return;
    TBarState& S = FState[Kind];
    S.Releasing = true;
    if (!Send(Kind, SB_THUMBPOSITION, S.Bar->sliderPosition())) return;
    // The thumb is free again: show where the control put it.
    Sync(Kind);
}

void TWindowScrollBars::BarReleased(int Kind)
{
    TBarState& S = FState[Kind];
    const bool WasPressed = S.Pressed;
    S.Pressed = false;
    S.Releasing = false;
    if (WasPressed) Send(Kind, SB_ENDSCROLL, 0);
}

TWindowScrollBars* BarsOf(HWND Wnd, int Bar)
{
    if (Bar != SB_HORZ && Bar != SB_VERT) return nullptr;
    TWindowWidget* W = LiveWindow(Wnd);
    return W != nullptr ? TWindowScrollBars::Of(W) : nullptr;
}

} // namespace

// --- the bars ----------------------------------------------------------------------------

QSize ScrollBarSpace(const TWindowWidget* Window)
{
    const TWindowScrollBars* S = Window != nullptr ? TWindowScrollBars::Of(Window) : nullptr;
    return S != nullptr ? S->Space() : QSize(0, 0);
}

int SetScrollInfo(HWND Wnd, int Bar, const TScrollInfo& Info, bool)
{
    if (Bar != SB_HORZ && Bar != SB_VERT) return 0;
    TWindowWidget* W = LiveWindow(Wnd);
    if (W == nullptr) return 0;
    return TWindowScrollBars::Need(W)->Set(Bar, Info);
}

bool GetScrollInfo(HWND Wnd, int Bar, TScrollInfo& Info)
{
    if ((Bar != SB_HORZ && Bar != SB_VERT) || LiveWindow(Wnd) == nullptr) return false;
    if (TWindowScrollBars* S = BarsOf(Wnd, Bar)) {
        S->Get(Bar, Info);
    } else {
        // A bar that was never set: empty range, hidden.
        TScrollInfo Empty;
        if (Info.fMask & SIF_RANGE) Info.nMin = Info.nMax = 0;
        if (Info.fMask & SIF_PAGE) Info.nPage = 0;
        if (Info.fMask & SIF_POS) Info.nPos = 0;
        if (Info.fMask & SIF_TRACKPOS) Info.nTrackPos = Empty.nTrackPos;
    }
    return true;
}

bool IsScrollBarVisible(HWND Wnd, int Bar)
{
    const TWindowScrollBars* S = BarsOf(Wnd, Bar);
    return S != nullptr && S->Shown(Bar);
}

int GetScrollBarExtent()
{
    return Extent(nullptr);
}

bool InitializeFlatSB(HWND)
{
    return false;
}

void UninitializeFlatSB(HWND) {}

int FlatSB_SetScrollInfo(HWND Wnd, int Bar, const TScrollInfo& Info, bool Redraw)
{
    return SetScrollInfo(Wnd, Bar, Info, Redraw);
}
