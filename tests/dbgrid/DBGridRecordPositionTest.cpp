// The vertical bar with ShowRecordPosition: the thumb stands where the
// current record lies, a drag of it goes to the record there, and a dataset
// that cannot estimate positions keeps the five positions. Driven through
// real mouse and key events at the Qt widgets.
#include "DBGridFixture.h"
#include "tests/common/Keys.h"
#include "tests/common/ScrollBarMouse.h"

#include <cmath>

namespace {

class DBGridRecordPosition : public DBGridTest {
protected:
    TDBGridScrollBar* Bar_ = nullptr;

    // Ids Step, 2 Step, ... Rows Step in a grid of 8 rows whose bar shows
    // the record's position.
    void OpenPositional(int Rows, int Step = 1)
    {
        MakeNumbers(File(), Rows, Step);
        MakeGrid(HeightFor(8));
        Bar_ = Grid->DBVertScrollBar();
        ASSERT_NE(Bar_, nullptr);
        Bar_->SetShowRecordPosition(true);
        Table = std::make_unique<TTable>(nullptr);
        Table->SetDatabaseName(FileName());
        Table->SetTableName("T");
        Source->SetDataSet(Table.get());
        Table->Open();
        QApplication::processEvents();
    }

    // The Qt bar's own value, which is what the user sees.
    int ShownValue()
    {
        QScrollBar* B = ScrollBarMouse::ShownBar(Grid->Handle(), SB_VERT);
        return B != nullptr ? B->value() : -1;
    }
};

TEST_F(DBGridRecordPosition, ThumbStandsWhereTheRecordLies)
{
    // Ids 10..10010: the key's range, not the ids themselves, places them.
    OpenPositional(1001, 10);
    struct TCase {
        const char* Name;
        std::function<void(TTable&)> Go;
        int Pos;
    };
    const std::vector<TCase> Cases{
        {"first", [](TTable& T) { T.First(); }, 0},
        {"a tenth", [](TTable& T) { T.First(), T.MoveBy(100); }, 1000},
        {"middle", [](TTable& T) { T.First(), T.MoveBy(500); }, 5000},
        {"one before the last", [](TTable& T) { T.Last(), T.Prior(); }, 9990},
        {"last", [](TTable& T) { T.Last(); }, 10000},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        C.Go(*Table);
        QApplication::processEvents();
        EXPECT_TRUE(Bar_->ShowingPosition());
        EXPECT_EQ(Bar().second, C.Pos);
        EXPECT_EQ(ShownValue(), C.Pos);
    }
}

TEST_F(DBGridRecordPosition, DownOntoTheLastRecordPutsTheThumbAtTheBottom)
{
    OpenPositional(1001);
    Table->Last();
    Table->MoveBy(-2);
    QApplication::processEvents();
    ASSERT_EQ(CurrentId(*Table), 999);
    EXPECT_EQ(ShownValue(), 9980);
    KeyAt(Grid->Widget(), Qt::Key_Down);
    EXPECT_EQ(CurrentId(*Table), 1000);
    EXPECT_EQ(ShownValue(), 9990);
    KeyAt(Grid->Widget(), Qt::Key_Down);
    EXPECT_EQ(CurrentId(*Table), 1001);
    EXPECT_EQ(ShownValue(), 10000);
    // Up again leaves the bottom.
    KeyAt(Grid->Widget(), Qt::Key_Up);
    EXPECT_EQ(ShownValue(), 9990);
}

// Presses the mouse on the thumb and lets it go Beyond pixels past the
// groove's top (negative) or bottom end, as a user's drag to an end does.
bool DragThumbPastTheEnd(HWND Wnd, int Beyond)
{
    using namespace ScrollBarMouse;
    QScrollBar* B = ShownBar(Wnd, SB_VERT);
    if (B == nullptr) return false;
    const QRect Groove = TStyledBar::PartRect(B, QStyle::SC_ScrollBarGroove);
    const QPoint From = TStyledBar::PartRect(B, QStyle::SC_ScrollBarSlider).center();
    const QPoint To(From.x(), Beyond < 0 ? Groove.top() + Beyond : Groove.bottom() + Beyond);
    SendMouse(B, QEvent::MouseButtonPress, From, Qt::LeftButton);
    SendMouse(B, QEvent::MouseMove, (From + To) / 2, Qt::LeftButton);
    SendMouse(B, QEvent::MouseMove, To, Qt::LeftButton);
    SendMouse(B, QEvent::MouseButtonRelease, To, Qt::NoButton);
    return true;
}

TEST_F(DBGridRecordPosition, DraggedThumbTakesTheDatasetThere)
{
    OpenPositional(10001);
    Table->MoveBy(5000);
    // A mouse lands on whole pixels: the bar's value is only as exact as
    // the groove is long (about 130 pixels here), so a drag lands near the
    // record of its target, not on it.
    const int Pixel = 10000 / 60;
    for (const int Target : {2500, 5000, 7500, 100}) {
        SCOPED_TRACE(Target);
        ASSERT_TRUE(DragScrollBarThumb(Grid->Handle(), SB_VERT, Target, 5));
        QApplication::processEvents();
        EXPECT_NEAR(CurrentId(*Table), Target + 1, Pixel);
        // The rows show the records around the current one.
        const std::vector<int> Rows = RowIds();
        EXPECT_NE(std::find(Rows.begin(), Rows.end(), CurrentId(*Table)), Rows.end());
        // After the release the thumb shows the record reached.
        EXPECT_EQ(ShownValue(), CurrentId(*Table) - 1);
    }
    // A drag past either end of the groove reaches that end exactly.
    ASSERT_TRUE(DragThumbPastTheEnd(Grid->Handle(), 40));
    QApplication::processEvents();
    EXPECT_EQ(CurrentId(*Table), 10001);
    EXPECT_EQ(RowIds(), Ids(10001 - 7, 10001));
    EXPECT_EQ(ShownValue(), 10000);
    ASSERT_TRUE(DragThumbPastTheEnd(Grid->Handle(), -40));
    QApplication::processEvents();
    EXPECT_EQ(CurrentId(*Table), 1);
    EXPECT_EQ(RowIds(), Ids(1, 8));
    EXPECT_EQ(ShownValue(), 0);
}

TEST_F(DBGridRecordPosition, RecordsFollowTheThumbWhileItIsDraggedOnlyWhenTracking)
{
    OpenPositional(1001);
    Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3000), 0);
    EXPECT_EQ(CurrentId(*Table), 301);
    Table->First();
    Bar_->SetTracking(false);
    Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3000), 0);
    EXPECT_EQ(CurrentId(*Table), 1);
    Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3000), 0);
    EXPECT_EQ(CurrentId(*Table), 301);
}

