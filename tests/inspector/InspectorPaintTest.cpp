// The inspector's look, read from its backing image: category rows across
// both columns, the dotted row lines, the divider, the sunken cursor strip,
// no selection colours, and the editor over the value cell.
#include "InspectorFixture.h"

#include <gtest/gtest.h>

namespace {

// The dotted line on the last pixel row of a row: the checker anchored at
// the window's origin leaves the pixels with X + Y even and xors the others
// with 0x404040.
TColor Dotted(TColor Back, int X, int Y)
{
    return (X + Y) % 2 == 1 ? static_cast<TColor>(Rgb(Back) ^ 0x404040) : Rgb(Back);
}

// Counts the pixels of R that differ from what the dotted line puts there.
int NotDotted(const TSheet& S, TRect R)
{
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X)
            if (S.At(X, Y) != Dotted(S.G.Color(), X, Y)) ++N;
    return N;
}

} // namespace

TEST(InspectorPaint, CategoryRowSpansBothColumnsInItsFont)
{
    TSheet S(200, 5 * 16, 5);
    S.Categories = {2, 3};
    S.Names[2] = "";
    S.Values[2] = "never shown";
    // Long enough to run over the divider.
    S.Names[3] = "A category text across the divider";
    S.G.SetCellFocused(GridCell(1, 0));
    S.Paint();
    S.Save("category");
    // An empty category row is the background from edge to edge: no
    // divider, no value text.
    EXPECT_EQ(S.Count(TRect{0, 32, 200, 47}, Rgb(S.G.Color())), 200 * 15);
    // The text of the name cell runs on over the value column, in the
    // category font's colour only.
    const TRect Row{0, 48, 200, 63};
    const TRect RightHalf{66, 48, 200, 63};
    EXPECT_GT(S.Count(RightHalf, Rgb(clPurple)), 20);
    EXPECT_EQ(S.Count(Row, Rgb(clNavy)), 0);
    EXPECT_EQ(S.Count(Row, Rgb(clBtnText)), 0);
    // A plain row has the divider.
    for (int Y = 16; Y < 31; ++Y) {
        EXPECT_EQ(S.At(62, Y), Rgb(clBtnShadow)) << Y;
        EXPECT_EQ(S.At(63, Y), Rgb(clBtnHighlight)) << Y;
    }
    // Category rows end with the dotted line across the whole width.
    EXPECT_EQ(NotDotted(S, TRect{0, 47, 200, 48}), 0);
    EXPECT_EQ(NotDotted(S, TRect{0, 63, 62, 64}), 0);

    // Repainting only the value cell of a category row brings its part of
    // the text back: the row is painted whole from whichever cell is asked.
    const int Before = S.Count(RightHalf, Rgb(clPurple));
    S.G.InvalidateClientRect(S.G.GetCellRect(GridCell(1, 3)));
    S.G.Update();
    EXPECT_EQ(S.Count(RightHalf, Rgb(clPurple)), Before);
}

TEST(InspectorPaint, DottedLinesAndTheSunkenCursorStrip)
{
    // With the editor on, the value cell of the cursor row is the editor's;
    // without it every cell of the strip is painted by the inspector.
    for (const bool AlwaysEdit : {true, false}) {
        TSheet S(200, 5 * 16, 5);
        S.G.SetAlwaysEdit(AlwaysEdit);
        S.G.SetCellFocused(GridCell(1, 2));
        S.Focus();
        S.Paint();
        S.Save(AlwaysEdit ? "strip_editing" : "strip");
        const int Right = AlwaysEdit ? 62 : 200;
        // Rows 0 and 3 end with the dotted line, left and right of the
        // divider (row 4's last line is at the window's bottom edge).
        for (int Row : {0, 3, 4}) {
            const int Y = Row * 16 + 15;
            EXPECT_EQ(NotDotted(S, TRect{0, Y, 62, Y + 1}), 0) << "row " << Row;
            EXPECT_EQ(NotDotted(S, TRect{64, Y, 200, Y + 1}), 0) << "row " << Row;
        }
        // The row above the cursor row ends with shadow over dark shadow.
        EXPECT_EQ(S.Count(TRect{0, 30, 62, 31}, Rgb(clBtnShadow)), 62) << AlwaysEdit;
        EXPECT_EQ(S.Count(TRect{64, 30, 200, 31}, Rgb(clBtnShadow)), 136) << AlwaysEdit;
        EXPECT_EQ(S.Count(TRect{0, 31, 200, 32}, Rgb(cl3DDkShadow)), 200 - 1) << AlwaysEdit;
        // The cursor row ends with a light line, no dots.
        EXPECT_EQ(S.Count(TRect{0, 47, Right, 48}, Rgb(clBtnHighlight)), Right - (AlwaysEdit ? 0 : 1)) << AlwaysEdit;
        // No pixel anywhere in the selection colour.
        EXPECT_EQ(S.Count(S.G.ClientRect(), Rgb(clHighlight)), 0) << AlwaysEdit;
    }
}

