// Long reads on a PostgreSQL server: sent without blocking, so the windows
// keep painting while the server works, and stopped by Escape through a
// cancel request. A read is made long for sure by a lock that a second
// session holds on the table (the server then waits for as long as the test
// wants); the values themselves are compared with what Qt's driver gives
// for the same rows. Skips without a configured server, like the other
// PostgreSQL cases.
#include "DataSetFixture.h"
#include "../common/PgServer.h"

#include "dataset/LongRead.h"
#include "dataset/LongReadScope.h"
#include "dataset/LongStatement.h"
#include "dataset/SqlDatabase.h"
#include "toolkit/BusyWait.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <functional>

namespace {

class PgLongRead : public ::testing::Test {
protected:
    QString Admin = "test-pglong-admin";
    std::string TableName, OtherName;

    void SetUp() override
    {
        TDatabaseParams P;
        std::string Why;
        if (!PgParams(P, Why)) GTEST_SKIP() << Why;
        P.ConnectOptions += ";application_name=gridtest-long-" + std::to_string(QCoreApplication::applicationPid());
        RegisterDatabaseAlias("PGLONG", P);
        if (!PgOpenAdmin(Admin, P, Why)) GTEST_SKIP() << Why;
        const std::string Suffix = std::to_string(QCoreApplication::applicationPid()) + " " +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        TableName = "long read " + Suffix;
        OtherName = "long other " + Suffix;
    }

    void TearDown() override
    {
        SetLongReadHandler({}, {});
        // A case that failed inside its transaction would keep the tables'
        // locks until the connection closes.
        const QString Tables = DatabaseConnectionName("PGLONG");
        if (QSqlDatabase::contains(Tables) && QSqlDatabase::database(Tables, false).isOpen())
            QSqlQuery(QSqlDatabase::database(Tables, false)).exec("ROLLBACK");
        if (QSqlDatabase::contains(Admin)) {
            {
                QSqlDatabase DB = QSqlDatabase::database(Admin, false);
                if (DB.isOpen()) {
                    QSqlQuery(DB).exec("ROLLBACK");
                    for (const std::string& T : {TableName, OtherName})
                        QSqlQuery(DB).exec(QString::fromStdString("DROP TABLE IF EXISTS \"" + T + "\""));
                }
                DB.close();
            }
            QSqlDatabase::removeDatabase(Admin);
        }
        UnregisterDatabaseAlias("PGLONG");
    }

    std::string Quoted(const std::string& T) const { return "\"" + T + "\""; }
    void Exec(const std::string& Sql) { PgExec(Admin, Sql); }

    void MakeTable(const std::string& Name, int Rows)
    {
        Exec("CREATE TABLE " + Quoted(Name) + " (id INTEGER PRIMARY KEY, name TEXT, n INTEGER)");
        Exec("INSERT INTO " + Quoted(Name) + " SELECT g, 'name ' || (g * 7 % " + std::to_string(Rows) + "), g % 10 FROM generate_series(1, " +
             std::to_string(Rows) + ") g");
    }

    std::unique_ptr<TTable> Open(const std::string& Name)
    {
        auto T = std::make_unique<TTable>(nullptr);
        T->SetDatabaseName("PGLONG");
        T->SetTableName(Name);
        T->Open();
        return T;
    }

    // The tables' own connection; a statement that waits for a lock outside
    // a long read gives up after a while instead of hanging the test.
    QSqlDatabase TableConnection()
    {
        QSqlDatabase DB = QSqlDatabase::database(DatabaseConnectionName("PGLONG"), false);
        QSqlQuery(DB).exec("SET lock_timeout = 5000");
        return DB;
    }

