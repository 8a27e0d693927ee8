// The editing lifecycle driven by real Qt key and mouse events: the order of
// the events of whole edits, refused values that lose nothing, the editor's
// contents rules (mask, maximum length, read-only, OnEditCanModify, undo),
// key routing between the editor and the grid, and the editor's life.
#include "GridEditFixture.h"

#include <gtest/gtest.h>

#include <QClipboard>

#include <algorithm>
#include <functional>

namespace {

void Escape() { Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27))); }
void Return() { Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13))); }

}   // namespace

// One whole edit per row: how it starts, what is typed, how it ends; the
// events the host sees in order and what it stores.
TEST(GridEdit, WholeEditsFireTheirEventsInOrder)
{
    struct TCase {
        const char* Name;
        std::function<void(TEditGrid&)> Start;
        std::string Typed;
        std::function<void(TEditGrid&)> End;
        TLines Events;
        std::string Stored;   // cell (1,0) afterwards
        TGridCell Cursor;
    };
    const TLines Open{"Mask 1,0", "Text 1,0", "EditText 1,0", "Style 1,0", "Colors 1,0", "Indent 1,0", "Editing 1"};
    auto Cat = [](std::initializer_list<TLines> Parts) {
        TLines R;
        for (const TLines& P : Parts) R.insert(R.end(), P.begin(), P.end());
        return R;
    };
    const std::vector<TCase> Cases = {
        {"typing, Return",
         [](TEditGrid& E) {
             TEditGrid::Type("x");
             E.DeliverPosted();
         },
         "y", [](TEditGrid&) { Return(); },
         Cat({Open, {"KeyPress 120", "KeyPress 121", "KeyPress 13", "Set 1,0 'xy'", "Editing 0"}}), "xy", {1, 0}},
        {"Return, Return", [](TEditGrid&) { Return(); }, "z", [](TEditGrid&) { Return(); },
         Cat({{"KeyPress 13", "Changing 1,0", "Change 1,0"}, Open, {"KeyPress 122", "KeyPress 13", "Set 1,0 'z'", "Editing 0"}}),
         "z", {1, 0}},
        {"double click, moving down",
         [](TEditGrid& E) {
             TEditGrid::Mouse(&E.G, QEvent::MouseButtonPress, E.CellCenter({1, 0}));
             TEditGrid::Mouse(&E.G, QEvent::MouseButtonRelease, E.CellCenter({1, 0}));
             TEditGrid::Mouse(&E.G, QEvent::MouseButtonDblClick, E.CellCenter({1, 0}));
             TEditGrid::Mouse(&E.G, QEvent::MouseButtonRelease, E.CellCenter({1, 0}));
         },
         "q", [](TEditGrid&) { Key(Qt::Key_Down); },
         Cat({{"Changing 1,0", "Change 1,0"}, Open, {"KeyPress 113", "Changing 1,1", "Set 1,0 'q'", "Editing 0", "Change 1,1"}}),
         "q", {1, 1}},
        {"F2 through the host, leaving the grid",
         [](TEditGrid& E) {
             E.G.OnKeyDown = [&E](TObject*, uint16_t& Key, TShiftState) {
                 if (Key == VK_F2) E.G.SetEditing(true);
             };
             Key(Qt::Key_F2);
         },
         "w",
         [](TEditGrid& E) {
             // Another control of the window takes the focus.
             static TMaskEdit* Other = nullptr;
             delete Other;
             Other = new TMaskEdit(nullptr);
             Other->SetParentWidget(&E.Host.Widget);
             Other->SetBounds(0, 250, 100, 20);
             Other->SetFocus();
             delete Other;
             Other = nullptr;
         },
         Cat({Open, {"KeyPress 119", "Set 1,0 'w'", "Editing 0", "Exit"}}), "w", {1, 0}},
        {"typing, Escape",
         [](TEditGrid& E) {
             TEditGrid::Type("x");
             E.DeliverPosted();
         },
         "", [](TEditGrid&) { Escape(); }, Cat({Open, {"KeyPress 120", "KeyPress 27", "Canceled 1,0"}}), "v10", {1, 0}},
    };
    for (const TCase& C : Cases) {
        TEditGrid E;
        // Showing the editor asks for the cell's colours and its text indent.
        E.G.OnGetCellColors = [&E](TObject*, TGridCell Cell, TCanvas*) { E.Log.push_back("Colors " + CellStr(Cell)); };
        E.G.OnGetCellTextIndent = [&E](TObject*, TGridCell Cell, TPoint&) { E.Log.push_back("Indent " + CellStr(Cell)); };
        E.G.SetCursor(GridCell(1, 0), false, true);
        E.Take();
        C.Start(E);
        ASSERT_TRUE(E.G.Editing()) << C.Name;
        EXPECT_EQ(FocusWindow(), E.G.Edit()->Widget()) << C.Name;
        TEditGrid::Type(C.Typed);
        C.End(E);
        // Painting asks for cell texts and colours too; only the editing
        // events count.
        TLines Events = E.Take();
        std::erase_if(Events, [](const std::string& L) {
            for (const char* Painted : {"Text ", "Colors ", "Indent "})
                if (L.rfind(Painted, 0) == 0 && L != Painted + std::string("1,0")) return true;
            return false;
        });
        EXPECT_EQ(Events, C.Events) << C.Name;
        EXPECT_EQ(E.Cells[std::make_pair(1, 0)], C.Stored) << C.Name;
        EXPECT_EQ(E.G.CellFocused(), C.Cursor) << C.Name;
        EXPECT_FALSE(E.G.Editing()) << C.Name;
        EXPECT_TRUE(E.Errors.empty()) << C.Name;
    }
}

