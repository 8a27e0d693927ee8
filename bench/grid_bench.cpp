// Repaint benchmark: a full repaint of a 1920 x 1080 client area of our grid
// (100 columns of 64 pixels, 2 of them fixed, one header level, rows of 17
// pixels, 100,000,000 rows, texts "<col><row> - 1234567890") beside Qt's
// QTableView over a QAbstractTableModel with the same texts, sizes and font,
// and beside a floor that draws the grid's picture by the cheapest direct
// means. Also: the same repaint with 100 rows, scrolling by one row, and the
// peak memory that 100,000,000 rows cost.
//
// Every time runs until the screen shows the result, the way a user waits for
// it: the change asks Qt for an update, and the clock stops when the event
// loop has delivered Qt's update request, Qt has painted the dirty widgets
// into the top-level window's backing store and flushed it. The grid, the
// table view and the floor all go through that one path (on the offscreen
// platform the backing store is the screen). After the timed runs the
// pixels on screen are compared with the grid's own image and with the
// image painted again, so a figure cannot come from a picture that never
// reached the screen or differs from the grid's own painting.
//
// The floor draws what the grid draws, in one QPainter pass in the paint
// event of a plain widget: the header, fixed area and cell backgrounds as
// one fill each, every visible cell's text shortened to its cell with "..."
// exactly as the grid shortens it and drawn as one glyph run per cell, and
// the grid lines in one call.
//
// Keys with "qt_scroll_floor" time a plain widget of the same size scrolled
// by one row through QWidget::scroll, its strip painted with one fill: what
// Qt's own path costs for any one-row scroll, the lowest the grid can reach.
//
// Keys ending in "_image_only" time the grid painting its own image, the
// toolkit's path where Qt gives it no backing-store image to paint into,
// without the copy to the screen.
//
// scroll_one_row_ratio_vs_plain_scroll pairs the grid's one-row scroll with
// a plain opaque widget of the same size scrolled the same way, each right
// after a full repaint of its own: Qt moves the plain widget's pixels below
// the header in its backing store, and its paint event paints the strip
// that comes into view with the floor's painter (the rows the strip
// crosses: the same shortened texts as glyph runs, fills and lines).
//
// With --scale R (or GRID_BENCH_SCALE=R) everything runs as on a screen of
// device pixel ratio R; the client area stays 1920 x 1080 logical pixels and
// the screen check compares every device pixel.
//
// Runs headless, on an offscreen screen of 2560 x 1440. Every figure is the median of paired runs made side by side
// in this process. Prints "name: value" lines. With --png DIR the screens of
// the grid, the floor and the table view are saved there. With --repeat
// grid|image|scroll|floor N only that run is made, N times (for a profiler).
#include "bench/BenchScreen.h"
#include "bench/BenchTiming.h"
#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "grid/GridView.h"
#include "toolkit/Application.h"
#include "toolkit/ControlsQt.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QGlyphRun>
#include <QHeaderView>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int ClientWidth = 1920;
constexpr int ClientHeight = 1080;
constexpr int ColumnCount = 100;
constexpr int ColumnWidth = 64;
constexpr int FixedCount = 2;
constexpr int RowHeight = 17;
constexpr int BigRows = 100000000;
constexpr int SmallRows = 100;
constexpr int Runs = 21;
// The grid's default text indents.
constexpr int TextLeft = 6;
constexpr int TextRight = 6;
constexpr int TextTop = 2;

std::string CellText(int Col, int Row)
{
    char Buf[48];
    std::snprintf(Buf, sizeof Buf, "%d%d - 1234567890", Col, Row);
    return Buf;
}

// The font both grids draw with: our grid's default font, which the toolkit
// maps to DejaVu Sans at 11 pixels.
QFont BenchFont()
{
    QFont F(QStringLiteral("DejaVu Sans"));
    F.setPixelSize(11);
    return F;
}

long PeakRssKib()
{
    std::ifstream In("/proc/self/status");
    std::string Line;
    while (std::getline(In, Line))
        if (Line.rfind("VmHWM:", 0) == 0) return std::stol(Line.substr(6));
    return 0;
}

using bench::Median;
using bench::Millis;
using bench::ShowOnScreen;
using bench::TPaintCounter;

// The device pixel ratio the benchmark runs at.
qreal Scale()
{
    return qApp->devicePixelRatio();
}

