// The grid's pop-up menu: a right click on a cell moves the cursor there
// (RightClickSelect) and opens PopupMenu at the pointer; through real Qt
// mouse events.
#include "GridPaintFixture.h"

#include "toolkit/Menus.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QMouseEvent>

TEST(GridPopupMenu, RightClickMovesTheCursorAndOpensTheMenu)
{
    TPaintGrid P({60, 80, 80}, 1, 4);
    TPopupMenu Menu(nullptr);
    auto* Item = new TMenuItem(nullptr);
    Item->SetCaption("Copy");
    Menu.Items()->Add(Item);
    P.G.SetPopupMenu(&Menu);
    P.Paint();
    QWidget* W = P.G.Widget();
    const QPointF At(100, 17 + 2 * 17 + 8);   // cell (1, 2)
    for (QEvent::Type T : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent E(T, At, W->mapToGlobal(At), Qt::RightButton,
                      T == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::RightButton) : Qt::MouseButtons(Qt::NoButton),
                      Qt::NoModifier);
        QApplication::sendEvent(W, &E);
    }
    EXPECT_TRUE(IsCellEqual(P.G.CellFocused(), GridCell(1, 2)));
    QMenu* Q = Menu.ShownMenu();
    ASSERT_NE(Q, nullptr);
    EXPECT_EQ(Q->pos(), W->mapToGlobal(At.toPoint()));
    EXPECT_EQ(Menu.PopupComponent(), &P.G);
    Menu.CloseMenu();
}
