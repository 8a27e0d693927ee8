// The data-aware grid: TCustomDBGridView implements it, TDBGridView only
// publishes it.
//
// Words of this grid, beside those of the plain grid (grid/GridView.h):
//
//   record window   the consecutive records the data link keeps buffered:
//                   as many as whole rows fit in the cells area. Grid row i
//                   shows window record i; Rows.Count is the window's record
//                   count, so the rows always fit and never scroll.
//   active record   the window index of the dataset's current record; the
//                   cursor row always equals it (UpdateCursorRow is the only
//                   code that moves the cursor row).
//   indicator       the column left of the header, fixed and cells areas
//                   that marks the current record with its state (browse,
//                   edit, insert).
//   cursor-move bracket  BeginCursorMove/EndCursorMove around key and mouse
//                   handling: the plain grid's cursor logic picks the target
//                   cell as usual, and the bracket turns a change of row into
//                   a move of the dataset by the row difference.
//   layout lock     BeginLayout/EndLayout around a rebuild of the columns
//                   from the fields; changes made by the rebuild itself do not
//                   end the default layout.
//
// Where the methods are:
//   DBGridView.cpp        construction, data source, notifications, layout,
//                         record window, factories, removal and loading
//   DBGridPaint.cpp       indicator geometry and painting, cell texts
//   DBGridNavigation.cpp  cursor row, cursor-move bracket, records, keys,
//                         mouse and wheel
//   DBGridColumns.cpp     columns, collection, rows, fixed
//   DBGridScrollBar.cpp   the vertical bar over the dataset
//   DBGridDataLink.cpp    the data link
//   DBGridEditing.cpp     which cells edit, the editor's text into the
//                         fields, insert, delete, leaving the grid
//   DBGridEdit.cpp        the editor and its lookup list
//   DBGridSort.cpp        ordering the table by a header click
#pragma once

#include "dbgrid/DBGridColumns.h"
#include "dbgrid/DBGridDataLink.h"
#include "grid/GridView.h"

#include <functional>
#include <memory>

class TChangeLink;
class TDBGridScrollBar;
class TDataSet;
class TDataSource;
class TField;
class TImageList;

// DataRow: the window row asked about; ImageIndex: preset with the grid's
// own choice (-1 for none).
using TDBGridIndicatorImageEvent = std::function<void(TObject* Sender, int DataRow, int& ImageIndex)>;
// AllowInsert: preset with AllowInsertRecord.
using TDBGridInsertEvent = std::function<void(TObject* Sender, bool& AllowInsert)>;
// AllowDelete: preset with AllowDeleteRecord; the handler replaces the question.
using TDBGridDeleteEvent = std::function<void(TObject* Sender, bool& AllowDelete)>;

// The data-aware grid with its properties open to subclasses: the records
// of DataSource's dataset as rows, its fields as columns, an indicator
// column for the current record, editing through the fields, insertion and
// deletion from the keyboard.
class TCustomDBGridView : public TCustomGridView {
public:
    // A grid with no data source, the default layout and the indicator on;
    // Tab, arrows and the mouse move the cursor, AllowEdit is on.
    explicit TCustomDBGridView(TComponent* AOwner);
    ~TCustomDBGridView() override;
    std::string ClassName() const override { return "TCustomDBGridView"; }

    // --- owned objects, typed ----------------------------------------------------
    // The grid's link to its data source.
    TDBGridDataLink* DataLink() const { return FDataLink.get(); }
    // The columns, rows and fixed settings, typed as the data-aware ones.
    TDBGridColumns* Columns() const { return static_cast<TDBGridColumns*>(TCustomGridView::Columns()); }
    // The rows: the records of the window.
    TDBGridRows* Rows() const { return static_cast<TDBGridRows*>(TCustomGridView::Rows()); }
    // The fixed settings.
    TDBGridFixed* Fixed() const { return static_cast<TDBGridFixed*>(TCustomGridView::Fixed()); }
    // The vertical bar over the dataset (DBGridScrollBar.h), unless a
    // subclass's CreateScrollBar made another kind: then nullptr.
    TDBGridScrollBar* DBVertScrollBar() const;

