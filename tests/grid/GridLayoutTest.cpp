// Geometry of the grid: rectangles, hit tests, visible origin and counts,
// bringing cells into view, header-section lookups and sizing zones, edit and
// focus rectangles, column auto width, invalidation, and the cost of all of
// it on a grid of 10,000 columns and 100,000,000 rows.
#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "grid/GridView.h"
#include "toolkit/Controls.h"
#include "tests/common/GridShape.h"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::string Str(const TRect& R)
{
    return "(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
           std::to_string(R.Bottom) + ")";
}

// Left and Right only, for the column slots.
std::string LR(const TRect& R)
{
    return std::to_string(R.Left) + ".." + std::to_string(R.Right);
}

// A grid that lets a test place the cursor and answer the text measuring.
class TLayoutGrid : public TGridView {
public:
    using TGridView::TGridView;
    void PlaceCursor(TGridCell Cell) { FCellFocused = Cell; }
    // Text width 10 per row index, so the widest visible row is known.
    std::vector<int> MeasuredRows;
    TRect GetCellTextBounds(TGridCell Cell) override
    {
        MeasuredRows.push_back(Cell.Row);
        return TRect{0, 0, 10 * Cell.Row, 12};
    }
};

// One fixed column of 50 and four of 64 (scrollable width 256), ten rows of
// 17 under a 17-pixel header (one level, synchronized with the columns) in a
// 185 x 117 client: the cells area is 100 pixels high and 135 pixels wide
// right of the fixed column.
void StandardShape(TCustomGridView& G)
{
    Shape(G, 185, 117, {50, 64, 64, 64, 64}, 1, 10);
}

} // namespace

TEST(GridLayout, AreasRectanglesAndHitTestsWithFixedColumnAndHorizontalPosition)
{
    TLayoutGrid G(nullptr);
    StandardShape(G);
    G.HorzScrollBar()->SetPosition(30);
    ASSERT_EQ(G.HorzScrollBar()->Position(), 30);

    struct TCase {
        std::string What;
        TRect Got;
        std::string Expected;
    };
    const std::vector<TCase> Cases = {
        {"header", G.GetHeaderRect(), "(0,0,185,17)"},
        {"grid", G.GetGridRect(), "(0,17,185,117)"},
        {"fixed", G.GetFixedRect(), "(0,17,50,117)"},
        // Fixed columns stay, scrollable ones are shifted by 30.
        {"column 0", G.GetColumnRect(0), "(0,17,50,187)"},
        {"column 1", G.GetColumnRect(1), "(20,17,84,187)"},
        {"column 4", G.GetColumnRect(4), "(212,17,276,187)"},
        {"column -1", G.GetColumnRect(-1), "(0,17,0,187)"},
        {"column 9", G.GetColumnRect(9), "(276,17,276,187)"},
        {"row 2", G.GetRowRect(2), "(20,51,276,68)"},
        {"rows 1..3", G.GetRowsRect(1, 3), "(20,34,276,85)"},
        {"cell 1,2", G.GetCellRect(GridCell(1, 2)), "(20,51,84,68)"},
        // A fixed cell keeps only what lies right of the scrolled first
        // scrollable column's left edge.
        {"cell 0,2", G.GetCellRect(GridCell(0, 2)), "(20,51,50,68)"},
        {"cells 1,1..2,3", G.GetCellsRect(GridCell(1, 1), GridCell(2, 3)), "(20,34,148,85)"},
        {"cells 2,2..2,2", G.GetCellsRect(GridCell(2, 2), GridCell(2, 2)), "(84,51,148,68)"},
        {"cells reversed cols", G.GetCellsRect(GridCell(2, 1), GridCell(1, 3)), "(0,0,0,0)"},
        {"cells reversed rows", G.GetCellsRect(GridCell(1, 3), GridCell(2, 1)), "(0,0,0,0)"},
    };
    for (const TCase& C : Cases) EXPECT_EQ(Str(C.Got), C.Expected) << C.What;

    EXPECT_EQ(G.GetGridOrigin(), (TPoint{-30, 0}));
    EXPECT_EQ(G.GetFixedWidth(), 50);
    EXPECT_EQ(G.GetGridHeight(), 100);

    struct THit {
        int X, Y;
        int Col, Row;
    };
    // x 19 and 40 lie over the fixed column although column 1 (20..84) is
    // beneath; the hit test does not stop at the client's right edge.
    const std::vector<THit> Hits = {
        {19, 17, 0, 0}, {40, 33, 0, 0}, {49, 34, 0, 1}, {50, 50, 1, 1}, {60, 186, 1, 9}, {84, 40, 2, 1},
        {250, 40, 4, 1}, {275, 40, 4, 1}, {276, 40, -1, 1}, {-1, 40, -1, 1}, {60, 187, 1, -1},
    };
    for (const THit& H : Hits) {
        EXPECT_EQ(G.GetColumnAt(H.X, H.Y), H.Col) << H.X << "," << H.Y;
        EXPECT_EQ(G.GetRowAt(H.X, H.Y), H.Row) << H.X << "," << H.Y;
        const TGridCell Expected = H.Col == -1 || H.Row == -1 ? GridCell(-1, -1) : GridCell(H.Col, H.Row);
        EXPECT_EQ(G.GetCellAt(H.X, H.Y), Expected) << H.X << "," << H.Y;
    }
}

