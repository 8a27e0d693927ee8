// Copying to the clipboard with real key presses: Ctrl+C and Ctrl+Insert on
// the grid copy the cursor cell, or with RowSelect the cursor row's visible
// columns tab-separated; while the editor is open the editor copies. The
// same table runs offscreen and, through GridClipboardOnXvfb.Runs, on a
// private Xvfb, where the clipboard is the X server's selection.
#include "GridEditFixture.h"
#include "../common/OnXServer.h"

#include "toolkit/Clipbrd.h"

#include <gtest/gtest.h>

#include <QWindow>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* ChildVariable = "GRID_CLIPBOARD_ON_XVFB";

void CtrlC() { Key(Qt::Key_C, Qt::ControlModifier, QString(QChar(3))); }
void CtrlInsert() { Key(Qt::Key_Insert, Qt::ControlModifier); }
void Return() { Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13))); }

// Runs every case on a fresh grid with the cursor on (2, 3), the clipboard
// holding "before"; Expected is the clipboard's text afterwards.
void RunClipboardCases(bool WaitForWindow)
{
    struct TCase {
        const char* Name;
        std::function<void(TEditGrid&)> Setup;
        std::function<void(TEditGrid&)> Keys;
        std::string Expected;
    };
    const std::vector<TCase> Cases = {
        {"Ctrl+C copies the cursor cell", nullptr, [](TEditGrid&) { CtrlC(); }, "v23"},
        {"Ctrl+Insert copies the cursor cell", nullptr, [](TEditGrid&) { CtrlInsert(); }, "v23"},
        {"a single cell is copied as it is, tab and quotes included",
         [](TEditGrid& E) { E.Cells[{2, 3}] = "a\tsays \"b\""; }, [](TEditGrid&) { CtrlC(); }, "a\tsays \"b\""},
        {"RowSelect: the row's columns, fixed one included, tab-separated",
         [](TEditGrid& E) { E.G.SetRowSelect(true); }, [](TEditGrid&) { CtrlC(); }, "r3\tv13\tv23\tv33"},
        {"RowSelect: a hidden column is left out",
         [](TEditGrid& E) {
             E.G.SetRowSelect(true);
             E.G.Columns()->Items(2)->SetVisible(false);
         },
         [](TEditGrid&) { CtrlInsert(); }, "r3\tv13\tv33"},
        {"RowSelect: a text with a tab, a line break or a quote is quoted",
         [](TEditGrid& E) {
             E.G.SetRowSelect(true);
             E.Cells[{1, 3}] = "a\tb";
             E.Cells[{2, 3}] = "one\ntwo";
             E.Cells[{3, 3}] = "say \"hi\"";
         },
         [](TEditGrid&) { CtrlC(); }, "r3\t\"a\tb\"\t\"one\ntwo\"\t\"say \"\"hi\"\"\""},
        {"a key the host clears copies nothing",
         [](TEditGrid& E) {
             E.G.OnKeyDown = [](TObject*, uint16_t& K, TShiftState) {
                 if (K == 'C') K = 0;
             };
         },
         [](TEditGrid&) { CtrlC(); }, "before"},
        {"Ctrl+Shift+C is no copy", nullptr,
         [](TEditGrid&) { Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(3))); }, "before"},
        {"no cursor drawn (AllowSelect false): nothing", [](TEditGrid& E) { E.G.SetAllowSelect(false); },
         [](TEditGrid&) { CtrlC(); }, "before"},
        {"no rows: nothing", [](TEditGrid& E) { E.G.Rows()->SetCount(0); }, [](TEditGrid&) { CtrlC(); }, "before"},
        {"editor open: Ctrl+C copies its selection", nullptr,
         [](TEditGrid&) {
             Return();
             TEditGrid::Type("xyz");
             Key(Qt::Key_Left, Qt::ShiftModifier);
             Key(Qt::Key_Left, Qt::ShiftModifier);
             CtrlC();
         },
         "yz"},
        {"editor open: Ctrl+Insert copies its selection, not the cell", nullptr,
         [](TEditGrid& E) {
             Return();
             TEditGrid::Type("xyz");
             Key(Qt::Key_Left, Qt::ShiftModifier);
             CtrlInsert();
             EXPECT_TRUE(E.G.Editing()) << "the copy leaves the edit open";
         },
         "z"},
        {"editor open with nothing selected: its whole text", nullptr,
         [](TEditGrid&) {
             Return();
             TEditGrid::Type("xyz");
             CtrlC();
         },
         "xyz"},
        {"editor open on a read-only cell: the caret keys select and the selection is copied",
         [](TEditGrid& E) { E.G.Columns()->Items(2)->SetReadOnly(true); },
         [](TEditGrid&) {
             Return();
             Key(Qt::Key_End);
             Key(Qt::Key_Left, Qt::ShiftModifier);
             CtrlInsert();
         },
         "3"},
        {"editor open: Ctrl+V pastes into the editor, the cell keeps its text until applied", nullptr,
         [](TEditGrid& E) {
             Return();
             TEditGrid::Type("x");
             Key(Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
             EXPECT_EQ(E.EditorText(), "xbefore");
             EXPECT_EQ((E.Cells[{2, 3}]), "v23");
         },
         "before"},
    };
    for (const TCase& C : Cases) {
        TEditGrid E;
        for (int R = 0; R < 8; ++R) E.Cells[{0, R}] = "r" + std::to_string(R);
        if (WaitForWindow) {
            ASSERT_TRUE(WaitFor([&] { return E.Host.Widget.windowHandle() != nullptr && E.Host.Widget.windowHandle()->isExposed(); }));
            E.G.SetFocus();
            ASSERT_TRUE(WaitFor([&] { return FocusWindow() == E.G.Widget(); })) << C.Name;
        }
        if (C.Setup) C.Setup(E);
        E.G.SetCursor(GridCell(2, 3), true, true);
        Clipboard()->SetAsText("before");
        C.Keys(E);
        QApplication::processEvents();
        EXPECT_EQ(Clipboard()->AsText(), C.Expected) << C.Name;
    }
}

} // namespace

TEST(GridClipboard, CtrlCAndCtrlInsertCopyTheCursorCellRowOrEditorSelection)
{
    RunClipboardCases(false);
}

TEST(GridClipboard, CopyToClipboardCallFollowsTheSameRules)
{
    // The operation a menu command would call: the same text as the key,
    // and the editor's own copy while editing.
    TEditGrid E;
    E.G.SetCursor(GridCell(1, 2), true, true);
    Clipboard()->SetAsText("before");
    E.G.CopyToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), "v12");
    Return();
    ASSERT_TRUE(E.G.Editing());
    TEditGrid::Type("new");
    E.G.CopyToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), "new");
}

TEST(GridClipboardOnXvfb, Runs)
{
    RunCasesOnXServer(ChildVariable, "GridClipboardOnX.*", 1, "copying through the X clipboard is");
}

TEST(GridClipboardOnX, CtrlCAndCtrlInsertThroughTheXClipboard)
{
    if (!OnXServer(ChildVariable)) GTEST_SKIP() << "runs on Xvfb only, started by GridClipboardOnXvfb.Runs";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    RunClipboardCases(true);
}
