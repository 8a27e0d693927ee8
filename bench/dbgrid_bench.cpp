// Data-aware grid benchmark: a TDBGridView with a 1920 x 1080 client area on
// the 10,000,000-row SQLite table that dataset_bench builds (the same file in
// the benchmark cache folder), and Qt's QSqlTableModel with QTableView beside
// it on the 1,000,000-row copy.
//
// Every time runs until the screen shows the result, the way a user waits
// for it: the action (opening the table, a key press) changes the grid,
// which asks Qt for an update; the clock stops when the event loop has
// delivered Qt's update request, Qt has painted the dirty widgets into the
// top-level window's backing store and flushed it. The peer goes through
// the same path. Each run is checked to have painted the grid's window.
//
// Keys and their targets (printed beside each figure as "<key>_target"):
//   open_paint_ms              open the table and show the first screen; at most 30
//   last_paint_ms              Ctrl+End from the first record to the last, shown; at most 20
//   page_down_paint_ms         Page Down from the first record, shown; at most 15
//   row_down_ratio_vs_repaint  Down at the window's bottom (one record, the
//                              pixels scroll and one row paints) over a full
//                              repaint of the same grid, median of paired
//                              runs; no target: Qt's own scroll of the
//                              same band already costs more than a quarter
//                              of a repaint, so the Down is held against that
//                              floor (row_down_ratio_vs_band_floor)
//   rss_growth_kib             resident memory with the 10,000,000-row table
//                              open, at its end and shown, beyond the same
//                              grid on a 100-row table; under 8192
//   last_ratio_vs_qsqltablemodel_1m  our Ctrl+End over QSqlTableModel +
//                              QTableView reaching the last row of the same
//                              1,000,000-row table (the peer takes seconds and
//                              hundreds of megabytes, so it runs once, on the
//                              1,000,000-row copy); at most 0.01
//
// Extra keys show where one record down spends its time: the key with the
// dataset's move (row_down_key_only_ms) and the grid's painting into its own
// image (row_down_image_paint_only_ms); the rest is Qt's copy to the screen.
// Two floors beside them, each after a full repaint as Down is: the scroll
// of the same band of pixels by one row alone, in the grid's image and in
// Qt's backing store, shown (row_down_band_scroll_only_ms), and the keyset
// read of one record alone, by a table of its own on the same file
// (row_down_fetch_only_ms).
//
// row_down_ratio_vs_band_floor pairs Down, in the same loop, with what the
// least a widget on Qt's path does for it: a plain opaque widget of the
// grid's window size, right after a repaint of its own, reads one record by
// its key (a table of its own on the same file), scrolls the same band by
// one row with QWidget::scroll and paints the row that comes into view
// with a fair painter (the row's fill, the record's texts shortened to
// their cells as glyph runs, the indicator cell's fill and the row's
// lines). row_down_ratio_vs_band_floor_12_columns does the same on a
// 12-column table whose columns fill the 1920 x 1080 window.
//
// With --scale R (or GRID_BENCH_SCALE=R) everything runs as on a screen of
// device pixel ratio R.
//
// Sections of other source files of this target (TDBGridBenchSection) run
// after these, each in a process of its own (dbgrid_bench --section NAME). Runs headless; prints "name: value".
// With --postgres only the figures on a PostgreSQL server are made.
// With --repeat down N only N presses of Down are made, with --repeat
// band-floor N only N steps of the band floor (for a profiler). With
// --band-floor only the two Down figures paired with their band floors run.
#include "bench/BenchScreen.h"
#include "bench/BenchTables.h"
#include "bench/DBGridBench.h"

#include "dataset/DataSet.h"
#include "dataset/Database.h"
#include "toolkit/Application.h"
#include "toolkit/GraphicsQt.h"
#include "toolkit/Messages.h"

#include <QApplication>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace dbgrid_bench {

void Print(const std::string& Name, double Value)
{
    std::printf("%s: %.3f\n", Name.c_str(), Value);
}

void PrintMax(const std::string& Name, double Value, double AtMost)
{
    Print(Name, Value);
    std::printf("%s_target: at most %g (%s)\n", Name.c_str(), AtMost, Value <= AtMost ? "met" : "missed");
}