TEST(GridLayout, RowsUnderTheHeaderAtAVerticalPosition)
{
    TLayoutGrid G(nullptr);
    StandardShape(G);
    G.VertScrollBar()->SetPosition(3);
    ASSERT_EQ(G.VertScrollBar()->Position(), 3);
    EXPECT_EQ(G.GetGridOrigin(), (TPoint{0, -51}));
    EXPECT_EQ(G.GetRowTopBottom(3).Top, 17);
    EXPECT_EQ(G.GetRowTopBottom(3).Bottom, 34);
    // Every index below 1 gets row 0's top.
    EXPECT_EQ(G.GetRowTopBottom(-4).Top, G.GetRowTopBottom(0).Top);
    EXPECT_EQ(G.GetRowTopBottom(0).Top, 17 - 51);
    for (int Y = 17; Y <= 33; ++Y) EXPECT_EQ(G.GetRowAt(0, Y), 3) << Y;
    EXPECT_EQ(G.GetRowAt(0, 34), 4);
    // Inside the header the arithmetic still answers: the caller decides
    // whether the point lies in the cells area.
    EXPECT_EQ(G.GetRowAt(0, 1), 2);
    EXPECT_EQ(G.GetRowsHeight(2, 4), 51);
    EXPECT_EQ(G.GetRowsHeight(4, 2), 0);
}

