// Editing on the demo's GridView page, driven by real Qt key and mouse
// events: the ellipsis cells' button, the pick-list cells' four lines, the
// integer check of column 4, and where the open editor puts its text against
// the text the grid paints.
#include "Form1Fixture.h"

#include "grid/GridEdit.h"
#include "grid/GridView.h"
#include "toolkit/Application.h"
#include "toolkit/Forms.h"
#include "toolkit/MaskEdit.h"
#include "toolkit/PageControl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

QWidget* FocusWindow() { return QApplication::focusWidget(); }

// A real key press and release at the window with the focus.
void Key(int QtKey, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = QString())
{
    QWidget* W = FocusWindow();
    ASSERT_NE(W, nullptr);
    QKeyEvent P(QEvent::KeyPress, QtKey, Mods, Text);
    QApplication::sendEvent(W, &P);
    if (QWidget* W2 = FocusWindow()) {
        QKeyEvent R(QEvent::KeyRelease, QtKey, Mods, Text);
        QApplication::sendEvent(W2, &R);
    }
}

void Type(const std::string& S)
{
    for (char C : S) {
        const int K = C >= '0' && C <= '9' ? Qt::Key_0 + (C - '0') : Qt::Key_A + (C - 'a');
        Key(K, Qt::NoModifier, QString(QChar(C)));
    }
}

void Return() { Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13))); }

// A real mouse event at a point of a control's client area.
void Mouse(TWinControl* C, QEvent::Type Type, TPoint P)
{
    QWidget* W = C->Widget();
    const QPointF Local(P.X, P.Y);
    const Qt::MouseButtons Held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent E(Type, Local, W->mapToGlobal(Local), Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Held,
                  Qt::NoModifier);
    QApplication::sendEvent(W, &E);
}

TPoint Center(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

class Form1EditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterForm1Classes(); }

    void SetUp() override
    {
        Form = ShowForm1(Boxes);
        QApplication::setActiveWindow(Form->Widget()->window());
        Form->PageControl1->SetActivePage(Form->TabSheet1);
        QApplication::processEvents();
        Grid()->SetFocus();
    }
    void TearDown() override
    {
        Form.reset();
        Application->SetMessageBoxFunc(nullptr);
    }

    TGridView* Grid() const { return Form->GridView1; }
    TCustomGridEdit* Edit() const { return Grid()->Edit(); }

    // Puts the cursor on Cell; the grid edits always, so the editor opens
    // there with the focus.
    void EditAt(TGridCell Cell)
    {
        Grid()->SetCursor(Cell, true, true);
        ASSERT_EQ(Grid()->CellFocused(), Cell);
        ASSERT_TRUE(Grid()->Editing());
        ASSERT_EQ(Grid()->EditCell(), Cell);
        ASSERT_EQ(FocusWindow(), Edit()->Widget());
    }
    void ClickButton()
    {
        const TPoint P = Center(Edit()->GetButtonRect());
        Mouse(Edit(), QEvent::MouseButtonPress, P);
        Mouse(Edit(), QEvent::MouseButtonRelease, P);
    }

    std::unique_ptr<TForm1> Form;
    std::vector<std::string> Boxes;
};

}   // namespace

TEST_F(Form1EditTest, EllipsisCellsShowButtonPressed)
{
    // Columns 0, 3, 6 and 9 are ellipsis cells; the cursor rests on 3 and 6.
    for (const TGridCell Cell : {GridCell(3, 2), GridCell(6, 11)}) {
        Boxes.clear();
        EditAt(Cell);
        ASSERT_EQ(Edit()->EditStyle(), geEllipsis);
        ClickButton();
        EXPECT_EQ(Boxes, std::vector<std::string>{"Button Pressed..."}) << Cell.Col;
        // A double click in the text presses it as well.
        Mouse(Edit(), QEvent::MouseButtonDblClick, TPoint{4, 4});
        EXPECT_EQ(Boxes.size(), 2u) << Cell.Col;
        EXPECT_EQ(Grid()->CellFocused(), Cell);
        EXPECT_TRUE(Grid()->Editing());
    }
    // Column 6 takes no returns: Ctrl+Return is the button too. Column 3
    // takes them: Ctrl+Return breaks the line and presses nothing.
    Boxes.clear();
    EditAt(GridCell(6, 11));
    Key(Qt::Key_Return, Qt::ControlModifier, QString(QChar(13)));
    EXPECT_EQ(Boxes, std::vector<std::string>{"Button Pressed..."});
    Boxes.clear();
    EditAt(GridCell(3, 2));
    const std::string Before = Edit()->Text();
    Edit()->Deselect();
    Key(Qt::Key_Return, Qt::ControlModifier, QString(QChar(13)));
    EXPECT_TRUE(Boxes.empty());
    // The new line break is written as the cell's text writes its own.
    ASSERT_NE(Before.find("\r\n"), std::string::npos);
    EXPECT_EQ(Edit()->Text(), Before + "\r\n");
}

