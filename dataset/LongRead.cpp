#include "dataset/LongRead.h"

#include "dataset/LongReadScope.h"
#include "toolkit/BusyWait.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <utility>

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
    FOuter = Current();
    if (FOuter == nullptr) Current() = this;
    FTimer.start();
}

TLongReadScope::~TLongReadScope()
{
    if (Current() != this) return;
    Current() = nullptr;
    if (FWaited && Handler().End) Handler().End();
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
    TPumpBarrier InWait;
    if (!Handler().Wait(Ms)) FStopped = true;
    return !FStopped;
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
