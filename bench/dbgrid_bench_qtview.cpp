// The toolkit's data grid (Qt's table view on a data source, TDBGrid) opened
// on the 10,000,000-row table and sent to its last row with Ctrl+End, timed
// until the screen shows the last record: the table opens, the grid is
// created and shown, the key goes through Qt's event loop to the view, and
// the loop paints the view into the window's backing store. The same run on
// a 10-row table first, which also warms up Qt's widgets, fonts and style,
// so that the memory figure is what the big table costs beyond a small one.
//
// A section of dbgrid_bench, on the benchmarks' shared 10,000,000-row table
// (BenchTables.h). Keys:
//   qtview_open_last_ms        open, show, Ctrl+End until the screen shows the
//                              last record (the grid counts only after that
//                              is on screen); at most 50
//   qtview_rss_growth_kib      resident memory with the grid open at the end
//                              of the 10,000,000 rows, beyond the same on 10;
//                              under 8192
//   qtview_heap_growth_kib     the same as heap in use (memory an earlier
//                              section freed stays resident and is reused)
//   qtview_thumb_middle_ms     then the bar's thumb dragged to its middle (the
//                              Qt bar's own slider signals) until the screen
//                              shows the records there; at most 30
//   qtview_thumb_middle_record the record the drag reached
//   qtview_count_queries       queries that counted the table in all of it: 0
#include "bench/BenchTables.h"
#include "bench/DBGridBench.h"

#include "dataset/DataSource.h"
#include "dataset/Fields.h"
#include "dataset/Table.h"
#include "dbview/DBGrid.h"
#include "dbview/DBTableModel.h"
#include "toolkit/Application.h"
#include "toolkit/Forms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>

#include <malloc.h>

#include <cstdio>
#include <string>

