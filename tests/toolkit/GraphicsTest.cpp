// Device contexts and canvases over bitmaps: clipping, raster operations,
// pattern brushes, lines, blits, DrawEdge, focus rectangles, text and the
// lifetime of GDI objects.
#include "toolkit/Graphics.h"
#include "toolkit/GraphicsQt.h"
#include "tests/common/Bitmaps.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Compares the pixels with a picture of one letter per pixel.
void ExpectPicture(const TBitmap& B, int X0, int Y0, const std::vector<std::string>& Rows,
                   const std::map<char, TColor>& Colors)
{
    // Rows may cover part of the bitmap; pixels outside them are not checked. A letter missing
    // from Colors makes at() throw. ColorToRGB turns system colours into the plain values that
    // Pixel gives.
    for (int Y = 0; Y < static_cast<int>(Rows.size()); ++Y)
        for (int X = 0; X < static_cast<int>(Rows[Y].size()); ++X) {
            const TColor Want = ColorToRGB(Colors.at(Rows[Y][X]));
            EXPECT_EQ(B.Pixel(X0 + X, Y0 + Y), Want) << "pixel (" << X0 + X << ", " << Y0 + Y << ") should be '"
                                                     << Rows[Y][X] << "'";
        }
}

// A dot stands for the colour MakeBitmap fills with by default, so it marks pixels the drawing
// must leave untouched.
const std::map<char, TColor> EdgeColors = {
    {'H', clBtnHighlight}, {'L', cl3DLight}, {'S', clBtnShadow}, {'D', cl3DDkShadow},
    {'F', clBtnFace},      {'.', Sentinel},  {'W', clWindow},    {'K', clWindowFrame},
};

} // namespace

TEST(Graphics, FillRectHonoursClipExclusionAndIntersection)
{
    auto B = MakeBitmap(10, 6, clWhite);
    TCanvas* C = B->Canvas();
    HDC DC = C->Handle();
    // The clip becomes columns 1 to 7 with a hole at columns 2 to 4, rows 1 and 2. Right and
    // bottom edges are exclusive throughout.
    ExcludeClipRect(DC, 2, 1, 5, 3);
    IntersectClipRect(DC, 1, 0, 8, 6);
    EXPECT_FALSE(RectVisible(DC, Rect(2, 1, 5, 3)));
    // One visible pixel is enough: (4, 2) is in the hole but (5, 2) is not.
    EXPECT_TRUE(RectVisible(DC, Rect(4, 2, 6, 3)));
    EXPECT_FALSE(RectVisible(DC, Rect(8, 0, 10, 6)));
    C->Brush()->SetColor(clRed);
    C->FillRect(Rect(0, 0, 10, 6));
    for (int Y = 0; Y < 6; ++Y)
        for (int X = 0; X < 10; ++X) {
            const bool Excluded = X >= 2 && X < 5 && Y >= 1 && Y < 3;
            const bool Outside = X < 1 || X >= 8;
            EXPECT_EQ(B->Pixel(X, Y), (Excluded || Outside) ? clWhite : clRed) << X << "," << Y;
        }
    TRect Box;
    // The box spans the outer limits and ignores the hole; the hole shows in the COMPLEXREGION
    // result.
    EXPECT_EQ(GetClipBox(DC, Box), COMPLEXREGION);
    EXPECT_EQ(Box, Rect(1, 0, 8, 6));
    // A null region removes clipping altogether, so the former hole is visible and the canvas
    // reports the whole bitmap.
    SelectClipRgn(DC, nullptr);
    EXPECT_TRUE(RectVisible(DC, Rect(2, 1, 3, 2)));
    EXPECT_EQ(C->ClipRect(), Rect(0, 0, 10, 6));
}

TEST(Graphics, SaveDCRestoresClippingAndAttributes)
{
    auto B = MakeBitmap(4, 4);
    HDC DC = B->Canvas()->Handle();
    SetTextColor(DC, 0x123456);
    const int Level = SaveDC(DC);
    IntersectClipRect(DC, 0, 0, 1, 1);
    SetTextColor(DC, 0x654321);
    EXPECT_FALSE(RectVisible(DC, Rect(2, 2, 3, 3)));
    // Restoring brings back the clip and the text colour together and uses up the saved state, so
    // the later call with -1 finds nothing to restore and fails.
    EXPECT_TRUE(RestoreDC(DC, Level));
    EXPECT_TRUE(RectVisible(DC, Rect(2, 2, 3, 3)));
    EXPECT_EQ(GetTextColor(DC), 0x123456u);
    EXPECT_FALSE(RestoreDC(DC, -1));
}

