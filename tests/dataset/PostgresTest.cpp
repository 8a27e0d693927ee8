// The same tables on a PostgreSQL server. .ci/postgres.sh starts a throwaway
// one and exports GRID_PG_HOST, GRID_PG_PORT, GRID_PG_USER and GRID_PG_DB
// (also written to /tmp/gridlib-pg.env, read when the variables are unset);
// without a reachable server these tests skip and say why.
#include "DataSetFixture.h"

#include "dataset/Database.h"
#include "dataset/SqlDatabase.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdlib>
#include <map>

namespace {

std::map<std::string, std::string> PgSettings()
{
    std::map<std::string, std::string> S;
    for (const char* K : {"GRID_PG_HOST", "GRID_PG_PORT", "GRID_PG_USER", "GRID_PG_DB"})
        if (const char* V = std::getenv(K)) S[K] = V;
    if (S.size() == 4) return S;
    S.clear();
    const char* EnvFile = std::getenv("GRID_PG_ENV_FILE");
    QFile F(EnvFile != nullptr ? EnvFile : "/tmp/gridlib-pg.env");
    if (!F.open(QIODevice::ReadOnly)) return S;
    for (const QByteArray& Line : F.readAll().split('\n')) {
        QByteArray L = Line.trimmed();
        if (L.startsWith("export ")) L = L.mid(7);
        const qsizetype Eq = L.indexOf('=');
        if (Eq > 0) S[L.left(Eq).toStdString()] = L.mid(Eq + 1).toStdString();
    }
    return S;
}

class Postgres : public ::testing::Test {
protected:
    std::string TableName;
    QString Admin = "test-pg-admin";

    void SetUp() override
    {
        if (!QSqlDatabase::isDriverAvailable("QPSQL")) GTEST_SKIP() << "Qt's PostgreSQL driver (QPSQL) is not installed";
        auto S = PgSettings();
        if (S.count("GRID_PG_HOST") == 0 || S.count("GRID_PG_PORT") == 0 || S.count("GRID_PG_USER") == 0 ||
            S.count("GRID_PG_DB") == 0)
            GTEST_SKIP() << "no PostgreSQL server configured: GRID_PG_HOST/PORT/USER/DB are unset (see .ci/postgres.sh)";
        TDatabaseParams P;
        P.DriverName = "QPSQL";
        P.HostName = S["GRID_PG_HOST"];
        P.Port = std::atoi(S["GRID_PG_PORT"].c_str());
        P.UserName = S["GRID_PG_USER"];
        P.DatabaseName = S["GRID_PG_DB"];
        P.ConnectOptions = "connect_timeout=3";
        RegisterDatabaseAlias("PGTEST", P);
        QSqlDatabase DB = QSqlDatabase::addDatabase("QPSQL", Admin);
        DB.setHostName(QString::fromStdString(P.HostName));
        DB.setPort(P.Port);
        DB.setUserName(QString::fromStdString(P.UserName));
        DB.setDatabaseName(QString::fromStdString(P.DatabaseName));
        DB.setConnectOptions("connect_timeout=3");
        if (!DB.open())
            GTEST_SKIP() << "PostgreSQL at " << P.HostName << ":" << P.Port
                         << " cannot be reached: " << DB.lastError().text().toStdString();
        TableName = "Grid Pets " + std::to_string(QCoreApplication::applicationPid()) + " " +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    void TearDown() override
    {
        if (QSqlDatabase::contains(Admin)) {
            {
                QSqlDatabase DB = QSqlDatabase::database(Admin, false);
                if (DB.isOpen() && !TableName.empty()) Exec("DROP TABLE IF EXISTS " + Quoted());
                DB.close();
            }
            QSqlDatabase::removeDatabase(Admin);
        }
        UnregisterDatabaseAlias("PGTEST");
    }

    std::string Quoted() const { return "\"" + TableName + "\""; }

    void Exec(const std::string& Sql)
    {
        QSqlQuery Q(QSqlDatabase::database(Admin, false));
        ASSERT_TRUE(Q.exec(QString::fromStdString(Sql))) << Sql << ": " << Q.lastError().text().toStdString();
    }

    std::string Scalar(const std::string& Sql)
    {
        QSqlQuery Q(QSqlDatabase::database(Admin, false));
        if (!Q.exec(QString::fromStdString(Sql)) || !Q.next()) return "<none>";
        return Q.value(0).toString().toStdString();
    }

    void MakePets(int Rows)
    {
        Exec("CREATE TABLE " + Quoted() +
             " (id INTEGER PRIMARY KEY, name VARCHAR(16) UNIQUE NOT NULL, weight DOUBLE PRECISION, alive BOOLEAN,"
             " born DATE, seen TIMESTAMP, photo BYTEA, notes TEXT)");
        Exec("INSERT INTO " + Quoted() + " (id, name, weight) SELECT x, 'p' || x, x / 2.0 FROM generate_series(1, " +
             std::to_string(Rows) + ") AS x");
    }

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
    T->Delete();
    EXPECT_EQ(CurrentId(*T), 5000);
    Link.SetDataSource(nullptr);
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

TEST_F(Postgres, ServerThatWentAwayKeepsTheRecord)
{
    MakePets(3);
    auto T = Open();
    T->Edit();
    T->FieldByName("name")->SetAsString("lost?");
    // End every other session of the test role: the table's connection dies.
    Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = current_user AND pid <> pg_backend_pid()");
    try {
        T->Post();
        ADD_FAILURE() << "the post was accepted";
    } catch (const EDatabaseError& E) {
        EXPECT_NE(E.Message().find("terminat"), std::string::npos) << E.Message();
    }
    EXPECT_EQ(T->State(), dsEdit);
    EXPECT_EQ(T->FieldByName("name")->AsString(), "lost?");
    EXPECT_EQ(Scalar("SELECT name FROM " + Quoted() + " WHERE id = 1"), "p1");
    T->Cancel();
}

// The driver splits names at dots and leaves quoted-looking ones alone; a
// column is one identifier whatever it contains.
TEST_F(Postgres, ColumnNamesWithDotsAndQuotesStayWhole)
{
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

} // namespace
