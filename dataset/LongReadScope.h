// The dataset sources' side of LongRead.h: a scope around each statement
// that may run long, and the hook on a connection.
#pragma once

#include <QElapsedTimer>
#include <QSqlDatabase>

// Held around one statement that may run long: while it runs, the
// connection's progress callback (Step) hands the time to the wait handler
// and stops the statement when the user asks.
class TLongReadScope {
public:
    TLongReadScope();
    ~TLongReadScope();
    TLongReadScope(const TLongReadScope&) = delete;
    TLongReadScope& operator=(const TLongReadScope&) = delete;
    // From the database's progress callback: false interrupts the statement.
    bool Step();
    // Step of the read running now (the outermost scope); true when none runs.
    static bool StepCurrent();
    // Whether the user stopped the read.
    bool Stopped() const { return FStopped; }
    // Raises EDatabaseStopped when the user stopped the read.
    void ThrowIfStopped() const;

private:
    TLongReadScope* FOuter = nullptr;
    QElapsedTimer FTimer;
    double FLastPump = 0;
    bool FWaited = false;
    bool FStopped = false;
};

// Makes the connection's long statements call back (SQLite; a PostgreSQL
// connection's long statements step the scope themselves, see
// LongStatement.h; other drivers run their statements uninterrupted).
void WatchLongReads(const QSqlDatabase& DB);