TEST(Graphics, MonochromePatternBrushTakesContextColoursAndBrushOrigin)
{
    // 2 x 2 checker: (0, 0) and (1, 1) black.
    TBitmap Pat(2, 2);
    Pat.Canvas()->SetPixel(0, 0, clBlack);
    Pat.Canvas()->SetPixel(1, 1, clBlack);
    // Made monochrome after drawing; the two pixels not set keep the white of a new bitmap.
    Pat.SetMonochrome(true);
    auto B = MakeBitmap(4, 2);
    HDC DC = B->Canvas()->Handle();
    HBRUSH Brush = CreatePatternBrush(Pat.Handle());
    HGDIOBJ Old = SelectObject(DC, Brush);
    SetTextColor(DC, 0x0000FF);  // red for black bits
    SetBkColor(DC, 0xFF0000);    // blue for white bits
    // The origin moves the pattern right by one: pixel x takes pattern column (x - 1) mod 2. At x
    // = 0 in row 0 that is column 1, a white bit, so blue comes first.
    SetBrushOrgEx(DC, 1, 0, nullptr);
    PatBlt(DC, 0, 0, 4, 2, PATCOPY);
    ExpectPicture(*B, 0, 0, {"BRBR", "RBRB"}, {{'R', clRed}, {'B', clBlue}});
    // The old brush goes back before the delete, because a brush still selected would not be freed
    // at once.
    SelectObject(DC, Old);
    DeleteObject(Brush);
}

TEST(Graphics, ColourPatternBrushRepeatsItsPixels)
{
    TBitmap Pat(2, 1);
    Pat.Canvas()->SetPixel(0, 0, clLime);
    Pat.Canvas()->SetPixel(1, 0, clNavy);
    auto B = MakeBitmap(5, 1);
    TCanvas* C = B->Canvas();
    C->Brush()->SetBitmap(&Pat);
    // The two-pixel pattern starts at x = 0 and is cut off at the fifth pixel, which is again
    // lime. Its own colours are used, not those of the context.
    C->FillRect(Rect(0, 0, 5, 1));
    ExpectPicture(*B, 0, 0, {"GNGNG"}, {{'G', clLime}, {'N', clNavy}});
    C->Brush()->SetBitmap(nullptr);
}

TEST(Graphics, RasterOperations)
{
    struct Case {
        uint32_t Rop;
        TColor Brush, Before, After;
    };
    // Each result follows from the bits: PATINVERT gives 0x404040 xor 0xFFFFFF = 0xBFBFBF, and the
    // last row gives 0x00FF00 and 0x0F0FFF = 0x000F00. DSTINVERT, BLACKNESS and WHITENESS do not
    // depend on the brush.
    const std::vector<Case> Cases = {
        {PATCOPY, 0x102030, 0xFFFFFF, 0x102030},
        {PATINVERT, 0x404040, 0xFFFFFF, 0xBFBFBF},
        {DSTINVERT, 0x000000, 0x0F0F0F, 0xF0F0F0},
        {BLACKNESS, 0xFFFFFF, 0x808080, 0x000000},
        {WHITENESS, 0x000000, 0x808080, 0xFFFFFF},
        {0x00A000C9, 0x00FF00, 0x0F0FFF, 0x000F00},  // PATAND: P & D
    };
    for (const Case& K : Cases) {
        auto B = MakeBitmap(3, 3, K.Before);
        TCanvas* C = B->Canvas();
        C->Brush()->SetColor(K.Brush);
        // Draws a single pixel in the middle, so that its neighbours show whether the operation
        // spills over.
        PatBlt(C->Handle(), 1, 1, 1, 1, K.Rop);
        EXPECT_EQ(B->Pixel(1, 1), K.After) << std::hex << K.Rop;
        EXPECT_EQ(B->Pixel(0, 0), K.Before) << std::hex << K.Rop;
        EXPECT_EQ(B->Pixel(2, 1), K.Before) << std::hex << K.Rop;
    }
}

TEST(Graphics, PatBltWithEmptyOrInvertedSizeDrawsNothing)
{
    auto B = MakeBitmap(4, 4);
    HDC DC = B->Canvas()->Handle();
    // A negative width is not flipped into the area to the left; like a zero height, it draws
    // nothing.
    PatBlt(DC, 3, 3, -2, 1, BLACKNESS);
    PatBlt(DC, 1, 1, 2, 0, BLACKNESS);
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 4; ++X) EXPECT_EQ(B->Pixel(X, Y), Sentinel);
}