TEST(GridLayout, NoColumnsNoHeaderHiddenColumnAndZeroRowHeight)
{
    {
        SCOPED_TRACE("no columns");
        TLayoutGrid G(nullptr);
        Shape(G, 185, 117, {}, 0, 5);
        for (int Col : {-1, 0, 3}) {
            const TRect R = G.GetColumnRect(Col);
            EXPECT_EQ(LR(R), "0..0") << Col;
        }
        for (int X : {-5, 0, 10, 100, 184}) EXPECT_EQ(G.GetColumnAt(X, 20), -1) << X;
        EXPECT_EQ(G.VisSize().Col, 0);
        EXPECT_EQ(G.VisOrigin().Col, 0);
    }
    {
        SCOPED_TRACE("no header");
        TLayoutGrid G(nullptr);
        StandardShape(G);
        G.SetShowHeader(false);
        EXPECT_EQ(G.GetGridRect(), G.ClientRect());
        EXPECT_EQ(Str(G.GetHeaderRect()), "(0,0,185,0)");
        EXPECT_EQ(G.GetRowAt(0, 0), 0);
    }
    {
        SCOPED_TRACE("hidden column");
        TLayoutGrid G(nullptr);
        Shape(G, 185, 117, {64, 64, 64}, 0, 5);
        G.Columns()->Items(1)->SetVisible(false);
        EXPECT_EQ(LR(G.GetColumnLeftRight(1)), "64..64");
        EXPECT_EQ(LR(G.GetColumnLeftRight(2)), "64..128");
        for (int X = -10; X < 200; ++X) EXPECT_NE(G.GetColumnAt(X, 20), 1) << X;
        EXPECT_EQ(G.GetColumnAt(64, 20), 2);
        // It still counts among the visible columns.
        EXPECT_EQ(G.VisOrigin().Col, 0);
        EXPECT_EQ(G.VisSize().Col, 3);
        // An empty cell rectangle: never partly visible, always "completely".
        EXPECT_FALSE(G.IsCellVisible(GridCell(1, 0), true));
        EXPECT_TRUE(G.IsCellVisible(GridCell(1, 0), false));
    }
    {
        SCOPED_TRACE("zero row height");
        TLayoutGrid G(nullptr);
        StandardShape(G);
        G.Rows()->SetHeight(0);
        for (int Y : {0, 17, 50, 116}) EXPECT_EQ(G.GetRowAt(0, Y), -1) << Y;
        EXPECT_EQ(G.VisSize().Row, 0);
        EXPECT_EQ(G.VisOrigin().Row, 0);
    }
}

TEST(GridLayout, VisibleOriginAndCountsAtSeveralPositions)
{
    struct TRowCase {
        int Count, Height, Pos;
        int Origin, Size;
    };
    // The cells area is 100 pixels high.
    const std::vector<TRowCase> RowCases = {
        {10, 17, 0, 0, 6},   // 5 whole rows and a partly visible sixth
        {10, 17, 5, 5, 5},   // cut at the last row
        {30, 17, 10, 10, 6},
        {30, 17, 25, 25, 5},
        {10, 20, 0, 0, 5},   // 100 / 20 leaves no partial row
        {3, 17, 0, 0, 3},
        {0, 17, 0, 0, 0},
    };
    for (const TRowCase& C : RowCases) {
        TLayoutGrid G(nullptr);
        Shape(G, 185, 117, {50, 64, 64, 64, 64}, 1, C.Count);
        G.Rows()->SetHeight(C.Height);
        G.VertScrollBar()->SetPosition(C.Pos);
        ASSERT_EQ(G.VertScrollBar()->Position(), C.Pos);
        EXPECT_EQ(G.VisOrigin().Row, C.Origin) << C.Count << " rows at " << C.Pos;
        EXPECT_EQ(G.VisSize().Row, C.Size) << C.Count << " rows at " << C.Pos;
    }

    struct TColCase {
        int Pos;
        int Origin, Size;
    };
    // Fixed 50 then four columns of 64 in a 185-pixel client.
    const std::vector<TColCase> ColCases = {
        {0, 1, 3},     // 50..114, 114..178, 178..242
        {30, 1, 3},    // 20..84 reaches past the fixed area
        {63, 1, 4},    // column 1 ends at 51
        {64, 1, 4},    // column 1 ends exactly at the fixed edge: still the origin
        {65, 2, 3},
        {121, 2, 3},   // the highest position: the last column ends at 185
    };
    for (const TColCase& C : ColCases) {
        TLayoutGrid G(nullptr);
        StandardShape(G);
        G.HorzScrollBar()->SetPosition(C.Pos);
        ASSERT_EQ(G.HorzScrollBar()->Position(), C.Pos);
        EXPECT_EQ(G.VisOrigin().Col, C.Origin) << "position " << C.Pos;
        EXPECT_EQ(G.VisSize().Col, C.Size) << "position " << C.Pos;
    }
}

