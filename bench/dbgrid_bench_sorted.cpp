// The data-aware grid on a table ordered by a text field with an index, and
// filtered by a text field without one: the 10,000,000-row SQLite table of
// SortedTableFile, and, when a server is configured (GRID_PG_HOST, ...), a
// 1,000,000-row PostgreSQL table built the same way (keys with _pg_1m).
//
// Keys (each time until the screen shows the result):
//   sorted_open_paint_ms             open ordered by name, first screen; at most 30
//   sorted_last_paint_ms             Ctrl+End from the first record; at most 20
//   sorted_page_down_paint_ms        Page Down from the first record; at most 15
//   sorted_thumb_middle_paint_ms     with the bar's ShowRecordPosition, the
//                                    thumb dragged from the first record to
//                                    the middle, shown; at most 20
//   sorted_thumb_middle_off_pct      how far the record reached lies from the
//                                    middle record, in percent of the rows
//                                    (the place is estimated from the name's
//                                    value, so this depends on how the names
//                                    spread; no target)
//   sorted_desc_*                    the same ordered by name descending
//   offset_paging_last_paint_ms      the last screen reached the way a viewer
//                                    that pages with OFFSET does it: SELECT
//                                    count(*), then the last block of 50,000
//                                    rows by ORDER BY name LIMIT 50000 OFFSET n,
//                                    held by a Qt model and shown in a QTableView
//   sorted_last_ratio_vs_offset_paging  ours over that; at most 0.01
//   filtered_first_screen_ms         "note contains fox" (one record in 1,000,
//                                    no index) set on the open table at its
//                                    first record, until the first full
//                                    screen shows; at most 200
//   filtered_max_block_ms            the longest time the event loop did not
//                                    run during it; at most 200
//   filtered_nothing_ms, filtered_nothing_max_block_ms
//                                    a filter that matches nothing, so the
//                                    read scans the whole table: how long it
//                                    takes, and that the event loop still
//                                    ran every few milliseconds (SQLite's
//                                    progress handler, PostgreSQL's statement
//                                    sent without waiting); at most 200
//   filtered_nothing_stop_ms         the same read with Escape pressed 60 ms
//                                    into it: from the key until the grid
//                                    shows as it was; at most 200
// On the server only (each a round trip or more):
//   last_paint_ms_pg_1m, page_down_paint_ms_pg_1m, down_paint_ms_pg_1m
//                                    in key order: Ctrl+End and Page Down
//                                    from the first record, Down at the
//                                    window's bottom; at most 20, 15, 15
//   post_paint_ms_pg_1m              a post of the current record in key
//                                    order, shown (no target)
//   sorted_post_paint_ms_pg_1m       the same ordered by name
#include "bench/BenchTables.h"
#include "bench/DBGridBench.h"

#include "dataset/Database.h"
#include "dataset/LongRead.h"
#include "toolkit/Messages.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace dbgrid_bench {

namespace {

constexpr int Runs = 21;


// Runs Action and returns its time; MaxBlock: the longest stretch in which
// the event loop ran nothing (a zero-interval timer fires whenever it runs).
double WithMaxBlock(const std::function<void()>& Action, double& MaxBlock)
{
    QElapsedTimer T;
    std::vector<double> Stamps;
    QTimer Tick;
    Tick.setInterval(0);
    QObject::connect(&Tick, &QTimer::timeout, [&] { Stamps.push_back(static_cast<double>(T.nsecsElapsed()) / 1e6); });
    T.start();
    Tick.start();
    Stamps.push_back(0);
    Action();
    const double Total = static_cast<double>(T.nsecsElapsed()) / 1e6;
    Stamps.push_back(Total);
    Tick.stop();
    MaxBlock = 0;
    for (size_t I = 1; I < Stamps.size(); ++I) MaxBlock = std::max(MaxBlock, Stamps[I] - Stamps[I - 1]);
    return Total;
}

// The rows a paging viewer holds: one block read by OFFSET.
class TBlockModel : public QAbstractTableModel {
public:
    std::vector<std::vector<QVariant>> Rows;
    int Columns = 0;
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    int rowCount(const QModelIndex& = QModelIndex()) const override { return static_cast<int>(Rows.size()); }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return Columns; }
    QVariant data(const QModelIndex& I, int Role) const override
    {
        if (Role != Qt::DisplayRole || !I.isValid()) return QVariant();
        return Rows[static_cast<size_t>(I.row())][static_cast<size_t>(I.column())];
    }
};