TEST(Graphics, LinesOmitTheirEndPointAndXorUndoesItself)
{
    auto B = MakeBitmap(6, 6, clWhite);
    TCanvas* C = B->Canvas();
    C->Pen()->SetColor(clBlack);
    C->MoveTo(1, 1);
    // Covers x = 1 to 4. The diagonal below covers (0, 2), (1, 3) and (2, 4) and leaves out (3,
    // 5), although the pen position still moves there.
    C->LineTo(5, 1);
    C->MoveTo(0, 2);
    C->LineTo(3, 5);
    ExpectPicture(*B, 0, 0, {"......", ".KKKK.", "K.....", ".K....", "..K...", "......"},
                  {{'.', clWhite}, {'K', clBlack}});
    EXPECT_EQ(C->PenPos(), Point(3, 5));

    // Xor with white flips every colour bit, so the same line drawn twice restores what was there.
    // The first pass turns the earlier black line pixels white and white ones black.
    C->Pen()->SetColor(clWhite);
    C->Pen()->SetMode(pmXor);
    C->Polyline({Point(0, 4), Point(4, 4), Point(4, 0)});
    EXPECT_EQ(B->Pixel(0, 4), clBlack);   // white xor white
    EXPECT_EQ(B->Pixel(2, 4), clWhite);   // black xor white
    EXPECT_EQ(B->Pixel(4, 2), clBlack);
    EXPECT_EQ(B->Pixel(4, 1), clWhite);   // black xor white
    C->Polyline({Point(0, 4), Point(4, 4), Point(4, 0)});
    EXPECT_EQ(B->Pixel(0, 4), clWhite);
    EXPECT_EQ(B->Pixel(2, 4), clBlack);
    EXPECT_EQ(B->Pixel(4, 1), clBlack);
}

TEST(Graphics, RectangleFramesWithPenAndFillsWithBrush)
{
    auto B = MakeBitmap(6, 5);
    TCanvas* C = B->Canvas();
    C->Pen()->SetColor(clBlack);
    C->Brush()->SetColor(clYellow);
    // The frame lies inside the rectangle, on columns 0 to 4 and rows 0 to 3, and the brush fills
    // what is left within it.
    C->Rectangle(0, 0, 5, 4);
    C->Pen()->SetStyle(psClear);
    C->Brush()->SetColor(clLime);
    C->Rectangle(3, 3, 6, 5);  // without a pen: (3, 3) to (5, 4) exclusive
    ExpectPicture(*B, 0, 0, {"KKKKK.", "KYYYK.", "KYYYK.", "KKKGG.", "......"},
                  {{'.', Sentinel}, {'K', clBlack}, {'Y', clYellow}, {'G', clLime}});
}

TEST(Graphics, BitBltCopiesOverlappingAreasAndMapsMonochromeSources)
{
    auto B = MakeBitmap(5, 1);
    TCanvas* C = B->Canvas();
    for (int X = 0; X < 5; ++X) C->SetPixel(X, 0, RGB(X * 10, 0, 0));
    HDC DC = C->Handle();
    // Source and destination overlap, so the copy must act as if the source were read first: 0,
    // 10, 20, 30, 40 becomes 0, 0, 10, 20, 30. Copying pixel by pixel from the left would smear
    // the first value along the row.
    BitBlt(DC, 1, 0, 4, 1, DC, 0, 0, SRCCOPY);  // scroll right by one pixel
    for (int X = 1; X < 5; ++X) EXPECT_EQ(B->Pixel(X, 0), RGB((X - 1) * 10, 0, 0)) << X;

    BitBlt(DC, 0, 0, 2, 1, DC, 0, 0, SRCINVERT);  // x xor x
    EXPECT_EQ(B->Pixel(0, 0), clBlack);

    TBitmap Mono(2, 1);
    Mono.Canvas()->SetPixel(0, 0, clBlack);
    Mono.SetMonochrome(true);
    SetTextColor(DC, 0x00FF00);
    SetBkColor(DC, 0xFF0000);
    // The colours are taken from the destination context, not from the one that holds the
    // monochrome bitmap.
    BitBlt(DC, 3, 0, 2, 1, Mono.Canvas()->Handle(), 0, 0, SRCCOPY);
    EXPECT_EQ(B->Pixel(3, 0), clLime);  // black -> text colour
    EXPECT_EQ(B->Pixel(4, 0), clBlue);  // white -> background colour
}

