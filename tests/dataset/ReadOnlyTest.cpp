// A table tells beforehand whether the database will take its writes: a
// control that trusts CanModify opens no editor on a table whose post could
// only fail. Each case compares the table's answer with what a write through
// a connection of the same kind actually does, because the rights of the
// user running the tests (the superuser writes into files without write
// permission) decide the outcome, not the permission bits alone.
#include "DataSetFixture.h"

#include "dataset/Database.h"
#include "dataset/SqlDatabase.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <functional>

namespace {

// Whether an update through a fresh connection with these settings succeeds.
bool WriteSucceeds(const QString& Name, const QString& Options)
{
    bool Ok = false;
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QSQLITE", "test-probe");
        DB.setDatabaseName(Name);
        DB.setConnectOptions(Options);
        if (DB.open()) {
            QSqlQuery Q(DB);
            Ok = Q.exec("UPDATE T SET name = name");
        }
    }
    QSqlDatabase::removeDatabase("test-probe");
    return Ok;
}

class ReadOnlyDetection : public SqliteTest {};

TEST_F(ReadOnlyDetection, CanModifyMatchesWhatTheDatabaseAccepts)
{
    const QString Folder = Dir.filePath("data");
    ASSERT_TRUE(QDir().mkpath(Folder));
    const QString Path = Folder + "/db.sqlite";
    ExecSql(Path, {"CREATE TABLE T (id INTEGER PRIMARY KEY, name TEXT)", "INSERT INTO T VALUES (1, 'one')"});
    const QFileDevice::Permissions FileRw = QFile::permissions(Path);
    const QFileDevice::Permissions DirRw = QFile::permissions(Folder);
    const bool Root = geteuid() == 0;
    const QFileDevice::Permissions ReadExec =
        QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup;

    struct Case {
        const char* Name;
        QString DatabaseName;
        const char* Options;
        std::function<void()> Prepare;
        int Expected;   // 1 or 0; -1: whatever the write does for this user
    };
    const std::vector<Case> Cases = {
        {"writable file", Path, "", nullptr, 1},
        {"read-only open option", Path, "QSQLITE_OPEN_READONLY", nullptr, 0},
        {"read-only URI", "file:" + Path + "?mode=ro", "QSQLITE_OPEN_URI", nullptr, 0},
        {"immutable URI", "file:" + Path + "?immutable=1", "QSQLITE_OPEN_URI", nullptr, 0},
        {"file without write permission", Path, "",
         [&] { QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::ReadGroup); }, Root ? -1 : 0},
        {"folder without write permission", Path, "", [&] { QFile::setPermissions(Folder, ReadExec); },
         Root ? -1 : 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        if (C.Prepare) C.Prepare();
        const bool Writes = WriteSucceeds(C.DatabaseName, C.Options);
        if (C.Expected >= 0) { EXPECT_EQ(Writes, C.Expected == 1) << "the case does not set up what it says"; }
        TDatabaseParams P;
        P.DatabaseName = C.DatabaseName.toStdString();
        P.ConnectOptions = C.Options;
        RegisterDatabaseAlias("RO", P);
        {
            TTable T(nullptr);
            T.SetDatabaseName("RO");
            T.SetTableName("T");
            T.Open();
            EXPECT_EQ(T.CanModify(), Writes);
            EXPECT_EQ(T.FieldByName("name")->CanModify(), Writes);
            if (Writes) {
                T.Edit();
                T.FieldByName("name")->SetAsString(std::string("by ") + C.Name);
                T.Post();
                EXPECT_EQ(T.State(), dsBrowse);
            } else {
                EXPECT_THROW(T.Edit(), EDatabaseError);
                EXPECT_THROW(T.Append(), EDatabaseError);
                EXPECT_THROW(T.Delete(), EDatabaseError);
                EXPECT_EQ(T.State(), dsBrowse);
                EXPECT_EQ(T.RecordCount(), 1) << "reading still works";
            }
        }
        UnregisterDatabaseAlias("RO");
        QFile::setPermissions(Path, FileRw);
        QFile::setPermissions(Folder, DirRw);
    }
}

TEST_F(ReadOnlyDetection, ReadOnlyPropertyAndInMemoryDatabase)
{
    TDatabaseParams P;
    P.DatabaseName = ":memory:";
    RegisterDatabaseAlias("MEM", P);
    // The connection stays acquired, so the in-memory database outlives
    // the table's closes.
    QString Conn;
    QSqlDatabase DB = AcquireDatabase("MEM", Conn);
    ASSERT_TRUE(QSqlQuery(DB).exec("CREATE TABLE M (id INTEGER PRIMARY KEY, v TEXT)"));
    {
        TTable T(nullptr);
        T.SetDatabaseName("MEM");
        T.SetTableName("M");
        T.Open();
        EXPECT_TRUE(T.CanModify());
        T.Close();
        T.SetReadOnly(true);
        T.Open();
        EXPECT_FALSE(T.CanModify());
        T.Close();
        T.SetReadOnly(false);
        EXPECT_FALSE(T.CanModify()) << "a closed table cannot be modified";
    }
    DB = QSqlDatabase();
    ReleaseDatabase(Conn);
    UnregisterDatabaseAlias("MEM");
}

} // namespace
