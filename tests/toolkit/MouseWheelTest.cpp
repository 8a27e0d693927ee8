// The default handling of the mouse wheel: a window that shows a vertical
// scroll bar and does not handle the wheel itself gets three line scrolls per
// notch; without the bar the wheel goes on unhandled.
#include "toolkit/Controls.h"
#include "toolkit/ScrollBars.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace {

class TScrollRecorder : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::string> Log;
    bool HandleWheel = false;

protected:
    void WMVScroll(TMessage& Message) override
    {
        const TWMScroll S(Message);
        Log.push_back(S.ScrollCode == SB_LINEUP ? "up" : S.ScrollCode == SB_LINEDOWN ? "down" : "other");
    }
    void WMMouseWheel(TMessage& Message) override
    {
        if (HandleWheel) {
            Log.push_back("own wheel");
            Message.Result = 1;
            return;
        }
        TCustomControl::WMMouseWheel(Message);
    }
};

void ShowVerticalBar(TWinControl& C)
{
    TScrollInfo Info;
    Info.fMask = SIF_ALL;
    Info.nMin = 0;
    Info.nMax = 10000;
    Info.nPage = 1000;
    Info.nPos = 5000;
    SetScrollInfo(C.Handle(), SB_VERT, Info, true);
}

bool Wheel(TWinControl& C, int Delta)
{
    const QPointF P(20, 20);
    QWheelEvent E(P, C.Widget()->mapToGlobal(P), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(C.Widget(), &E);
    return E.isAccepted();
}

} // namespace

TEST(MouseWheel, NotchScrollsThreeLinesOverAVerticalBar)
{
    QWidget Host;
    Host.resize(200, 200);
    TScrollRecorder C(nullptr);
    C.SetBounds(0, 0, 150, 150);
    C.SetParentWidget(&Host);

    // No bar: nothing is sent and the wheel is left to the parent.
    EXPECT_FALSE(Wheel(C, -120));
    EXPECT_TRUE(C.Log.empty());

    ShowVerticalBar(C);
    ASSERT_TRUE(IsScrollBarVisible(C.Handle(), SB_VERT));
    EXPECT_TRUE(Wheel(C, -120));
    EXPECT_EQ(C.Log, (std::vector<std::string>{"down", "down", "down"}));
    C.Log.clear();
    // Two notches up at once; then half notches add up to one.
    Wheel(C, 240);
    EXPECT_EQ(C.Log.size(), 6u);
    EXPECT_EQ(C.Log.front(), "up");
    C.Log.clear();
    Wheel(C, -60);
    EXPECT_TRUE(C.Log.empty());
    Wheel(C, -60);
    EXPECT_EQ(C.Log, (std::vector<std::string>{"down", "down", "down"}));
    C.Log.clear();

    // A control that handles the wheel itself gets no line scrolls.
    C.HandleWheel = true;
    EXPECT_TRUE(Wheel(C, -120));
    EXPECT_EQ(C.Log, std::vector<std::string>{"own wheel"});
}
