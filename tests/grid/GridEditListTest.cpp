// Drop-down lists and edit buttons, driven by real Qt key and mouse events:
// where the list opens and how big it is, the search by typing, the ways it
// closes, the close-up veto, host-filled lists, and the ellipsis button.
#include "GridEditFixture.h"

#include "toolkit/ListBox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>

#include <chrono>
#include <functional>
#include <thread>

namespace {

void Return() { Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13))); }
void Escape() { Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27))); }
void AltDown() { Key(Qt::Key_Down, Qt::AltModifier); }

// A grid whose column 1 is a pick list of Items, with the editor open on
// (1, 0) showing Text.
struct TPickGrid : TEditGrid {
    explicit TPickGrid(std::vector<std::string> Items, const std::string& Text = "v10",
                       TGridEditStyle Style = gePickList)
    {
        TCustomGridColumn* C = G.Columns()->Items(1);
        C->SetEditStyle(Style);
        for (const std::string& I : Items) C->PickList()->Add(I);
        Cells[{1, 0}] = Text;
        G.SetCursor(GridCell(1, 0), true, true);
        Return();
        Take();
    }
    TCustomGridEdit* Edit() const { return G.Edit(); }
    TGridListBox* List() const { return G.Edit()->PickList(); }
    bool Shown() const { return List() != nullptr && IsWindowVisible(List()->Handle()); }
    TPoint ButtonCenter() const
    {
        const TRect B = Edit()->GetButtonRect();
        return TPoint{(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2};
    }
};

}   // namespace

TEST(GridEditList, OpensUnderTheCellSizedToItsItemsAndKeepsTheFocusInTheEditor)
{
    struct TCase {
        const char* Name;
        int Items;
        int Rows;   // item rows the client area shows
    };
    // A palette whose inactive selection differs from the active one, so
    // that the focused look shows.
    struct TPaletteGuard {
        QPalette Saved = QApplication::palette();
        ~TPaletteGuard() { QApplication::setPalette(Saved); }
    } Guard;
    QPalette Distinct = Guard.Saved;
    const QColor Active = Guard.Saved.color(QPalette::Active, QPalette::Highlight);
    Distinct.setColor(QPalette::Inactive, QPalette::Highlight, Active.lighter(160));
    QApplication::setPalette(Distinct);
    for (const TCase& C : std::vector<TCase>{{"3 items", 3, 3}, {"20 items", 20, 8}, {"no items", 0, 1}}) {
        std::vector<std::string> Items;
        for (int I = 0; I < C.Items; ++I) Items.push_back("item " + std::to_string(I));
        TPickGrid P(Items);
        ASSERT_TRUE(P.G.Editing()) << C.Name;
        AltDown();
        ASSERT_TRUE(P.Edit()->DropListVisible()) << C.Name;
        ASSERT_TRUE(P.Shown()) << C.Name;
        TGridListBox* L = P.List();
        EXPECT_EQ(L->ClientHeight(), C.Rows * L->ItemHeight()) << C.Name;
        EXPECT_EQ(L->Items()->Count(), C.Items) << C.Name;
        // Shorter items than the cell: as wide as the cell; with no items the
        // client area is 100 pixels wide. Right edges aligned, right below the
        // editor.
        if (C.Items == 0) { EXPECT_EQ(L->ClientWidth(), 100) << C.Name; }
        else EXPECT_EQ(L->Width(), P.G.GetCellRect(GridCell(1, 0)).Width()) << C.Name;
        const TPoint O = P.Edit()->ClientOrigin();
        EXPECT_EQ(L->Left() + L->Width(), O.X + P.Edit()->Width()) << C.Name;
        EXPECT_EQ(L->Top(), O.Y + P.Edit()->Height()) << C.Name;
        EXPECT_EQ(FocusWindow(), P.Edit()->Widget()) << C.Name;
        // The list is a window of its own, over everything.
        EXPECT_TRUE(L->Widget()->isWindow()) << C.Name;
        EXPECT_EQ(L->Parent(), P.Edit()) << C.Name;
        // Its selection looks focused although the editor keeps the focus.
        if (C.Items > 0) {
            Key(Qt::Key_Down);
            ASSERT_EQ(L->ItemIndex(), 0) << C.Name;
            const TPoint Screen = L->ClientToScreen(TPoint{L->ItemRect(0).Right - 2, L->ItemRect(0).Top + 2});
            const QPoint At = L->Widget()->mapFromGlobal(QPoint(Screen.X, Screen.Y));
            const QImage Shot = L->Widget()->grab().toImage();
            EXPECT_EQ(Shot.pixelColor(At), Active) << C.Name;
            EXPECT_EQ(FocusWindow(), P.Edit()->Widget()) << C.Name;
        }
    }
}