// The pixels of Top's backing store (the screen of the offscreen platform).
QImage ScreenOf(QWidget* Top)
{
    QBackingStore* Store = Top->backingStore();
    if (Store == nullptr || Store->paintDevice() == nullptr || Store->paintDevice()->devType() != QInternal::Image)
        return QImage();
    return static_cast<QImage*>(Store->paintDevice())->copy();
}

// Our grid in a top-level window whose client area is exactly 1920 x 1080.
struct TBenchGrid {
    QWidget Host;
    TGridView G{nullptr};
    std::unique_ptr<TPaintCounter> Paints;

    explicit TBenchGrid(int Rows)
    {
        G.SetBorderStyle(bsNone);
        G.Columns()->BeginUpdate();
        for (int I = 0; I < ColumnCount; ++I) G.Columns()->Add()->SetWidth(ColumnWidth);
        G.Columns()->EndUpdate();
        G.Fixed()->SetCount(FixedCount);
        G.Rows()->SetHeight(RowHeight);
        G.Rows()->SetCount(Rows);
        G.OnGetCellText = [](TObject*, TGridCell C, std::string& V) { V = CellText(C.Col, C.Row); };
        G.SetBounds(0, 0, ClientWidth, ClientHeight);
        Host.resize(ClientWidth + 100, ClientHeight + 100);
        G.SetParentWidget(&Host);
        Host.show();
        QApplication::processEvents();
        // The scroll bars take room outside the client area.
        for (int I = 0; I < 3; ++I) {
            const TRect CR = G.ClientRect();
            G.SetBounds(0, 0, G.Width() + ClientWidth - CR.Right, G.Height() + ClientHeight - CR.Bottom);
            QApplication::processEvents();
        }
        Paints = std::make_unique<TPaintCounter>(Window());
        Repaint();
    }

    QWidget* Window() const
    {
        const auto Children = Host.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        return Children.isEmpty() ? nullptr : Children.front();
    }

    bool ClientIsRight() const
    {
        const TRect CR = G.ClientRect();
        return CR.Right == ClientWidth && CR.Bottom == ClientHeight;
    }

    // The whole client area invalidated and shown on screen.
    void Repaint()
    {
        G.Invalidate();
        ShowOnScreen();
    }

    // One row down through the scroll bar object, as a line-down click does,
    // until the screen shows it.
    void ScrollOneRow()
    {
        G.VertScrollBar()->SetPosition(G.VertScrollBar()->Position() + 1);
        ShowOnScreen();
    }

    // The same two, stopped when the grid's own image is painted; Qt's copy
    // to the screen comes after the clock.
    void RepaintImageOnly()
    {
        G.Invalidate();
        G.Update();
    }
    void ScrollOneRowImageOnly()
    {
        G.VertScrollBar()->SetPosition(G.VertScrollBar()->Position() + 1);
        G.Update();
    }

    // Client pixels on screen (device pixels) that differ from the grid's
    // image, and from the image painted again through the toolkit's image
    // path. The screen may have been painted straight into the backing
    // store; the image then fetches it from there, so the second check
    // fills the image with a colour no cell has and has the grid paint it
    // anew (not shown), which is the picture the screen must show.
    long ScreenMismatches()
    {
        const QImage Screen = ScreenOf(&Host);
        if (Screen.isNull()) return -1;
        QImage& Image = LiveWindow(G.Handle())->Image();
        const QPoint Origin = Window()->mapTo(&Host, QPoint(0, 0)) * Scale();
        const int W = static_cast<int>(std::lround(ClientWidth * Scale()));
        const int H = static_cast<int>(std::lround(ClientHeight * Scale()));
        if (Image.width() < W || Image.height() < H) return -1;
        const auto Differing = [&] {
            long Bad = 0;
            for (int Y = 0; Y < H; ++Y)
                for (int X = 0; X < W; ++X)
                    if ((Image.pixel(X, Y) | 0xFF000000u) !=
                        (Screen.pixel(Origin.x() + X, Origin.y() + Y) | 0xFF000000u))
                        ++Bad;
            return Bad;
        };
        const long Fetched = Differing();
        Image.fill(0xFF12AB34u);
        RepaintImageOnly();
        return Fetched + Differing();
    }
};

