// The cursor and the editor when their cells go away: the cursor stays on a
// valid cell or becomes the empty cell, the edit cell is the cursor cell or
// none, and an open edit is applied or cancelled with its events, never
// dropped. Searches for an acceptable cell stop after a bounded number of
// candidates. The visible counts and the editor stay inside a grid smaller
// than its header, and typing brings a cell scrolled out of view back.
#include "GridEditFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

void Return() { Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13))); }

// The invariants that hold after every change.
void ExpectCursorInvariants(TCustomGridView& G)
{
    const TGridCell C = G.CellFocused();
    EXPECT_TRUE(IsCellEmpty(C) || G.IsCellValid(C)) << "cursor on " << CellStr(C);
    const TGridCell E = G.EditCell();
    EXPECT_TRUE(IsCellEmpty(E) || E == C) << "edit cell " << CellStr(E) << ", cursor " << CellStr(C);
    if (G.Editing()) {
        EXPECT_EQ(CellStr(E), CellStr(C));
    }
}

struct TLifeCase {
    const char* Name;
    std::function<void(TEditGrid&)> Change;
    TLines Events;       // what the host hears from the change
    TGridCell Cursor;    // afterwards
    bool Editing;
};

}   // namespace

// Only column 3, the last, of columns 1..3 takes the cursor (1 and 2 have
// TabStop false); 100 rows; "x" typed on (3, 50) opens the editor.
TEST(GridCursorLife, EditsOnCellsThatGoAreAppliedOrCancelledNeverDropped)
{
    auto TabStopOff = [](TEditGrid& E) { E.G.Columns()->Items(3)->SetTabStop(false); };
    auto Hide = [](TEditGrid& E) { E.G.Columns()->Items(3)->SetVisible(false); };
    auto Cut = [](TEditGrid& E) { E.G.Rows()->SetCount(10); };
    const TLines Leave{"Changing -1,-1", "Set 3,50 'x'", "Editing 0", "Change -1,-1"};
    const std::vector<TLifeCase> Cases = {
        {"TabStop off: the cursor and the edit stay on their cell", TabStopOff, {}, {3, 50}, true},
        {"TabStop off, then the rows cut: cancelled, cursor empty",
         [&](TEditGrid& E) {
             TabStopOff(E);
             Cut(E);
         },
         {"Canceled 3,50", "Changing -1,-1", "Change -1,-1"}, {-1, -1}, false},
        {"column hidden: applied, cursor empty", Hide, Leave, {-1, -1}, false},
        {"column hidden, then the rows cut", [&](TEditGrid& E) {
             Hide(E);
             Cut(E);
         },
         Leave, {-1, -1}, false},
        {"rows cut under the edit, other cells left: cancelled, cursor moves",
         // The closed editor is loaded for the new cursor cell, as after
         // any change of the rows.
         Cut,
         {"Canceled 3,50", "Changing 3,9", "Editing 0", "Change 3,9", "Mask 3,9", "Text 3,9", "EditText 3,9",
          "Style 3,9"},
         {3, 9}, false},
        {"the edited column deleted: applied before it goes, cursor empty",
         [](TEditGrid& E) { delete E.G.Columns()->Items(3); },
         {"Set 3,50 'x'", "Editing 0", "Changing -1,-1", "Change -1,-1"}, {-1, -1}, false},
        {"all rows gone", [](TEditGrid& E) { E.G.Rows()->SetCount(0); },
         {"Canceled 3,50", "Changing -1,-1", "Change -1,-1"}, {-1, -1}, false},
    };
    for (const TLifeCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TEditGrid E;
        E.G.Rows()->SetCount(100);
        E.G.Columns()->Items(1)->SetTabStop(false);
        E.G.Columns()->Items(2)->SetTabStop(false);
        E.G.SetCursor(GridCell(3, 50), true, true);
        TEditGrid::Type("x");
        E.DeliverPosted();
        ASSERT_TRUE(E.G.Editing());
        ASSERT_EQ(E.EditorText(), "x");
        E.Take();

        C.Change(E);
        EXPECT_EQ(E.Take(), C.Events);
        EXPECT_EQ(CellStr(E.G.CellFocused()), CellStr(C.Cursor));
        EXPECT_EQ(E.G.Editing(), C.Editing);
        ExpectCursorInvariants(E.G);
        if (C.Editing) {
            // Return still hands the text to the host.
            Return();
            EXPECT_EQ(E.Cells[std::make_pair(3, 50)], "x");
        }
        // Cells that take the cursor again bring it back, on the first one.
        E.G.Columns()->BeginUpdate();
        while (E.G.Columns()->Count() < 4) E.G.Columns()->Add();
        for (int I = 1; I < 4; ++I) {
            E.G.Columns()->Items(I)->SetVisible(true);
            E.G.Columns()->Items(I)->SetTabStop(true);
        }
        E.G.Columns()->EndUpdate();
        E.G.Rows()->SetCount(100);
        ExpectCursorInvariants(E.G);
        if (IsCellEmpty(C.Cursor)) {
            EXPECT_EQ(CellStr(E.G.CellFocused()), "1,0");  // every column takes it again
        }
    }
}

TEST(GridCursorLife, TheEmptyCursorOpensNoEditorAndMovesOnAKey)
{
    TEditGrid E;
    E.G.Columns()->Items(1)->SetVisible(false);
    E.G.Columns()->Items(2)->SetVisible(false);
    E.G.Columns()->Items(3)->SetVisible(false);
    ASSERT_TRUE(IsCellEmpty(E.G.CellFocused()));
    TEditGrid::Type("x");
    E.DeliverPosted();
    EXPECT_FALSE(E.G.Editing());
    ExpectCursorInvariants(E.G);
    E.G.Columns()->Items(3)->SetVisible(true);
    EXPECT_EQ(CellStr(E.G.CellFocused()), "3,0");
    Key(Qt::Key_Down);
    EXPECT_EQ(CellStr(E.G.CellFocused()), "3,1");
}

