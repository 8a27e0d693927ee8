// Keeping the windows alive while the GUI thread is busy with one long step
// (a database read that scans a table): the step calls BusyWaitPump now and
// then, and BusyWaitEnd when it is over.
//
// The first pump after 200 ms shows the busy cursor (and tells OnBusyChange,
// for a status line). Every pump lets the event loop paint, resize and run
// its timers, so the window never looks frozen. The user's input is held
// back while the step runs, since the step is not re-entrant: keys, clicks
// and wheel turns are queued and delivered in their order when the step
// ends, except Escape, which asks the step to stop (BusyWaitPump returns
// false from then on) and drops what was queued, as the user asked for the
// action to be undone, not for the input behind it to run.
#pragma once

#include <functional>

// Returns false when the user asked the step to stop. ElapsedMs: how long
// the step has run.
bool BusyWaitPump(double ElapsedMs);
void BusyWaitEnd();
// Whether a step is being waited for now.
bool BusyWaiting();
// Called with true when the busy state shows, with false when it ends.
void SetBusyChangeHandler(std::function<void(bool Busy)> Handler);
