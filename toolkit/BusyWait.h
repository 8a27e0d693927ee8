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

// Held while code runs that cannot take the event loop running inside it:
// Qt showing a window walks a copy of each widget's children, a layout
// walks its items, a paint holds the painter, a close or destroy is half
// done. Anything the loop runs there (a timer of the host's writing a
// status bar, a deferred delete, a posted close) can free what they are
// walking. A step that runs meanwhile is not pumped: it runs to its end
// with the windows as they are, as a step shorter than the first pump
// would.
class TPumpBarrier {
public:
    TPumpBarrier();
    ~TPumpBarrier();
    TPumpBarrier(const TPumpBarrier&) = delete;
    TPumpBarrier& operator=(const TPumpBarrier&) = delete;
};
// Whether a TPumpBarrier is held now, or a widget is in its paint event.
bool PumpBarred();