TEST_F(DBGridRecordPosition, WithoutAnIntegerKeyTheFivePositionsStay)
{
    ExecSql(File(), {"CREATE TABLE T (id TEXT PRIMARY KEY NOT NULL, name VARCHAR(20))",
                     "WITH RECURSIVE C(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM C WHERE x < 100) "
                     "INSERT INTO T SELECT printf('k%03d', x), 'n' || x FROM C"});
    MakeGrid(HeightFor(8));
    Bar_ = Grid->DBVertScrollBar();
    Bar_->SetShowRecordPosition(true);
    Table = std::make_unique<TTable>(nullptr);
    Table->SetDatabaseName(FileName());
    Table->SetTableName("T");
    Source->SetDataSet(Table.get());
    Table->Open();
    Table->MoveBy(30);
    QApplication::processEvents();
    EXPECT_FALSE(Bar_->ShowingPosition());
    EXPECT_EQ(Bar_->DataMax(), 4);
    EXPECT_EQ(ShownValue(), 5000);
    const std::string Before = Table->FieldByName("id")->AsString();
    // A release in the middle moves nothing, as on the default bar.
    ASSERT_TRUE(DragScrollBarThumb(Grid->Handle(), SB_VERT, 5000, 3));
    QApplication::processEvents();
    EXPECT_EQ(Table->FieldByName("id")->AsString(), Before);
    EXPECT_FALSE(Table->MoveToPosition(0.5));
    EXPECT_EQ(Table->FieldByName("id")->AsString(), Before);
}

TEST_F(DBGridRecordPosition, EmptyTableAndASingleRecordLeaveTheBarAtRest)
{
    OpenPositional(0);
    ExecSql(File(), {"DELETE FROM T"});
    Table->Refresh();
    QApplication::processEvents();
    double F = -1;
    EXPECT_FALSE(Table->RecordPosition(F));
    Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5000), 0);
    EXPECT_TRUE(Table->IsEmpty());
    ExecSql(File(), {"INSERT INTO T VALUES (7, 'seven')"});
    Table->Refresh();
    QApplication::processEvents();
    // One record is both the first and the last: the thumb at the top.
    EXPECT_TRUE(Table->RecordPosition(F));
    EXPECT_EQ(F, 0);
    Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5000), 0);
    EXPECT_EQ(CurrentId(*Table), 7);
}

} // namespace

