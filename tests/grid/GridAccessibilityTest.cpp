// The grid through Qt's accessibility API, asked the way a screen reader
// asks: the table interface of the grid's widget, its cells and headers,
// the focused cell, and the events sent when the cursor moves or the table
// changes shape.
#include "GridInputFixture.h"

#include "grid/GridEdit.h"
#include "toolkit/AccessibilityQt.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPointer>

#include <memory>

#include <gtest/gtest.h>

namespace {

// What the reader hears: every event as one short line. Qt hands events to a
// reader only through an active platform bridge, which the offscreen
// platform never has, so they are taken where the toolkit gives them to Qt.
TLines* GHeard = nullptr;

void Hear(QAccessibleEvent* E)
{
    if (GHeard == nullptr) return;
    QAccessibleInterface* I = E->accessibleInterface();
    std::string Line;
    switch (E->type()) {
    case QAccessible::Focus: Line = "Focus"; break;
    case QAccessible::Selection: Line = "Selection"; break;
    case QAccessible::TableModelChanged: Line = "TableChanged"; break;
    default: return;   // the widgets' own events
    }
    if (I != nullptr && I->tableCellInterface() != nullptr)
        Line += " " + std::to_string(I->tableCellInterface()->rowIndex()) + "," +
                std::to_string(I->tableCellInterface()->columnIndex()) + " " + I->text(QAccessible::Name).toStdString();
    GHeard->push_back(Line);
}

// Counts the widgets that took the keyboard focus: each is a focus event a
// reader would hear from Qt itself on a desktop.
class TFocusMoves : public QObject {
public:
    TFocusMoves() { qApp->installEventFilter(this); }
    ~TFocusMoves() override { qApp->removeEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject* O, QEvent* E) override
    {
        if (E->type() == QEvent::FocusIn && O->isWidgetType()) ++Count;
        return false;
    }
};

class GridAccessibility : public ::testing::Test {
protected:
    TActiveHost Host{420, 300};
    TInputGrid G{nullptr};
    TLines Heard;
    TAccessibleEventObserver Previous = nullptr;

    void SetUp() override
    {
        // Columns 0 (fixed) and 1, 2 hidden, 3; a million rows.
        ShapeGrid(G, {60, 80, 0, 90}, 1, 1000000);
        const char* Captions[] = {"No.", "Name", "Secret", "Weight"};
        for (int C = 0; C < 4; ++C) G.Columns()->Items(C)->SetCaption(Captions[C]);
        G.Header()->SetFullSynchronizing(true);
        G.Header()->SetSynchronized(true);
        G.OnGetCellText = [](TObject*, TGridCell C, std::string& V) { V = "r" + std::to_string(C.Row) + "c" + std::to_string(C.Col); };
        G.SetBounds(0, 0, 400, 280);
        G.SetParentWidget(&Host.Widget);
        G.Widget()->setFocus();
        QApplication::processEvents();
        GHeard = &Heard;
        Previous = SetAccessibleEventObserver(Hear);
    }

    void TearDown() override
    {
        SetAccessibleEventObserver(Previous);
        GHeard = nullptr;
    }

    QAccessibleInterface* Table() { return QAccessible::queryAccessibleInterface(G.Widget()); }

