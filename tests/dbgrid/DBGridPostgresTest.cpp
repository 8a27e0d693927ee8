// The data-aware grid over a PostgreSQL table of 1,000,000 rows: open it,
// go to the last record, move a page back and forth, each shown; the times
// go to the test's output. .ci/postgres.sh starts a throwaway server and
// exports GRID_PG_HOST, GRID_PG_PORT, GRID_PG_USER and GRID_PG_DB (also in
// /tmp/gridlib-pg.env, or the file GRID_PG_ENV_FILE names); without a
// reachable server the test skips and says why.
#include "DBGridFixture.h"
#include "../common/PgServer.h"

#include "dataset/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

class DBGridPostgres : public DBGridTest {
protected:
    std::string TableName;
    QString Admin = "test-dbgrid-pg-admin";

    void SetUp() override
    {
        TDatabaseParams P;
        std::string Why;
        if (!PgParams(P, Why)) GTEST_SKIP() << Why;
        RegisterDatabaseAlias("DBGRIDPG", P);
        if (!PgOpenAdmin(Admin, P, Why)) GTEST_SKIP() << Why;
        TableName = "dbgrid_million_" + std::to_string(QCoreApplication::applicationPid());
    }

    void TearDown() override
    {
        DBGridTest::TearDown();
        if (QSqlDatabase::contains(Admin)) {
            {
                QSqlDatabase DB = QSqlDatabase::database(Admin, false);
                if (DB.isOpen() && !TableName.empty()) Exec("DROP TABLE IF EXISTS " + TableName);
                DB.close();
            }
            QSqlDatabase::removeDatabase(Admin);
        }
        UnregisterDatabaseAlias("DBGRIDPG");
    }

    void Exec(const std::string& Sql) { PgExec(Admin, Sql); }
};

// Milliseconds of F followed by the paint it caused.
double ShownMs(TDBGridView& G, const std::function<void()>& F)
{
    QElapsedTimer T;
    T.start();
    F();
    G.Update();
    QApplication::processEvents();
    return static_cast<double>(T.nsecsElapsed()) / 1e6;
}

} // namespace

TEST_F(DBGridPostgres, MillionRowsOpenLastAndPage)
{
    constexpr int Rows = 1'000'000;
    Exec("CREATE TABLE " + TableName + " (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    Exec("INSERT INTO " + TableName + " SELECT x, 'n' || x FROM generate_series(1, " + std::to_string(Rows) + ") AS x");
    MakeGrid(HeightFor(20));
    Table = std::make_unique<TTable>(nullptr);
    Table->SetDatabaseName("DBGRIDPG");
    Table->SetTableName(TableName);
    Source->SetDataSet(Table.get());

    const double OpenMs = ShownMs(*Grid, [&] { Table->Open(); });
    EXPECT_EQ(RowIds(), Ids(1, 20));
    const double LastMs = ShownMs(*Grid, [&] { Key(VK_END, TShiftState{ssCtrl}); });
    EXPECT_EQ(CurrentId(*Table), Rows);
    EXPECT_EQ(RowIds(), Ids(Rows - 19, Rows));
    EXPECT_EQ(Bar().second, 10000);
    const double PageUpMs = ShownMs(*Grid, [&] { Key(VK_PRIOR); });
    EXPECT_EQ(CurrentId(*Table), Rows - 20);
    EXPECT_EQ(Grid->CellFocused().Row, 0);
    EXPECT_EQ(RowIds(), Ids(Rows - 20, Rows - 1));
    const double PageDownMs = ShownMs(*Grid, [&] { Key(VK_NEXT); });
    EXPECT_EQ(CurrentId(*Table), Rows);
    const double HomeMs = ShownMs(*Grid, [&] { Key(VK_HOME, TShiftState{ssCtrl}); });
    EXPECT_EQ(RowIds(), Ids(1, 20));
    // The bar that shows the record's place, on the server's key range.
    Grid->DBVertScrollBar()->SetShowRecordPosition(true);
    const double ThumbMs = ShownMs(*Grid, [&] { Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5000), 0); });
    EXPECT_EQ(CurrentId(*Table), Rows / 2 + 1);
    EXPECT_EQ(Bar().second, 5000);
    Key(VK_END, TShiftState{ssCtrl});
    EXPECT_EQ(Bar().second, 10000);
    std::printf("PostgreSQL, %d rows, 20 in view: open %.1f ms, Ctrl+End %.1f ms, Page Up %.1f ms, Page Down %.1f ms,"
                " Ctrl+Home %.1f ms, thumb to the middle %.1f ms\n",
                Rows, OpenMs, LastMs, PageUpMs, PageDownMs, HomeMs, ThumbMs);
    RecordProperty("open_ms", std::to_string(OpenMs));
    RecordProperty("last_ms", std::to_string(LastMs));
    RecordProperty("page_ms", std::to_string(PageUpMs));
}

// NULL differs from an empty text and from 0 on the server as on SQLite.
TEST_F(DBGridPostgres, NullIsShownApartFromEmptyTextAndZero)
{
    Exec("DROP TABLE IF EXISTS " + TableName);
    Exec("CREATE TABLE " + TableName + " (id INTEGER PRIMARY KEY, s TEXT, n INTEGER, d DATE, b BOOLEAN)");
    Exec("INSERT INTO " + TableName + " VALUES (1, NULL, NULL, NULL, NULL), (2, '', 0, '2024-01-02', false)");
    MakeGrid(HeightFor(4));
    Table = std::make_unique<TTable>(nullptr);
    Table->SetDatabaseName("DBGRIDPG");
    Table->SetTableName(TableName);
    Source->SetDataSet(Table.get());
    Table->Open();
    Paint();
    ASSERT_EQ(Grid->Rows()->Count(), 2);
    const std::vector<std::vector<std::string>> Want = {{"1", "NULL", "NULL", "NULL", "NULL"},
                                                        {"2", "", "0", "2024-01-02", "False"}};
    for (int R = 0; R < 2; ++R)
        for (int C = 0; C < 5; ++C) EXPECT_EQ(Grid->Cells(C, R), Want[R][C]) << "row " << R << " column " << C;
}