TEST(GridLayout, MakeCellVisibleScrollsJustEnough)
{
    struct TCase {
        std::string What;
        int ClientHeight;
        std::vector<int> Widths;   // column 0 is fixed
        bool RowSelect;
        int HorzPos, VertPos;
        TGridCell Cell;
        bool PartialOK;
        int ExpectedHorz, ExpectedVert;
        bool Whole = true;   // the cell fits the cells area completely
    };
    const std::vector<int> Std = {50, 64, 64, 64, 64};
    const std::vector<TCase> Cases = {
        {"row below: its bottom comes in", 117, Std, false, 0, 0, {1, 7}, false, 0, 3},
        {"row above: its top comes in", 117, Std, false, 0, 5, {1, 2}, false, 0, 2},
        {"partly visible row is enough", 117, Std, false, 0, 0, {1, 5}, true, 0, 0},
        {"partly visible row made whole", 117, Std, false, 0, 0, {1, 5}, false, 0, 1},
        {"visible cell: nothing", 117, Std, false, 0, 2, {2, 3}, false, 0, 2},
        {"column right of the view", 117, Std, false, 0, 0, {3, 0}, false, 57, 0},
        {"column under the fixed area", 117, Std, false, 100, 0, {1, 0}, false, 0, 0},
        {"column wider than the area: left edge", 117, {50, 64, 200, 64}, false, 0, 0, {2, 0}, false, 64, 0, false},
        {"row select leaves columns alone", 117, Std, true, 0, 0, {3, 7}, false, 0, 3},
        {"two visible rows still round", 37, Std, false, 0, 0, {1, 4}, false, 0, 4},
        {"one visible row: top to the top", 27, Std, false, 0, 0, {1, 4}, false, 0, 4, false},
        {"last row, highest position", 117, Std, false, 0, 0, {1, 9}, false, 0, 5},
    };
    for (const TCase& C : Cases) {
        TLayoutGrid G(nullptr);
        G.SetBounds(0, 0, 185, C.ClientHeight);
        G.Columns()->BeginUpdate();
        for (int W : C.Widths) G.Columns()->Add()->SetWidth(W);
        G.Columns()->EndUpdate();
        G.Fixed()->SetCount(1);
        G.Rows()->SetCount(10);
        G.SetRowSelect(C.RowSelect);
        G.HorzScrollBar()->SetPosition(C.HorzPos);
        G.VertScrollBar()->SetPosition(C.VertPos);
        ASSERT_EQ(G.HorzScrollBar()->Position(), C.HorzPos) << C.What;
        ASSERT_EQ(G.VertScrollBar()->Position(), C.VertPos) << C.What;
        G.MakeCellVisible(C.Cell, C.PartialOK);
        EXPECT_EQ(G.HorzScrollBar()->Position(), C.ExpectedHorz) << C.What;
        EXPECT_EQ(G.VertScrollBar()->Position(), C.ExpectedVert) << C.What;
        if (!C.RowSelect) {
            EXPECT_TRUE(G.IsCellVisible(C.Cell, C.PartialOK || !C.Whole)) << C.What;
        }
    }
}

TEST(GridLayout, IsCellVisiblePartlyAndCompletely)
{
    TLayoutGrid G(nullptr);
    StandardShape(G);
    G.HorzScrollBar()->SetPosition(30);
    struct TCase {
        TGridCell Cell;
        bool Partly, Completely;
    };
    const std::vector<TCase> Cases = {
        {{1, 0}, true, false},    // 20..84, half under the fixed column
        {{2, 0}, true, true},     // 84..148
        {{3, 0}, true, false},    // 148..212 crosses the right edge
        {{4, 0}, false, false},   // 212..276
        {{0, 0}, false, false},   // the fixed column's leftover lies under itself
        {{2, 5}, true, false},    // row 5: 102..119 in a 117 client
        {{2, 6}, false, false},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(G.IsCellVisible(C.Cell, true), C.Partly) << C.Cell.Col << "," << C.Cell.Row;
        EXPECT_EQ(G.IsCellVisible(C.Cell, false), C.Completely) << C.Cell.Col << "," << C.Cell.Row;
    }
}

