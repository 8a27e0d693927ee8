// Navigation benchmark: Ctrl+End, Page Down and a thumb drag to the middle
// of the vertical scroll bar on a grid of 100,000,000 rows beside the same
// grid with 100 rows, in one run. Each operation includes the repaint it
// causes. Prints "name: value" lines; times are medians in microseconds, and
// the ratios (big grid over small grid) should stay near 1.
#include "grid/GridColumns.h"
#include "grid/GridScrollBar.h"
#include "grid/GridView.h"
#include "toolkit/Application.h"
#include "toolkit/ScrollBars.h"
#include "tests/common/ScrollBarMouse.h"

#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int Repeats = 200;

// Reset runs before the clock starts, so each sample begins from the same state without paying for
// getting there. Run must do its own repaint, as the clock stops when it returns.
double MedianMicros(const std::function<void()>& Reset, const std::function<void()>& Run)
{
    std::vector<double> Times;
    Times.reserve(Repeats);
    QElapsedTimer T;
    for (int I = 0; I < Repeats; ++I) {
        Reset();
        T.start();
        Run();
        Times.push_back(static_cast<double>(T.nsecsElapsed()) / 1000.0);
    }
    std::sort(Times.begin(), Times.end());
    // With 200 samples this is index 100, the upper of the two middle values; they are not
    // averaged.
    return Times[Times.size() / 2];
}

struct TResult {
    double CtrlEnd = 0;
    double PageDown = 0;
    double ThumbDrag = 0;
    int RowAfterDrag = 0;
};

TResult Measure(int RowCount)
{
    QWidget Host;
    Host.resize(640, 420);
    TGridView G(nullptr);
    G.SetBounds(0, 0, 620, 400);
    G.Columns()->BeginUpdate();
    for (int I = 0; I < 6; ++I) G.Columns()->Add()->SetWidth(90);
    G.Columns()->EndUpdate();
    G.Fixed()->SetCount(1);
    G.Rows()->SetCount(RowCount);
    // The text is computed from the cell's coordinates, so no row data is stored for either size:
    // row 5, column 2 gives "5:2".
    G.OnGetCellText = [](TObject*, TGridCell C, std::string& V) { V = std::to_string(C.Row) + ":" + std::to_string(C.Col); };
    G.SetParentWidget(&Host);
    Host.show();
    G.Update();

    // Ctrl travels as a flag bit in the message's lParam, beside a repeat count of 1.
    auto Key = [&G](uint16_t VK, bool Ctrl) {
        G.Perform(WM_KEYDOWN, VK, static_cast<LPARAM>(1u | (Ctrl ? KF_CTRLDOWN_BIT : 0u)));
        G.Update();
    };
    // Without this return to row 0, every Ctrl+End after the first would start on the last row and
    // have nowhere to go.
    auto Top = [&G] {
        G.SetCursor(GridCell(1, 0), true, true);
        G.Update();
    };

    TResult R;
    R.CtrlEnd = MedianMicros(Top, [&] { Key(VK_END, true); });
    // Rows count from 0, so 100 rows end at row 99. A miss is only reported on stderr; the run
    // goes on.
    if (G.CellFocused().Row != RowCount - 1) std::fprintf(stderr, "Ctrl+End missed the last row\n");
    R.PageDown = MedianMicros(Top, [&] { Key(VK_NEXT, false); });
    R.ThumbDrag = MedianMicros(Top, [&] {
        DragScrollBarThumb(G.Handle(), SB_VERT, 5000);
        G.Update();
    });
    // Top runs before each drag, not after, so the last drag's position still stands here.
    R.RowAfterDrag = G.VisOrigin().Row;
    G.SetParentWidget(nullptr);
    return R;
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede Measure, which creates a QWidget, and Qt needs its application object first.
    InitToolkit(argc, argv, /*Headless=*/true);
    const TResult Small = Measure(100);
    const TResult Big = Measure(100000000);
    // One decimal is printed, so a ratio of 1.04 shows as 1.0.
    auto Line = [](const char* Name, double Value) { std::printf("%s: %.1f\n", Name, Value); };
    Line("ctrl_end_100_rows_us", Small.CtrlEnd);
    Line("ctrl_end_100m_rows_us", Big.CtrlEnd);
    Line("ctrl_end_ratio", Big.CtrlEnd / Small.CtrlEnd);
    Line("page_down_100_rows_us", Small.PageDown);
    Line("page_down_100m_rows_us", Big.PageDown);
    Line("page_down_ratio", Big.PageDown / Small.PageDown);
    Line("thumb_drag_100_rows_us", Small.ThumbDrag);
    Line("thumb_drag_100m_rows_us", Big.ThumbDrag);
    Line("thumb_drag_ratio", Big.ThumbDrag / Small.ThumbDrag);
    std::printf("thumb_drag_first_row_100: %d\n", Small.RowAfterDrag);
    std::printf("thumb_drag_first_row_100m: %d\n", Big.RowAfterDrag);
    return 0;
}