TEST(GridEditList, OpensAboveWhenTheScreenEndsBelowAndWidensForLongItems)
{
    TPickGrid P({"a rather long item that is wider than the cell", "b"});
    const int ScreenH = GetSystemMetrics(SM_CYSCREEN);
    P.Host.Widget.move(0, ScreenH - 60);
    QApplication::processEvents();
    AltDown();
    ASSERT_TRUE(P.Shown());
    TGridListBox* L = P.List();
    const TPoint O = P.Edit()->ClientOrigin();
    EXPECT_EQ(L->Top(), O.Y - L->Height());
    L->Canvas()->Font()->Assign(L->Font());
    EXPECT_EQ(L->ClientWidth(), L->Canvas()->TextWidth("a rather long item that is wider than the cell") + 6);
    EXPECT_EQ(L->Left() + L->Width(), O.X + P.Edit()->Width());
}

TEST(GridEditList, PreselectsTheFirstItemStartingWithTheTextIgnoringCase)
{
    struct TCase {
        std::string Text;
        int Index;
    };
    for (const TCase& C : std::vector<TCase>{{"ap", 1}, {"AP", 1}, {"apr", 2}, {"zz", -1}}) {
        TPickGrid P({"Banana", "Apple", "apricot", "APPLE"}, C.Text);
        AltDown();
        EXPECT_EQ(P.List()->ItemIndex(), C.Index) << C.Text;
    }
}

TEST(GridEditList, TypingSearchesByPrefixThatExpiresAfterTwoSeconds)
{
    TPickGrid P({"Banana", "berry", "Apple", "apricot"});
    AltDown();
    TEditGrid::Type("ap");
    EXPECT_EQ(P.List()->ItemIndex(), 2);
    EXPECT_EQ(P.List()->SearchText(), "ap");
    TEditGrid::Type("r");
    EXPECT_EQ(P.List()->ItemIndex(), 3);
    // The editor's text is untouched while the list searches.
    EXPECT_EQ(P.EditorText(), "v10");
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    TEditGrid::Type("b");
    EXPECT_EQ(P.List()->SearchText(), "b");
    EXPECT_EQ(P.List()->ItemIndex(), 0);
    // Arrows go to the list too.
    Key(Qt::Key_Down);
    EXPECT_EQ(P.List()->ItemIndex(), 1);
    EXPECT_EQ(P.G.CellFocused(), GridCell(1, 0));
}