    // The second session takes the table, so that every statement on it
    // waits until Unlock.
    void Lock(const std::string& Name)
    {
        Exec("BEGIN");
        Exec("LOCK TABLE " + Quoted(Name) + " IN ACCESS EXCLUSIVE MODE");
    }
    void Unlock() { Exec("ROLLBACK"); }
};

// A quiet link holding five records of a table, as a small grid would.
struct TFiveRecordLink {
    TDataSource Source{nullptr};
    TRecordingLink Link;
    explicit TFiveRecordLink(TDataSet* Table)
    {
        Source.SetDataSet(Table);
        Link.Quiet = true;
        Link.SetBufferCount(5);
        Link.SetDataSource(&Source);
    }
};

std::string Show(const QVariant& V)
{
    std::string S = std::string(V.typeName() != nullptr ? V.typeName() : "invalid") + (V.isNull() ? " null " : " ");
    if (V.typeId() == QMetaType::QByteArray) return S + V.toByteArray().toHex().toStdString();
    if (V.typeId() == QMetaType::QDateTime)
        return S + V.toDateTime().toString(Qt::ISODateWithMs).toStdString() + " zone kind " + std::to_string(V.toDateTime().timeSpec());
    if (V.typeId() == QMetaType::Double) return S + QString::number(V.toDouble(), 'g', 17).toStdString();
    return S + V.toString().toStdString();
}

bool Same(const QVariant& A, const QVariant& B)
{
    if (A.typeId() != B.typeId() || A.isNull() != B.isNull() || A.isValid() != B.isValid()) return false;
    if (A.isNull()) return true;
    if (A.typeId() == QMetaType::Double) {
        const double X = A.toDouble(), Y = B.toDouble();
        return (std::isnan(X) && std::isnan(Y)) || (X == Y && std::signbit(X) == std::signbit(Y));
    }
    if (A.typeId() == QMetaType::QDateTime)
        return A.toDateTime() == B.toDateTime() && A.toDateTime().timeSpec() == B.toDateTime().timeSpec() &&
               A.toDateTime().isValid() == B.toDateTime().isValid();
    if (A.typeId() == QMetaType::QDate) return A.toDate() == B.toDate() && A.toDate().isValid() == B.toDate().isValid();
    if (A.typeId() == QMetaType::QTime) return A.toTime() == B.toTime() && A.toTime().isValid() == B.toTime().isValid();
    return A == B;
}

// Records the handler's calls, and presses Escape on the first one when
// asked; the real pump sees the key.
struct TWaitRecorder {
    QWidget Target;
    int Waits = 0, Ends = 0;
    bool PressEscape = false, Sent = false;
    bool BusyCursorShown = false;
    std::function<void(double)> OnWait;