// The last screen of Table ordered by OrderBy the way a viewer that counts
// and pages with OFFSET reaches it, shown in a QTableView of the same size.
double OffsetPagingLastMs(QSqlDatabase& DB, const QString& Table, const QString& OrderBy)
{
    QTableView View;
    TBlockModel Model;
    View.setFrameShape(QFrame::NoFrame);
    View.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    View.verticalHeader()->setDefaultSectionSize(17);
    View.resize(ClientWidth, ClientHeight);
    View.setModel(&Model);
    View.show();
    ShowOnScreen();
    return Millis([&] {
        QSqlQuery Q(DB);
        Q.setForwardOnly(true);
        long long Count = 0;
        if (Q.exec("SELECT count(*) FROM " + Table) && Q.next()) Count = Q.value(0).toLongLong();
        const long long Offset = std::max<long long>(0, Count - 50000);
        Q.exec("SELECT * FROM " + Table + " ORDER BY " + OrderBy + " LIMIT 50000 OFFSET " + QString::number(Offset));
        Model.BeginReset();
        Model.Rows.clear();
        Model.Columns = Q.record().count();
        while (Q.next()) {
            std::vector<QVariant> R;
            for (int C = 0; C < Model.Columns; ++C) R.push_back(Q.value(C));
            Model.Rows.push_back(std::move(R));
        }
        Model.EndReset();
        View.scrollToBottom();
        ShowOnScreen();
    });
}

