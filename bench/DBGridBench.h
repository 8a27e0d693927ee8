// Shared by the sections of dbgrid_bench: the timing and printing helpers, a
// data-aware grid in a 1920 x 1080 client area on one of the benchmark
// tables, and the list of sections. A source file of the target adds a
// section of its own with a static TDBGridBenchSection; main runs them after
// its own, in the order they were added.
#pragma once

#include "bench/BenchTiming.h"
#include "dataset/DataSource.h"
#include "dataset/Database.h"
#include "dataset/Table.h"
#include "dbgrid/DBGridView.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace dbgrid_bench {

constexpr int ClientWidth = 1920;
constexpr int ClientHeight = 1080;

using bench::Median;
using bench::Millis;
using bench::ShowOnScreen;
using bench::TPaintCounter;

// "name: value" with three decimals, and the target the figure must meet.
void PrintMax(const std::string& Name, double Value, double AtMost);
void PrintLess(const std::string& Name, double Value, double Below);
void Print(const std::string& Name, double Value);

// A TDBGridView in a shown top-level window, on table Big of File, its
// client area (indicator included) 1920 x 1080 while the table is open.
struct TBenchDBGrid {
    QWidget Host;
    TTable Table{nullptr};
    TDataSource Source{nullptr};
    TDBGridView G{nullptr};

    explicit TBenchDBGrid(const QString& File);
    ~TBenchDBGrid();
    // Opens the table (when closed) and sizes the grid so that its client
    // area is exactly 1920 x 1080 with the scroll bar shown.
    void OpenAndFit();
    bool ClientIsRight() const;
    // A key press as the keyboard sends it, then the screen.
    void Key(uint16_t VirtualKey, bool Ctrl = false);
    // The whole client area invalidated and shown on screen.
    void Repaint();
};

// The thumb of the grid's bar with ShowRecordPosition dragged from the first
// record to the bar's middle and let go, shown, 21 times: the median in Ms,
// and how far the record reached lies from the middle one, in percent of
// Rows. False when a run did not paint or the bar did not show positions.
// Place: the 1-based place of the current record, after the timed runs (by
// default its id, the place in key order of the benchmark tables).
bool ThumbToMiddle(TBenchDBGrid& B, long Rows, double& Ms, double& OffPct,
                   const std::function<long(TTable&)>& Place = {});
// The same on a PostgreSQL table of 1,000,000 rows, printed; says so when no
// server is configured.
void PrintPostgresThumb();
// The sorted and filtered figures on the server (dbgrid_bench_sorted.cpp).
void PrintPostgresSorted();

// The benchmarks' PostgreSQL server, from GRID_PG_HOST, _PORT, _USER and _DB;
// false, printing "Key: not measured", when none is configured.
bool BenchPostgresParams(const char* Key, TDatabaseParams& P);
// DB (added by the caller under a name of its own) opened on that server,
// with Table built by Build (run in order) unless it already holds Rows
// rows: tables are built once and kept on the server, like the SQLite files.
// False, with the server's reason on stderr and "Key: not measured" printed.
bool OpenBenchPostgresTable(const char* Key, QSqlDatabase& DB, const TDatabaseParams& P, const QString& Table,
                            long Rows, const QStringList& Build);
// The median of Runs timed runs of Run, each after Reset (not timed) and a
// screen flush; Painted turns false when a run did not reach the grid's
// painting.
double MedianMs(TBenchDBGrid& B, const std::function<void()>& Reset, const std::function<void()>& Run, bool& Painted,
                int Runs = 21);

// A section of the benchmark: prints its own keys.
struct TDBGridBenchSection {
    TDBGridBenchSection(const char* Name, std::function<void()> Run);
};

struct TSection {
    const char* Name;
    std::function<void()> Run;
};
std::vector<TSection>& Sections();

} // namespace dbgrid_bench
