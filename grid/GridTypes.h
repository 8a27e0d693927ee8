// Shared vocabulary of the grid library: the cell coordinate, the scroll
// scaling helpers, the enumerations and sets, and the event types.
//
// Every enumeration is stored in one byte and its ordinals are part of the
// persisted form of a grid, so values must never be reordered. Events are
// std::function members on the grid; the sender always comes first and in-out
// ("var") parameters are references: the grid fills them with its default
// before the call and uses whatever the handler leaves there.
#pragma once

#include "toolkit/Classes.h"
#include "toolkit/Types.h"

#include <cstdint>
#include <functional>
#include <string>

class TCanvas;
class TBitmap;
class TStrings;
class TGridHeaderSection;

// --- cells -------------------------------------------------------------------

// A cell coordinate. (-1, -1) is "no cell"; a lookup that finds nothing
// returns it, and IsCellEmpty accepts either field being -1.
struct TGridCell {
    // The column and the row.
    int32_t Col = 0;
    // The row.
    int32_t Row = 0;
    // Both coordinates equal.
    friend bool operator==(const TGridCell&, const TGridCell&) = default;
};

// The cell (Col, Row).
inline TGridCell GridCell(int32_t Col, int32_t Row) { return TGridCell{Col, Row}; }

// Both coordinates equal.
inline bool IsCellEqual(TGridCell Cell1, TGridCell Cell2)
{
    return Cell1.Col == Cell2.Col && Cell1.Row == Cell2.Row;
}

// No cell: either coordinate is -1.
inline bool IsCellEmpty(TGridCell Cell) { return Cell.Col == -1 || Cell.Row == -1; }

// --- scroll scaling ------------------------------------------------------------

// The system scroll bar always runs over 0..10000 so that ranges of any size
// survive the 16-bit thumb positions of scroll messages. These two map a
// scroll bar's own range Min..Max onto that fixed range and back.
inline int ScrollInfoToPos(int Value, int Min, int Max)
{
    return Min + MulDiv(Value, Max - Min, 10000);
}

// The other way: a position of Min..Max onto 0..10000; 0 for an empty range.
inline int PosToScrollInfo(int Pos, int Min, int Max)
{
    // An empty range has no thumb to place; MulDiv would also answer -1 here.
    if (Max == Min) return 0;
    return MulDiv(Pos - Min, 10000, Max - Min);
}

// --- enumerations ----------------------------------------------------------------

// The editor of a cell: a plain text, with an ellipsis button (OnEditButtonPress),
// with a drop-down list of values (gePickList) or of a dataset's values
// (geDataList), or with a button the host draws and handles (geUserDefine).
enum TGridEditStyle : uint8_t { geSimple = 0, geEllipsis = 1, gePickList = 2, geDataList = 3, geUserDefine = 4 };

// The check a cell carries: none, a check box, a radio button, or a picture
// the host gives (OnGetCheckImage).
enum TGridCheckKind : uint8_t { gcNone = 0, gcCheckBox = 1, gcRadioButton = 2, gcUserDefine = 3 };

// The look of the check boxes and radio buttons.
enum TGridCheckStyle : uint8_t { csFlat = 0, cs3D = 1, csWin95 = 2 };

// Which grid lines are drawn: horizontal and vertical ones between the
// cells, lines that run on through the empty area beside the last column
// or below the last row (Full), a list view's look (both of those, and
// horizontal lines on below the last row), dotted lines. TGridStyles is the
// set of them.
enum TGridStyle : uint8_t {
    gsHorzLine = 0, gsVertLine = 1, gsFullHorzLine = 2, gsFullVertLine = 3, gsListViewLike = 4, gsDotLines = 5
};
// A set of grid styles.
using TGridStyles = TSet<TGridStyle>;

// What moves the cursor: the arrow and page keys, Tab, Return (to the next
// cell after an edit), a click, the mouse moved with the button held.
// gkMouseWheel is kept and stored but read nowhere. TGridCursorKeys is the
// set of them.
enum TGridCursorKey : uint8_t {
    gkArrows = 0, gkTabs = 1, gkReturn = 2, gkMouse = 3, gkMouseMove = 4, gkMouseWheel = 5
};
// A set of cursor keys.
using TGridCursorKeys = TSet<TGridCursorKey>;

// The sort mark a header section shows.
enum TGridSortDirection : uint8_t { sdNone = 0, sdAscending = 1, sdDescending = 2 };

// --- event types -------------------------------------------------------------------