namespace {

// In an order of an indexed text field, ascending and descending: the
// thumb stands where the record lies by its name, and a drag goes to the
// record of that name. Names "name 00000" .. "name 10000", each once, in an
// order unrelated to the ids, so that only the name can place a record.
class DBGridRecordPositionOrdered : public DBGridRecordPosition, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        DBGridRecordPosition::SetUp();
        ExecSql(File(), {"CREATE TABLE T (id INTEGER PRIMARY KEY, name TEXT, note TEXT)",
                         "WITH RECURSIVE C(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM C WHERE x < 10001) "
                         "INSERT INTO T SELECT x, printf('name %05d', x * 7919 % 10001), 'note ' || x FROM C",
                         "CREATE INDEX T_name ON T (name)"});
        MakeGrid(HeightFor(8));
        Bar_ = Grid->DBVertScrollBar();
        Bar_->SetShowRecordPosition(true);
        Table = std::make_unique<TTable>(nullptr);
        Table->SetDatabaseName(FileName());
        Table->SetTableName("T");
        Table->SetIndexFieldNames(GetParam() ? "name DESC" : "name");
        Source->SetDataSet(Table.get());
        Table->Open();
        QApplication::processEvents();
    }
    // The current record's place in the order, 0 .. 10000, from its name.
    int Rank()
    {
        const int N = std::stoi(Table->FieldByName("name")->AsString().substr(5));
        return GetParam() ? 10000 - N : N;
    }
};

TEST_P(DBGridRecordPositionOrdered, ThumbFollowsTheOrderAndADragLandsThere)
{
    struct TCase {
        const char* Name;
        std::function<void(TTable&)> Go;
        int Rank;
    };
    const std::vector<TCase> Cases{
        {"first", [](TTable& T) { T.First(); }, 0},
        {"a quarter", [](TTable& T) { T.First(), T.MoveBy(2500); }, 2500},
        {"middle", [](TTable& T) { T.Last(), T.MoveBy(-5000); }, 5000},
        {"last", [](TTable& T) { T.Last(); }, 10000},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        C.Go(*Table);
        QApplication::processEvents();
        ASSERT_EQ(Rank(), C.Rank);
        EXPECT_TRUE(Bar_->ShowingPosition());
        // The names are spread evenly: the estimate is the place itself,
        // to a record or two.
        EXPECT_NEAR(ShownValue(), C.Rank, 2);
    }
    // A mouse lands on whole pixels (see DraggedThumbTakesTheDatasetThere):
    // the ends are reached as a user reaches them, past the groove's end.
    const int Pixel = 10000 / 60;
    for (const int Target : {0, 5000, 10000, 2500}) {
        SCOPED_TRACE(Target);
        if (Target == 0 || Target == 10000)
            ASSERT_TRUE(DragThumbPastTheEnd(Grid->Handle(), Target == 0 ? -40 : 40));
        else
            ASSERT_TRUE(DragScrollBarThumb(Grid->Handle(), SB_VERT, Target, 5));
        QApplication::processEvents();
        if (Target == 0 || Target == 10000) {
            EXPECT_EQ(Rank(), Target);
            EXPECT_EQ(Target == 0 ? Table->Bof() : Table->Eof(), true);
        } else {
            EXPECT_NEAR(Rank(), Target, Pixel);
        }
        const std::vector<int> Rows = RowIds();
        EXPECT_NE(std::find(Rows.begin(), Rows.end(), CurrentId(*Table)), Rows.end());
        EXPECT_NEAR(ShownValue(), Rank(), 2);
    }
    // The read after the drag is the order's own: the next record is the
    // next name.
    const int Before = Rank();
    Table->Next();
    EXPECT_EQ(Rank(), Before + 1);
}

// A field without an index would make each estimate a scan of the table:
// the five positions stay.
TEST_P(DBGridRecordPositionOrdered, WithoutAnIndexOnTheFieldTheFivePositionsStay)
{
    Table->SetIndexFieldNames(GetParam() ? "note DESC" : "note");
    Table->MoveBy(30);
    QApplication::processEvents();
    EXPECT_FALSE(Bar_->ShowingPosition());
    EXPECT_EQ(Bar_->DataMax(), 4);
    EXPECT_FALSE(Table->MoveToPosition(0.5));
    // An index made while the order stands is found.
    Table->CreateIndex({"note"});
    Table->MoveBy(1);
    QApplication::processEvents();
    EXPECT_TRUE(Bar_->ShowingPosition());
}

INSTANTIATE_TEST_SUITE_P(Directions, DBGridRecordPositionOrdered, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Descending" : "Ascending"; });

} // namespace
