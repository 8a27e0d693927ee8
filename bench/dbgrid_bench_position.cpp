// The data-aware grid's bar with ShowRecordPosition on the 10,000,000-row
// table: the thumb dragged from the first record to the bar's middle and let
// go, through the Qt bar's own slider signals, until the screen shows the
// records there. On PostgreSQL the same over a table of 1,000,000 rows, when
// a server is configured (GRID_PG_HOST, GRID_PG_PORT, GRID_PG_USER,
// GRID_PG_DB, as .ci/postgres.sh exports them); dbgrid_bench --postgres
// runs only that part, without building the SQLite tables.
//
// Keys:
//   thumb_middle_paint_ms        the drag to the middle, shown; at most 20
//   thumb_middle_off_pct         how far the record reached lies from the
//                                middle record, in percent of the rows; at
//                                most 1
//   thumb_middle_paint_ms_pg_1m  and thumb_middle_off_pct_pg_1m: the same on
//                                PostgreSQL
#include "bench/BenchTables.h"
#include "bench/DBGridBench.h"

#include "dataset/Database.h"
#include "dataset/Fields.h"
#include "dbgrid/DBGridScrollBar.h"
#include "toolkit/ControlsQt.h"

#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace dbgrid_bench {

namespace {

// The grid's own Qt scroll bar, the vertical one.
QScrollBar* VerticalBar(TDBGridView& G)
{
    for (QScrollBar* B : G.Widget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if (B->orientation() == Qt::Vertical && B->isVisible()) return B;
    return nullptr;
}

} // namespace

bool ThumbToMiddle(TBenchDBGrid& B, long Rows, double& Ms, double& OffPct, const std::function<long(TTable&)>& Place)
{
    TDBGridScrollBar* Bar = B.G.DBVertScrollBar();
    if (Bar == nullptr) return false;
    Bar->SetShowRecordPosition(true);
    ShowOnScreen();
    QScrollBar* Q = VerticalBar(B.G);
    if (Q == nullptr) return false;
    TPaintCounter Counter(B.G.Widget());
    std::vector<double> Runs;
    bool Painted = true;
    long Landed = 0;
    for (int I = 0; I < 21; ++I) {
        B.Table.First();
        ShowOnScreen();
        const int Before = Counter.Count;
        Runs.push_back(Millis([&] {
            // As the mouse does it: the slider pressed, moved (the records
            // follow it) and let go, then the screen.
            Q->setSliderDown(true);
            Q->setSliderPosition((Q->minimum() + Q->maximum()) / 2);
            Q->setSliderDown(false);
            ShowOnScreen();
        }));
        if (Counter.Count == Before) Painted = false;
    }
    Ms = Median(Runs);
    Landed = Place ? Place(B.Table) : static_cast<long>(B.Table.FieldByName("id")->AsInteger());
    const long Middle = (Rows + 1) / 2;
    OffPct = 100.0 * std::fabs(static_cast<double>(Landed - Middle)) / static_cast<double>(Rows);
    std::printf("thumb_middle_record: %ld of %ld\n", Landed, Rows);
    // The bar showed the record's place, not the five positions.
    const bool Positional = Bar->ShowingPosition();
    Bar->SetShowRecordPosition(false);
    return Painted && Positional;
}

namespace {

void PrintSqliteThumb()
{
    TBenchDBGrid B(BigTableFile());
    B.OpenAndFit();
    double Ms = 0, Off = 100;
    const bool Ok = ThumbToMiddle(B, 10'000'000, Ms, Off);
    PrintMax("thumb_middle_paint_ms", Ms, 20);
    PrintMax("thumb_middle_off_pct", Off, 1);
    if (!Ok) std::printf("thumb_middle_error: a drag did not reach the grid's painting\n");
}

const TDBGridBenchSection SqliteThumb("the bar with ShowRecordPosition on 10,000,000 rows", PrintSqliteThumb);

} // namespace

void PrintPostgresThumb()
{
    TDatabaseParams P;
    if (!BenchPostgresParams("thumb_middle_paint_ms_pg_1m", P)) return;
    constexpr long Rows = 1'000'000;
    const QString Table = "bench_big_1m";
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QPSQL", "bench-pg-build");
        const bool Ok = OpenBenchPostgresTable(
            "thumb_middle_paint_ms_pg_1m", DB, P, Table, Rows,
            {"CREATE TABLE " + Table + " (id INTEGER PRIMARY KEY, name VARCHAR(24), amount DOUBLE PRECISION, day DATE)",
             "INSERT INTO " + Table + " SELECT x, 'name ' || x, x * 0.25, DATE '2000-01-01' + x % 9000 "
                                      "FROM generate_series(1, " + QString::number(Rows) + ") AS x",
             "ANALYZE " + Table});
        DB.close();
        if (!Ok) {
            DB = QSqlDatabase();
            QSqlDatabase::removeDatabase("bench-pg-build");
            return;
        }
    }
    QSqlDatabase::removeDatabase("bench-pg-build");
    RegisterDatabaseAlias("BENCHPG", P);
    {
        TBenchDBGrid B{QString()};
        B.Table.SetDatabaseName("BENCHPG");
        B.Table.SetTableName(Table.toStdString());
        B.OpenAndFit();
        double Ms = 0, Off = 100;
        const bool Ok = ThumbToMiddle(B, Rows, Ms, Off);
        PrintMax("thumb_middle_paint_ms_pg_1m", Ms, 20);
        PrintMax("thumb_middle_off_pct_pg_1m", Off, 1);
        if (!Ok) std::printf("thumb_middle_error_pg_1m: a drag did not reach the grid's painting\n");
        B.Table.Close();
    }
    UnregisterDatabaseAlias("BENCHPG");
}

namespace {

const TDBGridBenchSection PostgresThumb("the bar with ShowRecordPosition on PostgreSQL, 1,000,000 rows",
                                        PrintPostgresThumb);

} // namespace

} // namespace dbgrid_bench
