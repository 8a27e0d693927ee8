#include "grid/GridScrollBar.h"

#include "grid/GridView.h"
#include "toolkit/Messages.h"

#include <algorithm>

TGridScrollBar::TGridScrollBar(TCustomGridView* AGrid, int AKind) : FGrid(AGrid), FKind(AKind) {}

TGridScrollBar::~TGridScrollBar() = default;

void TGridScrollBar::SetPosition(int Value)
{
    SetPositionEx(Value, SB_ENDSCROLL);
}

void TGridScrollBar::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    Update();
}

void TGridScrollBar::Assign(const TPersistent* Source)
{
    const auto* Src = dynamic_cast<const TGridScrollBar*>(Source);
    if (Src == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // One Update at the end instead of one per step.
    ++FUpdateCount;
    try {
        SetPageStep(Src->PageStep());
        SetLineStep(Src->LineStep());
        SetMin(Src->Min());
        SetMax(Src->Max());
        SetPosition(Src->Position());
        SetTracking(Src->Tracking());
        SetVisible(Src->Visible());
    } catch (...) {
        --FUpdateCount;
        throw;
    }
    if (--FUpdateCount == 0) Update();
}

int TGridScrollBar::ClampPosition(int Pos) const
{
    // The highest position leaves one page of the range visible.
    Pos = std::min(Pos, FMax - FPageStep);
    return std::max(Pos, FMin);
}

void TGridScrollBar::SetParams(int NewMin, int NewMax, int NewLineStep, int NewPageStep)
{
    NewPageStep = std::max(NewPageStep, 0);
    NewLineStep = std::max(NewLineStep, 0);
    NewMax = std::max(NewMax, NewMin);
    if (NewMin == FMin && NewMax == FMax && NewLineStep == FLineStep && NewPageStep == FPageStep) return;
    FMin = NewMin;
    FMax = NewMax;
    FLineStep = NewLineStep;
    FPageStep = NewPageStep;
    // The window is not scrolled and Change is not called here: the grid's
    // pipelines recompute the visible origin and repaint after new ranges.
    if (FPosition > Range() - FPageStep) FPosition = Range() - FPageStep;
    if (FPosition < 0) FPosition = 0;
    Update();
    ChangeParams();
}

void TGridScrollBar::SetPositionEx(int Pos, int ScrollCode)
{
    Pos = ClampPosition(Pos);
    if (Pos != FPosition) {
        Changing(ScrollCode, Pos);
        Pos = ClampPosition(Pos);
    }
    if (Pos == FPosition) return;
    FPosition = Pos;
    // TODO(layout and scrolling issue): hide the focus, scroll the window's
    // pixels by the position difference and show the focus again; until then
    // the whole control is repainted, which shows the same picture.
    if (FGrid != nullptr) FGrid->Invalidate();
    Update();
    Change();
}

void TGridScrollBar::Update()
{
    if (FUpdateCount > 0) return;
    // TODO(layout and scrolling issue): push range, page and position to the
    // window's own scroll bar in the fixed range 0..10000.
}

void TGridScrollBar::Change()
{
    if (OnChange) OnChange(this);
}

void TGridScrollBar::ChangeParams()
{
    if (OnChangeParams) OnChangeParams(this);
}

void TGridScrollBar::Changing(int ScrollCode, int& ScrollPos)
{
    if (OnChanging) OnChanging(this, ScrollCode, ScrollPos);
}
