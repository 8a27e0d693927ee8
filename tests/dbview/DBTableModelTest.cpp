// The Qt model over a data link: its rows are the link window, its window
// top is the window's place in the dataset after every kind of move and
// change, and it reads no more records than the window needs.
#include "tests/dataset/DataSetFixture.h"
#include "tests/common/ReadBack.h"

#include "dataset/Fields.h"
#include "dbview/DBTableModel.h"

#include <sstream>

namespace {

// A table that counts what it is asked for: records fetched, whole-table
// counts and counts of the records before or after one (a position).
class TCountingTable : public TTable {
public:
    using TTable::TTable;
    int Fetched = 0;
    int Counts = 0;
    int PositionCounts = 0;

protected:
    std::vector<TRecordBuffer> FetchRecords(const std::vector<TVariant>* FromKey, bool Forward, bool Inclusive, int Skip,
                                            int Count) override
    {
        std::vector<TRecordBuffer> R = TTable::FetchRecords(FromKey, Forward, Inclusive, Skip, Count);
        Fetched += static_cast<int>(R.size());
        return R;
    }
    int CountRecords(const std::vector<TVariant>* FromKey, bool Forward) override
    {
        ++(FromKey != nullptr ? PositionCounts : Counts);
        return TTable::CountRecords(FromKey, Forward);
    }
};

class DBTableModelTest : public SqliteTest {
protected:
    std::unique_ptr<TCountingTable> Table;
    TDataSource Source{nullptr};
    TDBTableModel Model;

    void Open(int Rows, int Step, int WindowRows)
    {
        MakeNumbers(File(), Rows, Step);
        Table = std::make_unique<TCountingTable>(nullptr);
        Table->SetDatabaseName(FileName());
        Table->SetTableName("T");
        Source.SetDataSet(Table.get());
        Model.SetWindowRows(WindowRows);
        Model.SetDataSource(&Source);
        Table->Open();
        // What a shown view asks for once its window is painted.
        Model.RecordCount();
    }

    void TearDown() override
    {
        Model.SetDataSource(nullptr);
        if (Table) Table->Close();
    }

