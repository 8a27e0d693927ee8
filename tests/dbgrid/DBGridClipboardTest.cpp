// Copying from the data-aware grid with real key presses, offscreen and
// (through DBGridClipboardOnXvfb.Runs) on a private Xvfb: the cursor field,
// with RowSelect the current record's shown fields tab-separated, and while
// a field is being edited the editor's own copy, which neither posts the
// record nor (Ctrl+Insert) inserts one.
#include "DBEditFixture.h"
#include "../common/OnXServer.h"

#include "dbgrid/DBGridColumns.h"
#include "toolkit/Clipbrd.h"

#include <QWindow>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* ChildVariable = "DBGRID_CLIPBOARD_ON_XVFB";

void CtrlC() { Key(Qt::Key_C, Qt::ControlModifier, QString(QChar(3))); }
void CtrlInsert() { Key(Qt::Key_Insert, Qt::ControlModifier); }

} // namespace

class DBGridClipboard : public DBEditTest {
protected:
    void RunCases(bool OnX)
    {
        struct TCase {
            const char* Name;
            std::function<void()> Setup;
            std::function<void()> Keys;
            std::string Expected;
        };
        const std::vector<TCase> Cases = {
            {"Ctrl+C copies the cursor field", [this] { GoTo(cName); }, [] { CtrlC(); }, "Rex"},
            {"Ctrl+Insert copies the cursor field", [this] { GoTo(cQty); }, [] { CtrlInsert(); }, "1"},
            {"a lookup field copies the text it shows", [this] { GoTo(cKind); }, [] { CtrlC(); }, "Dog"},
            {"on the second record", [this] { GoTo(cName); }, [] { Down(); CtrlC(); }, "Tom"},
            {"RowSelect: the record's shown fields, tab-separated", [this] { Grid->SetRowSelect(true); },
             [] { CtrlC(); }, "1\tRex\t1\t2\tDog\tRex!"},
            {"RowSelect: a hidden column is left out",
             [this] {
                 Grid->SetRowSelect(true);
                 Grid->Columns()->Items(cSpecies)->SetVisible(false);
             },
             [] { CtrlInsert(); }, "1\tRex\t1\tDog\tRex!"},
            {"editor open: its whole text when nothing is selected, the record still unposted",
             [this] { GoTo(cName); },
             [this] {
                 Type("Max");
                 CtrlC();
                 EXPECT_EQ(Table->State(), dsEdit);
                 EXPECT_EQ(Db("SELECT name FROM pets WHERE id = 1"), "Rex");
             },
             "Max"},
            {"editor open: Ctrl+Insert copies the selection and inserts no record", [this] { GoTo(cName); },
             [this] {
                 Type("Max");
                 Key(Qt::Key_Left, Qt::ShiftModifier);
                 CtrlInsert();
                 EXPECT_EQ(Table->State(), dsEdit);
                 EXPECT_EQ(EditorText(), "Max");
             },
             "x"},
            {"a closed table: nothing", [this] { Table->Close(); }, [] { CtrlC(); }, "before"},
        };
        for (const TCase& C : Cases) {
            Open();
            if (OnX) {
                ASSERT_TRUE(WaitFor([&] { return Host.windowHandle() != nullptr && Host.windowHandle()->isExposed(); }));
                ASSERT_TRUE(WaitFor([&] { return FocusWindow() == Grid->Widget(); })) << C.Name;
            }
            C.Setup();
            Clipboard()->SetAsText("before");
            C.Keys();
            QApplication::processEvents();
            EXPECT_EQ(Clipboard()->AsText(), C.Expected) << C.Name;
            EXPECT_EQ(Db("SELECT COUNT(*) FROM pets"), "3") << C.Name;
            if (Table->Active()) Table->Cancel();
            Grid.reset();
        }
        EXPECT_TRUE(Errors.empty()) << Errors.front();
    }
};

TEST_F(DBGridClipboard, CtrlCAndCtrlInsertCopyTheFieldTheRecordOrTheEditorSelection)
{
    RunCases(false);
}

TEST(DBGridClipboardOnXvfb, Runs)
{
    RunCasesOnXServer(ChildVariable, "DBGridClipboardOnX.*", 1, "copying through the X clipboard is");
}

class DBGridClipboardOnX : public DBGridClipboard {};

TEST_F(DBGridClipboardOnX, CtrlCAndCtrlInsertThroughTheXClipboard)
{
    if (!OnXServer(ChildVariable)) GTEST_SKIP() << "runs on Xvfb only, started by DBGridClipboardOnXvfb.Runs";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    RunCases(true);
}
