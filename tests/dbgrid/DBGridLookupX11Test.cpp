// The lookup drop-down on a real X server: the list is a top-level pop-up
// window of its own, mapped right under the editor, while the keyboard focus
// and the active window stay where they were; typing searches the list and a
// click in it chooses the key. Pop-ups and focus take other paths on X than
// offscreen.
//
// DBGridLookupOnXvfb.Runs starts a private Xvfb and runs this test program
// again on it with only the DBGridLookupOnX cases; those skip in any other run.
#include "DBEditFixture.h"
#include "../common/OnXServer.h"

#include <QMouseEvent>
#include <QWindow>

namespace {

constexpr const char* ChildVariable = "DBGRID_LOOKUP_ON_XVFB";

} // namespace

TEST(DBGridLookupOnXvfb, Runs)
{
    RunCasesOnXServer(ChildVariable, "DBGridLookupOnX.*", 1, "the lookup pop-up on a real X server is");
}

class DBGridLookupOnX : public DBEditTest {};

TEST_F(DBGridLookupOnX, PopupUnderTheEditorKeepsTheFocusAndAClickChooses)
{
    if (!OnXServer(ChildVariable)) GTEST_SKIP() << "runs on Xvfb only, started by DBGridLookupOnXvfb.Runs";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_TRUE(WaitFor([&] { return Host.windowHandle() != nullptr && Host.windowHandle()->isExposed(); }));
    Open();
    ASSERT_TRUE(WaitFor([&] { return FocusWindow() == Grid->Widget(); }));
    GoTo(cKind);
    Return();
    auto* E = dynamic_cast<TDBGridEdit*>(Grid->Edit());
    ASSERT_NE(E, nullptr);
    ASSERT_TRUE(WaitFor([&] { return FocusWindow() == E->Widget(); }));
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(E->DropListVisible());
    TDBGridListBox* L = E->DataList();
    ASSERT_NE(L, nullptr);
    QWidget* W = L->Widget();
    ASSERT_TRUE(WaitFor([&] { return W->windowHandle() != nullptr && W->windowHandle()->isExposed(); }))
        << "the list is mapped as a window of its own";
    EXPECT_TRUE(W->isWindow());
    const QPoint EditorBottomRight = E->Widget()->mapToGlobal(QPoint(E->Widget()->width(), E->Widget()->height()));
    const QRect Frame = W->frameGeometry();
    EXPECT_EQ(Frame.top(), EditorBottomRight.y()) << "right under the editor";
    EXPECT_EQ(Frame.right() + 1, EditorBottomRight.x()) << "right edges aligned";
    // The pop-up takes neither the focus nor the activation.
    QApplication::processEvents();
    EXPECT_EQ(FocusWindow(), E->Widget());
    EXPECT_EQ(QApplication::activeWindow(), &Host);
    Type("c");
    EXPECT_EQ(L->ItemIndex(), 0) << "typing searches the list";

    const TRect Item = L->ItemRect(2);
    const QPointF At(5, (Item.Top + Item.Bottom) / 2);
    for (QEvent::Type T : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent M(T, At, W->mapToGlobal(At), Qt::LeftButton,
                      T == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(Qt::NoButton),
                      Qt::NoModifier);
        QApplication::sendEvent(W, &M);
    }
    EXPECT_FALSE(E->DropListVisible());
    EXPECT_TRUE(WaitFor([&] { return !W->isVisible(); }));
    EXPECT_EQ(Table->FieldByName("species")->AsInteger(), 3);
    EXPECT_EQ(E->Text(), "Eel");
    EXPECT_EQ(FocusWindow(), E->Widget());
    Down();
    EXPECT_EQ(Db("SELECT species FROM pets WHERE id = 1"), "3");
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}
