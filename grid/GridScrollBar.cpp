// TGridScrollBar, one scroll direction of a grid (range, position, scrolling
// the window's pixels), and the grid's scroll messages that drive it.
#include "grid/GridScrollBar.h"

#include "grid/GridColumns.h"
#include "grid/GridView.h"
#include "toolkit/Messages.h"
#include "toolkit/Controls.h"
#include "toolkit/Guards.h"
#include "toolkit/ScrollBars.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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
    {
        TCountGuard Updating(FUpdateCount);
        SetPageStep(Src->PageStep());
        SetLineStep(Src->LineStep());
        SetMin(Src->Min());
        SetMax(Src->Max());
        SetPosition(Src->Position());
        SetTracking(Src->Tracking());
        SetVisible(Src->Visible());
    }
    if (FUpdateCount == 0) Update();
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
    // Clamp, let OnChanging see (and change) the target, clamp again.
    Pos = ClampPosition(Pos);
    if (Pos != FPosition) {
        Changing(ScrollCode, Pos);
        Pos = ClampPosition(Pos);
    }
    if (Pos == FPosition) return;
    // The xor focus frame must not move with the pixels: it is taken off
    // first and drawn again at the new place afterwards. The bar and the
    // host hear of the new position last.
    if (FGrid != nullptr) FGrid->HideFocus();
    ScrollWindow(FPosition - Pos);
    FPosition = Pos;
    if (FGrid != nullptr) FGrid->ShowFocus();
    Update();
    Change();
}

void TGridScrollBar::ScrollWindow(int Delta)
{
    if (FGrid == nullptr || !FGrid->HandleAllocated()) return;
    // A distance beyond any window just invalidates the whole rectangle.
    const int64_t Wide = static_cast<int64_t>(Delta) * FLineSize;
    const int Pixels = static_cast<int>(std::clamp<int64_t>(Wide, -(int64_t{1} << 30), int64_t{1} << 30));
    TRect R;
    if (FKind == sbVertical) {
        // The cells area with the fixed columns; the header stays put.
        R = FGrid->GetGridRect();
        ScrollWindowEx(FGrid->Handle(), 0, Pixels, &R, &R, nullptr, nullptr, SW_INVALIDATE);
    } else {
        // Right of the fixed area, header included: the header's scrollable
        // part moves with its columns.
        R = FGrid->ClientRect();
        R.Left = FGrid->GetFixedRect().Right;
        ScrollWindowEx(FGrid->Handle(), Pixels, 0, &R, &R, nullptr, nullptr, SW_INVALIDATE);
    }
}

void TGridScrollBar::ScrollMessage(TMessage& Message)
{
    const TWMScroll M(Message);
    // Update waits until the message is handled, so the system bar is set
    // once, also when a handler raises.
    ++FUpdateCount;
    TFinally Updated([this] {
        if (--FUpdateCount == 0) Update();
    });
    switch (M.ScrollCode) {
    case SB_LINEUP: SetPositionEx(FPosition - FLineStep, M.ScrollCode); break;
    case SB_LINEDOWN: SetPositionEx(FPosition + FLineStep, M.ScrollCode); break;
    case SB_PAGEUP: SetPositionEx(FPosition - FPageStep, M.ScrollCode); break;
    case SB_PAGEDOWN: SetPositionEx(FPosition + FPageStep, M.ScrollCode); break;
    case SB_THUMBTRACK:
        // Without tracking the view waits for the release.
        if (!FTracking) break;
        [[fallthrough]];
    case SB_THUMBPOSITION: SetPositionEx(ScrollInfoToPos(M.Pos, FMin, FMax), M.ScrollCode); break;
    case SB_ENDSCROLL:
        // Moves nowhere, but OnChanging still sees the end of a scroll.
        SetPositionEx(FPosition, M.ScrollCode);
        break;
    default: break;   // SB_TOP, SB_BOTTOM and unknown codes
    }
}

void TGridScrollBar::Update()
{
    if (FGrid == nullptr || !FGrid->HandleAllocated() || FUpdateCount > 0) return;
    TScrollInfo Info;
    Info.fMask = SIF_ALL;
    Info.nMin = 0;
    // A maximum of 0 hides the bar: everything fits, or the bar is off.
    Info.nMax = FVisible && FPageStep < Range() ? 10000 : 0;
    Info.nPage = static_cast<unsigned>(std::max(PosToScrollInfo(FMin + FPageStep, FMin, FMax), 0));
    Info.nPos = PosToScrollInfo(FPosition, FMin, FMax);
    const int Bar = FKind == sbVertical ? SB_VERT : SB_HORZ;
    if (FGrid->FlatScrollBars())
        FlatSB_SetScrollInfo(FGrid->Handle(), Bar, Info, true);
    else
        SetScrollInfo(FGrid->Handle(), Bar, Info, true);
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

// --- the grid's side --------------------------------------------------------------------

void TCustomGridView::WMHScroll(TMessage& Message)
{
    // A separate scroll bar control (LParam) is not ours to follow.
    if (Message.LParam != 0)
        TCustomControl::WMHScroll(Message);
    else
        FHorzScrollBar->ScrollMessage(Message);
}

void TCustomGridView::WMVScroll(TMessage& Message)
{
    if (Message.LParam != 0)
        TCustomControl::WMVScroll(Message);
    else
        FVertScrollBar->ScrollMessage(Message);
}