    // --- published -----------------------------------------------------------------
    // The data source whose dataset the grid shows; not owned.
    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    // Raises the data layer's error, leaving DataSource as it was, while
    // the link is writing a record.
    void SetDataSource(TDataSource* Value);
    // The columns are made from the dataset's visible fields whenever it
    // opens or its fields change; changing the columns by hand ends it.
    bool DefaultLayout() const { return FDefaultLayout; }
    void SetDefaultLayout(bool Value);
    // The indicator column left of the cells shows the current record's state.
    bool ShowIndicator() const { return FShowIndicator; }
    void SetShowIndicator(bool Value);
    // The indicator's width in pixels.
    int IndicatorWidth() const { return FIndicatorWidth; }
    void SetIndicatorWidth(int Value);
    // nullptr: the built-in images (triangle, I-beam, asterisk, two empty).
    TImageList* IndicatorImages() const { return FIndicatorImages; }
    void SetIndicatorImages(TImageList* Value);
    // The images the indicator draws with: IndicatorImages or the built-in ones.
    TImageList* ActiveIndicatorImages() const;
    // What a cell shows for a field that holds NULL, greyed, so that it
    // differs from an empty text; empty shows NULLs as empty cells.
    const std::string& NullText() const { return FNullText; }
    void SetNullText(const std::string& Value);

    // A click on a column's header orders a table (TTable) by the column's
    // field, a second click reverses the order, a third goes back to the
    // table's key order; the header shows the sort mark of the field the
    // table is ordered by first. Off by default: the header clicks then do
    // only what OnHeaderClick does.
    bool SortOnHeaderClick() const { return FSortOnHeaderClick; }
    void SetSortOnHeaderClick(bool Value);

    // The indicator image of a window row.
    TDBGridIndicatorImageEvent OnGetIndicatorImage;

    // --- fields and records ------------------------------------------------------------
    // The field of the cursor column; nullptr on a fixed column or none.
    TField* SelectedField() const;
    // Moves the cursor to another column of the current row.
    void SelectColumn(int Col);
    // The first column showing Field; nothing when none does.
    void SelectFieldColumn(TField* Field);
    // Down and Up as the keys do it: past the last record a new one is
    // appended (when insertion is allowed); an untouched new record is
    // dropped again by moving back off it. True when the current record
    // changed (a move, or a new record begun or dropped).
    virtual bool NextRecord();
    // Up as the key does it (see NextRecord).
    virtual bool PriorRecord();

    // The client area of the plain grid starts right of the indicator.
    TRect ClientRect() const override;

    // --- indicator geometry ----------------------------------------------------------
    // The indicator's rectangles in client coordinates: the whole column, its
    // header part, its part beside the cells, one window row's cell.
    TRect GetIndicatorRect() const;
    TRect GetIndicatorHeaderRect() const;
    TRect GetIndicatorFixedRect() const;
    TRect GetIndicatorCellRect(int DataRow) const;
    // Repaints the indicator, or one window row's cell of it.
    void InvalidateIndicator();
    void InvalidateIndicatorCell(int DataRow);
    // The image of a window row: -1 but on the active record, which shows
    // 0 (browse), 1 (edit) or 2 (insert); OnGetIndicatorImage decides last.
    virtual int GetIndicatorImage(int DataRow);
    // Whether a move of the record window may scroll the indicator's pixels
    // with the records and repaint only the cells of the old and the new
    // cursor row: true when every row's indicator cell is drawn alike but
    // for its image, and only the cursor record has one of its own. False
    // with an OnGetIndicatorImage handler, whose images may belong to window
    // rows rather than to records; then the whole indicator is repainted. A
    // subclass whose GetIndicatorImage gives other rows images says false.
    virtual bool IndicatorRowsAlike() const;

    // --- assistive technology (DBGridAccessibility.cpp) -----------------------------------
    // The indicator is the rows' headers: what it shows of each record's
    // state in words ("Current", "Editing", "Inserting"; nothing for the
    // other records).
    bool AccessibleHasRowHeaders() override;
    std::string AccessibleRowHeaderText(int Row) override;
    TRect AccessibleRowHeaderRect(int Row) override;
    bool AccessibleCellAt(int X, int Y, int& Row, int& Column) override;