    // What was heard once the events so far are handled: the cursor is
    // told after the event that moved it.
    TLines Take()
    {
        QApplication::processEvents();
        TLines R;
        R.swap(Heard);
        return R;
    }
};

TEST_F(GridAccessibility, TableOfVisibleColumnsWithHeadersAndCells)
{
    QAccessibleInterface* T = Table();
    ASSERT_NE(T, nullptr);
    ASSERT_TRUE(T->isValid());
    EXPECT_EQ(T->role(), QAccessible::Table);
    QAccessibleTableInterface* Tab = T->tableInterface();
    ASSERT_NE(Tab, nullptr);
    EXPECT_EQ(Tab->rowCount(), 1000000);
    EXPECT_EQ(Tab->columnCount(), 3) << "the hidden column is left out";
    EXPECT_EQ(T->childCount(), (1000000 + 1) * 3);
    // Named as the program names the grid.
    G.SetName("Prices");
    EXPECT_EQ(T->text(QAccessible::Name).toStdString(), "Prices");

    struct Case { int Row, Column; const char* Text, *Header; };
    const std::vector<Case> Cases = {
        {0, 0, "r0c0", "No."}, {7, 1, "r7c1", "Name"}, {999999, 2, "r999999c3", "Weight"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Row) + "," + std::to_string(C.Column));
        QAccessibleInterface* Cell = Tab->cellAt(C.Row, C.Column);
        ASSERT_NE(Cell, nullptr);
        EXPECT_EQ(Cell->role(), QAccessible::Cell);
        EXPECT_EQ(Cell->text(QAccessible::Name).toStdString(), C.Text);
        EXPECT_EQ(Cell->parent(), T);
        QAccessibleTableCellInterface* CI = Cell->tableCellInterface();
        ASSERT_NE(CI, nullptr);
        EXPECT_EQ(CI->rowIndex(), C.Row);
        EXPECT_EQ(CI->columnIndex(), C.Column);
        const QList<QAccessibleInterface*> Headers = CI->columnHeaderCells();
        ASSERT_EQ(Headers.size(), 1);
        EXPECT_EQ(Headers[0]->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(Headers[0]->text(QAccessible::Name).toStdString(), C.Header);
        EXPECT_EQ(Tab->columnDescription(C.Column).toStdString(), C.Header);
        // The same cell by its child index, and the index back.
        const int Index = T->indexOfChild(Cell);
        EXPECT_EQ(Index, (C.Row + 1) * 3 + C.Column);
        EXPECT_EQ(T->child(Index), Cell) << "cells are kept, not made again for each question";
    }
    EXPECT_EQ(Tab->cellAt(1000000, 0), nullptr);
    EXPECT_EQ(Tab->cellAt(0, 3), nullptr);

    // Where the cells are: a visible one where the grid paints it (and found
    // there again), a scrolled-away one nowhere.
    QAccessibleInterface* Visible = Tab->cellAt(2, 1);
    const QRect R = Visible->rect();
    const TRect Own = G.GetCellRect(GridCell(1, 2));
    EXPECT_EQ(R.size(), QSize(Own.Width(), Own.Height()));
    EXPECT_EQ(T->childAt(R.center().x(), R.center().y()), Visible);
    EXPECT_FALSE(Visible->state().invisible);
    EXPECT_TRUE(Tab->cellAt(500000, 1)->rect().isEmpty());
    EXPECT_TRUE(Tab->cellAt(500000, 1)->state().invisible);
    QAccessibleInterface* Header = Visible->tableCellInterface()->columnHeaderCells()[0];
    EXPECT_EQ(T->childAt(Header->rect().center().x(), Header->rect().center().y()), Header);
}

TEST_F(GridAccessibility, ReaderFollowsTheCursorThroughFocusAndSelectionEvents)
{
    QAccessibleInterface* T = Table();
    QAccessibleTableInterface* Tab = T->tableInterface();
    G.SetCursor(GridCell(1, 3), true, true);
    EXPECT_EQ(Take(), TLines({"Focus 3,1 r3c1", "Selection 3,1 r3c1"}));
    ASSERT_NE(T->focusChild(), nullptr);
    EXPECT_EQ(T->focusChild(), Tab->cellAt(3, 1));
    EXPECT_TRUE(Tab->cellAt(3, 1)->state().focused);
    EXPECT_TRUE(Tab->cellAt(3, 1)->state().selected);
    EXPECT_FALSE(Tab->cellAt(3, 2)->state().focused);
    ASSERT_EQ(Tab->selectedCellCount(), 1);
    EXPECT_EQ(Tab->selectedCells()[0], Tab->cellAt(3, 1));

    // Real keys: Down, then Right over the hidden column to the last one.
    QKeyEvent Down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(G.Widget(), &Down);
    EXPECT_EQ(Take(), TLines({"Focus 4,1 r4c1", "Selection 4,1 r4c1"}));
    QKeyEvent Right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(G.Widget(), &Right);
    EXPECT_EQ(Take(), TLines({"Focus 4,2 r4c3", "Selection 4,2 r4c3"}));
    // Moves made within one event are told as where the cursor ends up.
    G.SetCursor(GridCell(1, 8), true, true);
    G.SetCursor(GridCell(3, 9), true, true);
    EXPECT_EQ(Take(), TLines({"Focus 9,2 r9c3", "Selection 9,2 r9c3"}));
    // The same cell set again is no news; a changed text in it is.
    G.SetCursor(GridCell(3, 9), true, true);
    EXPECT_EQ(Take(), TLines({}));
    G.OnGetCellText = [](TObject*, TGridCell C, std::string& V) { V = "new " + std::to_string(C.Row); };
    G.SetCursor(GridCell(3, 9), true, true);
    EXPECT_EQ(Take(), TLines({"Focus 9,2 new 9", "Selection 9,2 new 9"}));
    G.OnGetCellText = [](TObject*, TGridCell C, std::string& V) { V = "r" + std::to_string(C.Row) + "c" + std::to_string(C.Col); };
    EXPECT_TRUE(Tab->cellAt(9, 2)->state().focused);

    // Ctrl+End: the last of a million rows, heard at once.
    QKeyEvent End(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(G.Widget(), &End);
    EXPECT_EQ(Take(), TLines({"Focus 999999,2 r999999c3", "Selection 999999,2 r999999c3"}));
    EXPECT_FALSE(T->focusChild()->rect().isEmpty()) << "the cursor's cell was scrolled into view";

    // Without the keyboard focus the grid's cursor is no focus for the reader.
    QWidget Other(&Host.Widget);
    Other.setFocusPolicy(Qt::StrongFocus);
    Other.show();
    Other.setFocus();
    QApplication::processEvents();
    Take();
    G.SetCursor(GridCell(1, 5), false, true);
    EXPECT_EQ(Take(), TLines({}));
    EXPECT_FALSE(Tab->cellAt(5, 1)->state().focused);
    EXPECT_FALSE(Tab->cellAt(5, 1)->state().selected);
    EXPECT_TRUE(Tab->cellAt(5, 1)->state().active);
}

TEST_F(GridAccessibility, ChangedShapeIsAnnouncedAndReadAnew)
{
    QAccessibleTableInterface* Tab = Table()->tableInterface();
    QAccessibleInterface* Before = Tab->cellAt(0, 1);
    ASSERT_NE(Before, nullptr);
    const QAccessible::Id Id = QAccessible::uniqueId(Before);

    G.Columns()->Items(2)->SetVisible(true);
    EXPECT_EQ(Take(), TLines({"TableChanged", "Focus 0,1 r0c1"})) << "after a reset the cursor's cell is told again";
    EXPECT_EQ(Tab->columnCount(), 4);
    EXPECT_EQ(QAccessible::accessibleInterface(Id), nullptr) << "the old cells are let go";
    EXPECT_EQ(Tab->cellAt(0, 2)->text(QAccessible::Name).toStdString(), "r0c2");

    G.Rows()->SetCount(10);
    EXPECT_EQ(Take(), TLines({"TableChanged", "Focus 0,1 r0c1"}));
    EXPECT_EQ(Tab->rowCount(), 10);
    EXPECT_EQ(Tab->cellAt(10, 0), nullptr);

    // A grid that goes away takes its table and cells with it.
    auto Gone = std::make_unique<TGridView>(nullptr);
    ShapeGrid(*Gone, {60}, 0, 5);
    Gone->SetParentWidget(&Host.Widget);
    QAccessibleInterface* GoneTable = QAccessible::queryAccessibleInterface(Gone->Widget());
    const QAccessible::Id TableId = QAccessible::uniqueId(GoneTable);
    const QAccessible::Id CellId = QAccessible::uniqueId(GoneTable->tableInterface()->cellAt(1, 0));
    Gone.reset();
    EXPECT_EQ(QAccessible::accessibleInterface(TableId), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(CellId), nullptr);
}

TEST_F(GridAccessibility, OpenEditorFollowsTheKeysWithoutMovingTheFocusAndIsListedAsTheCellsEditor)
{
    G.SetAllowEdit(true);
    G.SetAlwaysEdit(true);
    G.SetCursor(GridCell(1, 3), true, true);
    QApplication::processEvents();
    ASSERT_TRUE(G.Editing());
    QWidget* Editor = QApplication::focusWidget();
    ASSERT_EQ(Editor, G.Edit()->Widget()) << "the editor has the focus";
    Take();

    // Keys typed into the editor move the cursor: the focus stays where it
    // is, so the only focus a reader hears is the new cell's.
    TFocusMoves Moves;
    const std::vector<std::pair<Qt::Key, std::string>> Keys = {
        {Qt::Key_Down, "Focus 4,1 r4c1"}, {Qt::Key_Down, "Focus 5,1 r5c1"}, {Qt::Key_Up, "Focus 4,1 r4c1"}};
    for (const auto& [K, Heard] : Keys) {
        SCOPED_TRACE(Heard);
        QKeyEvent Press(QEvent::KeyPress, K, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &Press);
        const TLines Lines = Take();
        int Focus = 0;
        for (const std::string& L : Lines) Focus += L.rfind("Focus ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(Focus, 1) << ::testing::PrintToString(Lines);
        if (!Lines.empty()) EXPECT_EQ(Lines.front(), Heard);
        EXPECT_EQ(QApplication::focusWidget(), Editor);
    }
    EXPECT_EQ(Moves.Count, 0) << "no widget took the focus on the way";

    // The table lists the open editor after its cells, named as the cell
    // it edits; its text is the editor's.
    QAccessibleInterface* T = Table();
    int Row = -1, Column = -1;
    ASSERT_TRUE(G.AccessibleFocusedCell(Row, Column));
    QAccessibleInterface* E = T->child(T->childCount() - 1);
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(E->object(), Editor);
    EXPECT_EQ(E, QAccessible::queryAccessibleInterface(Editor));
    EXPECT_EQ(E->parent(), T);
    EXPECT_EQ(T->indexOfChild(E), T->childCount() - 1);
    EXPECT_EQ(E->role(), QAccessible::EditableText);
    EXPECT_EQ(E->text(QAccessible::Name).toStdString(), G.AccessibleCellText(Row, Column));
    EXPECT_EQ(E->text(QAccessible::Value).toStdString(), G.Edit()->Text());
    ASSERT_NE(E->textInterface(), nullptr);
    EXPECT_EQ(E->textInterface()->text(0, E->textInterface()->characterCount()).toStdString(), G.Edit()->Text());

    // A closed editor is no child.
    const int WithEditor = T->childCount();
    G.SetAlwaysEdit(false);
    G.SetEditing(false);
    ASSERT_FALSE(G.Editing());
    EXPECT_EQ(T->childCount(), WithEditor - 1);
}

TEST_F(GridAccessibility, FocusFromOutsideTellsTheCursorsCellAgainAndAHiddenGridTellsNothing)
{
    QAccessibleTableInterface* Tab = Table()->tableInterface();
    G.SetCursor(GridCell(1, 3), true, true);
    EXPECT_EQ(Take(), TLines({"Focus 3,1 r3c1", "Selection 3,1 r3c1"}));
    QWidget Other(&Host.Widget);
    Other.setFocusPolicy(Qt::StrongFocus);
    Other.setGeometry(0, 285, 50, 10);
    Other.show();
    Other.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Take(), TLines({}));

    // The focus comes back (the user tabs in, a page with the grid is
    // shown): the reader goes on to the cursor's cell, not to the table.
    G.Widget()->setFocus();
    EXPECT_EQ(Take(), TLines({"Focus 3,1 r3c1"}));
    EXPECT_TRUE(Tab->cellAt(3, 1)->state().focused);

    // Hidden (its page is not shown) it tells nothing, whatever changes.
    G.SetVisible(false);
    QApplication::processEvents();
    Take();
    G.SetCursor(GridCell(1, 5), true, true);
    G.Columns()->Items(2)->SetVisible(true);
    EXPECT_EQ(Take(), TLines({}));
    EXPECT_EQ(Tab->columnCount(), 4) << "it still answers when asked";

    // Shown and focused again, where its cursor is now.
    G.SetVisible(true);
    G.Widget()->setFocus();
    EXPECT_EQ(Take(), TLines({"Focus 5,1 r5c1", "Selection 5,1 r5c1"}));
}

} // namespace
