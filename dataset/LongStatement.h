// One statement of a long read (see LongRead.h), for the dataset sources.
//
// SQLite calls back from inside its own work, so a QSqlQuery run there is
// already interruptible. Qt's PostgreSQL driver instead waits for the server
// inside its call, where nothing else can run; on such a connection the
// statement is sent through the client library on the driver's own
// connection, without waiting, and the long-read scope steps while the
// server works: the wait handler runs (windows paint), and a stop sends the
// server a cancel request. The rows come back as the same QVariants the
// driver would have made of them, since both paths fill the same record
// buffers.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <memory>

class TPgStatement;

// A statement that may run long, or wait for the server (a lock another
// session holds), run through the driver or, on PostgreSQL, through the
// client library (see above); used like a QSqlQuery. Every statement of a
// user's action goes through it: reads, and posts and deletes, which a
// stop leaves undone.
class TLongStatement {
public:
    // Sql with ? placeholders, run on Query. Prepare false: a statement
    // without parameters that the driver cannot prepare (CREATE ...).
    // On PostgreSQL nothing is prepared by the driver (preparing asks the
    // server, which may itself wait, for a lock, before it answers; see
    // KeepPrepared). Query
    // keeps a prepared statement from one run to the next on other
    // connections; it must outlive this object.
    TLongStatement(QSqlDatabase& DB, QSqlQuery& Query, const QString& Sql, bool Prepare = true);
    ~TLongStatement();
    TLongStatement(TLongStatement&&) noexcept;
    TLongStatement& operator=(TLongStatement&&) noexcept;

    // The value of the placeholder at Position (from 0).
    void BindValue(int Position, const QVariant& Value);
    // The value of the placeholder after the last one given.
    void AddBindValue(const QVariant& Value);
    // Runs the statement inside the current long-read scope; false when the
    // server refused it or the user stopped it (the scope says which).
    bool Exec();
    // Moves to the next row of the result; false past the last.
    bool Next();
    // The current row's value in Column, as the driver types it.
    QVariant Value(int Column) const;
    // Lets go of the rows (and of the driver's statement).
    void Finish();
    // Runs the statement as one that is run often: on PostgreSQL prepared
    // on the server once for the session (without waiting, as any
    // statement here), instead of parsed and planned on every run.
    void KeepPrepared() { FKeep = true; }
    // Why the last Exec failed, in the driver's form.
    QSqlError LastError() const;
    // The rows the last Exec wrote (an UPDATE, a DELETE, an INSERT), or
    // returned; -1 when it failed.
    int RowsAffected() const;
    // The row id of the row the last INSERT added, on a connection that
    // reports one (SQLite); null on PostgreSQL, which returns its keys
    // through RETURNING.
    QVariant LastInsertId() const;
    // Whether the last Exec went through the client library.
    bool Asynchronous() const { return FPg != nullptr; }

private:
    QSqlDatabase* FDB;
    QSqlQuery* FQuery;
    QString FSql;
    bool FPrepare;
    bool FKeep = false;
    QVariantList FValues;
    std::unique_ptr<TPgStatement> FPg;   // set while the statement runs on the client library
};

// Whether DB's statements of a long read go through the client library
// (a PostgreSQL connection whose driver hands out its connection handle).
bool RunsAsynchronously(const QSqlDatabase& DB);
