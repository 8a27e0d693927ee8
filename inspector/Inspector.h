// The inspector: a two-column name/value grid in the look of a property
// sheet.
//
// Column 0 holds the names, column 1 the editable values. Rows are divided by
// dotted lines, the cursor row is drawn as a sunken strip instead of a
// highlight, and a host may declare any row a category row: it spans both
// columns in CategoryFont and takes no editor. Like the grid it is built on,
// the inspector stores no data: names, values, edit styles and category
// flags all come from events.
//
// Words used here beside the grid's own:
//   divider       the border between the name and the value column; the
//                 mouse sizes the name column by it (the header is hidden).
//   category row  a row for which OnGetCategoryRow answers true.
//   sunken strip  the cursor row's look: a double dark edge above it and a
//                 light one below, as if pressed into the sheet.
//
// TCustomInspector changes the grid only by overriding its virtual
// operations. Inspector.cpp holds construction, the fonts, the columns and
// the getters the grid asks; InspectorPaint.cpp the painting and the cursor
// look; InspectorMouse.cpp the hit tests and the divider; InspectorEdit.cpp
// the in-place editor; InspectorStreaming.cpp what a form description
// stores of it.
#pragma once

#include "grid/GridEdit.h"
#include "grid/GridView.h"

#include <functional>
#include <memory>

class TFont;

// Row is asked whether it is a category row; Category comes in false.
using TInspectorCategoryRowEvent = std::function<void(TObject* Sender, int Row, bool& Category)>;

// The inspector with its properties protected, for subclasses: a two-column
// grid of names (column 0) and values (column 1) that the host fills through
// the grid's events, with category rows and an editor always open on the
// cursor row's value.
class TCustomInspector : public TCustomGridView {
public:
    // Two columns, no header, rows of 16 pixels, the editor always open; the
    // three fonts are copies of Font.
    explicit TCustomInspector(TComponent* AOwner);
    ~TCustomInspector() override;

    std::string ClassName() const override { return "TCustomInspector"; }

    // The fonts of the name column, the value column and the category rows.
    // Each starts as a copy of Font taken by the constructor; setting one
    // copies the given font into the owned one, which repaints the cells.
    TFont* NameFont() const { return FNameFont.get(); }
    void SetNameFont(const TFont* Value);
    // The font of the values.
    TFont* ValueFont() const { return FValueFont.get(); }
    void SetValueFont(const TFont* Value);
    // The font of the category rows.
    TFont* CategoryFont() const { return FCategoryFont.get(); }
    void SetCategoryFont(const TFont* Value);

    // Asks OnGetCategoryRow every time (nothing is cached); false without a
    // handler.
    virtual bool IsCategoryRow(int Row);
    // Makes the value column fill the client width, with both columns at
    // least MinColumnWidth wide (the name column wins when the width is too
    // small for both). Does nothing unless there are exactly two columns.
    virtual void UpdateColumnWidths();

    // The narrowest a column may become by the divider or by a resize.
    static constexpr int MinColumnWidth = 35;

    // True when the client X lies on the divider: the 5 pixels ending at the
    // name column's right edge.
    bool IsOnDivider(int X) const;

    // The last mouse position the hit test saw, in client coordinates.
    TPoint DividerHitTest() const { return FDividerHitTest; }

    // Asked by IsCategoryRow, every time (nothing is cached).
    TInspectorCategoryRowEvent OnGetCategoryRow;

    // --- overrides of the grid's operations ------------------------------------
    void ChangeColumns() override;
    void ColumnResizing(int Column, int& Width) override;
    bool EditCanShow(TGridCell Cell) override;
    void GetCellColors(TGridCell Cell, TCanvas* ACanvas) override;
    TRect GetCellHintRect(TGridCell Cell) override;
    std::string GetCellText(TGridCell Cell) override;
    TPoint GetCellTextIndent(TGridCell Cell) override;
    TGridEditClass GetEditClass(TGridCell Cell) override;
    void GetEditListBounds(TGridCell Cell, TRect& Rect) override;
    TRect GetTipsRect(TGridCell Cell) override;
    void HideCursor() override;
    void ShowCursor() override;
    void HideFocus() override;
    void ShowFocus() override;
    void PaintFocus() override;
    void PaintCell(TGridCell Cell, TRect Rect) override;
    int GetColumnAt(int X, int Y) const override;
    int GetRowAt(int X, int Y) const override;
    TRect GetEditRect(TGridCell Cell) override;
    TRect GetFocusRect() override;
    void UpdateScrollBars() override;

protected:
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMNCHitTest(TMessage& Message) override;
    void WMSetCursor(TMessage& Message) override;

private:
    void FontChanged(TObject* Sender);
    // The rectangle from cell (0, first visible row) to cell (1, last
    // visible row).
    TRect VisibleCellsRect() const;

    // Created before anything can ask for them, coloured at the end of the
    // constructor.
    std::unique_ptr<TFont> FNameFont;
    std::unique_ptr<TFont> FValueFont;
    std::unique_ptr<TFont> FCategoryFont;
    // Above 0 while UpdateColumnWidths runs: the widths it sets come back
    // through ChangeColumns, which must not start it again.
    int FColumnsLock = 0;
    TPoint FDividerHitTest{0, 0};
};

// The published inspector; it adds no behaviour.
class TInspector : public TCustomInspector {
public:
    // An inspector owned by AOwner (nullptr: owned by nobody).
    explicit TInspector(TComponent* AOwner) : TCustomInspector(AOwner) {}
    std::string ClassName() const override { return "TInspector"; }
};

// The inspector's in-place editor: square buttons, the window's colours with
// the cell's font, and a repaint of the sunken cursor strip with it.
class TInspectorEdit : public TGridEdit {
public:
    // Made by the inspector through GetEditClass; not made directly.
    explicit TInspectorEdit(TComponent* AOwner) : TGridEdit(AOwner) {}
    std::string ClassName() const override { return "TInspectorEdit"; }

    // Square buttons, as high as the editor.
    void UpdateBounds(bool ScrollCaret) override;
    // The cell's font in the window's colours.
    void UpdateColors() override;
    // Repaints the editor and the inspector's cursor strip beside it.
    void Invalidate() override;
};
