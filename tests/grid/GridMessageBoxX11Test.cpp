// A message box on a real X server, with no window manager: the box belongs
// to the window that was active, and once the user has closed it that
// window is active again, so the next click into its grid moves the cursor.
// Without a window manager nobody else hands the focus back, and a grid
// drops a click while it cannot take the focus.
//
// GridMessageBoxOnXvfb.Runs starts a private Xvfb and runs this test program
// again on it with only the GridMessageBoxOnX cases; those skip in any other
// run.
#include "GridEditFixture.h"
#include "../common/OnXServer.h"
#include "../common/XTestKeys.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace {

constexpr const char* ChildVariable = "GRID_MESSAGE_BOX_ON_XVFB";

} // namespace

TEST(GridMessageBoxOnXvfb, Runs)
{
    RunCasesOnXServer(ChildVariable, "GridMessageBoxOnX.*", 1, "the window's activation after a message box is");
}

TEST(GridMessageBoxOnX, TheFirstClickAfterTheBoxMovesTheCursor)
{
    if (!OnXServer(ChildVariable)) GTEST_SKIP() << "runs on Xvfb only, started by GridMessageBoxOnXvfb.Runs";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    TEditGrid E;
    QWidget& W = E.Host.Widget;
    ASSERT_TRUE(WaitFor([&] { return W.windowHandle() != nullptr && W.windowHandle()->isExposed(); }));
    W.activateWindow();
    E.G.SetFocus();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &W && FocusWindow() == E.G.Widget(); }));
    E.G.SetCursor(GridCell(1, 0), false, true);

    // The application's own box; the user closes it with Return, typed
    // through the server once the box has the focus.
    Application->SetMessageBoxFunc(nullptr);
    QWidget* Owner = nullptr;
    bool Typed = false;
    std::string Problem;
    QElapsedTimer Since;
    Since.start();
    QTimer User;
    User.setInterval(20);
    QObject::connect(&User, &QTimer::timeout, [&] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (Box == nullptr || Typed) return;
        if (QApplication::activeWindow() == Box) {
            Owner = Box->parentWidget();
            Typed = TypeThroughXServer({"Return"}, Problem);
        } else if (Since.elapsed() > 5000) {
            Box->reject();   // never got the focus: the case fails below
        }
    });
    User.start();
    EXPECT_EQ(Application->MessageBox("Cannot modify a read-only dataset", "Test", MB_OK | MB_ICONINFORMATION), IDOK);
    User.stop();
    ASSERT_TRUE(Typed) << "the box never had the focus " << Problem;
    EXPECT_EQ(Owner, &W) << "the box belongs to the window that was active";
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &W; })) << "the window is not active again";

    // The first click after the box, on another cell.
    const TRect R = E.G.GetCellRect(GridCell(2, 3));
    const QPoint At((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    QWidget* Target = E.G.Widget();
    QMouseEvent Down(QEvent::MouseButtonPress, At, Target->mapToGlobal(At), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Down);
    QMouseEvent Up(QEvent::MouseButtonRelease, At, Target->mapToGlobal(At), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Up);
    QApplication::processEvents();
    EXPECT_TRUE(IsCellEqual(E.G.CellFocused(), GridCell(2, 3)))
        << "the cursor is on " << E.G.Col() << "," << E.G.Row();
}