void PrintLess(const std::string& Name, double Value, double Below)
{
    Print(Name, Value);
    std::printf("%s_target: under %g (%s)\n", Name.c_str(), Below, Value < Below ? "met" : "missed");
}

TBenchDBGrid::TBenchDBGrid(const QString& File)
{
    Table.SetDatabaseName(File.toStdString());
    Table.SetTableName("Big");
    Source.SetDataSet(&Table);
    G.SetBorderStyle(bsNone);
    G.SetDataSource(&Source);
    G.SetBounds(0, 0, ClientWidth, ClientHeight);
    Host.resize(ClientWidth + 100, ClientHeight + 100);
    G.SetParentWidget(&Host);
    Host.show();
    ShowOnScreen();
}

TBenchDBGrid::~TBenchDBGrid()
{
    G.SetDataSource(nullptr);
}

void TBenchDBGrid::OpenAndFit()
{
    if (!Table.Active()) Table.Open();
    // The vertical bar takes room outside the client area.
    for (int I = 0; I < 3; ++I) {
        const TRect CR = G.TCustomGridView::ClientRect();
        G.SetBounds(0, 0, G.Width() + ClientWidth - CR.Right, G.Height() + ClientHeight - CR.Bottom);
        ShowOnScreen();
    }
}

bool TBenchDBGrid::ClientIsRight() const
{
    const TRect CR = G.TCustomGridView::ClientRect();
    return CR.Right == ClientWidth && CR.Bottom == ClientHeight;
}

void TBenchDBGrid::Key(uint16_t VirtualKey, bool Ctrl)
{
    G.Perform(WM_KEYDOWN, VirtualKey, Ctrl ? (1 | KF_CTRLDOWN_BIT) : 1);
    ShowOnScreen();
}

void TBenchDBGrid::Repaint()
{
    G.Invalidate();
    ShowOnScreen();
}

TDBGridBenchSection::TDBGridBenchSection(const char* Name, std::function<void()> Run)
{
    Sections().push_back(TSection{Name, std::move(Run)});
}

std::vector<TSection>& Sections()
{
    static std::vector<TSection> S;
    return S;
}


double MedianMs(TBenchDBGrid& B, const std::function<void()>& Reset, const std::function<void()>& Run, bool& Painted,
                int Runs)
{
    TPaintCounter Counter(B.G.Widget());
    std::vector<double> Ms;
    for (int I = 0; I < Runs; ++I) {
        Reset();
        ShowOnScreen();
        const int Before = Counter.Count;
        Ms.push_back(Millis(Run));
        if (Counter.Count == Before) Painted = false;
    }
    return Median(Ms);
}

bool BenchPostgresParams(const char* Key, TDatabaseParams& P)
{
    const char* Host = std::getenv("GRID_PG_HOST");
    const char* Port = std::getenv("GRID_PG_PORT");
    const char* User = std::getenv("GRID_PG_USER");
    const char* Db = std::getenv("GRID_PG_DB");
    if (Host == nullptr || Port == nullptr || User == nullptr || Db == nullptr ||
        !QSqlDatabase::isDriverAvailable("QPSQL")) {
        std::printf("%s: not measured (no PostgreSQL server configured)\n", Key);
        return false;
    }
    P.DriverName = "QPSQL";
    P.HostName = Host;
    P.Port = std::atoi(Port);
    P.UserName = User;
    P.DatabaseName = Db;
    P.ConnectOptions = "connect_timeout=3";
    return true;
}