class TBenchModel : public QAbstractTableModel {
public:
    explicit TBenchModel(int Rows) : FRows(Rows) {}
    int rowCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : FRows; }
    int columnCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex& Index, int Role) const override
    {
        if (Role != Qt::DisplayRole) return QVariant();
        return QString::fromStdString(CellText(Index.column(), Index.row()));
    }
    QVariant headerData(int Section, Qt::Orientation O, int Role) const override
    {
        if (Role != Qt::DisplayRole || O != Qt::Horizontal) return QVariant();
        return QString();
    }

private:
    int FRows;
};

// Qt's table view showing the same texts in a 1920 x 1080 area.
struct TBenchTable {
    TBenchModel Model{BigRows};
    QTableView View;
    std::unique_ptr<TPaintCounter> Paints;

    TBenchTable()
    {
        View.setFont(BenchFont());
        View.horizontalHeader()->setFont(BenchFont());
        View.setFrameShape(QFrame::NoFrame);
        View.verticalHeader()->hide();
        View.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        View.verticalHeader()->setDefaultSectionSize(RowHeight);
        View.verticalHeader()->setMinimumSectionSize(1);
        View.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        View.horizontalHeader()->setDefaultSectionSize(ColumnWidth);
        View.horizontalHeader()->setFixedHeight(RowHeight);
        View.setModel(&Model);
        View.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        View.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        View.resize(ClientWidth + View.verticalScrollBar()->sizeHint().width(),
                    ClientHeight + View.horizontalScrollBar()->sizeHint().height());
        View.show();
        QApplication::processEvents();
        Paints = std::make_unique<TPaintCounter>(View.viewport());
        Repaint();
    }

    // The cells and the header are child windows of the view: both repaint.
    void Repaint()
    {
        View.viewport()->update();
        View.horizontalHeader()->viewport()->update();
        ShowOnScreen();
    }

    void ScrollOneRow()
    {
        View.verticalScrollBar()->setValue(View.verticalScrollBar()->value() + 1);
        ShowOnScreen();
    }
};

// The grid's picture drawn directly on the screen in one QPainter pass.
class TFloorWidget : public QWidget {
public:
    TFloorWidget()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        Font = QRawFont::fromFont(BenchFont());
        QFontMetrics M(BenchFont());
        Ascent = M.ascent();
        // The glyphs and whole-pixel advances of printable ASCII, as the
        // toolkit draws short texts.
        for (int C = 0x20; C < 0x7F; ++C) {
            const QChar Ch(C);
            int N = 1;
            Font.glyphIndexesForChars(&Ch, 1, &Glyph[C], &N);
            QPointF A;
            Font.advancesForGlyphIndexes(&Glyph[C], &A, 1);
            Advance[C] = std::round(A.x());
        }
        Run.setRawFont(Font);
    }
    int Rows = 0;
    // The pixels its paint events were asked for.
    long Painted = 0;

