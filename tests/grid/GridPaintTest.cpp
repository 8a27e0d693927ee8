// Painting pipeline and cells: the paint order with its clipping, what one
// invalidated cell repaints, handler exceptions, the selection looks, check
// boxes, the text rules and the bitmaps, read from the backing image.
#include "GridPaintFixture.h"

#include "toolkit/DrawText.h"
#include "toolkit/Forms.h"
#include "toolkit/GraphicsQt.h"
#include "toolkit/ImageList.h"
#include "toolkit/ImageListDraw.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Records what reaches the application's error display.
struct TErrorLog {
    std::vector<std::string> Messages;
    TErrorLog()
    {
        // The handler keeps a pointer to this object, so the log has to stay where it was built
        // for as long as it is installed. A copy would not receive the messages.
        Application->OnException = [this](TObject*, const std::exception& E) { Messages.push_back(E.what()); };
    }
    // The handler is cleared rather than set back to an earlier one, so two logs must not be alive
    // at the same time: the end of one would silence the other.
    ~TErrorLog() { Application->OnException = nullptr; }
};

// Columns 0 (fixed, 0..60), 1 (60..140), 2 (140..220); rows of 17 pixels
// from y = 17.
TRect CellBox(int Col, int Row)
{
    // Four edges bound three columns, so Col must be 0 to 2. The box includes the cell's grid
    // lines: CellBox(1, 0) is {60, 17, 140, 34}, with the vertical line at x = 139 and the
    // horizontal one at y = 33.
    const int Left[] = {0, 60, 140, 220};
    return TRect{Left[Col], 17 + 17 * Row, Left[Col + 1], 34 + 17 * Row};
}

} // namespace

// Each probe is a single pixel chosen away from text and borders. The header ends at y = 17, the
// three rows end at 17 + 3 * 17 = 68 and the columns end at x = 220, so y = 85 lies below the rows
// and x = 260 right of the columns.
TEST(GridPaint, OverviewShowsEachPartInItsColour)
{
    TPaintGrid P({60, 80, 80}, 1, 3);
    P.G.Header()->Sections()->Items(1)->SetCaption("Name");
    P.Texts[{1, 0}] = "Alpha";
    P.Texts[{2, 0}] = "A text far too long for its cell";
    P.Texts[{0, 1}] = "1";
    P.Focus();
    P.Paint();
    P.Save("overview");
    EXPECT_EQ(P.At(100, 5), Rgb(clBtnFace)) << "header";
    EXPECT_EQ(P.At(30, 17 + 8), Rgb(clBtnFace)) << "fixed cell";
    EXPECT_EQ(P.At(30, 17 + 4 * 17), Rgb(clBtnFace)) << "fixed column below the rows";
    EXPECT_EQ(P.At(150, 17 + 4 * 17), Rgb(clWindow)) << "free field below the rows";
    EXPECT_EQ(P.At(260, 30), Rgb(clWindow)) << "free field right of the columns";
    EXPECT_EQ(P.At(139, 17 + 8), Rgb(clSilver)) << "vertical grid line";
}

