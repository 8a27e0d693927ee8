// A table read in an order of its own fields and under a filter, over real
// SQLite files: every walk goes through a window of two records, so every
// other step is a keyset read on the whole ordered tuple, and the order it
// finds is compared with the database's own ORDER BY.
#include "DataSetFixture.h"
#include "tests/common/ReadBack.h"

#include "dataset/LongRead.h"
#include "toolkit/BusyWait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

using Ids = std::vector<int>;

class TableOrder : public SqliteTest {
protected:
    TDataSource Source{nullptr};
    TRecordingLink Link;
    std::unique_ptr<TTable> T;

    void SetUp() override
    {
        // Duplicates, NULLs, a text stored in an INTEGER column, mixed case.
        ExecSql(File(), {"CREATE TABLE T (id INTEGER PRIMARY KEY, name TEXT, n INTEGER, note TEXT)",
                         "INSERT INTO T VALUES (1, 'pear', 3, 'a fox'), (2, NULL, 1, NULL), (3, 'apple', 3, 'Fox den'),"
                         " (4, 'pear', NULL, 'dog'), (5, 'fig', 2, '100% fox'), (6, NULL, 2, 'cat_1'),"
                         " (7, 'apple', 'x', 'catz1'), (8, 'kiwi', 1, 'fox')"});
        T = std::make_unique<TTable>(nullptr);
        T->SetDatabaseName(FileName());
        T->SetTableName("T");
        Source.SetDataSet(T.get());
        Link.Quiet = true;
        Link.SetBufferCount(2);
        Link.SetDataSource(&Source);
    }
    void TearDown() override { Link.SetDataSource(nullptr); }

    // The database's own order of the ids.
    Ids Oracle(const std::string& OrderBy, const std::string& Where = "")
    {
        const std::string Sql = "SELECT group_concat(id, ',') FROM (SELECT id FROM T " +
                                (Where.empty() ? std::string() : "WHERE " + Where + " ") + "ORDER BY " + OrderBy + ")";
        Ids R;
        const std::string S = ReadBack(File(), Sql);
        if (S == "<none>" || S.empty()) return R;
        for (const QString& P : QString::fromStdString(S).split(',')) R.push_back(P.toInt());
        return R;
    }

    // Forward from First, backward from Last, with a guard against a walk
    // that never ends.
    Ids Forward()
    {
        Ids R;
        T->First();
        for (int Guard = 0; !T->Eof() && Guard < 50; ++Guard) {
            R.push_back(CurrentId(*T));
            T->Next();
        }
        return R;
    }
    Ids Backward()
    {
        Ids R;
        T->Last();
        for (int Guard = 0; !T->Bof() && Guard < 50; ++Guard) {
            R.push_back(CurrentId(*T));
            T->Prior();
        }
        std::reverse(R.begin(), R.end());
        return R;
    }
};

