// What Qt had a widget paint: the union of the regions of its paint events
// from the moment the recorder is installed, for the tests that check a
// window copies to the screen only what changed.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

class TPaintedRegion : public QObject {
public:
    explicit TPaintedRegion(QWidget* W) { W->installEventFilter(this); }
    QRegion Region;

protected:
    bool eventFilter(QObject*, QEvent* E) override
    {
        if (E->type() == QEvent::Paint) Region += static_cast<QPaintEvent*>(E)->region();
        return false;
    }
};