TEST(GridPaint, HostDrawingAndExceptionsFromDrawHandlers)
{
    // OnDraw clearing DefaultDrawing leaves every pixel to the host.
    {
        TPaintGrid P({60, 80, 80}, 1, 3);
        // The handler fills the client area and then clears DefaultDrawing. The count below must
        // equal the whole area, so a single pixel painted by the grid afterwards fails the test.
        P.G.OnDraw = [&P](TObject*, bool& DefaultDrawing) {
            P.G.Canvas()->Brush()->SetColor(static_cast<TColor>(0x00FF00));
            P.G.Canvas()->FillRect(P.G.ClientRect());
            DefaultDrawing = false;
        };
        P.Paint();
        const TRect CR = P.G.ClientRect();
        EXPECT_EQ(P.Count(CR, 0x00FF00), CR.Width() * CR.Height());
    }
    // An exception from OnDraw or from OnDrawCell is shown once and the rest
    // is painted.
    for (const bool FromCell : {false, true}) {
        TPaintGrid P({60, 80, 80}, 1, 3);
        P.Texts[{2, 2}] = "After";
        // The log is installed before the paint that throws. It is declared after the grid and
        // therefore destroyed first, so the application no longer refers to it when the grid goes
        // away.
        TErrorLog Errors;
        if (FromCell) {
            P.G.OnDrawCell = [](TObject*, TGridCell Cell, TRect&, bool&) {
                // One cell throws, so one message is expected for nine cells. The probes that
                // follow look at cell (2, 2), in a later row and column, and at the line beside
                // the throwing cell, at y = 42 in row 1.
                if (Cell.Col == 1 && Cell.Row == 1) throw Exception("cell handler failed");
            };
        } else {
            P.G.OnDraw = [](TObject*, bool&) { throw Exception("draw handler failed"); };
        }
        P.Paint();
        ASSERT_EQ(Errors.Messages.size(), 1u) << FromCell;
        EXPECT_EQ(Errors.Messages[0], FromCell ? "cell handler failed" : "draw handler failed");
        EXPECT_FALSE(IsRectEmpty(P.Ink(CellBox(2, 2), Rgb(clWindow)))) << "later cells are painted";
        EXPECT_EQ(P.At(139, 17 + 17 + 8), Rgb(clSilver)) << "grid lines are painted";
    }
}

// The cell handler serves as a counter of what a paint visits: first the full paint with 3 x 3
// cells, then a paint limited to the rectangle of one cell.
TEST(GridPaint, InvalidatingOneCellPaintsOneCell)
{
    TPaintGrid P({60, 80, 80}, 1, 3);
    std::vector<TGridCell> Painted;
    P.G.OnDrawCell = [&Painted](TObject*, TGridCell Cell, TRect&, bool&) { Painted.push_back(Cell); };
    P.Paint();
    EXPECT_EQ(Painted.size(), 9u) << "three rows of three columns, the fixed one included";
    // The record of the full paint is dropped here, so what is counted next comes from the
    // invalidated rectangle alone.
    Painted.clear();
    P.G.InvalidateClientRect(P.G.GetCellRect(GridCell(2, 1)));
    P.G.Update();
    // A fatal check, because the next line reads the first element and must not run on an empty
    // list.
    ASSERT_EQ(Painted.size(), 1u);
    EXPECT_TRUE(IsCellEqual(Painted[0], GridCell(2, 1)));
}

TEST(GridPaint, DoubleBufferedPaintGivesTheSamePixels)
{
    TPaintGrid P({60, 80, 80}, 1, 3);
    P.Texts[{1, 1}] = "Same";
    P.Focus();
    P.Paint();
    // The image is kept by value as the reference; the later fills and paints do not alter it.
    const QImage Direct = P.Image();
    P.G.SetDoubleBuffered(true);
    // The surface is flooded with red before the buffered paint. Without this, pixels left over
    // from the direct paint could make the comparison pass even if the second paint wrote nothing.
    P.G.Canvas()->Brush()->SetColor(clRed);
    P.G.Canvas()->FillRect(P.G.ClientRect());
    P.Paint();
    EXPECT_EQ(P.Image(), Direct);
}

