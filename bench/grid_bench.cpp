// Repaint benchmark: a full repaint of a 1920 x 1080 client area of our grid
// (100 columns of 64 pixels, 2 of them fixed, one header level, rows of 17
// pixels, 100,000,000 rows, texts "<col><row> - 1234567890") beside Qt's
// QTableView over a QAbstractTableModel with the same texts, sizes and font,
// and beside a floor that only fills the image and draws the visible texts
// with QPainter::drawText. Also: the same repaint with 100 rows, scrolling by
// one row, and the peak memory that 100,000,000 rows cost.
//
// Runs headless. Every figure is the median of paired runs made side by side
// in this process. Prints "name: value" lines.
#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "grid/GridView.h"
#include "toolkit/Application.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

double Millis(const std::function<void()>& F)
{
    QElapsedTimer T;
    T.start();
    F();
    return static_cast<double>(T.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    const size_t N = V.size();
    return N % 2 == 1 ? V[N / 2] : (V[N / 2 - 1] + V[N / 2]) / 2;
}

// Our grid in a top-level window whose client area is exactly 1920 x 1080.
struct TBenchGrid {
    QWidget Host;
    TGridView G{nullptr};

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
        Repaint();
    }

    bool ClientIsRight() const
    {
        const TRect CR = G.ClientRect();
        return CR.Right == ClientWidth && CR.Bottom == ClientHeight;
    }

    void Repaint()
    {
        G.Invalidate();
        G.Update();
    }

    void ScrollOneRow()
    {
        G.VertScrollBar()->SetPosition(G.VertScrollBar()->Position() + 1);
        G.Update();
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
        Repaint();
    }

    // The cells and the header are child windows of the view: both repaint.
    void Repaint()
    {
        View.viewport()->repaint();
        View.horizontalHeader()->viewport()->repaint();
    }
};

// Filling the image and drawing every visible cell's text where our grid
// puts it, and nothing else.
struct TBenchFloor {
    QImage Image{ClientWidth, ClientHeight, QImage::Format_RGB32};
    QFont Font = BenchFont();
    int Ascent = QFontMetrics(BenchFont()).ascent();

    void Repaint()
    {
        QPainter P(&Image);
        P.fillRect(Image.rect(), Qt::white);
        P.setFont(Font);
        P.setPen(Qt::black);
        const int Cols = (ClientWidth + ColumnWidth - 1) / ColumnWidth;
        const int Rows = (ClientHeight - RowHeight + RowHeight - 1) / RowHeight;
        for (int R = 0; R < Rows; ++R) {
            const int Y = RowHeight + R * RowHeight + 2 + Ascent;
            for (int C = 0; C < Cols; ++C)
                P.drawText(C * ColumnWidth + 6, Y, QString::fromStdString(CellText(C, R)));
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    InitToolkit(argc, argv, /*Headless=*/true);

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
    }

    std::vector<double> GridMs, TableMs, FloorMs, SmallMs, ScrollMs, RepaintForScrollMs;
    std::vector<double> RatioTable, RatioFloor, RatioRows, RatioScroll;
    for (int I = 0; I < Runs; ++I) {
        const double G = Millis([&] { Big.Repaint(); });
        const double T = Millis([&] { Table.Repaint(); });
        const double F = Millis([&] { Floor.Repaint(); });
        const double S = Millis([&] { Small.Repaint(); });
        const double G2 = Millis([&] { Big.Repaint(); });
        const double Sc = Millis([&] { Big.ScrollOneRow(); });
        QApplication::processEvents();
        GridMs.push_back(G);
        TableMs.push_back(T);
        FloorMs.push_back(F);
        SmallMs.push_back(S);
        ScrollMs.push_back(Sc);
        RepaintForScrollMs.push_back(G2);
        RatioTable.push_back(G / T);
        RatioFloor.push_back(G / F);
        RatioRows.push_back(G / S);
        RatioScroll.push_back(Sc / G2);
    }

    std::printf("runs: %d\n", Runs);
    std::printf("client_width: %d\n", ClientWidth);
    std::printf("client_height: %d\n", ClientHeight);
    std::printf("repaint_ms_floor: %.3f\n", Median(FloorMs));
    std::printf("repaint_ms_grid_rows_100: %.3f\n", Median(SmallMs));
    std::printf("scroll_one_row_ms: %.3f\n", Median(ScrollMs));
    std::printf("repaint_ms_grid: %.3f\n", Median(GridMs));
    std::printf("repaint_ms_qtableview: %.3f\n", Median(TableMs));
    std::printf("repaint_ratio_vs_qtableview: %.3f\n", Median(RatioTable));
    std::printf("repaint_ratio_vs_floor: %.3f\n", Median(RatioFloor));
    std::printf("repaint_ratio_rows_1e8_vs_100: %.3f\n", Median(RatioRows));
    std::printf("scroll_one_row_ratio_vs_repaint: %.3f\n", Median(RatioScroll));
    std::printf("rss_growth_kib_rows_1e8_vs_100: %ld\n", RssGrowth);
    return 0;
}
