// What the data-aware grid paints: the indicator on the current record in
// its three states, the layout shift the indicator makes, and moves of the
// record window that scroll pixels (painting only the rows that come into
// view) or repaint the cells area, always ending in the picture a full
// repaint gives, on the screen as well.
#include "DBGridFixture.h"
#include "tests/common/PaintedRegion.h"

#include "toolkit/ImageList.h"

#include <QKeyEvent>

namespace {

std::vector<TColor> Pixels(TDBGridView& G)
{
    const TRect CR = G.ClientRect();
    std::vector<TColor> P;
    for (int Y = 0; Y < CR.Bottom; ++Y)
        for (int X = 0; X < CR.Right; ++X) P.push_back(G.ClientPixel(X, Y));
    return P;
}

int BlackIn(TDBGridView& G, const TRect& R)
{
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X)
            if (G.ClientPixel(X, Y) == ColorToRGB(clBlack)) ++N;
    return N;
}

} // namespace

TEST_F(DBGridTest, IndicatorMarksTheCurrentRecordInItsState)
{
    OpenNumbers(20, 5);
    Table->MoveBy(2);
    Paint();
    std::vector<int> Black;
    for (int R = 0; R < 5; ++R) Black.push_back(BlackIn(*Grid, Grid->GetIndicatorCellRect(R)));
    EXPECT_EQ(Black[0], 0);
    EXPECT_GT(Black[2], 8);   // the triangle
    EXPECT_EQ(Black[4], 0);
    // The header corner and the cells start right of the 12-pixel indicator.
    EXPECT_EQ(Grid->GetIndicatorRect().Right, 12);
    EXPECT_EQ(Grid->GetCellRect(GridCell(0, 0)).Left, 12);

    const TRect Cell = Grid->GetIndicatorCellRect(2);
    struct TState {
        const char* Name;
        std::function<void()> Enter;
        int Image;
    };
    std::vector<std::vector<TColor>> Looks;
    const std::vector<TState> States{
        {"browse", [] {}, 0},
        {"edit", [&] { Table->Edit(); }, 1},
        {"insert",
         [&] {
             Table->Cancel();
             Table->Insert();
         },
         2},
    };
    for (const TState& S : States) {
        SCOPED_TRACE(S.Name);
        S.Enter();
        EXPECT_EQ(Grid->GetIndicatorImage(Grid->DataLink()->ActiveRecord()), S.Image);
        Grid->Update();   // what the state change invalidated
        std::vector<TColor> L;
        for (int Y = Cell.Top; Y < Cell.Bottom; ++Y)
            for (int X = Cell.Left; X < Cell.Right; ++X) L.push_back(Grid->ClientPixel(X, Y));
        Looks.push_back(L);
    }
    EXPECT_NE(Looks[0], Looks[1]);
    EXPECT_NE(Looks[1], Looks[2]);
    EXPECT_NE(Looks[0], Looks[2]);
    Table->Cancel();

    // A handler may show an empty built-in image, or nothing at all.
    Grid->OnGetIndicatorImage = [](TObject*, int, int& Index) { Index = Index == 0 ? 3 : Index; };
    Paint();
    EXPECT_EQ(BlackIn(*Grid, Grid->GetIndicatorRect()), 0);
}

TEST_F(DBGridTest, WithoutTheIndicatorTheGridIsPlain)
{
    OpenNumbers(20, 5);
    const int Left = Grid->GetCellRect(GridCell(1, 0)).Left;
    Grid->SetShowIndicator(false);
    EXPECT_EQ(Grid->GetCellRect(GridCell(1, 0)).Left, Left - 12);
    EXPECT_EQ(Grid->GetHeaderRect().Left, 0);
    Paint();
    EXPECT_EQ(BlackIn(*Grid, TRect{0, 17, 12, 17 + 5 * 17}), 0);
    Grid->SetShowIndicator(true);
    Grid->SetIndicatorWidth(20);
    EXPECT_EQ(Grid->GetCellRect(GridCell(1, 0)).Left, Left + 8);
}

TEST_F(DBGridTest, IndicatorImagesOfTheHostAndTheirRemoval)
{
    OpenNumbers(20, 5);
    auto List = std::make_unique<TImageList>(16, 16);
    TBitmap Red(16, 16);
    Red.Canvas()->Brush()->SetColor(clRed);
    Red.Canvas()->FillRect(TRect{0, 0, 16, 16});
    List->Add(&Red, nullptr);
    Grid->SetIndicatorImages(List.get());
    Paint();
    const TRect Cell = Grid->GetIndicatorCellRect(0);
    EXPECT_EQ(Grid->ClientPixel(Cell.Left + 5, Cell.Top + 8), ColorToRGB(clRed));
    List.reset();
    EXPECT_EQ(Grid->IndicatorImages(), nullptr);
    Paint();
    EXPECT_GT(BlackIn(*Grid, Cell), 8);
}

