// Typing through a real X server: the keys of a word sent through XTEST
// with no pause between them, as a fast typist or a scanner sends them, reach
// a closed cell in the order typed. The X server queues them all before the
// program reads any, so they arrive in one batch together with whatever the
// first of them makes the grid post.
//
// GridTypingOnXvfb.Runs starts a private Xvfb and runs this test program
// again on it with only the GridTypingOnX cases; those skip in any other run.
#include "GridEditFixture.h"
#include "../common/OnXServer.h"
#include "../common/XTestKeys.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QWindow>

namespace {

constexpr const char* ChildVariable = "GRID_TYPING_ON_XVFB";

} // namespace

TEST(GridTypingOnXvfb, Runs)
{
    RunCasesOnXServer(ChildVariable, "GridTypingOnX.*", 1, "typing in bursts through the X server is");
}

TEST(GridTypingOnX, AWordTypedWithNoPauseReachesItsCellInOrder)
{
    if (!OnXServer(ChildVariable)) GTEST_SKIP() << "runs on Xvfb only, started by GridTypingOnXvfb.Runs";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    TEditGrid E;
    QWidget& W = E.Host.Widget;
    ASSERT_TRUE(WaitFor([&] { return W.windowHandle() != nullptr && W.windowHandle()->isExposed(); }));
    W.activateWindow();
    QCursor::setPos(W.mapToGlobal(QPoint(10, 10)));
    E.G.SetFocus();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &W && FocusWindow() == E.G.Widget(); }));
    E.G.SetCursor(GridCell(1, 0), false, true);
    std::string Problem;
    // Two words, each opening the editor on a closed cell, one cell apart.
    std::vector<std::string> Keys = KeysOf("klmnop");
    Keys.push_back("Down");
    for (const std::string& K : KeysOf("qrs")) Keys.push_back(K);
    Keys.push_back("Return");
    ASSERT_TRUE(TypeThroughXServer(Keys, Problem)) << Problem;
    EXPECT_TRUE(WaitFor([&] { return E.Cells[std::make_pair(1, 1)] == "qrs"; }))
        << "the second cell holds '" << E.Cells[std::make_pair(1, 1)] << "'";
    EXPECT_EQ(E.Cells[std::make_pair(1, 0)], "klmnop");
    EXPECT_FALSE(E.G.Editing());
    EXPECT_TRUE(E.Errors.empty());
}
