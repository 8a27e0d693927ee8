// The demo's two data pages share DataSource1: a move, an edit, an insert or
// a delete made with keys on one page shows on the other once the user
// clicks its tab. Keys and clicks go through Qt's event delivery; the
// DBGrid page is DBGrid1 (Qt's table view), the DBGRidView page DBGridView1.
#include "Form1Fixture.h"

#include "dataset/DataSource.h"
#include "dataset/Fields.h"
#include "dataset/Table.h"
#include "dbgrid/DBGridView.h"
#include "dbview/DBGrid.h"
#include "dbview/DBTableModel.h"
#include "tests/common/Keys.h"
#include "toolkit/Font.h"
#include "toolkit/Forms.h"
#include "toolkit/GraphicsQt.h"
#include "toolkit/PageControl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTableView>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The colour that covers most of R in Image: a cell's background, whatever
// its text inks.
QRgb MostCommon(const QImage& Image, const QRect& R)
{
    QHash<QRgb, int> Count;
    const QRect In = R.intersected(Image.rect());
    for (int Y = In.top(); Y <= In.bottom(); ++Y)
        for (int X = In.left(); X <= In.right(); ++X) ++Count[Image.pixel(X, Y) | 0xFF000000u];
    QRgb Best = 0;
    int Most = -1;
    for (auto It = Count.cbegin(); It != Count.cend(); ++It)
        if (It.value() > Most) Most = It.value(), Best = It.key();
    return Best;
}

// The pixel of R nearest to Colour, by the largest channel difference.
int NearestInk(const QImage& Image, const QRect& R, QRgb Colour)
{
    int Best = 256;
    const QRect In = R.intersected(Image.rect());
    for (int Y = In.top(); Y <= In.bottom(); ++Y)
        for (int X = In.left(); X <= In.right(); ++X) {
            const QRgb P = Image.pixel(X, Y);
            Best = std::min(Best, std::max({std::abs(qRed(P) - qRed(Colour)), std::abs(qGreen(P) - qGreen(Colour)),
                                            std::abs(qBlue(P) - qBlue(Colour))}));
        }
    return Best;
}

class Form1DataPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterForm1Classes(); }
    void SetUp() override
    {
        Form = ShowForm1(Boxes);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // What the tests changed stays out of the other tests' table.
        if (Form && Form->Table1->Active() && Form->Table1->State() != dsBrowse) Form->Table1->Cancel();
        Form.reset();
        Application->SetMessageBoxFunc(nullptr);
    }

    // A click on the tab of Page, as the user switches pages.
    void ClickTab(TTabSheet* Page)
    {
        QTabBar* Bar = Form->PageControl1->Widget()->findChild<QTabBar*>();
        ASSERT_NE(Bar, nullptr);
        const QPoint P = Bar->tabRect(Page->PageIndex()).center();
        QMouseEvent Press(QEvent::MouseButtonPress, P, Bar->mapToGlobal(P), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Bar, &Press);
        QMouseEvent Release(QEvent::MouseButtonRelease, P, Bar->mapToGlobal(P), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(Bar, &Release);
        QApplication::processEvents();
        ASSERT_EQ(Form->PageControl1->ActivePage(), Page);
    }

    // A key on the widget that has the focus, as the keyboard sends it.
    void Key(int K, Qt::KeyboardModifiers M = Qt::NoModifier, const QString& Text = QString())
    {
        QWidget* Target = QApplication::focusWidget();
        ASSERT_NE(Target, nullptr);
        KeyAt(Target, K, M, Text);
    }
    void Type(const QString& Text)
    {
        for (const QChar C : Text) Key(0, Qt::NoModifier, QString(C));
    }

    QTableView* Qt() { return Form->DBGrid1->View(); }
    // The name DBGrid1 shows on its current row, and the indicator there.
    std::string QtName()
    {
        const int Row = Qt()->currentIndex().row();
        return Qt()->model()->data(Qt()->model()->index(Row, 0)).toString().toStdString();
    }
    std::string QtIndicator()
    {
        return Qt()->model()->headerData(Qt()->currentIndex().row(), Qt::Vertical).toString().toStdString();
    }
    std::string GridName()
    {
        TDBGridView* G = Form->DBGridView1;
        return G->Cells(0, G->CellFocused().Row);
    }
    std::string TableName() { return Form->Table1->FieldByName("NAME")->AsString(); }

    std::unique_ptr<TForm1> Form;
    std::vector<std::string> Boxes;
};

} // namespace

TEST_F(Form1DataPagesTest, DBGridSettingsFromTheDescription)
{
    TDBGrid* G = Form->DBGrid1;
    EXPECT_EQ(G->Parent(), Form->TabSheet4);
    EXPECT_EQ(G->Align(), alClient);
    EXPECT_EQ(G->DataSource(), Form->DataSource1);
    EXPECT_EQ(G->TitleFont()->Name(), "MS Sans Serif");
    EXPECT_EQ(G->TitleFont()->Height(), -11);
    EXPECT_EQ(G->TitleFont()->Color(), clWindowText);
    EXPECT_FALSE(G->ReadOnly());
    // One column per visible field, titled by its label, the lookup too.
    TDataSet* DS = Form->Table1;
    ASSERT_EQ(G->Model()->columnCount(), DS->FieldCount());
    for (int I = 0; I < DS->FieldCount(); ++I)
        EXPECT_EQ(G->Model()->headerData(I, Qt::Horizontal).toString().toStdString(), DS->Fields(I)->DisplayLabel());
}