TEST_F(DBGridTest, SmallMovesScrollPixelsAndLargeOnesRepaint)
{
    struct TCase {
        int Start;      // id of the current record, at the window's bottom
        int Distance;
        bool Scrolls;   // fewer cells painted than a full repaint
        TGridStyles Style;
        int Fixed;
    };
    const TGridStyles Plain{gsHorzLine, gsVertLine};
    const TGridStyles List{gsHorzLine, gsVertLine, gsFullHorzLine, gsListViewLike, gsDotLines};
    // 8 rows in view, 2 columns: a full repaint asks 16 cell texts.
    const std::vector<TCase> Cases{
        {8, 1, true, Plain, 0},   {8, 3, true, Plain, 0},    {8, 8, true, Plain, 0},  {8, 9, false, Plain, 0},
        {40, -2, true, Plain, 0}, {40, -9, false, Plain, 0}, {8, 2, true, List, 0},  {40, -4, true, List, 0},
        {8, 1, true, Plain, 1},   {40, -2, true, List, 1},
        // Dotted lines moved by an odd number of pixels (rows of 17) would
        // break their checker: those moves repaint.
        {8, 1, false, List, 0},   {40, -3, false, List, 1},
    };
    OpenNumbers(200, 8);
    int Asked = 0;
    Grid->OnGetCellText = [&](TObject*, TGridCell, std::string&) { ++Asked; };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Start) + " by " + std::to_string(C.Distance) + (C.Style == List ? " list" : "") +
                     " fixed " + std::to_string(C.Fixed));
        Grid->SetGridStyle(C.Style);
        Grid->Fixed()->SetCount(C.Fixed);
        Table->First();
        Table->MoveBy(C.Start - 1);
        if (C.Distance < 0) Table->MoveBy(-7);   // to the window's top
        Paint();
        Asked = 0;
        Table->MoveBy(C.Distance);
        Grid->Update();
        const int Painted = Asked;
        const std::vector<TColor> AfterMove = Pixels(*Grid);
        Asked = 0;
        Paint();
        EXPECT_EQ(Asked, 16);
        const std::vector<TColor> Full = Pixels(*Grid);
        int Differ = -1;
        for (size_t I = 0; I < Full.size() && Differ < 0; ++I)
            if (Full[I] != AfterMove[I]) Differ = static_cast<int>(I);
        const int Width = Grid->ClientRect().Right;
        EXPECT_EQ(Differ, -1) << "the scrolled picture differs from a full repaint at (" << Differ % Width << ", "
                              << Differ / Width << ")";
        if (C.Scrolls) {
            // The rows that came into view, plus the row the cursor left.
            EXPECT_LE(Painted, 2 * (std::abs(C.Distance) + 1));
        } else {
            EXPECT_EQ(Painted, 16);
        }
    }
}