bool OpenBenchPostgresTable(const char* Key, QSqlDatabase& DB, const TDatabaseParams& P, const QString& Table,
                            long Rows, const QStringList& Build)
{
    DB.setHostName(QString::fromStdString(P.HostName));
    DB.setPort(P.Port);
    DB.setUserName(QString::fromStdString(P.UserName));
    DB.setDatabaseName(QString::fromStdString(P.DatabaseName));
    DB.setConnectOptions(QString::fromStdString(P.ConnectOptions));
    bool Ok = DB.open();
    if (Ok) {
        QSqlQuery Q(DB);
        const bool Built = Q.exec("SELECT COUNT(*) FROM " + Table) && Q.next() && Q.value(0).toLongLong() == Rows;
        if (!Built) {
            std::fprintf(stderr, "building %ld rows in PostgreSQL table %s (once)...\n", Rows, qPrintable(Table));
            Ok = Q.exec("DROP TABLE IF EXISTS " + Table);
            for (const QString& Statement : Build) Ok = Ok && Q.exec(Statement);
        }
        if (!Ok) std::fprintf(stderr, "PostgreSQL: %s\n", qPrintable(Q.lastError().text()));
    } else {
        std::fprintf(stderr, "PostgreSQL: %s\n", qPrintable(DB.lastError().text()));
    }
    if (!Ok) std::printf("%s: not measured (the server refused the table)\n", Key);
    return Ok;
}

} // namespace dbgrid_bench

using namespace dbgrid_bench;

namespace {

constexpr int Runs = 21;

// The row of a data-aware grid that comes into view, painted by the least a
// widget does: the cells' fill, the indicator cell's, each text shortened
// to its cell with "..." (whole-pixel advances, as the toolkit measures)
// and drawn as one glyph run, and the cells' grid lines.
class TBandFloorWidget : public QWidget {
public:
    struct TCellPlace {
        int Left, Right;
    };
    std::vector<TCellPlace> Cells;   // the columns' cells, left to right
    int IndicatorRight = 0;
    int RowHeight = 17;
    std::vector<std::string> Texts;  // of the record being painted
    long Painted = 0;

    explicit TBandFloorWidget(const QFont& Font)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        Raw = QRawFont::fromFont(Font);
        Ascent = QFontMetrics(Font).ascent();
        for (int C = 0x20; C < 0x7F; ++C) {
            const QChar Ch(C);
            int N = 1;
            Raw.glyphIndexesForChars(&Ch, 1, &Glyph[C], &N);
            QPointF A;
            Raw.advancesForGlyphIndexes(&Glyph[C], &A, 1);
            Advance[C] = std::round(A.x());
        }
        Run.setRawFont(Raw);
    }

protected:
    void paintEvent(QPaintEvent* E) override
    {
        QPainter P(this);
        const QRect R = E->rect();
        Painted += static_cast<long>(R.width()) * R.height();
        P.fillRect(R, Qt::white);
        P.fillRect(QRect(0, R.top(), IndicatorRight, R.height()), QColor(0xF0, 0xF0, 0xF0));
        P.setPen(Qt::black);
        const int Top = R.top() + 2 + Ascent;
        std::vector<quint32> G;
        std::vector<QPointF> At;
        for (size_t I = 0; I < Cells.size() && I < Texts.size(); ++I) {
            const std::string& T = Texts[I];
            const int Avail = Cells[I].Right - Cells[I].Left - 1 - 2 * 6;
            qreal W = 0;
            for (unsigned char Ch : T) W += Advance[Ch < 0x7F ? Ch : '?'];
            size_t Keep = T.size();
            bool Dots = false;
            if (std::lround(W) > Avail) {
                Dots = true;
                Keep = 0;
                qreal K = 3 * Advance[static_cast<int>('.')];
                while (Keep < T.size() && std::lround(K + Advance[static_cast<unsigned char>(T[Keep])]) <= Avail)
                    K += Advance[static_cast<unsigned char>(T[Keep++])];
            }
            G.clear();
            At.clear();
            qreal X = 0;
            const auto Put = [&](unsigned char Ch) {
                if (Ch >= 0x7F) Ch = '?';
                G.push_back(Glyph[Ch]);
                At.emplace_back(X, 0);
                X += Advance[Ch];
            };
            for (size_t K = 0; K < Keep; ++K) Put(static_cast<unsigned char>(T[K]));
            if (Dots)
                for (int K = 0; K < 3; ++K) Put('.');
            Run.setRawData(G.data(), At.data(), static_cast<int>(G.size()));
            P.drawGlyphRun(QPointF(Cells[I].Left + 6, Top), Run);
        }
        std::vector<QLine> Lines;
        for (const TCellPlace& C : Cells) Lines.emplace_back(C.Right - 1, R.top(), C.Right - 1, R.bottom());
        Lines.emplace_back(0, R.bottom(), Cells.empty() ? R.right() : Cells.back().Right - 1, R.bottom());
        P.setPen(QColor(0xC0, 0xC0, 0xC0));
        P.drawLines(Lines.data(), static_cast<int>(Lines.size()));
    }

private:
    QRawFont Raw;
    int Ascent = 0;
    quint32 Glyph[128] = {};
    qreal Advance[128] = {};
    QGlyphRun Run;
};