// Every case puts the cursor on cell (1, 0) and then probes one cell, which need not be the cursor
// cell: (2, 0) shows the effect of row selection, (0, 0) the fixed cell of that row, and (2, 1) a
// cell that shares neither row nor column with the cursor.
TEST(GridPaint, SelectionLooks)
{
    struct TCase {
        const char* Name;
        bool Focus, Selected, HideSelection, RowSelect;
        TGridCell Probe;
        TColor Back;        // background of the probed cell
        TColor TextColor;   // a colour its text shows
    };
    const std::vector<TCase> Cases = {
        {"not selected", true, false, false, false, {1, 0}, clWindow, clWindowText},
        {"selected with focus", true, true, false, false, {1, 0}, clHighlight, clHighlightText},
        {"selected without focus", false, true, false, false, {1, 0}, clBtnFace, clWindowText},
        {"hidden selection without focus", false, true, true, false, {1, 0}, clWindow, clWindowText},
        {"row select highlights the row", true, true, false, true, {2, 0}, clHighlight, clHighlightText},
        {"row select leaves fixed cells", true, true, false, true, {0, 0}, clBtnFace, clWindowText},
        {"other cells stay plain", true, true, false, false, {2, 1}, clWindow, clWindowText},
    };
    for (const TCase& C : Cases) {
        TPaintGrid P({60, 80, 80}, 1, 3);
        // Every cell gets the same short text, so whichever cell a case probes has glyph pixels at
        // its left end and bare background at its right end.
        for (int Col = 0; Col < 3; ++Col)
            for (int Row = 0; Row < 3; ++Row) P.Texts[{Col, Row}] = "Wm";
        P.G.SetHideSelection(C.HideSelection);
        P.G.SetRowSelect(C.RowSelect);
        if (C.Focus) P.Focus();
        P.G.SetCursor(GridCell(1, 0), C.Selected, false);
        P.Paint();
        const TRect Box = CellBox(C.Probe.Col, C.Probe.Row);
        // Ten pixels in from the right edge lies beyond the short text, so the pixel shows the
        // background: (130, 25) for cell (1, 0).
        EXPECT_EQ(P.At(Box.Right - 10, Box.Top + 8), Rgb(C.Back)) << C.Name;
        // The text colour is searched for in the first 30 pixels, without the bottom row that
        // holds the grid line. Some matching pixel is enough, as the exact glyph shape depends on
        // the font.
        EXPECT_GT(P.Count(TRect{Box.Left, Box.Top, Box.Left + 30, Box.Bottom - 1}, Rgb(C.TextColor)), 0) << C.Name;
    }
}

// With the highlight off, the 16 pixels of the check box keep the window colour while the rest of
// the selected cell is highlighted. The probe (61, 18) lies in the box area and (130, 25) in the
// text part.
TEST(GridPaint, ImageHighlightOffKeepsTheCheckAreaPlain)
{
    for (const bool Highlight : {true, false}) {
        TPaintGrid P({60, 80, 80}, 1, 3);
        P.G.SetCheckBoxes(true);
        P.G.Columns()->Items(1)->SetCheckKind(gcCheckBox);
        P.G.SetImageHighlight(Highlight);
        P.Focus();
        P.G.SetCursor(GridCell(1, 0), true, false);
        P.Paint();
        const TRect Box = CellBox(1, 0);
        // The strip's transparent corner of the check box, then the text part.
        EXPECT_EQ(P.At(Box.Left + 1, Box.Top + 1), Rgb(Highlight ? clHighlight : clWindow)) << Highlight;
        EXPECT_EQ(P.At(Box.Right - 10, Box.Top + 8), Rgb(clHighlight)) << Highlight;
    }
}

