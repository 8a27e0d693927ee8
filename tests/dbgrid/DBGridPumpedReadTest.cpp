// A long read lets the event loop run (paints, timers, posted events) while
// it scans a table. What runs there is the host's code as much as ours: a
// timer that writes a status line, a form that closes. These cases start
// long reads where Qt or the grid is in the middle of something (showing a
// window, resizing it, painting, closing a form, another long read) with
// such a host timer firing, and check that nothing crashes and the grid
// shows the right records afterwards.
#include "DBGridFixture.h"
#include "tests/common/ReadBack.h"

#include "dataset/LongRead.h"
#include "toolkit/BusyWait.h"

#include <QLabel>
#include <QPainter>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class DBGridPumpedRead : public SqliteTest {
protected:
    TDataSource Source{nullptr};
    std::unique_ptr<TTable> Table;
    int Pumps = 0;

    void SetUp() override
    {
        // Every read in the order of the unindexed name is a scan and a sort
        // of 20,000 rows: well over the thousand steps between callbacks.
        ExecSql(File(), {"CREATE TABLE T (id INTEGER PRIMARY KEY, name TEXT)",
                         "WITH RECURSIVE C(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM C WHERE x < 20000) "
                         "INSERT INTO T SELECT x, 'name ' || printf('%05d', x * 7919 % 20000) FROM C"});
        Table = std::make_unique<TTable>(nullptr);
        Table->SetDatabaseName(FileName());
        Table->SetTableName("T");
        Table->SetIndexFieldNames("name");
        Source.SetDataSet(Table.get());
        // The pump runs from the first callback on, so that every read of
        // these cases pumps whatever the machine's speed. (The first data
        // grid of the process installs the library's own handler: one is
        // made before ours goes in.)
        TDBGridView First(nullptr);
        SetLongReadHandler(
            [this](double Ms) {
                ++Pumps;
                return BusyWaitPump(Ms);
            },
            BusyWaitEnd, 0);
    }
    void TearDown() override
    {
        SetLongReadHandler(BusyWaitPump, BusyWaitEnd);
        Source.SetDataSet(nullptr);
    }
};

// A main window as a host builds one: the grid in a layout, a status bar
// with a permanent label, and a timer of the host's that writes both and
// drops the "opening" note beside the grid the first time it runs.
struct THostWindow : QMainWindow {
    TDBGridView Grid{nullptr};
    QLabel* Label = new QLabel("ready");
    QPointer<QLabel> Note;
    QTimer Ticker;
    int Ticks = 0;
    bool* Watch = nullptr;     // set while the test is inside a call that must not run the timer
    bool RanInside = false;

    explicit THostWindow(TDataSource* Source)
    {
        auto* Central = new QWidget;
        auto* Layout = new QVBoxLayout(Central);
        Layout->setContentsMargins(0, 0, 0, 0);
        Grid.SetDataSource(Source);
        Layout->addWidget(Grid.Widget(), 1);
        Note = new QLabel("opening...");
        Layout->addWidget(Note);
        setCentralWidget(Central);
        statusBar()->addPermanentWidget(Label);
        resize(500, 400);
        Ticker.setInterval(0);
        QObject::connect(&Ticker, &QTimer::timeout, this, [this] {
            ++Ticks;
            if (Watch != nullptr && *Watch) RanInside = true;
            Label->setText(QString::number(Ticks));
            // With and without a time out, so the bar's own timer comes and goes.
            if (Ticks % 2 != 0) statusBar()->showMessage("reading " + QString::number(Ticks), 1000);
            else statusBar()->showMessage("reading");
            delete Note;
        });
        Ticker.start();
    }
};