TEST(GridLayout, EditAndFocusRectanglesLeaveRoomForChecksAndLines)
{
    TLayoutGrid G(nullptr);
    Shape(G, 185, 117, {50, 64, 10, 64}, 1, 10);
    G.Columns()->Items(2)->SetCheckKind(gcCheckBox);
    G.Columns()->Items(3)->SetCheckKind(gcCheckBox);
    // Grid lines take one pixel off the right and the bottom.
    EXPECT_EQ(Str(G.GetEditRect(GridCell(1, 2))), "(50,51,113,67)");
    G.SetGridStyle(TGridStyles{gsVertLine});
    EXPECT_EQ(Str(G.GetEditRect(GridCell(1, 2))), "(50,51,113,68)");
    G.SetGridLines(false);
    EXPECT_EQ(Str(G.GetEditRect(GridCell(1, 2))), "(50,51,114,68)");
    G.SetGridLines(true);
    G.SetGridStyle(TGridStyles{gsHorzLine, gsVertLine});
    // Check boxes only count while CheckBoxes is on.
    EXPECT_EQ(Str(G.GetEditRect(GridCell(3, 0))), "(124,17,187,33)");
    G.SetCheckBoxes(true);
    EXPECT_EQ(Str(G.GetEditRect(GridCell(3, 0))), "(140,17,187,33)");
    // A column narrower than the check box gives an empty rectangle at its
    // right edge, never an inverted one.
    EXPECT_EQ(Str(G.GetEditRect(GridCell(2, 0))), "(123,17,123,33)");

    G.PlaceCursor(GridCell(3, 1));
    EXPECT_EQ(Str(G.GetFocusRect()), "(124,34,188,51)");
    G.SetImageHighlight(false);
    EXPECT_EQ(Str(G.GetFocusRect()), "(140,34,188,51)");
    G.SetImageHighlight(true);
    G.SetRowSelect(true);
    // The whole row across the scrollable columns.
    EXPECT_EQ(Str(G.GetFocusRect()), "(50,34,188,51)");
}

TEST(GridLayout, ColumnMaxWidthMeasuresOnlyTheVisibleRows)
{
    TLayoutGrid G(nullptr);
    StandardShape(G);
    G.VertScrollBar()->SetPosition(3);
    // Rows 3..8 are visible: the widest text is row 8's 80, plus the line.
    EXPECT_EQ(G.GetColumnMaxWidth(2), 81);
    EXPECT_EQ(G.MeasuredRows, (std::vector<int>{3, 4, 5, 6, 7, 8}));
    G.Columns()->Items(2)->SetCheckKind(gcCheckBox);
    G.SetCheckBoxes(true);
    G.SetGridLines(false);
    EXPECT_EQ(G.GetColumnMaxWidth(2), 80 + 16);
    EXPECT_EQ(G.GetColumnMaxWidth(-1), 0);
    EXPECT_EQ(G.GetColumnMaxWidth(5), 0);
    // Nothing visible: the stored width.
    G.Columns()->Items(2)->SetWidth(77);
    G.Rows()->SetCount(0);
    G.MeasuredRows.clear();
    EXPECT_EQ(G.GetColumnMaxWidth(2), 77);
    EXPECT_TRUE(G.MeasuredRows.empty());
}

TEST(GridLayout, ColumnMaxWidthUsesTheTextMeasuringOfTheVisibleRows)
{
    // The grid's own measuring: a long text in row 0 counts only while row
    // 0 is in view; a width is the measured text plus the grid line.
    TGridView G(nullptr);
    Shape(G, 185, 117, {50, 64, 64}, 1, 30);
    G.OnGetCellText = [](TObject*, TGridCell Cell, std::string& Value) {
        Value = Cell.Row == 0 ? "A much longer text than the others" : "Short";
    };
    const int Long = G.GetCellTextBounds(GridCell(1, 0)).Width();
    const int Short = G.GetCellTextBounds(GridCell(1, 1)).Width();
    ASSERT_GT(Short, 0);
    ASSERT_GT(Long, 2 * Short);
    EXPECT_EQ(G.GetColumnMaxWidth(1), Long + 1);
    G.VertScrollBar()->SetPosition(10);
    ASSERT_EQ(G.VisOrigin().Row, 10);
    EXPECT_EQ(G.GetColumnMaxWidth(1), Short + 1);
}

