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

// A reader that keeps what it was told of each cell, as readers do: when
// the record window scrolls, the cells under the cursor are new objects
// (or announced as changed), so the reader hears each record as the screen
// shows it, not the text it kept of the same spot.
TEST_F(DBGridAccessibility, ScrolledRecordsAreHeardAsShownByAReaderThatKeepsWhatItWasTold)
{
    OpenNumbers(1000, 5);
    Host.activateWindow();
    QApplication::setActiveWindow(&Host);
    Grid->Widget()->setFocus();
    QApplication::processEvents();
    TCachingReader Reader;
    GReader = &Reader;
    const TAccessibleEventObserver Previous = SetAccessibleEventObserver(ReaderHears);
    QAccessibleTableInterface* Tab = QAccessible::queryAccessibleInterface(Grid->Widget())->tableInterface();
    ASSERT_NE(Tab, nullptr);

    const QAccessible::Id Before = QAccessible::uniqueId(Tab->cellAt(4, 0));
    // Down to the last row and three more: the window scrolls under it.
    for (int I = 0; I < 7; ++I) {
        Key(VK_DOWN);
        QApplication::processEvents();
    }
    EXPECT_EQ(Reader.Heard, std::vector<std::string>({"1,0 2", "2,0 3", "3,0 4", "4,0 5", "4,0 6", "4,0 7", "4,0 8"}));
    EXPECT_EQ(QAccessible::accessibleInterface(Before), nullptr) << "the scrolled rows' cells are new objects";
    // Back up: the window scrolls the other way.
    Reader.Heard.clear();
    for (int I = 0; I < 5; ++I) {
        Key(VK_UP);
        QApplication::processEvents();
    }
    EXPECT_EQ(Reader.Heard, std::vector<std::string>({"3,0 7", "2,0 6", "1,0 5", "0,0 4", "0,0 3"}));

    SetAccessibleEventObserver(Previous);
    GReader = nullptr;
}

// The indicator is reported as the rows' headers, with the record's state
// in words, where Qt's own view reports its vertical header; the children
// are numbered with one header before each row's cells.
TEST_F(DBGridAccessibility, IndicatorIsTheRowHeadersWithTheRecordsState)
{
    OpenNumbers(50, 5);
    Key(VK_DOWN);
    Key(VK_DOWN);
    QApplication::processEvents();
    QAccessibleInterface* T = QAccessible::queryAccessibleInterface(Grid->Widget());
    QAccessibleTableInterface* Tab = T->tableInterface();
    ASSERT_NE(Tab, nullptr);
    EXPECT_EQ(Tab->columnCount(), 2) << "the indicator is no column";
    EXPECT_EQ(T->childCount(), 2 + 5 * 3);

    auto HeaderOf = [&](int Row) -> QAccessibleInterface* {
        const QList<QAccessibleInterface*> H = Tab->cellAt(Row, 1)->tableCellInterface()->rowHeaderCells();
        return H.size() == 1 ? H[0] : nullptr;
    };
    struct Case { const char* Step; int Row; const char* Text; };
    const std::vector<Case> Cases = {{"browse", 2, "Current"}, {"edit", 2, "Editing"}, {"insert", 2, "Inserting"}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Step);
        if (std::string(C.Step) == "edit") Table->Edit();
        if (std::string(C.Step) == "insert") {
            Table->Cancel();
            Table->Insert();
        }
        QApplication::processEvents();
        QAccessibleInterface* H = HeaderOf(C.Row);
        ASSERT_NE(H, nullptr);
        EXPECT_EQ(H->role(), QAccessible::RowHeader);
        EXPECT_EQ(H->text(QAccessible::Name).toStdString(), C.Text);
        EXPECT_EQ(Tab->rowDescription(C.Row).toStdString(), C.Text);
        EXPECT_EQ(HeaderOf(C.Row == 0 ? 1 : 0)->text(QAccessible::Name).toStdString(), "") << "another record";
        // Where the indicator paints it, and found there.
        const QRect R = H->rect();
        EXPECT_EQ(Grid->Widget()->mapFromGlobal(R.topLeft()).x(), 0);
        EXPECT_EQ(R.width(), Grid->IndicatorWidth());
        EXPECT_EQ(T->childAt(R.center().x(), R.center().y()), H);
    }
    Table->Cancel();

    // A reader that knows the cursor's row header is told when it reads
    // otherwise: the record went into edit, and out of it.
    static std::vector<std::string> Changes;
    Changes.clear();
    ASSERT_NE(HeaderOf(2), nullptr);
    const TAccessibleEventObserver Previous = SetAccessibleEventObserver([](QAccessibleEvent* E) {
        QAccessibleInterface* I = E->accessibleInterface();
        if (E->type() == QAccessible::NameChanged && I != nullptr && I->role() == QAccessible::RowHeader)
            Changes.push_back(I->text(QAccessible::Name).toStdString());
    });
    Table->Edit();
    Table->Cancel();
    SetAccessibleEventObserver(Previous);
    EXPECT_EQ(Changes, std::vector<std::string>({"Editing", "Current"}));

    // Each child found by its index and back: column headers, then per row
    // its header and its cells.
    for (int Index : {0, 1, 2, 3, 4, 5, 2 + 4 * 3, 2 + 4 * 3 + 2}) {
        SCOPED_TRACE(Index);
        QAccessibleInterface* C = T->child(Index);
        ASSERT_NE(C, nullptr);
        EXPECT_EQ(T->indexOfChild(C), Index);
        const QAccessibleTableCellInterface* CI = C->tableCellInterface();
        const int InRow = (Index - 2) % 3;
        const QAccessible::Role Role =
            Index < 2 ? QAccessible::ColumnHeader : InRow == 0 ? QAccessible::RowHeader : QAccessible::Cell;
        EXPECT_EQ(C->role(), Role);
        if (Index >= 2) {
            EXPECT_EQ(CI->rowIndex(), (Index - 2) / 3);
            EXPECT_EQ(CI->columnIndex(), InRow - 1);
        }
    }

    // Without the indicator there are no row headers.
    Grid->SetShowIndicator(false);
    EXPECT_EQ(T->childCount(), 2 + 5 * 2);
    EXPECT_TRUE(Tab->cellAt(2, 1)->tableCellInterface()->rowHeaderCells().isEmpty());
}

} // namespace