// Assignments to Editing that open nothing, and read-only cells: the editor
// opens read-only, typing changes nothing and applying hands nothing to the
// host. Making the grid read-only while editing keeps what was typed.
TEST(GridEdit, EditingAssignmentsAndReadOnlyCells)
{
    struct TCase {
        const char* Name;
        std::function<void(TEditGrid&)> Run;
        TLines Events;
        std::string Stored;   // cell (1,0) afterwards
    };
    auto AfterOpening = [](std::initializer_list<std::string> More) {
        TLines R{"KeyPress 13", "Mask 1,0", "Text 1,0", "EditText 1,0", "Style 1,0", "Editing 1"};
        R.insert(R.end(), More.begin(), More.end());
        return R;
    };
    const std::vector<TCase> Cases = {
        {"Editing := false while closed", [](TEditGrid& E) { E.G.SetEditing(false); }, {"Editing 0"}, "v10"},
        {"Editing := true without AllowEdit",
         [](TEditGrid& E) {
             E.G.SetAllowEdit(false);
             E.Take();
             E.G.SetEditing(true);
             EXPECT_EQ(E.G.Edit(), nullptr);
         },
         {"Editing 0"}, "v10"},
        {"read-only column",
         [](TEditGrid& E) {
             E.G.Columns()->Items(1)->SetReadOnly(true);
             E.Take();
             Return();
             EXPECT_TRUE(E.G.Edit()->ReadOnly());
             TEditGrid::Type("ab");
             EXPECT_EQ(E.EditorText(), "v10");
             Return();
         },
         AfterOpening({"KeyPress 97", "KeyPress 98", "KeyPress 13", "Editing 0"}),
         "v10"},
        {"grid made read-only while editing",
         [](TEditGrid& E) {
             Return();
             TEditGrid::Type("ab");
             E.G.SetReadOnly(true);
             EXPECT_TRUE(E.G.Editing());
             EXPECT_TRUE(E.G.Edit()->ReadOnly());
             EXPECT_EQ(E.EditorText(), "ab");
             E.Take();
             Return();
         },
         {"KeyPress 13", "Editing 0"}, "v10"},
    };
    for (const TCase& C : Cases) {
        TEditGrid E;
        E.G.SetCursor(GridCell(1, 0), true, true);
        E.Take();
        C.Run(E);
        TLines Events = E.Take();
        std::erase_if(Events, [](const std::string& L) { return L.rfind("Text ", 0) == 0 && L != "Text 1,0"; });
        EXPECT_EQ(Events, C.Events) << C.Name;
        EXPECT_FALSE(E.G.Editing()) << C.Name;
        EXPECT_EQ(E.Cells[std::make_pair(1, 0)], C.Stored) << C.Name;
    }
}

