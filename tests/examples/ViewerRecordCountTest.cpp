// The table viewer's count line over a real file: the table's count, the
// count under a filter beside it, and a count stopped by Escape through
// the real wait pump, which must say it was stopped rather than show a
// number.
#include "examples/sqlite-view/RecordCount.h"
#include "tests/common/ReadBack.h"
#include "tests/dataset/DataSetFixture.h"

#include "toolkit/BusyWait.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

class ViewerRecordCount : public SqliteTest {
protected:
    std::unique_ptr<TTable> T;
    QLocale Saved;

    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // One note in 1,000 holds "fox"; nothing is indexed but the key.
        ExecSql(File(), {"CREATE TABLE Big (id INTEGER PRIMARY KEY, note TEXT, n INTEGER)",
                         "WITH RECURSIVE C(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM C WHERE x < 30000) "
                         "INSERT INTO Big SELECT x, CASE WHEN x % 1000 = 7 THEN 'a fox ' || x ELSE 'dog ' || x END, "
                         "x % 10 FROM C"});
        T = OpenTable("Big");
    }
    void TearDown() override
    {
        SetLongReadHandler({}, {});
        QLocale::setDefault(Saved);
    }
    int Count(const std::string& Where) { return std::stoi(ReadBack(File(), "SELECT COUNT(*) FROM Big WHERE " + Where)); }
};

TEST_F(ViewerRecordCount, SaysWhatIsShownOfHowMany)
{
    const int Total = T->KeptRecordCount();
    ASSERT_EQ(Total, 30000);
    EXPECT_EQ(sqliteview::RecordCountText(*T, Total).toStdString(), "30,000 records");
    struct TCase {
        TTableFilter Filter;
        std::string Where;   // the same filter in SQL, for the file's own count
    };
    const std::vector<TCase> Cases{
        {{{"note", foContains, TVariant("fox"), {}}}, "note LIKE '%fox%'"},
        {{{"n", foEqual, TVariant(int64_t(3)), {}}}, "n = 3"},
        {{{"note", foContains, TVariant("zebra"), {}}}, "note LIKE '%zebra%'"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Where);
        T->SetFilter(C.Filter);
        const int Expected = Count(C.Where);
        EXPECT_EQ(sqliteview::RecordCountText(*T, Total).toStdString(),
                  QString("%L1 of 30,000 records").arg(Expected).toStdString());
    }
    // The fixture's figures, so that the cases above compare real counts.
    EXPECT_EQ(Count("note LIKE '%fox%'"), 30);
    EXPECT_EQ(Count("n = 3"), 3000);
    // Back without a filter: the table's count as the caller knows it
    // (a whole table's count cannot be stopped, so it is not taken again),
    // and as the table keeps it once counted, through its own inserts.
    T->SetFilter({});
    EXPECT_EQ(sqliteview::RecordCountText(*T, Total).toStdString(), "30,000 records");
    ASSERT_EQ(T->KeptRecordCount(), 30000);
    T->Append();
    T->FieldByName("note")->SetAsString("new");
    T->Post();
    EXPECT_EQ(sqliteview::RecordCountText(*T, Total).toStdString(), "30,001 records");
}

// Escape during the count under a filter: the read stops, the text says so
// and holds no count, the table stays filtered, and the next count counts.
TEST_F(ViewerRecordCount, EscapeStopsTheCountAndTheTextSaysSo)
{
    T->SetFilter({{"note", foContains, TVariant("fox"), {}}});
    ASSERT_FALSE(T->RecordCountKept());
    QWidget Target;
    int Waits = 0;
    bool Sent = false;
    SetLongReadHandler(
        [&](double Ms) {
            ++Waits;
            if (!Sent) {
                QCoreApplication::postEvent(&Target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                Sent = true;
            }
            return BusyWaitPump(Ms);
        },
        [] { BusyWaitEnd(); }, 0);
    const QString Text = sqliteview::RecordCountText(*T, 30000);
    EXPECT_GE(Waits, 1);
    EXPECT_TRUE(Text.contains("stopped")) << Text.toStdString();
    EXPECT_FALSE(Text.contains(" of 30,000")) << Text.toStdString();
    EXPECT_FALSE(T->RecordCountKept());
    EXPECT_FALSE(T->Filter().empty());
    EXPECT_FALSE(BusyWaiting());
    // Without the Escape the same count completes through the same pump.
    Sent = true;
    EXPECT_EQ(sqliteview::RecordCountText(*T, 30000).toStdString(), "30 of 30,000 records");
}

} // namespace
