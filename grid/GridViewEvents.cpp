// The operations through which the grid asks its host and tells it: each
// computes its default, then hands it to the event (when assigned) in a var
// parameter, so that a handler sees the default and may replace it.
// Subclasses (the inspector, the data-aware grid) override these instead of
// handling the events.
#include "grid/GridView.h"

#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "toolkit/Graphics.h"
#include "toolkit/ImageList.h"

// --- notifications ----------------------------------------------------------------

void TCustomGridView::CellClick(TGridCell Cell, TShiftState Shift, int X, int Y)
{
    if (OnCellClick) OnCellClick(this, Cell, Shift, X, Y);
}

void TCustomGridView::Change(TGridCell Cell, bool Selected)
{
    if (OnChange) OnChange(this, Cell, Selected);
}

void TCustomGridView::ChangeColumns()
{
    if (OnChangeColumns) OnChangeColumns(this);
}

void TCustomGridView::ChangeEditing()
{
    if (OnChangeEditing) OnChangeEditing(this);
}

void TCustomGridView::ChangeEditMode()
{
    if (OnChangeEditMode) OnChangeEditMode(this);
}

void TCustomGridView::ChangeFixed()
{
    if (OnChangeFixed) OnChangeFixed(this);
}

void TCustomGridView::ChangeRows()
{
    if (OnChangeRows) OnChangeRows(this);
}

// Cell and Selected go out by reference with the caller's values and no default is set here, so
// the caller must fill both before the call and read both back afterwards, since a handler may
// redirect the move or alter the selection.
void TCustomGridView::Changing(TGridCell& Cell, bool& Selected)
{
    if (OnChanging) OnChanging(this, Cell, Selected);
}

void TCustomGridView::CheckClick(TGridCell Cell)
{
    if (OnCheckClick) OnCheckClick(this, Cell);
}

void TCustomGridView::ColumnAutoSize(int Column, int& Width)
{
    if (OnColumnAutoSize) OnColumnAutoSize(this, Column, Width);
}

void TCustomGridView::ColumnResize(int Column, int& Width)
{
    if (OnColumnResize) OnColumnResize(this, Column, Width);
}

void TCustomGridView::ColumnResizing(int Column, int& Width)
{
    if (OnColumnResizing) OnColumnResizing(this, Column, Width);
}

void TCustomGridView::EditButtonPress(TGridCell Cell)
{
    if (OnEditButtonPress) OnEditButtonPress(this, Cell);
}

void TCustomGridView::EditCanceled(TGridCell Cell)
{
    if (OnEditCanceled) OnEditCanceled(this, Cell);
}

void TCustomGridView::EditChange(TGridCell Cell)
{
    if (OnEditChange) OnEditChange(this, Cell);
}

// Accept keeps whatever the caller put in it when no handler is assigned, so it must be
// initialised before the call.
void TCustomGridView::EditCloseUp(TGridCell Cell, int ItemIndex, bool& Accept)
{
    if (OnEditCloseUp) OnEditCloseUp(this, Cell, ItemIndex, Accept);
}

void TCustomGridView::EditSelectNext(TGridCell Cell, std::string& Value)
{
    if (OnEditSelectNext) OnEditSelectNext(this, Cell, Value);
}

void TCustomGridView::HeaderClick(TGridHeaderSection* Section)
{
    if (OnHeaderClick) OnHeaderClick(this, Section);
}

// The incoming AllowClick is overwritten, never consulted. The null test has to come before the
// two calls on Section. A handler is asked even when the default is false and may receive a null
// Section.
void TCustomGridView::HeaderClicking(TGridHeaderSection* Section, bool& AllowClick)
{
    // A section is a button only when clicks are on, its column allows them
    // and it spans no subsections (a section beyond the columns has none).
    AllowClick = FColumnClick && Section != nullptr && Section->AllowClick() && !Section->HasSections();
    if (OnHeaderClicking) OnHeaderClicking(this, Section, AllowClick);
}

void TCustomGridView::SetEditText(TGridCell Cell, std::string& Value)
{
    if (OnSetEditText) OnSetEditText(this, Cell, Value);
}