namespace {

// Two levels: P over columns 0 and 1 (children C0, C1), and a leaf L2 over
// column 2 that reaches down through both levels.
struct TTwoLevelHeader {
    TGridHeaderSection* P;
    TGridHeaderSection* C0;
    TGridHeaderSection* C1;
    TGridHeaderSection* L2;
};

TTwoLevelHeader BuildTwoLevels(TCustomGridView& G)
{
    TGridHeaderSections* Top = G.Header()->Sections();
    Top->BeginUpdate();
    Top->Clear();
    TTwoLevelHeader H;
    H.P = Top->Add();
    H.P->SetCaption("P");
    H.C0 = H.P->Sections()->Add();
    H.C1 = H.P->Sections()->Add();
    H.L2 = Top->Add();
    Top->EndUpdate();
    return H;
}

} // namespace

TEST(GridLayout, HeaderSectionLookups)
{
    TLayoutGrid G(nullptr);
    Shape(G, 300, 150, {64, 64, 64}, 0, 5);
    const TTwoLevelHeader H = BuildTwoLevels(G);
    ASSERT_EQ(G.Header()->Height(), 34);
    ASSERT_EQ(H.P->ColumnIndex(), 1);

    struct TLookup {
        int Column, Level;
        TGridHeaderSection* Expected;
    };
    const std::vector<TLookup> Lookups = {
        {0, -1, H.C0}, {1, -1, H.C1}, {2, -1, H.L2}, {3, -1, nullptr},
        // A level gives the section of that level over the column.
        {0, 0, H.P}, {1, 0, H.P}, {2, 0, H.L2}, {0, 1, H.C0}, {1, 1, H.C1}, {2, 1, nullptr},
        // A column without a leaf finds the next leaf to its right.
        {-5, -1, H.C0},
    };
    for (const TLookup& L : Lookups)
        EXPECT_EQ(G.GetHeaderSection(L.Column, L.Level), L.Expected) << L.Column << " level " << L.Level;

    struct TPointCase {
        int X, Y;
        TGridHeaderSection* Expected;
    };
    const std::vector<TPointCase> Points = {
        {10, 5, H.P}, {10, 25, H.C0}, {70, 25, H.C1}, {140, 5, H.L2}, {140, 30, H.L2}, {200, 5, nullptr},
        {10, 34, nullptr},
    };
    for (const TPointCase& P : Points) EXPECT_EQ(G.GetSectionAt(P.X, P.Y), P.Expected) << P.X << "," << P.Y;

    // Sections move with the horizontal position unless over fixed columns.
    G.SetBounds(0, 0, 150, 150);
    G.HorzScrollBar()->SetPosition(40);
    ASSERT_EQ(G.HorzScrollBar()->Position(), 40);
    EXPECT_EQ(G.GetSectionAt(30, 25), H.C1);
    // A cursor on the column that becomes fixed would move off it and
    // scroll its new cell into view; keep it on a column that stays.
    G.SetCursor(GridCell(2, 0), false, false);
    G.Fixed()->SetCount(1);
    ASSERT_EQ(G.HorzScrollBar()->Position(), 40);
    EXPECT_EQ(G.GetSectionAt(30, 25), H.C0);
}