// A window of its own taking the focus (a dialog that the host opens from
// the edit button, say) leaves the grid the active control of its window:
// the edit goes on when the focus comes back.
// Keys that arrive in one burst, with no turn of the event loop between
// them (a fast typist, a scanner): the character that opens the editor is
// posted to it, and must still land before the keys behind it, also when a
// Down in the burst moves on and the next key opens the editor again.
TEST(GridEdit, KeysOfABurstReachTheirCellsInOrder)
{
    struct TCase {
        const char* Name;
        std::function<void()> Burst;
        std::string Cell1, Cell2;   // (1,0) and (1,1) afterwards
    };
    const std::vector<TCase> Cases = {
        {"three letters, Return", [] { TEditGrid::Type("klm"); Return(); }, "klm", "v11"},
        {"Backspace first, then letters", [] {
             Key(Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
             TEditGrid::Type("xy");
             Return();
         }, "xy", "v11"},
        {"two cells through Down", [] {
             TEditGrid::Type("ab");
             Key(Qt::Key_Down);
             TEditGrid::Type("cde");
             Return();
         }, "ab", "cde"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TEditGrid E;
        E.G.SetCursor(GridCell(1, 0), false, true);
        E.Take();
        C.Burst();
        QApplication::processEvents();
        EXPECT_EQ(E.Cells[std::make_pair(1, 0)], C.Cell1);
        EXPECT_EQ(E.Cells[std::make_pair(1, 1)], C.Cell2);
        EXPECT_FALSE(E.G.Editing());
        EXPECT_TRUE(E.Errors.empty());
    }
}

TEST(GridEdit, AnotherWindowTakingTheFocusEndsNoEdit)
{
    TEditGrid E;
    E.G.SetCursor(GridCell(1, 0), true, true);
    Return();
    TEditGrid::Type("ab");
    E.Take();
    {
        TActiveHost Dialog(200, 60);
        TMaskEdit Field(nullptr);
        Field.SetParentWidget(&Dialog.Widget);
        Field.SetBounds(0, 0, 100, 20);
        Field.SetFocus();
        ASSERT_EQ(FocusWindow(), Field.Widget());
        EXPECT_TRUE(E.G.Editing());
        EXPECT_EQ(E.Take(), TLines{});
    }
    E.Host.Widget.activateWindow();
    QApplication::setActiveWindow(&E.Host.Widget);
    E.G.Edit()->SetFocus();
    EXPECT_TRUE(E.G.Editing());
    EXPECT_EQ(E.EditorText(), "ab");
    Return();
    EXPECT_EQ(E.Cells[std::make_pair(1, 0)], "ab");
}

// A refused value loses nothing: the error reaches the application's error
// display, the editor stays open and focused on its cell with the typed
// text, and whatever asked for the apply does not happen.
TEST(GridEdit, RefusedValueKeepsTheEditorAndAbandonsTheTrigger)
{
    struct TCase {
        const char* Name;
        std::function<void(TEditGrid&)> Apply;
        bool ChangingFired;
    };
    const std::vector<TCase> Cases = {
        {"Down", [](TEditGrid&) { Key(Qt::Key_Down); }, true},
        {"Tab", [](TEditGrid&) { Key(Qt::Key_Tab, Qt::NoModifier, QString(QChar(9))); }, true},
        {"Return with gkReturn", [](TEditGrid&) { Return(); }, false},
        {"leaving the grid",
         [](TEditGrid& E) {
             TMaskEdit Other(nullptr);
             Other.SetParentWidget(&E.Host.Widget);
             Other.SetBounds(0, 250, 100, 20);
             Other.SetFocus();
         },
         false},
    };
    for (const TCase& C : Cases) {
        TEditGrid E;
        E.G.SetCursorKeys(TGridCursorKeys{gkArrows, gkTabs, gkReturn, gkMouse});
        E.G.SetCursor(GridCell(1, 0), true, true);
        Return();
        TEditGrid::Type("bad");
        E.Take();
        C.Apply(E);
        const TLines Events = E.Take();
        ASSERT_EQ(E.Errors, TLines{"Not a value: bad"}) << C.Name;
        EXPECT_TRUE(E.G.Editing()) << C.Name;
        EXPECT_EQ(E.EditorText(), "bad") << C.Name;
        EXPECT_EQ(E.G.EditCell(), GridCell(1, 0)) << C.Name;
        EXPECT_EQ(E.G.CellFocused(), GridCell(1, 0)) << C.Name;
        EXPECT_EQ(FocusWindow(), E.G.Edit()->Widget()) << C.Name;
        EXPECT_EQ(E.Cells[std::make_pair(1, 0)], "v10") << C.Name;
        EXPECT_EQ(std::count(Events.begin(), Events.end(), "Changing 1,1") + std::count(Events.begin(), Events.end(), "Changing 2,0"),
                  C.ChangingFired ? 1 : 0)
            << C.Name;
        for (const std::string& L : Events) {
            EXPECT_NE(L.rfind("Change ", 0), 0u) << C.Name << ": " << L;
            EXPECT_NE(L, "Editing 0") << C.Name;
            EXPECT_NE(L, "Exit") << C.Name;
        }
        // Corrected, the same key goes through.
        E.Refuse.clear();
        E.Errors.clear();
        Return();
        EXPECT_FALSE(E.G.Editing() && !E.G.AlwaysEdit()) << C.Name;
        EXPECT_EQ(E.Cells[std::make_pair(1, 0)], "bad") << C.Name;
    }
}

// What the host may change in OnSetEditText is what the editor shows
// afterwards while it stays open.
TEST(GridEdit, HandlerValueReachesTheStillOpenEditor)
{
    TEditGrid E;
    E.G.SetAlwaysEdit(true);
    E.G.OnSetEditText = [&E](TObject*, TGridCell C, std::string& V) {
        V = "[" + V + "]";
        E.Cells[{C.Col, C.Row}] = V;
    };
    E.G.SetCursor(GridCell(1, 0), true, true);
    ASSERT_TRUE(E.G.Editing());
    TEditGrid::Type("ab");
    Return();
    EXPECT_EQ(E.Cells[std::make_pair(1, 0)], "[ab]");
    EXPECT_TRUE(E.G.Editing());
    EXPECT_EQ(E.EditorText(), "[ab]");
}

// The contents rules: mask and maximum length refuse characters; read-only
// columns, a read-only grid and OnEditCanModify keep the text; refused keys
// beep and are dropped; undo restores the loaded text.
TEST(GridEdit, ContentsRulesKeepOrRefuseWhatTheyMust)
{
    struct TCase {
        const char* Name;
        std::function<void(TEditGrid&)> Setup;
        std::function<void()> Keys;
        std::string Expected;
    };
    auto Ctrl = [](int K, char C) { Key(K, Qt::ControlModifier, QString(QChar(C))); };
    const std::vector<TCase> Cases = {
        {"mask takes digits only", [](TEditGrid& E) { E.G.Columns()->Items(1)->SetEditMask("00-00;1;_"); },
         [] { TEditGrid::Type("1a2b"); Key(Qt::Key_3, Qt::NoModifier, "3"); }, "12-3"},
        {"mask in a WantReturns column",
         [](TEditGrid& E) {
             E.G.Columns()->Items(1)->SetWantReturns(true);
             E.G.Columns()->Items(1)->SetEditMask("00-00;1;_");
         },
         [] { TEditGrid::Type("1a2b"); Key(Qt::Key_3, Qt::NoModifier, "3"); }, "12-3"},
        {"mask in a WordWrap column",
         [](TEditGrid& E) {
             E.G.Columns()->Items(1)->SetWordWrap(true);
             E.G.Columns()->Items(1)->SetEditMask("00-00;1;_");
         },
         [] { TEditGrid::Type("1a2b"); Key(Qt::Key_3, Qt::NoModifier, "3"); }, "12-3"},
        {"maximum length", [](TEditGrid& E) { E.G.Columns()->Items(1)->SetMaxLength(3); },
         [] { TEditGrid::Type("abcdef"); }, "abc"},
        {"read-only column", [](TEditGrid& E) { E.G.Columns()->Items(1)->SetReadOnly(true); },
         [&] { TEditGrid::Type("ab"); Key(Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8))); Ctrl(Qt::Key_X, 24); Ctrl(Qt::Key_V, 22); Key(Qt::Key_Delete); },
         "v10"},
        {"OnEditCanModify false",
         [](TEditGrid& E) { E.G.OnEditCanModify = [](TObject*, TGridCell, bool& Can) { Can = false; }; },
         [&] { TEditGrid::Type("ab"); Key(Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8))); Ctrl(Qt::Key_X, 24); Ctrl(Qt::Key_V, 22); Key(Qt::Key_Delete); },
         "v10"},
        {"OnEditAcceptKey refuses digits",
         [](TEditGrid& E) {
             E.G.OnEditAcceptKey = [](TObject*, TGridCell, char32_t K, bool& A) { A = !(K >= '0' && K <= '9'); };
         },
         [] { Key(Qt::Key_1, Qt::NoModifier, "1"); TEditGrid::Type("a"); Key(Qt::Key_2, Qt::NoModifier, "2"); },
         "a"},
        {"undo restores the loaded text", nullptr, [&] { TEditGrid::Type("xy"); Ctrl(Qt::Key_Z, 26); }, "v10"},
        {"undo is one step: the run after a caret move", nullptr,
         [&] { TEditGrid::Type("xy"); Key(Qt::Key_Left); TEditGrid::Type("z"); Ctrl(Qt::Key_Z, 26); }, "xy"},
        {"undoing twice redoes", nullptr, [&] { TEditGrid::Type("xy"); Ctrl(Qt::Key_Z, 26); Ctrl(Qt::Key_Z, 26); }, "xy"},
        {"undo refused by OnEditCanModify",
         [](TEditGrid& E) {
             E.G.OnEditCanModify = [&E](TObject*, TGridCell, bool& Can) { Can = E.EditorText() == "v10"; };
         },
         [&] { TEditGrid::Type("x"); Ctrl(Qt::Key_Z, 26); }, "x"},
    };
    QApplication::clipboard()->setText("CLIP");
    for (const TCase& C : Cases) {
        TEditGrid E;
        if (C.Setup) C.Setup(E);
        E.G.SetCursor(GridCell(1, 0), true, true);
        Return();
        ASSERT_TRUE(E.G.Editing()) << C.Name;
        C.Keys();
        EXPECT_EQ(E.EditorText(), C.Expected) << C.Name;
    }
}