protected:
    // Paints the rows the event's rectangle crosses (all of them for a full
    // repaint), and the header when the rectangle reaches it.
    void paintEvent(QPaintEvent* E) override
    {
        QPainter P(this);
        const QRect Asked = E->rect();
        Painted += static_cast<long>(Asked.width()) * Asked.height();
        const QColor Face(0xF0, 0xF0, 0xF0), Shadow(0xA0, 0xA0, 0xA0), Light(Qt::white), Grid(0xC0, 0xC0, 0xC0);
        const int FixedW = FixedCount * ColumnWidth;
        const int Cols = ClientWidth / ColumnWidth;
        const int VisRows = (ClientHeight - RowHeight + RowHeight - 1) / RowHeight;
        const bool Header = Asked.top() < RowHeight;
        const int Top = std::max(Asked.top(), RowHeight), Bottom = Asked.bottom() + 1;
        const int FirstRow = std::max(0, (Top - RowHeight) / RowHeight);
        const int EndRow = std::min(VisRows, (Bottom - RowHeight + RowHeight - 1) / RowHeight);
        const int BandTop = RowHeight + FirstRow * RowHeight;
        const int BandBottom = std::min(ClientHeight, RowHeight + EndRow * RowHeight);
        // Backgrounds: header, fixed columns, cells.
        if (Header) P.fillRect(0, 0, ClientWidth, RowHeight, Face);
        if (BandBottom > BandTop) {
            P.fillRect(0, BandTop, FixedW, BandBottom - BandTop, Face);
            P.fillRect(FixedW, BandTop, ClientWidth - FixedW, BandBottom - BandTop, Qt::white);
        }
        // Texts, shortened to the room their cells leave them.
        P.setPen(Qt::black);
        const int Avail = ColumnWidth - 1 - TextLeft - TextRight;
        const qreal DotsW = 3 * Advance[static_cast<int>('.')];
        for (int R = FirstRow; R < EndRow; ++R) {
            const int Y = RowHeight + R * RowHeight + TextTop + Ascent;
            for (int C = 0; C < Cols; ++C) {
                const std::string T = CellText(C, Rows + R);
                qreal W = 0;
                for (unsigned char Ch : T) W += Advance[Ch];
                size_t Keep = T.size();
                bool Dots = false;
                if (std::lround(W) > Avail) {
                    Dots = true;
                    Keep = 0;
                    qreal K = DotsW;
                    while (Keep < T.size() && std::lround(K + Advance[static_cast<unsigned char>(T[Keep])]) <= Avail)
                        K += Advance[static_cast<unsigned char>(T[Keep++])];
                }
                int N = 0;
                qreal X = 0;
                const auto Put = [&](unsigned char Ch) {
                    Glyphs[N] = Glyph[Ch];
                    Positions[N++] = QPointF(X, 0);
                    X += Advance[Ch];
                };
                for (size_t I = 0; I < Keep; ++I) Put(static_cast<unsigned char>(T[I]));
                if (Dots)
                    for (int I = 0; I < 3; ++I) Put('.');
                Run.setRawData(Glyphs, Positions, N);
                P.drawGlyphRun(QPointF(C * ColumnWidth + TextLeft, Y), Run);
            }
        }
        // Lines: the header's section edges and its bottom, the fixed
        // columns' etched lines, the cells' grid lines.
        std::vector<QLine> Dark, Bright, Cells;
        if (Header) {
            Dark.emplace_back(0, RowHeight - 2, ClientWidth - 1, RowHeight - 2);
            Bright.emplace_back(0, RowHeight - 1, ClientWidth - 1, RowHeight - 1);
        }
        for (int C = 0; C < Cols; ++C) {
            const int X = (C + 1) * ColumnWidth;
            if (Header) {
                Dark.emplace_back(X - 2, 0, X - 2, RowHeight - 3);
                Bright.emplace_back(X - 1, 0, X - 1, RowHeight - 3);
            }
            if (BandBottom <= BandTop) continue;
            if (C < FixedCount) {
                Dark.emplace_back(X - 2, BandTop, X - 2, BandBottom - 1);
                Bright.emplace_back(X - 1, BandTop, X - 1, BandBottom - 1);
            } else {
                Cells.emplace_back(X - 1, BandTop, X - 1, BandBottom - 1);
            }
        }
        for (int R = FirstRow + 1; R <= EndRow; ++R) {
            const int Y = RowHeight + R * RowHeight;
            Dark.emplace_back(0, Y - 2, FixedW - 1, Y - 2);
            Bright.emplace_back(0, Y - 1, FixedW - 1, Y - 1);
            Cells.emplace_back(FixedW, Y - 1, ClientWidth - 1, Y - 1);
        }
        P.setPen(Shadow);
        P.drawLines(Dark.data(), static_cast<int>(Dark.size()));
        P.setPen(Light);
        P.drawLines(Bright.data(), static_cast<int>(Bright.size()));
        P.setPen(Grid);
        P.drawLines(Cells.data(), static_cast<int>(Cells.size()));
    }

private:
    QRawFont Font;
    int Ascent = 0;
    quint32 Glyph[128] = {};
    qreal Advance[128] = {};
    quint32 Glyphs[64] = {};
    QPointF Positions[64];
    QGlyphRun Run;
};

struct TBenchFloor {
    QWidget Host;
    TFloorWidget* Floor = new TFloorWidget;
    std::unique_ptr<TPaintCounter> Paints;

    TBenchFloor()
    {
        Host.resize(ClientWidth + 100, ClientHeight + 100);
        Floor->setParent(&Host);
        Floor->setGeometry(0, 0, ClientWidth, ClientHeight);
        Host.show();
        QApplication::processEvents();
        Paints = std::make_unique<TPaintCounter>(Floor);
        Repaint();
    }