TEST_F(Form1EditTest, PickListCellsOfferTheirFourLinesAndCloseUpShowsItsBox)
{
    EditAt(GridCell(7, 10));
    ASSERT_EQ(Edit()->EditStyle(), gePickList);
    // A press on the arrow opens the list under the cell with the host's
    // four lines (the column has no pick list of its own).
    Mouse(Edit(), QEvent::MouseButtonPress, Center(Edit()->GetButtonRect()));
    Mouse(Edit(), QEvent::MouseButtonRelease, Center(Edit()->GetButtonRect()));
    TGridListBox* L = Edit()->PickList();
    ASSERT_NE(L, nullptr);
    ASSERT_TRUE(IsWindowVisible(L->Handle()));
    std::vector<std::string> Lines;
    for (int I = 0; I < L->Items()->Count(); ++I) Lines.push_back(L->Items()->Get(I));
    EXPECT_EQ(Lines, (std::vector<std::string>{"7 - 10", "7 - 11", "7 - 12", "7 - 13"}));
    EXPECT_EQ(L->ClientHeight(), 4 * L->ItemHeight());
    EXPECT_EQ(L->Top(), Edit()->ClientOrigin().Y + Edit()->Height());
    EXPECT_EQ(FocusWindow(), Edit()->Widget());
    EXPECT_TRUE(Boxes.empty());

    // Down twice and Return: the close-up box, and the chosen line in the
    // editor (the handler leaves Accept as the grid passed it).
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Return();
    EXPECT_FALSE(IsWindowVisible(L->Handle()));
    EXPECT_EQ(Boxes, std::vector<std::string>{"Close Up..."});
    EXPECT_EQ(Edit()->Text(), "7 - 11");
    // Closing the list applied nothing yet; the cursor is still here.
    EXPECT_EQ(Grid()->CellFocused(), GridCell(7, 10));

    // Without a list, a double click asks for the next value.
    Boxes.clear();
    Mouse(Edit(), QEvent::MouseButtonDblClick, TPoint{4, 4});
    EXPECT_EQ(Boxes, std::vector<std::string>{"Select Next Value..."});
    EXPECT_EQ(Edit()->Text(), "7 - 11");
}

TEST_F(Form1EditTest, ColumnFourShowsTheConversionErrorAndKeepsWhatWasTyped)
{
    struct TCase {
        const char* Name;
        std::function<void()> Apply;
    };
    const std::vector<TCase> Cases = {
        {"Return", [] { Return(); }},
        {"Down", [] { Key(Qt::Key_Down); }},
    };
    for (const TCase& C : Cases) {
        Boxes.clear();
        // From another cell, so that the editor loads the cell's text again.
        EditAt(GridCell(2, 1));
        EditAt(GridCell(4, 3));
        ASSERT_EQ(Edit()->Text(), "7") << C.Name;
        Type("abc");
        ASSERT_EQ(Edit()->Text(), "abc") << C.Name;
        C.Apply();
        EXPECT_EQ(Boxes, std::vector<std::string>{"'abc' is not a valid integer value"}) << C.Name;
        EXPECT_EQ(Grid()->CellFocused(), GridCell(4, 3)) << C.Name;
        EXPECT_TRUE(Grid()->Editing()) << C.Name;
        EXPECT_EQ(Edit()->Text(), "abc") << C.Name;
        EXPECT_EQ(FocusWindow(), Edit()->Widget()) << C.Name;

        // 12 is an integer: accepted, and the cell reads its own text again.
        Edit()->SelectAll();
        Type("12");
        C.Apply();
        EXPECT_EQ(Boxes.size(), 1u) << C.Name;
        EXPECT_EQ(Grid()->Cells(4, 3), "7") << C.Name;
    }
}

