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
#include <QImage>
#include <QPixmap>
#include <QWindow>

namespace {

constexpr const char* ChildVariable = "DBGRID_QTVIEW_ON_XVFB";

}   // namespace

TEST(DBGridOnXvfb, Runs)
{
    RunCasesOnXServer(ChildVariable, "DBGridOnX.*", 2, "the focus paths and the geometry of a real display are");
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

// On a real display, with a style's own scroll bars and their timing: after
// Ctrl+End the current row lies wholly between the header and the bottom
// edge (above a horizontal bar when there is one) at every height, and the
// cells are painted in the grid's window colour, white, as the data grid's.
TEST_F(DBGridOnX, CurrentRowWhollyVisibleAfterCtrlEndAndCellsWhite)
{
    if (!OnXServer(ChildVariable)) GTEST_SKIP() << "runs on Xvfb only, started by DBGridOnXvfb.Runs";
    ExecSql(File(), {"CREATE TABLE T (id INTEGER PRIMARY KEY, name VARCHAR(20))",
                     "WITH RECURSIVE C(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM C WHERE x < 500) "
                     "INSERT INTO T SELECT x, 'n' || x FROM C"});
    auto Table = OpenTable();
    TDataSource Source(nullptr);
    Source.SetDataSet(Table.get());
    QWidget Host;
    Host.resize(420, 320);
    TDBGrid Grid(nullptr);
    Grid.SetDataSource(&Source);
    Grid.SetBounds(0, 0, 400, 300);
    Grid.SetParentWidget(&Host);
    Host.show();
    ASSERT_TRUE(WaitFor([&] { return Host.windowHandle() != nullptr && Host.windowHandle()->isExposed(); }));
    Grid.View()->setFocus();
    int Checked = 0;
    for (const int Width : {400, 110}) {
        for (int Height = 70; Height <= 300; Height += 23) {
            SCOPED_TRACE("window " + std::to_string(Width) + " x " + std::to_string(Height));
            Grid.SetBounds(0, 0, Width, Height);
            QApplication::processEvents();
            QKeyEvent Home(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
            QApplication::sendEvent(Grid.View(), &Home);
            QKeyEvent End(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(Grid.View(), &End);
            for (int I = 0; I < 5; ++I) QApplication::processEvents();
            const QRect Area = Grid.View()->viewport()->rect();
            const QRect Cur = Grid.View()->visualRect(Grid.View()->currentIndex());
            EXPECT_EQ(CurrentId(*Table), 500);
            EXPECT_TRUE(Cur.isValid() && Cur.top() >= 0 && Cur.bottom() <= Area.bottom())
                << "current row " << Cur.top() << ".." << Cur.bottom() << " in a viewport of " << Area.height();
            ++Checked;
        }
    }
    EXPECT_EQ(Checked, 22);
    // A cell of another row than the current one, right of its text.
    Grid.SetBounds(0, 0, 400, 300);
    QApplication::processEvents();
    const QRect Cell = Grid.View()->visualRect(Grid.Model()->index(0, 1));
    const QImage Shot = Grid.View()->viewport()->grab().toImage();
    const QColor Pixel = Shot.pixelColor(Cell.right() - 3, Cell.center().y());
    EXPECT_EQ(Pixel.rgb(), QColor(Qt::white).rgb()) << Pixel.name().toStdString();
}