TEST(GridEditList, ReturnEscapeAltDownClickAndFocusLossCloseTheList)
{
    struct TCase {
        const char* Name;
        std::function<void(TPickGrid&)> Close;
        std::string Text;   // the editor's text afterwards
    };
    const std::vector<TCase> Cases = {
        {"Return accepts", [](TPickGrid&) { Return(); }, "two"},
        {"Alt+Down accepts", [](TPickGrid&) { AltDown(); }, "two"},
        {"Escape leaves the text", [](TPickGrid&) { Escape(); }, "v10"},
        {"a click on the grid", [](TPickGrid& P) {
             TEditGrid::Mouse(&P.G, QEvent::MouseButtonPress, P.CellCenter({2, 3}));
         },
         "v10"},
        {"the focus leaves", [](TPickGrid& P) { P.G.SetFocus(); }, "v10"},
        {"a right-button release over the list accepts", [](TPickGrid& P) {
             TEditGrid::Mouse(P.List(), QEvent::MouseButtonRelease, TPoint{5, 2}, Qt::RightButton);
         },
         "two"},
    };
    for (const TCase& C : Cases) {
        TPickGrid P({"one", "two", "three"});
        TLines Closed;
        P.G.OnEditCloseUp = [&Closed](TObject*, TGridCell Cell, int Index, bool& Accept) {
            Closed.push_back(CellStr(Cell) + " " + std::to_string(Index) + (Accept ? " yes" : " no"));
        };
        AltDown();
        Key(Qt::Key_Down);
        Key(Qt::Key_Down);
        ASSERT_EQ(P.List()->ItemIndex(), 1) << C.Name;
        C.Close(P);
        EXPECT_FALSE(P.Edit()->DropListVisible()) << C.Name;
        EXPECT_FALSE(P.Shown()) << C.Name;
        EXPECT_EQ(P.EditorText(), C.Text) << C.Name;
        ASSERT_EQ(Closed.size(), 1u) << C.Name;
        EXPECT_EQ(Closed[0], std::string("1,0 1") + (C.Text == "two" ? " yes" : " no")) << C.Name;
        // Closing the list applies nothing.
        EXPECT_EQ(P.Cells[std::make_pair(1, 0)], "v10") << C.Name;
    }
}

TEST(GridEditList, SecondReturnAppliesAndSecondEscapeCancels)
{
    {
        TPickGrid P({"one", "two"});
        AltDown();
        Key(Qt::Key_Down);
        Return();
        EXPECT_TRUE(P.G.Editing());
        Return();
        EXPECT_EQ(P.Take(), (TLines{"KeyPress 13", "Set 1,0 'one'", "Editing 0"}));
    }
    {
        TPickGrid P({"one", "two"});
        AltDown();
        Escape();
        EXPECT_TRUE(P.G.Editing());
        Escape();
        EXPECT_EQ(P.Take(), (TLines{"KeyPress 27", "Canceled 1,0"}));
    }
}

TEST(GridEditList, MousePressOnTheArrowOpensAndReleaseOverAnItemChoosesIt)
{
    TPickGrid P({"one", "two", "three"});
    TCustomGridEdit* E = P.Edit();
    TEditGrid::Mouse(E, QEvent::MouseButtonPress, P.ButtonCenter());
    ASSERT_TRUE(P.Shown());
    EXPECT_TRUE(E->ButtonPressed());
    // Dragging into the list hands the drag over to it; it selects under the
    // mouse and the release there chooses.
    TGridListBox* L = P.List();
    const TRect Item = L->ItemRect(2);
    const TPoint InList{5, (Item.Top + Item.Bottom) / 2};
    const TPoint AtEditor = E->ScreenToClient(L->ClientToScreen(InList));
    TEditGrid::Mouse(E, QEvent::MouseMove, AtEditor);
    EXPECT_FALSE(E->ButtonPressed());
    EXPECT_EQ(GetCaptureControl(), L);
    TEditGrid::Mouse(E, QEvent::MouseMove, AtEditor);
    EXPECT_EQ(L->ItemIndex(), 2);
    TEditGrid::Mouse(E, QEvent::MouseButtonRelease, AtEditor);
    EXPECT_FALSE(P.Shown());
    EXPECT_EQ(P.EditorText(), "three");
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(FocusWindow(), E->Widget());

    // A second press on the arrow while the list is open closes it.
    TEditGrid::Mouse(E, QEvent::MouseButtonPress, P.ButtonCenter());
    TEditGrid::Mouse(E, QEvent::MouseButtonRelease, P.ButtonCenter());
    ASSERT_TRUE(P.Shown());
    TEditGrid::Mouse(E, QEvent::MouseButtonPress, P.ButtonCenter());
    EXPECT_FALSE(P.Shown());
    EXPECT_EQ(P.EditorText(), "three");
}

