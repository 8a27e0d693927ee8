// Shared by the cursor, key and mouse tests: a grid shaped for navigation
// (a fixed column, a hidden column, a column without TabStop, refused cells,
// rows beyond the view), a recorder that writes the input events as short
// lines, and an active top-level window so that focus and real Qt events
// behave as on a desktop.
#pragma once

#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "grid/GridView.h"

#include <QApplication>
#include <QWidget>

#include <set>
#include <string>
#include <utility>
#include <vector>

using TLines = std::vector<std::string>;

inline std::string CellStr(TGridCell C)
{
    return std::to_string(C.Col) + "," + std::to_string(C.Row);
}

// A grid that shows its protected input state to the tests.
class TInputGrid : public TGridView {
public:
    using TGridView::TGridView;
    int ResizePos() const { return FColResizePos; }
    int ResizeCount() const { return FColResizeCount; }
};

// Columns of the given widths (0 hides the column: Visible false), FixedCount
// fixed columns and RowCount rows of 17 pixels under a one-level header of
// 17 pixels.
inline void ShapeGrid(TCustomGridView& G, std::vector<int> Widths, int FixedCount, int RowCount)
{
    G.Columns()->BeginUpdate();
    for (int W : Widths) {
        TCustomGridColumn* C = G.Columns()->Add();
        if (W == 0) C->SetVisible(false);
        else C->SetWidth(W);
    }
    G.Columns()->EndUpdate();
    G.Fixed()->SetCount(FixedCount);
    G.Rows()->SetCount(RowCount);
}

// The navigation grid of the cursor and key tests:
//   column 0 fixed, 1 normal, 2 hidden, 3 TabStop false, 4, 5, 6 normal;
//   20 rows, 5 of them visible (a page moves 4);
//   refused by OnCellAcceptCursor: (5, 10), the whole row 15 and (6, 19).
// Asked tells which cells the handler was asked about.
struct TNavGrid {
    TInputGrid G{nullptr};
    std::set<std::pair<int, int>> Refused{{5, 10}, {6, 19}};
    bool RefuseAll = false;
    std::vector<TGridCell> Asked;

    TNavGrid()
    {
        G.SetBorderStyle(bsNone);
        ShapeGrid(G, {30, 60, 0, 60, 60, 60, 60}, 1, 20);
        G.Columns()->Items(3)->SetTabStop(false);
        // Header 17 + 5 rows of 17: the cells area shows exactly 5 rows.
        G.SetBounds(0, 0, 400, 17 + 5 * 17);
        G.OnCellAcceptCursor = [this](TObject*, TGridCell Cell, bool& Accept) {
            Asked.push_back(Cell);
            if (RefuseAll || Cell.Row == 15 || Refused.count({Cell.Col, Cell.Row}) != 0) Accept = false;
        };
    }
};

// Writes the grid's input events as short lines: "Changing 4,3 sel",
// "Change 4,3", "CellClick 4,3", "CheckClick 4,3", "MouseDown 0", "KeyDown 40",
// "KeyPress 13", "HeaderClick 2", "Resizing 1 75", "Resize 1 75", "AutoSize 1 40".
struct TInputLog {
    TLines Lines;

    static std::string Sel(bool S) { return S ? " sel" : ""; }

    void Attach(TCustomGridView& G)
    {
        G.OnChanging = [this](TObject*, TGridCell& C, bool& S) { Lines.push_back("Changing " + CellStr(C) + Sel(S)); };
        G.OnChange = [this](TObject*, TGridCell C, bool S) { Lines.push_back("Change " + CellStr(C) + Sel(S)); };
        G.OnCellClick = [this](TObject*, TGridCell C, TShiftState, int, int) { Lines.push_back("CellClick " + CellStr(C)); };
        G.OnCheckClick = [this](TObject*, TGridCell C) { Lines.push_back("CheckClick " + CellStr(C)); };
        G.OnMouseDown = [this](TObject*, TMouseButton B, TShiftState, int, int) {
            Lines.push_back("MouseDown " + std::to_string(B));
        };
        G.OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) { Lines.push_back("KeyDown " + std::to_string(Key)); };
        G.OnKeyPress = [this](TObject*, char32_t& Key) { Lines.push_back("KeyPress " + std::to_string(Key)); };
        G.OnHeaderClick = [this](TObject*, TGridHeaderSection* S) {
            Lines.push_back("HeaderClick " + std::to_string(S->ColumnIndex()));
        };
        G.OnColumnResizing = [this](TObject*, int Col, int& W) {
            Lines.push_back("Resizing " + std::to_string(Col) + " " + std::to_string(W));
        };
        G.OnColumnResize = [this](TObject*, int Col, int& W) {
            Lines.push_back("Resize " + std::to_string(Col) + " " + std::to_string(W));
        };
        G.OnColumnAutoSize = [this](TObject*, int Col, int& W) {
            Lines.push_back("AutoSize " + std::to_string(Col) + " " + std::to_string(W));
        };
    }
    TLines Take()
    {
        TLines R;
        R.swap(Lines);
        return R;
    }
};

// A shown, active top-level window: focus changes are real there.
struct TActiveHost {
    QWidget Widget;
    explicit TActiveHost(int W = 420, int H = 300)
    {
        Widget.resize(W, H);
        Widget.show();
        Widget.activateWindow();
        QApplication::setActiveWindow(&Widget);
        QApplication::processEvents();
    }
};
