// The vertical scroll bar of the data-aware grid. The grid's rows never
// scroll (the record window always fits the cells area), so the bar shows
// where the dataset stands instead: five positions, the thumb at the top on
// the first record, at the bottom on the last and in the middle otherwise,
// and the user's line, page and thumb actions move the dataset.
#pragma once

#include "grid/GridScrollBar.h"

class TCustomDBGridView;

class TDBGridScrollBar : public TGridScrollBar {
public:
    explicit TDBGridScrollBar(TCustomDBGridView* AGrid);
    std::string ClassName() const override { return "TDBGridScrollBar"; }

    // The dataset range the system bar shows: 0..4 with an active dataset,
    // 0..0 (a bar at rest) without one.
    int DataMin() const { return FDataMin; }
    int DataMax() const { return FDataMax; }

    void ScrollMessage(TMessage& Message) override;
    void Update() override;

private:
    TCustomDBGridView* FDBGrid;
    int FDataMin = 0;
    int FDataMax = 0;
};