    TWaitRecorder()
    {
        SetLongReadHandler(
            [this](double Ms) {
                ++Waits;
                if (PressEscape && !Sent) {
                    QCoreApplication::postEvent(&Target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                    Sent = true;
                }
                if (OnWait) OnWait(Ms);
                const bool Go = BusyWaitPump(Ms);
                if (Ms >= 200 && QApplication::overrideCursor() != nullptr &&
                    QApplication::overrideCursor()->shape() == Qt::BusyCursor)
                    BusyCursorShown = true;
                return Go;
            },
            [this] {
                ++Ends;
                BusyWaitEnd();
            });
    }
    ~TWaitRecorder() { SetLongReadHandler({}, {}); }
    void Reset()
    {
        Waits = Ends = 0;
        Sent = false;
    }
};

class TPaintCounter : public QWidget {
public:
    int Paints = 0;
    std::string Typed;   // the keys that reached the window, in order

protected:
    void paintEvent(QPaintEvent*) override { ++Paints; }
    void keyPressEvent(QKeyEvent* E) override { Typed += E->text().toStdString(); }
};

} // namespace

// The rows of a table of column types, read through the client library,
// are the QVariants Qt's driver makes of them: the same type for each
// column, NULLs, and the same values; and a value the driver gave, bound
// back as a parameter, finds the same rows on both paths.
TEST_F(PgLongRead, ValuesAndBoundValuesAreTheDriversOwn)
{
    Exec("CREATE TABLE " + Quoted(TableName) +
         " (id INTEGER PRIMARY KEY, b BOOLEAN, i2 SMALLINT, i4 INTEGER, i8 BIGINT, f4 REAL, f8 DOUBLE PRECISION,"
         " num NUMERIC(30,10), t TEXT, vc VARCHAR(8), ch CHAR(4), by BYTEA, d DATE, tm TIME, ttz TIMETZ, ts TIMESTAMP,"
         " tstz TIMESTAMPTZ, iv INTERVAL, u UUID, j JSONB, arr INTEGER[], o OID)");
    Exec("INSERT INTO " + Quoted(TableName) + " (id) VALUES (1)");
    Exec("INSERT INTO " + Quoted(TableName) +
         " VALUES (2, true, -32768, 2147483647, -9223372036854775808, 3.25, 1e300, 12345678901234567890.0123456789,"
         " 'h\u00e9llo \u2603 ''q''', 'abc', 'ab', '\\x00ff10', '2024-02-29', '23:59:59.999', '12:00:00+05:30',"
         " '2024-02-29 13:14:15.678', '2024-02-29 13:14:15.678+02', '1 day 02:00:00', 'a1b2c3d4-0000-4000-8000-000000000001',"
         " '{\"a\": [1, 2]}', '{1,NULL,3}', 42)");
    Exec("INSERT INTO " + Quoted(TableName) +
         " VALUES (3, false, 0, -1, 9223372036854775807, '-Infinity', 'NaN', 'NaN', '', '', '', '', '4713-01-01 BC',"
         " '24:00:00', '00:00:00-12', 'infinity', '-infinity', '-3 years', '00000000-0000-0000-0000-000000000000', 'null',"
         " '{}', 0)");
    Exec("INSERT INTO " + Quoted(TableName) +
         " VALUES (4, NULL, 7, NULL, 0, 'Infinity', -0.0, 0.1, 'line\nbreak', NULL, NULL, '\\x', '0001-01-01',"
         " '00:00:00.000001', NULL, '1999-12-31 23:59:59.999999', '1970-01-01 00:00:00+00', NULL, NULL, '[]', NULL, 4294967295)");
    auto T = Open(TableName);   // the alias's connection, opened as a table opens it
    QSqlDatabase DB = TableConnection();
    ASSERT_TRUE(RunsAsynchronously(DB));

    const QString Select = QString::fromStdString("SELECT * FROM " + Quoted(TableName) + " ORDER BY id");
    QSqlQuery Driver(DB);
    Driver.setForwardOnly(true);
    ASSERT_TRUE(Driver.exec(Select));
    const int Cols = Driver.record().count();
    std::vector<std::string> Names;
    for (int C = 0; C < Cols; ++C) Names.push_back(Driver.record().fieldName(C).toStdString());
    std::vector<std::vector<QVariant>> Want;
    while (Driver.next()) {
        Want.emplace_back();
        for (int C = 0; C < Cols; ++C) Want.back().push_back(Driver.value(C));
    }
    Driver.finish();
    ASSERT_EQ(Want.size(), 4u);

    QSqlQuery Ours(DB);
    {
        TLongReadScope Scope;
        TLongStatement Run(DB, Ours, Select);
        ASSERT_TRUE(Run.Exec()) << Run.LastError().text().toStdString();
        ASSERT_TRUE(Run.Asynchronous());
        for (size_t R = 0; R < Want.size(); ++R) {
            ASSERT_TRUE(Run.Next());
            for (int C = 0; C < Cols; ++C)
                EXPECT_TRUE(Same(Run.Value(C), Want[R][static_cast<size_t>(C)]))
                    << "row " << R + 1 << " column " << Names[static_cast<size_t>(C)] << ": "
                    << Show(Run.Value(C)) << " where the driver gives " << Show(Want[R][static_cast<size_t>(C)]);
        }
        EXPECT_FALSE(Run.Next());
        Run.Finish();
    }

    // Each value the driver gave, bound into a comparison with its column.
    int Matched = 0;
    for (int C = 1; C < Cols; ++C) {
        const std::string& Name = Names[static_cast<size_t>(C)];
        for (size_t R = 0; R < Want.size(); ++R) {
            const QVariant V = Want[R][static_cast<size_t>(C)];
            if (V.isNull()) continue;
            SCOPED_TRACE(Name + " = " + Show(V));
            const QString Sql = QString::fromStdString("SELECT string_agg(id::text, ',' ORDER BY id) FROM " + Quoted(TableName) +
                                                       " WHERE \"" + Name + "\" = ?");
            QSqlQuery ByDriver(DB);
            ByDriver.setForwardOnly(true);
            ASSERT_TRUE(ByDriver.prepare(Sql)) << ByDriver.lastError().text().toStdString();
            ByDriver.addBindValue(V);
            const bool DriverOk = ByDriver.exec() && ByDriver.next();
            const QString DriverIds = DriverOk ? ByDriver.value(0).toString() : QString();
            ByDriver.finish();
            TLongReadScope Scope;
            TLongStatement Run(DB, Ours, Sql);
            Run.AddBindValue(V);
            const bool OurOk = Run.Exec() && Run.Next();
            EXPECT_TRUE(Run.Asynchronous());
            EXPECT_EQ(OurOk, DriverOk) << Run.LastError().text().toStdString();
            EXPECT_EQ(OurOk ? Run.Value(0).toString().toStdString() : "", DriverIds.toStdString());
            if (!DriverIds.isEmpty()) ++Matched;
        }
    }
    // Most of them find their own row again (a double that rounded a
    // numeric, an infinite date or a time the driver misread do not).
    EXPECT_GE(Matched, 40);
}

// A filter whose read waits for the server: the event loop runs meanwhile
// (timers fire, the window paints, the busy cursor shows after 200 ms),
// keys typed meanwhile wait and then reach the window in their order, and
// when the server answers the filter is in place with its records.
TEST_F(PgLongRead, WindowPaintsWhileTheServerWorks)
{
    MakeTable(TableName, 500);
    auto T = Open(TableName);
    TFiveRecordLink Linked(T.get());
    TRecordingLink& Link = Linked.Link;
    TableConnection();

    TPaintCounter Window;
    Window.resize(200, 100);
    Window.show();
    QCoreApplication::processEvents();
    TWaitRecorder Recorder;
    QTimer Repaint;
    QObject::connect(&Repaint, &QTimer::timeout, &Window, [&] { Window.update(); });
    Repaint.start(20);
    Lock(TableName);
    QElapsedTimer Clock;
    // The other session lets go after 400 ms, from a timer that can only
    // fire while the read pumps.
    QTimer::singleShot(400, [&] { Unlock(); });
    const int PaintsBefore = Window.Paints;
    std::string TypedDuring;
    Recorder.OnWait = [&](double) {
        if (Recorder.Waits == 1)
            for (const char* K : {"a", "b", "c"})
                QCoreApplication::postEvent(&Window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A + (K[0] - 'a'), Qt::NoModifier, K));
        TypedDuring = Window.Typed;
    };
    Clock.start();
    T->SetFilter({{"name", foContains, TVariant("name 7"), {}}});
    const qint64 Took = Clock.elapsed();
    Repaint.stop();
    EXPECT_EQ(TypedDuring, "");
    QCoreApplication::processEvents();
    EXPECT_EQ(Window.Typed, "abc");
    EXPECT_GE(Took, 350);
    EXPECT_GE(Recorder.Waits, 10);
    EXPECT_EQ(Recorder.Ends, 1);
    EXPECT_GE(Window.Paints - PaintsBefore, 5);
    EXPECT_TRUE(Recorder.BusyCursorShown);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(BusyWaiting());
    // 'name 7' and 'name 70' to 'name 79' among the names 0 to 499.
    EXPECT_EQ(FilterText(T->Filter()), "name contains name 7");
    T->First();
    int Count = 0;
    for (; !T->Eof() && Count < 200; T->Next()) {
        EXPECT_NE(T->FieldByName("name")->AsString().find("name 7"), std::string::npos);
        ++Count;
    }
    EXPECT_EQ(Count, 11);
}

