// Views opened as tables: on SQLite read-only, every row once, in the order
// of all the view's columns whichever way it is walked; on PostgreSQL
// refused, saying it is a view.
#include "DataSetFixture.h"
#include "../common/PgServer.h"
#include "../common/ReadBack.h"

#include <QCoreApplication>

#include <algorithm>
#include <set>

namespace {

class TableViews : public SqliteTest {
protected:
    // 249 rows in the view, with duplicates, NULLs and texts equal but for
    // case under the column's collation.
    void MakeView()
    {
        ExecSql(File(), {"CREATE TABLE base (id INTEGER PRIMARY KEY, grp INTEGER, name TEXT COLLATE NOCASE)",
                         "WITH RECURSIVE C(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM C WHERE x < 300) "
                         "INSERT INTO base SELECT x, x % 7, CASE WHEN x % 11 = 0 THEN NULL WHEN x % 2 = 0 "
                         "THEN 'n' || (x % 13) ELSE 'N' || (x % 13) END FROM C",
                         "CREATE VIEW v AS SELECT grp, name FROM base WHERE id <= 249",
                         // A view with a column named like the row number the table adds.
                         "CREATE VIEW w AS SELECT id AS gridlib_row, name FROM base WHERE id <= 3"});
    }

    // Every record's "grp|name" walking from the first with Next, or from
    // the last with Prior (then reversed).
    static std::vector<std::string> Walk(TTable& T, bool Forward)
    {
        std::vector<std::string> R;
        if (Forward) T.First(); else T.Last();
        while (Forward ? !T.Eof() : !T.Bof()) {
            R.push_back(T.Fields(0)->AsString() + "|" + (T.Fields(1)->IsNull() ? "NULL" : T.Fields(1)->AsString()));
            if (Forward) T.Next(); else T.Prior();
        }
        if (!Forward) std::reverse(R.begin(), R.end());
        return R;
    }
};

TEST_F(TableViews, SQLiteViewOpensReadOnlyInTheOrderOfAllItsColumns)
{
    MakeView();
    // The order expected, read by SQLite itself.
    std::vector<std::string> Want;
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QSQLITE", "test-views");
        DB.setDatabaseName(File());
        ASSERT_TRUE(DB.open());
        QSqlQuery Q(DB);
        ASSERT_TRUE(Q.exec("SELECT grp, name FROM v ORDER BY grp, name COLLATE BINARY"));
        while (Q.next())
            Want.push_back(Q.value(0).toString().toStdString() + "|" +
                           (Q.value(1).isNull() ? "NULL" : Q.value(1).toString().toStdString()));
    }
    QSqlDatabase::removeDatabase("test-views");
    ASSERT_EQ(Want.size(), 249u);

    auto T = OpenTable("v");
    EXPECT_FALSE(T->CanModify());
    EXPECT_THROW(T->Edit(), EDatabaseError);
    EXPECT_THROW(T->Append(), EDatabaseError);
    EXPECT_EQ(T->RecordCount(), 249);
    EXPECT_EQ(Walk(*T, true), Want);
    EXPECT_EQ(Walk(*T, false), Want);
    // A window of several records, moved by more than one.
    TDataSource S(nullptr);
    S.SetDataSet(T.get());
    TRecordingLink L;
    L.SetBufferCount(20);
    L.SetDataSource(&S);
    T->First();
    EXPECT_EQ(T->MoveBy(100), 100);
    EXPECT_EQ(T->Fields(0)->AsString() + "|" + T->Fields(1)->AsString(), Want[100]);
    EXPECT_EQ(T->RecNo(), 101);
    L.SetDataSource(nullptr);

    // In an order of its own fields, still every row once.
    T->SetIndexFieldNames("name DESC");
    const std::vector<std::string> Sorted = Walk(*T, true);
    EXPECT_EQ(Walk(*T, false), Sorted);
    std::vector<std::string> A = Sorted, B = Want;
    std::sort(A.begin(), A.end());
    std::sort(B.begin(), B.end());
    EXPECT_EQ(A, B);
    for (size_t K = 1; K < Sorted.size(); ++K) {
        const std::string P = Sorted[K - 1].substr(Sorted[K - 1].find('|') + 1), N = Sorted[K].substr(Sorted[K].find('|') + 1);
        if (P != "NULL" && N != "NULL") EXPECT_GE(QString::fromStdString(P).compare(QString::fromStdString(N), Qt::CaseInsensitive), 0) << K;
    }

    auto W = OpenTable("w");
    EXPECT_EQ(W->RecordCount(), 3);
    EXPECT_EQ(W->FieldByName("gridlib_row")->AsString(), "1");
    W->Last();
    EXPECT_EQ(W->FieldByName("gridlib_row")->AsString(), "3");
}

