// Cell tips: the tips rectangle of a cell, the coupling of ShowCellTips with
// ShowHint, and the tip that appears when the pointer rests on a cell whose
// text does not fit and goes when the pointer moves on or leaves.
#include "GridPaintFixture.h"

#include "tests/common/OnXServer.h"

#include "grid/GridTips.h"
#include "toolkit/DrawText.h"
#include "toolkit/Forms.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMouseEvent>

namespace {

int TextWidth(TGridView& G, const std::string& Text)
{
    G.GetCellColors(GridCell(1, 0), G.Canvas());
    TRect M{0, 0, 0, 0};
    DrawText(G.Canvas()->Handle(), Text, M, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return M.Width();
}

void MovePointer(TGridView& G, int X, int Y)
{
    QWidget* W = G.Widget();
    const QPointF Local(X, Y);
    QMouseEvent E(QEvent::MouseMove, Local, W->mapToGlobal(Local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(W, &E);
}

} // namespace

TEST(GridTips, TipsRectangles)
{
    // Columns 0 (fixed, 0..60), 1 (60..140), 2 hidden, 3 (140..220).
    TPaintGrid P({60, 80, 0, 80}, 1, 3);
    const std::string Long = "a text that is much wider than its cell";
    P.Texts[{1, 0}] = "fits";
    P.Texts[{1, 1}] = Long;
    P.Texts[{3, 1}] = Long;
    P.G.Columns()->Items(3)->SetAlignment(taRightJustify);
    int Events = 0;
    P.G.OnGetTipsRect = [&Events](TObject*, TGridCell, TRect&) { ++Events; };

    EXPECT_EQ(P.G.GetTipsRect(GridCell(2, 0)), TRect{}) << "hidden column";
    EXPECT_EQ(Events, 0);

    TRect E = P.G.GetEditRect(GridCell(1, 0));
    InflateRect(E, 1, 1);
    EXPECT_EQ(P.G.GetTipsRect(GridCell(1, 0)), E) << "a text that fits";
    EXPECT_EQ(Events, 1);

    const int W = TextWidth(P.G, Long) + 6 + 6 + 2;
    const TRect EL = P.G.GetEditRect(GridCell(1, 1));
    const TRect L = P.G.GetTipsRect(GridCell(1, 1));
    EXPECT_EQ(L, (TRect{EL.Left - 1, EL.Top - 1, EL.Left - 1 + W, EL.Bottom + 1})) << "left-aligned grows right";
    const TRect ER = P.G.GetEditRect(GridCell(3, 1));
    const TRect R = P.G.GetTipsRect(GridCell(3, 1));
    EXPECT_EQ(R.Right, ER.Right + 1) << "right-aligned grows left";
    EXPECT_EQ(R.Width(), W);

    // A wrapped text taller than a row: its height, the top margin twice and
    // the frame.
    P.G.Columns()->Items(1)->SetWordWrap(true);
    P.Texts[{1, 2}] = "one two three four five six seven eight";
    const TRect T = P.G.GetTipsRect(GridCell(1, 2));
    const TRect ET = P.G.GetEditRect(GridCell(1, 2));
    TRect M{0, 0, ET.Width(), 0};
    P.G.GetCellColors(GridCell(1, 2), P.G.Canvas());
    DRAWTEXTPARAMS DP;
    DP.iLeftMargin = 6;
    DP.iRightMargin = 6;
    const int TextHeight = DrawTextEx(P.G.Canvas()->Handle(), P.Texts[{1, 2}], M, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX, &DP);
    ASSERT_GT(TextHeight, 17);
    EXPECT_EQ(T.Height(), TextHeight + 2 * 2 + 2);
}

TEST(GridTips, ShowCellTipsAndShowHintFollowEachOther)
{
    TGridView G(nullptr);
    G.SetShowHint(false);
    G.SetShowCellTips(true);
    EXPECT_TRUE(G.ShowHint());
    EXPECT_TRUE(G.ShowCellTips());
    G.SetShowHint(false);
    EXPECT_FALSE(G.ShowCellTips());
    EXPECT_FALSE(G.ShowHint());
}

TEST(GridTips, TipAppearsOverAClippedCellAndGoesAway)
{
    TPaintGrid P({60, 80, 80}, 1, 3);
    const std::string Long = "a text that is much wider than its cell";
    P.Texts[{1, 1}] = Long;
    P.Texts[{2, 1}] = "short";
    P.G.SetShowCellTips(true);
    const int OldPause = Application->HintPause();
    Application->SetHintPause(10);
    P.Paint();

    // Resting on the clipped cell shows its whole text over the cell.
    MovePointer(P.G, 80, 17 + 17 + 8);
    ASSERT_TRUE(WaitFor([] { return ActiveHintWindow() != nullptr; }, 2000));
    auto* Tip = dynamic_cast<TGridTipsWindow*>(ActiveHintWindow());
    ASSERT_NE(Tip, nullptr);
    EXPECT_EQ(Tip->Grid(), &P.G);
    EXPECT_TRUE(IsCellEqual(P.G.TipsCell(), GridCell(1, 1)));
    EXPECT_EQ(P.G.TipsText(), Long);
    const TRect R = P.G.GetTipsRect(GridCell(1, 1));
    const TPoint TL = P.G.ClientToScreen(TPoint{R.Left, R.Top});
    EXPECT_EQ(Tip->BoundsRect(), (TRect{TL.X, TL.Y, TL.X + R.Width(), TL.Y + R.Height()}));
    EXPECT_TRUE(Tip->Visible());
    ASSERT_TRUE(Tip->HandleAllocated());
    EXPECT_TRUE(Tip->Widget()->isVisible()) << "the window is shown, not only marked visible";
    Tip->Update();
    EXPECT_EQ(Tip->ClientPixel(Tip->ClientWidth() - 2, 1), 0x80FFFF);
    int Ink = 0;
    for (int Y = 0; Y < Tip->ClientHeight(); ++Y)
        for (int X = 0; X < Tip->ClientWidth(); ++X)
            if (Tip->ClientPixel(X, Y) == 0x000000) ++Ink;
    EXPECT_GT(Ink, 50) << "the text is drawn";

    // Moving on to a cell whose text fits takes the tip away.
    MovePointer(P.G, 180, 17 + 17 + 8);
    EXPECT_EQ(ActiveHintWindow(), nullptr);
    QElapsedTimer T;
    T.start();
    while (T.elapsed() < 150) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(ActiveHintWindow(), nullptr) << "no tip for a text that fits";

    // Back on the long text, then out of the grid.
    MovePointer(P.G, 90, 17 + 17 + 8);
    ASSERT_TRUE(WaitFor([] { return ActiveHintWindow() != nullptr; }, 2000));
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(P.G.Widget(), &Leave);
    EXPECT_EQ(ActiveHintWindow(), nullptr);
    Application->SetHintPause(OldPause);
}

// The same on a real X server, where the tip is a top-level window of its
// own and the pointer's motion and crossing events come from the server.
TEST(GridTips, TipOnARealXServer)
{
    TXServer X;
    if (!X.Start()) GTEST_SKIP() << "no X server for this test: " << X.Problem();
    const TXServer::TResult R = X.Run(GRID_XCB_CHILD, {"tips"});
    EXPECT_EQ(R.ExitCode, 0) << R.Output;
}

// A tip lies over its cell but keeps none of the pointer's buttons: on a
// real X server, where the tip is a window of its own under the pointer, the
// server's own click, double click and wheel there reach the grid below.
TEST(GridTips, ButtonsOnATipReachTheGridOnARealXServer)
{
    TXServer X;
    if (!X.Start()) GTEST_SKIP() << "no X server for this test: " << X.Problem();
    const TXServer::TResult R = X.Run(GRID_XCB_CHILD, {"tip-click"});
    if (R.ExitCode == 77) GTEST_SKIP() << "buttons cannot be pressed on the X server: " << R.Output;
    EXPECT_EQ(R.ExitCode, 0) << R.Output;
}