// Escape while the server works on a read stops it with a cancel request:
// the filter, the order, the window and the active record stay as they
// were, and the connection reads on. Inside a transaction the program
// opened, the transaction and its changes survive the stop.
TEST_F(PgLongRead, EscapeStopsTheReadAndLeavesEverythingAsItWas)
{
    MakeTable(TableName, 300);
    MakeTable(OtherName, 3);
    auto T = Open(TableName);
    auto Other = Open(OtherName);
    TFiveRecordLink Linked(T.get());
    TRecordingLink& Link = Linked.Link;
    T->SetIndexFieldNames("n DESC");
    QSqlDatabase DB = TableConnection();
    TWaitRecorder Recorder;
    Recorder.PressEscape = true;

    struct Case {
        const char* What;
        std::function<void()> Action;
    };
    const std::vector<Case> Cases = {
        {"a filter", [&] { T->SetFilter({{"name", foContains, TVariant("zzz"), {}}}); }},
        {"an order of another field", [&] { T->SetIndexFieldNames("name"); }},
        {"building an index", [&] { T->CreateIndex({"name"}); }},
    };
    for (const bool InTransaction : {false, true}) {
        SCOPED_TRACE(InTransaction ? "inside a transaction" : "outside a transaction");
        T->First();
        T->MoveBy(7);
        const std::vector<int> Window = WindowIds(Link);
        const int Current = CurrentId(*T);
        const int Active = Link.ActiveRecord();
        if (InTransaction) {
            ASSERT_TRUE(DB.transaction());
            Other->First();
            Other->Edit();
            Other->FieldByName("name")->SetAsString("kept");
            Other->Post();
        }
        Lock(TableName);
        for (const Case& C : Cases) {
            SCOPED_TRACE(C.What);
            Recorder.Reset();
            QElapsedTimer Clock;
            Clock.start();
            EXPECT_THROW(C.Action(), EDatabaseStopped);
            // Stopped at the first wait, not when the lock went.
            EXPECT_LT(Clock.elapsed(), 2000);
            EXPECT_GE(Recorder.Waits, 1);
            EXPECT_EQ(Recorder.Ends, 1);
            EXPECT_FALSE(BusyWaiting());
            EXPECT_TRUE(T->Filter().empty());
            EXPECT_EQ(T->IndexFieldNames(), "n DESC");
            EXPECT_EQ(WindowIds(Link), Window);
            EXPECT_EQ(CurrentId(*T), Current);
            EXPECT_EQ(Link.ActiveRecord(), Active);
        }
        Unlock();
        // The connection reads on, and the stop did not stick.
        EXPECT_FALSE(T->HasIndexOn("name"));
        T->SetFilter({{"name", foContains, TVariant("zzz"), {}}});
        EXPECT_TRUE(T->Eof() && T->Bof());
        T->SetFilter({});
        EXPECT_EQ(WindowIds(Link).size(), 5u);
        if (InTransaction) {
            // Still the program's transaction, with its change in it.
            QSqlQuery Q(DB);
            ASSERT_TRUE(Q.exec(QString::fromStdString("SELECT name FROM " + Quoted(OtherName) + " WHERE id = 1")) &&
                        Q.next())
                << Q.lastError().text().toStdString();
            EXPECT_EQ(Q.value(0).toString(), "kept");
            Q.finish();
            EXPECT_EQ(PgScalar(Admin, "SELECT name FROM " + Quoted(OtherName) + " WHERE id = 1"), "name 1");
            ASSERT_TRUE(DB.commit()) << DB.lastError().text().toStdString();
            EXPECT_EQ(PgScalar(Admin, "SELECT name FROM " + Quoted(OtherName) + " WHERE id = 1"), "kept");
        }
    }
}

