// The toolkit's data grid through real Qt events: keys, clicks and the wheel
// move the dataset, the view follows moves made elsewhere, typed text goes
// through the fields, and a refused text or post keeps what was typed and
// shows its message once.
#include "tests/dataset/DataSetFixture.h"

#include "dataset/Fields.h"
#include "dbview/DBGrid.h"
#include "dbview/DBTableModel.h"
#include "tests/common/Keys.h"
#include "toolkit/Forms.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

class DBGridTest : public SqliteTest {
protected:
    std::unique_ptr<TTable> Table;
    TDataSource Source{nullptr};
    QWidget Host;
    std::unique_ptr<TDBGrid> Grid;
    std::vector<std::string> Boxes;

    void SetUp() override
    {
        Application->SetMessageBoxFunc([this](const std::string& Text, const std::string&, unsigned) {
            Boxes.push_back(Text);
            return IDOK;
        });
    }

    void TearDown() override
    {
        Grid.reset();
        if (Table) Table->Close();
        Source.SetDataSet(nullptr);
        Application->SetMessageBoxFunc(nullptr);
    }

    void Show(const std::string& Name = "T")
    {
        Table = OpenTable(Name);
        Source.SetDataSet(Table.get());
        Grid = std::make_unique<TDBGrid>(nullptr);
        Grid->SetDataSource(&Source);
        Grid->SetBounds(0, 0, 400, 200);
        Host.resize(400, 200);
        Grid->SetParentWidget(&Host);
        Host.show();
        QApplication::processEvents();
        QApplication::processEvents();
        View()->setFocus();
    }

    QTableView* View() { return Grid->View(); }
    TDBTableModel* Model() { return Grid->Model(); }

    // A key pressed and released on the focus widget, through Qt's event
    // delivery (unhandled keys climb to the parents, as typed keys do).
    void Key(int K, Qt::KeyboardModifiers M = Qt::NoModifier, const QString& Text = QString())
    {
        QWidget* Target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : View();
        KeyAt(Target, K, M, Text);
    }

    void Type(const QString& Text)
    {
        for (const QChar C : Text) Key(0, Qt::NoModifier, QString(C));
    }