TEST(Graphics, DrawEdgeRaisedSunkenFlatAndMono)
{
    struct Case {
        const char* Name;
        unsigned Edge, Flags;
        std::vector<std::string> Picture;
    };
    // Letters follow EdgeColors. At the top right and bottom left corners the right and bottom
    // lines win over the left and top ones. In the last case the missing left side lets the top
    // lines start at the first column, and the missing bottom lets the right lines run to the last
    // row.
    const std::vector<Case> Cases = {
        {"raised", EDGE_RAISED, BF_RECT, {"LLLLLD", "LHHHSD", "LH..SD", "LSSSSD", "DDDDDD"}},
        {"sunken", EDGE_SUNKEN, BF_RECT, {"SSSSSH", "SDDDLH", "SD..LH", "SLLLLH", "HHHHHH"}},
        {"sunken middle", EDGE_SUNKEN, BF_RECT | BF_MIDDLE, {"SSSSSH", "SDDDLH", "SDFFLH", "SLLLLH", "HHHHHH"}},
        {"raised inner only", BDR_RAISEDINNER, BF_RECT, {"HHHHHS", "H....S", "H....S", "H....S", "SSSSSS"}},
        {"flat", EDGE_RAISED, BF_RECT | BF_FLAT | BF_MIDDLE, {"SSSSSS", "SFFFFS", "SFFFFS", "SFFFFS", "SSSSSS"}},
        {"mono", BDR_SUNKENOUTER, BF_RECT | BF_MONO | BF_MIDDLE, {"KKKKKK", "KWWWWK", "KWWWWK", "KWWWWK", "KKKKKK"}},
        {"top and right", EDGE_RAISED, BF_TOP | BF_RIGHT, {"LLLLLD", "HHHHSD", "....SD", "....SD", "....SD"}},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        auto B = MakeBitmap(8, 7);
        // The 6 x 5 rectangle leaves a border one pixel wide in the 8 x 7 bitmap. The dots added
        // around each picture check that nothing is drawn outside the rectangle.
        TRect R = Rect(1, 1, 7, 6);
        DrawEdge(B->Canvas()->Handle(), R, K.Edge, K.Flags);
        std::vector<std::string> Framed = {"........"};
        for (const std::string& Row : K.Picture) Framed.push_back("." + Row + ".");
        Framed.push_back("........");
        ExpectPicture(*B, 0, 0, Framed, EdgeColors);
        // Without BF_ADJUST the rectangle must come back unchanged.
        EXPECT_EQ(R, Rect(1, 1, 7, 6));
    }
}

TEST(Graphics, DrawEdgeAdjustShrinksByTheLinesDrawn)
{
    auto B = MakeBitmap(10, 10);
    HDC DC = B->Canvas()->Handle();
    TRect R = Rect(0, 0, 10, 10);
    DrawEdge(DC, R, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // A sunken edge has two lines on each side, so each side moves in by 2.
    EXPECT_EQ(R, Rect(2, 2, 8, 8));
    DrawEdge(DC, R, BDR_RAISEDOUTER, BF_LEFT | BF_BOTTOM | BF_ADJUST);
    // A single outer line on two sides moves just those: left from 2 to 3 and bottom from 8 to 7.
    EXPECT_EQ(R, Rect(3, 2, 8, 7));
    // The width is zero, so nothing is drawn and the rectangle is not adjusted into a negative
    // size.
    TRect Empty = Rect(5, 5, 5, 9);
    DrawEdge(DC, Empty, EDGE_RAISED, BF_RECT | BF_ADJUST);
    EXPECT_EQ(Empty, Rect(5, 5, 5, 9));
    EXPECT_EQ(B->Pixel(5, 6), Sentinel);
}

TEST(Graphics, FocusRectangleXorsAlternatePixelsAndUndoesItself)
{
    auto B = MakeBitmap(7, 5, clWhite);
    HDC DC = B->Canvas()->Handle();
    // The colours matter because the dots are made by xor: white flips a pixel and black leaves it
    // alone.
    SetTextColor(DC, 0xFFFFFF);
    SetBkColor(DC, 0x000000);
    DrawFocusRect(DC, Rect(1, 1, 6, 5));
    // A border pixel is flipped where x + y is even: (1, 1), (3, 1) and (5, 1) at the top, (2, 4)
    // and (4, 4) at the bottom.
    ExpectPicture(*B, 0, 0, {".......", ".K.K.K.", ".......", ".K...K.", "..K.K.."}, {{'.', clWhite}, {'K', clBlack}});
    DrawFocusRect(DC, Rect(1, 1, 6, 5));
    for (int Y = 0; Y < 5; ++Y)
        for (int X = 0; X < 7; ++X) EXPECT_EQ(B->Pixel(X, Y), clWhite) << X << "," << Y;
}

TEST(Graphics, CanvasSelectsItsObjectsWhenTheHandleIsTaken)
{
    auto B = MakeBitmap(2, 2);
    TCanvas* C = B->Canvas();
    C->Brush()->SetColor(clRed);
    C->Font()->SetColor(clBlue);
    C->Pen()->SetMode(pmXor);
    HDC DC = C->Handle();
    // Taking the handle passes the canvas settings on to the context: the brush colour becomes the
    // background colour, the font colour the text colour and the pen mode the raster operation.
    EXPECT_EQ(GetBkColor(DC), 0x0000FFu);
    EXPECT_EQ(GetBkMode(DC), OPAQUE);
    EXPECT_EQ(GetTextColor(DC), 0xFF0000u);
    EXPECT_EQ(GetROP2(DC), R2_XORPEN);
    C->Brush()->SetStyle(bsClear);
    // The handle is taken again after the style change, so that the context reflects the clear
    // brush.
    EXPECT_EQ(GetBkMode(C->Handle()), TRANSPARENT);
    // The brush in the context paints with the colour set last.
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clLime);
    PatBlt(C->Handle(), 0, 0, 1, 1, PATCOPY);
    EXPECT_EQ(B->Pixel(0, 0), clLime);
}