// A grid of many rows where one column takes the cursor in its first rows
// only, or not at all: every search stops after a bounded number of
// candidates, however many rows there are.
TEST(GridCursorLife, SearchesForAnAcceptableCellAreBounded)
{
    const int Rows = 10000000;
    TInputGrid G(nullptr);
    G.SetBorderStyle(bsNone);
    ShapeGrid(G, {30, 60, 60}, 1, Rows);
    G.SetBounds(0, 0, 300, 17 + 10 * 17);
    bool RefuseAll = false;
    long long Asked = 0;
    G.OnCellAcceptCursor = [&](TObject*, TGridCell Cell, bool& Accept) {
        ++Asked;
        Accept = !RefuseAll && Cell.Row < 3;
    };
    G.SetCursor(GridCell(1, 1), true, false);
    ASSERT_EQ(CellStr(G.CellFocused()), "1,1");
    // Bounded: a few searches of at most CursorScanLimit candidates each.
    const long long Bound = 4LL * TCustomGridView::CursorScanLimit;
    const std::vector<std::pair<const char*, std::function<void()>>> Steps = {
        {"Down from the last acceptable row", [&] {
             G.SetCursor(GridCell(1, 2), true, true);
             G.SetCursor(G.GetCursorCell(G.CellFocused(), mkDown), true, true);
         }},
        {"Ctrl+End", [&] { G.SetCursor(G.GetCursorCell(G.CellFocused(), mkGridEnd), true, true); }},
        {"SetCellFocused far down", [&] { G.SetCellFocused(GridCell(2, Rows - 5)); }},
        {"Tab at the end of the acceptable cells", [&] { G.SetCursor(GridCell(2, 2), true, true);
                                                          G.SetCursor(G.GetCursorCell(G.CellFocused(), mkNext), true, true); }},
        {"nothing accepted: the rows change", [&] { RefuseAll = true; G.Rows()->SetCount(Rows - 1); }},
        {"nothing accepted: a column width changes", [&] { G.Columns()->Items(2)->SetWidth(70); }},
        {"nothing accepted: SetCellFocused far down", [&] { G.SetCellFocused(GridCell(1, Rows - 10)); }},
    };
    for (const auto& [Name, Step] : Steps) {
        SCOPED_TRACE(Name);
        Asked = 0;
        Step();
        EXPECT_LE(Asked, Bound);
        ExpectCursorInvariants(G);
    }
    // An acceptable cell within reach is still found.
    RefuseAll = false;
    G.SetCellFocused(GridCell(1, 0));
    EXPECT_EQ(CellStr(G.CellFocused()), "1,0");

    // All columns fixed: the rows are not walked either.
    G.Fixed()->SetCount(3);
    Asked = 0;
    const auto Start = std::chrono::steady_clock::now();
    G.Rows()->SetCount(Rows);
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(1));
    ExpectCursorInvariants(G);
}

TEST(GridCursorLife, VisibleRowsAndTheEditorStayInsideASmallGrid)
{
    TEditGrid E;
    // Taller than the grid: a three-level header of 40 pixels on a grid 5
    // pixels high leaves no rows.
    E.G.Header()->SetSectionHeight(40);
    E.G.SetBounds(0, 0, 300, 5);
    EXPECT_EQ(E.G.VisSize().Row, 0);
    EXPECT_EQ(E.G.VisOrigin().Row, 0);
    E.G.Header()->SetSectionHeight(17);
    E.G.SetBounds(0, 0, 300, 17 + 9 * 17);

    auto Inside = [&E] {
        ASSERT_NE(E.G.Edit(), nullptr);
        const TRect B = E.G.Edit()->BoundsRect();
        const TRect C = E.G.ClientRect();
        EXPECT_TRUE(B.Left >= C.Left && B.Top >= C.Top && B.Right <= C.Right && B.Bottom <= C.Bottom)
            << B.Left << "," << B.Top << "," << B.Right << "," << B.Bottom << " in " << C.Right << "x" << C.Bottom;
    };
    E.G.SetCursor(GridCell(2, 3), true, true);
    TEditGrid::Type("x");
    E.DeliverPosted();
    ASSERT_TRUE(E.G.Editing());
    E.G.SetBounds(0, 0, 280, 0);
    Inside();
    E.G.SetBounds(0, 0, 300, 17 + 4 * 17);
    Inside();

    // The cell scrolled out of view while editing: typing brings it back.
    E.G.Rows()->SetCount(50);
    E.G.VertScrollBar()->SetPosition(30);
    Inside();
    TEditGrid::Type("y");
    EXPECT_TRUE(E.G.IsCellVisible(GridCell(2, 3), false));
    Inside();
    EXPECT_EQ(E.EditorText(), "xy");
    Return();
    EXPECT_EQ(E.Cells[std::make_pair(2, 3)], "xy");

    // Not editing: typing on a cursor cell out of view scrolls it in first.
    E.G.VertScrollBar()->SetPosition(30);
    TEditGrid::Type("z");
    E.DeliverPosted();
    ASSERT_TRUE(E.G.Editing());
    EXPECT_TRUE(E.G.IsCellVisible(GridCell(2, 3), false));
    Inside();
    const TRect B = E.G.Edit()->BoundsRect();
    EXPECT_GT(B.Width(), 0);
    EXPECT_GT(B.Height(), 0);
}
