// Shared by the editing tests: a grid that keeps its cell values in a map
// (OnGetCellText reads it, OnSetEditText writes it), a recorder of the edit
// events as short lines, the application's error display replaced by a
// recorder, and helpers that push real Qt key and mouse events at whatever
// window has the focus.
#pragma once

#include "GridInputFixture.h"
#include "../common/Keys.h"

#include "grid/GridEdit.h"
#include "toolkit/Application.h"
#include "toolkit/Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <map>
#include <stdexcept>
#include <string>

// Raised by the host to refuse a value.
class EBadValue : public Exception {
public:
    using Exception::Exception;
};

struct TEditGrid {
    TActiveHost Host;
    TInputGrid G{nullptr};
    std::map<std::pair<int, int>, std::string> Cells;
    TLines Log;
    // OnSetEditText raises for this value (and stores nothing).
    std::string Refuse = "bad";
    TLines Errors;   // what reached the application's error display

    TEditGrid()
    {
        G.SetBorderStyle(bsNone);
        // Column 0 fixed; 1..3 editable; 8 rows, all visible.
        ShapeGrid(G, {30, 80, 80, 80}, 1, 8);
        G.SetBounds(0, 0, 300, 17 + 9 * 17);
        G.SetAllowEdit(true);
        G.SetParentWidget(&Host.Widget);
        for (int C = 1; C < 4; ++C)
            for (int R = 0; R < 8; ++R) Cells[{C, R}] = "v" + std::to_string(C) + std::to_string(R);
        G.OnGetCellText = [this](TObject*, TGridCell C, std::string& V) {
            Log.push_back("Text " + CellStr(C));
            auto It = Cells.find({C.Col, C.Row});
            if (It != Cells.end()) V = It->second;
        };
        G.OnGetEditText = [this](TObject*, TGridCell C, std::string&) { Log.push_back("EditText " + CellStr(C)); };
        G.OnGetEditMask = [this](TObject*, TGridCell C, std::string&) { Log.push_back("Mask " + CellStr(C)); };
        G.OnGetEditStyle = [this](TObject*, TGridCell C, TGridEditStyle&) { Log.push_back("Style " + CellStr(C)); };
        G.OnSetEditText = [this](TObject*, TGridCell C, std::string& V) {
            Log.push_back("Set " + CellStr(C) + " '" + V + "'");
            if (V == Refuse) throw EBadValue("Not a value: " + V);
            Cells[{C.Col, C.Row}] = V;
        };
        G.OnChangeEditing = [this](TObject*) { Log.push_back(std::string("Editing ") + (G.Editing() ? "1" : "0")); };
        G.OnEditCanceled = [this](TObject*, TGridCell C) { Log.push_back("Canceled " + CellStr(C)); };
        G.OnChanging = [this](TObject*, TGridCell& C, bool&) { Log.push_back("Changing " + CellStr(C)); };
        G.OnChange = [this](TObject*, TGridCell C, bool) { Log.push_back("Change " + CellStr(C)); };
        G.OnKeyPress = [this](TObject*, char32_t& K) { Log.push_back("KeyPress " + std::to_string(K)); };
        G.OnExit = [this](TObject*) { Log.push_back("Exit"); };
        Application->OnException = [this](TObject*, const std::exception& E) { Errors.push_back(E.what()); };
        G.SetFocus();
        // Paint now, so that later OnGetCellText lines come from editing.
        QApplication::processEvents();
        G.Update();
        Log.clear();
    }
    ~TEditGrid() { Application->OnException = nullptr; }

    TLines Take()
    {
        TLines R;
        R.swap(Log);
        return R;
    }
    static void Type(const std::string& S)
    {
        for (char C : S) Key(Qt::Key_A + (std::toupper(C) - 'A'), Qt::NoModifier, QString(QChar(C)));
    }
    // Delivers the posted character that typing on the grid queues for the
    // editor (and nothing else that is pending).
    void DeliverPosted()
    {
        if (G.Edit() != nullptr) QCoreApplication::sendPostedEvents(G.Edit()->Widget(), 0);
    }
    // A real mouse event at a point of a control's client area.
    static void Mouse(TWinControl* C, QEvent::Type Type, TPoint P, Qt::MouseButton B = Qt::LeftButton)
    {
        QWidget* W = C->Widget();
        const QPointF Local(P.X, P.Y);
        const Qt::MouseButtons Held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(B);
        QMouseEvent E(Type, Local, W->mapToGlobal(Local), Type == QEvent::MouseMove ? Qt::NoButton : B, Held,
                      Qt::NoModifier);
        QApplication::sendEvent(W, &E);
    }
    TPoint CellCenter(TGridCell C) const
    {
        const TRect R = G.GetCellRect(C);
        return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    }
    std::string EditorText() const { return G.Edit() != nullptr ? G.Edit()->Text() : std::string("<none>"); }
};
