// The grid control: TCustomGridView implements everything, TGridView only
// publishes it.
//
// Glossary (these words mean the same everywhere in the grid's code):
//
//   cell            a (Col, Row) coordinate; (-1, -1) is "no cell". Columns are
//                   indexes into Columns(), fixed columns included.
//   cursor cell     the one cell that holds the keyboard cursor (CellFocused);
//                   CellSelected says whether it is drawn highlighted.
//   fixed area      the leading Fixed()->Count() columns; they never scroll
//                   horizontally, only vertically with their rows.
//   free field      the part of the cells area right of the last column and
//                   below the last row: no cell lies there.
//   visible origin  VisOrigin(): the first visible scrollable column and the
//                   first visible row; VisSize() counts the visible ones,
//                   a partly visible last column or row included.
//   scrollable column  a column at or after Fixed()->Count(); it moves left
//                   by the horizontal scroll position, under the fixed area.
//   section         one box of the header (TGridHeaderSection); sections form
//                   a tree whose leaves stand over single columns.
//   leaf            a section without child sections, bound to one column
//                   through its ColumnIndex.
//   level           the depth of a section in the tree: 0 for the top; the
//                   header is (deepest level + 1) section heights tall.
//
// Every change of an owned settings object, of the window size, of a scroll
// position or of the image list runs one fixed sequence of updates (the update
// pipelines in GridView.cpp). Geometry is never cached beyond the visible
// origin and size.
//
// Where the methods of TCustomGridView are:
//   GridView.cpp           construction, owned objects and their factories,
//                          the update pipelines and the change callbacks,
//                          the toolkit's notifications, loading, scaling,
//                          the update lock, the client area
//   GridViewProps.cpp      the setters of the options
//   GridViewEvents.cpp     the operations that fire the host's events
//   GridLayout.cpp         geometry: areas, column sums, cell tests, the
//                          rectangles of columns, rows, cells, the focus and
//                          a cell's check box, image and text; hit tests,
//                          header-section lookups, MakeCellVisible,
//                          invalidation of areas; the update operations of
//                          the pipelines (scroll ranges, visible origin,
//                          scroll positions)
//   GridPaint.cpp          the paint message, Paint, the cells, the text
//                          drawing, the grid line colour
//   GridPaintHeader.cpp    the header and its sections
//   GridPaintLines.cpp     grid lines, fixed area, free field, focus frame,
//                          drop-target frame, the column-sizing line
//   GridCursor.cpp         cursor cell, selection, cursor moves, text search
//   GridKeys.cpp           keys and focus, copying to the clipboard
//   GridMouse.cpp          mouse messages and hooks, the header drags
//   GridEditing.cpp        the grid's side of in-place editing
//   GridTips.cpp           cell tips and the tips window class
//   GridScrollBar.cpp      the window's scroll messages (beside TGridScrollBar)
//   GridAccessibility.cpp  the grid as a table to assistive technology
// The editor control is in GridEdit.cpp and GridEditList.cpp, the published
// properties in GridStreaming.cpp.
#pragma once

#include "grid/GridTypes.h"
#include "toolkit/Accessibility.h"
#include "toolkit/Controls.h"
#include "toolkit/Dialogs.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

class TBitmap;
class TCanvas;
class TChangeLink;
class TCustomGridColumn;
class TCustomGridEdit;
class TCustomGridFixed;
class TCustomGridRows;
class TGridColumns;
class TGridHeader;
class TGridHeaderSection;
class TGridHeaderSections;
class TGridScrollBar;
class TImageList;
class TStrings;

// The class of an in-place editor: makes one with the given owner. The grid
// reuses its editor for a cell whose class is the same function.
using TGridEditClass = TCustomGridEdit* (*)(TComponent* AOwner);

// The column class of a grid: makes one column inside the given collection
// (the item's constructor enters it there). Subclasses return their own.
using TGridColumnClass = TCustomGridColumn* (*)(TGridColumns* Columns);

// The kinds of cursor move through which every target of the cursor is
// computed (GetCursorCell). The ordinals are fixed: descendants and the key
// handling pass them around; a value above mkPrev moves nowhere.
enum TGridCursorMove : uint8_t {
    mkLeft = 0,        // next acceptable cell to the left in the row
    mkRight = 1,       // next acceptable cell to the right in the row
    mkUp = 2,          // next acceptable cell upward in the column
    mkDown = 3,        // next acceptable cell downward in the column
    mkPageUp = 4,      // a page (visible rows - 1) up, then upward
    mkPageDown = 5,    // a page down, then downward
    mkRowHome = 6,     // first acceptable scrollable cell of the row
    mkRowEnd = 7,      // last acceptable cell of the row
    mkGridHome = 8,    // leftmost, then topmost acceptable cell up to the start
    mkGridEnd = 9,     // rightmost, then bottommost acceptable cell from the start
    mkNearest = 10,    // the cell itself, else the nearest one toward the cursor
    mkFirst = 11,      // first acceptable cell in row-major order
    mkNext = 12,       // next acceptable cell in row-major order
    mkPrev = 13,       // previous acceptable cell in row-major order
};

// What the mouse is doing between a press and its release: nothing, sizing a
// column by its header border, or holding a header section down.
enum TGridMouseTracking : uint8_t { mtNone = 0, mtColResizing = 1, mtHeaderClicking = 2 };

class TGridTipsWindow;
// The class of a grid's tips window: makes one with the given owner.
using TGridTipsWindowClass = TGridTipsWindow* (*)(TComponent* AOwner);

// A colour as the image-list drawing call takes it: clNone is "no colour"
// (CLR_NONE), clDefault the list's own (CLR_DEFAULT), any other colour its RGB
// value with system colours resolved.
COLORREF ToImageListColor(TColor Color);

// The grid is a table to assistive technology (IAccessibleTable): its rows,
// its visible columns, their texts and header captions, and the cursor cell.
class TCustomGridView : public TCustomControl, public IAccessibleTable {
public:
    // An empty grid owned by AOwner (nullptr: by nobody): no columns, no rows,
    // 185 x 105 pixels; the settings objects are made through the Create
    // factories, which a subclass overrides.
    explicit TCustomGridView(TComponent* AOwner);
    ~TCustomGridView() override;

    std::string ClassName() const override { return "TCustomGridView"; }

