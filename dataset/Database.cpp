#include "dataset/SqlDatabase.h"

#include "dataset/DB.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cctype>
#include <map>

namespace {

std::string Upper(std::string S)
{
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // bytes above 127 can be as plain char.
    std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
    return S;
}

std::map<std::string, TDatabaseParams>& Aliases()
{
    // Built on first use, so an alias can be registered even during static initialisation of
    // another source file.
    static std::map<std::string, TDatabaseParams> M;
    return M;
}

std::map<QString, int>& UseCounts()
{
    static std::map<QString, int> M;
    return M;
}

int& BusyTimeout()
{
    static int Ms = 250;
    return Ms;
}

int& LockTimeout()
{
    static int Ms = 250;
    return Ms;
}

// PostgreSQL's code for a lock that could not be had in time.
bool IsServerLockTimeout(const QSqlError& Error)
{
    return Error.nativeErrorCode() == QLatin1String("55P03");
}

} // namespace

void RegisterDatabaseAlias(const std::string& Alias, const std::string& SQLiteFile)
{
    TDatabaseParams P;
    P.DatabaseName = SQLiteFile;
    RegisterDatabaseAlias(Alias, P);
}

void RegisterDatabaseAlias(const std::string& Alias, const TDatabaseParams& Params)
{
    if (Alias.empty()) throw EDatabaseError("A database alias needs a name");
    Aliases()[Upper(Alias)] = Params;
}

void UnregisterDatabaseAlias(const std::string& Alias)
{
    Aliases().erase(Upper(Alias));
}

bool FindDatabaseAlias(const std::string& Alias, TDatabaseParams& Params)
{
    auto It = Aliases().find(Upper(Alias));
    if (It == Aliases().end()) return false;
    // Params is written only on success; ResolveDatabaseName relies on its defaults otherwise.
    Params = It->second;
    return true;
}

TDatabaseParams ResolveDatabaseName(const std::string& DatabaseName)
{
    TDatabaseParams P;
    if (FindDatabaseAlias(DatabaseName, P)) return P;
    P.DatabaseName = DatabaseName;
    return P;
}

QString DatabaseConnectionName(const std::string& DatabaseName)
{
    TDatabaseParams P;
    // Alias "Sales" and "SALES" both give "gridlib-alias:SALES". The separate prefixes keep an
    // alias from colliding with a file of the same name.
    if (FindDatabaseAlias(DatabaseName, P)) return QString::fromStdString("gridlib-alias:" + Upper(DatabaseName));
    // The absolute path lets "a.db" and its full path share one connection.
    return "gridlib-file:" + QFileInfo(QString::fromStdString(DatabaseName)).absoluteFilePath();
}

int SQLiteBusyTimeout()
{
    return BusyTimeout();
}

void SetSQLiteBusyTimeout(int Milliseconds)
{
    BusyTimeout() = std::max(0, Milliseconds);
}

int ServerLockTimeout()
{
    return LockTimeout();
}

void SetServerLockTimeout(int Milliseconds)
{
    LockTimeout() = std::max(0, Milliseconds);
}

bool IsLockedError(const QSqlError& Error)
{
    // SQLite's primary codes SQLITE_BUSY (5) and SQLITE_LOCKED (6), also
    // in an extended code (the primary one in the low byte).
    bool Ok = false;
    const int Code = Error.nativeErrorCode().toInt(&Ok);
    if (Ok && ((Code & 0xFF) == 5 || (Code & 0xFF) == 6)) return true;
    if (IsServerLockTimeout(Error)) return true;
    const QString Text = Error.databaseText();
    return Text.contains("database is locked") || Text.contains("database table is locked");
}

std::string SqlErrorText(const QSqlError& Error)
{
    const QString DB = Error.databaseText().trimmed();
    const QString Driver = Error.driverText().trimmed();
    std::string Text;
    if (DB.isEmpty()) Text = Driver.toStdString();
    else if (Driver.isEmpty()) Text = DB.toStdString();
    else Text = (DB + " (" + Driver + ")").toStdString();
    if (IsServerLockTimeout(Error))
        return "the record is locked by another session on the server, whose transaction is still open; try again "
               "when it has finished (" + Text + ")";
    if (IsLockedError(Error))
        return "the database file is locked by another program, which is writing to it; try again when it has "
               "finished (" + Text + ")";
    return Text;
}

