#include "dbgrid/DBGridScrollBar.h"

#include "dataset/DataSet.h"
#include "dbgrid/DBGridView.h"
#include "grid/GridTypes.h"
#include "toolkit/ScrollBars.h"

#include <cmath>

TDBGridScrollBar::TDBGridScrollBar(TCustomDBGridView* AGrid) : TGridScrollBar(AGrid, sbVertical), FDBGrid(AGrid) {}

void TDBGridScrollBar::SetShowRecordPosition(bool Value)
{
    if (Value == FShowRecordPosition) return;
    FShowRecordPosition = Value;
    Update();
}

void TDBGridScrollBar::Assign(const TPersistent* Source)
{
    if (const auto* Src = dynamic_cast<const TDBGridScrollBar*>(Source)) FShowRecordPosition = Src->FShowRecordPosition;
    TGridScrollBar::Assign(Source);
}

void TDBGridScrollBar::Update()
{
    if (FDBGrid == nullptr || !FDBGrid->HandleAllocated() || UpdateCount() > 0) return;
    const TDBGridDataLink* Link = FDBGrid->DataLink();
    TDataSet* DS = Link->DataSet();
    // The shown position is not kept: every update reads the dataset.
    int Shown = 0;
    double Fraction = 0;
    if (Link->Active() && DS != nullptr && FShowRecordPosition && DS->RecordPosition(Fraction)) {
        FDataMin = 0;
        FDataMax = PositionRange;
        Shown = static_cast<int>(std::lround(Fraction * PositionRange));
    } else if (Link->Active() && DS != nullptr) {
        // Top at the first record, bottom at the last, middle anywhere else.
        FDataMin = 0;
        FDataMax = 4;
        Shown = DS->Bof() ? 0 : DS->Eof() ? 4 : 2;
    } else {
        FDataMin = 0;
        FDataMax = 0;
    }
    TScrollInfo Info;
    Info.fMask = SIF_ALL;
    Info.nMin = 0;
    Info.nMax = Visible() && FDataMax != FDataMin ? 10000 : 0;
    Info.nPage = static_cast<unsigned>(PosToScrollInfo(FDataMin, FDataMin, FDataMax));
    Info.nPos = PosToScrollInfo(Shown, FDataMin, FDataMax);
    if (FDBGrid->FlatScrollBars())
        FlatSB_SetScrollInfo(FDBGrid->Handle(), SB_VERT, Info, true);
    else
        SetScrollInfo(FDBGrid->Handle(), SB_VERT, Info, true);
}

void TDBGridScrollBar::ScrollMessage(TMessage& Message)
{
    TDBGridDataLink* Link = FDBGrid != nullptr ? FDBGrid->DataLink() : nullptr;
    TDataSet* DS = Link != nullptr ? Link->DataSet() : nullptr;
    if (Link == nullptr || !Link->Active() || DS == nullptr) return;
    const int Page = FDBGrid->VisSize().Row;
    const TWMScroll M(Message);
    const bool Positional = ShowingPosition();
    switch (M.ScrollCode) {
    case SB_LINEUP: Link->MoveRecords(-1); break;
    case SB_LINEDOWN: Link->MoveRecords(1); break;
    case SB_PAGEUP: Link->MoveRecords(-Page); break;
    case SB_PAGEDOWN: Link->MoveRecords(Page); break;
    case SB_TOP: DS->First(); break;
    case SB_BOTTOM: DS->Last(); break;
    case SB_THUMBTRACK:
        // The records follow the thumb while it is dragged, when the bar
        // tracks; the five positions wait for the release.
        if (Positional && Tracking()) DS->MoveToPosition(static_cast<double>(M.Pos) / PositionRange);
        break;
    case SB_THUMBPOSITION:
        if (Positional) {
            DS->MoveToPosition(static_cast<double>(M.Pos) / PositionRange);
            break;
        }
        // Where the thumb was let go: the ends, a page either side of the
        // middle, or the middle itself, which moves nothing.
        switch (ScrollInfoToPos(M.Pos, FDataMin, FDataMax)) {
        case 0: DS->First(); break;
        case 1: Link->MoveRecords(-Page); break;
        case 3: Link->MoveRecords(Page); break;
        case 4: DS->Last(); break;
        default: break;
        }
        break;
    default: break;   // the end of a scroll moves nothing
    }
    // A move that changed nothing (at either end, or a release in the
    // middle) still puts the thumb back where the dataset stands; while the
    // thumb is being dragged it stays under the mouse.
    if (M.ScrollCode != SB_THUMBTRACK) Update();
}