TEST(Graphics, DeletingASelectedObjectWaitsUntilItIsDeselected)
{
    auto B = MakeBitmap(2, 1);
    HDC DC = B->Canvas()->Handle();
    HBRUSH Brush = CreateSolidBrush(0x00FFFF);
    SelectObject(DC, Brush);
    // The delete reports success at once, yet the brush stays usable while it is selected, as the
    // yellow pixel shows.
    EXPECT_TRUE(DeleteObject(Brush));
    PatBlt(DC, 0, 0, 1, 1, PATCOPY);
    EXPECT_EQ(B->Pixel(0, 0), clYellow);
    // Letting go of it frees it; the caller gets the stock brush back.
    EXPECT_EQ(SelectObject(DC, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
    PatBlt(DC, 1, 0, 1, 1, PATCOPY);
    EXPECT_EQ(B->Pixel(1, 0), clBlack);
    // Stock objects are shared and cannot be deleted.
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_BRUSH)));
}

TEST(Graphics, MemoryContextDrawsIntoTheSelectedBitmap)
{
    HDC Screen = GetScreenDC();
    HDC Mem = CreateCompatibleDC(Screen);
    HBITMAP Bmp = CreateCompatibleBitmap(Screen, 3, 2);
    // Keeps the bitmap the context started with, so it can be put back before Bmp is deleted.
    HGDIOBJ Old = SelectObject(Mem, Bmp);
    ASSERT_NE(Old, nullptr);
    // A bitmap lives in one context at a time.
    HDC Other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(Other, Bmp), nullptr);
    DeleteDC(Other);
    PatBlt(Mem, 0, 0, 3, 2, WHITENESS);
    EXPECT_EQ(GetPixel(Mem, 2, 1), 0xFFFFFFu);
    // Column 3 is just past the width of 3, so there is no pixel to read.
    EXPECT_EQ(GetPixel(Mem, 3, 1), CLR_INVALID);
    // A bitmap compatible with a fresh memory context is monochrome.
    HDC Fresh = CreateCompatibleDC(nullptr);
    HBITMAP MonoBmp = CreateCompatibleBitmap(Fresh, 2, 2);
    SelectObject(Fresh, MonoBmp);
    // A monochrome bitmap cannot hold grey, so this one is stored as black.
    SetPixel(Fresh, 0, 0, 0x808080);
    EXPECT_EQ(GetPixel(Fresh, 0, 0), 0x000000u);
    // The context goes first, so the bitmap is no longer selected when it is deleted.
    DeleteDC(Fresh);
    DeleteObject(MonoBmp);
    SelectObject(Mem, Old);
    DeleteObject(Bmp);
    DeleteDC(Mem);
    ReleaseScreenDC(Screen);
}

TEST(Graphics, MissingFontFamilyMeasuresAsDejaVuSans)
{
    TFont Default;  // "MS Sans Serif", -11
    TFont DejaVu;
    DejaVu.SetName("DejaVu Sans");
    // The two fonts differ in name alone. The default name resolves to the DejaVu Sans family, so
    // both must measure the same text alike. The negative height of -11 gives a pixel size of 11.
    EXPECT_EQ(ToQFont(Default).family(), QString("DejaVu Sans"));
    EXPECT_EQ(ToQFont(Default).pixelSize(), 11);
    auto B = MakeBitmap(1, 1);
    TCanvas* C = B->Canvas();
    const TSize A = C->TextExtent("Hello, world");
    C->Font()->Assign(&DejaVu);
    EXPECT_EQ(C->TextExtent("Hello, world"), A);
    EXPECT_GT(A.cx, 40);
    TTextMetric M;
    GetTextMetrics(C->Handle(), M);
    // Text extent and metrics have to agree, since the line height is ascent plus descent with
    // nothing added.
    EXPECT_EQ(M.tmHeight, A.cy);
    EXPECT_EQ(M.tmAscent + M.tmDescent, M.tmHeight);
    EXPECT_EQ(M.tmOverhang, 0);
    EXPECT_GT(M.tmAveCharWidth, 0);
    // The same description gives the same font object.
    EXPECT_EQ(FontHandle(Default), FontHandle(TFont()));
}

