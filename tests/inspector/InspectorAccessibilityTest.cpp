// The inspector inherits the grid's accessible table: names and values as
// two columns, and the value being edited heard as the focused cell while
// the editor holds the keyboard focus.
#include "InspectorFixture.h"

#include "tests/common/AccessibleFocus.h"
#include "toolkit/AccessibilityQt.h"

#include <QAccessible>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

TEST(InspectorAccessibility, NamesValuesAndTheEditedValue)
{
    TSheet S(200, 5 * 16, 8);
    S.Names[2] = "Caption";
    S.Values[2] = "Form1";
    S.Focus();
    std::vector<std::string> Heard;
    GHeard = &Heard;
    const TAccessibleEventObserver Previous = SetAccessibleEventObserver(Hear);

    QAccessibleInterface* T = QAccessible::queryAccessibleInterface(S.G.Widget());
    ASSERT_NE(T, nullptr);
    QAccessibleTableInterface* Tab = T->tableInterface();
    ASSERT_NE(Tab, nullptr);
    EXPECT_EQ(Tab->rowCount(), 8);
    EXPECT_EQ(Tab->columnCount(), 2);
    EXPECT_EQ(Tab->cellAt(2, 0)->text(QAccessible::Name).toStdString(), "Caption");
    EXPECT_EQ(Tab->cellAt(2, 1)->text(QAccessible::Name).toStdString(), "Form1");

    // The inspector always edits: the editor has the focus, inside the
    // inspector's window, and the reader still hears the cursor's cell.
    S.G.Perform(WM_KEYDOWN, VK_DOWN, 1);
    S.G.Perform(WM_KEYDOWN, VK_DOWN, 1);
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(S.G.Widget()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == S.G.Widget());
    ASSERT_FALSE(Heard.empty());
    EXPECT_EQ(Heard.back(), "2,1 Form1");
    EXPECT_TRUE(T->focusChild()->state().focused);

    SetAccessibleEventObserver(Previous);
    GHeard = nullptr;
}

// Keys typed into the inspector's editor move it to the next value with
// the focus where it is: a reader hears one focus per key, on the value's
// cell, and finds the editor among the table's children with that cell's
// name.
TEST(InspectorAccessibility, OneFocusPerKeyOnTheValueAndTheEditorIsTheTablesChild)
{
    TSheet S(200, 5 * 16, 8);
    S.Values[3] = "Left";
    S.Focus();
    QApplication::processEvents();
    QWidget* Editor = QApplication::focusWidget();
    ASSERT_NE(Editor, nullptr);
    ASSERT_NE(Editor, S.G.Widget()) << "the editor has the focus";
    int FocusIns = 0;
    struct TCount : QObject {
        int* N;
        explicit TCount(int* AN) : N(AN) { qApp->installEventFilter(this); }
        bool eventFilter(QObject* O, QEvent* E) override
        {
            if (E->type() == QEvent::FocusIn && O->isWidgetType()) ++*N;
            return false;
        }
    } Count(&FocusIns);
    std::vector<std::string> Heard;
    GHeard = &Heard;
    const TAccessibleEventObserver Previous = SetAccessibleEventObserver(Hear);

    for (int Row = 1; Row <= 3; ++Row) {
        QKeyEvent Down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &Down);
        QApplication::processEvents();
    }
    EXPECT_EQ(Heard, std::vector<std::string>({"1,1 value1", "2,1 value2", "3,1 Left"}));
    EXPECT_EQ(FocusIns, 0);
    EXPECT_EQ(QApplication::focusWidget(), Editor);

    QAccessibleInterface* T = QAccessible::queryAccessibleInterface(S.G.Widget());
    QAccessibleInterface* E = QAccessible::queryAccessibleInterface(Editor);
    EXPECT_EQ(E->parent(), T);
    EXPECT_EQ(T->child(T->indexOfChild(E)), E);
    EXPECT_EQ(T->indexOfChild(E), T->childCount() - 1);
    EXPECT_EQ(E->text(QAccessible::Name).toStdString(), "Left");

    SetAccessibleEventObserver(Previous);
    GHeard = nullptr;
}

} // namespace