// The first read of the grid's window runs as the window is first laid out,
// inside show(), which walks a copy of each widget's children: a timer that
// deleted the note there left show() a freed child to show next.
TEST_F(DBGridPumpedRead, AReadInsideShowRunsWithoutTheEventLoop)
{
    Table->Open();
    THostWindow W(&Source);
    bool InShow = true;
    W.Watch = &InShow;
    W.show();
    InShow = false;
    EXPECT_FALSE(W.RanInside);
    const int Ticks = W.Ticks;
    QApplication::processEvents();
    EXPECT_GT(W.Ticks, Ticks);
    EXPECT_TRUE(W.Note.isNull());
    EXPECT_EQ(Table->FieldByName("name")->AsString(), "name 00000");

    // Resizing the shown window reads the rows it gains, inside the layout.
    InShow = true;
    W.resize(500, 800);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    InShow = false;
    EXPECT_FALSE(W.RanInside);

    // A read the user starts (a new order, from a key or a click) still
    // pumps: the timer runs during it.
    const int Before = Pumps;
    const int AtOrder = W.Ticks;
    Table->SetIndexFieldNames("name DESC");
    EXPECT_GT(Pumps, Before);
    EXPECT_GT(W.Ticks, AtOrder);
    Table->First();
    EXPECT_EQ(Table->FieldByName("name")->AsString(), "name 19999");
}

// A window of the host's that holds its table and closes itself with
// Qt's delete-on-close.
struct TTableWindow : QWidget {
    TTable Table{nullptr};
    TDataSource Source{nullptr};
    TDBGridView Grid{nullptr};

    explicit TTableWindow(const std::string& File)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        Table.SetDatabaseName(File);
        Table.SetTableName("T");
        Table.SetIndexFieldNames("name");
        Source.SetDataSet(&Table);
        Grid.SetDataSource(&Source);
        Grid.SetBounds(0, 0, 400, 300);
        Grid.SetParentWidget(this);
        resize(400, 300);
    }
};

// A timer closes the window whose table is reading: the window and its
// table go once the read is over, not under it.
TEST_F(DBGridPumpedRead, AWindowClosedDuringItsTablesReadIsDeletedAfterTheRead)
{
    auto* W = new TTableWindow(FileName());
    QPointer<TTableWindow> Alive(W);
    W->Table.Open();
    W->show();
    QApplication::processEvents();
    const int Before = Pumps;
    QTimer::singleShot(0, W, [W] { W->close(); });
    W->Table.SetIndexFieldNames("name DESC");
    EXPECT_GT(Pumps, Before);
    ASSERT_FALSE(Alive.isNull());
    EXPECT_FALSE(W->isVisible());
    W->Table.First();
    EXPECT_EQ(W->Table.FieldByName("name")->AsString(), "name 19999");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Alive.isNull());
}

// The window grows while the table reads in a new order (the user
// resizes it, or the host does from a timer): the rows it gains used to be
// read at once, on the table's own statement that the read was running,
// and SQLite crashed. They are read once the read is over.
TEST_F(DBGridPumpedRead, AWindowResizedDuringItsTablesReadGetsItsRowsAfterTheRead)
{
    Table->Open();
    THostWindow W(&Source);
    W.Ticker.stop();
    W.show();
    QApplication::processEvents();
    Table->MoveBy(5);
    const int RowsBefore = W.Grid.Rows()->Count();
    const int Before = Pumps;
    QTimer::singleShot(0, &W, [&] { W.resize(500, 900); });
    Table->SetIndexFieldNames("name DESC");
    EXPECT_GT(Pumps, Before);
    EXPECT_EQ(Table->FieldByName("name")->AsString(), "name 00005");
    QApplication::processEvents();
    EXPECT_GT(W.Grid.Rows()->Count(), RowsBefore);
    // The window is whole and in the new order.
    std::vector<int> Ids = WindowIds(*W.Grid.DataLink());
    ASSERT_EQ(static_cast<int>(Ids.size()), W.Grid.Rows()->Count());
    for (size_t I = 1; I < Ids.size(); ++I) EXPECT_EQ((Ids[I] * 7919) % 20000, (Ids[I - 1] * 7919) % 20000 - 1) << I;
    Table->First();
    EXPECT_EQ(Table->FieldByName("name")->AsString(), "name 19999");
}