// Rows alike in every column, NULLs, bytes beside a text of the same
// letters, walked through a window of two records (so every other step is
// a keyset read), far moves from every place, backward and forward, in the
// view's own order, in an order of a field and under a filter: every row
// once, where the database's own ORDER BY puts it.
TEST_F(TableViews, RowsAlikeInEveryColumnAreEachReadOnceWhicheverWayTheWalkGoes)
{
    ExecSql(File(), {"CREATE TABLE b (id INTEGER PRIMARY KEY, g INTEGER, s TEXT, x)",
                     "WITH RECURSIVE C(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM C WHERE n < 61) "
                     "INSERT INTO b SELECT n, n % 3, CASE n % 5 WHEN 0 THEN NULL ELSE 's' || (n % 2) END, "
                     "CASE n % 4 WHEN 0 THEN NULL WHEN 1 THEN 'ab' WHEN 2 THEN X'6162' ELSE 'ab' END FROM C",
                     "CREATE VIEW v AS SELECT g, s, x FROM b"});
    auto T = OpenTable("v");
    TDataSource S(nullptr);
    S.SetDataSet(T.get());
    TRecordingLink L;
    L.Quiet = true;
    L.SetBufferCount(2);
    L.SetDataSource(&S);
    auto Shown = [&] {
        std::string R;
        for (int F = 0; F < 3; ++F) R += (T->Fields(F)->IsNull() ? std::string("NULL") : T->Fields(F)->AsString()) + "|";
        return R;
    };
    struct TCase {
        const char* Fields;
        TTableFilter Filter;
        const char* OrderBy;   // the same order in SQL
        const char* Where;
    };
    const std::vector<TCase> Cases{
        {"", {}, "g, s COLLATE BINARY, x", "1"},
        {"s DESC", {}, "s DESC, g DESC, s COLLATE BINARY DESC, x DESC", "1"},
        {"x", {{"g", foGreater, TVariant(int64_t(0)), {}}}, "x, g, s COLLATE BINARY, x", "g > 0"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Fields);
        T->SetIndexFieldNames(C.Fields);
        T->SetFilter(C.Filter);
        std::vector<std::string> Want;
        {
            QSqlDatabase DB = QSqlDatabase::addDatabase("QSQLITE", "test-views");
            DB.setDatabaseName(File());
            ASSERT_TRUE(DB.open());
            QSqlQuery Q(DB);
            ASSERT_TRUE(Q.exec(QString("SELECT g, s, x FROM v WHERE %1 ORDER BY %2").arg(C.Where, C.OrderBy)));
            while (Q.next()) {
                std::string R;
                for (int F = 0; F < 3; ++F) R += (Q.value(F).isNull() ? std::string("NULL") : Q.value(F).toString().toStdString()) + "|";
                Want.push_back(R);
            }
        }
        QSqlDatabase::removeDatabase("test-views");
        const int Rows = static_cast<int>(Want.size());
        ASSERT_GT(Rows, 30);
        // Rows alike: the fixture has them.
        ASSERT_LT(std::set<std::string>(Want.begin(), Want.end()).size(), Want.size() / 2);
        EXPECT_EQ(T->RecordCount(), Rows);
        std::vector<std::string> Got;
        T->First();
        for (int Guard = 0; !T->Eof() && Guard < 200; ++Guard, T->Next()) Got.push_back(Shown());
        EXPECT_EQ(Got, Want);
        Got.clear();
        T->Last();
        for (int Guard = 0; !T->Bof() && Guard < 200; ++Guard, T->Prior()) Got.push_back(Shown());
        std::reverse(Got.begin(), Got.end());
        EXPECT_EQ(Got, Want);
        for (int From = 0; From < Rows; ++From)
            for (const int To : {0, Rows - 1, (From + 7) % Rows, (From + Rows - 5) % Rows, (From * 13) % Rows}) {
                T->First();
                T->MoveBy(From);
                ASSERT_EQ(T->RecNo(), From + 1);
                EXPECT_EQ(T->MoveBy(To - From), To - From) << "from " << From << " to " << To;
                EXPECT_EQ(Shown(), Want[static_cast<size_t>(To)]) << "from " << From << " to " << To;
                EXPECT_EQ(T->RecNo(), To + 1) << "from " << From << " to " << To;
                // One step each way from there is the neighbour in the order.
                if (To + 1 < Rows) {
                    T->Next();
                    EXPECT_EQ(Shown(), Want[static_cast<size_t>(To + 1)]) << "after " << To;
                    T->Prior();
                }
                if (To > 0) {
                    T->Prior();
                    EXPECT_EQ(Shown(), Want[static_cast<size_t>(To - 1)]) << "before " << To;
                }
            }
    }
    // A changed order keeps the current row (any of the rows alike in all).
    T->SetFilter({});
    T->SetIndexFieldNames("");
    T->First();
    T->MoveBy(20);
    const std::string Current = Shown();
    T->SetIndexFieldNames("x DESC");
    EXPECT_EQ(Shown(), Current);
    L.SetDataSource(nullptr);
}

TEST(TableViewsOnPostgres, ViewIsRefusedSayingItIsAView)
{
    TPgServer Pg;
    std::string Why;
    if (!Pg.Start(Why)) GTEST_SKIP() << Why;
    const std::string Id = std::to_string(QCoreApplication::applicationPid());
    const std::string Base = "view_base_" + Id, View = "it's a view " + Id;
    Pg.Tables = {Base};
    Pg.Exec("CREATE TABLE " + Base + " (id INTEGER PRIMARY KEY, name TEXT)");
    Pg.Exec("CREATE VIEW \"" + View + "\" AS SELECT name FROM " + Base);
    TTable T(nullptr);
    T.SetDatabaseName(Pg.Alias());
    T.SetTableName(View);
    try {
        T.Open();
        ADD_FAILURE() << "a view opened as a table";
    } catch (const EDatabaseError& E) {
        EXPECT_NE(E.Message().find("'" + View + "' is a view"), std::string::npos) << E.Message();
    }
    EXPECT_FALSE(T.Active());
    Pg.Exec("DROP VIEW \"" + View + "\"");
}

} // namespace