    void Repaint()
    {
        Floor->update();
        ShowOnScreen();
    }
};

// A plain opaque widget of the grid's client size that scrolls its rows
// below the header by one through QWidget::scroll, and paints what comes
// into view with the floor's painter.
struct TBenchPlainScroll {
    QWidget Host;
    TFloorWidget* W = new TFloorWidget;

    TBenchPlainScroll()
    {
        Host.resize(ClientWidth + 100, ClientHeight + 100);
        W->setParent(&Host);
        W->setGeometry(0, 0, ClientWidth, ClientHeight);
        Host.show();
        QApplication::processEvents();
    }

    void Repaint()
    {
        W->update();
        ShowOnScreen();
    }

    void ScrollOneRow()
    {
        ++W->Rows;
        W->scroll(0, -RowHeight, QRect(0, RowHeight, ClientWidth, ClientHeight - RowHeight));
        ShowOnScreen();
    }
};

// The least any widget can do for a one-row scroll on Qt's path: a plain
// widget of the grid's client size moved up by one row with QWidget::scroll
// (Qt moves the pixels in the backing store), the uncovered strip painted
// with a single fill, and the screen updated. No grid can scroll for less,
// so this bounds the grid's scroll ratio from below.
class TScrollFloorWidget : public QWidget {
public:
    int Painted = 0;

protected:
    void paintEvent(QPaintEvent* E) override
    {
        QPainter P(this);
        P.fillRect(E->rect(), Qt::white);
        Painted += E->rect().width() * E->rect().height();
    }
};

struct TBenchScrollFloor {
    QWidget Host;
    TScrollFloorWidget* W = new TScrollFloorWidget;

    TBenchScrollFloor()
    {
        Host.resize(ClientWidth + 100, ClientHeight + 100);
        // Opaque, as the grid's window is: Qt moves the pixels of an opaque
        // widget only, and repaints a see-through one whole.
        W->setAttribute(Qt::WA_OpaquePaintEvent);
        W->setParent(&Host);
        W->setGeometry(0, 0, ClientWidth, ClientHeight);
        Host.show();
        QApplication::processEvents();
    }

    void ScrollOneRow()
    {
        W->scroll(0, -RowHeight);
        ShowOnScreen();
    }
};

void SavePng(QWidget* Top, const QString& Dir, const char* Name)
{
    const QImage S = ScreenOf(Top);
    if (!S.isNull())
        S.copy(0, 0, static_cast<int>(std::lround(ClientWidth * Scale())), static_cast<int>(std::lround(ClientHeight * Scale())))
            .save(Dir + QLatin1Char('/') + QLatin1String(Name));
}

} // namespace

