// The same tables on a PostgreSQL server. .ci/postgres.sh starts a throwaway
// one and exports GRID_PG_HOST, GRID_PG_PORT, GRID_PG_USER and GRID_PG_DB
// (also written to /tmp/gridlib-pg.env, read when the variables are unset);
// without a reachable server these tests skip and say why.
#include "DataSetFixture.h"
#include "../common/PgServer.h"

#include "dataset/Database.h"
#include "dataset/SqlDatabase.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <QElapsedTimer>

#include <vector>

namespace {

// Drives a TTable against a live PostgreSQL server and checks the outcome over a second
// connection. SetUp registers the alias PGTEST for the tables and opens the admin connection; a
// case creates its data through Exec, works through the table that Open returns, and asks Scalar
// what the server really stored. TearDown drops the tables through the admin connection, so that
// one has to stay usable to the end of a case. Several cases end or restrict the table's session
// on purpose and then look at both sides.
class Postgres : public ::testing::Test {
protected:
    std::string TableName;
    std::vector<std::string> MoreTables;   // dropped after the case too
    QString Admin = "test-pg-admin";

    // A skip returns from here and the case body does not run, but TearDown still does, so
    // TearDown must cope with a setup that stopped halfway.
    void SetUp() override
    {
        TDatabaseParams P;
        std::string Why;
        if (!PgParams(P, Why)) GTEST_SKIP() << Why;
        // The tables' sessions carry this process's name, so a case that
        // ends them ends none of a case running beside it.
        P.ConnectOptions += ";application_name=" + SessionName();
        RegisterDatabaseAlias("PGTEST", P);
        if (!PgOpenAdmin(Admin, P, Why)) GTEST_SKIP() << Why;
        // The process id and the case name keep parallel runs apart; the capitals and spaces mean
        // the name works only when quoted. Process 4242 running MissingTableIsNamed gets "Grid
        // Pets 4242 MissingTableIsNamed".
        TableName = "Grid Pets " + std::to_string(QCoreApplication::applicationPid()) + " " +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    void TearDown() override
    {
        if (QSqlDatabase::contains(Admin)) {
            {
                // The false keeps Qt from reopening a closed connection. The handle lives in its
                // own block because removeDatabase wants no QSqlDatabase copies left, or Qt warns
                // that the connection is still in use.
                QSqlDatabase DB = QSqlDatabase::database(Admin, false);
                if (DB.isOpen() && !TableName.empty()) Exec("DROP TABLE IF EXISTS " + Quoted());
                for (const std::string& T : MoreTables)
                    if (DB.isOpen()) Exec("DROP TABLE IF EXISTS \"" + T + "\"");
                DB.close();
            }
            QSqlDatabase::removeDatabase(Admin);
        }
        UnregisterDatabaseAlias("PGTEST");
    }

    static std::string SessionName() { return "gridtest-" + std::to_string(QCoreApplication::applicationPid()); }

    // Without the quotes PostgreSQL would fold the capitals and end the name at the first space.
    // Embedded quotes are not doubled, so TableName must not contain any.
    std::string Quoted() const { return "\"" + TableName + "\""; }

    void Exec(const std::string& Sql) { PgExec(Admin, Sql); }

    std::string Scalar(const std::string& Sql) { return PgScalar(Admin, Sql); }

    // Row x gets id x, name p followed by x, and weight x / 2.0, so row 3 is 3, p3, 1.5. The other
    // columns stay null. The duplicate and Required checks depend on name being UNIQUE NOT NULL.
    void MakePets(int Rows)
    {
        Exec("CREATE TABLE " + Quoted() +
             " (id INTEGER PRIMARY KEY, name VARCHAR(16) UNIQUE NOT NULL, weight DOUBLE PRECISION, alive BOOLEAN,"
             " born DATE, seen TIMESTAMP, photo BYTEA, notes TEXT)");
        Exec("INSERT INTO " + Quoted() + " (id, name, weight) SELECT x, 'p' || x, x / 2.0 FROM generate_series(1, " +
             std::to_string(Rows) + ") AS x");
    }

    // Connects with whatever parameters PGTEST has at the moment of the call, so a case can
    // register the alias again first. An EDatabaseError from opening passes to the caller.
    std::unique_ptr<TTable> Open()
    {
        auto T = std::make_unique<TTable>(nullptr);
        T->SetDatabaseName("PGTEST");
        T->SetTableName(TableName);
        T->Open();
        return T;
    }
};

TEST_F(Postgres, WindowNavigationAndEditingThroughTheSameClasses)
{
    MakePets(5000);
    auto T = Open();
    TDataSource Source(nullptr);
    Source.SetDataSet(T.get());
    TRecordingLink Link;
    Link.SetBufferCount(4);
    Link.SetDataSource(&Source);
    EXPECT_EQ(T->FieldByName("name")->Size(), 16);
    EXPECT_EQ(T->FieldByName("alive")->DataType(), ftBoolean);
    EXPECT_EQ(T->FieldByName("born")->DataType(), ftDate);
    EXPECT_EQ(T->FieldByName("seen")->DataType(), ftDateTime);
    EXPECT_TRUE(T->FieldByName("photo")->IsBlob());
    EXPECT_EQ(T->FieldByName("name")->Required(), true);

    Link.Log.clear();
    // From id 1 the cursor goes to id 7. The four-row window 1 to 4 has to shift by 3 to put 7 on
    // its last row, and that shift is the logged distance, not the 6 records moved.
    EXPECT_EQ(T->MoveBy(6), 6);
    EXPECT_EQ(Link.Log, std::vector<std::string>({"Scroll 3"}));
    EXPECT_EQ(WindowIds(Link), std::vector<int>({4, 5, 6, 7}));
    T->Last();
    EXPECT_EQ(WindowIds(Link), std::vector<int>({4997, 4998, 4999, 5000}));
    EXPECT_EQ(T->RecordCount(), 5000);

    T->Append();
    T->FieldByName("id")->SetAsInteger(9000);
    T->FieldByName("name")->SetText("Rex");
    T->FieldByName("alive")->SetText("true");
    T->FieldByName("born")->SetText("2020-02-29");
    T->FieldByName("seen")->SetText("2024-01-31 13:45:10");
    // The length is given because the value starts with a zero byte, at which a plain C string
    // would end.
    T->FieldByName("photo")->SetAsString(std::string("\x00\xff", 2));
    T->FieldByName("notes")->SetText("it's \"quoted\"");
    T->Post();
    EXPECT_EQ(CurrentId(*T), 9000);
    EXPECT_EQ(Scalar("SELECT born::text || '|' || seen::text || '|' || notes FROM " + Quoted() + " WHERE id = 9000"),
              "2020-02-29|2024-01-31 13:45:10|it's \"quoted\"");
    T->Close();
    T->Open();
    T->Last();
    EXPECT_EQ(T->FieldByName("born")->DisplayText(), "2020-02-29");
    EXPECT_EQ(T->FieldByName("alive")->DisplayText(), "True");
    EXPECT_EQ(T->FieldByName("photo")->AsString(), std::string("\x00\xff", 2));
    // Id 9000 has the highest key, so no record follows it and the cursor falls back to 5000.
    T->Delete();
    EXPECT_EQ(CurrentId(*T), 5000);
    Link.SetDataSource(nullptr);
}

// Dates the server keeps and Qt's driver cannot read (infinity, years BC or
// past 9999) open and show a mark, not an error from the
// fetch that ended the viewer; a post of another field leaves them alone.
TEST_F(Postgres, DatesTheDriverCannotReadOpenAndStayOnTheServer)
{
    Exec("CREATE TABLE " + Quoted() +
         " (id INTEGER PRIMARY KEY, d DATE, ts TIMESTAMP, tz TIMESTAMPTZ, t TIME, tt TIMETZ, note TEXT)");
    Exec("INSERT INTO " + Quoted() +
         " VALUES (1, '2024-01-02', '2024-01-02 10:00:00', '2024-01-02 10:00:00+00', '10:00:00', '10:00:00+01', 'plain'),"
         " (2, 'infinity', 'infinity', 'infinity', NULL, '24:00:00+00', 'inf'),"
         " (3, '-infinity', '-infinity', '-infinity', NULL, NULL, 'minus'),"
         " (4, '10000-01-01', '0044-03-15 12:00:00 BC', '10000-01-01 00:00:00+00', NULL, NULL, 'far')");
    auto T = Open();
    // A date or a timestamp is read as the server's text (one with a zone
    // in the program's zone), and one that is no date of ours shows as the
    // server wrote it; a time with zone keeps its offset.
    const std::vector<std::vector<std::string>> Expected = {
        {"2024-01-02", "2024-01-02 10:00:00", "10:00:00", "10:00:00+01"},
        {"infinity", "infinity", "", "24:00:00+00"},
        {"-infinity", "-infinity", "", ""},
        {"10000-01-01", "0044-03-15 12:00:00 BC", "", ""},
    };
    for (size_t R = 0; R < Expected.size(); ++R) {
        ASSERT_EQ(CurrentId(*T), static_cast<int>(R + 1));
        EXPECT_EQ(T->FieldByName("d")->DisplayText(), Expected[R][0]) << "row " << R + 1;
        EXPECT_EQ(T->FieldByName("ts")->DisplayText(), Expected[R][1]) << "row " << R + 1;
        // In the program's zone, as the server writes it there.
        const std::string Local = Scalar("SELECT CAST(tz AT TIME ZONE '" + QTimeZone::systemTimeZoneId().toStdString() +
                                         "' AS TEXT) FROM " + Quoted() + " WHERE id = " + std::to_string(R + 1));
        EXPECT_EQ(T->FieldByName("tz")->DisplayText(), Local) << "row " << R + 1;
        if (R == 1) {
            EXPECT_EQ(Local, "infinity");
        }
        EXPECT_EQ(T->FieldByName("t")->DisplayText(), Expected[R][2]) << "row " << R + 1;
        EXPECT_EQ(T->FieldByName("tt")->DisplayText(), Expected[R][3]) << "row " << R + 1;
        T->Next();
    }
    T->First();
    T->MoveBy(1);
    T->Edit();
    T->FieldByName("note")->SetAsString("edited");
    T->Post();
    EXPECT_EQ(Scalar("SELECT d::text || '|' || ts::text || '|' || tz::text || '|' || tt::text || '|' || note FROM " +
                     Quoted() + " WHERE id = 2"),
              "infinity|infinity|infinity|24:00:00+00|edited");
}

TEST_F(Postgres, RefusedPostKeepsTheRecord)
{
    MakePets(3);
    auto T = Open();
    T->Edit();
    T->FieldByName("name")->SetAsString("p2");
    try {
        T->Post();
        FAIL() << "a duplicate name was accepted";
    } catch (const EDatabaseError& E) {
        EXPECT_NE(E.Message().find("duplicate key"), std::string::npos) << E.Message();
    }
    // The failed post leaves the edit open with the typed value in place, while the server still
    // holds p1. That lets the next post succeed after only the name is changed.
    EXPECT_EQ(T->State(), dsEdit);
    EXPECT_EQ(T->FieldByName("name")->AsString(), "p2");
    EXPECT_EQ(Scalar("SELECT name FROM " + Quoted() + " WHERE id = 1"), "p1");
    T->FieldByName("name")->SetAsString("first");
    T->Post();
    EXPECT_EQ(Scalar("SELECT name FROM " + Quoted() + " WHERE id = 1"), "first");

    T->Append();
    T->FieldByName("id")->SetAsInteger(2);
    T->FieldByName("name")->SetAsString("again");
    EXPECT_THROW(T->Post(), EDatabaseError);
    EXPECT_EQ(T->State(), dsInsert);
    EXPECT_EQ(T->FieldByName("name")->AsString(), "again");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM " + Quoted()), "3");
}

// Another program keeps a record locked in a transaction it leaves open:
// a post of that record is refused after a short wait, saying so, rather
// than holding the window until the other program ends its transaction;
// the edit stays and posts once the lock is gone. (The other session is
// ended by the server after a few idle seconds, so that a post that waits
// cannot wait for ever.)
TEST_F(Postgres, RecordLockedByAnotherSessionRefusesThePostSoon)
{
    MakePets(3);
    TDatabaseParams P;
    std::string Why;
    ASSERT_TRUE(PgParams(P, Why)) << Why;
    const QString Holder = "test-pg-lock-holder";
    ASSERT_TRUE(PgOpenAdmin(Holder, P, Why)) << Why;
    PgExec(Holder, "BEGIN");
    PgExec(Holder, "SET LOCAL idle_in_transaction_session_timeout = '4s'");
    PgExec(Holder, "SELECT id FROM " + Quoted() + " WHERE id = 1 FOR UPDATE");

    auto T = Open();
    T->Edit();
    T->FieldByName("name")->SetAsString("mine");
    QElapsedTimer Waited;
    Waited.start();
    try {
        T->Post();
        ADD_FAILURE() << "the post went through after " << Waited.elapsed() << " ms";
    } catch (const EDatabaseError& E) {
        EXPECT_NE(E.Message().find("locked by another session"), std::string::npos) << E.Message();
    }
    EXPECT_LT(Waited.elapsed(), 2000);
    EXPECT_EQ(T->State(), dsEdit);
    EXPECT_EQ(T->FieldByName("name")->AsString(), "mine");
    EXPECT_EQ(Scalar("SELECT name FROM " + Quoted() + " WHERE id = 1"), "p1");

    PgExec(Holder, "ROLLBACK");
    T->Post();
    EXPECT_EQ(Scalar("SELECT name FROM " + Quoted() + " WHERE id = 1"), "mine");
    {
        QSqlDatabase DB = QSqlDatabase::database(Holder, false);
        DB.close();
    }
    QSqlDatabase::removeDatabase(Holder);
}

TEST_F(Postgres, ServerThatWentAwayKeepsTheRecord)
{
    MakePets(3);
    auto T = Open();
    T->Edit();
    T->FieldByName("name")->SetAsString("lost?");
    // End the table's session.
    Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" + SessionName() + "'");
    // The table learns of the lost session only when the post tries to use it. Part of a word is
    // searched for, so that both terminating and terminated match.
    try {
        T->Post();
        ADD_FAILURE() << "the post was accepted";
    } catch (const EDatabaseError& E) {
        EXPECT_NE(E.Message().find("terminat"), std::string::npos) << E.Message();
    }
    EXPECT_EQ(T->State(), dsEdit);
    EXPECT_EQ(T->FieldByName("name")->AsString(), "lost?");
    EXPECT_EQ(Scalar("SELECT name FROM " + Quoted() + " WHERE id = 1"), "p1");
    // The user's next attempt opens the connection again and posts.
    T->Post();
    EXPECT_EQ(T->State(), dsBrowse);
    EXPECT_EQ(Scalar("SELECT name FROM " + Quoted() + " WHERE id = 1"), "lost?");
    EXPECT_EQ(T->RecordCount(), 3);
}

// The table keeps its keyset statements prepared on the server between
// moves; when the session ends under them, the move that finds out fails,
// and the next one opens the connection again and prepares them anew.
TEST_F(Postgres, MoveAfterTheServerWentAwayPreparesItsStatementsAgain)
{
    MakePets(30);
    auto T = Open();
    EXPECT_EQ(T->MoveBy(3), 3);
    EXPECT_EQ(T->MoveBy(-1), -1);
    EXPECT_EQ(CurrentId(*T), 3);
    Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" + SessionName() + "'");
    // The failed move must leave the cursor on id 3, because the next MoveBy counts from there: 3
    // plus 1 is 4, then minus 2 is 2.
    EXPECT_THROW(T->MoveBy(1), EDatabaseError);
    EXPECT_EQ(CurrentId(*T), 3);
    // Added behind the table's back with the highest id, so Last must find it and the count goes
    // from 30 to 31.
    Exec("INSERT INTO " + Quoted() + " (id, name) VALUES (100, 'late')");
    EXPECT_EQ(T->MoveBy(1), 1);
    EXPECT_EQ(CurrentId(*T), 4);
    EXPECT_EQ(T->MoveBy(-2), -2);
    EXPECT_EQ(CurrentId(*T), 2);
    T->Last();
    EXPECT_EQ(T->FieldByName("name")->AsString(), "late");
    EXPECT_EQ(T->RecordCount(), 31);
}

// The driver splits names at dots and leaves quoted-looking ones alone; a
// column is one identifier whatever it contains.
TEST_F(Postgres, ColumnNamesWithDotsAndQuotesStayWhole)
{
    // A doubled quote inside a quoted identifier stands for one quote, so the columns are really
    // named k.e"y, a.b, "c" with its quotes, and a. FieldByName takes these names without SQL
    // quoting.
    Exec("CREATE TABLE " + Quoted() + R"( ("k.e""y" INTEGER PRIMARY KEY, "a.b" TEXT, """c""" TEXT, a TEXT))");
    Exec("INSERT INTO " + Quoted() + R"( VALUES (1, 'dot', 'quotes', 'plain'))");
    auto T = Open();
    ASSERT_EQ(T->FieldCount(), 4);
    EXPECT_EQ(T->FieldByName("a.b")->AsString(), "dot");
    EXPECT_EQ(T->FieldByName("\"c\"")->AsString(), "quotes");
    T->Edit();
    T->FieldByName("a.b")->SetAsString("dot 2");
    T->FieldByName("\"c\"")->SetAsString("quotes 2");
    T->Post();
    T->Append();
    T->FieldByName("k.e\"y")->SetAsInteger(2);
    T->Post();
    EXPECT_EQ(T->RecordCount(), 2);
    EXPECT_EQ(Scalar("SELECT \"a.b\" || '|' || \"\"\"c\"\"\" || '|' || a FROM " + Quoted() + " WHERE \"k.e\"\"y\" = 1"),
              "dot 2|quotes 2|plain");
}

// PostgreSQL folds unquoted names to lower case and keeps quoted ones; a
// table opens by its exact name, else by the one name that differs only in
// case, as on SQLite.
TEST_F(Postgres, TableNameIsTheExactOneElseTheOneThatDiffersInCase)
{
    const std::string Id = std::to_string(QCoreApplication::applicationPid());
    const std::string Folded = "audpets_" + Id, Mixed = "MixPets_" + Id, Twin = "Twin_" + Id, TWIN = "TWIN_" + Id;
    // Listed before anything is created, so TearDown drops the tables even when a later step
    // fails.
    MoreTables = {Folded, Mixed, Twin, TWIN};
    Exec("CREATE TABLE AUDPETS_" + Id + " (id INTEGER PRIMARY KEY, name TEXT)");   // unquoted: stored folded
    Exec("INSERT INTO " + Folded + " VALUES (1, 'folded')");
    // Each table's only row holds the table's own name, so reading it tells which one was opened.
    for (const std::string& T : {Mixed, Twin, TWIN}) {
        Exec("CREATE TABLE \"" + T + "\" (id INTEGER PRIMARY KEY, name TEXT)");
        Exec("INSERT INTO \"" + T + "\" VALUES (1, '" + T + "')");
    }
    struct Case { std::string Asked, Real; };
    const std::vector<Case> Cases = {
        {"AUDPETS_" + Id, Folded}, {"AudPets_" + Id, Folded}, {Folded, Folded},
        {Mixed, Mixed}, {"mixpets_" + Id, Mixed}, {"MIXPETS_" + Id, Mixed},
        {Twin, Twin}, {TWIN, TWIN},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Asked);
        const std::string Real = "SELECT name FROM \"" + C.Real + "\"";
        TableName = C.Asked;
        auto T = Open();
        // Compared with the server's current value and not a fixed text, because earlier cases on
        // the same table have already rewritten it.
        EXPECT_EQ(T->FieldByName("name")->AsString(), Scalar(Real));
        T->Edit();
        T->FieldByName("name")->SetAsString("written as " + C.Asked);
        T->Post();
        EXPECT_EQ(Scalar(Real), "written as " + C.Asked);
        EXPECT_EQ(T->RecordCount(), 1);
    }
    TableName.clear();
    // Two tables that differ only in case, neither named exactly.
    TTable T(nullptr);
    T.SetDatabaseName("PGTEST");
    T.SetTableName("twin_" + Id);
    try {
        T.Open();
        FAIL() << "an ambiguous name opened a table";
    } catch (const EDatabaseError& E) {
        EXPECT_NE(E.Message().find("ambiguous"), std::string::npos) << E.Message();
    }
}

TEST_F(Postgres, MissingTableIsNamed)
{
    TTable T(nullptr);
    T.SetDatabaseName("PGTEST");
    T.SetTableName("no such table");
    try {
        T.Open();
        FAIL();
    } catch (const EDatabaseError& E) {
        EXPECT_NE(E.Message().find("no such table"), std::string::npos) << E.Message();
    }
}

TEST_F(Postgres, ReadOnlySessionOrMissingRightsCannotModify)
{
    MakePets(2);
    struct Case {
        const char* Name;
        const char* Options;     // the connection's options
        const char* Rights;      // rights taken away from the test role on the table
        // One remaining write right is enough: without UPDATE the role still has INSERT and
        // DELETE, so the table counts as modifiable.
        bool CanModify;
    };
    const std::vector<Case> Cases = {
        {"ordinary session", "connect_timeout=3", "", true},
        {"read-only session", "connect_timeout=3;options=-cdefault_transaction_read_only=on", "", false},
        {"no update right: may still insert", "connect_timeout=3", "UPDATE", true},
        {"no right to write at all", "connect_timeout=3", "INSERT, UPDATE, DELETE", false},
    };
    TDatabaseParams Server;
    std::string Why;
    ASSERT_TRUE(PgParams(Server, Why)) << Why;
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TDatabaseParams P = Server;
        P.ConnectOptions = C.Options;
        RegisterDatabaseAlias("PGTEST", P);
        // An empty string starts with its terminating zero, so cases with no rights to take away
        // skip both this and the GRANT. The role created the table and owns it, which lets it
        // revoke its own rights and grant them back for the next case.
        if (*C.Rights) Exec(std::string("REVOKE ") + C.Rights + " ON " + Quoted() + " FROM CURRENT_USER");
        {
            auto T = Open();
            EXPECT_EQ(T->CanModify(), C.CanModify);
            EXPECT_EQ(T->RecordCount(), 2);
            if (!C.CanModify) { EXPECT_THROW(T->Edit(), EDatabaseError); }
        }
        if (*C.Rights) Exec(std::string("GRANT ") + C.Rights + " ON " + Quoted() + " TO CURRENT_USER");
    }
}

} // namespace

namespace {

// The server puts NULLs last in an ascending order and first in a
// descending one; walks, far moves, a post that moves a record and a filter
// follow its order.
TEST_F(Postgres, OrderAndFilterFollowTheServer)
{
    Exec("CREATE TABLE " + Quoted() + " (id INTEGER PRIMARY KEY, name VARCHAR(16), born DATE)");
    Exec("INSERT INTO " + Quoted() +
         " VALUES (1, 'pear', '2020-01-03'), (2, NULL, NULL), (3, 'apple', '2020-01-01'), (4, 'pear', NULL),"
         " (5, 'fig', '2020-01-02'), (6, NULL, '2020-01-01'), (7, 'apple', '2020-01-05')");
    auto T = Open();
    TDataSource Source(nullptr);
    Source.SetDataSet(T.get());
    TRecordingLink Link;
    Link.Quiet = true;
    Link.SetBufferCount(2);
    Link.SetDataSource(&Source);
    auto Ids = [&](const std::string& Sql) {
        std::vector<int> R;
        for (const QString& P : QString::fromStdString(Scalar(Sql)).split(',', Qt::SkipEmptyParts)) R.push_back(P.toInt());
        return R;
    };
    auto Walk = [&] {
        std::vector<int> F, B;
        T->First();
        for (int G = 0; !T->Eof() && G < 20; ++G, T->Next()) F.push_back(CurrentId(*T));
        T->Last();
        for (int G = 0; !T->Bof() && G < 20; ++G, T->Prior()) B.insert(B.begin(), CurrentId(*T));
        EXPECT_EQ(F, B);
        return F;
    };
    struct Case { const char* Fields; const char* OrderBy; };
    for (const Case& C : std::vector<Case>{{"name", "name, id"}, {"name DESC", "name DESC, id DESC"},
                                           {"born;name", "born, name, id"}, {"born DESC;name", "born DESC, name, id"}}) {
        SCOPED_TRACE(C.Fields);
        T->SetIndexFieldNames(C.Fields);
        const std::vector<int> Want = Ids("SELECT string_agg(id::text, ',' ORDER BY " + std::string(C.OrderBy) + ") FROM " + Quoted());
        ASSERT_EQ(Want.size(), 7u);
        EXPECT_EQ(Walk(), Want);
        T->First();
        EXPECT_EQ(T->MoveBy(6), 6);
        EXPECT_EQ(CurrentId(*T), Want[6]);
        EXPECT_EQ(T->MoveBy(-5), -5);
        EXPECT_EQ(CurrentId(*T), Want[1]);
    }
    T->SetIndexFieldNames("name");
    T->First();
    ASSERT_EQ(CurrentId(*T), 3);
    T->Edit();
    T->FieldByName("name")->SetAsString("zebra");
    T->Post();
    EXPECT_EQ(CurrentId(*T), 3);
    T->Next();
    EXPECT_EQ(CurrentId(*T), 2);   // the NULLs follow the values
    T->SetFilter({{"name", foContains, TVariant("E"), {}}, {"born", foGreater, TVariant("2020-01-01"), {}}});
    EXPECT_EQ(Walk(), (std::vector<int>{7, 1}));
    EXPECT_EQ(T->RecordCount(), 2);
    Link.SetDataSource(nullptr);
}

} // namespace

namespace {

// The server's forms of the search and of the position estimate: LIKE on the
// lower-case text with its own escape, and the key range by MIN and MAX.
TEST_F(Postgres, SearchAndPositionOnTheServer)
{
    MakePets(5000);
    Exec("UPDATE " + Quoted() + " SET name = 'P_4321' WHERE id = 4321");
    auto T = Open();
    struct TCase {
        const char* Value;
        bool Prefix;
        int Id;
    };
    for (const TCase& C : std::vector<TCase>{{"p4999", false, 4999}, {"P49", true, 49}, {"p_", true, 4321},
                                             {"p%", true, -1}, {"q", true, -1}}) {
        SCOPED_TRACE(C.Value);
        std::vector<TVariant> Mark;
        const bool Found = T->FindRecord("name", TVariant(C.Value), C.Prefix, Mark);
        ASSERT_EQ(Found, C.Id >= 0);
        if (!Found) continue;
        T->GotoBookmark(Mark);
        EXPECT_EQ(CurrentId(*T), C.Id);
    }
    EXPECT_TRUE(T->MoveToPosition(0.5));
    EXPECT_EQ(CurrentId(*T), 2501);
    double F = -1;
    ASSERT_TRUE(T->RecordPosition(F));
    EXPECT_NEAR(F, 2500.0 / 4999, 1e-9);   // ids 1..5000: id 2501 lies 2500 of 4999 steps in
}

} // namespace

namespace {

// A text key has no range to interpolate in: once the server has analysed
// the table, its histogram of the key places records and finds the key at a
// place; before, the table says it cannot estimate.
TEST_F(Postgres, TextKeyPlacedByTheServersHistogram)
{
    Exec("CREATE TABLE " + Quoted() + " (code VARCHAR(12) PRIMARY KEY, n INTEGER)");
    Exec("INSERT INTO " + Quoted() + " SELECT 'k' || lpad(x::text, 6, '0'), x FROM generate_series(1, 20000) AS x");
    {
        auto T = Open();
        double F = -1;
        EXPECT_FALSE(T->RecordPosition(F)) << "no statistics yet";
        EXPECT_FALSE(T->MoveToPosition(0.5));
    }
    Exec("ANALYZE " + Quoted());
    auto T = Open();
    for (const double At : {0.25, 0.5, 0.9}) {
        SCOPED_TRACE(At);
        ASSERT_TRUE(T->MoveToPosition(At));
        const int N = static_cast<int>(T->FieldByName("n")->AsInteger());
        // A sampled histogram of a hundred parts: within a part or two.
        EXPECT_NEAR(N, At * 20000, 20000 * 0.02);
        double F = -1;
        ASSERT_TRUE(T->RecordPosition(F));
        EXPECT_NEAR(F, At, 0.02);
    }
    T->Last();
    double F = -1;
    ASSERT_TRUE(T->RecordPosition(F));
    EXPECT_EQ(F, 1);
}

} // namespace

namespace {

// In an order of an indexed text field, ascending and descending: the place
// by the field's value between its smallest and largest (and, once the
// server has analysed the table, between the bounds of its histogram), and a
// move to a place seeks the first record at or past the value there.
TEST_F(Postgres, OrderOfAnIndexedTextFieldIsPlacedByItsValue)
{
    Exec("CREATE TABLE " + Quoted() + " (id INTEGER PRIMARY KEY, code VARCHAR(12), n INTEGER)");
    // Codes c00000 .. c19999 in an order unrelated to the ids.
    Exec("INSERT INTO " + Quoted() + " SELECT x, 'c' || lpad((x * 7919 % 20000)::text, 5, '0'), x * 7919 % 20000 "
         "FROM generate_series(1, 20000) AS x");
    Exec("CREATE INDEX ON " + Quoted() + " (code)");
    for (const auto& [Analysed, Desc] : std::vector<std::pair<bool, bool>>{{false, false}, {false, true}, {true, false}, {true, true}}) {
        if (Analysed) Exec("ANALYZE " + Quoted());
        SCOPED_TRACE(std::string(Desc ? "descending" : "ascending") + (Analysed ? ", analysed" : ""));
        auto T = std::make_unique<TTable>(nullptr);
        T->SetDatabaseName("PGTEST");
        T->SetTableName(TableName);
        T->SetIndexFieldNames(Desc ? "code DESC" : "code");
        T->Open();
        auto Rank = [&] {
            const int N = static_cast<int>(T->FieldByName("n")->AsInteger());
            return Desc ? 19999 - N : N;
        };
        for (const double At : {0.25, 0.5, 0.9}) {
            SCOPED_TRACE(At);
            ASSERT_TRUE(T->MoveToPosition(At));
            EXPECT_NEAR(Rank(), At * 19999, 2);
            double F = -1;
            ASSERT_TRUE(T->RecordPosition(F));
            EXPECT_NEAR(F, At, 0.001);
            // The window is the order's: the next record is the next code.
            const int Here = Rank();
            T->Next();
            EXPECT_EQ(Rank(), Here + 1);
        }
        T->Last();
        double F = -1;
        ASSERT_TRUE(T->RecordPosition(F));
        EXPECT_EQ(F, 1);
    }
}

} // namespace
