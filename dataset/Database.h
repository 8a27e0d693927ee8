// Database names: a TTable's DatabaseName is either an alias registered here
// (a name mapped once, in code, to a database: an SQLite file or a server
// database of any Qt SQL driver) or, failing that, the path of an SQLite file.
// A table opens only a file that exists; an alias's SQLite file, or one that
// a script makes (ExecuteSQLScript), is created when missing.
#pragma once

#include <string>

// How to reach a database: the driver, what to open and, for a server, where
// and as whom.
struct TDatabaseParams {
    std::string DriverName = "QSQLITE";   // a Qt SQL driver name
    std::string DatabaseName;             // the file for SQLite, the database for a server
    // The server's host; empty for the driver's default (a local socket).
    std::string HostName;
    int Port = -1;                        // -1: the driver's default
    // The login; empty for the driver's default.
    std::string UserName;
    // Empty leaves the password to the driver: PostgreSQL's client library then
    // reads PGPASSWORD or ~/.pgpass, so a password need not be in the program.
    std::string Password;
    // Driver options in Qt's "NAME=value;NAME" form (e.g. "QSQLITE_BUSY_TIMEOUT=0").
    std::string ConnectOptions;
};

// How long a statement on an SQLite file waits for a lock another program
// holds before it gives up with an error that says so, in milliseconds
// (0: not at all). Every wait blocks the program's window, so it is short:
// 250 by default. Applies to connections opened afterwards whose options do
// not give QSQLITE_BUSY_TIMEOUT themselves; negative values count as 0.
int SQLiteBusyTimeout();
void SetSQLiteBusyTimeout(int Milliseconds);

// How long a statement on a PostgreSQL connection waits for a lock another
// session holds (a record another program changed in a transaction it keeps
// open) before the server refuses it with an error that says so, in
// milliseconds (0: as long as the lock is held). The wait blocks the
// program's window, so it is short: 250 by default; a refused post keeps the
// edit to post again. Applies to connections opened afterwards whose options
// do not set lock_timeout themselves (options=-clock_timeout=N); negative
// values count as 0.
int ServerLockTimeout();
void SetServerLockTimeout(int Milliseconds);

// Alias names are compared ignoring case. Registering an existing alias
// replaces it for tables opened afterwards.
void RegisterDatabaseAlias(const std::string& Alias, const std::string& SQLiteFile);
void RegisterDatabaseAlias(const std::string& Alias, const TDatabaseParams& Params);
// Forgets an alias; tables already open keep their connection.
void UnregisterDatabaseAlias(const std::string& Alias);
// The parameters of an alias into Params; false when there is no such alias.
bool FindDatabaseAlias(const std::string& Alias, TDatabaseParams& Params);
// What DatabaseName means: the alias's parameters, or an SQLite file.
TDatabaseParams ResolveDatabaseName(const std::string& DatabaseName);