TEST(GridLayout, SizingZoneGrabWidths)
{
    // Sections 0..64, 64..72, 72..87, 87..151: the grab widths follow the
    // section's own width on the left and the next column's on the right.
    TLayoutGrid G(nullptr);
    Shape(G, 300, 150, {64, 8, 15, 64}, 0, 5);
    TGridHeaderSections* S = G.Header()->Sections();
    ASSERT_EQ(S->Count(), 4);
    struct TCase {
        int X, Y;
        int Section;   // -1: none
    };
    const std::vector<TCase> Cases = {
        {56, 5, -1}, {57, 5, 0},    // left grab 7
        {64, 5, 0}, {65, 5, -1},    // right grab 1: the next column is 8 wide
        {70, 5, -1}, {71, 5, 1},    // an 8-pixel section grabs 1 on the left
        {74, 5, 1}, {75, 5, -1},    // the next column is 15 wide: right grab 3
        {83, 5, -1}, {84, 5, 2},    // a 15-pixel section grabs 3 on the left
        {91, 5, 2}, {92, 5, -1},    // right grab 5
        {144, 5, 3}, {155, 5, 3}, {156, 5, -1},
        {60, 16, 0}, {60, 17, -1}, {60, -1, -1},   // only over the section's height
    };
    for (const TCase& C : Cases) {
        TGridHeaderSection* Expected = C.Section >= 0 ? S->Items(C.Section) : nullptr;
        EXPECT_EQ(G.GetResizeSectionAt(C.X, C.Y), Expected) << C.X << "," << C.Y;
    }

    // Columns that may not be sized have no zone.
    G.Columns()->Items(0)->SetFixedSize(true);
    EXPECT_EQ(G.GetResizeSectionAt(60, 5), nullptr);
    EXPECT_EQ(G.GetResizeSectionAt(90, 5), S->Items(2));
    G.Columns()->Items(0)->SetFixedSize(false);
    G.SetColumnsSizing(false);
    EXPECT_EQ(G.GetResizeSectionAt(60, 5), nullptr);
    // A section beyond the last column stays sizable.
    TGridHeaderSection* Extra = S->Add();
    ASSERT_EQ(Extra->ColumnIndex(), 4);
    const TRect B = Extra->BoundsRect();
    EXPECT_EQ(G.GetResizeSectionAt(B.Right - 1, 5), Extra);
    EXPECT_EQ(G.GetResizeSectionAt(144, 5), nullptr);
}

TEST(GridLayout, BlockedSizingZoneLetsEarlierSectionsAnswer)
{
    // A (leaf over column 0, both levels) then P over C1 (column 1, visible
    // but 0 wide) and C2. C1's zone starts at its left edge 64 and overlaps
    // A's zone on the lower level.
    TLayoutGrid G(nullptr);
    Shape(G, 300, 150, {64, 0, 64}, 0, 5);
    TGridHeaderSections* Top = G.Header()->Sections();
    Top->BeginUpdate();
    Top->Clear();
    TGridHeaderSection* A = Top->Add();
    TGridHeaderSection* P = Top->Add();
    TGridHeaderSection* C1 = P->Sections()->Add();
    P->Sections()->Add();
    Top->EndUpdate();
    ASSERT_EQ(C1->ColumnIndex(), 1);
    ASSERT_TRUE(C1->Visible());

    EXPECT_EQ(G.GetResizeSectionAt(64, 25), C1);
    // Column 1 may not be sized: the search of P's children ends with
    // nothing and the top level goes on to A, whose zone holds the point.
    G.Columns()->Items(1)->SetFixedSize(true);
    EXPECT_EQ(G.GetResizeSectionAt(64, 25), A);
    // On the upper level only A's zone is there.
    EXPECT_EQ(G.GetResizeSectionAt(64, 5), A);
}