// A timer of the host's works with the database while a read runs: on
// another table of the same file (same connection) and on the reading
// table itself (an index built on it dropped the statement the read was
// running). Each is refused, the first read ends as if alone, and the same
// work runs once it is over.
TEST_F(DBGridPumpedRead, DatabaseWorkATimerStartsDuringAReadIsRefused)
{
    Table->Open();
    THostWindow W(&Source);
    W.Ticker.stop();
    W.show();
    QApplication::processEvents();
    TTable Other(nullptr), Closed(nullptr);
    for (TTable* T : {&Other, &Closed}) {
        T->SetDatabaseName(FileName());
        T->SetTableName("T");
    }
    Other.SetIndexFieldNames("name DESC");
    Other.Open();
    struct Case {
        const char* What;
        std::function<std::string()> Work;
    };
    const std::vector<Case> Cases = {
        {"another table's read", [&] { Other.Last(); return Other.FieldByName("name")->AsString(); }},
        {"the reading table's own read", [&] { Table->Last(); return Table->FieldByName("name")->AsString(); }},
        {"a post on another table",
         [&] {
             Other.Edit();
             Other.FieldByName("name")->SetAsString("zzz");
             Other.Post();
             return Other.FieldByName("name")->AsString();
         }},
        {"opening a table", [&] { Closed.Open(); return std::to_string(Closed.RecordCount()); }},
        {"an index on the reading table",
         [&] {
             Table->CreateIndex({"name"});
             return std::string(Table->HasIndexOn("name") ? "indexed" : "no index");
         }},
        {"closing the reading table", [&] { Table->Close(); return std::string(Table->Active() ? "open" : "closed"); }},
    };
    std::vector<std::string> Outcome;
    auto Try = [&](const Case& C) {
        try {
            Outcome.push_back(C.Work());
        } catch (const EDatabaseBusy&) {
            Outcome.push_back("refused");
        }
        if (Other.State() == dsEdit) Other.Cancel();
    };
    QTimer::singleShot(0, [&] {
        for (const Case& C : Cases) Try(C);
    });
    const int Before = Pumps;
    Table->SetIndexFieldNames("name DESC");
    EXPECT_GT(Pumps, Before);
    ASSERT_EQ(Outcome.size(), Cases.size());
    for (size_t I = 0; I < Cases.size(); ++I) EXPECT_EQ(Outcome[I], "refused") << Cases[I].What;
    EXPECT_TRUE(Table->Active());
    EXPECT_FALSE(Closed.Active());
    EXPECT_EQ(Table->FieldByName("name")->AsString(), "name 00000");
    Table->First();
    EXPECT_EQ(Table->FieldByName("name")->AsString(), "name 19999");
    EXPECT_EQ(ReadBack(File(), "SELECT count(*) FROM T WHERE name = 'zzz'"), "0");
    EXPECT_FALSE(Table->HasIndexOn("name"));
    Outcome.clear();
    for (const Case& C : Cases) Try(C);
    EXPECT_EQ(Outcome, (std::vector<std::string>{"name 00000", "name 00000", "zzz", "20000", "indexed", "closed"}));
}

} // namespace

namespace {

// A line of the host's that shows "record N of M", asked of the table as
// it paints; in an order without an index each is a scan. The event loop
// run inside that paint painted again inside Qt's backing store, which
// crashed.
struct TRecordLine : QWidget {
    TTable* Table = nullptr;
    int Depth = 0, MaxDepth = 0;
    std::string Shown;

    void paintEvent(QPaintEvent*) override
    {
        MaxDepth = std::max(MaxDepth, ++Depth);
        QPainter P(this);
        P.fillRect(rect(), Qt::white);
        Shown = std::to_string(Table->RecNo()) + " of " + std::to_string(Table->RecordCount());
        P.drawText(4, 14, QString::fromStdString(Shown));
        --Depth;
    }
};

TEST_F(DBGridPumpedRead, AHostsPaintThatReadsRunsWithoutTheEventLoop)
{
    Table->Open();
    THostWindow W(&Source);
    auto* Line = new TRecordLine;
    Line->Table = Table.get();
    Line->setMinimumHeight(20);
    W.centralWidget()->layout()->addWidget(Line);
    // The host's timer asks for the line to be painted again, as a clock would.
    QObject::connect(&W.Ticker, &QTimer::timeout, Line, [Line] { Line->update(); });
    W.show();
    QApplication::processEvents();
    Table->MoveBy(7);
    const int Ticks = W.Ticks;
    Line->repaint();
    EXPECT_EQ(Line->MaxDepth, 1);
    EXPECT_EQ(W.Ticks, Ticks);
    EXPECT_EQ(Line->Shown, "8 of 20000");
}

} // namespace
