// Ordering the table by clicks on the headers: off by default; on, a click
// orders by the column's field, a second reverses, a third goes back to key
// order, and the header shows the mark of the order the table has.
#include "DBGridFixture.h"

namespace {

class DBGridSort : public DBGridTest {
protected:
    // The pixels of the header section over column Col.
    std::vector<TColor> SectionPixels(int Col)
    {
        Paint();
        const TRect C = Grid->GetColumnRect(Col);
        const TRect H = Grid->GetHeaderRect();
        std::vector<TColor> P;
        for (int Y = H.Top; Y < H.Bottom; ++Y)
            for (int X = C.Left; X < C.Right; ++X) P.push_back(Grid->ClientPixel(X, Y));
        return P;
    }
    void ClickHeader(int Col)
    {
        const TRect C = Grid->GetColumnRect(Col);
        Click((C.Left + C.Right) / 2, Grid->GetHeaderRect().Top + 5);
    }
    TGridSortDirection Mark(int Col)
    {
        const TRect C = Grid->GetColumnRect(Col);
        return Grid->GetSortDirection(Grid->GetSectionAt((C.Left + C.Right) / 2, Grid->GetHeaderRect().Top + 5));
    }
};

TEST_F(DBGridSort, HeaderClicksCycleTheOrderAndTheMarkFollowsIt)
{
    OpenNumbers(30, 5);
    ASSERT_EQ(Grid->Columns()->Items(1)->Field()->FieldName(), "name");
    const std::vector<TColor> Plain = SectionPixels(1);
    int Clicks = 0;
    Grid->OnHeaderClick = [&](TObject*, TGridHeaderSection*) { ++Clicks; };

    // Off, as the data grid's headers are by default, a click does nothing.
    EXPECT_FALSE(Grid->SortOnHeaderClick());
    ClickHeader(1);
    EXPECT_EQ(Clicks, 0);
    EXPECT_EQ(Table->IndexFieldNames(), "");
    EXPECT_EQ(RowIds(), Ids(1, 5));

    Grid->SetSortOnHeaderClick(true);
    EXPECT_EQ(Mark(1), sdNone);
    // Names are texts: n1, n10 .. n19, n2, n20 .. n29, n3, n30, n4 ..
    struct Step {
        const char* Order;
        TGridSortDirection Mark;
        std::vector<int> Rows;
    };
    const std::vector<Step> Steps = {
        {"name", sdAscending, {1, 10, 11, 12, 13}},
        {"name DESC", sdDescending, {9, 8, 7, 6, 5}},
        {"", sdNone, {1, 2, 3, 4, 5}},
    };
    std::vector<std::vector<TColor>> Seen;
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Order);
        ClickHeader(1);
        EXPECT_EQ(Table->IndexFieldNames(), S.Order);
        EXPECT_EQ(Mark(1), S.Mark);
        EXPECT_EQ(Mark(0), sdNone);
        Table->First();
        EXPECT_EQ(RowIds(), S.Rows);
        Seen.push_back(SectionPixels(1));
    }
    EXPECT_EQ(Clicks, 3);
    EXPECT_NE(Seen[0], Plain);
    EXPECT_NE(Seen[1], Plain);
    EXPECT_NE(Seen[0], Seen[1]);
    EXPECT_EQ(Seen[2], Plain);

    // The current record stays current when the order changes under it.
    Table->First();
    Table->MoveBy(2);   // id 3
    ClickHeader(1);
    EXPECT_EQ(CurrentId(*Table), 3);
    EXPECT_EQ(Grid->Cells(1, Grid->CellFocused().Row), "n3");
    // The mark follows an order set in code as well.
    Table->SetIndexFieldNames("id DESC");
    EXPECT_EQ(Mark(0), sdDescending);
    EXPECT_EQ(Mark(1), sdNone);
}

} // namespace
