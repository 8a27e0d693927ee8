// The inspector object: what its constructor sets, the column widths that
// follow the window, category rows, the getters it answers for the grid and
// its hit tests.
#include "InspectorFixture.h"

#include <gtest/gtest.h>

TEST(Inspector, ConstructorSettings)
{
    TInspector G(nullptr);
    EXPECT_EQ(G.Color(), clBtnFace);
    EXPECT_FALSE(G.ParentColor());
    EXPECT_FALSE(G.RowSelect());
    EXPECT_TRUE(G.AllowEdit());
    EXPECT_TRUE(G.AlwaysEdit());
    EXPECT_TRUE(G.Header()->Synchronized());
    EXPECT_FALSE(G.ShowHeader());
    EXPECT_FALSE(G.Rows()->AutoHeight());
    EXPECT_EQ(G.Rows()->Height(), 16);
    EXPECT_FALSE(G.HorzScrollBar()->Visible());
    EXPECT_TRUE(G.ColumnsFullDrag());
    EXPECT_TRUE(G.DoubleBuffered());
    EXPECT_FALSE(G.EndEllipsis());
    EXPECT_FALSE(G.GridLines());
    EXPECT_EQ(G.TextTopIndent(), 1);
    EXPECT_EQ(G.TextRightIndent(), 1);
    EXPECT_EQ(G.CursorKeys(), (TGridCursorKeys{gkArrows, gkMouse, gkMouseMove}));

    struct TCol {
        const char* Caption;
        bool ReadOnly, TabStop;
    };
    const TCol Cols[] = {{"Property", true, false}, {"Value", false, true}};
    ASSERT_EQ(G.Columns()->Count(), 2);
    for (int I = 0; I < 2; ++I) {
        const TCustomGridColumn* C = G.Columns()->Items(I);
        EXPECT_EQ(C->Caption(), Cols[I].Caption);
        EXPECT_TRUE(C->FixedSize()) << I;
        EXPECT_FALSE(C->WordWrap()) << I;
        EXPECT_FALSE(C->WantReturns()) << I;
        EXPECT_EQ(C->ReadOnly(), Cols[I].ReadOnly) << I;
        EXPECT_EQ(C->TabStop(), Cols[I].TabStop) << I;
    }
    // The header follows the columns, though it is not shown.
    ASSERT_EQ(G.Header()->Sections()->Count(), 2);
    EXPECT_EQ(G.Header()->Sections()->Items(0)->Caption(), "Property");

    // Three fonts of their own, copies of the grid's font in their colours.
    struct TFontCase {
        const TFont* Font;
        TColor Color;
        TFontStyles Style;
    };
    const TFontCase Fonts[] = {{G.NameFont(), clBtnText, {}},
                               {G.ValueFont(), clNavy, {}},
                               {G.CategoryFont(), clPurple, {fsBold}}};
    for (const TFontCase& F : Fonts) {
        EXPECT_NE(F.Font, G.Font());
        EXPECT_EQ(F.Font->Name(), G.Font()->Name());
        EXPECT_EQ(F.Font->Height(), G.Font()->Height());
        EXPECT_EQ(F.Font->Color(), F.Color);
        EXPECT_EQ(F.Font->Style(), F.Style);
    }
}

TEST(Inspector, FontSettersCopyAndRepaint)
{
    TSheet S;
    S.G.Update();
    TFont Big;
    Big.SetHeight(-20);
    Big.SetColor(clRed);
    S.G.SetValueFont(&Big);
    EXPECT_NE(S.G.ValueFont(), &Big);
    EXPECT_EQ(S.G.ValueFont()->Height(), -20);
    EXPECT_EQ(S.G.ValueFont()->Color(), clRed);
    // The change reaches the screen without any other call.
    S.G.Update();
    EXPECT_GT(S.Count(TRect{S.Name(), 0, 200, 16 * 4}, Rgb(clRed)), 0);
    // Changing the grid's font later leaves the three alone.
    TFont Other;
    Other.SetHeight(-30);
    S.G.SetFont(&Other);
    EXPECT_EQ(S.G.NameFont()->Height(), -11);
}

