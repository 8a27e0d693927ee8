/*
 * Checks the small value helpers and enumerations of the grid through tables of cases. Cell
 * comparison is tried in both argument orders. The two scroll conversions are driven from separate
 * tables, one for each direction, with the rounding and the empty range pinned by numbers. The
 * ordinals and set bits are compared with literal values, so reordering an enumeration breaks a
 * test here.
 */
#include "grid/GridTypes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST(GridTypes, CellEmptyAndEqual)
{
    struct Case {
        TGridCell A;
        TGridCell B;
        bool AEmpty;
        bool Equal;
    };
    // One coordinate of -1 is enough to make a cell empty, yet two empty cells are equal only when
    // both coordinates match: (-1,5) and (5,-1) are both empty and still differ.
    const std::vector<Case> Cases = {
        {GridCell(5, -1), GridCell(5, -1), true, true},
        {GridCell(-1, 5), GridCell(5, -1), true, false},
        {GridCell(-1, -1), GridCell(-1, -1), true, true},
        {GridCell(0, 0), GridCell(0, 0), false, true},
        {GridCell(2, 3), GridCell(2, 3), false, true},
        {GridCell(2, 3), GridCell(3, 2), false, false},
        {GridCell(-2, 0), GridCell(-2, 1), false, false},   // only -1 means "no cell"
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "(" << C.A.Col << "," << C.A.Row << ") vs (" << C.B.Col << ","
                                        << C.B.Row << ")");
        EXPECT_EQ(IsCellEmpty(C.A), C.AEmpty);
        EXPECT_EQ(IsCellEqual(C.A, C.B), C.Equal);
        EXPECT_EQ(IsCellEqual(C.B, C.A), C.Equal);
    }
}

TEST(GridTypes, ScrollScalingRoundsToNearest)
{
    struct Case {
        int Value, Min, Max;
        int Expected;
    };
    // The result is (Value - Min) * 10000 / (Max - Min), so 15 in 10..20 gives 5 * 10000 / 10 =
    // 5000. An empty range yields 0 whatever the value, which avoids a division by zero.
    const std::vector<Case> ToInfo = {
        {50, 0, 100, 5000},
        {0, 7, 7, 0},
        {123456, 7, 7, 0},
        {-5, 7, 7, 0},
        {1, 0, 3, 3333},       // 3333.33 rounds down
        {2, 0, 3, 6667},       // 6666.67 rounds up
        {15, 10, 20, 5000},    // measured from Min
        {5, 10, 20, -5000},    // below Min goes negative
        {-1, 0, 20000, -1},    // -0.5 rounds away from zero
        {1, 0, 20000, 1},      // 0.5 rounds away from zero
        {-50, -100, 0, 5000},  // negative range
        {2000000000, 0, 2000000000, 10000},   // 64-bit intermediate product
    };
    for (const Case& C : ToInfo) {
        SCOPED_TRACE(testing::Message() << "PosToScrollInfo(" << C.Value << "," << C.Min << "," << C.Max << ")");
        EXPECT_EQ(PosToScrollInfo(C.Value, C.Min, C.Max), C.Expected);
    }
    // The way back is Min + Value * (Max - Min) / 10000, so 2500 in 10..30 gives 10 + 5 = 15.
    const std::vector<Case> ToPos = {
        {5000, 0, 100, 50},
        {3333, 0, 10, 3},      // 3.333
        {6667, 0, 10, 7},      // 6.667
        {5000, 0, 1, 1},       // 0.5 rounds up
        {-5000, 0, 1, -1},     // -0.5 rounds away from zero
        {10000, 7, 7, 7},      // empty range stays at Min
        {2500, 10, 30, 15},
        {5000, -100, 0, -50},
        {10000, 0, 2000000000, 2000000000},
    };
    for (const Case& C : ToPos) {
        SCOPED_TRACE(testing::Message() << "ScrollInfoToPos(" << C.Value << "," << C.Min << "," << C.Max << ")");
        EXPECT_EQ(ScrollInfoToPos(C.Value, C.Min, C.Max), C.Expected);
    }
}

TEST(GridTypes, EnumerationsAndSetsHaveTheirStoredValues)
{
    // One byte per enumeration is part of the contract, so an added enumerator must not widen its
    // type.
    static_assert(sizeof(TGridEditStyle) == 1 && sizeof(TGridCheckKind) == 1 && sizeof(TGridCheckStyle) == 1 &&
                  sizeof(TGridStyle) == 1 && sizeof(TGridCursorKey) == 1 && sizeof(TGridSortDirection) == 1);
    // The ordinals are what a form description stores.
    const std::vector<std::pair<int, int>> Ordinals = {
        {geSimple, 0}, {geEllipsis, 1}, {gePickList, 2}, {geDataList, 3}, {geUserDefine, 4},
        {gcNone, 0}, {gcCheckBox, 1}, {gcRadioButton, 2}, {gcUserDefine, 3},
        {csFlat, 0}, {cs3D, 1}, {csWin95, 2},
        {gsHorzLine, 0}, {gsVertLine, 1}, {gsFullHorzLine, 2}, {gsFullVertLine, 3}, {gsListViewLike, 4}, {gsDotLines, 5},
        {gkArrows, 0}, {gkTabs, 1}, {gkReturn, 2}, {gkMouse, 3}, {gkMouseMove, 4}, {gkMouseWheel, 5},
        {sdNone, 0}, {sdAscending, 1}, {sdDescending, 2},
        {taLeftJustify, 0}, {taRightJustify, 1}, {taCenter, 2},
        {cbUnchecked, 0}, {cbChecked, 1}, {cbGrayed, 2},
    };
    for (size_t I = 0; I < Ordinals.size(); ++I) EXPECT_EQ(Ordinals[I].first, Ordinals[I].second) << "entry " << I;

    EXPECT_EQ((TGridStyles{gsHorzLine, gsVertLine}.Bits()), 3u);
    // A member's bit is 1 shifted by its ordinal: gkArrows is 1 and gkMouse is 8, together 9.
    EXPECT_EQ((TGridCursorKeys{gkArrows, gkMouse}.Bits()), 9u);
    EXPECT_EQ((TGridCursorKeys{gkArrows, gkTabs, gkMouse}.Bits()), 11u);
    EXPECT_EQ((TGridStyles{gsListViewLike, gsDotLines}.Bits()), 48u);
}
