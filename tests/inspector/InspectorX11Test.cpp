// The pointer on a real X server: the split cursor over the divider and a
// category row's tip, with the pointer moved by the server (Xvfb) rather
// than by events sent to the window, since hover and tips take other paths
// there than offscreen.
//
// InspectorOnXvfb.Runs starts a private Xvfb and runs this test program
// again on it with only the InspectorOnX cases; those skip in any other run.
#include "InspectorFixture.h"
#include "../common/OnXServer.h"

#include "grid/GridTips.h"
#include "toolkit/Forms.h"
#include "toolkit/HintWindow.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QWindow>

namespace {

constexpr const char* ChildVariable = "INSPECTOR_ON_XVFB";

} // namespace

TEST(InspectorOnXvfb, Runs)
{
    RunCasesOnXServer(ChildVariable, "InspectorOnX.*", 1, "the real pointer paths are");
}

TEST(InspectorOnX, RealPointerOverTheDividerAndACategoryTip)
{
    if (!OnXServer(ChildVariable)) GTEST_SKIP() << "runs on Xvfb only, started by InspectorOnXvfb.Runs";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    const int OldPause = Application->HintPause();
    Application->SetHintPause(10);
    TSheet S(300, 5 * 16, 5);
    S.G.SetShowCellTips(true);
    S.Categories = {3};
    S.Names[3] = "A category whose text is far wider than the whole sheet of the inspector";
    ASSERT_TRUE(WaitFor([&] { return S.Window.Widget.windowHandle() != nullptr && S.Window.Widget.windowHandle()->isExposed(); }));
    S.Paint();
    auto PointTo = [&](int X, int Y) {
        QCursor::setPos(S.G.Widget()->mapToGlobal(QPoint(X, Y)));
        return WaitFor([&] { return S.G.DividerHitTest() == TPoint{X, Y}; });
    };

    // The server's own motion events reach the hit test and the cursor.
    ASSERT_TRUE(PointTo(150, 40));
    EXPECT_FALSE(S.SplitCursor());
    ASSERT_TRUE(PointTo(62, 40));
    EXPECT_TRUE(S.SplitCursor());
    ASSERT_TRUE(PointTo(66, 40));
    EXPECT_FALSE(S.SplitCursor());

    // Resting on the value half of the category row shows the row's text,
    // from the name column's left edge.
    ASSERT_TRUE(PointTo(200, 3 * 16 + 8));
    ASSERT_TRUE(WaitFor([] { return ActiveHintWindow() != nullptr; }));
    auto* Tip = dynamic_cast<TGridTipsWindow*>(ActiveHintWindow());
    ASSERT_NE(Tip, nullptr);
    EXPECT_EQ(S.G.TipsCell(), GridCell(1, 3));
    EXPECT_EQ(S.G.TipsText(), S.Names[3]);
    EXPECT_EQ(Tip->BoundsRect().Left, S.G.ClientToScreen(TPoint{0, 0}).X);
    EXPECT_TRUE(Tip->Visible());
    // Onto a plain row whose value fits: the tip goes.
    ASSERT_TRUE(PointTo(200, 16 + 8));
    EXPECT_TRUE(WaitFor([] { return ActiveHintWindow() == nullptr; }));
    Application->SetHintPause(OldPause);
}