TEST(Inspector, ValueColumnFillsTheClientWidth)
{
    // ClientWidth, name column width before; the widths after.
    struct TCase {
        int Client, NameBefore, Name, Value;
    };
    const std::vector<TCase> Cases{
        {100, 64, 64, 36},   // the value column follows the window
        {98, 64, 63, 35},    // it would be 34: the name column gives way
        {70, 64, 35, 35},    // both at their limit
        {69, 64, 35, 34},    // below 70 the name column wins
        {40, 64, 35, 5},
        {300, 64, 64, 236},
        {300, 120, 120, 180},
        {300, 10, 35, 265},  // a name column below its limit is widened
    };
    for (const TCase& C : Cases) {
        TSheet S(300, 80, 3);
        S.G.Columns()->Items(0)->SetWidth(C.NameBefore);
        S.G.SetBounds(0, 0, C.Client, 80);
        EXPECT_EQ(S.G.ClientWidth(), C.Client);
        EXPECT_EQ(S.Name(), C.Name) << "client " << C.Client << ", name " << C.NameBefore;
        EXPECT_EQ(S.Value(), C.Value) << "client " << C.Client << ", name " << C.NameBefore;
    }
}

TEST(Inspector, VerticalScrollBarNarrowsTheValueColumn)
{
    TSheet S(200, 80, 3);
    EXPECT_EQ(S.Value(), 200 - 64);
    // More rows than fit: the bar takes its room at once.
    S.G.Rows()->SetCount(20);
    EXPECT_LT(S.G.ClientWidth(), 200);
    EXPECT_EQ(S.Name() + S.Value(), S.G.ClientWidth());
    S.G.Rows()->SetCount(3);
    EXPECT_EQ(S.Value(), 200 - 64);
}

TEST(Inspector, OtherColumnShapesAreLeftAlone)
{
    TSheet S(200, 80, 3);
    S.G.Columns()->Add()->SetWidth(50);
    const int Name = S.Name(), Value = S.Value();
    S.G.SetBounds(0, 0, 150, 80);
    EXPECT_EQ(S.Name(), Name);
    EXPECT_EQ(S.Value(), Value);
}

TEST(Inspector, ColumnResizingKeepsBothLimitsAndFiresNoEvent)
{
    TSheet S(200, 80, 3);
    int Fired = 0;
    S.G.OnColumnResizing = [&](TObject*, int, int&) { ++Fired; };
    const std::vector<std::pair<int, int>> Cases{{10, 35}, {35, 35}, {100, 100}, {165, 165}, {190, 165}, {-5, 35}};
    for (const auto& [In, Out] : Cases) {
        int W = In;
        S.G.ColumnResizing(0, W);
        EXPECT_EQ(W, Out) << In;
    }
    EXPECT_EQ(Fired, 0);
}

TEST(Inspector, CategoryRowsAreAskedEveryTime)
{
    TSheet S;
    S.G.OnGetCategoryRow = nullptr;
    for (int Row = -1; Row < 6; ++Row) EXPECT_FALSE(S.G.IsCategoryRow(Row)) << Row;

    int Asked = 0;
    bool Answer = true;
    S.G.OnGetCategoryRow = [&](TObject* Sender, int Row, bool& Category) {
        EXPECT_EQ(Sender, &S.G);
        EXPECT_EQ(Row, 2);
        EXPECT_FALSE(Category);
        ++Asked;
        Category = Answer;
    };
    EXPECT_TRUE(S.G.IsCategoryRow(2));
    Answer = false;
    EXPECT_FALSE(S.G.IsCategoryRow(2));
    EXPECT_EQ(Asked, 2);
}

TEST(Inspector, GettersOfNamesValuesAndCategories)
{
    TSheet S;
    S.Categories = {2};
    S.Names[2] = "Group";
    S.Values[2] = "never shown";
    S.G.SetAlwaysSelected(true);
    S.Focus();
    S.G.SetCellFocused(GridCell(1, 1));
    int ColorEvents = 0, IndentEvents = 0;
    S.G.OnGetCellColors = [&](TObject*, TGridCell, TCanvas*) { ++ColorEvents; };
    S.G.OnGetCellTextIndent = [&](TObject*, TGridCell, TPoint&) { ++IndentEvents; };

    struct TCase {
        TGridCell Cell;
        const TFont* Font;
        std::string Text;
        TPoint Indent;
    };
    const std::vector<TCase> Cases{
        {{0, 1}, S.G.NameFont(), "name1", {2, 1}},
        // The cursor cell, with the focus and AlwaysSelected: still plain.
        {{1, 1}, S.G.ValueFont(), "value1", {1, 1}},
        {{0, 2}, S.G.CategoryFont(), "Group", {2, 1}},
        // A category row has one text, its name's, in every column.
        {{1, 2}, S.G.CategoryFont(), "Group", {1, 1}},
        {{2, 3}, S.G.Font(), "value3", {0, 1}},
    };
    for (const TCase& C : Cases) {
        TCanvas Canvas;
        Canvas.Brush()->SetColor(clHighlight);
        S.G.GetCellColors(C.Cell, &Canvas);
        EXPECT_EQ(Canvas.Brush()->Color(), S.G.Color()) << C.Text;
        EXPECT_TRUE(Canvas.Font()->Equals(*C.Font)) << C.Text;
        EXPECT_EQ(S.G.Cells(C.Cell.Col, C.Cell.Row), C.Text);
        EXPECT_EQ(S.G.GetCellTextIndent(C.Cell), C.Indent) << C.Text;
    }
    EXPECT_EQ(ColorEvents, 0);
    EXPECT_EQ(IndentEvents, 0);
}