// The grids' event types. Sender is the grid; a reference parameter comes in
// with the grid's default (or its proposal) and goes back as the handler
// leaves it, so a handler that does nothing keeps the default.
using TGridTextEvent = std::function<void(TObject* Sender, TGridCell Cell, std::string& Value)>;
using TGridRectEvent = std::function<void(TObject* Sender, TGridCell Cell, TRect& Rect)>;
using TGridCellColorsEvent = std::function<void(TObject* Sender, TGridCell Cell, TCanvas* Canvas)>;
using TGridCellImageEvent = std::function<void(TObject* Sender, TGridCell Cell, int& ImageIndex)>;
using TGridCellClickEvent = std::function<void(TObject* Sender, TGridCell Cell, TShiftState Shift, int X, int Y)>;
using TGridCellAcceptCursorEvent = std::function<void(TObject* Sender, TGridCell Cell, bool& Accept)>;
using TGridCellNotifyEvent = std::function<void(TObject* Sender, TGridCell Cell)>;
using TGridCellIndentEvent = std::function<void(TObject* Sender, TGridCell Cell, TPoint& Indent)>;
using TGridCellTipsEvent = std::function<void(TObject* Sender, TGridCell Cell, bool& AllowTips)>;
using TGridHeaderColorsEvent = std::function<void(TObject* Sender, TGridHeaderSection* Section, TCanvas* Canvas)>;
using TGridHeaderImageEvent = std::function<void(TObject* Sender, TGridHeaderSection* Section, int& ImageIndex)>;
using TGridDrawEvent = std::function<void(TObject* Sender, bool& DefaultDrawing)>;
using TGridDrawCellEvent = std::function<void(TObject* Sender, TGridCell Cell, TRect& Rect, bool& DefaultDrawing)>;
using TGridDrawHeaderEvent =
    std::function<void(TObject* Sender, TGridHeaderSection* Section, TRect Rect, bool& DefaultDrawing)>;
using TGridColumnResizeEvent = std::function<void(TObject* Sender, int Column, int& Width)>;
using TGridHeaderClickEvent = std::function<void(TObject* Sender, TGridHeaderSection* Section)>;
using TGridHeaderClickingEvent = std::function<void(TObject* Sender, TGridHeaderSection* Section, bool& AllowClick)>;
using TGridChangingEvent = std::function<void(TObject* Sender, TGridCell& Cell, bool& Selected)>;
using TGridChangedEvent = std::function<void(TObject* Sender, TGridCell Cell, bool Selected)>;
using TGridEditStyleEvent = std::function<void(TObject* Sender, TGridCell Cell, TGridEditStyle& Style)>;
using TGridEditListEvent = std::function<void(TObject* Sender, TGridCell Cell, TStrings* Items)>;
using TGridEditCloseUpEvent = std::function<void(TObject* Sender, TGridCell Cell, int ItemIndex, bool& Accept)>;
using TGridEditCanModifyEvent = std::function<void(TObject* Sender, TGridCell Cell, bool& CanModify)>;
// Key is the typed character as a code point.
using TGridAcceptKeyEvent = std::function<void(TObject* Sender, TGridCell Cell, char32_t Key, bool& Accept)>;
using TGridCheckKindEvent = std::function<void(TObject* Sender, TGridCell Cell, TGridCheckKind& CheckKind)>;
using TGridCheckStateEvent = std::function<void(TObject* Sender, TGridCell Cell, TCheckBoxState& CheckState)>;
using TGridCheckImageEvent = std::function<void(TObject* Sender, TGridCell Cell, TBitmap* CheckImage)>;
using TGridCheckAlignmentEvent = std::function<void(TObject* Sender, TGridCell Cell, TAlignment& CheckAlignment)>;
using TGridSortDirectionEvent =
    std::function<void(TObject* Sender, TGridHeaderSection* Section, TGridSortDirection& SortDirection)>;
using TGridSortImageEvent = std::function<void(TObject* Sender, TGridHeaderSection* Section, TBitmap* SortImage)>;

// Events of the inspector and the data-aware grid, kept here so that every
// event type of the library has one home.
using TInspectorCategoryRowEvent = std::function<void(TObject* Sender, int Row, bool& Category)>;
// The data-aware grid's events: the indicator image of a record's row, and
// whether a record may be inserted or deleted (the flag comes in as the
// grid's AllowInsertRecord or AllowDeleteRecord).
using TDBGridIndicatorImageEvent = std::function<void(TObject* Sender, int DataRow, int& ImageIndex)>;
// Whether a record may be inserted.
using TDBGridInsertEvent = std::function<void(TObject* Sender, bool& AllowInsert)>;
// Whether a record may be deleted.
using TDBGridDeleteEvent = std::function<void(TObject* Sender, bool& AllowDelete)>;
