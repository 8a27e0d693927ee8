// The vertical scroll bar of the data-aware grid. The grid's rows never
// scroll (the record window always fits the cells area), so the bar shows
// where the dataset stands instead, and the user's line, page and thumb
// actions move the dataset.
//
// By default the bar has five positions: the thumb at the top on the first
// record, at the bottom on the last and in the middle otherwise; a thumb let
// go near an end goes there, one a quarter in moves a page. With
// ShowRecordPosition the thumb shows where the current record lies in the
// dataset's order, as the dataset estimates it (TDataSet::RecordPosition),
// and a drag takes the dataset to the record under the thumb; a dataset
// that cannot estimate keeps the five positions.
#pragma once

#include "grid/GridScrollBar.h"

class TCustomDBGridView;

// The vertical bar a TCustomDBGridView makes for itself (DBVertScrollBar()).
class TDBGridScrollBar : public TGridScrollBar {
public:
    // The system bar's range with ShowRecordPosition (its own fixed range).
    static constexpr int PositionRange = 10000;

    // The bar of AGrid; the grid owns it.
    explicit TDBGridScrollBar(TCustomDBGridView* AGrid);
    std::string ClassName() const override { return "TDBGridScrollBar"; }

    // The dataset range the system bar shows: 0..4 with an active dataset,
    // 0..PositionRange while it shows the record's position, 0..0 (a bar at
    // rest) without a dataset.
    int DataMin() const { return FDataMin; }
    int DataMax() const { return FDataMax; }
    // Whether the bar last showed the current record's estimated position
    // (false: the five positions).
    bool ShowingPosition() const { return FDataMax == PositionRange; }

    // Off by default: an estimate costs a query or two on every move.
    bool ShowRecordPosition() const { return FShowRecordPosition; }
    void SetShowRecordPosition(bool Value);

    // Takes the base bar's settings, and ShowRecordPosition from another bar of
    // a data-aware grid.
    void Assign(const TPersistent* Source) override;
    void ScrollMessage(TMessage& Message) override;
    void Update() override;

private:
    TCustomDBGridView* FDBGrid;
    int FDataMin = 0;
    int FDataMax = 0;
    bool FShowRecordPosition = false;
};