// One record down from the window's bottom row through a real key: the
// records' pixels move on the screen and only the rows the move changed are
// painted there (the row that came into view, and the row the cursor record
// moved to, in the cells and in the indicator), in every indicator look whose
// rows are drawn alike. Where they are not (raised without horizontal lines,
// or images a host gives to rows), the indicator is painted whole. Either
// way both the image and the screen end as a full repaint draws them.
TEST_F(DBGridTest, OneRecordDownPaintsOnlyTheRowsItChanges)
{
    struct TCase {
        const char* Name;
        bool Flat;
        TGridStyles Style;
        bool HostImages;   // row 0 shows an image of its own
        bool RowsOnly;     // nothing painted outside the two bottom rows
    };
    const TGridStyles Lines{gsHorzLine, gsVertLine};
    const TGridStyles Columns{gsVertLine};
    const std::vector<TCase> Cases{
        {"flat", true, Lines, false, true},
        {"flat, no horizontal lines", true, Columns, false, true},
        {"raised", false, Lines, false, true},
        {"raised, no horizontal lines", false, Columns, false, false},
        {"host images", true, Lines, true, false},
    };
    OpenNumbers(200, 8);
    Grid->SetFocus();
    QApplication::processEvents();
    const TRect CR = Grid->ClientRect();
    const auto Pixels = [&](bool Screen) {
        std::vector<TColor> P;
        for (int Y = 0; Y < CR.Bottom; ++Y)
            for (int X = 0; X < CR.Right; ++X) P.push_back(Screen ? Grid->ScreenPixel(X, Y) : Grid->ClientPixel(X, Y));
        return P;
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Grid->Fixed()->SetFlat(C.Flat);
        Grid->SetGridStyle(C.Style);
        Grid->OnGetIndicatorImage = nullptr;
        if (C.HostImages) Grid->OnGetIndicatorImage = [](TObject*, int Row, int& Index) { Index = Row == 0 ? 1 : Index; };
        Table->First();
        Table->MoveBy(7);   // the cursor on the bottom row
        Paint();
        QApplication::processEvents();
        ASSERT_EQ(Grid->CellFocused().Row, 7);

        TPaintedRegion Painted(Grid->Widget());
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(Grid->Widget(), &Press);
        QKeyEvent Release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(Grid->Widget(), &Release);
        QApplication::processEvents();
        EXPECT_EQ(CurrentId(*Table), 9);
        EXPECT_EQ(Grid->CellFocused().Row, 7);

        const std::vector<TColor> Shown = Pixels(true);
        EXPECT_EQ(Pixels(false), Shown) << "the screen differs from the image";
        Paint();
        EXPECT_EQ(Pixels(false), Shown) << "the moved picture differs from a full repaint";
        const TRect Top = Grid->GetRowRect(6), Bottom = Grid->GetRowRect(7);
        const QRegion Rows(0, Top.Top, CR.Right, Bottom.Bottom - Top.Top);
        EXPECT_FALSE(Painted.Region.isEmpty());
        if (C.RowsOnly) {
            EXPECT_TRUE(Painted.Region.subtracted(Rows).isEmpty());
        } else {
            EXPECT_TRUE(Painted.Region.contains(QRect(0, Grid->GetRowRect(0).Top, Grid->GetIndicatorRect().Right, 1)));
        }
    }
}

// Images of the host's that belong to records (here chosen by each record's
// id) stay with their records through every kind of window move: scrolled
// pixels, and the repaints of a move longer than the view or of dotted lines
// moved by an odd number of pixels, which do not cover the indicator.
TEST_F(DBGridTest, RecordImagesFollowTheirRecordsThroughEveryMove)
{
    OpenNumbers(200, 8);
    auto List = std::make_unique<TImageList>(16, 16);
    const std::vector<TColor> Colors{clRed, clLime, clBlue};
    for (TColor C : Colors) {
        TBitmap B(16, 16);
        B.Canvas()->Brush()->SetColor(C);
        B.Canvas()->FillRect(TRect{0, 0, 16, 16});
        List->Add(&B, nullptr);
    }
    Grid->SetIndicatorImages(List.get());
    Grid->OnGetIndicatorImage = [this](TObject*, int Row, int& Index) { Index = std::stoi(Grid->Cells(0, Row)) % 3; };
    struct TCase {
        int Distance;
        bool Dotted;
    };
    // 8 rows in view of 17 pixels each: one row is an odd number of pixels.
    // No distance is a multiple of the 3 images, which would hide a stale one.
    const std::vector<TCase> Cases{{1, true},  {2, true},  {8, true},  {10, true}, {-1, true}, {-2, true},
                                   {-8, true}, {-10, true}, {1, false}, {2, false}, {8, false}, {10, false},
                                   {-10, false}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Distance) + (C.Dotted ? " dotted" : " solid"));
        Grid->SetGridStyle(C.Dotted ? TGridStyles{gsHorzLine, gsVertLine, gsDotLines} : TGridStyles{gsHorzLine, gsVertLine});
        // The cursor on the window's bottom row (top row for a move up), so
        // that the window moves by the whole distance.
        Table->First();
        Table->MoveBy(100);
        if (C.Distance < 0) Table->MoveBy(-7);
        Paint();
        const std::string Before = Grid->Cells(0, 0);
        Table->MoveBy(C.Distance);
        Grid->Update();
        ASSERT_EQ(Grid->Rows()->Count(), 8);
        ASSERT_EQ(std::stoi(Grid->Cells(0, 0)) - std::stoi(Before), C.Distance);
        for (int R = 0; R < 8; ++R) {
            const TRect Cell = Grid->GetIndicatorCellRect(R);
            const int Id = std::stoi(Grid->Cells(0, R));
            EXPECT_EQ(Grid->ClientPixel(Cell.Left + 5, Cell.Top + 8), ColorToRGB(Colors[static_cast<size_t>(Id % 3)]))
                << "row " << R << " shows record " << Id;
        }
    }
}
