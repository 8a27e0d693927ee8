// The cursor cell and its selection flag: which cells may take the cursor,
// the fourteen kinds of move, clamping a request (UpdateSelection), the one
// operation that moves the cursor (SetCursor) with OnChanging/OnChange, the
// revalidation after structural changes, showing and hiding the cursor, and
// the text search.
//
// Nothing is cached: every scan asks IsCellAcceptCursor (and through it the
// host) for each candidate. Scans never wrap. Row ranges are clipped to the
// rows that exist before a scan starts, so a stale start row (the rows just
// shrank) costs nothing, and a move that finds its target near the start
// costs the same with a hundred rows or a hundred million. One search asks
// about at most CursorScanLimit candidates: where no cell takes the cursor
// over a long stretch, it gives up and answers as if none did.
//
// The cursor is always a valid cell or the empty cell (-1, -1): when its
// cell goes (rows or columns removed, its column hidden) and no other cell
// takes it, it becomes the empty cell, and the next change that brings
// acceptable cells back puts it on the first of them.
#include "grid/GridView.h"

#include "grid/GridColumns.h"
#include "grid/GridDraw.h"
#include "grid/GridEdit.h"
#include "grid/GridHeader.h"
#include "toolkit/Forms.h"
#include "toolkit/Guards.h"

#include <algorithm>

// --- targets of moves -------------------------------------------------------------------

TGridCell TCustomGridView::GetCursorCell(TGridCell Cell, TGridCursorMove Kind)
{
    const int F = FFixed->Count();
    const int N = FColumns->Count();
    const int R = FRows->Count();
    const TGridCell S = Cell;
    const TGridCell P = FCellFocused;
    // A page is one row less than the visible rows, so that one row of the
    // old view stays in sight. No visible rows (zero row height) make no
    // page at all rather than a step backwards.
    const int Page = std::max(FVisSize.Row - 1, 0);

    int Budget = CursorScanLimit;
    auto Accept = [this, &Budget](int Col, int Row) {
        --Budget;
        return IsCellAcceptCursor(GridCell(Col, Row));
    };
    // Scans the row Row from column From to To inclusive, upward (Step 1)
    // or downward (Step -1); a range that runs the other way is empty.
    auto ScanRow = [&](int Row, int From, int To, int Step, TGridCell& Found) {
        for (int I = From; (Step > 0 ? I <= To : I >= To) && Budget > 0; I += Step)
            if (Accept(I, Row)) {
                Found = GridCell(I, Row);
                return true;
            }
        return false;
    };
    auto ScanColumn = [&](int Col, int From, int To, int Step, TGridCell& Found) {
        for (int J = From; (Step > 0 ? J <= To : J >= To) && Budget > 0; J += Step)
            if (Accept(Col, J)) {
                Found = GridCell(Col, J);
                return true;
            }
        return false;
    };

    TGridCell Found;
    switch (Kind) {
    case mkLeft:
        return ScanRow(S.Row, std::max(S.Col - 1, F), F, -1, Found) ? Found : S;
    case mkRight:
        return ScanRow(S.Row, std::min(S.Col + 1, N - 1), N - 1, 1, Found) ? Found : S;
    case mkUp:
        return ScanColumn(S.Col, std::max(S.Row - 1, 0), 0, -1, Found) ? Found : S;
    case mkDown:
        return ScanColumn(S.Col, std::min(S.Row + 1, R - 1), R - 1, 1, Found) ? Found : S;
    case mkPageUp:
        return ScanColumn(S.Col, std::max(S.Row - Page, 0), 0, -1, Found) ? Found : S;
    case mkPageDown:
        return ScanColumn(S.Col, std::min(S.Row + Page, R - 1), R - 1, 1, Found) ? Found : S;
    case mkRowHome:
        // Without an acceptable cell the row's first scrollable column is
        // still the answer; SetCursor's clamping takes it toward the cursor.
        return ScanRow(S.Row, std::min(F, N - 1), N - 1, 1, Found) ? Found : GridCell(F, S.Row);
    case mkRowEnd:
        return ScanRow(S.Row, std::max(N - 1, F), F, -1, Found) ? Found : GridCell(N - 1, S.Row);
    case mkGridHome:
        // Columns outer, rows inner: the leftmost column wins over the top row.
        for (int I = F; I <= S.Col && Budget > 0; ++I, --Budget)
            if (ScanColumn(I, 0, std::min(S.Row, R - 1), 1, Found)) return Found;
        return S;
    case mkGridEnd:
        for (int I = N - 1; I >= S.Col && Budget > 0; --I, --Budget)
            if (ScanColumn(I, R - 1, std::max(S.Row, 0), -1, Found)) return Found;
        return S;
    case mkNearest:
        // The cell itself; else toward the cursor along the row, then along
        // the column, each scan starting again from the cell.
        if (Accept(S.Col, S.Row)) return S;
        if (S.Col < P.Col && ScanRow(S.Row, std::max(S.Col, F), P.Col, 1, Found)) return Found;
        if (S.Col > P.Col && ScanRow(S.Row, std::min(S.Col, N - 1), P.Col, -1, Found)) return Found;
        if (S.Row < P.Row && ScanColumn(S.Col, std::max(S.Row, 0), std::min(P.Row, R - 1), 1, Found)) return Found;
        if (S.Row > P.Row && ScanColumn(S.Col, std::min(S.Row, R - 1), std::max(P.Row, 0), -1, Found)) return Found;
        return P;
    case mkFirst:
        // Each row counts as a candidate too, so that rows without any
        // scrollable column to ask about are not walked without end.
        for (int J = 0; J < R && Budget > 0; ++J, --Budget)
            if (ScanRow(J, F, N - 1, 1, Found)) return Found;
        return P;
    case mkNext:
        // With RowSelect the cursor is a row: a cell of the same row is no
        // move at all.
        for (int J = std::max(S.Row, 0); J < R && Budget > 0; ++J, --Budget) {
            if (FRowSelect && J == S.Row) continue;
            if (ScanRow(J, J == S.Row ? S.Col + 1 : F, N - 1, 1, Found)) return Found;
        }
        return P;
    case mkPrev:
        for (int J = std::min(S.Row, R - 1); J >= 0 && Budget > 0; --J, --Budget) {
            if (FRowSelect && J == S.Row) continue;
            if (ScanRow(J, J == S.Row ? S.Col - 1 : N - 1, F, -1, Found)) return Found;
        }
        return P;
    }
    return S;
}

