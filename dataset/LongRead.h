// Reads that take long. Ordering or filtering by a field without an index
// makes a read scan the table; the window must not look frozen meanwhile,
// and the user must be able to stop it.
//
// While a statement of a table runs on an SQLite connection, SQLite calls
// back every thousand steps of its program; from 50 ms into the read on,
// the dataset hands the time over to the installed wait handler (a GUI
// keeps its windows alive there, see toolkit/BusyWait.h). When the handler
// returns false the statement is interrupted and the read raises
// EDatabaseStopped; whatever the read was for is abandoned, and the
// dataset's window stays as it was before it.
#pragma once

#include "dataset/DB.h"

#include <functional>

class EDatabaseStopped : public EAbort {
public:
    using EAbort::EAbort;
};

// Raised by a read that starts while another waits (from a timer or a
// posted call that the wait let run): the first read's statements are in
// the middle of their work on the connection, which must not run another
// one meanwhile. Nothing of the refused read has happened.
class EDatabaseBusy : public EAbort {
public:
    using EAbort::EAbort;
};

// Wait: called now and then during a read that has run AfterMs, with its
// time so far; returns false to stop it. End: called once after a read that
// called Wait. Empty functions: reads are never interrupted.
void SetLongReadHandler(std::function<bool(double ElapsedMs)> Wait, std::function<void()> End, double AfterMs = 50);

// Whether a long read is waiting now (its wait handler runs, and with it
// the event loop).
bool LongReadWaiting();
// Fn runs from the event loop once no long read waits: work that a wait
// let in and that cannot run inside it (a window grown by a resize reads
// its new rows). One piece of work per Owner, the last one given.
void AfterLongRead(const void* Owner, std::function<void()> Fn);
// Drops the work AfterLongRead holds for Owner (an owner that goes away).
void ForgetAfterLongRead(const void* Owner);
