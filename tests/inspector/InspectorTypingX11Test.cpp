// Typing into the inspector through a real X server: the keys of a word
// sent through XTEST with no pause between them reach the value in the
// order typed, on the first row and, after Down moved the always open
// editor, on the next.
//
// InspectorTypingOnXvfb.Runs starts a private Xvfb and runs this test
// program again on it with only the InspectorTypingOnX cases; those skip in
// any other run.
#include "InspectorFixture.h"
#include "../common/OnXServer.h"
#include "../common/XTestKeys.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QWindow>

namespace {

constexpr const char* ChildVariable = "INSPECTOR_TYPING_ON_XVFB";

} // namespace

TEST(InspectorTypingOnXvfb, Runs)
{
    RunCasesOnXServer(ChildVariable, "InspectorTypingOnX.*", 1, "typing in bursts through the X server is");
}

TEST(InspectorTypingOnX, AWordTypedWithNoPauseReachesTheValueInOrder)
{
    if (!OnXServer(ChildVariable)) GTEST_SKIP() << "runs on Xvfb only, started by InspectorTypingOnXvfb.Runs";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    TSheet S(300, 5 * 16, 5);
    std::vector<std::string> Set;
    S.G.OnSetEditText = [&](TObject*, TGridCell Cell, std::string& Value) {
        S.Values[Cell.Row] = Value;
        Set.push_back(std::to_string(Cell.Row) + " " + Value);
    };
    QWidget& W = S.Window.Widget;
    ASSERT_TRUE(WaitFor([&] { return W.windowHandle() != nullptr && W.windowHandle()->isExposed(); }));
    W.activateWindow();
    QCursor::setPos(W.mapToGlobal(QPoint(10, 10)));
    S.G.SetFocus();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &W && QApplication::focusWidget() != nullptr; }));
    std::string Problem;
    // The first word on row 0, Down applies it, the second on row 1.
    std::vector<std::string> Keys = KeysOf("klmnop");
    Keys.push_back("Down");
    for (const std::string& K : KeysOf("qrs")) Keys.push_back(K);
    Keys.push_back("Return");
    ASSERT_TRUE(TypeThroughXServer(Keys, Problem)) << Problem;
    EXPECT_TRUE(WaitFor([&] { return S.Values.count(1) != 0 && S.Values[1] == "qrs"; }))
        << "row 1 holds '" << (S.Values.count(1) != 0 ? S.Values[1] : std::string("<unset>")) << "'";
    EXPECT_EQ(S.Values[0], "klmnop");
    EXPECT_EQ(Set, (std::vector<std::string>{"0 klmnop", "1 qrs"}));
}