namespace {

// The bounding box of the dark (text) pixels of Image inside R, relative to
// R's top left corner; empty when there are none.
TRect InkBox(const QImage& Image, const TRect& R)
{
    TRect Box{R.Width(), R.Height(), 0, 0};
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X)
            if (qGray(Image.pixel(X, Y)) < 96) {
                Box.Left = std::min(Box.Left, X - R.Left);
                Box.Top = std::min(Box.Top, Y - R.Top);
                Box.Right = std::max(Box.Right, X - R.Left + 1);
                Box.Bottom = std::max(Box.Bottom, Y - R.Top + 1);
            }
    return Box;
}

}   // namespace

// The open editor shows its text on the very pixels where the grid paints
// the cell's text: the cell under the editor and the one below it, whose
// texts begin alike, have their ink at the same place in their cells.
TEST_F(Form1EditTest, EditorTextLiesWhereTheGridPaintsTheCellText)
{
    struct TCase {
        TGridCell Cell;   // edited; the cell below is painted by the grid
        const char* Name;
    };
    for (const TCase& C : {TCase{GridCell(8, 2), "simple"}, TCase{GridCell(7, 2), "pick list"},
                           TCase{GridCell(6, 2), "ellipsis"}, TCase{GridCell(4, 1), "pick list, number"}}) {
        // The last case left the focus elsewhere.
        Grid()->SetFocus();
        EditAt(C.Cell);
        // The caret at the start, so that the text shows from its first
        // character as the grid paints it; then the focus goes elsewhere, so
        // that no blinking caret lies over the text (the editor stays).
        Edit()->SetSelStart(0);
        TMaskEdit Other(nullptr);
        Other.SetParentWidget(Form->Widget());
        Other.SetBounds(0, 0, 1, 1);
        Other.SetFocus();
        ASSERT_TRUE(IsWindowVisible(Edit()->Handle())) << C.Name;
        QWidget* GW = Grid()->Widget();
        const QImage Image = GW->grab().toImage();
        // Client coordinates of the grid inside its window's picture.
        const QPoint Origin = GW->mapFromGlobal(QPoint(Grid()->ClientOrigin().X, Grid()->ClientOrigin().Y));
        auto InPicture = [&](TGridCell Cell) {
            TRect R = Grid()->GetCellRect(Cell);
            // The image of the image list lies left of the text.
            R.Left = Grid()->GetEditRect(Cell).Left;
            OffsetRect(R, Origin.x(), Origin.y());
            return R;
        };
        const TRect Edited = InkBox(Image, InPicture(C.Cell));
        const TRect Painted = InkBox(Image, InPicture(GridCell(C.Cell.Col, C.Cell.Row + 1)));
        ASSERT_FALSE(IsRectEmpty(Painted)) << C.Name;
        EXPECT_EQ(Edited.Left, Painted.Left) << C.Name;
        EXPECT_EQ(Edited.Top, Painted.Top) << C.Name;
        EXPECT_EQ(Edited.Bottom, Painted.Bottom) << C.Name;

        if (const char* Dir = std::getenv("FORM1_EDIT_PICTURES")) {
            // For people: the window with the editor and, for a pick list,
            // the open list where it lies on the screen.
            Edit()->SetFocus();
            if (Edit()->EditStyle() == gePickList) Key(Qt::Key_Down, Qt::AltModifier);
            QWidget* Top = Form->Widget()->window();
            QImage Shot = Top->grab().toImage();
            if (TGridListBox* L = Edit()->PickList(); L != nullptr && IsWindowVisible(L->Handle())) {
                QPainter P(&Shot);
                P.drawImage(Top->mapFromGlobal(L->Widget()->mapToGlobal(QPoint(0, 0))), L->Widget()->grab().toImage());
            }
            const std::string Name = std::string(Dir) + "/edit-" + std::to_string(C.Cell.Col);
            Shot.save(QString::fromStdString(Name + ".png"));
            // And four times as large around the editor.
            const QPoint At = Top->mapFromGlobal(Edit()->Widget()->mapToGlobal(QPoint(0, 0)));
            Shot.copy(At.x() - 40, At.y() - 20, Edit()->Width() + 80, 110)
                .scaled((Edit()->Width() + 80) * 4, 440)
                .save(QString::fromStdString(Name + "-zoom.png"));
            if (Edit()->DropListVisible()) Edit()->CloseUp(false);
        }
    }
}