// Every key of this section on B's table (closed, its name set), with the
// peer on Peer. Suffix: "" or "_pg_1m".
void Measure(TBenchDBGrid& B, QSqlDatabase& Peer, const QString& PeerTable, const std::string& Suffix, long Rows)
{
    bool Painted = true;
    const auto K = [&](const char* Name) { return std::string(Name) + Suffix; };
    double AscLast = 0;
    for (const bool Desc : {false, true}) {
        B.Table.Close();
        B.Table.SetFilter({});
        B.Table.SetIndexFieldNames(Desc ? "name DESC" : "name");
        B.OpenAndFit();
        const double Open = MedianMs(B, [&] { B.Table.Close(); }, [&] {
            B.Table.Open();
            ShowOnScreen();
        }, Painted);
        B.OpenAndFit();
        const double Last = MedianMs(B, [&] { B.Table.First(); }, [&] { B.Key(VK_END, true); }, Painted);
        const double Page = MedianMs(B, [&] { B.Table.First(); }, [&] { B.Key(VK_NEXT); }, Painted);
        if (!Desc) {
            B.Table.First();
            std::printf("%s: %s\n", K("sorted_first_name").c_str(), B.Table.FieldByName("name")->AsString().c_str());
            AscLast = Last;
        }
        const std::string P = Desc ? "sorted_desc_" : "sorted_";
        PrintMax(K((P + "open_paint_ms").c_str()), Open, 30);
        PrintMax(K((P + "last_paint_ms").c_str()), Last, 20);
        PrintMax(K((P + "page_down_paint_ms").c_str()), Page, 15);
        double ThumbMs = 0, ThumbOff = 100;
        // The place reached, counted once after the timed runs.
        if (!ThumbToMiddle(B, Rows, ThumbMs, ThumbOff, [](TTable& T) { return static_cast<long>(T.RecNo()); }))
            std::printf("%s: a drag did not reach the grid's painting or the bar showed no place\n",
                        K((P + "thumb_error").c_str()).c_str());
        PrintMax(K((P + "thumb_middle_paint_ms").c_str()), ThumbMs, 20);
        Print(K((P + "thumb_middle_off_pct").c_str()), ThumbOff);
    }
    B.Table.Close();
    const double PeerMs = OffsetPagingLastMs(Peer, PeerTable, "name");
    Print(K("offset_paging_last_paint_ms"), PeerMs);
    PrintMax(K("sorted_last_ratio_vs_offset_paging"), PeerMs > 0 ? AscLast / PeerMs : 0, 0.01);

    // Filtered, in key order, from the first record.
    B.Table.SetIndexFieldNames("");
    B.OpenAndFit();
    std::vector<double> Firsts, Blocks;
    for (int I = 0; I < 5; ++I) {
        B.Table.SetFilter({});
        B.Table.First();
        ShowOnScreen();
        double Block = 0;
        Firsts.push_back(WithMaxBlock([&] {
            B.Table.SetFilter({{"note", foContains, TVariant("fox"), {}}});
            ShowOnScreen();
        }, Block));
        Blocks.push_back(Block);
    }
    std::printf("%s: %d\n", K("filtered_window_records").c_str(), B.Table.WindowRecordCount());
    PrintMax(K("filtered_first_screen_ms"), Median(Firsts), 200);
    PrintMax(K("filtered_max_block_ms"), *std::max_element(Blocks.begin(), Blocks.end()), 200);
    B.Table.SetFilter({});
    B.Table.First();
    ShowOnScreen();
    double Block = 0;
    const double Nothing = WithMaxBlock([&] {
        B.Table.SetFilter({{"note", foContains, TVariant("no such note"), {}}});
        ShowOnScreen();
    }, Block);
    Print(K("filtered_nothing_ms"), Nothing);
    PrintMax(K("filtered_nothing_max_block_ms"), Block, 200);
    // The same read stopped by Escape 60 ms into it (soon after the first
    // pump, well before the read ends): how long the user waits from the
    // key to the grid shown as it was.
    B.Table.SetFilter({});
    B.Table.First();
    ShowOnScreen();
    QElapsedTimer Since;
    bool Stopped = false;
    QTimer::singleShot(60, [&] {
        Since.start();
        QCoreApplication::postEvent(&B.Host, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    try {
        B.Table.SetFilter({{"note", foContains, TVariant("no such note"), {}}});
    } catch (const EDatabaseStopped&) {
        Stopped = true;
    }
    ShowOnScreen();
    if (Stopped && B.Table.Filter().empty())
        PrintMax(K("filtered_nothing_stop_ms"), static_cast<double>(Since.nsecsElapsed()) / 1e6, 200);
    else
        std::printf("%s: Escape did not stop the read\n", K("filtered_nothing_stop_error").c_str());
    B.Table.Close();
    B.Table.SetFilter({});
    if (!Painted) std::printf("%s: a timed run did not reach the grid's painting\n", K("sorted_error").c_str());
}

// On the server, in key order: Ctrl+End, Page Down and Down at the
// window's bottom; and a post of the current record
// (its amount written back as it is, so the kept table stays the same),
// shown, in key order and in the order of the name.
void MeasureServerMoves(TBenchDBGrid& B, const std::string& Suffix)
{
    bool Painted = true;
    const auto K = [&](const char* Name) { return std::string(Name) + Suffix; };
    const auto Post = [&] {
        B.Table.Edit();
        TField* F = B.Table.FieldByName("amount");
        F->SetAsFloat(F->AsFloat());
        B.Table.Post();
        ShowOnScreen();
    };
    B.Table.Close();
    B.Table.SetFilter({});
    B.Table.SetIndexFieldNames("");
    B.OpenAndFit();
    B.Table.First();
    ShowOnScreen();
    PrintMax(K("last_paint_ms"), MedianMs(B, [&] { B.Table.First(); }, [&] { B.Key(VK_END, true); }, Painted), 20);
    PrintMax(K("page_down_paint_ms"), MedianMs(B, [&] { B.Table.First(); }, [&] { B.Key(VK_NEXT); }, Painted), 15);
    B.Table.First();
    ShowOnScreen();
    for (int I = 0; I < 80; ++I) B.Key(VK_DOWN);
    PrintMax(K("down_paint_ms"), MedianMs(B, [] {}, [&] { B.Key(VK_DOWN); }, Painted), 15);
    Print(K("post_paint_ms"), MedianMs(B, [] {}, Post, Painted));
    B.Table.Close();
    B.Table.SetIndexFieldNames("name");
    B.OpenAndFit();
    Print(K("sorted_post_paint_ms"), MedianMs(B, [] {}, Post, Painted));
    B.Table.Close();
    B.Table.SetIndexFieldNames("");
    if (!Painted) std::printf("%s: a timed run did not reach the grid's painting\n", K("moves_error").c_str());
}

void PrintSqliteSorted()
{
    if (!EnsureSortedBenchTable(SortedTableFile(), 10'000'000)) return;
    TBenchDBGrid B(SortedTableFile());
    QSqlDatabase Peer = QSqlDatabase::addDatabase("QSQLITE", "bench-offset-peer");
    Peer.setDatabaseName(SortedTableFile());
    Peer.open();
    Measure(B, Peer, "Big", "", 10'000'000);
    Peer.close();
    Peer = QSqlDatabase();
    QSqlDatabase::removeDatabase("bench-offset-peer");
}

const TDBGridBenchSection SqliteSorted("sorted and filtered on 10,000,000 rows", PrintSqliteSorted);

} // namespace

void PrintPostgresSorted()
{
    TDatabaseParams P;
    if (!BenchPostgresParams("sorted_open_paint_ms_pg_1m", P)) return;
    constexpr long Rows = 1'000'000;
    const QString Table = "bench_sorted_1m";
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QPSQL", "bench-pg-sorted");
        const bool Ok = OpenBenchPostgresTable(
            "sorted_open_paint_ms_pg_1m", DB, P, Table, Rows,
            {"CREATE TABLE " + Table +
                 " (id INTEGER PRIMARY KEY, name VARCHAR(24), amount DOUBLE PRECISION, day DATE, note TEXT)",
             "INSERT INTO " + Table + " SELECT x, 'name ' || (x::bigint * 48271 % " + QString::number(Rows) +
                 "), x * 0.25, DATE '2000-01-01' + x % 9000, CASE WHEN x % 1000 = 500 THEN "
                 "'a quick brown fox ' || x ELSE 'note ' || x END FROM generate_series(1, " +
                 QString::number(Rows) + ") AS x",
             "CREATE INDEX " + Table + "_name ON " + Table + " (name, id)", "ANALYZE " + Table});
        if (Ok) {
            RegisterDatabaseAlias("BENCHPGSORTED", P);
            {
                TBenchDBGrid B{QString()};
                B.Table.SetDatabaseName("BENCHPGSORTED");
                B.Table.SetTableName(Table.toStdString());
                Measure(B, DB, Table, "_pg_1m", Rows);
                MeasureServerMoves(B, "_pg_1m");
            }
            UnregisterDatabaseAlias("BENCHPGSORTED");
        }
        DB.close();
    }
    QSqlDatabase::removeDatabase("bench-pg-sorted");
}

namespace {

const TDBGridBenchSection PostgresSorted("sorted and filtered on PostgreSQL, 1,000,000 rows", PrintPostgresSorted);

} // namespace

} // namespace dbgrid_bench