TEST(Inspector, RectanglesOfCursorEditorHintsAndTips)
{
    TSheet S;
    S.Categories = {2};
    S.Names[2] = "A category";
    S.G.SetCellFocused(GridCell(1, 3));
    // The focus covers the row and the two pixel rows above it.
    EXPECT_EQ(S.G.GetFocusRect(), (TRect{0, 3 * 16 - 2, 200, 4 * 16}));
    // The editor leaves the row's bottom line free.
    EXPECT_EQ(S.G.GetEditRect(GridCell(1, 3)), (TRect{64, 48, 200, 63}));
    // Hints and tips of a category row start at the name column.
    EXPECT_EQ(S.G.GetCellHintRect(GridCell(1, 2)), (TRect{0, 32, 200, 47}));
    EXPECT_EQ(S.G.GetCellHintRect(GridCell(1, 1)), (TRect{64, 16, 200, 31}));
    EXPECT_EQ(S.G.GetTipsRect(GridCell(1, 2)).Left, 0);
    EXPECT_EQ(S.G.GetTipsRect(GridCell(1, 1)).Left, 64 - 1);

    // The drop-down list lines up with the cell: 2 pixels left of what the
    // grid proposes, then the host's handler.
    TRect Seen;
    S.G.OnGetEditListBounds = [&](TObject*, TGridCell, TRect& R) { Seen = R; };
    TRect R{70, 64, 200, 100};
    S.G.GetEditListBounds(GridCell(1, 3), R);
    EXPECT_EQ(Seen, (TRect{68, 64, 200, 100}));
}

TEST(Inspector, HitTestsFindACellBesideAndBeyondTheRows)
{
    TSheet S(200, 5 * 16, 20);
    const int W = S.G.ClientWidth();
    struct TCase {
        int X, Y, Col, Row;
    };
    // Scrolled to the top (rows 0..4 visible), then to row 6 (6..10).
    const std::vector<TCase> Top{
        {-10, 8, 0, 0}, {10, 8, 0, 0}, {63, 8, 0, 0}, {64, 8, 1, 0},
        {W - 1, 8, 1, 0}, {W + 30, 8, 1, 0}, {100, -5, 1, 0}, {100, 5 * 16, 1, 5}, {100, 500, 1, 5},
    };
    for (const TCase& C : Top) {
        EXPECT_EQ(S.G.GetColumnAt(C.X, C.Y), C.Col) << C.X << "," << C.Y;
        EXPECT_EQ(S.G.GetRowAt(C.X, C.Y), C.Row) << C.X << "," << C.Y;
    }
    S.G.VertScrollBar()->SetPosition(6);
    ASSERT_EQ(S.G.VisOrigin().Row, 6);
    const std::vector<TCase> Scrolled{{100, -5, 1, 5}, {100, 20, 1, 7}, {100, 5 * 16 + 3, 1, 11}};
    for (const TCase& C : Scrolled) EXPECT_EQ(S.G.GetRowAt(C.X, C.Y), C.Row) << C.Y;
    // At the end nothing lies below the last row.
    S.G.VertScrollBar()->SetPosition(15);
    EXPECT_EQ(S.G.GetRowAt(100, 500), 19);
    // Without rows there is no row anywhere.
    S.G.Rows()->SetCount(0);
    EXPECT_EQ(S.G.GetRowAt(100, -5), -1);
    EXPECT_EQ(S.G.GetRowAt(100, 500), -1);
    EXPECT_EQ(S.G.GetCellAt(100, 8), GridCell(-1, -1));
}