TEST(GridPaint, CellImagesWithAndWithoutImageHighlightAndCut)
{
    // One 16 x 16 red image whose top-left pixel is transparent (magenta).
    TBitmap B(16, 16);
    B.Canvas()->Brush()->SetColor(static_cast<TColor>(0x0000FF));
    B.Canvas()->FillRect(TRect{0, 0, 16, 16});
    B.Canvas()->SetPixel(0, 0, clFuchsia);
    // The list is declared before the grids that use it, so it outlives each of them.
    TImageList Images(16, 16);
    Images.AddMasked(&B, clFuchsia);
    const TColor Red = 0x0000FF;
    // The selected look as the image list draws it on a plain background,
    // with the list's own colours.
    QImage Ref(16, 16, QImage::Format_RGB32);
    // The reference starts from the window colour, the same background the plain image area has in
    // the grid.
    Ref.fill(QColor::fromRgb(ColorRefToRgb32(static_cast<COLORREF>(ColorToRGB(clWindow)))));
    HDC RefDC = CreateImageDC(&Ref);
    ImageList_DrawEx(&Images, 0, RefDC, 0, 0, 16, 16, ToImageListColor(Images.BkColor()),
                     ToImageListColor(Images.BlendColor()), ILD_SELECTED);
    // Drawing calls may still be batched, so they are flushed before the pixels of the image are
    // read.
    GdiFlush(RefDC);
    DeleteDC(RefDC);
    // Pixel (5, 5) of the image is the one probed in the grid at (67, 23), since the image starts
    // at (62, 18) there.
    const QRgb RefPixel = Ref.pixel(5, 5);
    // QRgb holds red in the high colour byte and TColor holds it in the low one, so the channels
    // are put together in reverse order: pure red becomes 0x0000FF.
    const TColor Selected = static_cast<TColor>(qRed(RefPixel) | (qGreen(RefPixel) << 8) | (qBlue(RefPixel) << 16));
    // If the selected look equalled plain red, the cases below could not tell a blended image from
    // an unblended one.
    ASSERT_NE(Selected, Red);

    // The image of cell (1, 0) sits at (62, 18): ImageLeftIndent 2,
    // ImageTopIndent 1; the text starts right after it.
    struct TCase {
        const char* Name;
        bool Focus, Selected, ImageHighlight;
        int Width;          // of column 1
        TColor Corner;      // the image's transparent pixel (62, 18)
        TColor Image;       // an image pixel (67, 23)
        TColor Text;        // the text part (Width + 55, 25)
    };
    // The three colours vary independently. The blended image appears in the case that has focus
    // and selection but no image highlight; without focus the image stays plain red and the text
    // part turns to the button face colour.
    const std::vector<TCase> Cases = {
        {"not selected", true, false, true, 80, clWindow, Red, clWindow},
        {"highlight covers the image", true, true, true, 80, clHighlight, Red, clHighlight},
        {"plain image area, selected look", true, true, false, 80, clWindow, Selected, clHighlight},
        {"plain image area without focus", false, true, false, 80, clWindow, Red, clBtnFace},
    };
    for (const TCase& C : Cases) {
        TPaintGrid P({60, C.Width, 80}, 1, 3);
        P.G.SetImages(&Images);
        P.G.SetImageHighlight(C.ImageHighlight);
        if (C.Focus) P.Focus();
        P.G.SetCursor(GridCell(1, 0), C.Selected, false);
        P.Paint();
        // This pixel of the image is transparent, so it reveals which background was painted
        // behind the image.
        EXPECT_EQ(P.At(62, 18), Rgb(C.Corner)) << C.Name;
        EXPECT_EQ(P.At(67, 23), Rgb(C.Image)) << C.Name;
        EXPECT_EQ(P.At(60 + C.Width - 5, 25), Rgb(C.Text)) << C.Name;
        // Row 1 is not the cursor row, so its image is expected in plain red in every case, even
        // when the image of row 0 is blended.
        EXPECT_EQ(P.At(70, 17 + 17 + 8), Red) << C.Name << ": the row below shows the image too";
        // An image in column 2 would cover x = 142 to 157, so this pixel would be red if one were
        // drawn.
        EXPECT_EQ(P.At(150, 25), Rgb(clWindow)) << C.Name << ": column 2 has none";
        P.G.SetImages(nullptr);
    }

    // A column of 10 pixels shows the image's left 7 pixels (62 .. 68), and
    // its grid line after them.
    TPaintGrid P({60, 10, 80}, 1, 3);
    P.G.SetImages(&Images);
    // The cursor moves out of the narrow column, which keeps selection and focus looks away from
    // the pixels counted below.
    P.G.SetCursor(GridCell(2, 2), false, false);
    P.Paint();
    P.Save("image_cut");
    // Seven columns, 62 to 68, by fourteen rows, 19 to 32. The count starts one row below the
    // image's top to leave out the transparent pixel, and stops before the horizontal grid line at
    // y = 33.
    EXPECT_EQ(P.Count(TRect{62, 19, 69, 33}, Red), 7 * 14);
    EXPECT_EQ(P.At(69, 25), Rgb(clSilver));
    EXPECT_EQ(P.At(60, 25), Rgb(clWindow));
    P.G.SetImages(nullptr);
}

