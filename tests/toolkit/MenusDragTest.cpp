// The pop-up menu of a control (right click, context-menu key, the parent's
// menu for a control without one) and drag and drop between controls
// (automatic and manual mode, the threshold that keeps a click a click, the
// drag cursor, drag over and drop on a target, a drop nowhere, Escape),
// all through real Qt mouse and key events.
#include "toolkit/Controls.h"
#include "toolkit/ControlsQt.h"
#include "toolkit/Menus.h"

#include "tests/common/XServer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace {

class TBox : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
};

struct THost {
    QWidget Widget;
    TBox A{nullptr};
    TBox B{nullptr};
    THost()
    {
        Widget.resize(300, 120);
        A.SetBounds(10, 10, 100, 80);
        B.SetBounds(150, 10, 100, 80);
        A.SetParentWidget(&Widget);
        B.SetParentWidget(&Widget);
        A.SetTabStop(true);
        Widget.show();
        Widget.activateWindow();
        QApplication::setActiveWindow(&Widget);
        QApplication::processEvents();
    }
};

// A real mouse event at a client point of C; Global overrides the screen
// point (a move that has left C while C holds the mouse).
void Mouse(TWinControl& C, QEvent::Type Type, TPoint P, Qt::MouseButton Button = Qt::LeftButton,
           const QPoint* Global = nullptr)
{
    QWidget* W = C.Widget();
    const QPointF Local(P.X, P.Y);
    const QPointF G = Global != nullptr ? QPointF(*Global) : QPointF(W->mapToGlobal(Local.toPoint()));
    const Qt::MouseButtons Held =
        Type == QEvent::MouseButtonRelease ? Qt::NoButton : Type == QEvent::MouseMove ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(Button);
    QMouseEvent E(Type, W->mapFromGlobal(G.toPoint()), G, Type == QEvent::MouseMove ? Qt::NoButton : Button, Held,
                  Qt::NoModifier);
    QApplication::sendEvent(W, &E);
}

void MoveOver(TWinControl& Holder, TWinControl& Over, TPoint P)
{
    const QPoint G = Over.Widget()->mapToGlobal(QPoint(P.X, P.Y));
    Mouse(Holder, QEvent::MouseMove, TPoint{0, 0}, Qt::NoButton, &G);
}

void Key(QWidget* W, int QtKey)
{
    QKeyEvent P(QEvent::KeyPress, QtKey, Qt::NoModifier);
    QApplication::sendEvent(W, &P);
    QKeyEvent R(QEvent::KeyRelease, QtKey, Qt::NoModifier);
    QApplication::sendEvent(W, &R);
}

Qt::CursorShape OverrideShape()
{
    return QGuiApplication::overrideCursor() != nullptr ? QGuiApplication::overrideCursor()->shape() : Qt::BitmapCursor;
}

}   // namespace

