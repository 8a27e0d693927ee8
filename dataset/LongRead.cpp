#include "dataset/LongRead.h"

#include "dataset/LongReadScope.h"
#include "toolkit/BusyWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr double PumpEveryMs = 15;  // how often a long read lets the handler run

struct THandler {
    std::function<bool(double)> Wait;
    std::function<void()> End;
    double AfterMs = 50;   // a read shorter than this never waits
};

THandler& Handler()
{
    static THandler H;
    return H;
}

// The read running now. A read that starts while it waits (from a timer
// or a paint the handler let run) is stepped as part of it and never
// pumps: the handler runs under a pump barrier.
TLongReadScope*& Current()
{
    static TLongReadScope* S = nullptr;
    return S;
}

// Whether the read running now is inside its wait handler.
bool& InWait()
{
    static bool W = false;
    return W;
}

std::vector<std::pair<const void*, std::function<void()>>>& Deferred()
{
    static std::vector<std::pair<const void*, std::function<void()>>> D;
    return D;
}

// Runs the work deferred past the reads, unless a read waits again (one
// that started since): its end posts this again.
void RunDeferred()
{
    while (!Deferred().empty() && !LongReadWaiting()) {
        auto [Owner, Fn] = std::move(Deferred().front());
        Deferred().erase(Deferred().begin());
        Fn();
    }
}

int Progress(void*)
{
    return TLongReadScope::StepCurrent() ? 0 : 1;
}

} // namespace

void SetLongReadHandler(std::function<bool(double ElapsedMs)> Wait, std::function<void()> End, double AfterMs)
{
    Handler() = THandler{std::move(Wait), std::move(End), AfterMs};
}

TLongReadScope::TLongReadScope()
{
    if (InWait()) throw EDatabaseBusy("Another read is running; this one can run once it is over");
    FOuter = Current();
    if (FOuter == nullptr) Current() = this;
    FTimer.start();
}

TLongReadScope::~TLongReadScope()
{
    if (Current() != this) return;
    Current() = nullptr;
    if (FWaited && Handler().End) Handler().End();
    if (!Deferred().empty() && QCoreApplication::instance() != nullptr)
        QMetaObject::invokeMethod(QCoreApplication::instance(), RunDeferred, Qt::QueuedConnection);
}

bool TLongReadScope::Step()
{
    if (FStopped) return false;
    const double Ms = static_cast<double>(FTimer.nsecsElapsed()) / 1e6;
    if (!Handler().Wait || Ms < Handler().AfterMs || (FWaited && Ms - FLastPump < PumpEveryMs)) return true;
    // Inside a show, a layout, a paint or a close (and inside the handler
    // itself, where a timer may have started another read) the event loop
    // must not run: the read goes on unpumped.
    if (PumpBarred()) return true;
    FLastPump = Ms;
    FWaited = true;
    TPumpBarrier Barrier;
    InWait() = true;
    struct TOut {
        ~TOut() { InWait() = false; }
    } Out;
    if (!Handler().Wait(Ms)) FStopped = true;
    return !FStopped;
}

bool LongReadWaiting()
{
    return InWait();
}

void AfterLongRead(const void* Owner, std::function<void()> Fn)
{
    for (auto& [O, F] : Deferred())
        if (O == Owner) {
            F = std::move(Fn);
            return;
        }
    Deferred().emplace_back(Owner, std::move(Fn));
}

void ForgetAfterLongRead(const void* Owner)
{
    auto& D = Deferred();
    D.erase(std::remove_if(D.begin(), D.end(), [Owner](const auto& E) { return E.first == Owner; }), D.end());
}

bool TLongReadScope::StepCurrent()
{
    TLongReadScope* S = Current();
    return S == nullptr || S->Step();
}

void TLongReadScope::ThrowIfStopped() const
{
    if (FStopped) throw EDatabaseStopped("The read was stopped");
}

void WatchLongReads(const QSqlDatabase& DB)
{
    if (DB.driverName() != "QSQLITE" || DB.driver() == nullptr) return;
    const QVariant H = DB.driver()->handle();
    if (!H.isValid() || qstrcmp(H.typeName(), "sqlite3*") != 0) return;
    sqlite3* Handle = *static_cast<sqlite3* const*>(H.data());
    if (Handle == nullptr) return;
    // Every 1000 virtual machine steps: a few microseconds of work, so the
    // clock is read often enough and costs nothing measurable.
    sqlite3_progress_handler(Handle, 1000, Progress, nullptr);
}