TEST(InspectorPaint, NoSelectionColoursWhateverTheFocusSays)
{
    for (const bool Focused : {false, true}) {
        TSheet S(200, 5 * 16, 5);
        S.G.SetAlwaysEdit(false);
        S.G.SetAlwaysSelected(true);
        S.G.SetCellFocused(GridCell(1, 1));
        if (Focused) S.Focus();
        S.Paint();
        EXPECT_EQ(S.Count(S.G.ClientRect(), Rgb(clHighlight)), 0) << Focused;
        // The value text keeps its own colour in the cursor cell.
        EXPECT_GT(S.Count(TRect{64, 16, 200, 31}, Rgb(clNavy)), 0) << Focused;
    }
}

TEST(InspectorPaint, EditorStandsOverTheValueCell)
{
    TSheet S(200, 5 * 16, 5);
    S.Styles[1] = geEllipsis;
    S.Focus();
    S.G.SetCellFocused(GridCell(1, 1));
    QApplication::processEvents();
    TCustomGridEdit* E = S.G.Edit();
    ASSERT_NE(E, nullptr);
    ASSERT_TRUE(S.G.Editing());
    ASSERT_EQ(S.G.EditCell(), GridCell(1, 1));
    EXPECT_EQ(E->ClassName(), "TInspectorEdit");
    EXPECT_EQ(E->BoundsRect(), (TRect{64, 16, 200, 31}));
    // Square button; window colours with the value font.
    EXPECT_EQ(E->ButtonWidth(), E->Height());
    EXPECT_EQ(E->Color(), clWindow);
    EXPECT_EQ(E->Font()->Color(), clBtnText);
    EXPECT_EQ(E->Font()->Height(), S.G.ValueFont()->Height());
    EXPECT_EQ(E->Text(), "value1");

    // On screen: the editor's window background fills the value cell, its
    // button sits at the right end, the name cell keeps the sheet's colour
    // and the row's last line stays the inspector's.
    const QImage Shot = S.Window.Widget.grab().toImage();
    auto Px = [&](int X, int Y) { return static_cast<TColor>(RGB(qRed(Shot.pixel(X, Y)), qGreen(Shot.pixel(X, Y)), qBlue(Shot.pixel(X, Y)))); };
    int White = 0;
    for (int X = 150; X < 200 - E->ButtonWidth(); ++X) White += Px(X, 20) == Rgb(clWindow) ? 1 : 0;
    EXPECT_GT(White, 30);
    EXPECT_EQ(Px(56, 24), Rgb(S.G.Color()));
    EXPECT_EQ(Px(100, 31), Rgb(clBtnHighlight));
    EXPECT_NE(Px(200 - E->ButtonWidth() / 2, 20), Rgb(clWindow)) << "the button face";
}

TEST(InspectorPaint, CategoryRowTakesNoEditor)
{
    TSheet S(200, 5 * 16, 5);
    S.Categories = {2};
    S.Focus();
    S.G.SetCellFocused(GridCell(1, 1));
    ASSERT_TRUE(S.G.Editing());
    // The cursor may rest on a category row, shown only as the strip.
    S.G.SetCellFocused(GridCell(1, 2));
    EXPECT_EQ(S.G.CellFocused(), GridCell(1, 2));
    EXPECT_FALSE(S.G.Editing());
    EXPECT_FALSE(S.G.EditCanShow(GridCell(1, 2)));
    S.Paint();
    // The divider of the plain row below reaches up into the light line.
    EXPECT_EQ(S.Count(TRect{0, 47, 200, 48}, Rgb(clBtnHighlight)), 199);
    EXPECT_EQ(S.At(62, 47), Rgb(clBtnShadow));
    EXPECT_EQ(S.Count(TRect{0, 31, 200, 32}, Rgb(cl3DDkShadow)), 200);
    // Off it again, the editor comes back.
    S.G.SetCellFocused(GridCell(1, 3));
    EXPECT_TRUE(S.G.Editing());
    EXPECT_EQ(S.G.EditCell(), GridCell(1, 3));
}