// Down at the bottom row of the grid on File beside the band floor on the
// same file: the grid, the floor's widget in a window of its own, and the
// floor's table.
struct TDownAndBandFloor {
    TBenchDBGrid B;
    QWidget FloorHost;
    TBandFloorWidget* Floor;
    TTable Alone{nullptr};
    int Bottom = 0;
    int RowHeight = 0;
    QRect FloorBand;

    explicit TDownAndBandFloor(const QString& File) : B(File)
    {
        B.OpenAndFit();
        Bottom = B.G.Rows()->Count() - 1;
        RowHeight = B.G.Rows()->Height();
        TRect Band = B.G.GetRowsRect(0, B.G.VisSize().Row - 1);
        const TRect Client = B.G.TCustomGridView::ClientRect();
        Band.Left = Client.Left;
        Band.Right = std::min(Band.Right, Client.Right);
        FloorBand = QRect(Band.Left, Band.Top, Band.Right - Band.Left, Band.Bottom - Band.Top);

        FloorHost.resize(B.Host.size());
        Floor = new TBandFloorWidget(ToQFont(*B.G.Font()));
        Floor->setParent(&FloorHost);
        Floor->setGeometry(B.G.Widget()->geometry());
        Floor->RowHeight = RowHeight;
        Floor->IndicatorRight = B.G.ShowIndicator() ? B.G.IndicatorWidth() : 0;
        for (int C = 0; C < B.G.Columns()->Count(); ++C) {
            const TRect R = B.G.GetColumnRect(C);
            if (R.Right > R.Left && R.Left < Client.Right)
                Floor->Cells.push_back({R.Left, std::min(R.Right, Client.Right)});
        }
        FloorHost.show();
        ShowOnScreen();
        Alone.SetDatabaseName(File.toStdString());
        Alone.SetTableName(B.Table.TableName());
        Alone.Open();
    }

    // The grid's cursor on its window's last row, Run records on, right after
    // a repaint of the whole grid. The runs walk on from one Down to the next,
    // as a held Down key does: going back to the first record between them
    // would move the thumb and read the window again, work no run of Downs
    // does and that only the grid side of the pair would pay.
    void PrepareDown(int Run)
    {
        if (Run == 0) {
            B.Table.First();
            B.Table.MoveBy(Bottom);
        }
        B.Repaint();
    }
    void Down() { B.Key(VK_DOWN); }
    // The floor on the record the grid's Down of the same Run came from,
    // right after its own repaint.
    void PrepareFloor(int Run)
    {
        if (Run == 0) {
            Alone.First();
            Alone.MoveBy(Bottom);
        }
        Floor->update();
        ShowOnScreen();
    }
    void FloorDown()
    {
        Alone.MoveBy(1);
        Floor->Texts.clear();
        for (int K = 0; K < Alone.FieldCount(); ++K) Floor->Texts.push_back(Alone.Fields(K)->DisplayText());
        Floor->scroll(0, -RowHeight, FloorBand);
        ShowOnScreen();
    }
};

// Down at the bottom row of the grid on File, paired in one loop with the
// band floor on the same file; prints Key (the ratio's median) and the two
// medians.
void DownAgainstBandFloor(const QString& File, const std::string& Key, bool& Painted)
{
    TDownAndBandFloor P(File);
    TPaintCounter Counter(P.B.G.Widget());
    std::vector<double> Ratios, DownMs, FloorMs;
    for (int I = 0; I < Runs; ++I) {
        P.PrepareDown(I);
        const int Before = Counter.Count;
        const double Down = Millis([&] { P.Down(); });
        if (Counter.Count == Before) Painted = false;
        P.PrepareFloor(I);
        const long FloorBefore = P.Floor->Painted;
        const double F = Millis([&] { P.FloorDown(); });
        if (P.Floor->Painted - FloorBefore != static_cast<long>(P.FloorBand.width()) * P.RowHeight) Painted = false;
        DownMs.push_back(Down);
        FloorMs.push_back(F);
        Ratios.push_back(Down / F);
    }
    Print(Key + "_down_ms", Median(DownMs));
    Print(Key + "_floor_ms", Median(FloorMs));
    PrintMax(Key, Median(Ratios), 1.5);
}


