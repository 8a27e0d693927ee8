// An SQLite view in the data grid: a full window of rows on open, and after
// Ctrl+End the last rows in order with the last one current.
#include "DBGridFixture.h"

namespace {

class DBGridSQLiteView : public DBGridTest {};

TEST_F(DBGridSQLiteView, OpensAFullWindowAndCtrlEndShowsTheLastRowsInOrder)
{
    MakeNumbers(File(), 300);
    ExecSql(File(), {"CREATE VIEW v AS SELECT id, name FROM T WHERE id <= 249"});
    MakeGrid(HeightFor(10));
    Table = std::make_unique<TTable>(nullptr);
    Table->SetDatabaseName(FileName());
    Table->SetTableName("v");
    Source->SetDataSet(Table.get());
    Table->Open();
    Paint();
    EXPECT_EQ(RowIds(), Ids(1, 10));
    EXPECT_EQ(Grid->Row(), 0);
    Key(VK_END, TShiftState{ssCtrl});
    Paint();
    EXPECT_EQ(RowIds(), Ids(240, 249));
    EXPECT_EQ(Grid->Row(), 9);
    EXPECT_EQ(Table->FieldByName("id")->AsInteger(), 249);
    EXPECT_FALSE(Grid->EditCanModify(GridCell(1, 9))) << "a view is read-only";
}

} // namespace