TEST(Graphics, PositiveFontHeightIsTheCellHeight)
{
    TFont F;
    F.SetHeight(20);
    // A positive height limits ascent and descent together, unlike a negative one, which sets the
    // pixel size. The fitted font may come out up to 3 pixels short of 20 but must not exceed it.
    const QFontMetrics& M = FontMetrics(F);
    EXPECT_LE(M.height(), 20);
    EXPECT_GE(M.height(), 17);
    F.SetStyle({fsBold});
    EXPECT_TRUE(ToQFont(F).bold());
}

TEST(Graphics, TextOutFillsItsBoxWhenOpaqueAndHonoursClipping)
{
    auto B = MakeBitmap(60, 20, clWhite);
    TCanvas* C = B->Canvas();
    C->Brush()->SetColor(clYellow);
    C->Font()->SetColor(clBlack);
    const TSize E = C->TextExtent("HHHH");
    ASSERT_LT(E.cx, 50);
    // Hides the right half of the text, so both the background box and the letters must stop at
    // the middle.
    ExcludeClipRect(C->Handle(), 2 + E.cx / 2, 0, 60, 20);
    C->TextOut(2, 3, "HHHH");
    int Dark = 0, Yellow = 0;
    for (int Y = 0; Y < 20; ++Y)
        for (int X = 0; X < 60; ++X) {
            const TColor P = B->Pixel(X, Y);
            const bool InBox = X >= 2 && X < 2 + E.cx / 2 && Y >= 3 && Y < 3 + E.cy;
            // Outside the visible half the bitmap must stay white. Inside it no pixel may be pure
            // white, because the opaque background turns the whole box yellow before the letters
            // go on.
            if (!InBox) {
                EXPECT_EQ(P, clWhite) << X << "," << Y;
                continue;
            }
            EXPECT_NE(P, clWhite) << X << "," << Y;
            if (P == clYellow) ++Yellow;
            // Yellow has full red and green, so low values in both mean letter strokes. The limit
            // of 100 leaves room for smoothed edges.
            if (GetRValue(P) < 100 && GetGValue(P) < 100) ++Dark;
        }
    EXPECT_GT(Dark, 5);
    EXPECT_GT(Yellow, 5);
    // The pen moves by the full text width, although half of the text was clipped.
    EXPECT_EQ(C->PenPos(), Point(2 + E.cx, 3));
}

TEST(Graphics, TransparentTextLeavesTheBackgroundAndAlignsRight)
{
    auto B = MakeBitmap(40, 20, clWhite);
    TCanvas* C = B->Canvas();
    C->Brush()->SetStyle(bsClear);
    // Taken after the brush is cleared, so the context has a transparent background. The alignment
    // set on it must hold for the canvas calls that follow.
    HDC DC = C->Handle();
    SetTextAlign(DC, TA_RIGHT | TA_BOTTOM);
    // With this alignment (38, 18) is the bottom right corner of the text, so the box reaches left
    // and up from there and excludes column 38 and row 18.
    C->TextOut(38, 18, "W");
    const TSize E = C->TextExtent("W");
    bool AnyDark = false;
    for (int Y = 0; Y < 20; ++Y)
        for (int X = 0; X < 40; ++X) {
            const TColor P = B->Pixel(X, Y);
            const bool InBox = X >= 38 - E.cx && X < 38 && Y >= 18 - E.cy && Y < 18;
            if (!InBox) {
                EXPECT_EQ(P, clWhite) << X << "," << Y;
            }
            if (P != clWhite) AnyDark = true;
        }
    EXPECT_TRUE(AnyDark);
}