// The editor holds several lines in every column, so a text comes back as
// it went in, byte for byte, line breaks of any kind included, when nothing
// was typed; typed text keeps the breaks the way the cell wrote them.
TEST(GridEdit, EditorHandsBackTheTextItWasGivenByteForByte)
{
    struct TColumnCase {
        const char* Name;
        bool WantReturns, WordWrap;
    };
    const std::vector<TColumnCase> Columns = {{"plain", false, false}, {"WantReturns", true, false}, {"WordWrap", false, true}};
    const std::vector<std::string> Texts = {"a\r\nb", "x\r\ny", "x\ny", "one\rtwo", "a\n\r\nb\r", "tab\tand  two blanks "};
    for (const TColumnCase& C : Columns) {
        for (const std::string& Text : Texts) {
            TEditGrid E;
            E.G.Columns()->Items(1)->SetWantReturns(C.WantReturns);
            E.G.Columns()->Items(1)->SetWordWrap(C.WordWrap);
            E.Cells[{1, 0}] = Text;
            E.G.SetCursor(GridCell(1, 0), true, true);
            Return();
            ASSERT_TRUE(E.G.Editing()) << C.Name;
            EXPECT_EQ(E.EditorText(), Text) << C.Name;
            E.Take();
            Return();
            EXPECT_FALSE(E.G.Editing()) << C.Name;
            const TLines Expected{"KeyPress 13", "Set 1,0 '" + Text + "'", "Editing 0"};
            EXPECT_EQ(E.Take(), Expected) << C.Name;
        }
        // Typing at the end keeps the cell's line breaks.
        TEditGrid E;
        E.G.Columns()->Items(1)->SetWantReturns(C.WantReturns);
        E.G.Columns()->Items(1)->SetWordWrap(C.WordWrap);
        E.Cells[{1, 0}] = "x\r\ny";
        E.G.SetCursor(GridCell(1, 0), true, true);
        Return();
        Key(Qt::Key_Right);
        TEditGrid::Type("z");
        EXPECT_EQ(E.EditorText(), "x\r\nyz") << C.Name;
        Return();
        EXPECT_EQ(E.Cells[std::make_pair(1, 0)], "x\r\nyz") << C.Name;
    }
}

