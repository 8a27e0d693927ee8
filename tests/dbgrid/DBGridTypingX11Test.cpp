// Typing into the data-aware grid through a real X server: the keys of a
// word sent through XTEST with no pause between them reach the record's
// field, and the file, in the order typed; and a word typed into the lookup
// list searches it in that order.
//
// DBGridTypingOnXvfb.Runs starts a private Xvfb and runs this test program
// again on it with only the DBGridTypingOnX cases; those skip in any other
// run.
#include "DBEditFixture.h"
#include "../common/OnXServer.h"
#include "../common/XTestKeys.h"

#include <QCursor>
#include <QWindow>

namespace {

constexpr const char* ChildVariable = "DBGRID_TYPING_ON_XVFB";

} // namespace

TEST(DBGridTypingOnXvfb, Runs)
{
    RunCasesOnXServer(ChildVariable, "DBGridTypingOnX.*", 2, "typing in bursts through the X server is");
}

class DBGridTypingOnX : public DBEditTest {
protected:
    void Start()
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(WaitFor([&] { return Host.windowHandle() != nullptr && Host.windowHandle()->isExposed(); }));
        Open();
        Host.activateWindow();
        QCursor::setPos(Host.mapToGlobal(QPoint(10, 10)));
        Grid->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &Host && FocusWindow() == Grid->Widget(); }));
    }
};

TEST_F(DBGridTypingOnX, AWordTypedWithNoPauseIsPostedInOrder)
{
    if (!OnXServer(ChildVariable)) GTEST_SKIP() << "runs on Xvfb only, started by DBGridTypingOnXvfb.Runs";
    Start();
    GoTo(cName);
    std::string Problem;
    // Typed over the closed cell of the first record, then Down posts it.
    std::vector<std::string> Keys = KeysOf("klmnop");
    Keys.push_back("Down");
    ASSERT_TRUE(TypeThroughXServer(Keys, Problem)) << Problem;
    EXPECT_TRUE(WaitFor([&] { return Db("SELECT name FROM pets WHERE id = 1") != "Rex"; }));
    EXPECT_EQ(Db("SELECT name FROM pets WHERE id = 1"), "klmnop");
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(DBGridTypingOnX, AWordTypedIntoTheLookupListSearchesInOrder)
{
    if (!OnXServer(ChildVariable)) GTEST_SKIP() << "runs on Xvfb only, started by DBGridTypingOnXvfb.Runs";
    Start();
    GoTo(cKind);
    std::string Problem;
    // Return opens the editor, Alt+Down drops the list, "ca" finds Cat
    // (typed the other way round it would find nothing), Return chooses it
    // over the record's Dog.
    ASSERT_TRUE(TypeThroughXServer({"Return", "Alt_L+Down", "c", "a", "Return"}, Problem)) << Problem;
    EXPECT_TRUE(WaitFor([&] { return Table->FieldByName("species")->AsInteger() == 1 && EditorText() == "Cat"; }))
        << "the editor holds '" << EditorText() << "'";
    Down();
    EXPECT_EQ(Db("SELECT species FROM pets WHERE id = 1"), "1");
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}
