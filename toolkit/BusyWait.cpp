#include "toolkit/BusyWait.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr double ShowAfterMs = 200;

// Holds back the user's input while a step runs; Escape stops the step.
// Deferred deletes wait too: the step's own objects (a table reading, the
// window that holds it) are on the stack below the pump, so a window that
// a timer closes with delete-on-close, or anything deleted later, goes
// when the step is over.
class TInputHold : public QObject {
public:
    bool Stop = false;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> Held;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> Deletes;

protected:
    bool eventFilter(QObject* Target, QEvent* E) override
    {
        switch (E->type()) {
        case QEvent::DeferredDelete:
            Deletes.emplace_back(Target, std::unique_ptr<QEvent>(E->clone()));
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(E)->key() == Qt::Key_Escape) {
                Stop = true;
                Held.clear();
                return true;
            }
            [[fallthrough]];
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            if (!Stop) Held.emplace_back(Target, std::unique_ptr<QEvent>(E->clone()));
            return true;
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::MouseMove:
            return true;
        default: return false;
        }
    }
};

struct TBusyState {
    std::unique_ptr<TInputHold> Hold;
    bool Shown = false;
    std::function<void(bool)> OnChange;
};

TBusyState& State()
{
    static TBusyState S;
    return S;
}

int& BarrierDepth()
{
    static int Depth = 0;
    return Depth;
}

} // namespace

bool BusyWaitPump(double ElapsedMs)
{
    TBusyState& S = State();
    QApplication* App = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (App == nullptr) return true;
    if (S.Hold == nullptr) {
        S.Hold = std::make_unique<TInputHold>();
        App->installEventFilter(S.Hold.get());
    }
    if (!S.Shown && ElapsedMs >= ShowAfterMs) {
        S.Shown = true;
        QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        if (S.OnChange) S.OnChange(true);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !S.Hold->Stop;
}

void BusyWaitEnd()
{
    TBusyState& S = State();
    if (S.Hold == nullptr) return;
    std::unique_ptr<TInputHold> Hold = std::move(S.Hold);
    QCoreApplication::instance()->removeEventFilter(Hold.get());
    if (S.Shown) {
        S.Shown = false;
        QApplication::restoreOverrideCursor();
        if (S.OnChange) S.OnChange(false);
    }
    // The held input goes to its windows in its order, behind whatever the
    // step's end itself posted.
    for (auto& [Target, E] : Hold->Held)
        if (Target != nullptr) QCoreApplication::postEvent(Target, E.release());
    // Posted again from here, so they run as the event loop (or whoever
    // sends the posted deletes) next gets to them, after the input.
    for (auto& [Target, E] : Hold->Deletes)
        if (Target != nullptr) QCoreApplication::postEvent(Target, E.release());
}

bool BusyWaiting()
{
    return State().Hold != nullptr;
}

void SetBusyChangeHandler(std::function<void(bool Busy)> Handler)
{
    State().OnChange = std::move(Handler);
}

TPumpBarrier::TPumpBarrier()
{
    ++BarrierDepth();
}

TPumpBarrier::~TPumpBarrier()
{
    --BarrierDepth();
}

bool PumpBarred()
{
    if (BarrierDepth() > 0) return true;
    // A paint of any widget, ours or the host's (a line that shows the
    // record number, counted when it paints): Qt's backing store holds the
    // painter until the paint returns, and a paint inside it breaks it.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
    const QWidgetList All = QApplication::allWidgets();
    return std::any_of(All.begin(), All.end(), [](const QWidget* W) { return W->testAttribute(Qt::WA_WState_InPaintEvent); });
}
