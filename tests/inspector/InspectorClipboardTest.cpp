// Copying from the inspector with real key presses, offscreen and (through
// InspectorClipboardOnXvfb.Runs) on a private Xvfb: on a value row the
// editor, always open, copies its selection or with none its whole text; on
// a category row, which takes no editor, the row's text is copied.
#include "InspectorFixture.h"
#include "../common/Keys.h"
#include "../common/OnXServer.h"

#include "toolkit/Clipbrd.h"

#include <gtest/gtest.h>

#include <QWindow>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* ChildVariable = "INSPECTOR_CLIPBOARD_ON_XVFB";

void CtrlC() { Key(Qt::Key_C, Qt::ControlModifier, QString(QChar(3))); }
void CtrlInsert() { Key(Qt::Key_Insert, Qt::ControlModifier); }

void RunClipboardCases(bool OnX)
{
    struct TCase {
        const char* Name;
        int Row;
        std::function<void()> Keys;
        std::string Expected;
        bool Editing;
    };
    const std::vector<TCase> Cases = {
        {"value row, nothing selected: Ctrl+C copies the value", 1, [] { Key(Qt::Key_End); CtrlC(); }, "value1", true},
        {"value row: Ctrl+Insert copies the selected part", 1,
         [] {
             Key(Qt::Key_End);
             Key(Qt::Key_Left, Qt::ShiftModifier);
             Key(Qt::Key_Left, Qt::ShiftModifier);
             CtrlInsert();
         },
         "e1", true},
        {"value row: a typed, not yet applied value is what is copied", 3,
         [] {
             Key(Qt::Key_End);
             Key(Qt::Key_X, Qt::NoModifier, "x");
             CtrlC();
         },
         "value3x", true},
        {"category row: Ctrl+C copies its text", 2, [] { CtrlC(); }, "Window", false},
        {"category row: Ctrl+Insert copies its text", 2, [] { CtrlInsert(); }, "Window", false},
    };
    for (const TCase& C : Cases) {
        TSheet S(200, 5 * 16, 5);
        S.Categories = {2};
        S.Names[2] = "Window";
        if (OnX) ASSERT_TRUE(WaitFor([&] { return S.Window.Widget.windowHandle() != nullptr && S.Window.Widget.windowHandle()->isExposed(); }));
        S.Focus();
        S.G.SetCellFocused(GridCell(1, C.Row));
        QApplication::processEvents();
        ASSERT_EQ(S.G.Editing(), C.Editing) << C.Name;
        if (OnX) {
            QWidget* Expected = C.Editing ? S.G.Edit()->Widget() : S.G.Widget();
            ASSERT_TRUE(WaitFor([&] { return FocusWindow() == Expected; })) << C.Name;
        }
        Clipboard()->SetAsText("before");
        C.Keys();
        QApplication::processEvents();
        EXPECT_EQ(Clipboard()->AsText(), C.Expected) << C.Name;
    }
}

} // namespace

TEST(InspectorClipboard, CtrlCAndCtrlInsertOnValueAndCategoryRows)
{
    RunClipboardCases(false);
}

TEST(InspectorClipboardOnXvfb, Runs)
{
    RunCasesOnXServer(ChildVariable, "InspectorClipboardOnX.*", 1, "copying through the X clipboard is");
}

TEST(InspectorClipboardOnX, CtrlCAndCtrlInsertThroughTheXClipboard)
{
    if (!OnXServer(ChildVariable)) GTEST_SKIP() << "runs on Xvfb only, started by InspectorClipboardOnXvfb.Runs";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    RunClipboardCases(true);
}