// The server ends the session while a read waits for it: the read fails
// with the server's message (it is no stop), the table stays as it was,
// and the next read opens the connection again.
TEST_F(PgLongRead, SessionEndedDuringTheReadFailsAndTheTableReadsOn)
{
    MakeTable(TableName, 50);
    auto T = Open(TableName);
    TFiveRecordLink Linked(T.get());
    TRecordingLink& Link = Linked.Link;
    T->MoveBy(3);
    const std::vector<int> Window = WindowIds(Link);
    TableConnection();
    TWaitRecorder Recorder;
    Recorder.OnWait = [&](double) {
        if (Recorder.Waits == 1)
            Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'gridtest-long-" +
                 std::to_string(QCoreApplication::applicationPid()) + "'");
    };
    Lock(TableName);
    try {
        T->SetFilter({{"name", foContains, TVariant("zzz"), {}}});
        ADD_FAILURE() << "the read went on without its session";
    } catch (const EDatabaseStopped&) {
        ADD_FAILURE() << "an ended session was taken for a stop";
    } catch (const EDatabaseError& E) {
        EXPECT_NE(E.Message().find("Cannot read table"), std::string::npos) << E.Message();
    }
    Unlock();
    EXPECT_EQ(Recorder.Ends, 1);
    EXPECT_FALSE(BusyWaiting());
    EXPECT_TRUE(T->Filter().empty());
    EXPECT_EQ(WindowIds(Link), Window);
    T->SetFilter({{"name", foContains, TVariant("name 1"), {}}});
    T->First();
    EXPECT_FALSE(T->Eof());
    EXPECT_NE(T->FieldByName("name")->AsString().find("name 1"), std::string::npos);
}

