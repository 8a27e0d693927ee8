// The data grid on a real X server: the keyboard focus moves between a
// toolkit control and the grid's table view as the window system delivers
// it (the active window, focus-in and focus-out from the server), the
// toolkit hears the grid entered and left, and an editor opened by a key
// closes into the field when the focus leaves the window's grid. Focus takes
// other paths on X than offscreen.
//
// DBGridOnXvfb.Runs starts a private Xvfb and runs this test program again
// on it with only the DBGridOnX cases; those skip in any other run.
#include "../common/OnXServer.h"
#include "tests/dataset/DataSetFixture.h"

#include "dataset/Fields.h"
#include "dbview/DBGrid.h"
#include "dbview/DBTableModel.h"
#include "toolkit/Forms.h"
#include "toolkit/MaskEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QWindow>

namespace {

constexpr const char* ChildVariable = "DBGRID_QTVIEW_ON_XVFB";

}   // namespace

TEST(DBGridOnXvfb, Runs)
{
    RunCasesOnXServer(ChildVariable, "DBGridOnX.*", 1, "the focus paths of a real display are");
}

class DBGridOnX : public SqliteTest {};

TEST_F(DBGridOnX, FocusBetweenAControlAndTheGridIsTheToolkitsFocus)
{
    if (!OnXServer(ChildVariable)) GTEST_SKIP() << "runs on Xvfb only, started by DBGridOnXvfb.Runs";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    Application->SetMessageBoxFunc([](const std::string&, const std::string&, unsigned) { return IDOK; });
    ExecSql(File(), {"CREATE TABLE T (id INTEGER PRIMARY KEY, name VARCHAR(20))", "INSERT INTO T VALUES (1, 'one')",
                     "INSERT INTO T VALUES (2, 'two')"});
    auto Table = OpenTable();
    TDataSource Source(nullptr);
    Source.SetDataSet(Table.get());
    QWidget Host;
    Host.resize(420, 260);
    TCustomMaskEdit Edit(nullptr);
    Edit.SetBounds(0, 0, 200, 24);
    Edit.SetParentWidget(&Host);
    TDBGrid Grid(nullptr);
    Grid.SetDataSource(&Source);
    Grid.SetBounds(0, 30, 400, 200);
    Grid.SetParentWidget(&Host);
    int Entered = 0, Exited = 0;
    Grid.OnEnter = [&](TObject*) { ++Entered; };
    Grid.OnExit = [&](TObject*) { ++Exited; };
    Host.show();
    ASSERT_TRUE(WaitFor([&] { return Host.windowHandle() != nullptr && Host.windowHandle()->isExposed(); }));
    Host.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &Host; })) << "the window never became active";

    Edit.SetFocus();
    ASSERT_TRUE(WaitFor([&] { return Edit.Focused(); }));
    Grid.SetFocus();
    EXPECT_TRUE(WaitFor([&] { return Grid.View()->hasFocus(); }));
    EXPECT_TRUE(Grid.Focused());
    EXPECT_EQ(Entered, 1);

    // A key opens the editor on the current cell; the focus going back to
    // the edit control writes the typed text into the field.
    Grid.View()->setCurrentIndex(Grid.Model()->index(0, 1));
    QKeyEvent F2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(Grid.View(), &F2);
    ASSERT_TRUE(WaitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    auto* Editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    Editor->selectAll();
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(Editor, &Press);
    EXPECT_EQ(Editor->text(), "x");
    // The editor is inside the grid: the grid was not left.
    EXPECT_TRUE(Grid.View()->isAncestorOf(Editor));
    EXPECT_EQ(Exited, 0);
    Edit.SetFocus();
    EXPECT_TRUE(WaitFor([&] { return Edit.Focused(); }));
    EXPECT_EQ(Exited, 1);
    EXPECT_EQ(Entered, 1);
    EXPECT_EQ(Table->State(), dsEdit);
    EXPECT_EQ(Table->FieldByName("name")->AsString(), "x");
    Table->Cancel();
    Grid.SetDataSource(nullptr);
    Application->SetMessageBoxFunc(nullptr);
}