TEST(GridLayout, InvalidationCoversTheFocusAndTheColumn)
{
    TWinControl Host(nullptr);
    Host.SetBounds(0, 0, 400, 300);
    TLayoutGrid G(nullptr);
    G.SetBorderStyle(bsNone);
    G.SetParent(&Host);
    StandardShape(G);
    G.HandleNeeded();
    G.Update();
    TRect R;
    ASSERT_FALSE(GetUpdateRect(G.Handle(), R));

    // What reaches the window is cut to the client area.
    const auto Visible = [&G](const TRect& A) {
        TRect V;
        IntersectRect(V, A, G.ClientRect());
        return Str(V);
    };
    G.PlaceCursor(GridCell(2, 1));
    G.InvalidateFocus();
    ASSERT_TRUE(GetUpdateRect(G.Handle(), R));
    EXPECT_EQ(Str(R), Visible(G.GetCellRect(GridCell(2, 1))));
    G.Update();

    G.SetRowSelect(true);
    G.Update();
    G.InvalidateFocus();
    ASSERT_TRUE(GetUpdateRect(G.Handle(), R));
    EXPECT_EQ(Str(R), Visible(G.GetRowRect(1)));
    G.Update();

    G.InvalidateColumn(2);
    ASSERT_TRUE(GetUpdateRect(G.Handle(), R));
    EXPECT_EQ(Str(R), Visible(G.GetColumnRect(2)));
    G.Update();

    // Locked, nothing reaches the window.
    G.LockUpdate();
    G.InvalidateColumn(2);
    G.InvalidateFocus();
    G.InvalidateGrid();
    EXPECT_FALSE(GetUpdateRect(G.Handle(), R));
    G.UnLockUpdate(false);
}

TEST(GridLayout, HugeGridCostsAWalkOverTheColumnsNotTheRows)
{
    // 10,000 columns and 100,000,000 rows. Any walk over the rows would take
    // seconds; a walk over the columns takes microseconds. The bound below is
    // far above the second and far below the first, also in a debug or
    // sanitizer build.
    TLayoutGrid G(nullptr);
    G.SetBounds(0, 0, 800, 600);
    G.Columns()->BeginUpdate();
    for (int I = 0; I < 10000; ++I) G.Columns()->Add()->SetWidth(40 + I % 50);
    G.Columns()->EndUpdate();
    G.Fixed()->SetCount(2);
    G.Rows()->SetCount(100000000);
    ASSERT_EQ(G.Rows()->Count(), 100000000);
    ASSERT_EQ(G.VertScrollBar()->Max(), 99999999);

    using TClock = std::chrono::steady_clock;
    const auto Start = TClock::now();
    int Ops = 0;
    const int LastCol = G.Columns()->Count() - 1;
    for (int I = 0; I < 20; ++I) {
        const int Row = 99999999 - I * 4999999;
        const int Col = LastCol - I * 499;
        G.MakeCellVisible(GridCell(Col, Row), false);
        ++Ops;
        EXPECT_TRUE(G.IsCellVisible(GridCell(Col, Row), false)) << Col << "," << Row;
        const TRect R = G.GetCellRect(GridCell(Col, Row));
        const TPoint P{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
        EXPECT_EQ(G.GetCellAt(P.X, P.Y), GridCell(Col, Row));
        EXPECT_NE(G.GetSectionAt(P.X, 5), nullptr);
        G.GetResizeSectionAt(R.Right, 5);
        G.GetRowsRect(Row - 3, Row);
        G.GetCellsRect(GridCell(Col - 2, Row - 2), GridCell(Col, Row));
        G.UpdateVisOriginSize();
        G.UpdateScrollBars();
        Ops += 9;
    }
    const double Ms = std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
    EXPECT_LT(Ms / Ops, 20.0) << Ms << " ms for " << Ops << " operations";
    // The end of the grid is reachable and exact.
    G.MakeCellVisible(GridCell(LastCol, 99999999), false);
    EXPECT_EQ(G.VisOrigin().Row + G.VisSize().Row, 100000000);
    EXPECT_EQ(G.GetColumnRect(LastCol).Right, G.GetGridRect().Right);
    const TRect Last = G.GetRowRect(99999999);
    EXPECT_LE(Last.Bottom, G.GetGridRect().Bottom);
    EXPECT_GT(Last.Bottom, G.GetGridRect().Bottom - G.Rows()->Height());
}
