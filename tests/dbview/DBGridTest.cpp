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

// A table that counts how often the database is asked for its whole count,
// and lets a test look at the screen at that moment.
class TCountingTable : public TTable {
public:
    using TTable::TTable;
    int Counts = 0;
    std::function<void()> OnCount;

protected:
    int CountRecords(const std::vector<TVariant>* FromKey, bool Forward) override
    {
        if (FromKey == nullptr) {
            ++Counts;
            if (OnCount) OnCount();
        }
        return TTable::CountRecords(FromKey, Forward);
    }
};

// Counts the paints of a widget.
class TPaints : public QObject {
public:
    explicit TPaints(QWidget* W) { W->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* E) override
    {
        if (E->type() == QEvent::Paint) ++Count;
        return false;
    }
};

// The count waits until the screen shows what the user asked for: opening and
// Ctrl+End paint the last record with the bar at its end before the database
// counts, and the exact range follows from the event loop afterwards.
TEST_F(DBGridTest, TheLastRecordShowsBeforeTheCountWhichFollowsWhenIdle)
{
    MakeNumbers(File(), 100);
    auto Counting = std::make_unique<TCountingTable>(nullptr);
    TCountingTable* T = Counting.get();
    T->SetDatabaseName(File().toStdString());
    T->SetTableName("T");
    Source.SetDataSet(T);
    Grid = std::make_unique<TDBGrid>(nullptr);
    Grid->SetDataSource(&Source);
    Grid->SetBounds(0, 0, 400, 200);
    Host.resize(400, 200);
    Grid->SetParentWidget(&Host);
    T->Open();
    Table = std::move(Counting);
    Host.show();
    QApplication::processEvents();
    View()->setFocus();
    TPaints Paints(View()->viewport());
    int PaintsAfterKey = -1;   // viewport paints between Ctrl+End and the count
    int IdAtCount = -1;
    bool BarAtEndAtCount = false;
    int PaintsAtKey = 0;
    T->OnCount = [&] {
        PaintsAfterKey = Paints.Count - PaintsAtKey;
        const QModelIndex Cur = View()->currentIndex();
        IdAtCount = Model()->data(Model()->index(Cur.row(), 0)).toInt();
        BarAtEndAtCount = Grid->VertScrollBar()->isVisible() &&
                          Grid->VertScrollBar()->value() == Grid->VertScrollBar()->maximum();
    };
    EXPECT_EQ(T->Counts, 0);
    PaintsAtKey = Paints.Count;
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(View(), &Press);
    QKeyEvent Release(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(View(), &Release);
    EXPECT_EQ(T->Counts, 0);
    EXPECT_FALSE(Model()->CountKnown());

    for (int I = 0; I < 5 && !Model()->CountKnown(); ++I) QApplication::processEvents();
    const int Rows = Model()->WindowRows();
    ASSERT_GE(Rows, 3);
    EXPECT_EQ(T->Counts, 1);
    EXPECT_GE(PaintsAfterKey, 1);
    EXPECT_EQ(IdAtCount, 100);
    EXPECT_TRUE(BarAtEndAtCount);
    EXPECT_EQ(Grid->VertScrollBar()->maximum(), 100 - Rows);
    EXPECT_EQ(Grid->VertScrollBar()->value(), 100 - Rows);
}

TEST_F(DBGridTest, KeysClicksAndTheWheelMoveTheDataset)
{
    MakeNumbers(File(), 100);
    Show();
    const int Rows = Model()->WindowRows();
    ASSERT_GE(Rows, 3);
    ASSERT_EQ(Model()->rowCount(), Rows);
    // The count reaches the bar once the window is painted.
    for (int I = 0; I < 5 && Grid->VertScrollBar()->maximum() != 100 - Rows; ++I) QApplication::processEvents();
    EXPECT_EQ(Grid->VertScrollBar()->maximum(), 100 - Rows);

    struct TStep {
        const char* What;
        std::function<void()> Act;
        int Id;     // the dataset's current record then
        int Top;    // the bar's position
    };
    const std::vector<TStep> Steps = {
        {"down", [&] { Key(Qt::Key_Down); }, 2, 0},
        {"click on the third row", [&] { Click(2, 1); }, 3,
         0},
        {"down past the bottom scrolls by one", [&] { for (int I = 0; I < Rows - 2; ++I) Key(Qt::Key_Down); }, Rows + 1, 1},
        {"page down", [&] { Key(Qt::Key_PageDown); }, 2 * Rows + 1, Rows + 1},
        {"ctrl+end", [&] { Key(Qt::Key_End, Qt::ControlModifier); }, 100, 100 - Rows},
        {"ctrl+home", [&] { Key(Qt::Key_Home, Qt::ControlModifier); }, 1, 0},
        {"wheel down three rows: the record that left the view goes to the edge", [&] {
             QWheelEvent W(QPointF(50, 50), View()->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(View()->viewport(), &W);
             QApplication::processEvents();
         },
         Rows + 3, 3},
        {"scroll bar page down", [&] { Grid->VertScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); },
         3 + 2 * Rows, 3 + Rows},
    };
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.What);
        S.Act();
        EXPECT_EQ(CurrentId(*Table), S.Id);
        EXPECT_EQ(Grid->VertScrollBar()->value(), S.Top);
        EXPECT_EQ(View()->currentIndex().row(), Model()->ActiveRow());
        EXPECT_EQ(Model()->data(Model()->index(View()->currentIndex().row(), 0)).toString().toInt(), S.Id);
    }
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(DBGridTest, FollowsMovesMadeElsewhere)
{
    MakeNumbers(File(), 50);
    Show();
    View()->setCurrentIndex(Model()->index(0, 1));
    Table->MoveBy(30);
    QApplication::processEvents();
    EXPECT_EQ(View()->currentIndex().row(), Model()->ActiveRow());
    EXPECT_EQ(View()->currentIndex().column(), 1);
    EXPECT_EQ(Model()->data(View()->currentIndex()).toString(), "n31");
    EXPECT_EQ(Grid->VertScrollBar()->value(), 31 - 1 - Model()->ActiveRow());
    Table->First();
    QApplication::processEvents();
    EXPECT_EQ(View()->currentIndex().row(), 0);
    EXPECT_EQ(Grid->VertScrollBar()->value(), 0);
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