// QSqlTableModel and QTableView in a 1920 x 1080 area, reaching the last row
// of File's table the way the view must: every row fetched, the view at its
// end, shown. Once: it takes seconds.
double QtLastRowMs(const QString& File, int& Rows)
{
    double Ms = 0;
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QSQLITE", "bench-peer");
        DB.setDatabaseName(File);
        DB.open();
        {
            QSqlTableModel Model(nullptr, DB);
            Model.setTable("Big");
            Model.select();
            QTableView View;
            View.setFrameShape(QFrame::NoFrame);
            View.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            View.verticalHeader()->setDefaultSectionSize(17);
            View.setModel(&Model);
            View.resize(ClientWidth + View.verticalScrollBar()->sizeHint().width(), ClientHeight);
            View.show();
            ShowOnScreen();
            Ms = Millis([&] {
                while (Model.canFetchMore()) Model.fetchMore();
                const QModelIndex Last = Model.index(Model.rowCount() - 1, 0);
                View.setCurrentIndex(Last);
                View.scrollTo(Last);
                ShowOnScreen();
            });
            Rows = Model.rowCount();
        }
        DB.close();
    }
    QSqlDatabase::removeDatabase("bench-peer");
    return Ms;
}

} // namespace

int main(int argc, char** argv)
{
    UseLargeOffscreenScreen(BenchScale(argc, argv));
    InitToolkit(argc, argv, /*Headless=*/true);
    // The ratio is taken from the arguments before any other reads them.
    for (int I = 1; I + 1 < argc; ++I)
        if (std::string(argv[I]) == "--scale") {
            for (int J = I; J + 2 < argc; ++J) argv[J] = argv[J + 2];
            argc -= 2;
            break;
        }
    // --postgres: only the figures on a PostgreSQL server (for CI, which
    // has no SQLite benchmark files).
    if (argc == 2 && std::string(argv[1]) == "--postgres") {
        PrintPostgresThumb();
        PrintPostgresSorted();
        return 0;
    }
    if (!EnsureBenchTable(BigTableFile(), 10'000'000) || !EnsureBenchTable(MidTableFile(), 1'000'000)) return 1;
    const QString SmallFile = BenchCacheDir() + "/small-100.sqlite";
    if (!EnsureBenchTable(SmallFile, 100)) return 1;

    // --section NAME: only that section, in this process of its own.
    if (argc == 3 && std::string(argv[1]) == "--section") {
        for (const TSection& S : Sections())
            if (S.Name == std::string(argv[2])) {
                S.Run();
                return 0;
            }
        std::fprintf(stderr, "error: no section %s\n", argv[2]);
        return 1;
    }

    // --repeat down N: only N presses of Down at the window's bottom, for a
    // profiler.
    if (argc == 4 && std::string(argv[1]) == "--repeat" && std::string(argv[2]) == "down") {
        TBenchDBGrid B(BigTableFile());
        B.OpenAndFit();
        B.Table.MoveBy(B.G.Rows()->Count() - 1);
        ShowOnScreen();
        const int N = std::atoi(argv[3]);
        for (int I = 0; I < N; ++I) B.Key(VK_DOWN);
        return 0;
    }

    // --repeat band-floor N: only N steps of the band floor (each after its
    // own repaint, as when paired), for a profiler.
    if (argc == 4 && std::string(argv[1]) == "--repeat" && std::string(argv[2]) == "band-floor") {
        TDownAndBandFloor P(BigTableFile());
        const int N = std::atoi(argv[3]);
        for (int I = 0; I < N; ++I) {
            P.PrepareFloor(I);
            P.FloorDown();
        }
        return 0;
    }

    std::printf("scale: %g\n", qApp->devicePixelRatio());
    bool Painted = true;

    // --band-floor: only the Down figures paired with their band floors,
    // for repeated runs of those two.
    if (argc >= 2 && std::string(argv[1]) == "--band-floor") {
        DownAgainstBandFloor(BigTableFile(), "row_down_ratio_vs_band_floor", Painted);
        if (!EnsureWideBenchTable(WideTableFile(), 1'000'000)) return 1;
        DownAgainstBandFloor(WideTableFile(), "row_down_ratio_vs_band_floor_12_columns", Painted);
        return Painted ? 0 : 1;
    }
    long RssSmall = -1, RssBig = -1;
    {
        // Memory first, before any figure opens and closes tables: one grid
        // and one window on 100 rows, then the same on 10,000,000 rows. The
        // source switches tables while both are open, so the window keeps
        // its size (and its image) between the two readings.
        TBenchDBGrid B(SmallFile);
        B.OpenAndFit();
        B.Key(VK_END, true);
        B.Repaint();
        RssSmall = RssKiB();
        {
            TTable Big(nullptr);
            Big.SetDatabaseName(BigTableFile().toStdString());
            Big.SetTableName("Big");
            Big.Open();
            B.Source.SetDataSet(&Big);
            ShowOnScreen();
            B.Key(VK_END, true);
            B.Key(VK_PRIOR);
            B.Key(VK_HOME, true);
            B.Key(VK_NEXT);
            B.Key(VK_DOWN);
            B.Repaint();
            RssBig = RssKiB();
            B.Source.SetDataSet(&B.Table);
        }
        B.Table.Close();
        B.Table.SetDatabaseName(BigTableFile().toStdString());
        B.OpenAndFit();
        if (!B.ClientIsRight()) std::fprintf(stderr, "warning: the client area is not 1920 x 1080\n");
        std::printf("rows: %d\n", B.Table.RecordCount());
        std::printf("window_records: %d\n", B.G.Rows()->Count());
        std::printf("columns: %d\n", B.G.Columns()->Count());

        const double OpenMs = MedianMs(
            B, [&] { B.Table.Close(); }, [&] {
                B.Table.Open();
                ShowOnScreen();
            },
            Painted);
        B.OpenAndFit();
        const double LastMs = MedianMs(B, [&] { B.Table.First(); }, [&] { B.Key(VK_END, true); }, Painted);
        const double PageMs = MedianMs(B, [&] { B.Table.First(); }, [&] { B.Key(VK_NEXT); }, Painted);

        // Down at the bottom row against a full repaint, paired.
        std::vector<double> Ratios, DownMs, FullMs;
        TPaintCounter Counter(B.G.Widget());
        const int Bottom = B.G.Rows()->Count() - 1;
        for (int I = 0; I < Runs; ++I) {
            B.Table.First();
            B.Table.MoveBy(Bottom + I);   // the cursor on the window's last row
            ShowOnScreen();
            int Before = Counter.Count;
            const double Down = Millis([&] { B.Key(VK_DOWN); });
            if (Counter.Count == Before) Painted = false;
            Before = Counter.Count;
            const double Full = Millis([&] { B.Repaint(); });
            if (Counter.Count == Before) Painted = false;
            DownMs.push_back(Down);
            FullMs.push_back(Full);
            Ratios.push_back(Full > 0 ? Down / Full : 0);
        }
        // Where Down's time goes: the key with the dataset move, then the
        // grid's painting into its image, then Qt's copy to the screen.
        std::vector<double> KeyMs, ImageMs;
        for (int I = 0; I < Runs; ++I) {
            B.Table.First();
            B.Table.MoveBy(Bottom + I);
            ShowOnScreen();
            KeyMs.push_back(Millis([&] { B.G.Perform(WM_KEYDOWN, VK_DOWN, 1); }));
            ImageMs.push_back(Millis([&] { B.G.Update(); }));
            ShowOnScreen();
        }
        if (B.G.CellFocused().Row != Bottom) std::fprintf(stderr, "warning: Down left the window's last row\n");

        // The band Down scrolls: the window's rows, from its left edge to
        // the last column's right edge. Moved alone, without the strip that
        // comes into view being painted; the picture is put right untimed.
        std::vector<double> BandMs, FetchMs;
        TRect Band = B.G.GetRowsRect(0, B.G.VisSize().Row - 1);
        Band.Left = B.G.TCustomGridView::ClientRect().Left;
        Band.Right = std::min(Band.Right, B.G.TCustomGridView::ClientRect().Right);
        const int RowHeight = B.G.Rows()->Height();
        for (int I = 0; I < Runs; ++I) {
            B.Repaint();
            BandMs.push_back(Millis([&] {
                ScrollWindowEx(B.G.Handle(), 0, -RowHeight, &Band, &Band, nullptr, nullptr, 0);
                ShowOnScreen();
            }));
        }
        B.Repaint();
        {
            TTable Alone(nullptr);
            Alone.SetDatabaseName(BigTableFile().toStdString());
            Alone.SetTableName("Big");
            Alone.Open();
            Alone.MoveBy(Bottom);
            // After a full repaint, as Down runs: its pixels have pushed
            // the database's pages and code out of the processor's caches.
            for (int I = 0; I < Runs; ++I) {
                B.Repaint();
                FetchMs.push_back(Millis([&] { Alone.MoveBy(1); }));
            }
        }


        PrintMax("open_paint_ms", OpenMs, 30);
        PrintMax("last_paint_ms", LastMs, 20);
        PrintMax("page_down_paint_ms", PageMs, 15);
        Print("row_down_paint_ms", Median(DownMs));
        Print("full_repaint_ms", Median(FullMs));
        Print("row_down_key_only_ms", Median(KeyMs));
        Print("row_down_image_paint_only_ms", Median(ImageMs));
        Print("row_down_band_scroll_only_ms", Median(BandMs));
        Print("row_down_fetch_only_ms", Median(FetchMs));
        Print("row_down_ratio_vs_repaint", Median(Ratios));
        PrintLess("rss_growth_kib", static_cast<double>(RssBig - RssSmall), 8192);
    }

    DownAgainstBandFloor(BigTableFile(), "row_down_ratio_vs_band_floor", Painted);
    if (!EnsureWideBenchTable(WideTableFile(), 1'000'000)) return 1;
    DownAgainstBandFloor(WideTableFile(), "row_down_ratio_vs_band_floor_12_columns", Painted);

    {
        // Ours on the 1,000,000-row copy, then the peer on the same file.
        TBenchDBGrid B(MidTableFile());
        B.OpenAndFit();
        const double OursMs = MedianMs(B, [&] { B.Table.First(); }, [&] { B.Key(VK_END, true); }, Painted);
        B.Table.Close();
        int PeerRows = 0;
        const double PeerMs = QtLastRowMs(MidTableFile(), PeerRows);
        std::printf("qsqltablemodel_rows: %d\n", PeerRows);
        Print("last_paint_ms_1m", OursMs);
        Print("qsqltablemodel_last_row_paint_ms_1m", PeerMs);
        PrintMax("last_ratio_vs_qsqltablemodel_1m", PeerMs > 0 ? OursMs / PeerMs : 0, 0.01);
    }

    // The sections other source files of this benchmark add, each in a
    // process of its own: memory that this process has freed (the peer
    // above leaves hundreds of megabytes) stays resident, and a section's
    // resident memory figure would reuse it unseen.
    std::fflush(stdout);
    for (const TSection& S : Sections()) {
        std::printf("# %s\n", S.Name);
        std::fflush(stdout);
        QProcess Child;
        Child.setProcessChannelMode(QProcess::ForwardedChannels);
        Child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--section"), QString::fromUtf8(S.Name)});
        if (!Child.waitForFinished(-1) || Child.exitStatus() != QProcess::NormalExit || Child.exitCode() != 0) {
            std::fprintf(stderr, "error: the section %s failed\n", S.Name);
            return 1;
        }
    }

    if (!Painted) {
        std::fprintf(stderr, "error: a timed run did not reach the grid's painting\n");
        return 1;
    }
    return 0;
}