void SetUpConnection(QSqlDatabase& DB)
{
    QSqlQuery Q(DB);
    if (DB.driverName() == "QSQLITE") {
        // Declared foreign keys are enforced: a record the schema forbids
        // must not slip in.
        Q.exec("PRAGMA foreign_keys = ON");
    } else if (DB.driverName() == "QPSQL" && ServerLockTimeout() > 0 &&
               !DB.connectOptions().contains("lock_timeout", Qt::CaseInsensitive)) {
        // A record another session keeps locked (changed in a transaction
        // it has not ended) would hold a post, with the window dead, for as
        // long as that session likes; the wait is short and then says why.
        Q.exec("SET lock_timeout = " + QString::number(ServerLockTimeout()));
    }
}

QSqlDatabase AcquireDatabase(const std::string& DatabaseName, QString& ConnectionName, bool Create)
{
    if (DatabaseName.empty()) throw EDatabaseError("No database name given");
    const QString Name = DatabaseConnectionName(DatabaseName);
    if (QSqlDatabase::contains(Name)) {
        QSqlDatabase DB = QSqlDatabase::database(Name, false);
        const bool WasOpen = DB.isOpen();
        if (WasOpen || DB.open()) {
            if (!WasOpen) SetUpConnection(DB);
            ++UseCounts()[Name];
            ConnectionName = Name;
            return DB;
        }
        const std::string Msg = SqlErrorText(DB.lastError());
        DB = QSqlDatabase();
        if (UseCounts()[Name] == 0) QSqlDatabase::removeDatabase(Name);
        throw EDatabaseError("Cannot open database '" + DatabaseName + "': " + Msg);
    }
    TDatabaseParams Alias;
    const bool IsAlias = FindDatabaseAlias(DatabaseName, Alias);
    const TDatabaseParams P = IsAlias ? Alias : ResolveDatabaseName(DatabaseName);
    // Qt's SQLite driver takes "file:" names as URIs, which create files
    // too: they are checked as the paths they are, and only ":memory:" is
    // not a file at all.
    if (!IsAlias && !Create && P.DriverName == "QSQLITE" && P.DatabaseName != ":memory:") {
        const QFileInfo File(QString::fromStdString(P.DatabaseName));
        if (!File.exists())
            throw EDatabaseError("Cannot open database '" + DatabaseName + "': there is no alias of that name and no file " +
                                 File.absoluteFilePath().toStdString());
    }
    const QString Driver = QString::fromStdString(P.DriverName);
    if (!QSqlDatabase::isDriverAvailable(Driver))
        throw EDatabaseError("Cannot open database '" + DatabaseName + "': the SQL driver " + P.DriverName +
                             " is not available");
    std::string Msg;
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase(Driver, Name);
        DB.setDatabaseName(QString::fromStdString(P.DatabaseName));
        if (!P.HostName.empty()) DB.setHostName(QString::fromStdString(P.HostName));
        if (P.Port >= 0) DB.setPort(P.Port);
        if (!P.UserName.empty()) DB.setUserName(QString::fromStdString(P.UserName));
        if (!P.Password.empty()) DB.setPassword(QString::fromStdString(P.Password));
        QString Options = QString::fromStdString(P.ConnectOptions);
        // Qt's own default makes every statement on a locked file wait 5 s
        // with the window dead; ours is short and set in one place.
        if (P.DriverName == "QSQLITE" && !Options.contains("QSQLITE_BUSY_TIMEOUT", Qt::CaseInsensitive))
            Options += QString(Options.trimmed().isEmpty() ? "" : ";") + "QSQLITE_BUSY_TIMEOUT=" +
                       QString::number(SQLiteBusyTimeout());
        if (!Options.isEmpty()) DB.setConnectOptions(Options);
        if (DB.open()) {
            SetUpConnection(DB);
            UseCounts()[Name] = 1;
            ConnectionName = Name;
            return DB;
        }
        Msg = SqlErrorText(DB.lastError());
    }
    QSqlDatabase::removeDatabase(Name);
    throw EDatabaseError("Cannot open database '" + DatabaseName + "': " + Msg);
}

void ReleaseDatabase(const QString& ConnectionName)
{
    auto It = UseCounts().find(ConnectionName);
    if (It == UseCounts().end()) return;
    // With two users the first release takes the count from 2 to 1 and stops here; the second
    // reaches 0 and closes.
    if (--It->second > 0) return;
    UseCounts().erase(It);
    {
        // Scoped so that the handle is gone before the connection is removed.
        QSqlDatabase DB = QSqlDatabase::database(ConnectionName, false);
        DB.close();
    }
    QSqlDatabase::removeDatabase(ConnectionName);
}
