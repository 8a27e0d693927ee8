// The dataset sources' side of LongRead.h: a scope around each statement
// that may run long, and the hook on a connection.
#pragma once

#include <QElapsedTimer>
#include <QSqlDatabase>

class TLongReadScope {
public:
    TLongReadScope();
    ~TLongReadScope();
    TLongReadScope(const TLongReadScope&) = delete;
    TLongReadScope& operator=(const TLongReadScope&) = delete;
    // From the database's progress callback: false interrupts the statement.
    bool Step();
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

// Makes the connection's long statements call back (SQLite only; other
// drivers run their statements uninterrupted).
void WatchLongReads(const QSqlDatabase& DB);