TEST(GridEditList, ClickInsideTheOpenListChoosesTheItem)
{
    TPickGrid P({"one", "two", "three"});
    AltDown();
    TGridListBox* L = P.List();
    const TRect Item = L->ItemRect(1);
    const TPoint At{5, (Item.Top + Item.Bottom) / 2};
    TEditGrid::Mouse(L, QEvent::MouseButtonPress, At);
    EXPECT_EQ(L->ItemIndex(), 1);
    EXPECT_TRUE(P.Shown());
    TEditGrid::Mouse(L, QEvent::MouseButtonRelease, At);
    EXPECT_FALSE(P.Shown());
    EXPECT_EQ(P.EditorText(), "two");
    EXPECT_EQ(FocusWindow(), P.Edit()->Widget());
}

TEST(GridEditList, HostBoundsVetoAndHostItems)
{
    // OnGetEditListBounds: the host's rectangle is used as it is.
    {
        TPickGrid P({"one", "two"});
        TRect Asked;
        P.G.OnGetEditListBounds = [&Asked, &P](TObject*, TGridCell, TRect& R) {
            Asked = R;
            R.Left -= 40;
            R.Bottom += 2 * P.List()->ItemHeight();
        };
        AltDown();
        const int More = 2 * P.List()->ItemHeight();
        EXPECT_EQ(P.List()->BoundsRect(), (TRect{Asked.Left - 40, Asked.Top, Asked.Right, Asked.Bottom + More}));
    }
    // OnEditCloseUp vetoes: the text stays.
    {
        TPickGrid P({"one", "two"});
        P.G.OnEditCloseUp = [](TObject*, TGridCell, int, bool& Accept) { Accept = false; };
        AltDown();
        Key(Qt::Key_Down);
        Return();
        EXPECT_FALSE(P.Shown());
        EXPECT_EQ(P.EditorText(), "v10");
    }
    // A pick list made only by OnGetEditStyle gets only the host's items,
    // although the column has a pick list of its own.
    {
        TPickGrid P({"column item"}, "v10", geSimple);
        P.G.OnGetEditStyle = [](TObject*, TGridCell, TGridEditStyle& S) { S = gePickList; };
        P.G.OnGetEditList = [](TObject*, TGridCell, TStrings* Items) { Items->Add("host item"); };
        P.G.SetCursor(GridCell(1, 1), true, true);
        P.G.SetCursor(GridCell(1, 0), true, true);
        Return();
        ASSERT_EQ(P.Edit()->EditStyle(), gePickList);
        AltDown();
        ASSERT_EQ(P.List()->Items()->Count(), 1);
        EXPECT_EQ(P.List()->Items()->Get(0), "host item");
    }
}

TEST(GridEditList, SelectNextAsksTheHostOnDoubleClickAndCtrlReturn)
{
    TPickGrid P({"one", "two"});
    TLines Asked;
    P.G.OnEditSelectNext = [&Asked](TObject*, TGridCell C, std::string& V) {
        Asked.push_back(CellStr(C) + " " + V);
        V = V == "v10" ? "one" : "two";
    };
    Key(Qt::Key_Return, Qt::ControlModifier, QString(QChar(13)));
    EXPECT_EQ(P.EditorText(), "one");
    EXPECT_TRUE(P.G.Editing());
    TEditGrid::Mouse(P.Edit(), QEvent::MouseButtonDblClick, TPoint{5, 5});
    EXPECT_EQ(P.EditorText(), "two");
    EXPECT_EQ(Asked, (TLines{"1,0 v10", "1,0 one"}));
}

