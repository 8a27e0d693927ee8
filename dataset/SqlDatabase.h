// The Qt SQL connections behind database names, shared by every table open on
// the same name and closed when the last of them closes. For the dataset
// sources and for tests that need to reach the connection itself.
#pragma once

#include "dataset/Database.h"

#include <QSqlDatabase>
#include <QString>

#include <string>

// Opens (or shares) the connection for DatabaseName; raises EDatabaseError
// with the driver's message when it cannot be opened. ConnectionName receives
// the Qt connection name to pass to ReleaseDatabase. An SQLite file that does
// not exist is created only for an alias (its own place) or when Create is
// true (a script that makes the database); otherwise the error names the
// path that was looked for, so that a mistyped name makes no empty file.
QSqlDatabase AcquireDatabase(const std::string& DatabaseName, QString& ConnectionName, bool Create = false);
// Gives back a connection AcquireDatabase handed out; the last user's
// release closes it.
void ReleaseDatabase(const QString& ConnectionName);
// The Qt connection name tables opened on DatabaseName share.
QString DatabaseConnectionName(const std::string& DatabaseName);
// The message of a Qt SQL error with the database's own text first; an
// SQLite file that another program keeps locked, and a server record that
// another session keeps locked, are said to be so.
std::string SqlErrorText(const class QSqlError& Error);
// Whether Error is SQLite's "busy" or "locked", or PostgreSQL's lock
// timeout: another connection holds a lock the statement needed for longer
// than the wait allows.
bool IsLockedError(const class QSqlError& Error);
// What every connection gets once it is open, also when it is opened again:
// SQLite enforces foreign keys; a PostgreSQL session waits at most
// ServerLockTimeout() for a lock.
void SetUpConnection(QSqlDatabase& DB);
