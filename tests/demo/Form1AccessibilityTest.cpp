// The demo as a screen reader finds it: the page control's pages hold their
// grids, each grid a named table; and, on a real X server with the
// accessibility bus switched on (where Qt's own widgets speak too), what the
// reader is told as the user presses keys and changes pages: one focus per
// key, on the cell; after a page change the cursor's cell of that page's
// grid; nothing from a grid on a page that is not shown.
//
// Form1AccessibilityOnXvfb.Runs starts a private Xvfb and a D-Bus session
// with the accessibility bus, and runs this test program again there with
// only the Form1AccessibilityOnX cases; those skip in any other run.
#include "Form1Fixture.h"

#include "../common/OnXServer.h"
#include "dbgrid/DBGridView.h"
#include "dbview/DBGrid.h"
#include "grid/GridView.h"
#include "inspector/Inspector.h"
#include "tests/common/Keys.h"
#include "toolkit/ControlsQt.h"
#include "toolkit/PageControl.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* ChildVariable = "FORM1_ACCESSIBILITY_ON_XVFB";

class Form1Accessibility : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterForm1Classes(); }
    void SetUp() override
    {
        Form = ShowForm1(Boxes);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        Form.reset();
        Application->SetMessageBoxFunc(nullptr);
    }

    // The table a reader finds for each page, in page order.
    struct TPage {
        TTabSheet* Sheet;
        QWidget* Table;
        std::string Name;
    };
    std::vector<TPage> Pages()
    {
        return {{Form->TabSheet1, Form->GridView1->Widget(), "GridView1"},
                {Form->TabSheet3, Form->Inspector1->Widget(), "Inspector1"},
                {Form->TabSheet2, Form->DBGridView1->Widget(), "DBGridView1"},
                {Form->TabSheet4, Form->DBGrid1->View(), "DBGrid1"}};
    }

    // A click on the tab of Page, as the user switches pages.
    void ClickTab(TTabSheet* Page)
    {
        QTabBar* Bar = Form->PageControl1->Widget()->findChild<QTabBar*>();
        ASSERT_NE(Bar, nullptr);
        const QPoint P = Bar->tabRect(Form->PageControl1->TabIndexOf(Page)).center();
        QMouseEvent Press(QEvent::MouseButtonPress, P, Bar->mapToGlobal(P), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Bar, &Press);
        QMouseEvent Release(QEvent::MouseButtonRelease, P, Bar->mapToGlobal(P), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(Bar, &Release);
        QApplication::processEvents();
        ASSERT_EQ(Form->PageControl1->ActivePage(), Page);
    }

    std::unique_ptr<TForm1> Form;
    std::vector<std::string> Boxes;
};

// The first table at or below I, depth first.
QAccessibleInterface* FindTable(QAccessibleInterface* I, int Depth = 4)
{
    if (I == nullptr) return nullptr;
    if (I->role() == QAccessible::Table) return I;
    if (Depth == 0) return nullptr;
    for (int C = 0; C < I->childCount(); ++C)
        if (QAccessibleInterface* T = FindTable(I->child(C), Depth - 1)) return T;
    return nullptr;
}

} // namespace

