// The demo's Inspector page: Inspector1's settings from the description,
// its twenty rows from FormCreate, the texts of its two handlers, and the
// editor on the value column with the edit style of each row.
#include "demo/Form1.h"

#include "grid/GridColumns.h"
#include "grid/GridEdit.h"
#include "inspector/Inspector.h"
#include "toolkit/Font.h"
#include "toolkit/Forms.h"
#include "toolkit/MaskEdit.h"
#include "toolkit/PageControl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records the inspector's row count when the form's create step begins.
class TRowsAtCreate : public TForm1 {
public:
    using TForm1::TForm1;
    int RowsBefore = -1;

protected:
    void DoCreate() override
    {
        RowsBefore = Inspector1->Rows()->Count();
        TForm1::DoCreate();
    }
};

class Form1InspectorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterForm1Classes(); }
    void SetUp() override { Form.reset(CreateForm<TForm1>(nullptr)); }
    TInspector* Inspector() const { return Form->Inspector1; }

    // Shows the Inspector page with the focus in the inspector.
    void ShowPage()
    {
        Form->Show();
        Form->PageControl1->SetActivePage(Form->TabSheet3);
        QApplication::processEvents();
        Inspector()->SetFocus();
        QApplication::processEvents();
    }
    void Click(int X, int Y)
    {
        QWidget* W = Inspector()->Widget();
        for (const auto Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const QPointF Local(X, Y);
            QMouseEvent E(Type, Local, W->mapToGlobal(Local), Qt::LeftButton,
                          Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(W, &E);
        }
    }

    std::unique_ptr<TForm1> Form;
};

} // namespace

TEST_F(Form1InspectorTest, DescriptionSettingsAndBindings)
{
    TInspector* I = Inspector();
    ASSERT_NE(I, nullptr);
    EXPECT_EQ(I->Parent(), Form->TabSheet3);
    EXPECT_EQ(I->Align(), alClient);
    EXPECT_EQ(I->BoundsRect(), Form->TabSheet3->ClientRect());
    // The page's colour, not the inspector's own.
    EXPECT_TRUE(I->ParentColor());
    EXPECT_EQ(I->Color(), Form->TabSheet3->Color());
    EXPECT_FALSE(I->ParentShowHint());
    EXPECT_TRUE(I->ShowHint());
    EXPECT_TRUE(I->ShowCellTips());
    struct TFontCase {
        const TFont* Font;
        TColor Color;
        TFontStyles Style;
    };
    for (const TFontCase& F : {TFontCase{I->CategoryFont(), clPurple, {fsBold}},
                               TFontCase{I->NameFont(), clBtnText, {}}, TFontCase{I->ValueFont(), clNavy, {}}}) {
        EXPECT_EQ(F.Font->Name(), "MS Sans Serif");
        EXPECT_EQ(F.Font->Height(), -11);
        EXPECT_EQ(F.Font->Color(), F.Color);
        EXPECT_EQ(F.Font->Style(), F.Style);
    }
    EXPECT_EQ(Form->Bindings().HandlerOf("Inspector1.OnGetCellText"), "Inspector1GetCellText");
    EXPECT_EQ(Form->Bindings().HandlerOf("Inspector1.OnGetEditStyle"), "Inspector1GetEditStyle");
    // No category rows in the demo.
    EXPECT_FALSE(static_cast<bool>(I->OnGetCategoryRow));
    for (int Row = 0; Row < 20; ++Row) EXPECT_FALSE(I->IsCategoryRow(Row));
}

TEST_F(Form1InspectorTest, FormCreateGivesTheRowsAfterLoading)
{
    std::unique_ptr<TRowsAtCreate> F(new TRowsAtCreate(nullptr));
    F->AfterConstruction();
    EXPECT_EQ(F->RowsBefore, 0);
    EXPECT_EQ(F->Inspector1->Rows()->Count(), 20);
}

TEST_F(Form1InspectorTest, PageShowsTwentyNamesAndValuesWithTheEditorOpen)
{
    ShowPage();
    TInspector* I = Inspector();
    ASSERT_EQ(I->Rows()->Count(), 20);
    for (int Row = 0; Row < 20; ++Row) {
        EXPECT_EQ(I->Cells(0, Row), " 0" + std::to_string(Row));
        EXPECT_EQ(I->Cells(1, Row), "1 - " + std::to_string(Row) + " - 1234567890987654321");
    }
    // The editor is open on the value column of the first row.
    EXPECT_EQ(I->CellFocused(), GridCell(1, 0));
    ASSERT_TRUE(I->Editing());
    TCustomGridEdit* E = I->Edit();
    ASSERT_NE(E, nullptr);
    EXPECT_TRUE(E->Widget()->isVisible());
    EXPECT_EQ(E->Text(), "1 - 0 - 1234567890987654321");
    EXPECT_EQ(E->BoundsRect(), I->GetEditRect(GridCell(1, 0)));
    EXPECT_EQ(E->Left(), I->Columns()->Items(0)->Width());

    // Row 0 plain, row 1 an ellipsis button, row 2 a drop-down button over
    // an empty list; a click on a name goes to its value.
    struct TCase {
        int Row;
        TGridEditStyle Style;
    };
    const int H = I->Rows()->Height();
    for (const TCase& C : {TCase{0, geSimple}, TCase{1, geEllipsis}, TCase{2, gePickList}, TCase{3, geSimple}}) {
        Click(20, C.Row * H + H / 2);
        EXPECT_EQ(I->CellFocused(), GridCell(1, C.Row));
        ASSERT_TRUE(I->Editing()) << C.Row;
        E = I->Edit();
        EXPECT_EQ(E->EditStyle(), C.Style) << C.Row;
        if (C.Style != geSimple) { EXPECT_EQ(E->ButtonWidth(), E->Height()) << C.Row; }
    }
    Click(20, 2 * H + H / 2);
    E = I->Edit();
    E->DropDown();
    EXPECT_TRUE(E->DropListVisible());
    ASSERT_NE(E->PickList(), nullptr);
    EXPECT_EQ(E->PickList()->Items()->Count(), 0);
    E->CloseUp(false);
    EXPECT_FALSE(E->DropListVisible());
    EXPECT_EQ(E->Text(), "1 - 2 - 1234567890987654321");
}
