// TTable::FindRecord: the first record, in the table's order and under its
// filter, whose field equals a value or begins with a prefix (letter case
// ignored, LIKE's wildcards taken as themselves); GotoBookmark goes there.
#include "DataSetFixture.h"

#include "dataset/TableFilter.h"

namespace {

class FindRecordTest : public SqliteTest {};

TEST_F(FindRecordTest, FirstMatchInTheTablesOrderAndFilter)
{
    ExecSql(File(), {"CREATE TABLE P (id INTEGER PRIMARY KEY, name TEXT, kind INTEGER)",
                     "INSERT INTO P VALUES (1, 'Bob', 1), (2, 'bea', 2), (3, 'Ann', 1), (4, 'b_x', 2), "
                     "(5, 'Bee', 1), (6, '50%', 2), (7, '5000', 1)"});
    auto T = OpenTable("P");
    struct TCase {
        const char* Name;
        std::string Order;
        TTableFilter Filter;
        std::string Field;
        TVariant Value;
        bool Prefix;
        int Id;   // -1: none found
    };
    const std::vector<TCase> Cases{
        {"equal", "", {}, "kind", TVariant(2), false, 2},
        {"equal, none", "", {}, "name", TVariant("bob"), false, -1},
        {"prefix, case ignored", "", {}, "name", TVariant("B"), true, 1},
        {"prefix, longer", "", {}, "name", TVariant("be"), true, 2},
        {"underscore means itself", "", {}, "name", TVariant("b_"), true, 4},
        {"percent means itself", "", {}, "name", TVariant("50%"), true, 6},
        {"no prefix matches", "", {}, "name", TVariant("z"), true, -1},
        // Byte order: lower case after upper case, '_' before 'e'.
        {"in a descending order", "name DESC", {}, "name", TVariant("b"), true, 2},
        {"in an ascending order", "name", {}, "name", TVariant("b"), true, 5},
        {"under a filter", "", {{"kind", foEqual, TVariant(1), {}}}, "name", TVariant("b"), true, 1},
        {"ordered and filtered", "name", {{"kind", foEqual, TVariant(1), {}}}, "name", TVariant("b"), true, 5},
        {"a filtered-out match is none", "", {{"kind", foEqual, TVariant(1), {}}}, "name", TVariant("b_"), true, -1},
        {"a field the table lacks", "", {}, "nothing", TVariant("b"), true, -1},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        T->SetIndexFieldNames(C.Order);
        T->SetFilter(C.Filter);
        T->Last();
        const int Before = CurrentId(*T);
        std::vector<TVariant> Mark;
        const bool Found = T->FindRecord(C.Field, C.Value, C.Prefix, Mark);
        EXPECT_EQ(Found, C.Id >= 0);
        EXPECT_EQ(CurrentId(*T), Before) << "searching does not move";
        if (!Found) continue;
        T->GotoBookmark(Mark);
        EXPECT_EQ(CurrentId(*T), C.Id);
        EXPECT_EQ(T->Bookmark(), Mark);
    }
}

} // namespace