TEST(GridEditList, EllipsisButtonReportsAReleaseOverItOnly)
{
    TPickGrid P({}, "v10", geEllipsis);
    int Pressed = 0;
    P.G.OnEditButtonPress = [&Pressed](TObject*, TGridCell) { ++Pressed; };
    TCustomGridEdit* E = P.Edit();
    ASSERT_EQ(E->EditStyle(), geEllipsis);
    // Press, release over it.
    TEditGrid::Mouse(E, QEvent::MouseButtonPress, P.ButtonCenter());
    EXPECT_TRUE(E->ButtonPressed());
    TEditGrid::Mouse(E, QEvent::MouseButtonRelease, P.ButtonCenter());
    EXPECT_EQ(Pressed, 1);
    EXPECT_FALSE(E->ButtonPressed());
    // Press, drag off (it pops back), release outside: nothing.
    TEditGrid::Mouse(E, QEvent::MouseButtonPress, P.ButtonCenter());
    TEditGrid::Mouse(E, QEvent::MouseMove, TPoint{2, 2});
    EXPECT_FALSE(E->ButtonPressed());
    EXPECT_TRUE(E->ButtonTracking());
    TEditGrid::Mouse(E, QEvent::MouseButtonRelease, TPoint{2, 2});
    EXPECT_EQ(Pressed, 1);
    // Ctrl+Return and a double click in the text press it too.
    Key(Qt::Key_Return, Qt::ControlModifier, QString(QChar(13)));
    EXPECT_EQ(Pressed, 2);
    TEditGrid::Mouse(E, QEvent::MouseButtonDblClick, TPoint{5, 5});
    EXPECT_EQ(Pressed, 3);
    EXPECT_TRUE(P.G.Editing());
    EXPECT_EQ(P.EditorText(), "v10");
    // The button is drawn in the editor's window: its face is not the
    // editor's colour.
    E->Update();
    const TRect B = E->GetButtonRect();
    EXPECT_EQ(E->ClientPixel(B.Left + 3, B.Top + 3), ColorToRGB(clBtnFace));
}

// A press on a cell and, within the double-click time, a press on the editor
// that appeared there make the editor's double click: the ellipsis button's
// press, the pick list's next value. A slower second press is a click.
TEST(GridEditList, QuickPressOnTheEditorAfterTheCellsPressIsItsDoubleClick)
{
    struct TCase {
        const char* Name;
        TGridEditStyle Style;
        unsigned Delay;   // milliseconds between the two presses
        TLines Events;
    };
    const unsigned Slow = GetDoubleClickTime() + 1;
    const std::vector<TCase> Cases = {
        {"ellipsis, quick", geEllipsis, 100, {"Button 1,2"}},
        {"ellipsis, slow", geEllipsis, Slow, {}},
        {"pick list, quick", gePickList, 100, {"Next 1,2"}},
        {"pick list, slow", gePickList, Slow, {}},
    };
    auto Press = [](TWinControl* C, TPoint P, QEvent::Type Type, unsigned long Time) {
        const QPointF Local(P.X, P.Y);
        const bool Down = Type == QEvent::MouseButtonPress;
        QMouseEvent M(Type, Local, C->Widget()->mapToGlobal(Local), Qt::LeftButton,
                      Down ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(Qt::NoButton), Qt::NoModifier);
        M.setTimestamp(Time);
        QApplication::sendEvent(C->Widget(), &M);
    };
    for (const TCase& C : Cases) {
        TEditGrid E;
        E.G.Columns()->Items(1)->SetEditStyle(C.Style);
        E.G.OnEditButtonPress = [&E](TObject*, TGridCell Cell) { E.Log.push_back("Button " + CellStr(Cell)); };
        E.G.OnEditSelectNext = [&E](TObject*, TGridCell Cell, std::string&) { E.Log.push_back("Next " + CellStr(Cell)); };
        E.G.SetCursor(GridCell(2, 0), true, true);
        E.G.SetAlwaysEdit(true);
        const unsigned long T0 = 50000;
        Press(&E.G, E.CellCenter({1, 2}), QEvent::MouseButtonPress, T0);
        Press(&E.G, E.CellCenter({1, 2}), QEvent::MouseButtonRelease, T0 + 20);
        ASSERT_EQ(E.G.EditCell(), GridCell(1, 2)) << C.Name;
        ASSERT_TRUE(E.G.Editing()) << C.Name;
        E.Take();
        Press(E.G.Edit(), TPoint{4, 4}, QEvent::MouseButtonPress, T0 + C.Delay);
        Press(E.G.Edit(), TPoint{4, 4}, QEvent::MouseButtonRelease, T0 + C.Delay + 20);
        TLines Events = E.Take();
        std::erase_if(Events, [](const std::string& L) { return L.rfind("Button", 0) != 0 && L.rfind("Next", 0) != 0; });
        EXPECT_EQ(Events, C.Events) << C.Name;
        EXPECT_EQ(E.G.CellFocused(), GridCell(1, 2)) << C.Name;
    }
}