    // The ids the model's rows show, as a view reads them.
    std::vector<int> Rows() const
    {
        std::vector<int> Ids;
        for (int R = 0; R < Model.rowCount(); ++R) {
            const QString S = Model.data(Model.index(R, 0)).toString();
            // A record not posted has no id yet: its cell shows NULL.
            Ids.push_back(S.isEmpty() || S == QString::fromStdString(Model.NullText()) ? -1 : S.toInt());
        }
        return Ids;
    }
};

struct TPlaceCase {
    const char* Name;
    std::vector<std::string> Steps;   // "by N", "first", "last", "scroll N", "insert", "append", "post",
                                      // "cancel", "delete", "edit NAME", "id N", "key N", "refresh"
    std::vector<int> Rows;            // ids of the rows, -1 for a record not posted
    int ActiveRow;
    int Top;                          // the window top the model reports
    int Records;                      // RecordCount
    bool Counted;                     // the position had to be counted by the database
};

TEST_F(DBTableModelTest, WindowTopFollowsEveryMoveAndChange)
{
    // 100 records with ids 10, 20, ... 1000; a window of 5 rows.
    const std::vector<TPlaceCase> Cases = {
        {"opened", {}, {10, 20, 30, 40, 50}, 0, 0, 100, false},
        {"inside the window", {"by 3"}, {10, 20, 30, 40, 50}, 3, 0, 100, false},
        {"one past the bottom", {"by 5"}, {20, 30, 40, 50, 60}, 4, 1, 100, false},
        {"far into the table", {"by 40"}, {370, 380, 390, 400, 410}, 4, 36, 100, false},
        {"far back", {"by 40", "by -30"}, {110, 120, 130, 140, 150}, 0, 10, 100, false},
        {"last", {"last"}, {960, 970, 980, 990, 1000}, 4, 95, 100, false},
        {"first after last", {"last", "first"}, {10, 20, 30, 40, 50}, 0, 0, 100, false},
        {"scroll keeps the record in view", {"by 2", "scroll 1"}, {20, 30, 40, 50, 60}, 1, 1, 100, false},
        {"scroll down past the record", {"scroll 30"}, {310, 320, 330, 340, 350}, 4, 30, 100, false},
        {"scroll up past the record", {"by 50", "scroll 20"}, {210, 220, 230, 240, 250}, 0, 20, 100, false},
        {"scroll to the end", {"scroll 200"}, {960, 970, 980, 990, 1000}, 4, 95, 100, false},
        {"edit posted", {"by 42", "edit x", "post"}, {390, 400, 410, 420, 430}, 4, 38, 100, false},
        {"edit cancelled", {"by 42", "edit x", "cancel"}, {390, 400, 410, 420, 430}, 4, 38, 100, false},
        {"refresh", {"by 42", "refresh"}, {390, 400, 410, 420, 430}, 4, 38, 100, false},
        {"insert", {"by 42", "insert"}, {390, 400, 410, 420, -1}, 4, 38, 101, false},
        {"insert posted in key order", {"by 42", "insert", "id 425", "post"}, {390, 400, 410, 420, 425}, 4, 38, 101,
         false},
        {"insert inside the window posted", {"by 42", "by -2", "insert", "id 415", "post"},
         {400, 410, 415, 420, 430}, 2, 39, 101, false},
        {"insert cancelled", {"by 42", "insert", "cancel"}, {390, 400, 410, 420, 430}, 4, 38, 100, false},
        {"append", {"append"}, {970, 980, 990, 1000, -1}, 4, 96, 101, false},
        {"append posted", {"append", "id 5000", "post"}, {970, 980, 990, 1000, 5000}, 4, 96, 101, false},
        {"delete at the window's bottom", {"by 42", "delete"}, {390, 400, 410, 420, 440}, 4, 38, 99, false},
        {"delete inside the window", {"by 42", "by -2", "delete"}, {390, 400, 420, 430, 440}, 2, 38, 99, false},
        {"delete the last", {"last", "delete"}, {950, 960, 970, 980, 990}, 4, 94, 99, false},
        {"a new record posted far away", {"insert", "id 2500", "post"}, {970, 980, 990, 1000, 2500}, 4, 96, 101,
         true},
        {"found by key", {"key 700"}, {700, 710, 720, 730, 740}, 0, 69, 100, true},
    };
    int N = 0;
    for (const TPlaceCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        if (N++ > 0) {
            TearDown();
            Table.reset();
            QFile::remove(File());
        }
        Open(100, 10, 5);
        for (const std::string& Step : C.Steps) {
            std::istringstream In(Step);
            std::string Op;
            In >> Op;
            int Arg = 0;
            std::string Text;
            if (Op == "edit") In >> Text;
            else In >> Arg;
            if (Op == "by") Table->MoveBy(Arg);
            else if (Op == "first") Table->First();
            else if (Op == "last") Table->Last();
            else if (Op == "scroll") Model.ScrollTo(Arg);
            else if (Op == "insert") Table->Insert();
            else if (Op == "append") Table->Append();
            else if (Op == "post") Table->Post();
            else if (Op == "cancel") Table->Cancel();
            else if (Op == "delete") Table->Delete();
            else if (Op == "refresh") Table->Refresh();
            else if (Op == "id") Table->FieldByName("id")->SetAsInteger(Arg);
            else if (Op == "edit") {
                Table->Edit();
                Table->FieldByName("name")->SetAsString(Text);
            } else if (Op == "key") {
                Table->SetKey();
                Table->FieldByName("id")->SetAsInteger(Arg);
                ASSERT_TRUE(Table->GotoKey());
            } else {
                FAIL() << "unknown step " << Step;
            }
        }
        const int CountsBefore = Table->PositionCounts;
        EXPECT_EQ(Rows(), C.Rows);
        EXPECT_EQ(Model.ActiveRow(), C.ActiveRow);
        EXPECT_EQ(Model.WindowTop(), C.Top);
        EXPECT_EQ(Model.RecordCount(), C.Records);
        EXPECT_EQ(Table->PositionCounts > CountsBefore, C.Counted);
        // The top agrees with the database's own position of the record.
        if (Table->State() != dsInsert) { EXPECT_EQ(Model.WindowTop() + Model.ActiveRow(), Table->RecNo() - 1); }
    }
}

TEST_F(DBTableModelTest, ColumnsAreTheVisibleFieldsWithTheirLabelsAndAlignment)
{
    MakeNumbers(File(), 3);
    Table = std::make_unique<TCountingTable>(nullptr);
    Table->SetDatabaseName(FileName());
    Table->SetTableName("T");
    // Persistent fields: a hidden one has no column.
    TStringField Hidden(nullptr);
    Hidden.SetFieldName("name");
    Hidden.SetVisible(false);
    Hidden.SetDataSet(Table.get());
    TIntegerField Id(nullptr);
    Id.SetFieldName("id");
    Id.SetDisplayLabel("Number");
    Id.SetAlignment(taRightJustify);
    Id.SetDataSet(Table.get());
    Source.SetDataSet(Table.get());
    Model.SetWindowRows(5);
    Model.SetDataSource(&Source);
    Table->Open();
    ASSERT_EQ(Model.columnCount(), 1);
    EXPECT_EQ(Model.Field(0), &Id);
    EXPECT_EQ(Model.headerData(0, Qt::Horizontal).toString(), "Number");
    EXPECT_EQ(Model.data(Model.index(2, 0)).toString(), "3");
    EXPECT_EQ(Model.data(Model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    // The indicator marks the current record, by state.
    EXPECT_EQ(Model.headerData(0, Qt::Vertical).toString(), QString(QChar(0x25B6)));
    EXPECT_TRUE(Model.headerData(1, Qt::Vertical).isNull());
    Table->Edit();
    EXPECT_EQ(Model.headerData(0, Qt::Vertical).toString(), "I");
    Table->Cancel();
    Table->Insert();
    EXPECT_EQ(Model.headerData(0, Qt::Vertical).toString(), "*");
    Table->Cancel();
    Table->Close();
    EXPECT_EQ(Model.columnCount(), 0);
    EXPECT_EQ(Model.rowCount(), 0);
    Source.SetDataSet(nullptr);
    Table.reset();
}

TEST_F(DBTableModelTest, EditsGoThroughTheFieldsAndARefusedTextChangesNothing)
{
    ExecSql(File(), {"CREATE TABLE T (id INTEGER PRIMARY KEY, qty INTEGER)", "INSERT INTO T VALUES (1, 5)",
                     "INSERT INTO T VALUES (2, 6)"});
    Table = std::make_unique<TCountingTable>(nullptr);
    Table->SetDatabaseName(FileName());
    Table->SetTableName("T");
    Source.SetDataSet(Table.get());
    Model.SetDataSource(&Source);
    Table->Open();
    // The same text is no change: the dataset stays browsing.
    EXPECT_TRUE(Model.setData(Model.index(0, 1), "5"));
    EXPECT_EQ(Table->State(), dsBrowse);
    // Only the current record takes a text.
    EXPECT_FALSE(Model.setData(Model.index(1, 1), "9"));
    EXPECT_EQ(Model.TakeLastError(), "");
    EXPECT_FALSE(Model.setData(Model.index(0, 1), "many"));
    EXPECT_NE(Model.TakeLastError(), "");
    EXPECT_EQ(Table->FieldByName("qty")->AsInteger(), 5);
    EXPECT_TRUE(Model.setData(Model.index(0, 1), "7"));
    EXPECT_EQ(Table->State(), dsEdit);
    EXPECT_EQ(Model.data(Model.index(0, 1)).toString(), "7");
    Table->Post();
    EXPECT_EQ(ReadBack(File(), "SELECT qty FROM T WHERE id = 1"), "7");
    Model.SetReadOnly(true);
    EXPECT_FALSE(Model.flags(Model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(Model.setData(Model.index(0, 1), "8"));
    EXPECT_NE(Model.TakeLastError(), "");
}

TEST_F(DBTableModelTest, ReadsOnlyTheWindowWhateverTheTableSize)
{
    // 200,000 records: opening, going to the last one and scrolling back to
    // the middle fetch a few windows' worth and count once.
    Open(200000, 1, 20);
    EXPECT_LE(Table->Fetched, 20);
    Table->Fetched = 0;
    Table->Last();
    EXPECT_EQ(Model.WindowTop(), 200000 - 20);
    EXPECT_EQ(Model.RecordCount(), 200000);
    Model.ScrollTo(100000);
    EXPECT_EQ(Model.WindowTop(), 100000);
    Model.ScrollTo(100001);
    EXPECT_EQ(Model.WindowTop(), 100001);
    EXPECT_LE(Table->Fetched, 4 * 20);
    EXPECT_EQ(Table->Counts, 1);
    EXPECT_EQ(Table->PositionCounts, 0);
    EXPECT_EQ(Rows().front(), 100002);
    EXPECT_EQ(Model.rowCount(), 20);
}

}   // namespace
