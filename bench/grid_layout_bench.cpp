// Layout benchmark: the geometry, hit tests, header lookups and range updates
// of a grid of 10,000 columns and 100,000,000 rows, beside the same columns
// with 100 rows and beside 100 columns with 100,000,000 rows, in one run.
// Prints "name: value" lines; times are medians in nanoseconds per call.
// The ratio over the row count should stay near 1 (nothing walks the rows);
// the ratio over the column count shows what a walk over the columns costs.
#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "grid/GridView.h"
#include "toolkit/Application.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Calls per timed batch and batches per operation; the median batch counts.
constexpr int Calls = 50;
constexpr int Batches = 21;

long long Sink = 0;   // keeps results alive: printed at the end

double MedianNanos(const std::function<void(int)>& Run)
{
    std::vector<double> Times;
    Times.reserve(Batches);
    QElapsedTimer T;
    for (int B = 0; B < Batches; ++B) {
        T.start();
        for (int I = 0; I < Calls; ++I) Run(I);
        Times.push_back(static_cast<double>(T.nsecsElapsed()) / Calls);
    }
    std::sort(Times.begin(), Times.end());
    return Times[Times.size() / 2];
}

struct TOp {
    std::string Name;
    std::function<void(TGridView&, int)> Run;
};

struct TShape {
    std::string Name;
    int Columns;
    int Rows;
};

std::vector<double> Measure(const TShape& S, const std::vector<TOp>& Ops)
{
    TGridView G(nullptr);
    G.SetBounds(0, 0, 1920, 1080);
    G.Columns()->BeginUpdate();
    for (int I = 0; I < S.Columns; ++I) G.Columns()->Add()->SetWidth(40 + I % 50);
    G.Columns()->EndUpdate();
    G.Fixed()->SetCount(2);
    G.Rows()->SetCount(S.Rows);
    std::vector<double> Result;
    for (const TOp& Op : Ops) {
        // From the middle, so that the lookups near the view are neither at
        // the start nor at the end of the sums.
        G.MakeCellVisible(GridCell(S.Columns / 2, S.Rows / 2), false);
        Result.push_back(MedianNanos([&](int I) { Op.Run(G, I); }));
    }
    return Result;
}

} // namespace

int main(int argc, char** argv)
{
    InitToolkit(argc, argv, /*Headless=*/true);

    const auto LastCol = [](TGridView& G) { return G.Columns()->Count() - 1; };
    const auto MidRow = [](TGridView& G) { return G.Rows()->Count() / 2; };
    const std::vector<TOp> Ops = {
        {"header_height", [](TGridView& G, int) { Sink += G.Header()->Height(); }},
        {"grid_rect", [](TGridView& G, int) { Sink += G.GetGridRect().Top; }},
        {"cell_rect_last_column",
         [&](TGridView& G, int) { Sink += G.GetCellRect(GridCell(LastCol(G), MidRow(G))).Left; }},
        {"column_at_right_edge", [](TGridView& G, int) { Sink += G.GetColumnAt(1900, 500); }},
        {"row_at", [](TGridView& G, int I) { Sink += G.GetRowAt(0, 100 + I); }},
        {"cell_at", [](TGridView& G, int I) { Sink += G.GetCellAt(1900, 100 + I).Row; }},
        {"is_cell_visible", [&](TGridView& G, int) { Sink += G.IsCellVisible(GridCell(LastCol(G), MidRow(G)), true); }},
        {"make_cell_visible_far_apart",
         [&](TGridView& G, int I) {
             // Alternates between the two ends: every call scrolls both ways.
             const TGridCell C = I % 2 == 0 ? GridCell(LastCol(G), G.Rows()->Count() - 1) : GridCell(2, 0);
             G.MakeCellVisible(C, false);
             Sink += G.VisOrigin().Row;
         }},
        {"update_vis_origin_size", [](TGridView& G, int) { G.UpdateVisOriginSize(); Sink += G.VisSize().Col; }},
        {"update_scroll_bars", [](TGridView& G, int) { G.UpdateScrollBars(); Sink += G.HorzScrollBar()->Max(); }},
        {"section_at", [](TGridView& G, int) { Sink += G.GetSectionAt(1900, 5) != nullptr; }},
        {"resize_section_at", [](TGridView& G, int) { Sink += G.GetResizeSectionAt(1900, 5) != nullptr; }},
        {"header_section_leaf", [&](TGridView& G, int) { Sink += G.GetHeaderSection(LastCol(G), -1) != nullptr; }},
    };
    const std::vector<TShape> Shapes = {
        {"10000x100000000", 10000, 100000000},
        {"10000x100", 10000, 100},
        {"100x100000000", 100, 100000000},
    };
    // Two rounds over the shapes, keeping each operation's faster round, so
    // that the shape measured first is not the one that warms the machine.
    std::vector<std::vector<double>> Times;
    for (const TShape& S : Shapes) Times.push_back(Measure(S, Ops));
    for (std::size_t S = 0; S < Shapes.size(); ++S) {
        const std::vector<double> Again = Measure(Shapes[S], Ops);
        for (std::size_t O = 0; O < Ops.size(); ++O) Times[S][O] = std::min(Times[S][O], Again[O]);
    }

    for (std::size_t O = 0; O < Ops.size(); ++O) {
        for (std::size_t S = 0; S < Shapes.size(); ++S)
            std::printf("%s_%s_ns: %.0f\n", Ops[O].Name.c_str(), Shapes[S].Name.c_str(), Times[S][O]);
        std::printf("%s_rows_ratio: %.2f\n", Ops[O].Name.c_str(), Times[0][O] / Times[1][O]);
        std::printf("%s_columns_ratio: %.1f\n", Ops[O].Name.c_str(), Times[0][O] / Times[2][O]);
    }
    std::printf("checksum: %lld\n", Sink);
    return 0;
}