    // --- the record window and the layout ----------------------------------------------
    // The window follows the grid: the row count from the records the link
    // holds, the cursor row from the active record, the columns from the
    // fields (UpdateLayout, bracketed by BeginLayout and EndLayout), the
    // indicator repainted.
    virtual void UpdateRowCount();
    virtual void UpdateCursorRow();
    virtual void UpdateLayout();
    // Opens the layout bracket: column changes made inside wait for its end.
    virtual void BeginLayout();
    // Closes the bracket; the last one rebuilds the layout unless SkipRebuild.
    virtual void EndLayout(bool SkipRebuild);
    // After a change of the indicator's settings (shown, width, images): the
    // header, bars, visible area, cursor and editor follow, and the grid
    // repaints.
    virtual void UpdateIndicator();
    // The base ranges, then the dataset's place on the vertical bar.
    void UpdateScrollBars() override;
    // Re-clamps the requested fixed count (not the clamped one) to the
    // columns.
    void UpdateFixed() override;
    // The depth of the layout bracket.
    int LayoutLock() const { return FLayoutLock; }

    // --- what the link reports -----------------------------------------------------------
    // The link's reports: the dataset opened or closed, its data changed, the
    // window scrolled by Distance records, one field (or the record) changed.
    virtual void DataActiveChanged(bool Active);
    virtual void DataChanged();
    virtual void DataScrolled(int Distance);
    virtual void DataRecordChanged(TField* Field);

    // --- overrides of the plain grid --------------------------------------------------------
    std::string GetCellText(TGridCell Cell) override;
    void PaintCell(TGridCell Cell, TRect Rect) override;
    // While a cell paints: a NULL greyed, and a number too wide for the cell
    // rounded to the digits that fit (or shown as #), never clipped into
    // another number. The tip and the editor keep the full text.
    void PaintText(TCanvas* ACanvas, TRect Rect, int LeftIndent, int TopIndent, TAlignment Alignment, bool WantReturns,
                   bool WordWrap, const std::string& Text) override;
    void SetCursor(TGridCell Cell, bool Selected, bool Visible) override;
    void MakeCellVisible(TGridCell Cell, bool PartialOK) override;
    TGridColumnClass GetColumnClass() const override;
    // With SortOnHeaderClick: the order of the table by the section's field
    // (DBGridSort.cpp), before OnGetSortDirection decides.
    TGridSortDirection GetSortDirection(TGridHeaderSection* Section) override;
    // OnHeaderClick, then with SortOnHeaderClick the next order.
    void HeaderClick(TGridHeaderSection* Section) override;
    // With SortOnHeaderClick the sections of data fields are buttons even
    // while ColumnClick is off.
    void HeaderClicking(TGridHeaderSection* Section, bool& AllowClick) override;

    // --- editing, insertion and deletion (DBGridEditing.cpp) ----------------------------------
    // The default answer of the insert decision (OnInsertRecord may change it).
    bool AllowInsertRecord() const { return FAllowInsertRecord; }
    void SetAllowInsertRecord(bool Value) { FAllowInsertRecord = Value; }
    // Whether records may be deleted from the keyboard.
    bool AllowDeleteRecord() const { return FAllowDeleteRecord; }
    void SetAllowDeleteRecord(bool Value) { FAllowDeleteRecord = Value; }
    // Whether a record may be inserted; may refuse.
    TDBGridInsertEvent OnInsertRecord;
    // Whether the current record may be deleted; replaces the question.
    TDBGridDeleteEvent OnDeleteRecord;

    // The field of the edit cell's column; nullptr when there is none.
    TField* EditField() const;
    // A new record before the current one, or after the last (Append), when
    // the dataset, the grid and OnInsertRecord allow; the editor opens on it.
    virtual void InsertRecord(bool Append);
    // Deletes the current record after asking (or after OnDeleteRecord).
    virtual void DeleteRecord();
    // Writes the editor's text into the edit field; only while the link
    // writes pending edits.
    virtual void UpdateFieldText();

