// The timing helpers of the benchmarks that show a window: a stopwatch, the
// median of runs, the wait until the screen shows a change, and a count of a
// widget's paints that proves a timed run reached Qt's painting of it.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

// Milliseconds that F takes.
inline double Millis(const std::function<void()>& F)
{
    QElapsedTimer T;
    T.start();
    F();
    return static_cast<double>(T.nsecsElapsed()) / 1e6;
}

// 0 for no runs.
inline double Median(std::vector<double> V)
{
    if (V.empty()) return 0;
    std::sort(V.begin(), V.end());
    const size_t N = V.size();
    return N % 2 == 1 ? V[N / 2] : (V[N / 2 - 1] + V[N / 2]) / 2;
}

// Lets the event loop deliver the update Qt has been asked for: the repaint
// manager paints the dirty widgets into the top-level window's backing store
// and flushes it (on the offscreen platform that store is the screen).
inline void ShowOnScreen()
{
    QApplication::processEvents();
}

// Counts the paint events of a widget.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* W) { W->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* E) override
    {
        if (E->type() == QEvent::Paint) ++Count;
        return false;
    }
};

} // namespace bench