    // --- owned objects ---------------------------------------------------------
    // The objects the grid owns, made by its factories: the two scroll bars, the
    // header, the columns, the rows and the fixed settings.
    TGridScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
    // The vertical scroll bar (positions are rows).
    TGridScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
    // The header and its tree of sections.
    TGridHeader* Header() const { return FHeader.get(); }
    // The columns.
    TGridColumns* Columns() const { return FColumns.get(); }
    // The rows: their count and common height.
    TCustomGridRows* Rows() const { return FRows.get(); }
    // The fixed columns: their count and look.
    TCustomGridFixed* Fixed() const { return FFixed.get(); }
    // Setting one of these copies the value into the owned object.
    void SetHorzScrollBar(const TGridScrollBar* Value);
    void SetVertScrollBar(const TGridScrollBar* Value);
    void SetHeader(const TGridHeader* Value);
    void SetColumns(const TGridColumns* Value);
    void SetRows(const TCustomGridRows* Value);
    void SetFixed(const TCustomGridFixed* Value);

    // The seven bitmaps the painter uses; owned by the grid.
    TBitmap* CheckBoxBitmap() const { return FCheckBoxBitmap.get(); }
    // The strip of radio button pictures.
    TBitmap* RadioButtonBitmap() const { return FRadioButtonBitmap.get(); }
    // The picture of a user-defined check, filled by OnGetCheckImage.
    TBitmap* CheckBuffer() const { return FCheckBuffer.get(); }
    // The default sort marks, ascending and descending.
    TBitmap* SortAscendingBitmap() const { return FSortAscendingBitmap.get(); }
    TBitmap* SortDescendingBitmap() const { return FSortDescendingBitmap.get(); }
    // The sort mark drawn: a copy of a default mark, handed to OnGetSortImage.
    TBitmap* SortBuffer() const { return FSortBuffer.get(); }
    // The 2 x 2 pattern of dotted grid lines.
    TBitmap* LinePattern() const { return FLinePattern.get(); }