// The painted boxes are compared pixel by pixel with the strips they are copied from, so this test
// checks placement, choice of picture and clipping. The pictures themselves are checked in
// BitmapsCarryTheirPictures.
TEST(GridPaint, CheckBoxesOfEveryStyleAndStateAndCutAtTheCellEdge)
{
    // Column 1 is 80 pixels wide, column 2 only 10: its box is cut where the
    // cell's vertical line begins.
    TPaintGrid P({60, 80, 10, 80}, 1, 3);
    P.G.SetCheckBoxes(true);
    for (int Col = 1; Col <= 2; ++Col) P.G.Columns()->Items(Col)->SetCheckKind(Col == 1 ? gcCheckBox : gcRadioButton);
    // The row number serves as the state, so the three rows show states 0, 1 and 2 side by side.
    P.G.OnGetCheckState = [](TObject*, TGridCell Cell, TCheckBoxState& State) {
        State = static_cast<TCheckBoxState>(Cell.Row);
    };
    P.G.SetCursor(GridCell(3, 2), false, false);
    for (TGridCheckStyle Style : {csFlat, cs3D, csWin95}) {
        P.G.SetCheckStyle(Style);
        P.Paint();
        for (int Row = 0; Row < 3; ++Row) {
            for (int Col = 1; Col <= 2; ++Col) {
                TBitmap* Strip = Col == 1 ? P.G.CheckBoxBitmap() : P.G.RadioButtonBitmap();
                const int Left = Col == 1 ? 60 : 140;
                const int Top = 17 + 17 * Row;
                // A strip holds four states for each style, every picture 16 pixels wide. Style 2
                // with state 1 is picture 2 * 4 + 1 = 9 and starts at x = 144.
                const int SX = (Style * 4 + Row) * 16;
                // Column 2 spans 140 to 149 and its last pixel is the grid line, which leaves 9 of
                // the 16 picture columns visible.
                const int Width = Col == 1 ? 16 : 9;
                int Wrong = 0;
                for (int Y = 0; Y < 16; ++Y)
                    for (int X = 0; X < Width; ++X) {
                        TColor Want = Strip->Pixel(SX + X, Y);
                        // Fuchsia marks the transparent pixels of the strip; the cell's window
                        // colour must show through there.
                        if (Want == clFuchsia) Want = Rgb(clWindow);
                        if (P.At(Left + X, Top + Y) != Want) ++Wrong;
                    }
                EXPECT_EQ(Wrong, 0) << "style " << Style << " state " << Row << " column " << Col;
            }
            EXPECT_EQ(P.At(149, 17 + 17 * Row + 5), Rgb(clSilver)) << "the grid line after the cut box";
        }
    }
    P.Save("checkboxes");
}