TEST_F(Form1Accessibility, EachPageOfThePageControlHoldsItsNamedGrid)
{
    QAccessibleInterface* Control = QAccessible::queryAccessibleInterface(Form->PageControl1->Widget());
    ASSERT_NE(Control, nullptr);
    auto* Tabs = Form->PageControl1->Widget()->findChild<QTabWidget*>();
    ASSERT_NE(Tabs, nullptr);
    // The sheets are not loose children of the page control.
    for (int C = 0; C < Control->childCount(); ++C) {
        const auto* W = dynamic_cast<const TWindowWidget*>(Control->child(C)->object());
        EXPECT_TRUE(W == nullptr || dynamic_cast<TTabSheet*>(W->Control()) == nullptr) << "child " << C;
    }
    QAccessibleInterface* Stack = QAccessible::queryAccessibleInterface(Tabs->findChild<QStackedWidget*>());
    ASSERT_NE(Stack, nullptr);
    for (const TPage& P : Pages()) {
        SCOPED_TRACE(P.Name);
        const int Tab = Form->PageControl1->TabIndexOf(P.Sheet);
        ASSERT_GE(Tab, 0);
        // The page where the tab widget keeps it, named as its tab.
        QAccessibleInterface* Page = QAccessible::queryAccessibleInterface(Tabs->widget(Tab));
        ASSERT_NE(Page, nullptr);
        EXPECT_EQ(Stack->child(Stack->indexOfChild(Page)), Page);
        EXPECT_EQ(Page->text(QAccessible::Name).toStdString(), P.Sheet->Caption());
        ASSERT_EQ(Page->childCount(), 1);
        QAccessibleInterface* Sheet = Page->child(0);
        EXPECT_EQ(Sheet->object(), P.Sheet->Widget());
        EXPECT_EQ(Sheet->parent(), Page);
        EXPECT_EQ(Page->indexOfChild(Sheet), 0);
        // Its grid below it, a named table, and the way back up.
        QAccessibleInterface* Table = FindTable(Sheet);
        ASSERT_NE(Table, nullptr);
        EXPECT_EQ(Table->object(), P.Table);
        EXPECT_EQ(Table->text(QAccessible::Name).toStdString(), P.Name);
        QAccessibleInterface* Up = Table;
        while (Up != nullptr && Up != Page) Up = Up->parent();
        EXPECT_EQ(Up, Page);
    }
}

// --- on a real X server with the accessibility bus -------------------------------------------

TEST(Form1AccessibilityOnXvfb, Runs)
{
    RunCasesOnAccessibleXServer(ChildVariable, "Form1AccessibilityOnX.*", 3,
                                "what Qt's own widgets tell a screen reader in the demo is");
}

namespace {

// Everything Qt and the toolkit tell readers of focus and selection, with
// the table each event is about.
struct THeard {
    QAccessible::Event Type;
    QAccessible::Role Role;
    QAccessibleInterface* Table;   // the table of a cell or editor, a table itself; else nullptr
    std::string Text;
};
std::vector<THeard>* GHeardAll = nullptr;

void HearAll(QAccessibleEvent* E)
{
    if (GHeardAll == nullptr) return;
    switch (E->type()) {
    case QAccessible::Focus:
    case QAccessible::Selection:
    case QAccessible::SelectionAdd:
    case QAccessible::SelectionRemove: break;
    default: return;
    }
    QAccessibleInterface* I = E->accessibleInterface();
    if (I == nullptr) return;
    QAccessibleInterface* Table = nullptr;
    if (I->tableCellInterface() != nullptr) Table = I->tableCellInterface()->table();
    else if (I->role() == QAccessible::Table) Table = I;
    else if (I->parent() != nullptr && I->parent()->role() == QAccessible::Table) Table = I->parent();
    GHeardAll->push_back({E->type(), I->role(), Table, I->text(QAccessible::Name).toStdString()});
}

class Form1AccessibilityOnX : public Form1Accessibility {
protected:
    std::vector<THeard> Heard;

    void SetUp() override
    {
        if (!OnXServer(ChildVariable)) GTEST_SKIP() << "runs on Xvfb only, started by Form1AccessibilityOnXvfb.Runs";
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(WaitFor([] { return QAccessible::isActive(); }, 10000)) << "Qt's accessibility bridge never came on";
        Form1Accessibility::SetUp();
        QWidget* W = Form->Widget();
        ASSERT_TRUE(WaitFor([W] { return W->windowHandle() != nullptr && W->windowHandle()->isExposed(); }));
        W->activateWindow();
        ASSERT_TRUE(WaitFor([W] { return QApplication::activeWindow() == W; })) << "the form never became active";
        GHeardAll = &Heard;
        QAccessible::installUpdateHandler(HearAll);
    }
    void TearDown() override
    {
        QAccessible::installUpdateHandler(nullptr);
        GHeardAll = nullptr;
        if (Form) Form1Accessibility::TearDown();
    }