    // --- published options (TGridView publishes them) --------------------------
    // Cells may be edited in place (Return, typing or SetEditing); switching it
    // on clears RowSelect, off ends AlwaysEdit and hides the editor.
    bool AllowEdit() const { return FAllowEdit; }
    void SetAllowEdit(bool Value);
    // The cursor is drawn and moves by keys and mouse; false makes a list that
    // only scrolls.
    bool AllowSelect() const { return FAllowSelect; }
    void SetAllowSelect(bool Value);
    // The editor stays open on the cursor cell whenever it can be shown; sets
    // AllowEdit.
    bool AlwaysEdit() const { return FAlwaysEdit; }
    void SetAlwaysEdit(bool Value);
    // The cursor cell stays highlighted, even before it was chosen.
    bool AlwaysSelected() const { return FAlwaysSelected; }
    void SetAlwaysSelected(bool Value);
    // A sunken frame (bsSingle) or none; the window is made again on a change.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    // Cells may carry check boxes (OnGetCheckKind and OnGetCheckState say which
    // and how they stand); CheckStyle is their look.
    bool CheckBoxes() const { return FCheckBoxes; }
    void SetCheckBoxes(bool Value);
    // The look of the check boxes.
    TGridCheckStyle CheckStyle() const { return FCheckStyle; }
    void SetCheckStyle(TGridCheckStyle Value);
    // Header sections are buttons that fire OnHeaderClick.
    bool ColumnClick() const { return FColumnClick; }
    void SetColumnClick(bool Value) { FColumnClick = Value; }
    // Columns follow the mouse while they are sized, rather than at the end.
    bool ColumnsFullDrag() const { return FColumnsFullDrag; }
    void SetColumnsFullDrag(bool Value) { FColumnsFullDrag = Value; }
    // The keys and mouse actions that move the cursor; gkMouseMove brings
    // gkMouse with it.
    TGridCursorKeys CursorKeys() const { return FCursorKeys; }
    void SetCursorKeys(TGridCursorKeys Value);
    // Paint through an off-screen bitmap.
    bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
    // A text too long for its cell ends in "...".
    bool EndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool Value);
    // A thin flat frame in place of the sunken one.
    bool FlatBorder() const { return FFlatBorder; }
    void SetFlatBorder(bool Value);
    // Flat scroll bars.
    bool FlatScrollBars() const { return FFlatScrollBars; }
    void SetFlatScrollBars(bool Value);
    // Scrolling with the bars takes the keyboard focus.
    bool FocusOnScroll() const { return FFocusOnScroll; }
    void SetFocusOnScroll(bool Value) { FFocusOnScroll = Value; }
    // The colour of the grid lines.
    TColor GridColor() const { return FGridColor; }
    void SetGridColor(TColor Value);
    // Lines are drawn between the cells, as GridStyle says.
    bool GridLines() const { return FGridLines; }
    void SetGridLines(bool Value);
    // Which grid lines are drawn (horizontal, vertical, dotted, for the fixed
    // columns).
    TGridStyles GridStyle() const { return FGridStyle; }
    void SetGridStyle(TGridStyles Value);
    // No highlight while the grid does not have the focus.
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    // The image of the first visible scrollable column's cells when
    // OnGetCellImage does not say otherwise.
    int ImageIndexDef() const { return FImageIndexDef; }
    void SetImageIndexDef(int Value);
    // The highlight covers a cell's image and check box as well as its text.
    bool ImageHighlight() const { return FImageHighlight; }
    void SetImageHighlight(bool Value);
    // The images of the cells and header sections; not owned: the grid hears of
    // the list's changes and of its destruction.
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);
    // The editor opens read-only everywhere: its text can be selected and
    // copied but not changed.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // The right mouse button moves the cursor too.
    bool RightClickSelect() const { return FRightClickSelect; }
    void SetRightClickSelect(bool Value) { FRightClickSelect = Value; }
    // The cursor is a whole row; clears AllowEdit.
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool Value);
    // A cell whose text does not fit shows it whole in a tips window while the
    // mouse rests on it.
    bool ShowCellTips() const { return FShowCellTips; }
    void SetShowCellTips(bool Value);
    // The focus frame is drawn around the cursor cell.
    bool ShowFocusRect() const { return FShowFocusRect; }
    void SetShowFocusRect(bool Value);
    // The header is shown above the cells.
    bool ShowHeader() const { return FShowHeader; }
    void SetShowHeader(bool Value);

    // --- public, not published ---------------------------------------------------
    // The cursor cell, and whether it is highlighted (selected); Col and Row
    // are its two coordinates. SetCursor moves it.
    TGridCell CellFocused() const { return FCellFocused; }
    bool CellSelected() const { return FCellSelected; }
    // The cursor cell's column and row.
    int Col() const { return FCellFocused.Col; }
    // The cursor cell's row.
    int Row() const { return FCellFocused.Row; }
    // The text of a cell, as the grid would paint it (GetCellText).
    std::string Cells(int ACol, int ARow) { return GetCellText(GridCell(ACol, ARow)); }
    // The in-place editor (nullptr until first needed) and the cell it edits.
    TCustomGridEdit* Edit() const { return FEdit; }
    TGridCell EditCell() const { return FEditCell; }
    // The column of EditCell; nullptr when EditCell.Col is no column index.
    TCustomGridColumn* EditColumn() const;
    // The editor is open (see SetEditing).
    bool Editing() const { return FEditing && FEdit != nullptr; }
    // The first visible scrollable column and first visible row, and how many
    // of each are visible (a partly visible last one included).
    TGridCell VisOrigin() const { return FVisOrigin; }
    TGridCell VisSize() const { return FVisSize; }
    // The default margins of a cell's text, in pixels (left 6, right 6, top 2).
    int TextLeftIndent() const { return FTextLeftIndent; }
    void SetTextLeftIndent(int Value) { FTextLeftIndent = Value; }
    // The right margin of a cell's text.
    int TextRightIndent() const { return FTextRightIndent; }
    void SetTextRightIndent(int Value);
    // The top margin of a cell's text.
    int TextTopIndent() const { return FTextTopIndent; }
    void SetTextTopIndent(int Value);
    // Columns may be sized with the mouse at their header edges.
    bool ColumnsSizing() const { return FColumnsSizing; }
    void SetColumnsSizing(bool Value) { FColumnsSizing = Value; }

    // Fixed metrics of the painter; read by the model's automatic heights.
    int GridLineWidth() const { return FGridLineWidth; }
    // The default offset of a cell's image.
    int ImageLeftIndent() const { return FImageLeftIndent; }
    int ImageTopIndent() const { return FImageTopIndent; }
    // The size of a check box picture and its default offset in a cell.
    int CheckWidth() const { return FCheckWidth; }
    int CheckHeight() const { return FCheckHeight; }
    int CheckLeftIndent() const { return FCheckLeftIndent; }
    int CheckTopIndent() const { return FCheckTopIndent; }
    // The gap between a section's text and its sort mark, and the mark's top.
    int SortLeftIndent() const { return FSortLeftIndent; }
    int SortTopIndent() const { return FSortTopIndent; }

    // True while the grid is loading or reading a stream: the header and the
    // fixed count are then left alone until Loaded.
    bool IsLoadingOrReading() const;

    // --- update lock -------------------------------------------------------------
    // While the lock is held no invalidation reaches the window and a resize
    // does not recompute the scroll ranges.
    void LockUpdate();
    // Releases the lock; Redraw repaints the whole control when the last lock
    // goes.
    void UnLockUpdate(bool Redraw);
    // The depth of the update lock.
    int UpdateLock() const { return FUpdateLock; }

    // Repaints the whole control, only when it has a parent and no lock is held.
    void Invalidate() override;

    // Without a parent the client area is the control's own size, so that
    // geometry can be computed before any window exists.
    TRect ClientRect() const override;
    TPoint ClientOrigin() const override;

    // --- factories ---------------------------------------------------------------
    // Factories of the columns and header sections the collections make; a
    // subclass overrides them (or GetColumnClass) to use its own kinds.
    virtual TCustomGridColumn* CreateColumn(TGridColumns* AColumns);
    virtual TGridHeaderSection* CreateHeaderSection(TGridHeaderSections* Sections);
    // The class of the columns CreateColumn makes (TGridColumn).
    virtual TGridColumnClass GetColumnClass() const;

    // --- events --------------------------------------------------------------------
    // Whether a cell may take the cursor; Accept comes in from the column's
    // TabStop.
    TGridCellAcceptCursorEvent OnCellAcceptCursor;
    // A cell was clicked with the mouse.
    TGridCellClickEvent OnCellClick;
    // Before a tips window is shown for a cell; AllowTips comes in true.
    TGridCellTipsEvent OnCellTips;
    // The cursor cell or its selected state changed.
    TGridChangedEvent OnChange;
    // The columns changed (last step of the grid's reaction).
    TNotifyEvent OnChangeColumns;
    // The editing state was set (the editor opened or closed).
    TNotifyEvent OnChangeEditing;
    // AllowEdit changed.
    TNotifyEvent OnChangeEditMode;
    // The fixed settings changed.
    TNotifyEvent OnChangeFixed;
    // The rows settings changed.
    TNotifyEvent OnChangeRows;
    // Before the cursor moves; the handler may change the target cell and the
    // selected flag.
    TGridChangingEvent OnChanging;
    // A cell's check box was clicked; the host toggles its state.
    TGridCellNotifyEvent OnCheckClick;
    // A column is sized to its contents (a double click on its header edge);
    // Width comes in as the width proposed.
    TGridColumnResizeEvent OnColumnAutoSize;
    // Repeatedly while a column is sized with the mouse; the handler may change
    // Width.
    TGridColumnResizeEvent OnColumnResizing;
    // Sizing a column with the mouse ends; the handler may change Width.
    TGridColumnResizeEvent OnColumnResize;
    // Before the grid paints itself; clearing DefaultDrawing paints nothing else.
    TGridDrawEvent OnDraw;
    // Before one cell is painted; clearing DefaultDrawing leaves the cell to the
    // handler.
    TGridDrawCellEvent OnDrawCell;
    // Before one header section is painted, as OnDrawCell for cells.
    TGridDrawHeaderEvent OnDrawHeader;
    // A character typed into the editor; clearing Accept drops it.
    TGridAcceptKeyEvent OnEditAcceptKey;
    // The editor's ellipsis button was pressed (or Ctrl+Return).
    TGridCellNotifyEvent OnEditButtonPress;
    // Editing a cell was cancelled (Escape).
    TGridCellNotifyEvent OnEditCanceled;
    // Whether the editor may change the cell's text; asked before a change.
    TGridEditCanModifyEvent OnEditCanModify;
    // The editor's text changed.
    TGridCellNotifyEvent OnEditChange;
    // The editor's drop-down list closes; Accept says whether the chosen item
    // goes into the text.
    TGridEditCloseUpEvent OnEditCloseUp;
    // The value after the editor's text (a double click on a pick-list cell);
    // Value comes in as the text.
    TGridTextEvent OnEditSelectNext;
    // Before a cell is painted: the canvas holds the default brush and font,
    // which the handler may change.
    TGridCellColorsEvent OnGetCellColors;
    // The index into Images of a cell's image; -1 for none.
    TGridCellImageEvent OnGetCellImage;
    // Where a cell's image sits inside the cell.
    TGridCellIndentEvent OnGetCellImageIndent;
    // The area the pointer must stay in for a cell's tip to stay shown; the
    // cell's editor rectangle comes in.
    TGridRectEvent OnGetCellHintRect;
    // The text of a cell, asked whenever it is needed: painting, measuring,
    // tips, searching, copying, editing. The grid keeps none.
    TGridTextEvent OnGetCellText;
    // Where a cell's text starts inside the cell.
    TGridCellIndentEvent OnGetCellTextIndent;
    // Where a cell's check box is aligned.
    TGridCheckAlignmentEvent OnGetCheckAlignment;
    // The picture of a user-defined check (gcUserDefine).
    TGridCheckImageEvent OnGetCheckImage;
    // Where a cell's check box sits inside the cell.
    TGridCellIndentEvent OnGetCheckIndent;
    // Which check a cell carries (none, check box, radio button, user-defined).
    TGridCheckKindEvent OnGetCheckKind;
    // How a cell's check stands.
    TGridCheckStateEvent OnGetCheckState;
    // The items of the editor's drop-down list.
    TGridEditListEvent OnGetEditList;
    // Where the editor's drop-down list is placed.
    TGridRectEvent OnGetEditListBounds;
    // The edit mask of a cell; the column's EditMask comes in.
    TGridTextEvent OnGetEditMask;
    // The editor of a cell: plain, with an ellipsis button or a drop-down list.
    TGridEditStyleEvent OnGetEditStyle;
    // The text the editor opens with; the cell's text comes in.
    TGridTextEvent OnGetEditText;
    // Before a header section is painted, as OnGetCellColors for cells.
    TGridHeaderColorsEvent OnGetHeaderColors;
    // The index into Images of a header section's image.
    TGridHeaderImageEvent OnGetHeaderImage;
    // The sort mark a header section shows; sdNone comes in.
    TGridSortDirectionEvent OnGetSortDirection;
    // The sort mark's picture, loaded with the default one for the direction.
    TGridSortImageEvent OnGetSortImage;
    // Where the tips window of a cell is placed.
    TGridRectEvent OnGetTipsRect;
    // The text of a cell's tip; the cell's text comes in.
    TGridTextEvent OnGetTipsText;
    // A header section was clicked (with ColumnClick).
    TGridHeaderClickEvent OnHeaderClick;
    // Before a header section's click is taken; clearing AllowClick refuses it.
    TGridHeaderClickingEvent OnHeaderClicking;
    // The editor's text goes back to the cell; the host stores it, or refuses
    // it by raising an exception (the editor then stays open with the text).
    TGridTextEvent OnSetEditText;

    // --- operations that fire the events ----------------------------------------------
    // Each computes the default first, then hands it to the handler (when one
    // is assigned) in its var parameter; with no handler the default stands.
    virtual void CellClick(TGridCell Cell, TShiftState Shift, int X, int Y);
    virtual bool CellTips(TGridCell Cell);
    // Fire the change events of the cursor (OnChange), the columns, the
    // editing state, the edit mode, the fixed settings and the rows.
    virtual void Change(TGridCell Cell, bool Selected);
    virtual void ChangeColumns();
    virtual void ChangeEditing();
    virtual void ChangeEditMode();
    virtual void ChangeFixed();
    virtual void ChangeRows();
    // Fires OnChanging.
    virtual void Changing(TGridCell& Cell, bool& Selected);
    // Fires OnCheckClick.
    virtual void CheckClick(TGridCell Cell);
    // Fire OnColumnAutoSize, OnColumnResize and OnColumnResizing with the
    // width proposed, which the handler may change.
    virtual void ColumnAutoSize(int Column, int& Width);
    virtual void ColumnResize(int Column, int& Width);
    virtual void ColumnResizing(int Column, int& Width);
    // The editor's questions and reports, each firing its event: the button, a
    // typed key (true: accepted), a cancelled edit, whether the text may change
    // and be undone, a change, the list's close, the next value.
    virtual void EditButtonPress(TGridCell Cell);
    virtual bool EditAcceptKey(TGridCell Cell, char32_t Key);
    virtual void EditCanceled(TGridCell Cell);
    virtual bool EditCanModify(TGridCell Cell);
    virtual bool EditCanUndo(TGridCell Cell);
    virtual void EditChange(TGridCell Cell);
    virtual void EditCloseUp(TGridCell Cell, int ItemIndex, bool& Accept);
    virtual void EditSelectNext(TGridCell Cell, std::string& Value);
    // The questions about a cell, each computing the default and firing its
    // event: colours, image and its offset, text and its offset, check
    // alignment, picture, offset, kind and state, the editor's list, its
    // bounds, the mask, the style and the text.
    virtual void GetCellColors(TGridCell Cell, TCanvas* ACanvas);
    virtual int GetCellImage(TGridCell Cell);
    virtual TPoint GetCellImageIndent(TGridCell Cell);
    virtual std::string GetCellText(TGridCell Cell);
    virtual TPoint GetCellTextIndent(TGridCell Cell);
    virtual TAlignment GetCheckAlignment(TGridCell Cell);
    virtual void GetCheckImage(TGridCell Cell, TBitmap* CheckImage);
    virtual TPoint GetCheckIndent(TGridCell Cell);
    virtual TGridCheckKind GetCheckKind(TGridCell Cell);
    virtual TCheckBoxState GetCheckState(TGridCell Cell);
    virtual void GetEditList(TGridCell Cell, TStrings* Items);
    virtual void GetEditListBounds(TGridCell Cell, TRect& Rect);
    virtual std::string GetEditMask(TGridCell Cell);
    virtual TGridEditStyle GetEditStyle(TGridCell Cell);
    virtual std::string GetEditText(TGridCell Cell);
    // The questions about a header section: colours, image, sort direction and
    // sort picture.
    virtual void GetHeaderColors(TGridHeaderSection* Section, TCanvas* ACanvas);
    virtual int GetHeaderImage(TGridHeaderSection* Section);
    virtual TGridSortDirection GetSortDirection(TGridHeaderSection* Section);
    virtual void GetSortImage(TGridHeaderSection* Section, TBitmap* SortImage);
    // The text of a cell's tip (OnGetTipsText).
    virtual std::string GetTipsText(TGridCell Cell);
    // Fire OnHeaderClick and OnHeaderClicking.
    virtual void HeaderClick(TGridHeaderSection* Section);
    virtual void HeaderClicking(TGridHeaderSection* Section, bool& AllowClick);
    // Whether a cell may take the cursor (OnCellAcceptCursor), carries a check
    // box, an image, is read-only, and whether a section carries an image.
    virtual bool IsCellAcceptCursor(TGridCell Cell);
    virtual bool IsCellHasCheck(TGridCell Cell);
    virtual bool IsCellHasImage(TGridCell Cell);
    virtual bool IsCellReadOnly(TGridCell Cell);
    virtual bool IsHeaderHasImage(TGridHeaderSection* Section);
    // Hands the editor's text to the host (OnSetEditText), which may raise to
    // refuse it.
    virtual void SetEditText(TGridCell Cell, std::string& Value);

    // --- editing (GridEditing.cpp) ------------------------------------------------------
    // Editing is true while the editor is shown and active; assigning it
    // opens the editor (true) or hands its text to the host and closes it
    // (false), and fires OnChangeEditing on every assignment.
    void SetEditing(bool Value);
    // Whether the editor may open: AllowEdit, a scrollable column and a row,
    // a window, and the focus (or AlwaysEdit); not while loading.
    virtual bool EditCanShow(TGridCell Cell);
    // The class of the editor for Cell (TGridEdit by default).
    virtual TGridEditClass GetEditClass(TGridCell Cell);
    // Opens the editor on the cursor cell when it may open there.
    virtual void ShowEdit();
    // Opens the editor and queues Ch for it, so the character arrives once the
    // editor is shown and focused (and replaces the selected text).
    virtual void ShowEditChar(char32_t Ch);
    // Ends the edit: SetEditing(false), which hands the text to the host and
    // closes the editor unless AlwaysEdit keeps it; a refusal leaves it open.
    virtual void ApplyEdit();
    // Drops the editor's text (OnEditCanceled): the editor closes, or with
    // AlwaysEdit shows the cell's text again.
    virtual void CancelEdit();
    // Undoes the last change in the open editor, when OnEditCanUndo allows.
    virtual void UndoEdit();
    // Hands the editor's text to the host (SetEditText) without closing the
    // editor; a refusal raises with the text left in the editor.
    virtual void UpdateEditText();
    // Hides the editor without applying it; an open edit is cancelled with
    // OnEditCanceled (editing switched off, no editor can be shown).
    void AbandonEdit();
    // Hands the editor's text to the host now (for hosts that read the cell
    // while it is being edited).
    virtual void UpdateText();

    // --- the clipboard (GridKeys.cpp) ------------------------------------------------------
    // What Ctrl+C and Ctrl+Insert copy when the editor is not open: the
    // cursor cell's text, or with RowSelect the texts of the cursor row's
    // visible columns joined by tabs (a text holding a tab, a line break or
    // a double quote is quoted, so that a spreadsheet pastes it back into one
    // cell). Empty without a cursor cell.
    virtual std::string GetClipboardText();
    // Puts GetClipboardText on the clipboard; while the editor is open it is
    // the editor that copies. Nothing is copied without a cursor cell.
    virtual void CopyToClipboard();

    // --- update operations -------------------------------------------------------------
    // The steps of the update pipelines (GridLayout.cpp).
    virtual void UpdateColors();
    virtual void UpdateFixed();
    virtual void UpdateFonts();
    virtual void UpdateHeader();
    virtual void UpdateRows();
    virtual void UpdateScrollBars();
    virtual void UpdateVisOriginSize();
    // Re-applies the visible origin as scroll positions.
    virtual void UpdateScrollPos();
    virtual void UpdateCursor();   // GridCursor.cpp
    virtual void UpdateFocus();    // GridKeys.cpp
    // The editor after a change of the cursor or the settings (GridEditing.cpp).
    virtual void UpdateEdit(bool Activate);
    virtual void UpdateEditContents(bool SaveText);
    // Hides the editor; the edit cell becomes none.
    virtual void HideEdit();
    // Repaints the editor.
    void InvalidateEdit();
    // Invalidation of areas (GridLayout.cpp; InvalidateClientRect GridView.cpp).
    virtual void InvalidateFocus();
    void InvalidateClientRect(TRect R);
    void InvalidateGrid();

    // --- geometry (GridLayout.cpp) ------------------------------------------------------
    // Areas, sums and cell tests that the pipelines need.
    virtual TRect GetHeaderRect() const;
    virtual TRect GetGridRect() const;
    virtual TRect GetFixedRect() const;
    int GetFixedWidth() const;
    int GetGridHeight() const;
    int GetColumnsWidth(int First, int Last) const;
    int GetFirstImageColumn() const;
    // Whether a cell lies inside the columns and rows and, for IsCellValid and
    // with CheckVisible, in a visible column; whether it is the focused one, and
    // whether the focus may be drawn.
    bool IsCellValid(TGridCell Cell) const;
    bool IsCellValidEx(TGridCell Cell, bool CheckPosition, bool CheckVisible) const;
    bool IsCellFocused(TGridCell Cell) const;
    bool IsFocusAllowed() const;
    // The fixed area is drawn raised (not flat) and exists: indents of
    // images, checks and texts move down by one pixel then.
    bool IsFixed3D() const;

    // Cell geometry, hit tests and header lookups. All in client
    // coordinates, recomputed from the settings on every call.
    virtual TRect GetFocusRect();
    virtual TRect GetEditRect(TGridCell Cell);
    virtual int GetColumnAt(int X, int Y) const;
    virtual int GetRowAt(int X, int Y) const;
    virtual TGridCell GetCellAt(int X, int Y) const;
    // Scrolls so that Cell shows (PartialOK: a part is enough).
    virtual void MakeCellVisible(TGridCell Cell, bool PartialOK);
    // How far the scrollable area is scrolled, in pixels; and the height of a
    // run of rows.
    TPoint GetGridOrigin() const;
    int GetRowsHeight(int First, int Last) const;
    // Only Left and Right (GetColumnLeftRight) or Top and Bottom
    // (GetRowTopBottom) of these two are meaningful.
    TRect GetColumnLeftRight(int Column) const;
    TRect GetRowTopBottom(int Row) const;
    TRect GetColumnRect(int Column) const;
    TRect GetRowRect(int Row) const;
    TRect GetRowsRect(int Row1, int Row2) const;
    TRect GetCellRect(TGridCell Cell) const;
    TRect GetCellsRect(TGridCell Cell1, TGridCell Cell2) const;
    int GetColumnMaxWidth(int Column);
    TGridHeaderSection* GetHeaderSection(int ColumnIndex, int Level) const;
    TGridHeaderSection* GetSectionAt(int X, int Y) const;
    TGridHeaderSection* GetResizeSectionAt(int X, int Y) const;
    // Whether a cell shows on screen (PartialOK: a part is enough).
    bool IsCellVisible(TGridCell Cell, bool PartialOK) const;
    // Repaints one column.
    void InvalidateColumn(int Column);
    // The parts of a cell. The check box is empty when the cell shows none;
    // clicks are hit-tested with it.
    virtual TRect GetCheckRect(TGridCell Cell);
    virtual TRect GetCellImageRect(TGridCell Cell);
    // Measures a cell text the way PaintText lays it out (margins LeftIndent
    // and TextRightIndent, TopIndent from the top).
    virtual TRect GetTextRect(TCanvas* ACanvas, TRect Rect, int LeftIndent, int TopIndent, TAlignment Alignment,
                              bool WantReturns, bool WordWrap, const std::string& Text);
    virtual TRect GetCellTextBounds(TGridCell Cell);

    // Hiding and showing the xor focus frame, which geometry and scrolling
    // call around what they invalidate (GridPaintLines.cpp).
    virtual void HideFocus();
    // Draws the xor focus frame again.
    virtual void ShowFocus();

    // --- painting (GridPaint.cpp, GridPaintHeader.cpp, GridPaintLines.cpp) --------------
    // The painters of the control's parts. Paint calls them in this order,
    // narrowing the clipping region after each part so that nothing is
    // painted twice: header, free field, fixed area, cells, focus, grid lines.
    virtual void PaintCells();
    virtual void PaintCell(TGridCell Cell, TRect Rect);
    virtual void PaintFixed();
    virtual void PaintFixedGrid();
    virtual void PaintFreeField();
    virtual void PaintFocus();
    virtual void PaintGridLines();
    virtual void PaintHeaders(bool DrawFixed);
    virtual void PaintHeaderSections(TGridHeaderSections* Sections, bool DrawFixed);
    virtual void PaintHeader(TGridHeaderSection* Section, TRect Rect);
    // Count points, two per line, filled one pixel wide with the 2 x 2 dot
    // pattern that follows the horizontal scroll position.
    void PaintDotLines(const TPoint* Points, int Count);
    // Draws a cell text the way every part of the grid lays it out (margins
    // LeftIndent and TextRightIndent, TopIndent from the top); GetTextRect
    // measures it.
    virtual void PaintText(TCanvas* ACanvas, TRect Rect, int LeftIndent, int TopIndent, TAlignment Alignment,
                           bool WantReturns, bool WordWrap, const std::string& Text);
    // The grid line colour on a background, changed when it would vanish.
    virtual TColor GetGridLineColor(TColor BkColor);
    // An xor frame over a cell's edit rectangle for hosts that show a drop
    // target; a second call removes it.
    virtual void DrawDragRect(TGridCell Cell);
    // The xor line of a column-sizing drag at FColResize.Pos; drawing it
    // twice removes it.
    void PaintResizeLine();

    // --- cell tips (GridTips.cpp) -------------------------------------------------------
    // The rectangles of a cell's tips window and of its hint, and the class of
    // the tips window; each fires its event.
    virtual TRect GetTipsRect(TGridCell Cell);
    virtual TRect GetCellHintRect(TGridCell Cell);
    virtual TGridTipsWindowClass GetTipsWindowClass();
    // The cell and text of the tip being shown; (-1, -1) and empty when none.
    TGridCell TipsCell() const { return FTipsCell; }
    const std::string& TipsText() const { return FTipsText; }

    // --- cursor and selection (GridCursor.cpp) ----------------------------------
    // Writing CellFocused moves the cursor there with the current selection
    // flag and scrolls it into view; writing Col keeps the row.
    void SetCellFocused(TGridCell Value) { SetCursor(Value, FCellSelected, true); }
    void SetCol(int Value) { SetCellFocused(GridCell(Value, FCellFocused.Row)); }
    // The control's mouse cursor shape keeps its setter beside the grid's
    // SetCursor, which moves the cursor cell.
    using TControl::SetCursor;
    // A search for an acceptable cell asks about at most this many
    // candidates and then says nothing was found, so that a key press or a
    // change of the rows costs the same on a grid of any size in which few
    // cells take the cursor.
    static constexpr int CursorScanLimit = 50000;
    // The cell a cursor move of Kind from Cell leads to: the first one on
    // the way that IsCellAcceptCursor accepts; where there is none the move
    // does not go on.
    virtual TGridCell GetCursorCell(TGridCell Cell, TGridCursorMove Kind);
    // Corrects a cursor target: the cell is brought into the scrollable
    // columns and the rows and then to the nearest cell that accepts the
    // cursor; AlwaysSelected keeps Selected, and a grid without cells
    // selects nothing.
    virtual void UpdateSelection(TGridCell& Cell, bool& Selected);
    // The one way the cursor cell and the selection flag change. Visible
    // asks for scrolling the cell completely into view.
    virtual void SetCursor(TGridCell Cell, bool Selected, bool Visible);
    // Hide and show the cursor: its focus area, or the editor standing in it.
    virtual void HideCursor();
    // Shows the cursor again after HideCursor.
    virtual void ShowCursor();
    // Moves the cursor to the empty cell, with OnChanging and OnChange, when
    // no cell can take it (UpdateCursor).
    void SetCursorEmpty();
    // Searches the cell texts row by row from the row after (frDown) or
    // before StartCell's; never wraps, never moves the cursor.
    virtual bool FindText(const std::string& Text, TGridCell StartCell, TFindOptions Options, TGridCell& FoundCell);

    // --- focus (GridKeys.cpp) ---------------------------------------------------
    // Takes the focus before a mouse action or an edit; false when it was
    // refused (TabStop false, another control kept it).
    bool AcquireFocus();
    // The grid or a window inside it (the editor) has the keyboard focus.
    bool IsActiveControl() const;

    // --- mouse (GridMouse.cpp) ---------------------------------------------------
    // What a held mouse button is doing: nothing, sizing a column, or pressing
    // a header section.
    TGridMouseTracking MouseTracking() const { return FMouseTracking; }
    // A column is being sized, or a header section held down.
    bool ColResizing() const { return FMouseTracking == mtColResizing; }
    // A header section is held down.
    bool HeaderClicking() const { return FMouseTracking == mtHeaderClicking; }
    // The section drawn pressed: the one held down while the mouse is over
    // it (any section when Section is nullptr).
    virtual bool IsHeaderPressed(TGridHeaderSection* Section) const;
    // The xor sizing line is on screen: painters that repaint under it draw
    // it again at their end (PaintResizeLine at FColResize.Pos).
    bool IsResizeLineShown() const;

    // --- assistive technology (GridAccessibility.cpp) ----------------------------
    // Accessible columns are the visible columns in order; rows are the
    // grid's rows. Subclasses that show something else per row override these.
    int AccessibleRowCount() override;
    int AccessibleColumnCount() override;
    std::string AccessibleCellText(int Row, int Column) override;
    std::string AccessibleColumnHeaderText(int Column) override;
    bool AccessibleFocusedCell(int& Row, int& Column) override;
    bool AccessibleCellSelected(int Row, int Column) override;
    TRect AccessibleCellRect(int Row, int Column) override;
    TRect AccessibleColumnHeaderRect(int Column) override;
    bool AccessibleCellAt(int X, int Y, int& Row, int& Column) override;
    TWinControl* AccessibleEditor() override;
    // The grid column of an accessible column and back; -1 when there is none.
    int AccessibleToColumn(int Column) const;
    // The accessible column of a grid column; -1 for a hidden one.
    int ColumnToAccessible(int Column) const;