TEST_F(TableOrder, WalksInTheDatabasesOrderWithNullsDuplicatesAndDescending)
{
    struct Case {
        const char* Fields;
        const char* OrderBy;   // the same order in SQL, the key appended in the last field's direction
    };
    const std::vector<Case> Cases = {
        {"name", "name ASC, id ASC"},
        {"name DESC", "name DESC, id DESC"},
        {"n;name", "n ASC, name ASC, id ASC"},
        {"n desc; name", "n DESC, name ASC, id ASC"},
        {"name;n DESC", "name ASC, n DESC, id DESC"},
        {"NOTE", "note ASC, id ASC"},
    };
    T->Open();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Fields);
        T->SetIndexFieldNames(C.Fields);
        const Ids Want = Oracle(C.OrderBy);
        ASSERT_EQ(Want.size(), 8u);
        EXPECT_EQ(Forward(), Want);
        EXPECT_EQ(Backward(), Want);
        EXPECT_EQ(T->RecordCount(), 8);
        // Far moves skip over records by the database (across segments).
        for (int From = 0; From < 8; ++From)
            for (int To : {0, 7, (From + 5) % 8}) {
                T->First();
                T->MoveBy(From);
                ASSERT_EQ(CurrentId(*T), Want[static_cast<size_t>(From)]);
                EXPECT_EQ(T->MoveBy(To - From), To - From);
                EXPECT_EQ(CurrentId(*T), Want[static_cast<size_t>(To)]) << "from " << From << " to " << To;
                EXPECT_EQ(T->RecNo(), To + 1);
            }
    }
    // Back to key order.
    T->SetIndexFieldNames("");
    EXPECT_EQ(Forward(), (Ids{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(T->KeyFieldNames(), std::vector<std::string>{"id"});
}

TEST_F(TableOrder, ChangingTheOrderKeepsTheCurrentRecordAndAnUnknownFieldChangesNothing)
{
    T->Open();
    T->MoveBy(4);   // id 5, "fig"
    T->SetIndexFieldNames("name");
    EXPECT_EQ(CurrentId(*T), 5);
    T->Next();
    EXPECT_EQ(CurrentId(*T), 8);   // kiwi
    EXPECT_THROW(T->SetIndexFieldNames("name;colour"), EDatabaseError);
    EXPECT_EQ(T->IndexFieldNames(), "name");
    EXPECT_EQ(CurrentId(*T), 8);
    EXPECT_EQ(Forward(), Oracle("name, id"));
    // An order set while closed takes effect when the table opens.
    T->Close();
    T->SetIndexFieldNames("n DESC");
    T->Open();
    EXPECT_EQ(Forward(), Oracle("n DESC, id DESC"));
    EXPECT_EQ(T->KeyFieldNames(), (std::vector<std::string>{"n", "id"}));
}

TEST_F(TableOrder, PostInsertAndDeleteFindTheirRecordInTheOrder)
{
    T->SetIndexFieldNames("name");
    T->Open();
    // apple(3) apple(7) fig(5) kiwi(8) pear(1) pear(4) after the NULLs (2, 6).
    T->First();
    T->MoveBy(4);
    ASSERT_EQ(CurrentId(*T), 5);
    // A post that moves the record from the middle to the end.
    T->Edit();
    T->FieldByName("name")->SetAsString("zucchini");
    T->Post();
    EXPECT_EQ(CurrentId(*T), 5);
    EXPECT_EQ(T->MoveBy(1), 0);
    EXPECT_TRUE(T->Eof());
    T->Prior();
    EXPECT_EQ(CurrentId(*T), 4);
    EXPECT_EQ(Forward(), Oracle("name, id"));

    // An insert is found at its place.
    T->First();
    T->Insert();
    T->FieldByName("id")->SetAsInteger(20);
    T->FieldByName("name")->SetAsString("banana");
    T->Post();
    EXPECT_EQ(CurrentId(*T), 20);
    T->Prior();
    EXPECT_EQ(CurrentId(*T), 7);   // the second apple
    T->MoveBy(2);
    EXPECT_EQ(CurrentId(*T), 8);   // past banana to kiwi (fig moved to the end)

    EXPECT_EQ(Backward(), Oracle("name, id"));

    // A delete leaves the next record in the order current.
    T->First();
    T->MoveBy(2);   // apple 3
    ASSERT_EQ(CurrentId(*T), 3);
    T->Delete();
    EXPECT_EQ(CurrentId(*T), 7);
    EXPECT_EQ(ReadBack(File(), "SELECT COUNT(*) FROM T WHERE id = 3"), "0");
    EXPECT_EQ(Forward(), Oracle("name, id"));
    EXPECT_EQ(T->RecordCount(), 8);
}

TEST_F(TableOrder, FilterShowsOnlyMatchingRecordsAndBindsItsValues)
{
    struct Case {
        const char* What;
        TTableFilter Filter;
        const char* Where;   // the same in SQL
        Ids Want;
    };
    const std::vector<Case> Cases = {
        {"equal", {{"name", foEqual, TVariant("pear"), {}}}, "name = 'pear'", {1, 4}},
        {"less", {{"n", foLess, TVariant(2), {}}}, "", {2, 8}},
        {"greater", {{"name", foGreater, TVariant("fig"), {}}}, "", {1, 4, 8}},
        {"between", {{"n", foBetween, TVariant(2), TVariant(3)}}, "", {1, 3, 5, 6}},
        {"contains ignores case", {{"note", foContains, TVariant("FOX"), {}}}, "", {1, 3, 5, 8}},
        {"contains takes % and _ literally", {{"note", foContains, TVariant("t_1"), {}}}, "", {6}},
        {"contains %", {{"note", foContains, TVariant("0% f"), {}}}, "", {5}},
        {"starts with", {{"note", foStartsWith, TVariant("fox"), {}}}, "", {3, 8}},
        {"is NULL", {{"name", foIsNull, {}, {}}}, "", {2, 6}},
        {"and", {{"note", foContains, TVariant("fox"), {}}, {"n", foGreater, TVariant(2), {}}}, "", {1, 3}},
        {"matches nothing", {{"name", foEqual, TVariant("plum"), {}}}, "", {}},
        {"a value that is SQL stays a value", {{"name", foEqual, TVariant("x' OR '1'='1"), {}}}, "", {}},
    };
    T->Open();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        T->SetFilter(C.Filter);
        EXPECT_EQ(Forward(), C.Want);
        EXPECT_EQ(Backward(), C.Want);
        EXPECT_EQ(T->RecordCount(), static_cast<int>(C.Want.size()));
        EXPECT_EQ(T->IsEmpty(), C.Want.empty());
        if (C.Want.empty()) {
            EXPECT_TRUE(T->Bof());
            EXPECT_TRUE(T->Eof());
            EXPECT_EQ(CurrentId(*T), -1);
        }
    }
    EXPECT_EQ(ReadBack(File(), "SELECT COUNT(*) FROM T"), "8");
    // Filter and order together.
    T->SetFilter({{"note", foContains, TVariant("fox"), {}}});
    T->SetIndexFieldNames("note DESC");
    EXPECT_EQ(Forward(), Oracle("note DESC, id DESC", "note LIKE '%fox%'"));
    EXPECT_EQ(FilterText(T->Filter()), "note contains fox");
    // An empty filter shows everything again.
    T->SetFilter({});
    EXPECT_EQ(T->RecordCount(), 8);
    EXPECT_THROW(T->SetFilter({{"colour", foIsNull, {}, {}}}), EDatabaseError);
    EXPECT_TRUE(T->Filter().empty());
}

TEST_F(TableOrder, PostThatLeavesTheFilterMovesToTheNextMatchingRecord)
{
    T->SetFilter({{"note", foContains, TVariant("fox"), {}}});
    T->Open();
    T->Next();
    ASSERT_EQ(CurrentId(*T), 3);
    T->Edit();
    T->FieldByName("note")->SetAsString("den");
    T->Post();
    EXPECT_EQ(CurrentId(*T), 5);
    EXPECT_EQ(Forward(), (Ids{1, 5, 8}));
}

// Escape pressed while a filter scans the table: the read stops through
// SQLite's progress handler, the window keeps painting meanwhile, and the
// table, its filter, its order and its window are what they were.
TEST_F(TableOrder, EscapeDuringALongReadLeavesEverythingAsItWas)
{
    ExecSql(File(), {"CREATE TABLE Big (id INTEGER PRIMARY KEY, name TEXT)",
                     "WITH RECURSIVE C(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM C WHERE x < 20000) "
                     "INSERT INTO Big SELECT x, 'name ' || (x * 7919 % 20000) FROM C"});
    TTable Big(nullptr);
    Big.SetDatabaseName(FileName());
    Big.SetTableName("Big");
    Source.SetDataSet(&Big);
    Link.SetBufferCount(5);
    Big.SetIndexFieldNames("name DESC");
    Big.Open();
    Big.MoveBy(7);
    const Ids Window = WindowIds(Link);
    const int Current = CurrentId(Big);
    const int Active = Link.ActiveRecord();

    QWidget Target;
    int Waits = 0, Ends = 0;
    bool Sent = false;
    // The user presses Escape during the first wait; the real pump sees it.
    SetLongReadHandler(
        [&](double Ms) {
            ++Waits;
            if (!Sent) {
                QCoreApplication::postEvent(&Target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                Sent = true;
            }
            return BusyWaitPump(Ms);
        },
        [&] {
            ++Ends;
            BusyWaitEnd();
        },
        0);
    struct TReset {
        ~TReset() { SetLongReadHandler({}, {}); }
    } Reset;

    struct Case {
        const char* What;
        std::function<void()> Action;
    };
    const std::vector<Case> Cases = {
        {"a filter that matches nothing", [&] { Big.SetFilter({{"name", foContains, TVariant("zzz"), {}}}); }},
        {"an order of another field", [&] { Big.SetIndexFieldNames("name;id DESC"); }},
        {"building an index", [&] { Big.CreateIndex({"name"}); }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        Sent = false;
        Waits = Ends = 0;
        EXPECT_THROW(C.Action(), EDatabaseStopped);
        EXPECT_GE(Waits, 1);
        EXPECT_EQ(Ends, 1);
        EXPECT_FALSE(BusyWaiting());
        EXPECT_TRUE(Big.Filter().empty());
        EXPECT_EQ(Big.IndexFieldNames(), "name DESC");
        EXPECT_EQ(WindowIds(Link), Window);
        EXPECT_EQ(CurrentId(Big), Current);
        EXPECT_EQ(Link.ActiveRecord(), Active);
    }
    EXPECT_FALSE(Big.HasIndexOn("name"));
    // The table reads on as before; the stop did not stick.
    SetLongReadHandler({}, {});
    Big.Next();
    EXPECT_EQ(Big.RecNo(), 9);
    EXPECT_TRUE(Big.HasIndexOn("id"));
    Big.CreateIndex({"NAME"});
    EXPECT_TRUE(Big.HasIndexOn("name"));
    Big.Next();
    EXPECT_EQ(Big.RecNo(), 10);
    Big.SetFilter({{"name", foContains, TVariant("zzz"), {}}});
    EXPECT_TRUE(Big.IsEmpty());
    Source.SetDataSet(T.get());
}

} // namespace