    // What was heard once the events so far are handled.
    std::vector<THeard> Take()
    {
        for (int I = 0; I < 5; ++I) QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::vector<THeard> R;
        R.swap(Heard);
        return R;
    }
    static std::vector<THeard> Focuses(const std::vector<THeard>& All)
    {
        std::vector<THeard> R;
        for (const THeard& H : All)
            if (H.Type == QAccessible::Focus) R.push_back(H);
        return R;
    }
    void Down() { KeyAt(QApplication::focusWidget(), Qt::Key_Down); }
    QAccessibleInterface* TableOf(QWidget* W) { return QAccessible::queryAccessibleInterface(W); }
};

// The text of the cursor's cell of a grid of ours, as the screen shows it.
std::string CursorText(TCustomGridView* G)
{
    int Row = -1, Column = -1;
    return G->AccessibleFocusedCell(Row, Column) ? G->AccessibleCellText(Row, Column) : std::string("(none)");
}

} // namespace

TEST_F(Form1AccessibilityOnX, OneKeyIsOneFocusOnTheCellInTheGridAndTheInspector)
{
    for (TCustomGridView* G : std::vector<TCustomGridView*>{Form->GridView1, Form->Inspector1}) {
        SCOPED_TRACE(G->Name());
        ClickTab(G == Form->GridView1 ? Form->TabSheet1 : Form->TabSheet3);
        G->SetFocus();
        Take();
        for (int K = 0; K < 3; ++K) {
            SCOPED_TRACE(K);
            Down();
            const std::vector<THeard> F = Focuses(Take());
            ASSERT_EQ(F.size(), 1u);
            EXPECT_EQ(F[0].Role, QAccessible::Cell);
            EXPECT_EQ(F[0].Table, TableOf(G->Widget()));
            EXPECT_EQ(F[0].Text, CursorText(G));
        }
    }
}

TEST_F(Form1AccessibilityOnX, AfterAPageChangeTheReaderIsOnTheCursorsCell)
{
    for (const TPage& P : Pages()) {
        SCOPED_TRACE(P.Name);
        ClickTab(P.Sheet);
        const std::vector<THeard> F = Focuses(Take());
        ASSERT_TRUE(P.Table->hasFocus() || P.Table->isAncestorOf(QApplication::focusWidget()))
            << "the page's grid has the keyboard focus";
        ASSERT_FALSE(F.empty());
        EXPECT_EQ(F.back().Role, QAccessible::Cell);
        EXPECT_EQ(F.back().Table, TableOf(P.Table));
        const std::string Expected = P.Table == Form->DBGrid1->View()
                                         ? Form->DBGrid1->View()->currentIndex().data().toString().toStdString()
                                         : CursorText(dynamic_cast<TCustomGridView*>(
                                               static_cast<TWindowWidget*>(P.Table)->Control()));
        EXPECT_EQ(F.back().Text, Expected);
        QAccessibleInterface* Focused = TableOf(P.Table)->focusChild();
        ASSERT_NE(Focused, nullptr);
        EXPECT_TRUE(Focused->state().focused);
    }
}

TEST_F(Form1AccessibilityOnX, AGridOnAPageThatIsNotShownTellsNothing)
{
    QAccessibleInterface* Ours = TableOf(Form->DBGridView1->Widget());
    QAccessibleInterface* Qts = TableOf(Form->DBGrid1->View());
    struct Case { TTabSheet* Shown; QAccessibleInterface* Speaks; QAccessibleInterface* Hidden; };
    // The Qt view's page is visited first, so that its cells exist.
    ClickTab(Form->TabSheet4);
    for (const Case& C : {Case{Form->TabSheet2, Ours, Qts}, Case{Form->TabSheet4, Qts, Ours}}) {
        SCOPED_TRACE(C.Speaks == Ours ? "data grid shown" : "Qt view shown");
        ClickTab(C.Shown);
        Take();
        for (int K = 0; K < 3; ++K) {
            Down();
            const std::vector<THeard> All = Take();
            for (const THeard& H : All)
                EXPECT_NE(H.Table, C.Hidden) << "event " << H.Type << " \"" << H.Text << "\" from the hidden grid";
            const std::vector<THeard> F = Focuses(All);
            ASSERT_EQ(F.size(), 1u);
            EXPECT_EQ(F[0].Table, C.Speaks);
            EXPECT_EQ(F[0].Role, QAccessible::Cell);
        }
    }
}