    void Click(int Row, int Col)
    {
        const QPoint P = CellCenter(Row, Col);
        QWidget* VP = View()->viewport();
        QMouseEvent Press(QEvent::MouseButtonPress, P, VP->mapToGlobal(P), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(VP, &Press);
        QMouseEvent Release(QEvent::MouseButtonRelease, P, VP->mapToGlobal(P), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(VP, &Release);
        QApplication::processEvents();
    }

    QPoint CellCenter(int Row, int Col) { return View()->visualRect(Model()->index(Row, Col)).center(); }

    // The open cell editor (a closed one is hidden until Qt deletes it).
    QLineEdit* Editor()
    {
        for (QLineEdit* E : View()->viewport()->findChildren<QLineEdit*>())
            if (E->isVisible()) return E;
        return nullptr;
    }
};

// A table that writes down every read the grid asks of the database, one
// short line each ("fetch after key, forward, 20", "count all", "key
// range"), so that a test can show them and look for a count.
class TLoggingTable : public TTable {
public:
    using TTable::TTable;
    std::vector<std::string> Log;
    int Counts = 0;

protected:
    std::vector<TRecordBuffer> FetchRecords(const std::vector<TVariant>* FromKey, bool Forward, bool Inclusive,
                                            int Skip, int Count) override
    {
        Log.push_back(std::string("fetch ") + (FromKey == nullptr ? "from an end" : Inclusive ? "from key" : "after key") +
                      (Forward ? ", forward, " : ", backward, ") + std::to_string(Count) +
                      (Skip > 0 ? ", skipping " + std::to_string(Skip) : ""));
        return TTable::FetchRecords(FromKey, Forward, Inclusive, Skip, Count);
    }
    int CountRecords(const std::vector<TVariant>* FromKey, bool Forward) override
    {
        ++Counts;
        Log.push_back(FromKey == nullptr ? "count all" : "count from key");
        return TTable::CountRecords(FromKey, Forward);
    }
    bool EstimatePosition(const std::vector<TVariant>& Key, double& Fraction) override
    {
        Log.push_back("key range (position)");
        return TTable::EstimatePosition(Key, Fraction);
    }
    bool KeyAtPosition(double Fraction, std::vector<TVariant>& Key) override
    {
        Log.push_back("key range (move to a position)");
        return TTable::KeyAtPosition(Fraction, Key);
    }
};

// The bar's value for record Id of ids 1..Records: its place between the
// smallest and the largest key.
int ThumbAt(int Id, int Records)
{
    return static_cast<int>(std::lround((Id - 1) * 10000.0 / (Records - 1)));
}

// Drags the thumb of Bar with real mouse events to Y (in the bar's
// coordinates) and lets it go there.
void DragThumb(QScrollBar* Bar, int Y)
{
    QStyleOptionSlider Opt;
    Opt.initFrom(Bar);
    Opt.orientation = Qt::Vertical;
    Opt.minimum = Bar->minimum();
    Opt.maximum = Bar->maximum();
    Opt.sliderPosition = Bar->sliderPosition();
    Opt.sliderValue = Bar->value();
    Opt.singleStep = Bar->singleStep();
    Opt.pageStep = Bar->pageStep();
    const QPoint From = Bar->style()->subControlRect(QStyle::CC_ScrollBar, &Opt, QStyle::SC_ScrollBarSlider, Bar).center();
    const QPoint To(From.x(), Y);
    auto Send = [&](QEvent::Type T, QPoint P, Qt::MouseButton B, Qt::MouseButtons Bs) {
        QMouseEvent E(T, P, Bar->mapToGlobal(P), B, Bs, Qt::NoModifier);
        QApplication::sendEvent(Bar, &E);
    };
    Send(QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, (From + To) / 2, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseMove, To, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, To, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
}

// Nothing the grid does counts the table: not opening, not Ctrl+End, not a
// refresh, the wheel, the bar's arrows or a drag of its thumb, nor the idle
// loop afterwards. The reads it makes go to the test's output.
TEST_F(DBGridTest, NoQueryCountsTheTable)
{
    MakeNumbers(File(), 1000);
    auto Logging = std::make_unique<TLoggingTable>(nullptr);
    TLoggingTable* T = Logging.get();
    T->SetDatabaseName(File().toStdString());
    T->SetTableName("T");
    Source.SetDataSet(T);
    Grid = std::make_unique<TDBGrid>(nullptr);
    Grid->SetDataSource(&Source);
    Grid->SetBounds(0, 0, 400, 200);
    Host.resize(400, 200);
    Grid->SetParentWidget(&Host);
    Table = std::move(Logging);
    struct TStep {
        const char* What;
        std::function<void()> Act;
    };
    const std::vector<TStep> Steps{
        {"open and show", [&] {
             T->Open();
             Host.show();
             View()->setFocus();
         }},
        {"Ctrl+End", [&] { Key(Qt::Key_End, Qt::ControlModifier); }},
        {"refresh", [&] { T->Refresh(); }},
        {"a wheel notch up", [&] {
             QWheelEvent W(QPointF(50, 50), View()->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(View()->viewport(), &W);
         }},
        {"the bar's up arrow", [&] { Grid->VertScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
        {"the thumb to the middle", [&] {
             QScrollBar* B = Grid->VertScrollBar();
             DragThumb(B, B->height() / 2);
         }},
    };
    for (const TStep& S : Steps) {
        T->Log.clear();
        S.Act();
        for (int I = 0; I < 5; ++I) QApplication::processEvents();
        std::printf("%s:\n", S.What);
        for (const std::string& L : T->Log) std::printf("    %s\n", L.c_str());
        EXPECT_EQ(T->Counts, 0) << S.What;
    }
    EXPECT_EQ(CurrentId(*T) / 100, 5) << "the thumb's drag reached the middle";
}

TEST_F(DBGridTest, KeysClicksTheWheelAndTheBarMoveTheDataset)
{
    MakeNumbers(File(), 100);
    Show();
    const int Rows = Model()->WindowRows();
    ASSERT_GE(Rows, 4);
    ASSERT_EQ(Model()->rowCount(), Rows);
    ASSERT_TRUE(Grid->VertScrollBar()->isVisible());
    auto Wheel = [&](int Delta) {
        QWheelEvent W(QPointF(50, 50), View()->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, Delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View()->viewport(), &W);
        QApplication::processEvents();
    };
    auto Bar = [&](QAbstractSlider::SliderAction A) {
        Grid->VertScrollBar()->triggerAction(A);
        QApplication::processEvents();
    };
    struct TStep {
        const char* What;
        std::function<void()> Act;
        int Id;    // the dataset's current record then
        int Top;   // the record in the view's first row
    };
    const std::vector<TStep> Steps = {
        {"down", [&] { Key(Qt::Key_Down); }, 2, 1},
        {"click on the third row", [&] { Click(2, 1); }, 3, 1},
        {"down past the bottom scrolls by one", [&] { for (int I = 0; I < Rows - 2; ++I) Key(Qt::Key_Down); }, Rows + 1, 2},
        {"page down", [&] { Key(Qt::Key_PageDown); }, 2 * Rows + 1, Rows + 2},
        {"ctrl+end", [&] { Key(Qt::Key_End, Qt::ControlModifier); }, 100, 101 - Rows},
        {"a wheel notch up: three rows, the record follows to the bottom row", [&] { Wheel(120); }, 97, 98 - Rows},
        {"ctrl+home", [&] { Key(Qt::Key_Home, Qt::ControlModifier); }, 1, 1},
        {"a wheel notch down: the record that left goes to the top row", [&] { Wheel(-120); }, 4, 4},
        {"half a notch does nothing yet", [&] { Wheel(-60); }, 4, 4},
        {"the other half does", [&] { Wheel(-60); }, 7, 7},
        {"ctrl+home again", [&] { Key(Qt::Key_Home, Qt::ControlModifier); }, 1, 1},
        {"the bar's down arrow: one row", [&] { Bar(QAbstractSlider::SliderSingleStepAdd); }, 2, 2},
        {"a record still in view stays current", [&] { Key(Qt::Key_Down); Bar(QAbstractSlider::SliderSingleStepAdd); },
         3, 3},
        {"the bar's up arrow", [&] { Bar(QAbstractSlider::SliderSingleStepSub); }, 3, 2},
        {"the groove below the thumb: a window", [&] { Bar(QAbstractSlider::SliderPageStepAdd); }, 2 + Rows, 2 + Rows},
    };
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.What);
        S.Act();
        EXPECT_EQ(CurrentId(*Table), S.Id);
        EXPECT_EQ(Model()->data(Model()->index(0, 0)).toString().toInt(), S.Top);
        EXPECT_EQ(View()->currentIndex().row(), Model()->ActiveRow());
        EXPECT_EQ(Model()->data(Model()->index(View()->currentIndex().row(), 0)).toString().toInt(), S.Id);
        EXPECT_EQ(Grid->VertScrollBar()->value(), ThumbAt(S.Id, 100));
    }
    EXPECT_TRUE(Boxes.empty());
}

// The thumb of the bar, dragged with the mouse, goes anywhere; past the
// groove's ends it reaches the first and the last record.
TEST_F(DBGridTest, TheThumbGoesAnywhere)
{
    MakeNumbers(File(), 10001);
    Show();
    QScrollBar* B = Grid->VertScrollBar();
    ASSERT_TRUE(B->isVisible());
    DragThumb(B, B->height() / 2);
    // The groove is about 150 pixels long: a pixel is some 70 records.
    EXPECT_NEAR(CurrentId(*Table), 5001, 150);
    EXPECT_EQ(B->value(), ThumbAt(CurrentId(*Table), 10001));
    DragThumb(B, B->height() + 40);
    EXPECT_EQ(CurrentId(*Table), 10001);
    EXPECT_EQ(B->value(), 10000);
    DragThumb(B, -40);
    EXPECT_EQ(CurrentId(*Table), 1);
    EXPECT_EQ(B->value(), 0);
    // The last record reached by Down from the one before puts the thumb
    // at the bottom.
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Up);
    EXPECT_LT(B->value(), 10000);
    Key(Qt::Key_Down);
    EXPECT_EQ(B->value(), 10000);
}

// In an order of an indexed text field (here descending), the bar places
// the record by its name and a drag goes to the name there.
TEST_F(DBGridTest, InAnOrderOfAnIndexedTextTheThumbGoesAnywhere)
{
    ExecSql(File(), {"CREATE TABLE T (id INTEGER PRIMARY KEY, name TEXT)",
                     "WITH RECURSIVE C(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM C WHERE x < 10001) "
                     "INSERT INTO T SELECT x, printf('name %05d', x * 7919 % 10001) FROM C",
                     "CREATE INDEX T_name ON T (name)"});
    Show();
    Table->SetIndexFieldNames("name DESC");
    QApplication::processEvents();
    // The place in the order, 0 .. 10000.
    auto Rank = [&] { return 10000 - std::stoi(Table->FieldByName("name")->AsString().substr(5)); };
    QScrollBar* B = Grid->VertScrollBar();
    ASSERT_TRUE(B->isVisible());
    ASSERT_EQ(B->maximum(), 10000);
    DragThumb(B, B->height() / 2);
    EXPECT_NEAR(Rank(), 5000, 150);
    EXPECT_NEAR(B->value(), Rank(), 2);
    DragThumb(B, B->height() + 40);
    EXPECT_EQ(Rank(), 10000);
    EXPECT_EQ(B->value(), 10000);
    DragThumb(B, -40);
    EXPECT_EQ(Rank(), 0);
    EXPECT_EQ(B->value(), 0);
}

// A table without an integer key has the five positions: a thumb let go in
// the middle moves nothing, at an end goes there.
TEST_F(DBGridTest, WithoutAnEstimateTheBarHasFivePositions)
{
    ExecSql(File(), {"CREATE TABLE T (id TEXT PRIMARY KEY NOT NULL, name TEXT)",
                     "WITH RECURSIVE C(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM C WHERE x < 100) "
                     "INSERT INTO T SELECT printf('k%03d', x), 'n' || x FROM C"});
    Show();
    QScrollBar* B = Grid->VertScrollBar();
    ASSERT_TRUE(B->isVisible());
    EXPECT_EQ(B->maximum(), 4);
    EXPECT_EQ(B->value(), 0);
    Key(Qt::Key_Down);
    EXPECT_EQ(B->value(), 2);
    const std::string Before = Table->FieldByName("id")->AsString();
    DragThumb(B, B->height() / 2);
    EXPECT_EQ(Table->FieldByName("id")->AsString(), Before);
    DragThumb(B, B->height() + 40);
    EXPECT_EQ(Table->FieldByName("id")->AsString(), "k100");
    EXPECT_EQ(B->value(), 4);
}

// Whatever the window's height, and with a horizontal bar or without, the
// rows are as many as fit whole: the current row after Ctrl+End, and after a
// wheel notch back, lies wholly between the header and the bottom edge.
TEST_F(DBGridTest, TheCurrentRowIsWhollyVisibleAtAnyHeight)
{
    MakeNumbers(File(), 300);
    Show();
    int Checked = 0;
    for (const int Width : {400, 120}) {
        for (int Height = 60; Height <= 260; Height += 13) {
            SCOPED_TRACE("window " + std::to_string(Width) + " x " + std::to_string(Height));
            Grid->SetBounds(0, 0, Width, Height);
            QApplication::processEvents();
            for (const bool WheelBack : {false, true}) {
                Key(Qt::Key_Home, Qt::ControlModifier);
                Key(Qt::Key_End, Qt::ControlModifier);
                if (WheelBack) {
                    QWheelEvent W(QPointF(5, 5), View()->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(View()->viewport(), &W);
                }
                QApplication::processEvents();
                const QRect Area = View()->viewport()->rect();
                const QRect Cur = View()->visualRect(View()->currentIndex());
                ASSERT_TRUE(Cur.isValid());
                EXPECT_TRUE(Cur.top() >= 0 && Cur.bottom() <= Area.bottom())
                    << "current row " << Cur.top() << ".." << Cur.bottom() << " in a viewport of " << Area.height();
                EXPECT_EQ(CurrentId(*Table), WheelBack ? 297 : 300);
                // Every row of the window is whole, and they fill the view
                // up to less than one row (a cell's rectangle leaves out
                // the grid line below it).
                const int Last = View()->visualRect(Model()->index(Model()->rowCount() - 1, 0)).bottom() + 1;
                EXPECT_LE(Last, Area.bottom());
                EXPECT_LT(Area.bottom() - Last, View()->verticalHeader()->defaultSectionSize())
                    << Model()->rowCount() << " rows of " << View()->verticalHeader()->defaultSectionSize() << " in "
                    << Area.height() << ", window rows " << Model()->WindowRows();
                EXPECT_EQ(View()->visualRect(Model()->index(0, 0)).top(), 0);
                ++Checked;
            }
        }
    }
    EXPECT_EQ(Checked, 2 * 16 * 2);
}

TEST_F(DBGridTest, TypedTextGoesThroughTheFieldAndIsPostedWhenTheRecordIsLeft)
{
    ExecSql(File(), {"CREATE TABLE Q (id INTEGER PRIMARY KEY, qty INTEGER CHECK (qty >= 0))",
                     "INSERT INTO Q VALUES (1, 5)", "INSERT INTO Q VALUES (2, 6)", "INSERT INTO Q VALUES (3, 7)"});
    Show("Q");
    View()->setCurrentIndex(Model()->index(0, 1));

    // A text the field refuses: the editor keeps it, one message.
    Key(Qt::Key_F2);
    ASSERT_NE(Editor(), nullptr);
    Editor()->selectAll();
    Type("lots");
    Key(Qt::Key_Return);
    ASSERT_EQ(Boxes.size(), 1u);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text(), "lots");
    EXPECT_EQ(Table->FieldByName("qty")->AsInteger(), 5);
    // Moving away does not lose it either.
    Key(Qt::Key_Down);
    EXPECT_EQ(CurrentId(*Table), 1);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text(), "lots");
    EXPECT_EQ(Boxes.size(), 2u);

    // A text the database refuses (qty below 0) when the record is left:
    // the record stays, in edit state, showing what was typed.
    Editor()->setFocus();
    Editor()->selectAll();
    Type("-4");
    Key(Qt::Key_Return);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Table->State(), dsEdit);
    Boxes.clear();
    Key(Qt::Key_Down);
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(CurrentId(*Table), 1);
    EXPECT_EQ(Table->State(), dsEdit);
    EXPECT_EQ(Model()->data(Model()->index(0, 1)).toString(), "-4");
    EXPECT_EQ(View()->currentIndex().row(), 0);

    // Corrected, it is posted on the way down.
    Key(Qt::Key_F2);
    ASSERT_NE(Editor(), nullptr);
    Editor()->setFocus();
    Editor()->selectAll();
    Type("9");
    Key(Qt::Key_Down);
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(CurrentId(*Table), 2);
    Table->First();
    EXPECT_EQ(Table->FieldByName("qty")->AsInteger(), 9);
}

// Typing over a closed cell, as a user does: the first character opens the
// editor and puts the record into edit state, whose change of the row must
// not write the stored value back over what is being typed.
TEST_F(DBGridTest, EveryCharacterTypedOverAClosedCellReachesTheRecord)
{
    ExecSql(File(), {"CREATE TABLE N (id INTEGER PRIMARY KEY, name TEXT)", "INSERT INTO N VALUES (1, 'old')",
                     "INSERT INTO N VALUES (2, 'other')"});
    Show("N");
    for (const bool ClickFirst : {false, true}) {
        SCOPED_TRACE(ClickFirst ? "after a click on the current cell" : "on the current cell");
        Table->First();
        View()->setCurrentIndex(Model()->index(0, 1));
        if (ClickFirst) Click(0, 1);
        ASSERT_EQ(Editor(), nullptr);
        Type("klmnop");
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(Editor()->text().toStdString(), "klmnop");
        Key(Qt::Key_Return);
        Key(Qt::Key_Down);
        EXPECT_EQ(Table->State(), dsBrowse);
        Table->First();
        EXPECT_EQ(Table->FieldByName("name")->AsString(), "klmnop");
        Table->Edit();
        Table->FieldByName("name")->SetAsString("old");
        Table->Post();
    }
}

TEST_F(DBGridTest, FocusEnteringTheViewIsTheControlsFocus)
{
    MakeNumbers(File(), 5);
    Show();
    int Entered = 0;
    Grid->OnEnter = [&](TObject*) { ++Entered; };
    QLineEdit Other(&Host);
    Other.setGeometry(0, 0, 10, 10);
    Other.show();
    Other.setFocus();
    QApplication::processEvents();
    Grid->SetFocus();
    QApplication::processEvents();
    EXPECT_TRUE(View()->hasFocus());
    EXPECT_TRUE(Grid->Focused());
    EXPECT_EQ(Entered, 1);
}

}   // namespace