// --- moving the cursor -------------------------------------------------------------------

void TCustomGridView::UpdateSelection(TGridCell& Cell, bool& Selected)
{
    const int F = FFixed->Count();
    const int N = FColumns->Count();
    const int R = FRows->Count();
    // AlwaysSelected keeps a cell selected; nothing can be selected in a
    // grid without cells.
    Selected = (Selected || FAlwaysSelected) && R > 0 && N > 0;
    // Into the scrollable columns and the rows; an empty dimension
    // leaves -1, which no cell accepts, so mkNearest keeps the cursor.
    if (Cell.Col < F) Cell.Col = F;
    if (Cell.Col < 0) Cell.Col = 0;
    if (Cell.Col > N - 1) Cell.Col = N - 1;
    if (Cell.Row < 0) Cell.Row = 0;
    if (Cell.Row > R - 1) Cell.Row = R - 1;
    // A refused cell gives way to the nearest one toward the cursor.
    Cell = GetCursorCell(Cell, mkNearest);
}

void TCustomGridView::SetCursor(TGridCell Cell, bool Selected, bool Visible)
{
    // The request is clamped first; one for the current state only scrolls.
    UpdateSelection(Cell, Selected);
    if (Cell == FCellFocused && Selected == FCellSelected) {
        if (Visible) MakeCellVisible(FCellFocused, false);
        // What the cell shows may have changed under it (a data grid's
        // record moved): a reader hears it when it did.
        NotifyAccessibleCursor(this);
        return;
    }
    // The host may redirect the move or change the flag.
    Changing(Cell, Selected);
    if (Cell != FCellFocused) {
        // The edit is applied before anything moves: a host that rejects
        // the text raises here and the cursor stays where it is.
        Application->CancelHint();
        SetEditing(false);
        // An editor with the keyboard focus follows the cursor without
        // giving the focus up: hidden on the way, it would hand the focus to
        // the grid and take it back, two moves that a screen reader hears as
        // the user's. One that is not shown again at the new cell is hidden
        // at the end.
        {
            TFinally Unpark([this] {
                if (!FEditParked || FEditFollowing) return;
                FEditParked = false;
                if (FEdit != nullptr && !Editing()) FEdit->Hide();
            });
            TValueGuard<bool> Following(FEditFollowing, FEditFollowing || (Editing() && FEdit->Focused()));
            HideCursor();
            // A closed editor that was loaded for the old cell is no longer
            // the cursor's: the edit cell is the cursor cell or none.
            if (!Editing() && !IsCellEmpty(FEditCell)) HideEdit();
            FCellFocused = Cell;
            FCellSelected = Selected;
            if (Visible) MakeCellVisible(FCellFocused, false);
            ShowCursor();
        }
    } else if (Selected != FCellSelected) {
        // Only the flag. While editing the editor is the cursor and keeps
        // the cell selected (showing it sets the flag), so it is refreshed.
        if (Editing()) {
            ShowEdit();
        } else {
            HideCursor();
            FCellSelected = Selected;
            if (Visible) MakeCellVisible(FCellFocused, false);
            ShowCursor();
        }
    }
    // The host hears of the move, also when OnChanging turned the request
    // back into the current state.
    NotifyAccessibleCursor(this);
    Change(FCellFocused, FCellSelected);
}