// --- cell questions -------------------------------------------------------------------

bool TCustomGridView::CellTips(TGridCell Cell)
{
    bool AllowTips = true;
    if (OnCellTips) OnCellTips(this, Cell, AllowTips);
    return AllowTips;
}

bool TCustomGridView::EditAcceptKey(TGridCell Cell, char32_t Key)
{
    bool Accept = true;
    if (OnEditAcceptKey) OnEditAcceptKey(this, Cell, Key, Accept);
    return Accept;
}

// The read-only test gives only the default: a handler can open a read-only cell for editing or
// lock a writable one. Code that needs the final answer must ask here and not IsCellReadOnly.
bool TCustomGridView::EditCanModify(TGridCell Cell)
{
    bool CanModify = !IsCellReadOnly(Cell);
    if (OnEditCanModify) OnEditCanModify(this, Cell, CanModify);
    return CanModify;
}

// Undo has no event of its own. It follows EditCanModify, so that method's handler runs for this
// question too.
bool TCustomGridView::EditCanUndo(TGridCell Cell)
{
    return EditCanModify(Cell);
}

// The result is left in the canvas's brush and font; nothing is drawn here. The handler runs last
// and so has the final say over fixed, disabled and highlighted cells alike.
void TCustomGridView::GetCellColors(TGridCell Cell, TCanvas* ACanvas)
{
    // The whole font is assigned first; only its colour changes after that.
    if (Cell.Col < FFixed->Count()) {
        // Fixed cells are settled by this first branch and get neither the grey of a disabled grid
        // nor the highlight.
        ACanvas->Brush()->SetColor(FFixed->Color());
        ACanvas->Font()->Assign(FFixed->Font());
    } else {
        ACanvas->Brush()->SetColor(Color());
        ACanvas->Font()->Assign(Font());
        if (!Enabled()) {
            // Disabled is tested before focus, so the cursor cell of a disabled grid shows no
            // highlight.
            ACanvas->Font()->SetColor(clGrayText);
        } else if (IsFocusAllowed() && FCellSelected && IsCellFocused(Cell)) {
            // Focused() asks whether the grid's own window has the keyboard
            // focus, not whether the form is active.
            if (Focused()) {
                // With row selection on, IsCellFocused accepts each non-fixed cell of the cursor
                // row, which is how the whole row gets these colours.
                ACanvas->Brush()->SetColor(clHighlight);
                ACanvas->Font()->SetColor(clHighlightText);
            } else if (!FHideSelection) {
                // Only the background changes, the text keeps the grid's font colour. With
                // FHideSelection set, the cell looks like its neighbours until the grid regains
                // the focus.
                ACanvas->Brush()->SetColor(clBtnFace);
            }
        }
    }
    if (OnGetCellColors) OnGetCellColors(this, Cell, ACanvas);
}

int TCustomGridView::GetCellImage(TGridCell Cell)
{
    // Without an image list the handler is not asked at all.
    if (FImages == nullptr) return -1;
    // The default image belongs to the first visible column after the fixed ones. With one fixed
    // column and column 1 hidden, cells of column 2 start with FImageIndexDef and the others with
    // -1.
    int ImageIndex = Cell.Col == GetFirstImageColumn() ? FImageIndexDef : -1;
    if (OnGetCellImage) OnGetCellImage(this, Cell, ImageIndex);
    return ImageIndex;
}

TPoint TCustomGridView::GetCellImageIndent(TGridCell Cell)
{
    TPoint Indent{FImageLeftIndent, FImageTopIndent};
    if (IsFixed3D()) ++Indent.Y;
    if (OnGetCellImageIndent) OnGetCellImageIndent(this, Cell, Indent);
    return Indent;
}

// This is also the starting value for GetEditText and GetTipsText, so a change here reaches the
// editor and the tips as well. Without a handler the text is empty.
std::string TCustomGridView::GetCellText(TGridCell Cell)
{
    std::string Value;
    if (OnGetCellText) OnGetCellText(this, Cell, Value);
    return Value;
}

