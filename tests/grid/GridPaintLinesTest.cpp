// Grid lines in every style, the flat and raised fixed area, the free field
// and the focus frame, read from the backing image.
#include "GridPaintFixture.h"

#include <gtest/gtest.h>

TEST(GridPaintLines, EveryGridStyle)
{
    // Columns 0..60 (fixed), 60..140, 140..220; three rows from y = 17 in a
    // cells area of five row slots (17..102). Probes:
    //   A (139, 25)  the vertical line of column 1 beside row 0
    //   B (139, 80)  the same line below the last row
    //   C (150, 33)  the horizontal line of row 0 in column 2
    //   D (250, 33)  the same line right of the last column
    //   E (150, 84)  the bottom of row slot 3, below the rows
    struct TCase {
        const char* Name;
        TGridStyles Style;
        bool A, B, C, D, E;
    };
    const std::vector<TCase> Cases = {
        {"default", {gsHorzLine, gsVertLine}, true, false, true, false, false},
        {"horizontal only", {gsHorzLine}, false, false, true, false, false},
        {"vertical only", {gsVertLine}, true, false, false, false, false},
        {"full vertical", {gsHorzLine, gsVertLine, gsFullVertLine}, true, true, true, false, false},
        {"full horizontal", {gsHorzLine, gsVertLine, gsFullHorzLine}, true, false, true, true, false},
        {"list view like", {gsHorzLine, gsVertLine, gsListViewLike}, true, true, true, true, true},
    };
    for (const TCase& C : Cases) {
        TPaintGrid P({60, 80, 80}, 1, 3);
        P.G.SetGridStyle(C.Style);
        P.Paint();
        auto Line = [&](int X, int Y) { return P.At(X, Y) == Rgb(clSilver); };
        EXPECT_EQ(Line(139, 25), C.A) << C.Name;
        EXPECT_EQ(Line(139, 80), C.B) << C.Name;
        EXPECT_EQ(Line(150, 33), C.C) << C.Name;
        EXPECT_EQ(Line(250, 33), C.D) << C.Name;
        EXPECT_EQ(Line(150, 84), C.E) << C.Name;
        if (C.Style.Contains(gsListViewLike)) P.Save("listviewlike");
    }

    // Without grid lines the cells fill their rectangles; only the flat
    // fixed area keeps its etched separator.
    TPaintGrid P({60, 80, 80}, 1, 3);
    P.G.SetGridLines(false);
    P.Paint();
    EXPECT_EQ(P.At(139, 25), Rgb(clWindow));
    EXPECT_EQ(P.At(150, 33), Rgb(clWindow));
    EXPECT_EQ(P.At(58, 25), Rgb(clBtnShadow));
    EXPECT_EQ(P.At(59, 25), Rgb(clBtnHighlight));
}

TEST(GridPaintLines, AHiddenColumnTakesNoSpaceAndLeavesNoGap)
{
    // Columns 0..60 (fixed), 60..140, a hidden one, 140..220: the hidden
    // column repeats the line at 139 and the next column's line is at 219,
    // solid or dotted.
    for (const bool Dotted : {false, true}) {
        TPaintGrid P({60, 80, 0, 80}, 1, 3);
        if (Dotted) P.G.SetGridStyle(TGridStyles{gsHorzLine, gsVertLine, gsDotLines});
        P.Texts[{3, 0}] = "Next";
        P.Paint();
        // Line pixels beside row 0, above its horizontal line.
        auto Column = [&P](int X) { return P.Count(TRect{X, 17, X + 1, 33}, Rgb(clSilver)); };
        const int Full = Dotted ? 8 : 16;
        EXPECT_GE(Column(139), Full) << Dotted;
        EXPECT_GE(Column(219), Full) << Dotted;
        for (int X = 140; X < 219; ++X) EXPECT_EQ(Column(X), 0) << Dotted << " x " << X;
        const TRect Ink = P.Ink(TRect{140, 17, 219, 33}, Rgb(clWindow));
        ASSERT_FALSE(IsRectEmpty(Ink)) << Dotted;
        EXPECT_LE(Ink.Left, 140 + 6 + 2) << "the next column starts where the visible one ended";
    }
}

