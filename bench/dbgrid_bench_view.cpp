// The data-aware grid on SQLite views of the 1,000,000-row table, in a copy
// of its file: vbig (every column, whose first is the table's integer key)
// and vnames (name and day, neither indexed, so each read orders the whole
// view). A view has no key: it is read in the order of all its columns.
//
// Keys (each time until the screen shows the result):
//   view_open_paint_ms          vbig opened, first screen
//   view_last_paint_ms          Ctrl+End from the first record
//   view_page_down_paint_ms     Page Down from the first record
//   view_down_paint_ms          Down at the window's bottom row
//   view_unindexed_*            the same four on vnames
// (no targets: the figures show what a move in a view costs beside the
// table's own in the other sections)
#include "bench/BenchTables.h"
#include "bench/DBGridBench.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace dbgrid_bench {

namespace {

void MeasureView(TBenchDBGrid& B, const std::string& Prefix, int Runs)
{
    bool Painted = true;
    const double Open = MedianMs(B, [&] { B.Table.Close(); }, [&] {
        B.Table.Open();
        ShowOnScreen();
    }, Painted, Runs);
    B.OpenAndFit();
    const double Last = MedianMs(B, [&] { B.Table.First(); }, [&] { B.Key(VK_END, true); }, Painted, Runs);
    const double Page = MedianMs(B, [&] { B.Table.First(); }, [&] { B.Key(VK_NEXT); }, Painted, Runs);
    // The cursor on the bottom row, so that Down scrolls by one record.
    const double Down = MedianMs(B, [&] {
        B.Table.First();
        B.Key(VK_NEXT);
    }, [&] { B.Key(VK_DOWN); }, Painted, Runs);
    Print(Prefix + "open_paint_ms", Open);
    Print(Prefix + "last_paint_ms", Last);
    Print(Prefix + "page_down_paint_ms", Page);
    Print(Prefix + "down_paint_ms", Down);
    B.Table.Close();
    if (!Painted) std::printf("%serror: a timed run did not reach the grid's painting\n", Prefix.c_str());
}

void PrintViews()
{
    QTemporaryDir Dir;
    const QString File = Dir.filePath("views-1m.sqlite");
    if (!QFile::copy(MidTableFile(), File)) {
        std::printf("view_open_paint_ms: not measured (no copy of %s)\n", MidTableFile().toLocal8Bit().constData());
        return;
    }
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QSQLITE", "bench-views");
        DB.setDatabaseName(File);
        QSqlQuery Q(DB);
        if (!DB.open() || !Q.exec("CREATE VIEW vbig AS SELECT * FROM Big") ||
            !Q.exec("CREATE VIEW vnames AS SELECT name, day FROM Big"))
            std::printf("view_error: the views could not be made\n");
    }
    QSqlDatabase::removeDatabase("bench-views");
    // Fewer runs where each read orders the whole view.
    const struct {
        const char* View;
        const char* Prefix;
        int Runs;
    } Views[] = {{"vbig", "view_", 21}, {"vnames", "view_unindexed_", 5}};
    for (const auto& V : Views) {
        TBenchDBGrid B(File);
        B.Table.SetTableName(V.View);
        B.OpenAndFit();
        MeasureView(B, V.Prefix, V.Runs);
    }
}

const TDBGridBenchSection Views("SQLite views of 1,000,000 rows", PrintViews);

} // namespace

} // namespace dbgrid_bench