TPoint TCustomGridView::GetCellTextIndent(TGridCell Cell)
{
    TPoint Indent{FTextLeftIndent, FTextTopIndent};
    if (IsCellHasCheck(Cell) || IsCellHasImage(Cell)) {
        // Beside a check box or an image a fixed gap of 2 replaces FTextLeftIndent.
        Indent.X = 2;
        if (IsFixed3D()) ++Indent.Y;
    }
    if (OnGetCellTextIndent) OnGetCellTextIndent(this, Cell, Indent);
    return Indent;
}

TAlignment TCustomGridView::GetCheckAlignment(TGridCell Cell)
{
    TAlignment CheckAlignment = taLeftJustify;
    if (OnGetCheckAlignment) OnGetCheckAlignment(this, Cell, CheckAlignment);
    return CheckAlignment;
}

void TCustomGridView::GetCheckImage(TGridCell Cell, TBitmap* CheckImage)
{
    if (OnGetCheckImage) OnGetCheckImage(this, Cell, CheckImage);
}

// A centred box is placed by the column's width: for a width of 100 and an FCheckWidth of 16, X
// becomes (100 - 16) / 2 - 1 = 41. The range test protects the column lookup, and a cell outside
// the columns keeps the left indent.
TPoint TCustomGridView::GetCheckIndent(TGridCell Cell)
{
    TPoint Indent{FCheckLeftIndent, FCheckTopIndent};
    if (IsFixed3D()) ++Indent.Y;
    // Right alignment is drawn as left.
    if (GetCheckAlignment(Cell) == taCenter && Cell.Col >= 0 && Cell.Col < FColumns->Count())
        Indent.X = (FColumns->Items(Cell.Col)->Width() - FCheckWidth) / 2 - 1;
    if (OnGetCheckIndent) OnGetCheckIndent(this, Cell, Indent);
    return Indent;
}

TGridCheckKind TCustomGridView::GetCheckKind(TGridCell Cell)
{
    TGridCheckKind CheckKind = gcNone;
    // Outside the columns, or with check boxes off, there is nothing to ask.
    if (FCheckBoxes && Cell.Col >= 0 && Cell.Col < FColumns->Count()) {
        CheckKind = FColumns->Items(Cell.Col)->CheckKind();
        // The handler is asked even when the column says gcNone, so single cells can be given a
        // check box or lose theirs.
        if (OnGetCheckKind) OnGetCheckKind(this, Cell, CheckKind);
    }
    return CheckKind;
}

TCheckBoxState TCustomGridView::GetCheckState(TGridCell Cell)
{
    TCheckBoxState CheckState = cbUnchecked;
    if (OnGetCheckState) OnGetCheckState(this, Cell, CheckState);
    return CheckState;
}

void TCustomGridView::GetEditList(TGridCell Cell, TStrings* Items)
{
    // Items stays as the caller passed it and the handler is not called.
    if (Cell.Col < 0 || Cell.Col >= FColumns->Count()) return;
    // The column's own style decides, not GetEditStyle: a cell that only the
    // host makes a pick list gets its items from the host alone.
    const TCustomGridColumn* C = FColumns->Items(Cell.Col);
    // Assign replaces the contents, so it must precede the handler, whose additions would
    // otherwise be lost. An empty pick list leaves Items untouched.
    if (C->EditStyle() == gePickList && C->PickListCount() > 0) Items->Assign(C->PickList());
    if (OnGetEditList) OnGetEditList(this, Cell, Items);
}

void TCustomGridView::GetEditListBounds(TGridCell Cell, TRect& Rect)
{
    if (OnGetEditListBounds) OnGetEditListBounds(this, Cell, Rect);
}

std::string TCustomGridView::GetEditMask(TGridCell Cell)
{
    std::string Mask;
    if (Cell.Col >= 0 && Cell.Col < FColumns->Count()) {
        Mask = FColumns->Items(Cell.Col)->EditMask();
        if (OnGetEditMask) OnGetEditMask(this, Cell, Mask);
    }
    return Mask;
}

