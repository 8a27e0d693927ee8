// The shared drawing and measuring routines, checked pixel by pixel on
// bitmaps.
#include "grid/GridDraw.h"

#include "toolkit/Font.h"
#include "toolkit/Graphics.h"
#include "toolkit/SysUtils.h"
#include "tests/common/Bitmaps.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// One letter per pixel: H button highlight, L 3D light, S button shadow,
// D 3D dark shadow, F button face, . untouched.
void ExpectPicture(const TBitmap& B, int X0, int Y0, const std::vector<std::string>& Rows)
{
    static const std::map<char, TColor> Colors = {
        {'H', clBtnHighlight}, {'L', cl3DLight}, {'S', clBtnShadow},
        {'D', cl3DDkShadow},   {'F', clBtnFace}, {'.', Sentinel},
    };
    for (int Y = 0; Y < static_cast<int>(Rows.size()); ++Y)
        for (int X = 0; X < static_cast<int>(Rows[Y].size()); ++X)
            EXPECT_EQ(B.Pixel(X0 + X, Y0 + Y), ColorToRGB(Colors.at(Rows[Y][X])))
                << "pixel (" << X0 + X << ", " << Y0 + Y << ") should be '" << Rows[Y][X] << "'";
}

} // namespace

TEST(GridDraw, FramesAndEdges)
{
    struct Case {
        const char* Name;
        bool Pressed;
        unsigned Flags;  // 15 = Paint3DFrame
        std::vector<std::string> Picture;  // of the 6 x 5 rectangle at (1, 1), with a margin
    };
    const std::vector<Case> Cases = {
        // Highlight then light on top and left, dark shadow then shadow on
        // bottom and right: a push button.
        {"raised frame", false, BF_RECT,
         {"........", ".HHHHHD.", ".HLLLSD.", ".HL..SD.", ".HSSSSD.", ".DDDDDD.", "........"}},
        {"pressed frame", true, BF_RECT,
         {"........", ".SSSSSS.", ".S....S.", ".S....S.", ".S....S.", ".SSSSSS.", "........"}},
        // Open on the right: only the bottom moves in between the passes.
        {"raised left top bottom", false, BF_LEFT | BF_TOP | BF_BOTTOM,
         {"........", ".HHHHHH.", ".HLLLLL.", ".HL.....", ".HSSSSS.", ".DDDDDD.", "........"}},
        {"pressed left top bottom", true, BF_LEFT | BF_TOP | BF_BOTTOM,
         {"........", ".SSSSSS.", ".S......", ".S......", ".S......", ".SSSSSS.", "........"}},
        {"raised top right", false, BF_TOP | BF_RIGHT,
         {"........", ".HHHHHD.", ".LLLLSD.", ".....SD.", ".....SD.", ".....SD.", "........"}},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        auto B = MakeBitmap(8, 7);
        const TRect R = Rect(1, 1, 7, 6);
        if (K.Flags == BF_RECT)
            Paint3DFrame(B->Canvas()->Handle(), R, K.Pressed);
        else
            Paint3DEdges(B->Canvas()->Handle(), R, K.Pressed, K.Flags);
        ExpectPicture(*B, 0, 0, K.Picture);
    }
}