namespace {

// The benchmark table, counting the queries that count it.
class TCountedTable : public TTable {
public:
    using TTable::TTable;
    int Counts = 0;

protected:
    int CountRecords(const std::vector<TVariant>* FromKey, bool Forward) override
    {
        ++Counts;
        return TTable::CountRecords(FromKey, Forward);
    }
};

struct TQtViewRun {
    double Ms = 0;
    double ThumbMs = 0;
    long ThumbId = 0;
    int Counts = 0;
    long LastId = 0;
    int ShownRows = 0;
    int BarValue = 0;
    int BarMax = 0;
    bool Painted = false;
};

// Counts the view's paints, and stamps the moment a window update that
// painted the view has been flushed: the window's update request paints the
// dirty widgets into its backing store and flushes it to the screen (the
// offscreen platform's screen is that store), all inside its handler.
class TQtViewPaints : public QObject {
public:
    TQtViewPaints(QWidget* AViewport, QWidget* ATop, const QElapsedTimer& ATimer)
        : Viewport(AViewport), Top(ATop), Timer(ATimer)
    {
        Viewport->installEventFilter(this);
        Top->installEventFilter(this);
    }
    ~TQtViewPaints() override
    {
        Viewport->removeEventFilter(this);
        Top->removeEventFilter(this);
    }
    int Count = 0;
    double FlushedMs = -1;   // the first flush with the view painted

protected:
    bool eventFilter(QObject* O, QEvent* E) override
    {
        if (O == Viewport && E->type() == QEvent::Paint) ++Count;
        if (O == Top && E->type() == QEvent::UpdateRequest && !FInside) {
            const int Before = Count;
            FInside = true;
            const bool Done = static_cast<QObject*>(Top)->event(E);
            FInside = false;
            if (Count > Before && FlushedMs < 0) FlushedMs = Timer.nsecsElapsed() / 1e6;
            return Done;
        }
        return false;
    }

private:
    QWidget* Viewport;
    QWidget* Top;
    const QElapsedTimer& Timer;
    bool FInside = false;
};

// Opens Table on File, shows a grid on it in a 640 x 480 window, presses
// Ctrl+End and lets Qt paint. The window, grid and table are gone on return.
long HeapKiB()
{
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

TQtViewRun OpenAndGoToLast(const QString& File, long* RssInside, long* HeapInside = nullptr)
{
    TQtViewRun R;
    QElapsedTimer Timer;
    Timer.start();
    {
        TCountedTable Table(nullptr);
        Table.SetDatabaseName(File.toStdString());
        Table.SetTableName("Big");
        TDataSource Source(nullptr);
        Source.SetDataSet(&Table);
        QWidget Host;
        Host.resize(640, 480);
        TDBGrid Grid(nullptr);
        Grid.SetDataSource(&Source);
        Grid.SetBounds(0, 0, 640, 480);
        Grid.SetParentWidget(&Host);
        Table.Open();
        Host.show();
        QApplication::processEvents();
        QTableView* View = Grid.View();
        View->setFocus();
        TQtViewPaints Paints(View->viewport(), &Host, Timer);
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(View, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(View, &Release);
        // The loop paints the dirty view into the backing store and flushes.
        while (Paints.FlushedMs < 0 && Timer.elapsed() < 10000) QApplication::processEvents();
        R.Ms = Paints.FlushedMs;
        R.Painted = Paints.Count > 0;
        const QModelIndex Cur = View->currentIndex();
        R.LastId = View->model()->data(View->model()->index(Cur.row(), 0)).toString().toLong();
        R.ShownRows = View->model()->rowCount();
        R.BarValue = Grid.VertScrollBar()->value();
        R.BarMax = Grid.VertScrollBar()->maximum();
        // The thumb from the last record to the middle, as the mouse drags
        // it: pressed, moved (the records follow), let go; then the screen.
        {
            QScrollBar* Bar = Grid.VertScrollBar();
            QElapsedTimer Thumb;
            Thumb.start();
            TQtViewPaints ThumbPaints(View->viewport(), &Host, Thumb);
            Bar->setSliderDown(true);
            Bar->setSliderPosition((Bar->minimum() + Bar->maximum()) / 2);
            Bar->setSliderDown(false);
            while (ThumbPaints.FlushedMs < 0 && Thumb.elapsed() < 10000) QApplication::processEvents();
            R.ThumbMs = ThumbPaints.FlushedMs;
            R.Painted = R.Painted && ThumbPaints.Count > 0;
            R.ThumbId = Table.FieldByName("id")->AsInteger();
        }
        QApplication::processEvents();
        R.Counts = Table.Counts;
        if (RssInside != nullptr) *RssInside = RssKiB();
        if (HeapInside != nullptr) *HeapInside = HeapKiB();
        Grid.SetDataSource(nullptr);
    }
    return R;
}

}   // namespace

// Prints qtview_open_last_ms, qtview_rss_growth_kib and the figures that
// show what they measured. Needs a QApplication (the toolkit's).
static void PrintQtViewBench()
{
    const QString BigFile = BigTableFile();
    const QString SmallFile = BenchCacheDir() + "/small-10.sqlite";
    if (!EnsureBenchTable(BigFile, 10'000'000) || !EnsureBenchTable(SmallFile, 10)) {
        std::printf("qtview_error: the benchmark tables could not be built\n");
        return;
    }
    // Errors go to the output, not to a box nobody can close.
    Application->SetMessageBoxFunc([](const std::string& Text, const std::string&, unsigned) {
        std::fprintf(stderr, "qtview: %s\n", Text.c_str());
        return IDOK;
    });
    OpenAndGoToLast(SmallFile, nullptr);
    const TQtViewRun Small = OpenAndGoToLast(SmallFile, nullptr);
    const long Rss0 = RssKiB();
    const long Heap0 = HeapKiB();
    long RssBig = Rss0;
    long HeapBig = Heap0;
    const TQtViewRun Big = OpenAndGoToLast(BigFile, &RssBig, &HeapBig);
    Application->SetMessageBoxFunc(nullptr);

    using namespace dbgrid_bench;
    PrintMax("qtview_open_last_ms", Big.Ms, 50);
    PrintMax("qtview_thumb_middle_ms", Big.ThumbMs, 30);
    std::printf("qtview_thumb_middle_record: %ld of 10000000\n", Big.ThumbId);
    std::printf("qtview_count_queries: %d\n", Big.Counts);
    PrintLess("qtview_rss_growth_kib", static_cast<double>(RssBig - Rss0), 8192);
    // What the open grid holds of the heap, beside what it made resident.
    std::printf("qtview_heap_growth_kib: %ld\n", HeapBig - Heap0);
    Print("qtview_open_last_ms_rows_10", Small.Ms);
    std::printf("qtview_last_id: %ld\n", Big.LastId);
    std::printf("qtview_model_rows: %d\n", Big.ShownRows);
    std::printf("qtview_scroll_position: %d of %d\n", Big.BarValue, Big.BarMax);
    std::printf("qtview_painted: %d\n", Big.Painted ? 1 : 0);
}

namespace {

const dbgrid_bench::TDBGridBenchSection QtViewSection("TDBGrid, Qt's table view on a data source", PrintQtViewBench);

}   // namespace
