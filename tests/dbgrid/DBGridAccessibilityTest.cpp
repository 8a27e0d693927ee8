// The data-aware grid inherits the grid's accessible table: a reader hears
// the records the grid shows, the fields' names over them, and the current
// record as the cursor moves through the dataset, once per key, where the
// move ends.
#include "DBGridFixture.h"

#include "tests/common/AccessibleFocus.h"
#include "toolkit/AccessibilityQt.h"

#include <QAccessible>

namespace {

class DBGridAccessibility : public DBGridTest {};

TEST_F(DBGridAccessibility, RecordsFieldsAndTheCurrentRecord)
{
    OpenNumbers(1000, 5);
    Host.activateWindow();
    QApplication::setActiveWindow(&Host);
    Grid->Widget()->setFocus();
    QApplication::processEvents();
    std::vector<std::string> Heard;
    GHeard = &Heard;
    const TAccessibleEventObserver Previous = SetAccessibleEventObserver(Hear);

    QAccessibleInterface* T = QAccessible::queryAccessibleInterface(Grid->Widget());
    ASSERT_NE(T, nullptr);
    QAccessibleTableInterface* Tab = T->tableInterface();
    ASSERT_NE(Tab, nullptr);
    EXPECT_EQ(Tab->rowCount(), 5) << "the rows are the records the grid shows";
    EXPECT_EQ(Tab->columnCount(), 2);
    EXPECT_EQ(Tab->columnDescription(1).toStdString(), "name");
    EXPECT_EQ(Tab->cellAt(2, 1)->text(QAccessible::Name).toStdString(), "n3");
    // The cells lie where the grid paints them, right of the indicator.
    QAccessibleInterface* Cell = Tab->cellAt(2, 1);
    const QRect R = Cell->rect();
    EXPECT_EQ(T->childAt(R.center().x(), R.center().y()), Cell);
    EXPECT_GE(Grid->Widget()->mapFromGlobal(R.topLeft()).x(), Grid->IndicatorWidth());

    // Each record is heard once, also when the grid's row stays the same
    // and only the record under it changes (Down on the last row).
    for (uint16_t K : {VK_DOWN, VK_NEXT, VK_DOWN}) {
        Key(K);
        QApplication::processEvents();
    }
    Key(VK_END, TShiftState{ssCtrl});
    QApplication::processEvents();
    EXPECT_EQ(Heard, std::vector<std::string>({"1,0 2", "4,0 7", "4,0 8", "4,1 n1000"}));
    EXPECT_EQ(T->focusChild(), Tab->cellAt(4, 1));
    EXPECT_EQ(T->focusChild()->text(QAccessible::Name).toStdString(), "n1000");

    SetAccessibleEventObserver(Previous);
    GHeard = nullptr;
}

} // namespace
