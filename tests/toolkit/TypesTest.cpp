/*
 * Pins down exact results of the toolkit's integer scaling, rectangle and colour functions, so
 * that a change in rounding, edge handling or palette shows up as a failed value. The scaling and
 * colour tests walk a table and stream the operands or the colour's name into the failure, and
 * since they use EXPECT, one bad row does not hide the rows after it. The rectangle test instead
 * passes one result variable from call to call, so its order matters. The tests share no state
 * with one another.
 */
#include "toolkit/Types.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

TEST(MulDiv, RoundsHalvesAwayFromZero)
{
    struct Case { int A, B, C, Expected; };
    // Rounding works on the magnitude and the sign follows: taking the floor of x + 0.5 would pass
    // 2.5 -> 3 but turn -2.5 into -2. The failure value -1 is also a legitimate quotient, for
    // example of 1 * -1 / 1, so the result alone does not tell the two apart.
    const Case Cases[] = {
        {3333, 10, 10000, 3},      // 3.333
        {5, 1, 2, 3},              // 2.5 -> 3
        {-5, 1, 2, -3},            // -2.5 -> -3
        {5, -1, 2, -3},
        {-5, -1, 2, 3},
        {5, 1, -2, -3},
        {7, 1, 3, 2},              // 2.333
        {8, 1, 3, 3},              // 2.667
        {-8, 1, 3, -3},
        {2000000000, 2, 4, 1000000000}, // the product needs 64 bits
        {1, 1, 0, -1},             // division by zero
        {2147483647, 2, 1, -1},    // result beyond 32 bits
        {0, 100, 7, 0},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(MulDiv(C.A, C.B, C.C), C.Expected) << C.A << "*" << C.B << "/" << C.C;
}

TEST(Rect, IntersectionUnionAndContainment)
{
    TRect R;
    EXPECT_TRUE(IntersectRect(R, Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)));
    EXPECT_EQ(R, Rect(5, 5, 10, 10));
    // Right and Bottom are exclusive: the overlap would run from X 10 to X 10, which is no pixels.
    EXPECT_FALSE(IntersectRect(R, Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)));  // touching only
    // R still held (5, 5, 10, 10) from the call before, so this proves that a failed intersection
    // clears it.
    EXPECT_EQ(R, Rect(0, 0, 0, 0));
    // The first operand has no width and is left out altogether; counting its Bottom of 9 would
    // give (1, 2, 4, 9).
    EXPECT_TRUE(UnionRect(R, Rect(3, 3, 3, 9), Rect(1, 2, 4, 5)));           // empty operand
    EXPECT_EQ(R, Rect(1, 2, 4, 5));
    // The union is the bounding box, including the gap between the two.
    EXPECT_TRUE(UnionRect(R, Rect(0, 0, 2, 2), Rect(5, 5, 6, 6)));
    EXPECT_EQ(R, Rect(0, 0, 6, 6));
    EXPECT_TRUE(PtInRect(Rect(0, 0, 10, 10), Point(0, 9)));
    EXPECT_FALSE(PtInRect(Rect(0, 0, 10, 10), Point(10, 5)));
    // Right lies left of Left here, and an inverted rectangle counts as empty despite its height
    // of 10.
    EXPECT_TRUE(IsRectEmpty(Rect(5, 0, 4, 10)));
}

TEST(Color, ConstantsAndSystemColoursResolveToFixedValues)
{
    struct Case {
        const char* Name;
        TColor Color;
        TColor Rgb;   // 0x00BBGGRR
    };
    // Red sits in the low byte, so RGB(0, 120, 215) is 0xD77800 and clMaroon is 0x000080.
    const std::vector<Case> Cases = {
        {"clBlack", clBlack, 0x000000},      {"clMaroon", clMaroon, 0x000080}, {"clGreen", clGreen, 0x008000},
        {"clOlive", clOlive, 0x008080},      {"clNavy", clNavy, 0x800000},     {"clPurple", clPurple, 0x800080},
        {"clTeal", clTeal, 0x808000},        {"clGray", clGray, 0x808080},     {"clSilver", clSilver, 0xC0C0C0},
        {"clRed", clRed, 0x0000FF},          {"clLime", clLime, 0x00FF00},     {"clYellow", clYellow, 0x00FFFF},
        {"clBlue", clBlue, 0xFF0000},        {"clFuchsia", clFuchsia, 0xFF00FF}, {"clAqua", clAqua, 0xFFFF00},
        {"clWhite", clWhite, 0xFFFFFF},
        {"clBtnFace", clBtnFace, RGB(240, 240, 240)},
        {"clWindow", clWindow, RGB(255, 255, 255)},
        {"clWindowText", clWindowText, RGB(0, 0, 0)},
        {"clBtnText", clBtnText, RGB(0, 0, 0)},
        {"clHighlight", clHighlight, RGB(0, 120, 215)},
        {"clHighlightText", clHighlightText, RGB(255, 255, 255)},
        {"clGrayText", clGrayText, RGB(109, 109, 109)},
        {"clBtnShadow", clBtnShadow, RGB(160, 160, 160)},
        {"clBtnHighlight", clBtnHighlight, RGB(255, 255, 255)},
        {"cl3DDkShadow", cl3DDkShadow, RGB(105, 105, 105)},
        {"cl3DLight", cl3DLight, RGB(227, 227, 227)},
        {"clInfoText", clInfoText, RGB(0, 0, 0)},
        {"clInfoBk", clInfoBk, RGB(255, 255, 225)},
        {"clWindowFrame", clWindowFrame, RGB(100, 100, 100)},
        {"clNone", clNone, clBlack},
        {"clDefault", clDefault, clWhite},
    };
    for (const Case& C : Cases) EXPECT_EQ(ColorToRGB(C.Color), C.Rgb) << C.Name;

    // A system colour is its index with the high byte set, and stays apart
    // from every plain colour.
    EXPECT_EQ(static_cast<uint32_t>(clBtnFace), 0xFF00000Fu);
    EXPECT_EQ(static_cast<uint32_t>(cl3DLight), 0xFF000016u);
    EXPECT_EQ(ColorToRGB(SysColor(200)), clBlack);   // unknown index

    // The 3D edges are told apart pixel by pixel, so their five colours
    // must all differ.
    const TColor Edge[] = {clBtnFace, clBtnHighlight, cl3DLight, clBtnShadow, cl3DDkShadow};
    // Starting J at I + 1 compares each pair once, ten in all, and never a colour with itself.
    for (size_t I = 0; I < std::size(Edge); ++I)
        for (size_t J = I + 1; J < std::size(Edge); ++J) EXPECT_NE(ColorToRGB(Edge[I]), ColorToRGB(Edge[J]));
}