    bool EditCanShow(TGridCell Cell) override;
    TGridEditClass GetEditClass(TGridCell Cell) override;
    bool IsCellReadOnly(TGridCell Cell) override;
    bool EditAcceptKey(TGridCell Cell, char32_t Key) override;
    bool EditCanModify(TGridCell Cell) override;
    std::string GetEditText(TGridCell Cell) override;
    void SetEditText(TGridCell Cell, std::string& Value) override;
    void ApplyEdit() override;
    void CancelEdit() override;
    void UndoEdit() override;

protected:
    std::unique_ptr<TGridScrollBar> CreateScrollBar(int Kind) override;
    std::unique_ptr<TGridColumns> CreateColumns() override;
    std::unique_ptr<TCustomGridRows> CreateRows() override;
    std::unique_ptr<TCustomGridFixed> CreateFixed() override;

    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Resize() override;
    // Leaving the grid drops an untouched new record and writes pending
    // editor text into its field (DBGridEditing.cpp).
    void CMExit(TMessage& Message) override;

    // Painting: the indicator first, then the plain grid (DBGridPaint.cpp).
    void Paint() override;
    virtual void PaintIndicator();
    virtual void PaintIndicatorHeader();
    virtual void PaintIndicatorGridLines();
    virtual void PaintIndicatorImage(TRect Rect, int DataRow);

    // Keys, mouse and wheel (DBGridNavigation.cpp).
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void WMNCHitTest(TMessage& Message) override;
    void WMMouseWheel(TMessage& Message) override;
    // A bracket around a key's or a click's cursor move, so that the record
    // move and the cursor move are one; the depth is CursorLock.
    void BeginCursorMove();
    // Closes the bracket; the last one makes the pending cursor move: the
    // column at once, the row by moving the dataset unless SkipMove.
    void EndCursorMove(bool SkipMove);
    // The depth of the cursor-move bracket.
    int CursorLock() const { return FCursorLock; }

    // Whether the editor holds a change not yet written into its field (the
    // data link's mark): set by the first change EditCanModify allows,
    // cleared when the text is written or the record is read again.
    bool EditorModified() const { return FDataLink->Modified(); }
    void SetEditorModified(bool Value) { FDataLink->SetModified(Value); }

    // Rebuilds the columns from the fields (default layout) or rebinds them;
    // runs only inside EndLayout.
    virtual void UpdateColumns();

private:
    friend class TDBGridColumns;
    friend class TDBGridDataLink;
    class TCursorMoveBracket;
    class TLayoutBracket;

    // The data link exists before anything else of the grid and is detached
    // first when the grid goes away.
    std::unique_ptr<TDBGridDataLink> FDataLink;
    std::unique_ptr<TImageList> FDefaultIndicatorImages;
    std::unique_ptr<TChangeLink> FIndicatorChangeLink;
    TImageList* FIndicatorImages = nullptr;   // kept valid by removal notification
    bool FDefaultLayout = true;
    bool FShowIndicator = true;
    int FIndicatorWidth = 12;
    int FLayoutLock = 0;
    // Cursor-move bracket depth; FPendingCell and FPendingSelected are the
    // last request made inside it and mean something only while it is > 0.
    int FCursorLock = 0;
    TGridCell FPendingCell{0, 0};
    bool FPendingSelected = false;
    // Above 0 while UpdateCursorRow moves the cursor row.
    int FCursorRowUpdate = 0;
    bool FSortOnHeaderClick = false;
    bool FAllowInsertRecord = true;
    bool FAllowDeleteRecord = true;
    // The exit handling of CMExit runs only while this is true.
    bool FCancelOnExit = true;
    // Whether the user has been told that the dataset takes no changes;
    // cleared whenever the link's dataset is opened, closed or replaced.
    bool FToldReadOnly = false;
    // The part of a wheel notch not yet turned into records.
    int FWheelCarry = 0;
    std::string FNullText = "NULL";
    // The field of the cell PaintCell is painting; nullptr at other times
    // (the tips window paints its text through PaintText as well).
    TField* FPaintField = nullptr;
};

// Text when it fits Width pixels in C's font; else, when Text is a plain
// decimal number, the same number rounded to fewer decimals, then in
// exponent form with fewer digits, then as many # as fit. Decimals are
// dropped only while a digit other than 0 stays, so 0.0001 never reads 0.
std::string FitNumberText(TCanvas* C, const std::string& Text, int Width);

// The published data-aware grid; it adds no behaviour.
class TDBGridView : public TCustomDBGridView {
public:
    // A data-aware grid owned by AOwner (nullptr: by nobody).
    explicit TDBGridView(TComponent* AOwner) : TCustomDBGridView(AOwner) {}
    std::string ClassName() const override { return "TDBGridView"; }
};