TEST(GridPaintLines, DottedLinesMoveWithTheContent)
{
    // Wide columns, so that the grid scrolls sideways.
    TPaintGrid P({60, 200, 200}, 1, 3);
    P.G.SetGridStyle(TGridStyles{gsHorzLine, gsVertLine, gsDotLines});
    P.Paint();
    std::vector<TColor> Before;
    for (int Y = 20; Y < 30; ++Y) Before.push_back(P.At(259, Y));
    EXPECT_NE(Before[0], Before[1]) << "dots alternate along the line";
    EXPECT_TRUE(Before[0] == Rgb(clSilver) || Before[1] == Rgb(clSilver));
    P.G.HorzScrollBar()->SetPosition(1);
    P.Paint();
    ASSERT_EQ(P.G.HorzScrollBar()->Position(), 1);
    std::vector<TColor> After;
    for (int Y = 20; Y < 30; ++Y) After.push_back(P.At(258, Y));
    EXPECT_EQ(After, Before) << "the pattern follows the scroll position";
}

TEST(GridPaintLines, RaisedFixedAreaAndFreeField)
{
    // Two fixed columns of 30 pixels: the frames meet at x = 29 / 30.
    struct TCase {
        const char* Name;
        TGridStyles Style;
        bool FramesBetweenColumns;
    };
    for (const TCase& C : {TCase{"rows and columns", {gsHorzLine, gsVertLine}, true},
                           TCase{"one bar per row", {gsHorzLine}, false}}) {
        TPaintGrid P({30, 30, 80}, 2, 3);
        P.G.Fixed()->SetFlat(false);
        P.G.SetGridStyle(C.Style);
        P.Paint();
        P.Save("fixed3d");
        const int Y = 17 + 8;
        EXPECT_EQ(P.At(29, Y), Rgb(C.FramesBetweenColumns ? cl3DDkShadow : clBtnFace)) << C.Name;
        EXPECT_EQ(P.At(30, Y), Rgb(C.FramesBetweenColumns ? clBtnHighlight : clBtnFace)) << C.Name;
        // Every row is raised: the top of row 1 is highlighted, the bottom of
        // row 0 is dark.
        EXPECT_EQ(P.At(15, 33), Rgb(cl3DDkShadow)) << C.Name;
        EXPECT_EQ(P.At(15, 34), Rgb(clBtnHighlight)) << C.Name;
    }

    // Below the last row the fixed columns keep their colour.
    TPaintGrid P({60, 80, 80}, 1, 3);
    P.G.Fixed()->SetColor(static_cast<TColor>(0x00FFFF));
    P.Paint();
    EXPECT_EQ(P.At(20, 90), 0x00FFFF);
    EXPECT_EQ(P.At(100, 90), Rgb(clWindow));
    EXPECT_EQ(P.At(280, 25), Rgb(clWindow));
}

TEST(GridPaintLines, FocusFrame)
{
    // The frame of cell (1, 0) runs inside 60..139 x 17..33: a dotted xor
    // line, so on white every other pixel turns black.
    auto BlackOnTop = [](TPaintGrid& P, int Y) { return P.Count(TRect{60, Y, 139, Y + 1}, 0x000000); };
    {
        TPaintGrid P({60, 80, 80}, 1, 3);
        P.G.SetCursor(GridCell(1, 0), false, false);
        P.Paint();
        EXPECT_EQ(BlackOnTop(P, 17), 0) << "no frame without the focus";
    }
    TPaintGrid P({60, 80, 80}, 1, 3);
    P.Focus();
    P.G.SetCursor(GridCell(1, 0), false, false);
    P.Paint();
    EXPECT_NEAR(BlackOnTop(P, 17), 40, 1);
    EXPECT_NEAR(P.Count(TRect{60, 17, 61, 33}, 0x000000), 8, 1) << "left side";
    EXPECT_EQ(P.At(139, 25), Rgb(clSilver)) << "the frame stops before the grid line";

    // Showing twice leaves the pixels as they were.
    const QImage Before = P.Image();
    P.G.ShowFocus();
    EXPECT_NE(P.Image(), Before);
    P.G.ShowFocus();
    EXPECT_EQ(P.Image(), Before);

    // In the last visible row the frame stays above the horizontal line.
    P.G.SetCursor(GridCell(1, 2), false, false);
    P.Paint();
    EXPECT_GT(BlackOnTop(P, 17 + 2 * 17 + 15), 30);
    EXPECT_EQ(P.Count(TRect{60, 67, 139, 68}, Rgb(clSilver)), 79);
}