void TCustomGridView::UpdateCursor()
{
    // An edit whose cell no longer exists cannot be handed to the host: it
    // is cancelled, with its event, before the cursor leaves the cell. (A
    // cell whose column was only hidden still exists, and the move below
    // applies its edit.)
    if (Editing() && !IsCellValidEx(FEditCell, true, false)) {
        const TGridCell Cell = FEditCell;
        HideEdit();
        EditCanceled(Cell);
    }
    // A cursor that may stay is only re-clamped, without scrolling.
    if (IsCellValid(FCellFocused) && IsCellAcceptCursor(FCellFocused)) {
        SetCursor(FCellFocused, FCellSelected, false);
        return;
    }
    // Otherwise it goes on in the reading direction of its column: in an
    // ascending column the next cell, else the previous one.
    TGridHeaderSection* Section = GetHeaderSection(FCellFocused.Col, -1);
    const TGridCursorMove Kind = Section != nullptr && GetSortDirection(Section) == sdAscending ? mkNext : mkPrev;
    // At an end of the grid, the first cell that takes it.
    TGridCell Cell = GetCursorCell(FCellFocused, Kind);
    if (Cell == FCellFocused) Cell = GetCursorCell(FCellFocused, mkFirst);
    // No cell takes it: a cursor that may not stay where it is (its cell is
    // gone, hidden or now fixed) becomes the empty cell; one on a cell that
    // merely refuses it now stays.
    const bool MustLeave = !IsCellValid(FCellFocused) || FCellFocused.Col < FFixed->Count();
    auto Move = [&] {
        if (Cell == FCellFocused && MustLeave) SetCursorEmpty();
        else SetCursor(Cell, FCellSelected, true);
    };
    if (!MustLeave) {
        Move();
        return;
    }
    // The move applies the open edit first. Refused, it would keep the
    // cursor and the editor on a cell that is hidden, gone or fixed; so the edit,
    // which cannot wait in its editor there, is cancelled with its event,
    // the cursor moves on all the same, and the refusal is raised once the
    // grid is whole again.
    try {
        Move();
    } catch (...) {
        if ((!IsCellValid(FCellFocused) || FCellFocused.Col < FFixed->Count()) && !IsCellEmpty(FCellFocused)) {
            const std::exception_ptr Refused = std::current_exception();
            if (Editing()) {
                const TGridCell Edited = FEditCell;
                HideEdit();
                EditCanceled(Edited);
            }
            Move();
            std::rethrow_exception(Refused);
        }
        throw;
    }
}

void TCustomGridView::SetCursorEmpty()
{
    if (IsCellEmpty(FCellFocused)) return;
    TGridCell Cell = GridCell(-1, -1);
    bool Selected = false;
    Changing(Cell, Selected);
    // The host may still name a cell for it; SetCursor clamps that one.
    if (!IsCellEmpty(Cell)) {
        SetCursor(Cell, Selected, true);
        return;
    }
    // As SetCursor's move: an open edit is applied (or refused) first.
    Application->CancelHint();
    if (Editing()) SetEditing(false);
    HideCursor();
    FCellFocused = Cell;
    FCellSelected = false;
    ShowCursor();
    Change(FCellFocused, FCellSelected);
}

// The highlight and the focus frame are drawn by the painter from the
// current state; while the grid edits (or always edits) the editor is the
// cursor instead, and follows it.
void TCustomGridView::HideCursor()
{
    if (IsFocusAllowed()) InvalidateFocus();
    else HideEdit();
}

void TCustomGridView::ShowCursor()
{
    if (IsFocusAllowed()) InvalidateFocus();
    else ShowEdit();
}

// --- text search ----------------------------------------------------------------------------

bool TCustomGridView::FindText(const std::string& Text, TGridCell StartCell, TFindOptions Options,
                               TGridCell& FoundCell)
{
    const int N = FColumns->Count();
    const int R = FRows->Count();
    const bool Down = Options.Contains(frDown);
    const bool WholeWord = Options.Contains(frWholeWord);
    const bool MatchCase = Options.Contains(frMatchCase);
    // The start row itself is never searched; only existing rows are.
    const int First = Down ? std::max(StartCell.Row + 1, 0) : std::min(StartCell.Row - 1, R - 1);
    const int Step = Down ? 1 : -1;
    for (int J = First; Down ? J < R : J >= 0; J += Step) {
        // Fixed columns included, hidden ones skipped.
        for (int I = 0; I < N; ++I) {
            if (FColumns->Items(I)->Width() == 0) continue;
            const std::string CellText = Cells(I, J);
            if (!CellText.empty() && TextMatches(Text, CellText, WholeWord, MatchCase)) {
                FoundCell = GridCell(I, J);
                return true;
            }
        }
    }
    FoundCell = GridCell(-1, -1);
    return false;
}