// A program's own statement on the tables' connection, left with rows
// unread (the driver reads them only when its next statement starts): a
// long read reads past them and runs, and through the client library.
TEST_F(PgLongRead, RowsLeftUnreadOnTheConnectionDoNotStopALongRead)
{
    MakeTable(TableName, 50);
    auto T = Open(TableName);
    QSqlDatabase DB = TableConnection();
    QSqlQuery Own(DB);
    Own.setForwardOnly(true);
    ASSERT_TRUE(Own.exec("SELECT g FROM generate_series(1, 200000) g"));
    ASSERT_TRUE(Own.next());
    QSqlQuery Count(DB);
    TLongReadScope Scope;
    TLongStatement Run(DB, Count, QString::fromStdString("SELECT COUNT(*) FROM \"" + TableName + "\" WHERE n = ?"));
    Run.AddBindValue(3);
    ASSERT_TRUE(Run.Exec()) << Run.LastError().text().toStdString();
    EXPECT_TRUE(Run.Asynchronous());
    ASSERT_TRUE(Run.Next());
    EXPECT_EQ(Run.Value(0).toLongLong(), 5);
    // The table reads on as well.
    T->SetFilter({{"n", foEqual, TVariant(int64_t(3)), {}}});
    T->First();
    EXPECT_EQ(T->FieldByName("n")->AsInteger(), 3);
}