int main(int argc, char** argv)
{
    QString PngDir;
    std::string Repeat;
    int RepeatCount = 0;
    for (int I = 1; I + 1 < argc; ++I) {
        if (std::strcmp(argv[I], "--png") == 0) PngDir = QString::fromLocal8Bit(argv[I + 1]);
        if (std::strcmp(argv[I], "--repeat") == 0 && I + 2 < argc) {
            Repeat = argv[I + 1];
            RepeatCount = std::atoi(argv[I + 2]);
        }
    }
    UseLargeOffscreenScreen(BenchScale(argc, argv));
    InitToolkit(argc, argv, /*Headless=*/true);

    // For a profiler: one kind of run repeated, nothing else.
    if (!Repeat.empty()) {
        std::function<void()> Run;
        std::unique_ptr<TBenchGrid> Grid;
        std::unique_ptr<TBenchFloor> Floor;
        if (Repeat == "floor") {
            Floor = std::make_unique<TBenchFloor>();
            Run = [&] { Floor->Repaint(); };
        } else {
            Grid = std::make_unique<TBenchGrid>(BigRows);
            if (Repeat == "scroll") Run = [&] { Grid->ScrollOneRow(); };
            else if (Repeat == "image") Run = [&] { Grid->RepaintImageOnly(); };
            else Run = [&] { Grid->Repaint(); };
        }
        const double Ms = Millis([&] {
            for (int I = 0; I < RepeatCount; ++I) Run();
        });
        std::printf("%s_ms: %.3f\n", Repeat.c_str(), Ms / std::max(RepeatCount, 1));
        return 0;
    }

    // Memory first, before Qt's view (which grows by hundreds of megabytes)
    // raises the peak: the same grid with 100 rows, then with 100,000,000.
    long RssGrowth = 0;
    {
        TBenchGrid Probe(SmallRows);
        Probe.Repaint();
        const long Before = PeakRssKib();
        Probe.G.Rows()->SetCount(BigRows);
        Probe.Repaint();
        Probe.ScrollOneRow();
        Probe.Repaint();
        RssGrowth = PeakRssKib() - Before;
    }

    TBenchGrid Big(BigRows);
    TBenchGrid Small(SmallRows);
    TBenchTable Table;
    TBenchFloor Floor;
    TBenchScrollFloor ScrollFloor;
    TBenchPlainScroll Plain;
    if (!Big.ClientIsRight() || !Small.ClientIsRight()) {
        std::fprintf(stderr, "grid_bench: the grid's client area is not %d x %d\n", ClientWidth, ClientHeight);
        return 1;
    }

    // Warm-up: glyph caches, fonts, first allocations.
    for (int I = 0; I < 3; ++I) {
        Big.Repaint();
        Small.Repaint();
        Table.Repaint();
        Floor.Repaint();
        Big.ScrollOneRow();
        Table.ScrollOneRow();
        ScrollFloor.ScrollOneRow();
        Plain.Repaint();
        Plain.ScrollOneRow();
    }

    std::vector<double> GridMs, TableMs, FloorMs, SmallMs, ScrollMs, RepaintForScrollMs, TableScrollMs;
    std::vector<double> RatioTable, RatioFloor, RatioRows, RatioScroll;
    std::vector<double> GridImageMs, ScrollImageMs, RatioScrollImage;
    std::vector<double> ScrollFloorMs, RatioScrollFloor, RatioScrollVsFloor;
    std::vector<double> PlainScrollMs, RatioScrollVsPlain;
    const int GridPaints = Big.Paints->Count, SmallPaints = Small.Paints->Count;
    const int TablePaints = Table.Paints->Count, FloorPaints = Floor.Paints->Count;
    for (int I = 0; I < Runs; ++I) {
        Floor.Floor->Rows = Big.G.VisOrigin().Row;
        // Pairs measured under the same conditions: the table view first
        // (its repaint leaves the caches cold for whatever comes next, which
        // is the grid), then the two grids one after the other and the floor
        // last, warm.
        const double T = Millis([&] { Table.Repaint(); });
        const double G = Millis([&] { Big.Repaint(); });
        const double S = Millis([&] { Small.Repaint(); });
        const double F = Millis([&] { Floor.Repaint(); });
        const double G2 = Millis([&] { Big.Repaint(); });
        const double Sc = Millis([&] { Big.ScrollOneRow(); });
        const double TSc = Millis([&] { Table.ScrollOneRow(); });
        const int FloorPainted = ScrollFloor.W->Painted;
        const double FSc = Millis([&] { ScrollFloor.ScrollOneRow(); });
        // Only the uncovered strip may have been painted, else the floor
        // repainted the widget and is no floor.
        if (ScrollFloor.W->Painted - FloorPainted != ClientWidth * RowHeight) {
            std::fprintf(stderr, "grid_bench: the scroll floor painted %d pixels, not one row's strip\n",
                         ScrollFloor.W->Painted - FloorPainted);
            return 1;
        }
        // The plain widget, right after its own repaint as the grid's
        // scroll above came right after the grid's.
        Plain.W->Rows = Big.G.VisOrigin().Row;
        Plain.Repaint();
        const long PlainPainted = Plain.W->Painted;
        const double PSc = Millis([&] { Plain.ScrollOneRow(); });
        if (Plain.W->Painted - PlainPainted != static_cast<long>(ClientWidth) * RowHeight) {
            std::fprintf(stderr, "grid_bench: the plain scroll painted %ld pixels, not one row's strip\n",
                         Plain.W->Painted - PlainPainted);
            return 1;
        }
        PlainScrollMs.push_back(PSc);
        RatioScrollVsPlain.push_back(Sc / PSc);
        // The image first fetches what the repaints above painted straight
        // into the screen, outside the clock.
        LiveWindow(Big.G.Handle())->Image();
        const double GI = Millis([&] { Big.RepaintImageOnly(); });
        ShowOnScreen();
        const double ScI = Millis([&] { Big.ScrollOneRowImageOnly(); });
        ShowOnScreen();
        GridMs.push_back(G);
        TableMs.push_back(T);
        FloorMs.push_back(F);
        SmallMs.push_back(S);
        ScrollMs.push_back(Sc);
        TableScrollMs.push_back(TSc);
        RepaintForScrollMs.push_back(G2);
        GridImageMs.push_back(GI);
        ScrollImageMs.push_back(ScI);
        RatioTable.push_back(G / T);
        RatioFloor.push_back(G / F);
        RatioRows.push_back(G / S);
        RatioScroll.push_back(Sc / G2);
        RatioScrollImage.push_back(ScI / GI);
        ScrollFloorMs.push_back(FSc);
        RatioScrollFloor.push_back(FSc / G2);
        RatioScrollVsFloor.push_back(Sc / FSc);
    }

    // Every timed run reached Qt's painting of its widget, and what the
    // grid's screen shows is its image.
    if (Big.Paints->Count - GridPaints < 3 * Runs || Small.Paints->Count - SmallPaints < Runs ||
        Table.Paints->Count - TablePaints < 2 * Runs || Floor.Paints->Count - FloorPaints < Runs) {
        std::fprintf(stderr, "grid_bench: a timed run ended before its widget was painted\n");
        return 1;
    }
    const long Mismatches = Big.ScreenMismatches();
    if (Mismatches != 0) {
        std::fprintf(stderr, "grid_bench: %ld pixels on screen differ from the grid's image\n", Mismatches);
        return 1;
    }
    if (!PngDir.isEmpty()) {
        Floor.Floor->Rows = Big.G.VisOrigin().Row;
        Floor.Repaint();
        SavePng(&Big.Host, PngDir, "grid_bench_grid.png");
        SavePng(&Floor.Host, PngDir, "grid_bench_floor.png");
        SavePng(&Table.View, PngDir, "grid_bench_qtableview.png");
    }

    std::printf("scale: %g\n", Scale());
    std::printf("runs: %d\n", Runs);
    std::printf("client_width: %d\n", ClientWidth);
    std::printf("client_height: %d\n", ClientHeight);
    std::printf("repaint_ms_floor: %.3f\n", Median(FloorMs));
    std::printf("repaint_ms_grid_rows_100: %.3f\n", Median(SmallMs));
    std::printf("scroll_one_row_ms: %.3f\n", Median(ScrollMs));
    std::printf("scroll_one_row_ms_qtableview: %.3f\n", Median(TableScrollMs));
    std::printf("repaint_ms_grid: %.3f\n", Median(GridMs));
    std::printf("repaint_ms_qtableview: %.3f\n", Median(TableMs));
    std::printf("repaint_ms_grid_image_only: %.3f\n", Median(GridImageMs));
    std::printf("scroll_one_row_ms_image_only: %.3f\n", Median(ScrollImageMs));
    std::printf("repaint_ratio_vs_qtableview: %.3f\n", Median(RatioTable));
    std::printf("repaint_ratio_vs_floor: %.3f\n", Median(RatioFloor));
    std::printf("repaint_ratio_rows_1e8_vs_100: %.3f\n", Median(RatioRows));
    std::printf("scroll_one_row_ratio_vs_repaint: %.3f\n", Median(RatioScroll));
    std::printf("scroll_one_row_ratio_image_only_vs_repaint: %.3f\n", Median(RatioScrollImage));
    std::printf("scroll_one_row_ms_qt_scroll_floor: %.3f\n", Median(ScrollFloorMs));
    std::printf("scroll_one_row_qt_scroll_floor_ratio_vs_repaint: %.3f\n", Median(RatioScrollFloor));
    std::printf("scroll_one_row_ratio_vs_qt_scroll_floor: %.3f\n", Median(RatioScrollVsFloor));
    std::printf("scroll_one_row_ms_plain_scroll: %.3f\n", Median(PlainScrollMs));
    const double VsPlain = Median(RatioScrollVsPlain);
    std::printf("scroll_one_row_ratio_vs_plain_scroll: %.3f\n", VsPlain);
    std::printf("scroll_one_row_ratio_vs_plain_scroll_target: at most 1.15 (%s)\n", VsPlain <= 1.15 ? "met" : "missed");
    std::printf("rss_growth_kib_rows_1e8_vs_100: %ld\n", RssGrowth);
    return 0;
}