TEST(PopupMenu, RightClickAndTheMenuKeyOpenTheControlsMenu)
{
    THost H;
    TPopupMenu Menu(nullptr);
    std::vector<std::string> Log;
    for (const char* Caption : {"One", "-", "Two"}) {
        auto* Item = new TMenuItem(nullptr);
        Item->SetCaption(Caption);
        Item->OnClick = [&Log, Caption](TObject*) { Log.push_back(Caption); };
        Menu.Items()->Add(Item);
    }
    int Popups = 0;
    Menu.OnPopup = [&Popups](TObject*) { ++Popups; };
    H.A.SetPopupMenu(&Menu);

    // A right click: the menu opens where the button was released.
    Mouse(H.A, QEvent::MouseButtonPress, TPoint{20, 30}, Qt::RightButton);
    EXPECT_EQ(Menu.ShownMenu(), nullptr) << "not on the press";
    Mouse(H.A, QEvent::MouseButtonRelease, TPoint{20, 30}, Qt::RightButton);
    QMenu* Q = Menu.ShownMenu();
    ASSERT_NE(Q, nullptr);
    EXPECT_EQ(Popups, 1);
    EXPECT_EQ(Menu.PopupComponent(), &H.A);
    EXPECT_EQ(Q->pos(), H.A.Widget()->mapToGlobal(QPoint(20, 30)));
    ASSERT_EQ(Q->actions().size(), 3);
    EXPECT_TRUE(Q->actions()[1]->isSeparator());
    // Down twice skips the separator; Return chooses "Two".
    Key(Q, Qt::Key_Down);
    Key(Q, Qt::Key_Down);
    Key(Q, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Log, std::vector<std::string>{"Two"});
    EXPECT_EQ(Menu.ShownMenu(), nullptr);

    // The context-menu key opens it at the control's corner; Escape closes it.
    H.A.SetFocus();
    QApplication::processEvents();
    Key(H.A.Widget(), Qt::Key_Menu);
    Q = Menu.ShownMenu();
    ASSERT_NE(Q, nullptr);
    EXPECT_EQ(Q->pos(), H.A.Widget()->mapToGlobal(QPoint(0, 0)));
    Key(Q, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(Menu.ShownMenu(), nullptr);
    EXPECT_EQ(Log.size(), 1u);

    // A control without a menu: nothing opens; the menu's destruction leaves
    // no dangling reference.
    Mouse(H.B, QEvent::MouseButtonPress, TPoint{5, 5}, Qt::RightButton);
    Mouse(H.B, QEvent::MouseButtonRelease, TPoint{5, 5}, Qt::RightButton);
    EXPECT_EQ(Menu.ShownMenu(), nullptr);
    {
        TPopupMenu Gone(nullptr);
        H.B.SetPopupMenu(&Gone);
    }
    EXPECT_EQ(H.B.PopupMenu(), nullptr);
}

TEST(DragDrop, AutomaticDragFromOneControlToAnother)
{
    THost H;
    std::vector<std::string> Log;
    H.A.SetDragMode(dmAutomatic);
    H.B.SetDragCursor(crHandPoint);
    int Clicks = 0;
    H.A.OnClick = [&Clicks](TObject*) { ++Clicks; };
    H.A.OnStartDrag = [&Log](TObject*, TObject*&) { Log.push_back("start"); };
    H.A.OnEndDrag = [&Log, &H](TObject*, TObject* Target, int X, int Y) {
        Log.push_back(std::string("end ") + (Target == &H.B ? "B " : Target == nullptr ? "none " : "? ") +
                      std::to_string(X) + "," + std::to_string(Y));
    };
    H.B.OnDragOver = [&Log, &H](TObject*, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
        const char* Names[] = {"enter", "leave", "move"};
        Log.push_back(std::string("over ") + Names[State] + " " + std::to_string(X) + "," + std::to_string(Y));
        Accept = Source == &H.A;
    };
    H.B.OnDragDrop = [&Log, &H](TObject*, TObject* Source, int X, int Y) {
        Log.push_back(std::string("drop ") + (Source == &H.A ? "A " : "? ") + std::to_string(X) + "," + std::to_string(Y));
    };

    // A press and release without moving far is a click, not a drag.
    Mouse(H.A, QEvent::MouseButtonPress, TPoint{20, 20});
    Mouse(H.A, QEvent::MouseMove, TPoint{22, 21});
    Mouse(H.A, QEvent::MouseButtonRelease, TPoint{22, 21});
    EXPECT_EQ(Clicks, 1);
    EXPECT_TRUE(Log.empty());
    EXPECT_FALSE(H.A.Dragging());

    // Pressed and moved: the drag starts, the pointer says no drop over A,
    // B accepts and shows its drag cursor, the drop lands in B.
    Mouse(H.A, QEvent::MouseButtonPress, TPoint{20, 20});
    Mouse(H.A, QEvent::MouseMove, TPoint{40, 20});
    EXPECT_TRUE(H.A.Dragging());
    EXPECT_EQ(OverrideShape(), CursorShapeOf(crNoDrop));
    MoveOver(H.A, H.B, TPoint{10, 12});
    EXPECT_EQ(OverrideShape(), CursorShapeOf(crHandPoint));
    MoveOver(H.A, H.B, TPoint{30, 40});
    const QPoint G = H.B.Widget()->mapToGlobal(QPoint(30, 40));
    QMouseEvent Up(QEvent::MouseButtonRelease, H.A.Widget()->mapFromGlobal(G), QPointF(G), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(H.A.Widget(), &Up);
    EXPECT_EQ(Log, (std::vector<std::string>{"start", "over enter 10,12", "over move 30,40", "drop A 30,40", "end B 30,40"}));
    EXPECT_FALSE(H.A.Dragging());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Clicks, 1) << "a drag is no click";
    EXPECT_FALSE(H.A.MouseCapture());
}

TEST(DragDrop, ManualDragEndsWithoutADropNowhereOrOnEscape)
{
    THost H;
    std::vector<std::string> Log;
    H.A.OnMouseDown = [&H](TObject*, TMouseButton Button, TShiftState, int, int) {
        if (Button == mbLeft) H.A.BeginDrag(false);
    };
    H.A.OnEndDrag = [&Log](TObject*, TObject* Target, int, int) { Log.push_back(Target == nullptr ? "end none" : "end ?"); };
    H.B.OnDragOver = [&Log](TObject*, TObject*, int, int, TDragState State, bool& Accept) {
        Log.push_back(State == dsDragLeave ? "leave" : "over");
        Accept = false;   // B refuses
    };
    H.B.OnDragDrop = [&Log](TObject*, TObject*, int, int) { Log.push_back("drop"); };

    // Manual mode does nothing by itself.
    H.B.SetDragMode(dmManual);
    Mouse(H.B, QEvent::MouseButtonPress, TPoint{20, 20});
    Mouse(H.B, QEvent::MouseMove, TPoint{60, 20});
    EXPECT_FALSE(H.B.Dragging());
    Mouse(H.B, QEvent::MouseButtonRelease, TPoint{60, 20});

    // Released over a target that refuses: it hears the leave, no drop.
    Mouse(H.A, QEvent::MouseButtonPress, TPoint{20, 20});
    MoveOver(H.A, H.B, TPoint{10, 10});
    EXPECT_EQ(OverrideShape(), CursorShapeOf(crNoDrop));
    const QPoint G = H.B.Widget()->mapToGlobal(QPoint(10, 10));
    QMouseEvent Up(QEvent::MouseButtonRelease, H.A.Widget()->mapFromGlobal(G), QPointF(G), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(H.A.Widget(), &Up);
    EXPECT_EQ(Log, (std::vector<std::string>{"over", "leave", "end none"}));

    // Escape ends a running drag without a drop.
    Log.clear();
    H.A.SetFocus();
    QApplication::processEvents();
    Mouse(H.A, QEvent::MouseButtonPress, TPoint{20, 20});
    Mouse(H.A, QEvent::MouseMove, TPoint{50, 20});
    ASSERT_TRUE(H.A.Dragging());
    Key(H.A.Widget(), Qt::Key_Escape);
    EXPECT_FALSE(H.A.Dragging());
    EXPECT_EQ(Log, std::vector<std::string>{"end none"});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    Mouse(H.A, QEvent::MouseButtonRelease, TPoint{50, 20});
    EXPECT_EQ(Log.size(), 1u);
}

// The same on a real X server: the menu is a grabbing pop-up window there,
// and the drag target is the window under the real pointer.
TEST(PopupMenu, MenuAndDragOnARealXServer)
{
    TXServer X;
    if (!X.Start()) GTEST_SKIP() << "no X server for this test: " << X.Problem();
    const TXServer::TResult R = X.Run(GRID_XCB_CHILD, {"popup-and-drag"});
    EXPECT_EQ(R.ExitCode, 0) << R.Output;
}