TEST_F(Form1DataPagesTest, BothPagesShowTheSameCurrentRecord)
{
    // Moves on the DBGRidView page show on the DBGrid page, and back.
    Form->DBGridView1->SetFocus();
    QApplication::processEvents();
    for (int I = 0; I < 3; ++I) Key(Qt::Key_Down);
    EXPECT_EQ(TableName(), "Sea Otter");
    ClickTab(Form->TabSheet4);
    Qt()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QtName(), "Sea Otter");
    EXPECT_EQ(QtIndicator(), "\u25B6");
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(TableName(), "Emperor Penguin");
    ClickTab(Form->TabSheet2);
    EXPECT_EQ(GridName(), "Emperor Penguin");
    // The last record, with Ctrl+End on the Qt page.
    ClickTab(Form->TabSheet4);
    Qt()->setFocus();
    Key(Qt::Key_End, Qt::ControlModifier);
    const std::string Last = TableName();
    ClickTab(Form->TabSheet2);
    EXPECT_EQ(GridName(), Last);
    EXPECT_EQ(Form->DBGridView1->CellFocused().Row, Form->DBGridView1->Rows()->Count() - 1);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(Form1DataPagesTest, EditsInsertsAndDeletesShowOnTheOtherPage)
{
    ClickTab(Form->TabSheet4);
    Qt()->setFocus();
    Key(Qt::Key_Down);
    ASSERT_EQ(TableName(), "Barn Owl");
    // An edit typed into the Qt view, posted by moving on.
    Key(Qt::Key_F2);
    QLineEdit* Editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(Editor, nullptr);
    Editor->selectAll();
    Type("Snowy Owl");
    Key(Qt::Key_Return);
    Key(Qt::Key_Up);
    EXPECT_EQ(Form->Table1->State(), dsBrowse);
    Key(Qt::Key_Down);
    ClickTab(Form->TabSheet2);
    EXPECT_EQ(GridName(), "Snowy Owl");

    // A record inserted and named on the DBGRidView page shows, not yet
    // posted, on the DBGrid page with the new-record indicator; dropping it
    // there goes back to the record it was inserted before.
    Form->DBGridView1->SetFocus();
    QApplication::processEvents();
    Key(Qt::Key_Insert);
    ASSERT_EQ(Form->Table1->State(), dsInsert);
    Type("Arctic Tern");
    ClickTab(Form->TabSheet4);
    Qt()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(Form->Table1->State(), dsInsert);
    EXPECT_EQ(QtIndicator(), "*");
    EXPECT_EQ(QtName(), "Arctic Tern");
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Form->Table1->State(), dsBrowse);
    EXPECT_EQ(QtName(), "Snowy Owl");

    // Deleted on the Qt page after the question: the other page shows the
    // next record.
    const int Count = Form->Table1->RecordCount();
    Boxes.clear();
    Key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], "Delete record?");
    EXPECT_EQ(Form->Table1->RecordCount(), Count - 1);
    EXPECT_EQ(QtName(), "Snow Leopard");
    ClickTab(Form->TabSheet2);
    EXPECT_EQ(GridName(), "Snow Leopard");
    Form->Table1->Cancel();
}

TEST_F(Form1DataPagesTest, QtPageCellsHaveTheDataGridColours)
{
    // The DBGrid page sits on a tab sheet of the button face colour; its
    // cells are still painted as the data grid's on the other page: window
    // colour behind window-text text.
    const QRgb Window = ColorRefToRgb32(ColorToRGB(clWindow)) | 0xFF000000u;
    const QRgb Text = ColorRefToRgb32(ColorToRGB(clWindowText)) | 0xFF000000u;
    ASSERT_NE(Window, ColorRefToRgb32(ColorToRGB(Form->TabSheet4->Color())) | 0xFF000000u);

    TDBGridView* G = Form->DBGridView1;
    QWidget* GW = G->Widget();
    ASSERT_NE(GW, nullptr);
    const QPoint ClientOrigin((GW->width() - G->ClientWidth()) / 2, (GW->height() - G->ClientHeight()) / 2);
    const TRect GR = G->GetCellRect(GridCell(0, 2));
    const QRect GridCellRect = QRect(GR.Left, GR.Top, GR.Width(), GR.Height()).translated(ClientOrigin).adjusted(1, 1, -2, -2);
    const QImage GridShot = GW->grab().toImage();
    EXPECT_EQ(MostCommon(GridShot, GridCellRect), Window);

    ClickTab(Form->TabSheet4);
    QTableView* V = Qt();
    ASSERT_TRUE(V->isVisible());
    // A row away from the current one, whose selection has colours of its own.
    const int Row = V->currentIndex().row() == 2 ? 3 : 2;
    const QRect CellRect = V->visualRect(V->model()->index(Row, 0)).adjusted(1, 1, -2, -2);
    ASSERT_FALSE(CellRect.isEmpty());
    const QImage Shot = V->viewport()->grab().toImage();
    EXPECT_EQ(MostCommon(Shot, CellRect), MostCommon(GridShot, GridCellRect));
    EXPECT_EQ(MostCommon(Shot, CellRect), Window);
    // The name in that cell is inked in the window text colour (its
    // smoothed edges aside, some pixels are that colour or next to it).
    EXPECT_LE(NearestInk(Shot, CellRect, Text), 24);
    EXPECT_TRUE(Boxes.empty());
}
