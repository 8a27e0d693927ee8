#include "toolkit/Types.h"

#include <gtest/gtest.h>

TEST(MulDiv, RoundsHalvesAwayFromZero)
{
    struct Case { int A, B, C, Expected; };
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
    EXPECT_FALSE(IntersectRect(R, Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)));  // touching only
    EXPECT_EQ(R, Rect(0, 0, 0, 0));
    EXPECT_TRUE(UnionRect(R, Rect(3, 3, 3, 9), Rect(1, 2, 4, 5)));           // empty operand
    EXPECT_EQ(R, Rect(1, 2, 4, 5));
    EXPECT_TRUE(UnionRect(R, Rect(0, 0, 2, 2), Rect(5, 5, 6, 6)));
    EXPECT_EQ(R, Rect(0, 0, 6, 6));
    EXPECT_TRUE(PtInRect(Rect(0, 0, 10, 10), Point(0, 9)));
    EXPECT_FALSE(PtInRect(Rect(0, 0, 10, 10), Point(10, 5)));
    EXPECT_TRUE(IsRectEmpty(Rect(5, 0, 4, 10)));
}

TEST(Color, SystemColoursResolveToFixedValues)
{
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
    EXPECT_EQ(ColorToRGB(clWindow), RGB(255, 255, 255));
    EXPECT_EQ(ColorToRGB(clBtnHighlight), RGB(255, 255, 255));
    EXPECT_NE(ColorToRGB(cl3DDkShadow), ColorToRGB(clBtnShadow));
    EXPECT_EQ(ColorToRGB(clNone), clBlack);
}
