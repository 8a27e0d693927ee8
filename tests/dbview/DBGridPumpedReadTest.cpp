// Qt's table view on a data source fills its window as its viewport is
// laid out, which for a window being shown is inside show(): a long read
// there must not run the event loop, where a timer of the host's freed a
// widget that show() was about to walk.
#include "tests/dataset/DataSetFixture.h"

#include "dataset/LongRead.h"
#include "dbview/DBGrid.h"
#include "toolkit/BusyWait.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

TEST(DBViewPumpedRead, AReadInsideShowRunsWithoutTheEventLoop)
{
    QTemporaryDir Dir;
    const QString File = Dir.filePath("database.sqlite");
    ExecSql(File, {"CREATE TABLE T (id INTEGER PRIMARY KEY, name TEXT)",
                   "WITH RECURSIVE C(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM C WHERE x < 20000) "
                   "INSERT INTO T SELECT x, 'name ' || printf('%05d', x * 7919 % 20000) FROM C"});
    int Pumps = 0;
    SetLongReadHandler(
        [&](double Ms) {
            ++Pumps;
            return BusyWaitPump(Ms);
        },
        BusyWaitEnd, 0);
    struct TReset {
        ~TReset() { SetLongReadHandler({}, {}); }
    } Reset;
    TTable Table(nullptr);
    Table.SetDatabaseName(File.toStdString());
    Table.SetTableName("T");
    Table.SetIndexFieldNames("name");
    TDataSource Source(nullptr);
    Source.SetDataSet(&Table);
    Table.Open();
    {
        TDBGrid Grid(nullptr);
        Grid.SetDataSource(&Source);
        QWidget Host;
        auto* Layout = new QVBoxLayout(&Host);
        Layout->addWidget(Grid.Widget(), 1);
        QPointer<QLabel> Note = new QLabel("opening...");
        Layout->addWidget(Note);
        Host.resize(400, 600);
        bool InShow = true, RanInShow = false;
        QTimer Ticker;
        QObject::connect(&Ticker, &QTimer::timeout, [&] {
            if (InShow) RanInShow = true;
            delete Note;
        });
        Ticker.start(0);
        const int Before = Pumps;
        Host.show();
        InShow = false;
        EXPECT_FALSE(RanInShow);
        QApplication::processEvents();
        EXPECT_TRUE(Note.isNull());
        // The window was filled, and the view's later reads still pump.
        EXPECT_GT(Grid.View()->model()->rowCount(), 10);
        Table.SetIndexFieldNames("name DESC");
        EXPECT_GT(Pumps, Before);
        Grid.SetDataSource(nullptr);
    }
    Source.SetDataSet(nullptr);
}

} // namespace