TEST(Graphics, BitmapSurvivesResizeAfterTextAndKeepsPixels)
{
    TBitmap B(4, 4);
    B.Canvas()->SetPixel(1, 1, clRed);
    B.Canvas()->TextOut(0, 0, "x");  // the canvas now keeps a painter open
    // Resizing replaces the pixels under that open painter, so later drawing must go to the new
    // image. The added area comes out white.
    B.SetSize(30, 20);
    EXPECT_EQ(B.Pixel(29, 19), clWhite);
    B.Canvas()->Brush()->SetColor(clBlue);
    B.Canvas()->TextOut(0, 0, "x");
    B.SetSize(2, 2);
    EXPECT_EQ(B.Width(), 2);
    // After shrinking to 2 x 2, column 2 no longer exists and reads as invalid.
    EXPECT_EQ(B.Pixel(2, 0), static_cast<TColor>(CLR_INVALID));
    TBitmap Copy;
    Copy.Assign(&B);
    EXPECT_EQ(Copy.Pixel(1, 1), B.Pixel(1, 1));
}

TEST(Graphics, DrawCopiesOrSkipsTheTransparentColour)
{
    TBitmap Src(3, 1);
    Src.Canvas()->SetPixel(0, 0, clRed);
    Src.Canvas()->SetPixel(1, 0, clLime);
    Src.Canvas()->SetPixel(2, 0, clBlue);
    auto B = MakeBitmap(4, 2);
    TCanvas* C = B->Canvas();
    C->Draw(0, 0, &Src);
    Src.SetTransparent(true);
    Src.SetTransparentColor(clLime);
    // With lime transparent, the middle pixel of the strip is skipped and (2, 1) keeps what was
    // there; red and blue land at x = 1 and 3.
    C->Draw(1, 1, &Src);
    ExpectPicture(*B, 0, 0, {"RGB.", ".R.B"}, {{'.', Sentinel}, {'R', clRed}, {'G', clLime}, {'B', clBlue}});

    // BrushCopy replaces one colour by the brush colour.
    C->Brush()->SetColor(clYellow);
    // Red is replaced by yellow. Lime is copied here although the source has it as its transparent
    // colour.
    C->BrushCopy(Rect(0, 1, 3, 2), &Src, Rect(0, 0, 3, 1), clRed);
    ExpectPicture(*B, 0, 1, {"YGB"}, {{'Y', clYellow}, {'G', clLime}, {'B', clBlue}});
}

TEST(Graphics, TransparentColourDefaultsToTheBottomLeftPixel)
{
    TBitmap B(3, 3);
    B.Canvas()->SetPixel(0, 2, clTeal);
    // In automatic mode the colour is read from the bitmap, here from (0, 2). Setting a colour
    // explicitly switches the mode to fixed.
    EXPECT_EQ(B.TransparentMode(), tmAuto);
    EXPECT_EQ(B.TransparentColor(), clTeal);
    B.SetTransparentColor(clRed);
    EXPECT_EQ(B.TransparentMode(), tmFixed);
    EXPECT_EQ(B.TransparentColor(), clRed);
}

TEST(Graphics, NamedBitmapResourcesAndPngFiles)
{
    TBitmap B;
    EXPECT_THROW(B.LoadFromResourceName("GRAPHICS_TEST_MISSING"), EResNotFound);

    QImage Img(4, 2, QImage::Format_Indexed8);
    Img.setColorCount(2);
    Img.setColor(0, qRgb(0, 0, 0));
    Img.setColor(1, qRgb(255, 0, 0));
    Img.fill(1);
    // Index 0 is black and sits at the bottom right, so a picture loaded upside down or mirrored
    // would fail the pixel checks.
    Img.setPixel(3, 1, 0);
    QByteArray Bytes;
    QBuffer Buf(&Bytes);
    Buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Img.save(&Buf, "BMP"));
    RegisterBitmapResource("Graphics_Test_Strip", reinterpret_cast<const unsigned char*>(Bytes.constData()),
                           static_cast<size_t>(Bytes.size()));
    // Registered in mixed case and looked up in capitals, so names must match without regard to
    // case.
    EXPECT_TRUE(BitmapResourceExists("GRAPHICS_TEST_STRIP"));
    B.LoadFromResourceName("GRAPHICS_TEST_STRIP");
    EXPECT_EQ(B.Width(), 4);
    EXPECT_EQ(B.Height(), 2);
    EXPECT_EQ(B.Pixel(0, 0), clRed);
    EXPECT_EQ(B.Pixel(3, 1), clBlack);
    // The source has a colour table, and loading must not report it as a 24-bit picture.
    EXPECT_NE(B.PixelFormat(), pf24bit);

    const std::string Path = testing::TempDir() + "graphics_test.png";
    B.SaveToPngFile(Path);
    TBitmap Back;
    Back.LoadFromFile(Path);
    EXPECT_EQ(Back.Pixel(3, 1), clBlack);
    EXPECT_EQ(Back.Pixel(2, 1), clRed);
    std::remove(Path.c_str());
    // The file has just been removed, so loading fails. Saving an empty bitmap fails with the same
    // exception type.
    EXPECT_THROW(Back.LoadFromFile(Path), EInvalidGraphic);
    EXPECT_THROW(TBitmap().SaveToPngFile(Path), EInvalidGraphic);
}