namespace {

// Middle of the pixels in row band Top..Bottom of Image that differ from its
// pixel at (X0, Top); -1 when there are none.
int InkMiddle(const QImage& Image, int X0, int Top, int Bottom)
{
    const QRgb Back = Image.pixel(X0, Top);
    int L = Image.width(), R = -1;
    for (int Y = std::max(Top, 0); Y < std::min(Bottom, Image.height()); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (Image.pixel(X, Y) != Back) {
                L = std::min(L, X);
                R = std::max(R, X);
            }
    return R < 0 ? -1 : (L + R) / 2;
}

}   // namespace

// The editor shows the text where the cell showed it, in the column's
// alignment, so nothing jumps when editing starts.
TEST(GridEdit, EditorTextKeepsTheColumnsAlignment)
{
    for (TAlignment A : {taLeftJustify, taCenter, taRightJustify}) {
        for (bool WantReturns : {false, true}) {
            TEditGrid E;
            E.G.Columns()->Items(1)->SetAlignment(A);
            E.G.Columns()->Items(1)->SetWantReturns(WantReturns);
            // The same text in the cell below, which the cursor leaves alone,
            // shows where the grid paints it.
            E.Cells[{1, 0}] = "abc";
            E.Cells[{1, 1}] = "abc";
            E.G.SetCursor(GridCell(1, 0), false, true);
            E.G.Invalidate();
            E.G.Update();
            const TRect Cell = E.G.GetEditRect(GridCell(1, 0));
            const TRect Below = E.G.GetEditRect(GridCell(1, 1));
            const QImage Grid = E.G.Widget()->grab().toImage().copy(Below.Left, Below.Top, Below.Width(), Below.Height());
            const int Painted = InkMiddle(Grid, 1, 2, Cell.Height() - 2);
            ASSERT_GT(Painted, 0) << int(A);
            Return();
            ASSERT_TRUE(E.G.Editing());
            // The caret goes after the text, which stays as it is.
            Key(Qt::Key_End);
            TCustomGridEdit* Ed = E.G.Edit();
            const QImage Edited = Ed->Widget()->grab().toImage();
            const int Shown = InkMiddle(Edited, 1, 2, Ed->Height() - 2) + Ed->Left() - Cell.Left;
            EXPECT_NEAR(Shown, Painted, 3) << "alignment " << int(A) << (WantReturns ? ", WantReturns" : "");
        }
    }
}

// Which keys the editor keeps (caret, text) and which it sends on to the
// grid (cursor moves), by the column's multi-line settings.
TEST(GridEdit, NavigationKeysGoToTheGridOrStayInTheEditor)
{
    struct TCase {
        const char* Name;
        bool WordWrap;
        int Key;
        Qt::KeyboardModifiers Mods;
        TGridCell Cursor;   // afterwards, starting at (2, 2)
    };
    const std::vector<TCase> Cases = {
        {"Left moves the caret", false, Qt::Key_Left, Qt::NoModifier, {2, 2}},
        {"Ctrl+Left moves the cursor", false, Qt::Key_Left, Qt::ControlModifier, {1, 2}},
        {"Up in a single line moves the cursor", false, Qt::Key_Up, Qt::NoModifier, {2, 1}},
        {"Up in a wrapping cell moves the caret", true, Qt::Key_Up, Qt::NoModifier, {2, 2}},
        {"Ctrl+Down in a wrapping cell moves the cursor", true, Qt::Key_Down, Qt::ControlModifier, {2, 3}},
        {"Tab with gkTabs moves the cursor", false, Qt::Key_Tab, Qt::NoModifier, {3, 2}},
        {"Alt+Tab is not the grid's", false, Qt::Key_Tab, Qt::AltModifier, {2, 2}},
        {"Home moves the caret", false, Qt::Key_Home, Qt::NoModifier, {2, 2}},
    };
    for (const TCase& C : Cases) {
        TEditGrid E;
        E.G.SetCursorKeys(TGridCursorKeys{gkArrows, gkTabs, gkMouse});
        E.G.Columns()->Items(2)->SetWordWrap(C.WordWrap);
        E.G.SetCursor(GridCell(2, 2), true, true);
        Return();
        TEditGrid::Type("ab");
        const QString Text = C.Key == Qt::Key_Tab ? QString(QChar(9)) : QString();
        Key(C.Key, C.Mods, Text);
        EXPECT_EQ(E.G.CellFocused(), C.Cursor) << C.Name;
        if (C.Cursor == GridCell(2, 2)) {
            EXPECT_TRUE(E.G.Editing()) << C.Name;
            EXPECT_EQ(E.EditorText(), "ab") << C.Name;
        } else {
            // The move applied the edit; no tab character went into it.
            EXPECT_EQ(E.Cells[std::make_pair(2, 2)], "ab") << C.Name;
        }
    }
}

TEST(GridEdit, EditorFollowsLayoutChangesAndTheGridForgetsADestroyedEditor)
{
    TEditGrid E;
    E.G.SetCursor(GridCell(2, 3), true, true);
    Return();
    TEditGrid::Type("kept");
    TCustomGridEdit* Ed = E.G.Edit();
    const TRect Before = Ed->BoundsRect();
    E.G.SetShowHeader(false);
    EXPECT_EQ(Ed->Top(), Before.Top - 17);
    E.G.Rows()->SetHeight(25);
    EXPECT_EQ(Ed->BoundsRect(), E.G.GetEditRect(GridCell(2, 3)));
    EXPECT_TRUE(E.G.Editing());
    EXPECT_EQ(E.EditorText(), "kept");

    delete Ed;
    EXPECT_EQ(E.G.Edit(), nullptr);
    EXPECT_EQ(E.G.EditCell(), GridCell(-1, -1));
    EXPECT_FALSE(E.G.Editing());
    E.G.SetFocus();
    Return();
    ASSERT_NE(E.G.Edit(), nullptr);
    EXPECT_TRUE(E.G.Editing());
    EXPECT_EQ(E.EditorText(), "v23");
}

namespace {

// The text area of an edit (its formatting rectangle, in its client area).
struct TTextArea : TCustomMaskEdit {
    static TRect Of(const TCustomMaskEdit* E) { return (E->*(&TTextArea::TextRect))(); }
};

}   // namespace

// The editor lies over the visible part of its cell (never over the fixed
// columns or the header) and its text area starts where the grid paints
// the cell's text, ending before the button's room or the right indent; it
// follows the cell when the grid scrolls. The user-defined style reserves
// the button's room but neither paints nor acts on it.
TEST(GridEdit, EditorCoversTheVisibleCellAndPutsItsTextWhereTheCellHasIt)
{
    struct TCase {
        const char* Name;
        TGridEditStyle Style;
        TGridCell Cell;
        int HorzBy, VertBy;   // scrolled by after opening
    };
    const std::vector<TCase> Cases = {
        {"plain", geSimple, {2, 3}, 0, 0},
        {"ellipsis", geEllipsis, {2, 3}, 0, 0},
        {"user-defined", geUserDefine, {2, 3}, 0, 0},
        {"scrolled down", geSimple, {2, 3}, 0, 2},
        {"partly under the fixed column", geSimple, {1, 3}, 20, 0},
    };
    for (const TCase& C : Cases) {
        TEditGrid E;
        int Pressed = 0;
        E.G.OnEditButtonPress = [&Pressed](TObject*, TGridCell) { ++Pressed; };
        E.G.SetBounds(0, 0, 150, 17 + 6 * 17);
        E.G.Columns()->Items(C.Cell.Col)->SetEditStyle(C.Style);
        E.G.SetCursor(C.Cell, true, true);
        Return();
        TEditGrid::Type("typed");
        TCustomGridEdit* Ed = E.G.Edit();
        const TRect Before = Ed->BoundsRect();
        E.G.HorzScrollBar()->SetPosition(E.G.HorzScrollBar()->Position() + C.HorzBy);
        E.G.VertScrollBar()->SetPosition(E.G.VertScrollBar()->Position() + C.VertBy);
        ASSERT_TRUE(E.G.Editing()) << C.Name;
        EXPECT_EQ(E.EditorText(), "typed") << C.Name;

        const TRect Cell = E.G.GetEditRect(C.Cell);
        const TRect Seen{std::max(Cell.Left, E.G.GetFixedRect().Right), std::max(Cell.Top, E.G.GetHeaderRect().Bottom),
                         Cell.Right, Cell.Bottom};
        ASSERT_FALSE(IsRectEmpty(Seen)) << C.Name;
        EXPECT_EQ(Ed->BoundsRect(), Seen) << C.Name;
        EXPECT_EQ(Before != Seen, C.HorzBy != 0 || C.VertBy != 0) << C.Name;
        EXPECT_EQ(Cell.Left < Seen.Left, C.HorzBy != 0) << C.Name;
        const TRect T = TTextArea::Of(Ed);
        const TPoint Indent = E.G.GetCellTextIndent(C.Cell);
        const int Margin = C.Style == geSimple ? E.G.TextRightIndent() : Ed->ButtonWidth() + 1;
        EXPECT_EQ(Seen.Left + T.Left, Cell.Left + Indent.X) << C.Name;
        EXPECT_EQ(Seen.Top + T.Top, Cell.Top + Indent.Y) << C.Name;
        EXPECT_EQ(Seen.Left + T.Right, Cell.Right - Margin) << C.Name;
        EXPECT_EQ(T.Height(), Cell.Height()) << C.Name;

        if (C.Style == geUserDefine) {
            Ed->Update();
            const TRect B = Ed->GetButtonRect();
            EXPECT_EQ(Ed->ClientPixel(B.Left + 3, B.Top + 3), ColorToRGB(Ed->Color())) << C.Name;
            const TPoint At{(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2};
            // Held down, the reserved room still shows nothing.
            TEditGrid::Mouse(Ed, QEvent::MouseButtonPress, At);
            Ed->Update();
            EXPECT_EQ(Ed->ClientPixel(B.Left + 3, B.Top + 3), ColorToRGB(Ed->Color())) << C.Name;
            TEditGrid::Mouse(Ed, QEvent::MouseButtonRelease, At);
            EXPECT_EQ(Pressed, 0) << C.Name;
            EXPECT_EQ(Ed->PickList(), nullptr) << C.Name;
            EXPECT_EQ(E.EditorText(), "typed") << C.Name;
        }
    }
}

namespace {

class TOtherEdit : public TGridEdit {
public:
    using TGridEdit::TGridEdit;
};

// Column 3 edits with its own editor class.
class TTwoEditorsGrid : public TInputGrid {
public:
    using TInputGrid::TInputGrid;
    TGridEditClass GetEditClass(TGridCell Cell) override
    {
        return Cell.Col == 3 ? &NewGridEdit<TOtherEdit> : TInputGrid::GetEditClass(Cell);
    }
};

}   // namespace

TEST(GridEdit, AnotherEditorClassReplacesTheEditorAndTheSameClassReusesIt)
{
    TActiveHost Host;
    TTwoEditorsGrid G(nullptr);
    ShapeGrid(G, {30, 80, 80, 80}, 1, 4);
    G.SetBounds(0, 0, 300, 120);
    G.SetAlwaysEdit(true);
    G.SetParentWidget(&Host.Widget);
    G.SetFocus();
    G.SetCursor(GridCell(1, 0), true, true);
    TCustomGridEdit* First = G.Edit();
    ASSERT_NE(First, nullptr);
    G.SetCursor(GridCell(2, 0), true, true);
    EXPECT_EQ(G.Edit(), First);
    G.SetCursor(GridCell(3, 0), true, true);
    ASSERT_NE(G.Edit(), nullptr);
    EXPECT_NE(dynamic_cast<TOtherEdit*>(G.Edit()), nullptr);
    EXPECT_TRUE(G.Editing());
    EXPECT_EQ(G.EditCell(), GridCell(3, 0));
}

TEST(GridEdit, AlwaysEditKeepsTheEditorShownWithoutTheFocusAndEscapeUndoes)
{
    TEditGrid E;
    TMaskEdit Other(nullptr);
    Other.SetParentWidget(&E.Host.Widget);
    Other.SetBounds(0, 250, 100, 20);
    E.G.SetCursor(GridCell(1, 1), true, true);
    E.G.SetAlwaysEdit(true);
    ASSERT_TRUE(E.G.Editing());
    TEditGrid::Type("a");
    // Leaving the grid applies the text; the editor stays on the cell.
    Other.SetFocus();
    EXPECT_EQ(E.Cells[std::make_pair(1, 1)], "a");
    EXPECT_TRUE(E.G.Editing());
    EXPECT_TRUE(IsWindowVisible(E.G.Edit()->Handle()));
    EXPECT_EQ(FocusWindow(), Other.Widget());
    // A layout change while the grid has no focus moves it, still unfocused.
    E.G.Rows()->SetHeight(21);
    EXPECT_EQ(E.G.Edit()->BoundsRect(), E.G.GetEditRect(GridCell(1, 1)));
    EXPECT_EQ(FocusWindow(), Other.Widget());

    // Back in the grid, Escape is the editor's one-step undo: it stays open.
    E.G.SetFocus();
    E.G.Edit()->SetFocus();
    TEditGrid::Type("zz");
    E.Take();
    Escape();
    EXPECT_TRUE(E.G.Editing());
    EXPECT_EQ(E.EditorText(), "a");
    TLines Events = E.Take();
    EXPECT_EQ(std::find(Events.begin(), Events.end(), "Canceled 1,1"), Events.end());
    // The host's CancelEdit reloads the cell and reports it.
    TEditGrid::Type("q");
    E.G.CancelEdit();
    EXPECT_TRUE(E.G.Editing());
    EXPECT_EQ(E.EditorText(), "a");
    Events = E.Take();
    EXPECT_NE(std::find(Events.begin(), Events.end(), "Canceled 1,1"), Events.end());
}
