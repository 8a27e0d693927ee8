// Shared by the inspector tests: an inspector in a shown, active top-level
// window whose names, values, category rows and edit styles come from
// tables, its backing image read pixel by pixel, and real Qt mouse events
// pushed at its window. GRID_PAINT_PNG_DIR names a folder where Save writes
// what a test painted, for looking at it.
#pragma once

#include "grid/GridColumns.h"
#include "grid/GridEdit.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "inspector/Inspector.h"
#include "tests/common/ClientPixels.h"
#include "toolkit/Font.h"
#include "toolkit/Graphics.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// An inspector that lets the tests switch design mode on.
class TTestInspector : public TInspector {
public:
    using TInspector::TInspector;
    using TInspector::SetDesigning;
};

// An inspector of W x H client pixels (no border) with RowCount rows of 16
// pixels. Names[row] and Values[row] are the texts (a row without an entry
// reads "name<row>" / "value<row>"); the rows in Categories are category
// rows; Styles[row] is the edit style of a value.
struct TSheet : TClientPixels<TSheet> {
    TShownWindow Window;
    TTestInspector G{nullptr};
    std::map<int, std::string> Names;
    std::map<int, std::string> Values;
    std::set<int> Categories;
    std::map<int, TGridEditStyle> Styles;
    int CategoryQuestions = 0;

    explicit TSheet(int W = 200, int H = 5 * 16, int RowCount = 5) : Window(W + 40, H + 40)
    {
        G.SetBorderStyle(bsNone);
        G.SetBounds(0, 0, W, H);
        G.SetParentWidget(&Window.Widget);
        G.Rows()->SetCount(RowCount);
        G.OnGetCellText = [this](TObject*, TGridCell Cell, std::string& Value) {
            const auto& Table = Cell.Col == 0 ? Names : Values;
            auto It = Table.find(Cell.Row);
            if (It != Table.end()) Value = It->second;
            else Value = (Cell.Col == 0 ? "name" : "value") + std::to_string(Cell.Row);
        };
        G.OnGetCategoryRow = [this](TObject*, int Row, bool& Category) {
            ++CategoryQuestions;
            if (Categories.count(Row) != 0) Category = true;
        };
        G.OnGetEditStyle = [this](TObject*, TGridCell Cell, TGridEditStyle& Style) {
            auto It = Styles.find(Cell.Row);
            if (It != Styles.end()) Style = It->second;
        };
        QApplication::processEvents();
    }

    int Name() const { return G.Columns()->Items(0)->Width(); }
    int Value() const { return G.Columns()->Items(1)->Width(); }

    // A real mouse event at a client point of the inspector's window.
    void Mouse(QEvent::Type Type, int X, int Y, Qt::MouseButton Button = Qt::LeftButton,
               Qt::MouseButtons Held = Qt::NoButton)
    {
        QWidget* W = G.Widget();
        const QPointF Local(X, Y);
        QMouseEvent E(Type, Local, W->mapToGlobal(Local), Button, Held, Qt::NoModifier);
        QApplication::sendEvent(W, &E);
    }
    void Hover(int X, int Y) { Mouse(QEvent::MouseMove, X, Y, Qt::NoButton, Qt::NoButton); }
    void Press(int X, int Y) { Mouse(QEvent::MouseButtonPress, X, Y, Qt::LeftButton, Qt::LeftButton); }
    void Drag(int X, int Y) { Mouse(QEvent::MouseMove, X, Y, Qt::NoButton, Qt::LeftButton); }
    void Release(int X, int Y) { Mouse(QEvent::MouseButtonRelease, X, Y, Qt::LeftButton, Qt::NoButton); }
    bool SplitCursor() { return G.Widget()->cursor().shape() == Qt::SplitHCursor; }

    void Save(const char* Name) const
    {
        const char* Dir = std::getenv("GRID_PAINT_PNG_DIR");
        if (Dir == nullptr) return;
        const QImage I = Image();
        I.scaled(I.width() * 3, I.height() * 3).save(QString::fromUtf8(Dir) + "/" + Name + "_x3.png");
    }
};
