// Editing on the demo's DBGRidView page, through real keys: a typed name
// and an area chosen in the lookup list reach the sample file (read back
// through a connection of its own), Insert adds a record that a posted move
// keeps, and Delete asks first and removes it only on Yes. Each case puts
// the sample table back as it found it, since the cases of this program
// share one sample file.
#include "../common/Keys.h"
#include "../common/ReadBack.h"
#include "demo/Form1.h"
#include "demo/SampleData.h"

#include "dataset/DataSource.h"
#include "dataset/Database.h"
#include "dataset/Table.h"
#include "dbgrid/DBGridEdit.h"
#include "dbgrid/DBGridView.h"
#include "toolkit/Forms.h"
#include "toolkit/PageControl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

class Form1DBEditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterForm1Classes(); }
    void SetUp() override
    {
        Application->SetMessageBoxFunc([this](const std::string& Text, const std::string&, unsigned) {
            Boxes.push_back(Text);
            return BoxAnswer;
        });
        Application->OnException = [this](TObject*, const std::exception& E) { Errors.push_back(E.what()); };
        Form.reset(CreateForm<TForm1>(nullptr));
        Form->Show();
        QApplication::setActiveWindow(Form->Widget()->window());
        QApplication::processEvents();
        ASSERT_EQ(Form->PageControl1->ActivePage(), Form->TabSheet2);
        Grid()->SetFocus();
        QApplication::processEvents();
        TDatabaseParams P;
        ASSERT_TRUE(FindDatabaseAlias(SampleDatabaseAlias, P));
        File = QString::fromStdString(P.DatabaseName);
    }
    void TearDown() override
    {
        Form.reset();
        Application->SetMessageBoxFunc(nullptr);
        Application->OnException = nullptr;
    }

    TDBGridView* Grid() const { return Form->DBGridView1; }
    TTable* Table() const { return Form->Table1; }
    int Col(const std::string& Field) const
    {
        for (int I = 0; I < Grid()->Columns()->Count(); ++I)
            if (Grid()->Columns()->Items(I)->FieldName() == Field) return I;
        return -1;
    }
    void Type(const std::string& S)
    {
        for (char C : S) {
            const int K = std::isalpha(static_cast<unsigned char>(C)) ? Qt::Key_A + (std::toupper(C) - 'A')
                                                                       : C == ' ' ? Qt::Key_Space : Qt::Key_0 + (C - '0');
            Key(K, Qt::NoModifier, QString(QChar(C)));
            if (Grid()->Edit() != nullptr) QCoreApplication::sendPostedEvents(Grid()->Edit()->Widget(), 0);
        }
    }
    // The first value of a query through a connection of its own.
    std::string ReadBack(const std::string& Sql) const { return ::ReadBack(File, Sql); }
    std::string Quoted() const { return std::string("\"") + SampleTableName + "\""; }

    std::unique_ptr<TForm1> Form;
    QString File;
    std::vector<std::string> Boxes;
    std::vector<std::string> Errors;
    int BoxAnswer = IDYES;
};

} // namespace

TEST_F(Form1DBEditTest, TypedNameAndLookedUpAreaReachTheFile)
{
    ASSERT_EQ(Table()->FieldByName("NAME")->AsString(), "Red Fox");
    Grid()->SelectColumn(Col("NAME"));
    Type("Arctic Fox");
    EXPECT_EQ(Grid()->GetIndicatorImage(0), 1);
    // The area by name, through the lookup list: "h" finds the first area
    // that starts with it.
    Grid()->SelectColumn(Col("AREA"));
    Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13)));
    auto* E = dynamic_cast<TDBGridEdit*>(Grid()->Edit());
    ASSERT_NE(E, nullptr);
    ASSERT_TRUE(Grid()->Editing());
    EXPECT_EQ(E->Text(), "Northern forests");
    EXPECT_EQ(E->EditStyle(), geDataList);
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(E->DropListVisible());
    EXPECT_EQ(E->DataList()->Items()->Count(), 10);
    Type("h");
    Key(Qt::Key_Return, Qt::NoModifier, QString(QChar(13)));
    EXPECT_FALSE(E->DropListVisible());
    EXPECT_EQ(Table()->FieldByName("AREA_ID")->AsInteger(), 3);
    EXPECT_EQ(E->Text(), "High mountains");
    Key(Qt::Key_Down);
    EXPECT_EQ(Table()->State(), dsBrowse);
    EXPECT_EQ(ReadBack("SELECT NAME || ':' || AREA_ID FROM " + Quoted() + " WHERE rowid = 1"), "Arctic Fox:3");
    EXPECT_EQ(Grid()->Cells(Col("AREA"), 0), "High mountains");
    EXPECT_TRUE(Errors.empty()) << Errors.front();

    Table()->First();
    Table()->Edit();
    Table()->FieldByName("NAME")->SetAsString("Red Fox");
    Table()->FieldByName("AREA_ID")->SetAsInteger(1);
    Table()->Post();
}

