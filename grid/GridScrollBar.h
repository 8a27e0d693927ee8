// One scroll direction of a grid. Not a control: it keeps a logical range and
// position (pixels for the horizontal bar, rows for the vertical one) and
// reports to its grid before and after every position change.
#pragma once

#include "toolkit/Classes.h"
#include "toolkit/Messages.h"

#include <functional>

class TCustomGridView;

// Kind of a scroll bar as the grid passes it to CreateScrollBar.
enum : int { sbHorizontal = 0, sbVertical = 1 };

// A grid's scroll bar (HorzScrollBar, VertScrollBar): a range Min..Max, a
// position in it, and the steps of a line and a page.
class TGridScrollBar : public TPersistent {
public:
    // Before a move: the scroll code (SB_LINEDOWN, ...) and the new position,
    // which the handler may change.
    using TChangingEvent = std::function<void(TObject* Sender, int ScrollCode, int& ScrollPos)>;

    // The bar of AGrid in the direction AKind (sbHorizontal, sbVertical); the
    // grid makes and owns its two bars.
    TGridScrollBar(TCustomGridView* AGrid, int AKind);
    ~TGridScrollBar() override;
    std::string ClassName() const override { return "TGridScrollBar"; }

    // The grid and the direction.
    TCustomGridView* Grid() const { return FGrid; }
    // sbHorizontal or sbVertical.
    int Kind() const { return FKind; }

    // The position, clamped to Min .. Max - PageStep; SetPosition moves there
    // as SetPositionEx does with SB_ENDSCROLL.
    int Position() const { return FPosition; }
    void SetPosition(int Value);
    // The range and the steps, each set through SetParams.
    int Min() const { return FMin; }
    void SetMin(int Value) { SetParams(Value, FMax, FLineStep, FPageStep); }
    // The end of the range.
    int Max() const { return FMax; }
    void SetMax(int Value) { SetParams(FMin, Value, FLineStep, FPageStep); }
    // How far a page moves, and the part of the range one view shows.
    int PageStep() const { return FPageStep; }
    void SetPageStep(int Value) { SetParams(FMin, FMax, FLineStep, Value); }
    // How far a line (an arrow of the bar) moves.
    int LineStep() const { return FLineStep; }
    void SetLineStep(int Value) { SetParams(FMin, FMax, Value, FPageStep); }
    // Pixels per position unit; at least 1.
    int LineSize() const { return FLineSize; }
    void SetLineSize(int Value) { FLineSize = Value < 1 ? 1 : Value; }
    // Max - Min.
    int Range() const { return FMax - FMin; }
    // The view follows the thumb while it is dragged, rather than when it is
    // let go.
    bool Tracking() const { return FTracking; }
    void SetTracking(bool Value) { FTracking = Value; }
    // The window shows the bar when the range exceeds a page.
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);

    // Copies the range, steps, position, Tracking and Visible of another bar;
    // the system bar is updated once at the end.
    void Assign(const TPersistent* Source) override;

    // Clamps PageStep and LineStep to >= 0 and Max to >= Min, stores them and
    // pulls the position back into the range.
    virtual void SetParams(int NewMin, int NewMax, int NewLineStep, int NewPageStep);
    // Moves to Pos (clamped); OnChanging may change the target first. The
    // window's pixels are scrolled by the difference and only the uncovered
    // strip is repainted.
    virtual void SetPositionEx(int Pos, int ScrollCode);
    // A WM_HSCROLL / WM_VSCROLL from the window's own scroll bar: the user's
    // line, page and thumb actions become position changes.
    virtual void ScrollMessage(TMessage& Message);
    // Pushes range, page and position to the window's own scroll bar, which
    // always runs over 0..10000; nothing without a window or while
    // UpdateCount() > 0.
    virtual void Update();

    // Before a position change (the handler may change ScrollPos), after it,
    // and after a change of the range or the steps.
    TChangingEvent OnChanging;
    TNotifyEvent OnChange;
    TNotifyEvent OnChangeParams;

protected:
    // Fire OnChange, OnChangeParams and OnChanging.
    virtual void Change();
    virtual void ChangeParams();
    // Fires OnChanging.
    virtual void Changing(int ScrollCode, int& ScrollPos);
    // Above 0 while changes are held back from the window's own bar.
    int UpdateCount() const { return FUpdateCount; }

private:
    int ClampPosition(int Pos) const;
    // Moves the window's pixels by Delta position units.
    void ScrollWindow(int Delta);

    TCustomGridView* FGrid;
    int FKind;
    int FPosition = 0;
    int FMin = 0;
    int FMax = 0;
    int FPageStep = 100;
    int FLineStep = 8;
    int FLineSize = 1;
    bool FTracking = true;
    bool FVisible = true;
    int FUpdateCount = 0;   // while > 0, Update waits
};