TEST(GridPaint, TextRules)
{
    // The text is far wider than the 67 pixels between the margins, so every alignment has to
    // shorten or clip it.
    const std::string Long = "0123456789 0123456789 0123456789";
    struct TCase {
        const char* Name;
        TAlignment Alignment;
        bool EndEllipsis;
        // Ink bounds expected inside the text part 60 .. 139 of cell (1, 0):
        // the margins are 6 on both sides.
        bool TouchesLeftMargin, TouchesRightMargin;
    };
    // Text cut by the clipping must reach the margin exactly, at 66 or 133. An end that is not cut
    // may stay a little inside, because a glyph need not fill its own box and an ellipsis need not
    // fill the remaining width.
    const std::vector<TCase> Cases = {
        {"left text is shortened", taLeftJustify, true, false, false},
        {"right text is clipped, not shortened", taRightJustify, true, true, false},
        {"centred text is clipped on both sides", taCenter, true, true, true},
    };
    for (const TCase& C : Cases) {
        TPaintGrid P({60, 80, 80}, 1, 3);
        P.G.SetEndEllipsis(C.EndEllipsis);
        P.G.Columns()->Items(1)->SetAlignment(C.Alignment);
        P.Texts[{1, 0}] = Long;
        P.G.SetCursor(GridCell(2, 2), false, false);
        P.Paint();
        // The rectangle leaves out the vertical line at x = 139 and the horizontal line at y = 33;
        // they differ from the window colour and would otherwise count as ink.
        const TRect Ink = P.Ink(TRect{60, 17, 139, 33}, Rgb(clWindow));
        ASSERT_FALSE(IsRectEmpty(Ink)) << C.Name;
        EXPECT_GE(Ink.Left, 66) << C.Name;
        EXPECT_LE(Ink.Right, 133) << C.Name;
        if (C.TouchesLeftMargin) {
            EXPECT_EQ(Ink.Left, 66) << C.Name;
        } else {
            EXPECT_LE(Ink.Left, 68) << C.Name;
        }
        if (C.TouchesRightMargin) {
            EXPECT_EQ(Ink.Right, 133) << C.Name;
        }
    }

    // Without an ellipsis a centred text is drawn on one line centred on half
    // the width plus the left indent: (79 div 2) + 6 = 45 from the cell's left.
    {
        TPaintGrid P({60, 80, 80}, 1, 3);
        P.G.SetEndEllipsis(false);
        P.G.Columns()->Items(1)->SetAlignment(taCenter);
        // Equal letters make the text symmetric, so the middle of its ink can stand for the middle
        // of the text. Centring between the cell's edges would give about x = 99, well outside the
        // tolerance around 105.
        P.Texts[{1, 0}] = "mmmm";
        P.G.SetCursor(GridCell(2, 2), false, false);
        P.Paint();
        const TRect Ink = P.Ink(TRect{60, 17, 139, 33}, Rgb(clWindow));
        const int Middle = (Ink.Left + Ink.Right) / 2;
        EXPECT_NEAR(Middle, 60 + 45, 1);
    }

    // Word wrap and line breaks make lines in taller rows.
    struct TLinesCase {
        const char* Name;
        bool WordWrap, WantReturns;
        std::string Text;
        size_t Lines;
    };
    // The first case wraps because of the width: 79 pixels less two margins of 6 leave 67, too few
    // for three words in a row. The other two differ in WantReturns alone, with the same text.
    const std::vector<TLinesCase> LineCases = {
        {"word wrap", true, false, "alpha beta gamma", 2},
        {"three lines", false, true, "one\ntwo\nthree", 3},
        {"breaks without WantReturns stay on one line", false, false, "one\ntwo\nthree", 1},
    };
    for (const TLinesCase& C : LineCases) {
        TPaintGrid P({60, 80, 80}, 1, 2, 300, 17 + 2 * 48);
        P.G.Rows()->SetHeight(48);
        P.G.Columns()->Items(1)->SetWordWrap(C.WordWrap);
        P.G.Columns()->Items(1)->SetWantReturns(C.WantReturns);
        P.Texts[{1, 0}] = C.Text;
        P.G.SetCursor(GridCell(2, 1), false, false);
        P.Paint();
        // Lines are counted as bands of scan lines with ink: a band begins where an inked row
        // follows a blank one. This needs a blank row between two lines of text and none within a
        // line, so texts added here should be chosen with that in mind.
        size_t Bands = 0;
        bool In = false;
        // Row 0 covers y = 17 to 64, and the loop stops before 64, where the horizontal grid line
        // would be counted as a further band.
        for (int Y = 17; Y < 17 + 47; ++Y) {
            const bool Any = !IsRectEmpty(P.Ink(TRect{60, Y, 139, Y + 1}, Rgb(clWindow)));
            if (Any && !In) ++Bands;
            In = Any;
        }
        EXPECT_EQ(Bands, C.Lines) << C.Name;
        P.Save(C.WordWrap ? "wordwrap" : "lines");
    }
}

