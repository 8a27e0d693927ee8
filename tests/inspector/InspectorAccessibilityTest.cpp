// The inspector inherits the grid's accessible table: names and values as
// two columns, and the value being edited heard as the focused cell while
// the editor holds the keyboard focus.
#include "InspectorFixture.h"

#include "tests/common/AccessibleFocus.h"
#include "toolkit/AccessibilityQt.h"

#include <QAccessible>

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

} // namespace