TEST(GridDraw, DropDownAndEllipsisButtons)
{
    // Black runs (y, first x, last x) relative to the button's top-left.
    using TRuns = std::vector<std::tuple<int, int, int>>;
    struct Case {
        const char* Name;
        bool Ellipsis;
        int W, H;
        bool Pressed;
        TRuns Black;
    };
    const std::vector<Case> Cases = {
        {"drop-down 16", false, 16, 16, false, {{6, 4, 10}, {7, 5, 9}, {8, 6, 8}, {9, 7, 7}}},
        {"drop-down 16 pressed", false, 16, 16, true, {{7, 5, 11}, {8, 6, 10}, {9, 7, 9}, {10, 8, 8}}},
        {"drop-down 17 wide", false, 17, 17, false, {{6, 5, 11}, {7, 6, 10}, {8, 7, 9}, {9, 8, 8}}},
        {"ellipsis 16", true, 16, 16, false, {{7, 4, 5}, {7, 7, 8}, {7, 10, 11}, {8, 4, 5}, {8, 7, 8}, {8, 10, 11}}},
        {"ellipsis 16 pressed", true, 16, 16, true,
         {{8, 5, 6}, {8, 8, 9}, {8, 11, 12}, {9, 5, 6}, {9, 8, 9}, {9, 11, 12}}},
    };
    const int X0 = 3, Y0 = 2;  // away from the bitmap's origin
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        auto B = MakeBitmap(K.W + 6, K.H + 4);
        const TRect R = Bounds(X0, Y0, K.W, K.H);
        if (K.Ellipsis)
            PaintEllipsisButton(B->Canvas()->Handle(), R, K.Pressed);
        else
            PaintDropDownButton(B->Canvas()->Handle(), R, K.Pressed);
        std::set<std::pair<int, int>> Black;
        for (const auto& [Y, A, Z] : K.Black)
            for (int X = A; X <= Z; ++X) Black.insert({X, Y});
        // The face around the glyph: a raised two-pixel edge (3D light then
        // highlight on top and left, dark shadow then shadow on bottom and
        // right, where bottom and right own the corners they share) or,
        // pressed, a flat shadow frame; button face inside.
        const TColor OuterTL = ColorToRGB(K.Pressed ? clBtnShadow : cl3DLight);
        const TColor OuterBR = ColorToRGB(K.Pressed ? clBtnShadow : cl3DDkShadow);
        const TColor InnerTL = ColorToRGB(K.Pressed ? clBtnFace : clBtnHighlight);
        const TColor InnerBR = ColorToRGB(K.Pressed ? clBtnFace : clBtnShadow);
        const auto Expected = [&](int X, int Y) -> TColor {
            if (Black.count({X, Y}) == 1) return clBlack;
            if (X == K.W - 1 || Y == K.H - 1) return OuterBR;
            if (X == 0 || Y == 0) return OuterTL;
            if (X == K.W - 2 || Y == K.H - 2) return InnerBR;
            if (X == 1 || Y == 1) return InnerTL;
            return ColorToRGB(clBtnFace);
        };
        for (int Y = 0; Y < B->Height(); ++Y)
            for (int X = 0; X < B->Width(); ++X) {
                const TColor Want = PtInRect(R, Point(X, Y)) ? Expected(X - X0, Y - Y0) : Sentinel;
                EXPECT_EQ(B->Pixel(X, Y), Want) << "at " << X - X0 << "," << Y - Y0 << " of the button";
            }
    }
}

TEST(GridDraw, InvertCheckerRectIsAnchoredAtTheContextOrigin)
{
    auto B = MakeBitmap(14, 9, clWhite);
    TCanvas* C = B->Canvas();
    // The inspector's colours: black text leaves the "black" checker pixels
    // alone, the 0x404040 background is xor-ed into the others.
    C->Font()->SetColor(clBlack);
    C->Brush()->SetColor(static_cast<TColor>(0x404040));
    HDC DC = C->Handle();
    SetBrushOrgEx(DC, 1, 0, nullptr);
    const TRect R = Rect(3, 2, 11, 7);  // odd X + Y: a checker anchored at R would flip
    InvertCheckerRect(DC, R);
    for (int Y = 0; Y < 9; ++Y)
        for (int X = 0; X < 14; ++X) {
            const bool Xored = PtInRect(R, Point(X, Y)) && (X + Y) % 2 == 1;
            EXPECT_EQ(B->Pixel(X, Y), Xored ? static_cast<TColor>(0xBFBFBF) : clWhite) << X << "," << Y;
        }
    // The brush that was selected before is selected again.
    PatBlt(DC, 0, 0, 1, 1, PATCOPY);
    EXPECT_EQ(B->Pixel(0, 0), static_cast<TColor>(0x404040));
    // Twice restores the pixels.
    InvertCheckerRect(DC, R);
    EXPECT_EQ(B->Pixel(4, 2), clWhite);
    // Nothing for an empty or inverted rectangle.
    InvertCheckerRect(DC, Rect(8, 8, 3, 9));
    EXPECT_EQ(B->Pixel(4, 8), clWhite);
}

