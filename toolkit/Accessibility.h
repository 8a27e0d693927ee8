// What a control tells assistive technology (a screen reader) about itself.
//
// A windowed control that is a table of cells implements IAccessibleTable;
// its window is then exposed through Qt's accessibility as a table whose
// children are the column headers and the cells, with the cell that holds
// the keyboard cursor as its focused child. The control answers every
// question at the moment it is asked, so the table costs nothing for rows a
// reader never visits.
//
// Rows and columns are the table's own, counted from 0 over what the user
// can see (a control leaves out hidden columns and maps back to its own
// coordinates). A control that shows a header before each row (the data
// grid's record indicator) reports it as the row's header cell, column -1.
// An in-place editor that is open on the cursor's cell is listed by the
// table after its cells, named as the cell it edits.
#pragma once

#include "toolkit/Types.h"

#include <string>

class TWinControl;

class IAccessibleTable {
public:
    virtual ~IAccessibleTable() = default;

    virtual int AccessibleRowCount() = 0;
    virtual int AccessibleColumnCount() = 0;
    virtual std::string AccessibleCellText(int Row, int Column) = 0;
    virtual std::string AccessibleColumnHeaderText(int Column) = 0;
    // The cell of the keyboard cursor; false when there is none.
    virtual bool AccessibleFocusedCell(int& Row, int& Column) = 0;
    virtual bool AccessibleCellSelected(int Row, int Column) = 0;
    // The cell's rectangle in the control's client coordinates (clipped to
    // the visible cells area; empty when the cell is scrolled out of view),
    // and the same for a column's header.
    virtual TRect AccessibleCellRect(int Row, int Column) = 0;
    virtual TRect AccessibleColumnHeaderRect(int Column) = 0;
    // The cell under a point of the client area (Row -1 for a column's
    // header); false when there is none.
    virtual bool AccessibleCellAt(int X, int Y, int& Row, int& Column) = 0;

    // Row headers: a control that has them answers true, and gives each
    // its text (what it shows of the row, in words) and rectangle.
    virtual bool AccessibleHasRowHeaders() { return false; }
    virtual std::string AccessibleRowHeaderText(int) { return std::string(); }
    virtual TRect AccessibleRowHeaderRect(int) { return TRect(); }
    // The in-place editor while it is open on the cursor's cell, else
    // nullptr. Its window is a child of the control's.
    virtual TWinControl* AccessibleEditor() { return nullptr; }
};

// The table's cursor may have moved or changed its selection. Once the event
// being handled is done, the reader is told where the cursor is then: a
// focus event for its cell while the keyboard focus is in the control's
// window (on it or on a child of it, such as an in-place editor), unless
// that cell with the same text was the last one told, and a selection event
// when the cell became selected. A control may call this wherever it sets
// its cursor. Nothing is done while no assistive technology listens, and a
// table that is not visible tells nothing; when the keyboard focus comes
// into its window from outside, its cursor's cell is told again.
void NotifyAccessibleCursor(TWinControl* Control);
// The table's rows or columns changed: readers drop what they know of its
// cells.
void NotifyAccessibleTableChanged(TWinControl* Control);
// Rows FirstRow .. LastRow show other contents than before, in the same
// shape (a data grid's record window moved): their cells become new
// objects, announced by a table model change, so that a reader that keeps
// what it was told of an object hears the new texts; the cursor's cell,
// when it is among them, is told again.
void NotifyAccessibleRowsChanged(TWinControl* Control, int FirstRow, int LastRow);
// What cell (Row, Column) says changed in place (Column -1: the row's
// header, such as the data grid's indicator when the record goes into edit):
// a reader that knows the cell is told its new name.
void NotifyAccessibleCellChanged(TWinControl* Control, int Row, int Column);
// Registers the toolkit's accessibility with Qt; the first window that is
// created does it, so a program need not.
void InstallAccessibility();