// The column supplies the style and the handler may change it for one cell. A cell outside the
// columns is geSimple without asking.
TGridEditStyle TCustomGridView::GetEditStyle(TGridCell Cell)
{
    TGridEditStyle Style = geSimple;
    if (Cell.Col >= 0 && Cell.Col < FColumns->Count()) {
        Style = FColumns->Items(Cell.Col)->EditStyle();
        if (OnGetEditStyle) OnGetEditStyle(this, Cell, Style);
    }
    return Style;
}

// OnGetCellText runs first and OnGetEditText then adjusts its result, so the edited text may
// differ from the displayed one.
std::string TCustomGridView::GetEditText(TGridCell Cell)
{
    std::string Value = GetCellText(Cell);
    if (OnGetEditText) OnGetEditText(this, Cell, Value);
    return Value;
}

std::string TCustomGridView::GetTipsText(TGridCell Cell)
{
    std::string Value = GetCellText(Cell);
    if (OnGetTipsText) OnGetTipsText(this, Cell, Value);
    return Value;
}

bool TCustomGridView::IsCellAcceptCursor(TGridCell Cell)
{
    // This must come first: it makes the column index safe to use below, and it keeps a handler
    // from sending the cursor to a hidden or zero-width column. A fixed column or one without
    // TabStop is merely refused by default, and a handler can still accept it.
    if (!IsCellValid(Cell)) return false;
    bool Accept = Cell.Col >= FFixed->Count() && FColumns->Items(Cell.Col)->TabStop();
    if (OnCellAcceptCursor) OnCellAcceptCursor(this, Cell, Accept);
    return Accept;
}

// The answer comes from GetCheckKind and so may run the host's handler. GetCellTextIndent calls
// this too, so the handler can run several times for one cell and should give the same answer each
// time.
bool TCustomGridView::IsCellHasCheck(TGridCell Cell)
{
    return FCheckBoxes && GetCheckKind(Cell) != gcNone;
}

// Only -1 means no image; other values count as one.
bool TCustomGridView::IsCellHasImage(TGridCell Cell)
{
    return FImages != nullptr && GetCellImage(Cell) != -1;
}

bool TCustomGridView::IsCellReadOnly(TGridCell Cell)
{
    // The order matters: IsCellValid has to succeed before the column is looked up. A hidden
    // column makes its cells read-only too.
    return FReadOnly || !IsCellValid(Cell) || Cell.Col < FFixed->Count() || FColumns->Items(Cell.Col)->ReadOnly();
}

// --- header questions -----------------------------------------------------------------------

void TCustomGridView::GetHeaderColors(TGridHeaderSection* Section, TCanvas* ACanvas)
{
    ACanvas->Brush()->SetColor(FHeader->Color());
    ACanvas->Font()->Assign(FHeader->Font());
    if (OnGetHeaderColors) OnGetHeaderColors(this, Section, ACanvas);
}

int TCustomGridView::GetHeaderImage(TGridHeaderSection* Section)
{
    if (FHeader->Images() == nullptr) return -1;
    // By default a section shows the image numbered like its column, so column 3 gets image 3. A
    // null Section starts at -1, and the handler is still asked.
    int ImageIndex = Section != nullptr ? Section->ColumnIndex() : -1;
    if (OnGetHeaderImage) OnGetHeaderImage(this, Section, ImageIndex);
    return ImageIndex;
}

TGridSortDirection TCustomGridView::GetSortDirection(TGridHeaderSection* Section)
{
    // No sort order is taken from the grid itself; without a handler each section reports sdNone.
    TGridSortDirection SortDirection = sdNone;
    if (OnGetSortDirection) OnGetSortDirection(this, Section, SortDirection);
    return SortDirection;
}

void TCustomGridView::GetSortImage(TGridHeaderSection* Section, TBitmap* SortImage)
{
    // The bitmap is handed over as the caller prepared it and stays unchanged when no handler is
    // assigned.
    if (OnGetSortImage) OnGetSortImage(this, Section, SortImage);
}

bool TCustomGridView::IsHeaderHasImage(TGridHeaderSection* Section)
{
    return FHeader->Images() != nullptr && GetHeaderImage(Section) != -1;
}