TEST(GridDraw, CheckerBitmapIsFreedAtShutdownAndMadeAgainOnNextUse)
{
    const auto Invert = [] {
        auto B = MakeBitmap(4, 2, clWhite);
        B->Canvas()->Font()->SetColor(clBlack);
        B->Canvas()->Brush()->SetColor(clWhite);
        InvertCheckerRect(B->Canvas()->Handle(), Rect(0, 0, 4, 2));
        std::string Row;
        for (int Y = 0; Y < 2; ++Y)
            for (int X = 0; X < 4; ++X) Row += B->Pixel(X, Y) == clWhite ? 'w' : B->Pixel(X, Y) == clBlack ? 'k' : '?';
        return Row;
    };
    EXPECT_EQ(Invert(), "wkwkkwkw");
    // Shutdown frees the shared bitmap and forgets it; the next call must
    // build a new one, not draw with the freed one (which the sanitizer run
    // reports as a use after free).
    RunExitProcs();
    EXPECT_EQ(Invert(), "wkwkkwkw");
}

TEST(GridDraw, TextMatches)
{
    struct Case {
        const char* Search;
        const char* Text;
        bool WholeText, MatchCase, Result;
    };
    const std::vector<Case> Cases = {
        {"ELL", "Hello", false, false, true},
        {"ELL", "Hello", false, true, false},
        {"ell", "Hello", false, true, true},
        {"xyz", "Hello", false, false, false},
        {"", "Hello", false, false, false},
        {"", "", false, true, false},
        {"hello", "HELLO", true, false, true},
        {"hello", "HELLO", true, true, false},
        {"Hell", "Hello", true, false, false},
        {"Hello", "Hello", true, true, true},
        {"\xC3\xA9t\xC3\xA9", "L'\xC3\x89T\xC3\x89 1999", false, false, true},   // "été" in "L'ÉTÉ 1999"
        {"\xC3\xA9t\xC3\xA9", "L'\xC3\x89T\xC3\x89 1999", false, true, false},
        {"stra\xC3\x9F" "e", "Hauptstrasse", false, false, true},
    };
    for (const Case& K : Cases)
        EXPECT_EQ(TextMatches(K.Search, K.Text, K.WholeText, K.MatchCase), K.Result)
            << "'" << K.Search << "' in '" << K.Text << "' whole " << K.WholeText << " case " << K.MatchCase;
}

TEST(GridDraw, IntArrayHelpers)
{
    EXPECT_EQ(IntArrayMin({7}), 7);
    EXPECT_EQ(IntArrayMax({-7}), -7);
    EXPECT_EQ(IntArrayMin({3, -2, 5, -2, 9}), -2);
    EXPECT_EQ(IntArrayMax({3, -2, 5, 9, 9}), 9);
    EXPECT_EQ(IntArrayMin({}), 0);
    EXPECT_EQ(IntArrayMax({}), 0);
    const std::vector<int> V = {4, 1, 8};
    EXPECT_EQ(IntArrayMax(V), 8);

    int A[5] = {9, 9, 9, 9, 9};
    FillIntArray(A, 0, 2);
    EXPECT_EQ(A[0], 9);
    FillIntArray(A + 1, 3, 2);
    EXPECT_EQ(std::vector<int>(A, A + 5), (std::vector<int>{9, 2, 2, 2, 9}));
}

TEST(GridDraw, FontMeasurements)
{
    TFont F;
    const int Digit = [&] {
        TBitmap B(1, 1);
        B.Canvas()->Font()->Assign(&F);
        return B.Canvas()->TextWidth("0");
    }();
    ASSERT_GT(Digit, 0);
    EXPECT_EQ(GetFontWidth(&F, 0), 4);  // overhang 0 + 4
    EXPECT_EQ(GetFontWidth(&F, 10), 10 * Digit + 4);

    // The default font measures as DejaVu Sans, the family it falls back to.
    TFont DejaVu;
    DejaVu.SetName("DejaVu Sans");
    EXPECT_EQ(GetFontHeight(&F), GetFontHeight(&DejaVu));

    int Last = 0;
    for (int Height : {-8, -11, -16, -24, -40}) {
        F.SetHeight(Height);
        const int H = GetFontHeight(&F);
        EXPECT_GE(H, -Height) << Height;
        EXPECT_GT(H, Last) << Height;
        Last = H;
    }
    F.SetSize(8);
    F.SetStyle({fsBold});
    EXPECT_GT(GetFontWidth(&F, 5), GetFontWidth(&F, 4));
}
