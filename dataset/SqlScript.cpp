/*
 * Runs a caller's statements on a named database in one transaction, looks up whether a table
 * exists, and holds a connection open. Each of these goes through TConnection, which acquires the
 * shared connection when built and releases it when destroyed, so an exception in between still
 * gives it back.
 */
#include "dataset/SqlScript.h"

#include "dataset/DB.h"
#include "dataset/SqlDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

QVariant ToQVariant(const TVariant& V)
{
    switch (V.VarType()) {
    case varNull: return QVariant();
    case varBoolean: return QVariant(V.AsBoolean());
    case varInteger: return QVariant(static_cast<qlonglong>(V.AsInteger()));
    case varFloat: return QVariant(V.AsFloat());
    case varDateTime: {
        // A whole day is a date. Both go as the ISO texts that SQLite's date
        // functions and the tables' date fields read, and that server
        // databases take for their date columns.
        const TDateTime D = V.AsDateTime();
        // The cast drops the fraction: 45000.25 differs from 45000 and keeps its time, while
        // 45000.0 goes as a bare date, even when midnight was meant.
        const bool DateOnly = D == static_cast<double>(static_cast<int64_t>(D));
        const std::string S = DateOnly ? DateToStr(D) : DateTimeToStr(D);
        return QVariant(QString::fromStdString(S));
    }
    case varString:
    default: return QVariant(QString::fromStdString(V.AsString()));
    }
}

// The connection of a database name for the length of a scope.
class TConnection {
public:
    TConnection(const std::string& DatabaseName, bool Create) : FDB(AcquireDatabase(DatabaseName, FName, Create)) {}
    ~TConnection()
    {
        // Qt expects no handle to remain on a connection being removed, so this one is emptied
        // before the release.
        FDB = QSqlDatabase();
        ReleaseDatabase(FName);
    }
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;
    QSqlDatabase& DB() { return FDB; }

private:
    // Must stay declared before FDB: AcquireDatabase fills it while FDB is being initialised.
    QString FName;
    QSqlDatabase FDB;
};

} // namespace

void ExecuteSQLScript(const std::string& DatabaseName, const std::vector<TSqlStatement>& Script)
{
    // A script makes the database: its file may be created.
    TConnection C(DatabaseName, true);
    QSqlDatabase& DB = C.DB();
    if (!DB.transaction())
        throw EDatabaseError("Cannot start a transaction on database '" + DatabaseName + "': " +
                             SqlErrorText(DB.lastError()));
    try {
        for (const TSqlStatement& S : Script) {
            // Lives for one pass, so no statement is still open at the commit or rollback.
            QSqlQuery Q(DB);
            if (!Q.prepare(QString::fromStdString(S.Text)))
                throw EDatabaseError("Cannot prepare \"" + S.Text + "\": " + SqlErrorText(Q.lastError()));
            for (const TVariant& P : S.Params) Q.addBindValue(ToQVariant(P));
            if (!Q.exec()) throw EDatabaseError("Cannot run \"" + S.Text + "\": " + SqlErrorText(Q.lastError()));
        }
        if (!DB.commit())
            throw EDatabaseError("Cannot commit on database '" + DatabaseName + "': " + SqlErrorText(DB.lastError()));
    } catch (...) {
        // A failed commit also ends here; the first error is the one passed on.
        DB.rollback();
        throw;
    }
}

bool DatabaseHasTable(const std::string& DatabaseName, const std::string& TableName)
{
    TConnection C(DatabaseName, false);
    // tables() leaves out views by default, so a view of that name gives false.
    return C.DB().tables().contains(QString::fromStdString(TableName), Qt::CaseInsensitive);
}

struct TDatabaseHold::TImpl {
    explicit TImpl(const std::string& DatabaseName) : Connection(DatabaseName, false) {}
    TConnection Connection;
};

TDatabaseHold::TDatabaseHold(const std::string& DatabaseName) : FImpl(std::make_unique<TImpl>(DatabaseName)) {}

// Defined here because unique_ptr needs the complete TImpl to delete it.
TDatabaseHold::~TDatabaseHold() = default;