protected:
    // Factories of the owned objects. A C++ constructor only reaches the
    // overrides of the class being constructed, so the base constructor gets
    // the base objects; a subclass that overrides a factory calls
    // RecreateOwnedObjects() in its own constructor to have its kinds made
    // (nothing refers to the first ones yet, so they are simply replaced).
    virtual std::unique_ptr<TGridScrollBar> CreateScrollBar(int Kind);
    virtual std::unique_ptr<TGridHeader> CreateHeader();
    virtual std::unique_ptr<TGridColumns> CreateColumns();
    virtual std::unique_ptr<TCustomGridRows> CreateRows();
    virtual std::unique_ptr<TCustomGridFixed> CreateFixed();
    // Makes an editor of EditClass (TGridEdit when it is nullptr) owned by the
    // grid; UpdateEdit parents it and sets its Grid.
    virtual TCustomGridEdit* CreateEdit(TGridEditClass EditClass);
    // Frees the owned objects and makes them again through the factories
    // (for a subclass whose overrides the base constructor could not reach).
    void RecreateOwnedObjects();

    // After a form description was read: the fixed count, the header, colours,
    // fonts, the editor and the cursor are brought in line.
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void ChangeScale(int M, int D) override;
    void Resize() override;
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;

    // Reactions to the toolkit's notifications.
    void CMFontChanged(TMessage& Message) override;
    void CMColorChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMCtl3DChanged(TMessage& Message) override;
    void CMShowHintChanged(TMessage& Message) override;
    void CMCancelMode(TMessage& Message) override;
    // A cancel request reaches the editor (its drop-down list) before the
    // grid.
    void WMCancelMode(TMessage& Message) override;
    // The grid stops being the active control: the edit is applied first
    // (GridEditing.cpp).
    void CMExit(TMessage& Message) override;
    void WMEraseBkgnd(TMessage& Message) override;
    // Painting: double buffering around the ordinary paint (GridPaint.cpp),
    // and the cell tips offered to the hint machinery (GridTips.cpp).
    void WMPaint(TMessage& Message) override;
    void Paint() override;
    // The hint machinery asks for a tip: the cell under the pointer whose text
    // does not fit, its text, rectangle and window.
    void CMHintShow(TMessage& Message) override;
    // The window's own scroll bars go to HorzScrollBar / VertScrollBar
    // (GridScrollBar.cpp).
    void WMHScroll(TMessage& Message) override;
    // The vertical bar's messages go to VertScrollBar.
    void WMVScroll(TMessage& Message) override;

    // Keys: the dialog-code query, typing that starts an edit, the navigation
    // keys and Return/Escape, focus gained and lost (GridKeys.cpp).
    void WMGetDlgCode(TMessage& Message) override;
    void WMChar(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;

    // Mouse: the click filter, hit test and sizing cursor, the hooks and the
    // two drags in the header (GridMouse.cpp).
    void WndProc(TMessage& Message) override;
    // Notes the press's time for the editor, so that a quick second click
    // on the editor this press opened counts as a double click there.
    void WMLButtonDown(TMessage& Message) override;
    // Remembers where the mouse is, for the sizing cursor.
    void WMNCHitTest(TMessage& Message) override;
    // The sizing cursor over a section's sizing edge.
    void WMSetCursor(TMessage& Message) override;
    // A press in the header starts sizing a column or holding a section; in
    // the cells it moves the cursor (a press on a check box fires
    // OnCheckClick, a double click opens the editor); a move follows the
    // drag; a release ends it.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // Sizing a column: starts at a section's edge, follows the mouse (the
    // sizing line, or the column itself with ColumnsFullDrag), and ends, or is
    // abandoned (Abort: the column keeps its width).
    void StartColResize(TGridHeaderSection* Section, int X);
    // Follows the mouse while a column is sized.
    void StepColResize(int X, int Y);
    // Ends the sizing (Abort: the column keeps its width).
    void StopColResize(bool Abort);
    // Holding a section like a button: pressed, drawn pressed while the mouse is
    // over it, and clicked (OnHeaderClick) when let go there; Abort clicks
    // nothing.
    void StartHeaderClick(TGridHeaderSection* Section, int X, int Y);
    // Follows the mouse while a section is held down.
    void StepHeaderClick(int X, int Y);
    // Lets the section go: clicked when the mouse is over it (Abort: not).
    void StopHeaderClick(bool Abort);

    // The change callbacks of the owned objects (the update pipelines).
    void ColumnsChange(TObject* Sender);
    // After a change of the columns the cursor and the edit cell follow
    // their own column to its new index (FColumnIDs holds the IDs of the
    // columns as they were). A column that is gone leaves the cursor at its
    // old index, for UpdateCursor to settle.
    void FollowColumns();
    // A column is about to go while it is still whole and in its place: an
    // open edit of its cell is applied now, as there is no cell to hand it to
    // afterwards. The removal cannot be abandoned (it may be a destructor),
    // so a refused text is cancelled with its event and the refusal goes to
    // the application's error display.
    void ColumnLeaving(TCustomGridColumn* Column);
    // The fixed settings changed.
    void FixedChange(TObject* Sender);
    // The rows changed.
    void RowsChange(TObject* Sender);
    // The header changed.
    void HeaderChange(TObject* Sender);
    // The end the pipelines share, in their order: scroll ranges, visible
    // origin and size, the reader's table when the row or column count may
    // have changed (TableChanged), the cursor when its cell may be gone or
    // refuse it (CursorChanged), the editor, the repaint. A host's refusal
    // of the edit on the way is returned, for the caller to raise once its
    // pipeline has run to the end.
    [[nodiscard]] std::exception_ptr UpdateAfterChange(bool TableChanged, bool CursorChanged);
    // The images changed: the cells repaint and the rows' height follows.
    void ImagesChange(TObject* Sender);
    // Before a scroll: a shown hint goes, and with FocusOnScroll the grid
    // takes the focus.
    void HorzScrollChanging(TObject* Sender, int ScrollCode, int& ScrollPos);
    // Before a vertical scroll, as before a horizontal one.
    void VertScrollChanging(TObject* Sender, int ScrollCode, int& ScrollPos);
    // After a scroll: the visible origin and the editor follow.
    void HorzScrollChange(TObject* Sender);
    // After a vertical scroll, as after a horizontal one.
    void VertScrollChange(TObject* Sender);

    // Cursor and editor state, owned by the cursor and editing code.
    TGridCell FCellFocused{0, 0};
    bool FCellSelected = false;
    // The visible origin and size (VisOrigin, VisSize).
    TGridCell FVisOrigin{0, 0};
    TGridCell FVisSize{0, 0};
    TCustomGridEdit* FEdit = nullptr;   // a child control owned by the grid
    TGridEditClass FEditClass = nullptr; // the class FEdit was made of
    // The cell the editor stands in; (-1, -1) while it is hidden.
    TGridCell FEditCell{-1, -1};
    // The editing flag: Editing is this and an editor.
    bool FEditing = false;
    // The IDs of the columns when the columns last reported a change.
    std::vector<int> FColumnIDs;
    // While the cursor moves with the keyboard focus in the editor, the
    // editor is not hidden on the way (FEditFollowing): it stays where the
    // focus is and is loaded and placed for the new cell. FEditParked says
    // that it was meant to be hidden meanwhile.
    bool FEditFollowing = false;
    bool FEditParked = false;
    // The cell whose tip is shown and its text (GridTips.cpp).
    TGridCell FTipsCell{-1, -1};
    std::string FTipsText;
    // The editor sets FEditing and FCellSelected when it is shown and hidden.
    friend class TCustomGridEdit;
    // The columns report their leaving (ColumnLeaving).
    friend class TCustomGridColumn;
    friend class TGridColumns;

    // Mouse tracking (GridMouse.cpp): FMouseTracking names the drag in
    // progress, and each drag keeps its fields in a struct of its own, set
    // when the drag starts.
    TGridMouseTracking FMouseTracking = mtNone;

    // Sizing a column by its header border: meaningful while FMouseTracking
    // is mtColResizing after StartColResize. (A double click that fits a
    // column holds mtColResizing only around its SetWidth, without a drag:
    // the fields keep what the last drag left.)
    struct TColResizeDrag {
        TGridHeaderSection* Section = nullptr;   // the section being sized
        int Index = 0;       // its ResizeColumnIndex; may lie beyond the columns
        int Offset = 0;      // the section's right edge minus the mouse X at the start
        // Left: left edge of the sized column (or section); Right: its right
        // edge at the start; Top/Bottom: the extent of the sizing line.
        TRect Rect;
        int Pos = 0;         // X of the sizing line: the new right edge
        int MinWidth = 0;    // the limits every proposed width is clamped to
        // The limits every proposed width is clamped to.
        int MaxWidth = 0;
        int Count = 0;       // mouse steps since the start; 0: no line drawn yet
    };
    // The column sizing in progress, or the last one.
    TColResizeDrag FColResize;

    // Holding a header section down like a button: Section and Rect are
    // meaningful while FMouseTracking is mtHeaderClicking; Pressed is false
    // whenever no such drag runs (the drag clears it as it ends).
    struct THeaderClickDrag {
        TGridHeaderSection* Section = nullptr;   // the section held down
        TRect Rect;            // the section's bounds when the press began
        bool Pressed = false;  // the mouse is over it: drawn pressed
    };
    // The header section held down, while one is.
    THeaderClickDrag FHeaderClick;

    // The names under which subclasses read and set these fields (the test
    // grids do): references to the fields of the structs above.
    int& FColResizePos = FColResize.Pos;
    int& FColResizeCount = FColResize.Count;
    // The section held down, and whether it is drawn pressed.
    TGridHeaderSection*& FHeaderClickSection = FHeaderClick.Section;
    bool& FHeaderClickState = FHeaderClick.Pressed;

private:
    void CreateOwnedObjects();
    // Detaches the owned objects' callbacks, then frees the objects (the
    // image change link stays).
    void FreeOwnedObjects();
    void ScrollChanging();
    void ScrollChange();
    // False until every owned object exists: notifications the toolkit sends
    // while the control itself is being built must not reach the pipelines.
    bool FOwnedObjectsReady = false;

    std::unique_ptr<TGridScrollBar> FHorzScrollBar;
    std::unique_ptr<TGridScrollBar> FVertScrollBar;
    std::unique_ptr<TGridHeader> FHeader;
    std::unique_ptr<TGridColumns> FColumns;
    std::unique_ptr<TCustomGridRows> FRows;
    std::unique_ptr<TCustomGridFixed> FFixed;
    std::unique_ptr<TChangeLink> FImagesLink;
    std::unique_ptr<TBitmap> FCheckBoxBitmap;
    std::unique_ptr<TBitmap> FRadioButtonBitmap;
    std::unique_ptr<TBitmap> FCheckBuffer;
    std::unique_ptr<TBitmap> FSortAscendingBitmap;
    std::unique_ptr<TBitmap> FSortDescendingBitmap;
    std::unique_ptr<TBitmap> FSortBuffer;
    std::unique_ptr<TBitmap> FLinePattern;

    bool FFlatScrollBars = false;
    TImageList* FImages = nullptr;      // kept valid by removal notification
    int FImageLeftIndent = 2;
    int FImageTopIndent = 1;
    bool FImageHighlight = true;
    int FImageIndexDef = 0;
    TBorderStyle FBorderStyle = bsSingle;
    bool FFlatBorder = false;
    bool FHideSelection = false;
    bool FShowHeader = true;
    bool FGridLines = true;
    int FGridLineWidth = 1;
    TGridStyles FGridStyle{gsHorzLine, gsVertLine};
    TColor FGridColor = clSilver;
    bool FEndEllipsis = true;
    bool FShowFocusRect = true;
    bool FAlwaysSelected = false;
    bool FRowSelect = false;
    bool FRightClickSelect = true;
    bool FAllowSelect = true;
    bool FFocusOnScroll = false;
    TGridCursorKeys FCursorKeys{gkArrows, gkMouse};
    int FTextLeftIndent = 6;
    int FTextRightIndent = 6;
    int FTextTopIndent = 2;
    // While PaintCells runs: the colour it filled the visible cells with
    // first (clNone otherwise); a cell's part of that colour is not filled
    // again.
    TColor FCellsBackground = clNone;
    // Where the last hit test (WM_NCHITTEST) found the mouse, in client
    // coordinates; the mouse cursor's shape is chosen by it.
    TPoint FHitTest{0, 0};
    bool FColumnsSizing = true;
    bool FColumnsFullDrag = false;
    bool FColumnClick = true;
    int FUpdateLock = 0;
    bool FAllowEdit = false;
    bool FAlwaysEdit = false;
    bool FReadOnly = false;
    bool FShowCellTips = false;
    bool FCheckBoxes = false;
    TGridCheckStyle FCheckStyle = csWin95;
    int FCheckWidth = 16;
    int FCheckHeight = 16;
    int FCheckLeftIndent = 0;
    int FCheckTopIndent = 0;
    int FSortLeftIndent = 10;
    int FSortTopIndent = 0;
    bool FDoubleBuffered = false;
};

// The published grid: the properties and events above with their defaults;
// it adds no behaviour.
class TGridView : public TCustomGridView {
public:
    // A grid owned by AOwner (nullptr: by nobody).
    explicit TGridView(TComponent* AOwner) : TCustomGridView(AOwner) {}
    std::string ClassName() const override { return "TGridView"; }
};