TEST(Graphics, ContextsSharingAnImageTakeTurnsWithThePainter)
{
    QImage Img(40, 20, QImage::Format_RGB32);
    Img.fill(Qt::white);
    HDC A = CreateImageDC(&Img);
    HDC B = CreateImageDC(&Img);
    // Transparent mode keeps the background boxes out, so any pixel that is not white later comes
    // from a letter.
    SetBkMode(A, TRANSPARENT);
    SetBkMode(B, TRANSPARENT);
    EXPECT_TRUE(TextOut(A, 0, 0, "a"));
    EXPECT_TRUE(TextOut(B, 10, 0, "b"));  // ends A's painter first
    EXPECT_TRUE(TextOut(A, 20, 0, "c"));
    // Ends the painter that is still open on the image. Qt does not allow an image to be replaced
    // while a painter is active on it.
    GdiFlushImage(&Img);
    Img = QImage(80, 30, QImage::Format_RGB32);
    Img.fill(Qt::white);
    // (60, 10) lies outside the old 40 x 20 image, so the letter can appear only if the context
    // picks up the new image behind the same pointer.
    EXPECT_TRUE(TextOut(B, 60, 10, "d"));
    bool Drawn = false;
    for (int Y = 10; Y < 30; ++Y)
        for (int X = 60; X < 80; ++X) Drawn = Drawn || Img.pixel(X, Y) != qRgb(255, 255, 255);
    EXPECT_TRUE(Drawn);
    DeleteDC(A);
    DeleteDC(B);
}

TEST(Graphics, HatchBrushLeavesGapsWhenTransparent)
{
    auto B = MakeBitmap(9, 9, clWhite);
    TCanvas* C = B->Canvas();
    C->Brush()->SetColor(clRed);
    C->Brush()->SetStyle(bsCross);
    C->FillRect(Rect(0, 0, 9, 9));
    for (int I = 0; I < 9; ++I) {
        // The lines of the cross run through row 4 and column 4 of the pattern; the gaps between
        // them stay white.
        EXPECT_EQ(B->Pixel(I, 4), clRed) << I;
        EXPECT_EQ(B->Pixel(4, I), clRed) << I;
    }
    EXPECT_EQ(B->Pixel(0, 0), clWhite);
    EXPECT_EQ(B->Pixel(5, 6), clWhite);
    // In opaque mode the same brush paints its gaps in the background colour, so (0, 0) turns lime
    // while the lines stay red.
    SetBkMode(C->Handle(), OPAQUE);
    SetBkColor(C->Handle(), 0x00FF00);
    FillRect(C->Handle(), Rect(0, 0, 9, 9), C->Brush()->Handle());
    EXPECT_EQ(B->Pixel(0, 0), clLime);
    EXPECT_EQ(B->Pixel(4, 0), clRed);
}

TEST(Graphics, WidePenCoversItsWidthAcrossTheLine)
{
    auto B = MakeBitmap(6, 6, clWhite);
    TCanvas* C = B->Canvas();
    C->Pen()->SetWidth(2);
    C->Pen()->SetColor(clBlack);
    C->MoveTo(1, 3);
    C->LineTo(5, 3);
    C->MoveTo(0, 0);
    // With x = 0 the first of the two columns would be at -1, outside the bitmap, so one column is
    // left. The end point is omitted here too, so rows 0 and 1 are drawn.
    C->LineTo(0, 2);
    // Width / 2 = 1 pixel before the line, the rest on and after it.
    ExpectPicture(*B, 0, 0, {"K.....", "K.....", ".KKKK.", ".KKKK.", "......", "......"},
                  {{'.', clWhite}, {'K', clBlack}});
}

TEST(Graphics, CopyRectScalesToTheDestination)
{
    TBitmap Src(2, 1);
    Src.Canvas()->SetPixel(0, 0, clRed);
    Src.Canvas()->SetPixel(1, 0, clBlue);
    auto B = MakeBitmap(5, 2);
    // Each source pixel becomes a block of 2 x 2, and column 4 lies outside the destination and
    // keeps its colour.
    B->Canvas()->CopyRect(Rect(0, 0, 4, 2), Src.Canvas(), Rect(0, 0, 2, 1));
    ExpectPicture(*B, 0, 0, {"RRBB.", "RRBB."}, {{'.', Sentinel}, {'R', clRed}, {'B', clBlue}});
}