// A user's action that the server keeps waiting for another session (a row
// that session is editing in its open transaction, or the whole table it
// has taken): the window paints and the busy cursor shows meanwhile, and
// Escape stops the action, leaving the grid, the edit in it and the server
// as they were. Once the other session lets go, the same action goes
// through, and the server holds what it wrote. Outside and inside a
// transaction of the program's.
TEST_F(PgLongRead, ActionsWaitingOnALockStopOnEscape)
{
    MakeTable(TableName, 300);
    auto T = Open(TableName);
    TFiveRecordLink Linked(T.get());
    TRecordingLink& Link = Linked.Link;
    QSqlDatabase DB = TableConnection();
    const std::string Table = Quoted(TableName);
    // What the program's own connection reads (its transaction's changes
    // included).
    const auto Own = [&](const std::string& Sql) {
        QSqlQuery Q(DB);
        if (!Q.exec(QString::fromStdString(Sql)) || !Q.next()) return std::string("<none>");
        return Q.value(0).toString().toStdString();
    };
    const auto NameOf = [&](int Id) { return Own("SELECT name FROM " + Table + " WHERE id = " + std::to_string(Id)); };
    const auto Rows = [&](const QString& On) {
        return PgScalar(On, "SELECT string_agg(id || ':' || name, ',' ORDER BY id) FROM " + Table);
    };

    TPaintCounter Window;
    Window.resize(200, 100);
    Window.show();
    QTimer Repaint;
    QObject::connect(&Repaint, &QTimer::timeout, &Window, [&] { Window.update(); });
    TWaitRecorder Recorder;
    // Escape once the busy cursor has been up for a while.
    const std::function<void(double)> EscapeLater = [&](double Ms) {
        if (Ms >= 260 && !Recorder.Sent) {
            QCoreApplication::postEvent(&Recorder.Target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            Recorder.Sent = true;
        }
    };

    enum TLock { RowLock, TableLock };
    struct Case {
        const char* What;
        const char* Order;
        TLock Lock;
        std::function<void()> Start;    // before the other session locks
        std::function<void()> Act;      // what waits
        std::function<void()> Stopped;  // after Escape (and the lock gone)
        std::function<void()> Done;     // after Act again, once the lock is gone
    };
    int Edited = 0, Deleted = 0, Inserted = 0;
    std::string Stored;   // the edited record's name on the server before the post
    std::string Last;     // a name after all the others
    int Round = 0;
    const std::vector<Case> Cases = {
        {"a post of an edited record", "", RowLock,
         [&] {
             T->First();
             T->MoveBy(2);
             Edited = CurrentId(*T);
             Stored = NameOf(Edited);
             T->Edit();
             T->FieldByName("name")->SetAsString("edited " + std::to_string(Edited));
         },
         [&] { T->Post(); },
         [&] {
             EXPECT_EQ(T->State(), dsEdit);
             EXPECT_EQ(T->FieldByName("name")->AsString(), "edited " + std::to_string(Edited));
             EXPECT_EQ(NameOf(Edited), Stored);
         },
         [&] {
             EXPECT_EQ(T->State(), dsBrowse);
             EXPECT_EQ(CurrentId(*T), Edited);
             EXPECT_EQ(NameOf(Edited), "edited " + std::to_string(Edited));
         }},
        // The post moves the record to the end of the order of the name,
        // where it is found again.
        {"a post in an order of the field it changes", "name", RowLock,
         [&] {
             T->First();
             T->MoveBy(3);
             Edited = CurrentId(*T);
             Stored = NameOf(Edited);
             Last = std::string(static_cast<size_t>(2 + Round), 'z') + " last " + std::to_string(Edited);
             T->Edit();
             T->FieldByName("name")->SetAsString(Last);
         },
         [&] { T->Post(); },
         [&] {
             EXPECT_EQ(T->State(), dsEdit);
             EXPECT_EQ(T->FieldByName("name")->AsString(), Last);
             EXPECT_EQ(NameOf(Edited), Stored);
         },
         [&] {
             EXPECT_EQ(T->State(), dsBrowse);
             EXPECT_EQ(CurrentId(*T), Edited);
             EXPECT_EQ(T->FieldByName("name")->AsString(), Last);
             T->Next();
             EXPECT_TRUE(T->Eof());
             EXPECT_EQ(NameOf(Edited), Last);
         }},
        {"an insert", "", TableLock,
         [&] {
             Inserted += 1000;
             T->Append();
             T->FieldByName("id")->SetAsInteger(Inserted);
             T->FieldByName("name")->SetAsString("new");
         },
         [&] { T->Post(); },
         [&] {
             EXPECT_EQ(T->State(), dsInsert);
             EXPECT_EQ(T->FieldByName("id")->AsInteger(), Inserted);
             EXPECT_EQ(T->FieldByName("name")->AsString(), "new");
             EXPECT_EQ(NameOf(Inserted), "<none>");
         },
         [&] {
             EXPECT_EQ(T->State(), dsBrowse);
             EXPECT_EQ(CurrentId(*T), Inserted);
             EXPECT_EQ(NameOf(Inserted), "new");
         }},
        {"a delete", "", RowLock,
         [&] {
             T->First();
             T->MoveBy(4);
             Deleted = CurrentId(*T);
         },
         [&] { T->Delete(); },
         [&] { EXPECT_NE(NameOf(Deleted), "<none>"); },
         [&] {
             EXPECT_NE(CurrentId(*T), Deleted);
             EXPECT_EQ(NameOf(Deleted), "<none>");
         }},
        {"a move past the window", "", TableLock, [&] { T->First(); }, [&] { T->MoveBy(40); }, [] {},
         [&] { EXPECT_EQ(std::to_string(CurrentId(*T)), Own("SELECT id FROM " + Table + " ORDER BY id OFFSET 40 LIMIT 1")); }},
        {"a refresh", "", TableLock, [&] { T->First(); }, [&] { T->Refresh(); }, [] {},
         [&] { EXPECT_EQ(CurrentId(*T), 1); }},
        {"a lookup", "", TableLock, [] {}, [&] { EXPECT_EQ(T->Lookup("id", {TVariant(int64_t(250))}, "name").AsString(), "name 250"); },
         [] {}, [] {}},
    };
    for (const bool InTransaction : {false, true}) {
        SCOPED_TRACE(InTransaction ? "inside a transaction" : "outside a transaction");
        if (InTransaction) {
            ASSERT_TRUE(DB.transaction());
        }
        ++Round;
        for (const Case& C : Cases) {
            // The program's transaction holds the table, with the rows it
            // wrote, until it ends; only another session's row lock can make
            // it wait.
            if (InTransaction && C.Lock == TableLock) continue;
            SCOPED_TRACE(C.What);
            T->SetIndexFieldNames(C.Order);
            C.Start();
            const std::vector<int> Ids = WindowIds(Link);
            const int Current = CurrentId(*T);
            Exec("BEGIN");
            if (C.Lock == RowLock)
                Exec("SELECT id FROM " + Table + " WHERE id = " + std::to_string(Current) + " FOR UPDATE");
            else
                Exec("LOCK TABLE " + Table + " IN ACCESS EXCLUSIVE MODE");
            Recorder.Reset();
            Recorder.BusyCursorShown = false;
            Recorder.OnWait = EscapeLater;
            const int Paints = Window.Paints;
            Repaint.start(20);
            QElapsedTimer Clock;
            Clock.start();
            EXPECT_THROW(C.Act(), EDatabaseStopped);
            const qint64 Took = Clock.elapsed();
            Repaint.stop();
            EXPECT_GE(Took, 250);
            EXPECT_LT(Took, 2500);
            EXPECT_GE(Window.Paints - Paints, 5);
            EXPECT_TRUE(Recorder.BusyCursorShown);
            EXPECT_EQ(Recorder.Ends, 1);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            EXPECT_FALSE(BusyWaiting());
            EXPECT_EQ(WindowIds(Link), Ids);
            EXPECT_EQ(CurrentId(*T), Current);
            // The server is read once the other session lets go.
            Unlock();
            C.Stopped();
            Recorder.OnWait = {};
            ASSERT_NO_THROW(C.Act());
            C.Done();
        }
        T->SetIndexFieldNames("");
        if (InTransaction) {
            // The other session sees the program's writes only once it commits.
            const std::string Mine = Rows(DB.connectionName());
            EXPECT_NE(Rows(Admin), Mine);
            ASSERT_TRUE(DB.commit()) << DB.lastError().text().toStdString();
            EXPECT_EQ(Rows(Admin), Mine);
        }
    }
}