TEST_F(Form1DBEditTest, InsertAddsARecordAndDeleteAsksFirst)
{
    const std::string Count = ReadBack("SELECT COUNT(*) FROM " + Quoted());
    Key(Qt::Key_Insert);
    ASSERT_EQ(Table()->State(), dsInsert);
    EXPECT_TRUE(Grid()->Editing());
    EXPECT_EQ(Grid()->GetIndicatorImage(Grid()->CellFocused().Row), 2);
    Grid()->SelectColumn(Col("NAME"));
    Type("Quokka");
    Key(Qt::Key_Up);   // leaving the record posts it
    EXPECT_EQ(Table()->State(), dsBrowse);
    EXPECT_EQ(ReadBack("SELECT COUNT(*) FROM " + Quoted()), std::to_string(std::stoi(Count) + 1));
    EXPECT_EQ(ReadBack("SELECT COUNT(*) FROM " + Quoted() + " WHERE NAME = 'Quokka'"), "1");

    Table()->Last();
    ASSERT_EQ(Table()->FieldByName("NAME")->AsString(), "Quokka");
    BoxAnswer = IDNO;
    Key(Qt::Key_Delete);
    EXPECT_EQ(Boxes, std::vector<std::string>({"Delete record?"}));
    EXPECT_EQ(ReadBack("SELECT COUNT(*) FROM " + Quoted()), std::to_string(std::stoi(Count) + 1)) << "No deletes nothing";
    BoxAnswer = IDYES;
    Key(Qt::Key_Delete);
    EXPECT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(ReadBack("SELECT COUNT(*) FROM " + Quoted()), Count) << "Yes deletes exactly that record";
    EXPECT_EQ(ReadBack("SELECT COUNT(*) FROM " + Quoted() + " WHERE NAME = 'Quokka'"), "0");
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(Form1DBEditTest, ClosingTheWindowSavesTheEditOrKeepsTheWindowWithIt)
{
    // A refusal of the database's own, for one name only.
    ReadBack("CREATE TRIGGER test_refuse BEFORE UPDATE ON " + Quoted() +
             " WHEN NEW.NAME = 'Refused' BEGIN SELECT RAISE(ABORT, 'refused by the file'); END");
    ASSERT_EQ(Table()->FieldByName("NAME")->AsString(), "Red Fox");
    Grid()->SelectColumn(Col("NAME"));

    // Typed, not applied: closing the window saves it.
    Type("Refused");
    EXPECT_FALSE(Form->Close());
    EXPECT_TRUE(Form->Widget()->isVisible());
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors.front().find("refused by the file"), std::string::npos) << Errors.front();
    EXPECT_NE(Table()->State(), dsBrowse);
    ASSERT_NE(Grid()->Edit(), nullptr);
    EXPECT_EQ(Grid()->Edit()->Text(), "Refused");
    EXPECT_EQ(ReadBack("SELECT NAME FROM " + Quoted() + " WHERE rowid = 1"), "Red Fox");

    // Corrected: the window closes and the file holds the new name.
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Table()->State(), dsBrowse);
    Grid()->SelectColumn(Col("NAME"));
    Type("Arctic Fox");
    EXPECT_TRUE(Form->Close());
    EXPECT_EQ(ReadBack("SELECT NAME FROM " + Quoted() + " WHERE rowid = 1"), "Arctic Fox");
    EXPECT_EQ(Errors.size(), 1u);

    ReadBack("DROP TRIGGER test_refuse");
    Table()->First();
    Table()->Edit();
    Table()->FieldByName("NAME")->SetAsString("Red Fox");
    Table()->Post();
}
