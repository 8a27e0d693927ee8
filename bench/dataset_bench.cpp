// Dataset benchmark: our table's record window on a 10,000,000-row SQLite
// table, and beside Qt's QSqlTableModel reaching the last row of a
// 1,000,000-row one, ours doing the same on that same file, in the same run.
// Prints "name: value" lines.
//
// The tables are built once in a cache folder outside the repository
// ($XDG_CACHE_HOME/gridlib-bench or ~/.cache/gridlib-bench; GRIDLIB_BENCH_DIR
// overrides it); building them is not timed.
#include "bench/BenchTables.h"
#include "dataset/DataSource.h"
#include "dataset/Table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlTableModel>

#include <cstdio>
#include <string>

namespace {

constexpr int WindowRows = 60;

void Print(const char* Name, double Value)
{
    std::printf("%s: %.3f\n", Name, Value);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication App(argc, argv);
    const QString BigFile = BigTableFile();
    const QString MidFile = MidTableFile();
    if (!EnsureBenchTable(BigFile, 10'000'000) || !EnsureBenchTable(MidFile, 1'000'000)) return 1;

    // Ours: open, Last, and the 60 records a grid would paint.
    long Checksum = 0;
    const long Rss0 = RssKiB();
    QElapsedTimer Timer;
    double OpenMs = 0, LastMs = 0, FillMs = 0, FirstMs = 0, CountMs = 0;
    long RssOpen = Rss0;
    int Count = 0;
    {
        TTable Table(nullptr);
        Table.SetDatabaseName(BigFile.toStdString());
        Table.SetTableName("Big");
        TDataSource Source(nullptr);
        Source.SetDataSet(&Table);
        TDataLink Link;
        Link.SetBufferCount(WindowRows);
        Link.SetDataSource(&Source);

        Timer.start();
        Table.Open();
        OpenMs = Timer.nsecsElapsed() / 1e6;

        Timer.restart();
        Table.Last();
        LastMs = Timer.nsecsElapsed() / 1e6;
        Checksum += static_cast<long>(Table.FieldByName("id")->AsInteger());

        Timer.restart();
        const int Saved = Link.ActiveRecord();
        for (int R = 0; R < Link.RecordCount(); ++R) {
            Link.SetActiveRecord(R);
            for (int F = 0; F < Table.FieldCount(); ++F) Checksum += static_cast<long>(Table.Fields(F)->DisplayText().size());
        }
        Link.SetActiveRecord(Saved);
        FillMs = Timer.nsecsElapsed() / 1e6;
        // Taken while the table is open with its window filled: what the
        // record window costs, not what is left after it is freed.
        RssOpen = RssKiB();

        Timer.restart();
        Table.MoveBy(-5'000'000);
        Table.First();
        FirstMs = Timer.nsecsElapsed() / 1e6;

        Timer.restart();
        Count = Table.RecordCount();
        CountMs = Timer.nsecsElapsed() / 1e6;
        Link.SetDataSource(nullptr);
    }
    // Ours on the peer's file: open and Last, the same work as theirs below.
    double LastMidMs = 0;
    {
        TTable Table(nullptr);
        Table.SetDatabaseName(MidFile.toStdString());
        Table.SetTableName("Big");
        Timer.restart();
        Table.Open();
        Table.Last();
        Checksum += static_cast<long>(Table.FieldByName("id")->AsInteger());
        LastMidMs = Timer.nsecsElapsed() / 1e6;
    }
    const long Rss1 = RssKiB();

    // Theirs: QSqlTableModel reaching its last row of 1,000,000.
    double ModelMs = 0;
    long RssModel = Rss1;
    int ModelRows = 0;
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QSQLITE", "bench-model");
        DB.setDatabaseName(MidFile);
        DB.open();
        {
            QSqlTableModel Model(nullptr, DB);
            Model.setTable("Big");
            Timer.restart();
            Model.select();
            while (Model.canFetchMore()) Model.fetchMore();
            ModelRows = Model.rowCount();
            Checksum += Model.data(Model.index(ModelRows - 1, 0)).toInt();
            ModelMs = Timer.nsecsElapsed() / 1e6;
            RssModel = RssKiB();
        }
        DB.close();
    }
    QSqlDatabase::removeDatabase("bench-model");

    std::printf("rows: %d\n", Count);
    Print("open_ms", OpenMs);
    Print("last_record_ms", LastMs);
    Print("window_fill_ms", FillMs);
    Print("window_records", WindowRows);
    Print("move_and_first_ms", FirstMs);
    Print("record_count_ms", CountMs);
    std::printf("rss_growth_kib: %ld\n", RssOpen - Rss0);
    std::printf("qsqltablemodel_rows: %d\n", ModelRows);
    Print("qsqltablemodel_last_row_ms", ModelMs);
    std::printf("qsqltablemodel_rss_growth_kib: %ld\n", RssModel - Rss1);
    Print("open_and_last_record_ms_1m", LastMidMs);
    // Both on the same 1,000,000-row file, both from opening to the last row.
    std::printf("last_record_ratio_vs_qsqltablemodel: %.5f\n", ModelMs > 0 ? LastMidMs / ModelMs : 0.0);
    std::printf("checksum: %ld\n", Checksum);
    return 0;
}