TEST(GridPaint, MeasuringAndColours)
{
    TPaintGrid P({60, 80, 80}, 1, 3);
    P.Texts[{1, 0}] = "Measured";
    EXPECT_EQ(P.G.GetCellTextBounds(GridCell(7, 0)), TRect{}) << "no such column";
    const TRect B = P.G.GetCellTextBounds(GridCell(1, 0));
    // The canvas is set up for the cell before its handle is used, so that the reference
    // measurement is made under the cell's own settings.
    P.G.GetCellColors(GridCell(1, 0), P.G.Canvas());
    TRect One{0, 0, 0, 0};
    // DT_CALCRECT draws nothing; it stores the size of the text in the rectangle, which therefore
    // starts out empty.
    DrawText(P.G.Canvas()->Handle(), "Measured", One, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(B.Width(), One.Width() + 12) << "the text and both indents";
    EXPECT_EQ(B.Height(), One.Height()) << "one line";
    EXPECT_EQ(B.Left, 0);
    EXPECT_EQ(B.Top, 0);

    struct TCase {
        TColor Grid, Back, Expect;
    };
    // A line colour that differs from the background is returned unchanged. If both are equal the
    // line would vanish, so 0x808080 is xored in: 0xC0C0C0 becomes 0x404040, and 0x123456 becomes
    // 0x92B4D6. For clBtnFace the xor is expected on the symbolic value, not on the colour it
    // resolves to.
    for (const TCase& C : {TCase{clSilver, clWindow, clSilver}, TCase{clSilver, clSilver, 0x404040},
                           TCase{clBtnFace, clBtnFace, clBtnFace ^ 0x808080}, TCase{0x123456, 0x123456, 0x92B4D6}}) {
        P.G.SetGridColor(C.Grid);
        EXPECT_EQ(P.G.GetGridLineColor(C.Back), C.Expect) << std::hex << C.Grid << " on " << C.Back;
    }
    // None and default have reserved values in the image list API and must not be resolved as
    // colours; system colours such as clWindow have to be turned into plain RGB first.
    EXPECT_EQ(ToImageListColor(clNone), 0xFFFFFFFFu);
    EXPECT_EQ(ToImageListColor(clDefault), 0xFF000000u);
    EXPECT_EQ(ToImageListColor(clWindow), static_cast<COLORREF>(ColorToRGB(clWindow)));
}

TEST(GridPaint, BitmapsCarryTheirPictures)
{
    // The bitmaps are read from a grid without an owner that has never been painted, so they must
    // be available right after construction.
    TGridView G(nullptr);
    for (TBitmap* B : {G.CheckBoxBitmap(), G.RadioButtonBitmap()}) {
        // Three styles with four states each make twelve pictures of 16 pixels, which gives 192.
        EXPECT_EQ(B->Width(), 192);
        EXPECT_EQ(B->Height(), 16);
        EXPECT_EQ(B->PixelFormat(), pf4bit);
        EXPECT_EQ(B->TransparentColor(), clFuchsia);
    }
    const TColor K = 0x000000, W = 0xFFFFFF, S = clSilver, Gy = 0x808080;
    TBitmap* CB = G.CheckBoxBitmap();
    // Flat unchecked: a 2-pixel black frame around white; Win95 checked: a
    // grey frame and the tick; 3D grayed: the sunken edges around silver.
    EXPECT_EQ(CB->Pixel(2, 2), K);
    EXPECT_EQ(CB->Pixel(3, 3), K);
    EXPECT_EQ(CB->Pixel(4, 4), W);
    EXPECT_EQ(CB->Pixel(1, 1), clFuchsia);
    const int Win95Checked = (2 * 4 + 1) * 16;
    EXPECT_EQ(CB->Pixel(Win95Checked + 3, 3), Gy);
    // The offsets are added up: the start of the picture, 4 for the frame, then the column and row
    // within the 9 x 9 inside.
    EXPECT_EQ(CB->Pixel(Win95Checked + 4 + 7, 4 + 1), K) << "tick row 1 column 7";
    EXPECT_EQ(CB->Pixel(Win95Checked + 4 + 3, 4 + 7), K) << "tick row 7 column 3";
    EXPECT_EQ(CB->Pixel(Win95Checked + 4 + 2, 4 + 1), W);
    const int Grayed3D = (1 * 4 + 2) * 16;
    // Style 1 with state 2 starts at x = 96. Along row 5 the left edge runs from grey to black and
    // the right edge from silver to white, which gives the sunken look.
    EXPECT_EQ(CB->Pixel(Grayed3D + 2, 5), Gy);
    EXPECT_EQ(CB->Pixel(Grayed3D + 14, 5), W);
    EXPECT_EQ(CB->Pixel(Grayed3D + 3, 5), K);
    EXPECT_EQ(CB->Pixel(Grayed3D + 13, 5), S);
    EXPECT_EQ(CB->Pixel(Grayed3D + 5, 5), S);
    // Radio Win95 checked: a 3 x 3 black dot in the middle of the circle.
    TBitmap* RB = G.RadioButtonBitmap();
    const int RadioChecked = (2 * 4 + 1) * 16;
    EXPECT_EQ(RB->Pixel(RadioChecked + 8, 8), K);
    EXPECT_EQ(RB->Pixel(RadioChecked + 7, 7), K);
    // The dot covers 7 to 9 in both directions, so x = 10 is the first white pixel to its right.
    EXPECT_EQ(RB->Pixel(RadioChecked + 10, 8), W);
    EXPECT_EQ(RB->Pixel(RadioChecked + 0, 0), clFuchsia);

    // The sort marks, every pixel.
    const char* Ascending[9] = {"........", "........", "...GW...", "..GGWW..", "..G..W..",
                                ".GG..WW.", ".G....W.", "GG....WW", "GWWWWWWW"};
    // Both marks leave rows 0 and 1 blank. The grey of the ascending mark covers columns 0 to 3
    // and that of the descending one all eight, which is where the widths 4 and 8 and the offset
    // of 2 in the SortMarks header test come from.
    const char* Descending[9] = {"........", "........", "GGGGGGGG", "GG....WW", ".G....W.",
                                 ".GG..WW.", "..G..W..", "..GGWW..", "...GW..."};
    for (int Mark = 0; Mark < 2; ++Mark) {
        TBitmap* B = Mark == 0 ? G.SortAscendingBitmap() : G.SortDescendingBitmap();
        const char** Rows = Mark == 0 ? Ascending : Descending;
        ASSERT_EQ(B->Width(), 8);
        ASSERT_EQ(B->Height(), 9);
        int Wrong = 0;
        for (int Y = 0; Y < 9; ++Y)
            for (int X = 0; X < 8; ++X) {
                const char C = Rows[Y][X];
                // G stands for grey, W for white and a dot for silver, the background of the mark.
                const TColor Want = C == 'G' ? Gy : C == 'W' ? W : S;
                if (B->Pixel(X, Y) != Want) ++Wrong;
            }
        EXPECT_EQ(Wrong, 0) << Mark;
    }

    // The 9 x 9 inside of every check box starts at (4, 4) in all three
    // styles: white or silver, with the tick in the checked and grayed ones.
    const char* Tick[9] = {".........", ".......X.", "......XX.", ".X...XXX.", ".XX.XXX..",
                           ".XXXXX...", "..XXX....", "...X.....", "........."};
    for (int Style = 0; Style < 3; ++Style)
        for (int State = 0; State < 4; ++State) {
            // Style 2 with state 3 is the last picture: (2 * 4 + 3) * 16 + 4 = 180, so its inside
            // covers x = 180 to 188.
            const int X0 = (Style * 4 + State) * 16 + 4;
            // States 1 and 2 carry the tick, while states 2 and 3 have the silver face. State 2 is
            // thus a tick on silver and state 3 an empty silver box.
            const bool Marked = State == 1 || State == 2;
            const TColor Face = State == 0 || State == 1 ? W : S;
            int Wrong = 0;
            for (int Y = 0; Y < 9; ++Y)
                for (int X = 0; X < 9; ++X) {
                    const TColor Want = Marked && Tick[Y][X] == 'X' ? K : Face;
                    if (CB->Pixel(X0 + X, 4 + Y) != Want) ++Wrong;
                }
            EXPECT_EQ(Wrong, 0) << "style " << Style << " state " << State;
        }

    TBitmap DB;
    DB.LoadFromResourceName("BM_GRIDVIEW_DB");
    // Five pictures of 16 pixels side by side.
    EXPECT_EQ(DB.Width(), 80);
    EXPECT_EQ(DB.Height(), 16);
    EXPECT_EQ(DB.Pixel(6, 4), K);
    // This pixel and the next one pin the right edge of the first picture in row 8: black at x =
    // 10, transparent at x = 11.
    EXPECT_EQ(DB.Pixel(10, 8), K);
    EXPECT_EQ(DB.Pixel(11, 8), clFuchsia);
    EXPECT_EQ(DB.Pixel(3 * 16 + 8, 8), clFuchsia) << "image 3 is empty";
}
