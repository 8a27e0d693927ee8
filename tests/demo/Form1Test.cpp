// The demonstration form: its description, start-up order and the rules of
// its grid handlers.
#include "demo/Form1.h"
#include "demo/SampleData.h"

#include "dataset/DataSource.h"
#include "dataset/Table.h"

#include "grid/GridColumns.h"
#include "grid/GridEdit.h"
#include "grid/GridHeader.h"
#include "grid/GridView.h"
#include "toolkit/Forms.h"
#include "toolkit/Graphics.h"
#include "toolkit/ImageList.h"
#include "toolkit/PageControl.h"
#include "toolkit/Panel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The form opens the sample table while it loads; every test of the demo
// gets it from a folder of its own, never from the user's data folder.
class TSampleEnvironment : public ::testing::Environment {
public:
    // googletest runs this before the first fixture is set up, which matters because even building
    // the form needs the table. A fatal failure here, from the folder or from the sample database,
    // keeps googletest from running any test, so the cause is not buried under failures of every
    // form.
    void SetUp() override
    {
        // mkdtemp writes the final name over the six X's in place, so the template has to be a
        // writable array and not a pointer to a literal.
        char Template[] = "/tmp/demo-test-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        FDir = Template;
        FSample = std::make_unique<TSampleDatabase>(FDir);
        ASSERT_EQ(FSample->Problem(), "");
    }
    // The database object goes first, while the folder it was given still exists; the folder and
    // whatever the tests left in it are deleted after that.
    void TearDown() override
    {
        FSample.reset();
        std::filesystem::remove_all(FDir);
    }

private:
    std::string FDir;
    std::unique_ptr<TSampleDatabase> FSample;
};

// The call runs while the program's static objects are initialised, before RUN_ALL_TESTS can
// start. googletest takes ownership of the environment and deletes it, so this pointer must never
// be deleted here; it exists only to give the call an initialiser to stand in.
[[maybe_unused]] ::testing::Environment* const SampleEnvironment =
    ::testing::AddGlobalTestEnvironment(new TSampleEnvironment);

// Records what FormCreate finds: the components that are still loading and
// the state the after-loading steps leave.
class TRecordingForm1 : public TForm1 {
public:
    using TForm1::TForm1;
    // Lines in the order they happened: the components still loading, the grid, image and page
    // state, the table state, then "FormCreate" when the handler is really called. The order of
    // the entries is what the start-up test checks.
    std::vector<std::string> Log;

protected:
    // Takes its three snapshots before handing over to the inherited step, so they show what
    // loading left behind and nothing that FormCreate did. OnCreate is wrapped for the length of
    // the inherited call, which puts the handler's own entry after the snapshots.
    void DoCreate() override
    {
        std::string StillLoading;
        // Collects names with a leading blank each, so one component still loading would give
        // "DoCreate loading: Table1" and an empty result becomes " none". The form is not in its
        // own component list and is therefore asked separately after the loop.
        for (int I = 0; I < ComponentCount(); ++I)
            if (Components(I)->ComponentState().Contains(csLoading)) StillLoading += " " + Components(I)->Name();
        if (ComponentState().Contains(csLoading)) StillLoading += " " + Name();
        Log.push_back("DoCreate loading:" + (StillLoading.empty() ? std::string(" none") : StillLoading));
        std::ostringstream S;
        S << "fixed " << GridView1->Fixed()->Count() << ", images " << ImageList1->Count() << ", page "
          << PageControl1->ActivePage()->Name();
        Log.push_back(S.str());
        std::ostringstream D;
        D << Table1->TableName() << (Table1->Active() ? " open, " : " closed, ") << Table1->RecordCount()
          << " records, " << DataSource1->Name() << " on "
          << (DataSource1->DataSet() != nullptr ? DataSource1->DataSet()->Name() : "nothing")
          << (DataSource1->State() == dsBrowse ? ", browsing" : ", not browsing");
        Log.push_back(D.str());
        // The handler is copied out before OnCreate is replaced, and the wrapper keeps its own
        // copy; calling OnCreate from inside the wrapper instead would call the wrapper again
        // without end. If nothing is bound, the assertion leaves this method at once and the
        // inherited step does not run.
        const TNotifyEvent Bound = OnCreate;
        ASSERT_TRUE(static_cast<bool>(Bound));
        OnCreate = [this, Bound](TObject* Sender) {
            Log.push_back("FormCreate");
            Bound(Sender);
        };
        TForm1::DoCreate();
        // Puts the bound handler back, so the wrapper and the pointer to this object it captured
        // do not stay in the event.
        OnCreate = Bound;
    }
};

// Each test gets a newly created form, so a changed fixed count, page or open editor does not
// carry over to the next one. The table under the form is the exception: it belongs to the
// environment and is shared by the whole run.
class Form1Test : public ::testing::Test {
protected:
    // Has to come before the first form is made: the description names its components by class,
    // and reading it needs those classes registered.
    static void SetUpTestSuite() { RegisterForm1Classes(); }

    void SetUp() override { Form.reset(CreateForm<TForm1>(nullptr)); }

    TGridView* Grid() const { return Form->GridView1; }

    std::unique_ptr<TForm1> Form;
};

// Replaces the application's message box for one test.
class TBoxRecorder {
public:
    // The installed function captures this object, so the recorder must stay at one address and
    // outlive every box shown meanwhile. Each entry is text, caption and flags joined by " | ",
    // which lets a test check all three in one comparison. Answering IDOK at once means that no
    // test waits for a person.
    TBoxRecorder()
    {
        Application->SetMessageBoxFunc([this](const std::string& Text, const std::string& Caption, unsigned Flags) {
            Boxes.push_back(Text + " | " + Caption + " | " + std::to_string(Flags));
            return IDOK;
        });
    }
    // Takes the function out of the application before the list it writes to is gone.
    ~TBoxRecorder() { Application->SetMessageBoxFunc(nullptr); }
    std::vector<std::string> Boxes;
};

}   // namespace

TEST_F(Form1Test, StartUpRunsEveryAfterLoadingStepBeforeFormCreate)
{
    // The tests of one run share the sample table, and some of them delete
    // a record: the count is read from it as it is now.
    int Records = 0;
    {
        // A table object of its own reads the count, and the inner scope ends its life before the
        // recording form is built.
        TTable Check(nullptr);
        Check.SetDatabaseName(SampleDatabaseAlias);
        Check.SetTableName(SampleTableName);
        Check.Open();
        Records = Check.RecordCount();
    }
    // With no records, the comparison below would also pass for a table that had opened empty.
    ASSERT_GT(Records, 0);
    // Built with new and not with CreateForm, so that the state between construction and the
    // create step can be looked at.
    std::unique_ptr<TRecordingForm1> F(new TRecordingForm1(nullptr));
    // Constructing reads the description; OnCreate waits for the second step.
    EXPECT_FALSE(F->Created());
    F->AfterConstruction();
    // The second call is deliberate: the expected log holds each line once, so a repeated call
    // must not run the create step again.
    F->AfterConstruction();
    const std::vector<std::string> Expected{"DoCreate loading: none", "fixed 2, images 6, page TabSheet2",
                                            "ANIMALS.DBF open, " + std::to_string(Records) +
                                                " records, DataSource1 on Table1, browsing",
                                            "FormCreate"};
    EXPECT_EQ(F->Log, Expected);
    EXPECT_EQ(F->Bindings().HandlerOf("Form1.OnCreate"), "FormCreate");
}

// Compares the form built from the description with fixed numbers, top down: window, component
// list, layout, pages. The outer size is 495 by 376 while the layout fills 487 by 349, so 8 pixels
// of width and 27 of height go to the window's frame and caption.
TEST_F(Form1Test, DescriptionGivesTheWindowItsComponentsAndPages)
{
    EXPECT_EQ(Form->Name(), "Form1");
    EXPECT_EQ(Form->Caption(), "Form1");
    EXPECT_EQ(Form->OuterLeft(), 211);
    EXPECT_EQ(Form->OuterTop(), 107);
    EXPECT_EQ(Form->OuterWidth(), 495);
    EXPECT_EQ(Form->OuterHeight(), 376);
    EXPECT_EQ(Form->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(Form->Font()->Height(), -11);

    struct TPart {
        std::string Name, Class, Parent;
    };
    // Listed in the order of the form's component list, each parent ahead of its children.
    // TabSheet3 stands before TabSheet2, so the number in a sheet's name is not its tab position.
    // An empty parent marks the components that are not controls.
    const std::vector<TPart> Parts{
        {"Panel1", "TPanel", "Form1"},         {"PageControl1", "TPageControl", "Form1"},
        {"TabSheet1", "TTabSheet", "PageControl1"}, {"GridView1", "TGridView", "TabSheet1"},
        {"TabSheet3", "TTabSheet", "PageControl1"}, {"Inspector1", "TInspector", "TabSheet3"},
        {"TabSheet2", "TTabSheet", "PageControl1"}, {"DBGridView1", "TDBGridView", "TabSheet2"},
        {"TabSheet4", "TTabSheet", "PageControl1"}, {"DBGrid1", "TDBGrid", "TabSheet4"},
        {"ImageList1", "TImageList", ""},
        {"Table1", "TTable", ""},              {"DataSource1", "TDataSource", ""},
        {"Table2", "TTable", ""},
    };
    // Fatal on purpose: the loop below indexes the form's components by the size of Parts and must
    // not run past a shorter list.
    ASSERT_EQ(Form->ComponentCount(), static_cast<int>(Parts.size()));
    for (size_t I = 0; I < Parts.size(); ++I) {
        TComponent* C = Form->Components(static_cast<int>(I));
        SCOPED_TRACE(Parts[I].Name);
        EXPECT_EQ(C->Name(), Parts[I].Name);
        EXPECT_EQ(C->ClassName(), Parts[I].Class);
        // For the image list, the tables and the data source the cast gives null, which is
        // compared as an empty parent name.
        auto* Control = dynamic_cast<TControl*>(C);
        EXPECT_EQ(Control != nullptr && Control->Parent() != nullptr ? Control->Parent()->Name() : "", Parts[I].Parent);
    }

    // A 5-pixel strip above the pages, which take the rest.
    EXPECT_EQ(Form->Panel1->BevelOuter(), bvNone);
    // The rectangles are left, top, right, bottom: the panel ends at 5 where the page control
    // begins, and the page control is 349 - 5 = 344 pixels high.
    EXPECT_EQ(Form->Panel1->BoundsRect(), (TRect{0, 0, 487, 5}));
    EXPECT_EQ(Form->PageControl1->BoundsRect(), (TRect{0, 5, 487, 349}));
    EXPECT_FALSE(Form->PageControl1->TabStop());

    // Pages in tab order; the program opens on "DBGRidView".
    const std::vector<std::string> Captions{"GridView", "Inspector", "DBGRidView", "DBGrid"};
    ASSERT_EQ(Form->PageControl1->PageCount(), 4);
    for (int I = 0; I < 4; ++I) EXPECT_EQ(Form->PageControl1->Pages(I)->Caption(), Captions[static_cast<size_t>(I)]);
    EXPECT_EQ(Form->PageControl1->ActivePage(), Form->TabSheet2);
    EXPECT_TRUE(Form->TabSheet2->Visible());
    EXPECT_FALSE(Form->TabSheet1->Visible());
    EXPECT_EQ(Grid()->Align(), alClient);
    EXPECT_EQ(Grid()->Images(), Form->ImageList1);
    EXPECT_EQ(Form->ImageList1->Count(), 6);
    EXPECT_EQ(Form->ImageList1->Width(), 16);
    EXPECT_EQ(Form->ImageList1->Height(), 16);
    EXPECT_EQ(Form->ImageList1->BlendColor(), clHighlight);
}

TEST_F(Form1Test, GridSettingsColumnsAndEventBindings)
{
    TGridView* G = Grid();
    EXPECT_TRUE(G->AllowEdit());
    EXPECT_TRUE(G->AlwaysEdit());
    EXPECT_EQ(G->Fixed()->Count(), 2);
    EXPECT_FALSE(G->Header()->GridFont());
    EXPECT_EQ(G->Header()->Font()->Style(), TFontStyles{fsBold});
    EXPECT_TRUE(G->Header()->Synchronized());
    EXPECT_TRUE(G->HideSelection());
    EXPECT_FALSE(G->ImageHighlight());
    EXPECT_FALSE(G->ParentShowHint());
    EXPECT_TRUE(G->ShowHint());
    EXPECT_EQ(G->Rows()->Count(), 20);
    EXPECT_EQ(G->Rows()->Height(), 18);
    EXPECT_TRUE(G->ShowCellTips());

    struct TCol {
        std::string Caption;
        TAlignment Alignment;
        bool ReadOnly;
        int DefWidth;
        bool WantReturns;
    };
    // One entry per column, in column order. Columns 1 and 2 are read-only, and column 3 alone
    // takes returns, which is why its cells can hold several lines.
    const std::vector<TCol> Cols{
        {"0", taLeftJustify, false, 64, false}, {"1", taRightJustify, true, 100, false},
        {"2", taCenter, true, 64, false},       {"3", taCenter, false, 64, true},
        {"4", taLeftJustify, false, 100, false}, {"5", taLeftJustify, false, 64, false},
        {"6", taLeftJustify, false, 64, false}, {"7", taLeftJustify, false, 64, false},
        {"8", taLeftJustify, false, 64, false}, {"9", taLeftJustify, false, 64, false},
    };
    ASSERT_EQ(G->Columns()->Count(), 10);
    for (int I = 0; I < 10; ++I) {
        const TCustomGridColumn* C = G->Columns()->Items(I);
        const TCol& E = Cols[static_cast<size_t>(I)];
        SCOPED_TRACE("column " + std::to_string(I));
        EXPECT_EQ(C->Caption(), E.Caption);
        EXPECT_EQ(C->Alignment(), E.Alignment);
        EXPECT_EQ(C->ReadOnly(), E.ReadOnly);
        EXPECT_EQ(C->DefWidth(), E.DefWidth);
        EXPECT_EQ(C->WantReturns(), E.WantReturns);
    }

    // Handler names follow from the event names by dropping the point and the "On":
    // "GridView1.OnGetCellText" is bound to "GridView1GetCellText". An event added to the
    // description under this naming needs only its short name here.
    for (const char* Event : {"CellAcceptCursor", "EditButtonPress", "EditCloseUp", "EditSelectNext", "GetCellColors",
                              "GetCellImage", "GetCellText", "GetEditList", "GetEditStyle", "GetHeaderColors",
                              "SetEditText"})
        EXPECT_EQ(Form->Bindings().HandlerOf(std::string("GridView1.On") + Event), std::string("GridView1") + Event);
}

TEST_F(Form1Test, HeaderTreeHasThreeLevels)
{
    // Caption [ColumnIndex] level, alignment, width, word wrap; depth first.
    std::vector<std::string> Seen;
    // A std::function and not a plain lambda, because the walk calls itself through the captured
    // name for every section that has sections below it.
    std::function<void(TGridHeaderSections*)> Walk = [&](TGridHeaderSections* Sections) {
        for (int I = 0; I < Sections->Count(); ++I) {
            TGridHeaderSection* S = Sections->Items(I);
            std::ostringstream L;
            L << S->Caption() << " [" << S->ColumnIndex() << "] " << S->Level() << " a" << int(S->Alignment()) << " w"
              << S->Width() << (S->WordWrap() ? " wrap" : "");
            Seen.push_back(L.str());
            if (S->HasSections()) Walk(S->Sections());
        }
    };
    Walk(Grid()->Header()->Sections());
    // A section above others is as wide as the columns under it and carries the index of the last
    // of them: "0 - 1" has index 1 and 64 + 100 = 164, the upper "2" has index 3 and 64 + 64 =
    // 128, "2-4" has index 4 and 128 + 100 = 228. Changing a column width therefore changes
    // several lines.
    const std::vector<std::string> Expected{
        "0 - 1 [1] 0 a0 w164",
        "0 [0] 1 a0 w64",
        "1 [1] 1 a1 w100",
        "2-4 [4] 0 a0 w228",
        "2 [3] 1 a2 w128",
        "2 [2] 2 a2 w64",
        "Multiline text [3] 2 a2 w64",
        "Intergers [4] 1 a0 w100",
        "This is long text [5] 0 a0 w64 wrap",
        "WordWrap disabled [6] 0 a0 w64",
        "7 [7] 0 a0 w64",
        "8 [8] 0 a0 w64",
        "9 [9] 0 a0 w64",
    };
    EXPECT_EQ(Seen, Expected);
    // Levels count from 0, so a highest level of 2 means three header rows.
    EXPECT_EQ(Grid()->Header()->MaxLevel(), 2);
}

TEST_F(Form1Test, CellTextsFollowTheFixedCount)
{
    const std::string Warn = "Cell can't get focus";
    const std::string Three = "\r\n1234567890\r\nSender: TObject; Cell: TGridCell;";
    struct TCase {
        int Fixed, Col, Row;
        std::string Text;
    };
    // The warning stands in columns 5 and 9, and in rows 0, 5 and 9 from the first column that is
    // not fixed. With two fixed columns, cell 1,5 has its normal text and cell 3,5 the warning;
    // with four, 3,5 has its normal text too. Elsewhere column 4 gives column plus row (4 + 16 =
    // 20), and other columns begin with both numbers run together: column 2, row 13 gives "213".
    const std::vector<TCase> Cases{
        {2, 2, 13, "213 - 1234567890"}, {2, 0, 7, "07 - 1234567890"}, {2, 0, 0, "00 - 1234567890"},
        {2, 1, 5, "15 - 1234567890"},   {2, 8, 19, "819 - 1234567890"}, {2, 3, 1, "31" + Three},
        {2, 3, 12, "312" + Three},      {2, 4, 3, "7"},               {2, 4, 16, "20"},
        {2, 5, 3, Warn},                {2, 9, 12, Warn},             {2, 2, 0, Warn},
        {2, 3, 5, Warn},                {2, 4, 9, Warn},              {2, 8, 9, Warn},
        // The boundary of the red rows moves with the fixed count; columns 5
        // and 9 stay red whatever it is.
        {0, 0, 0, Warn},                {0, 1, 5, Warn},              {0, 0, 7, "07 - 1234567890"},
        {4, 2, 0, "20 - 1234567890"},   {4, 3, 5, "35" + Three},      {4, 3, 9, "39" + Three},
        {4, 5, 1, Warn},                {4, 9, 2, Warn},              {4, 6, 0, Warn},
    };
    for (const TCase& C : Cases) {
        Grid()->Fixed()->SetCount(C.Fixed);
        SCOPED_TRACE("fixed " + std::to_string(C.Fixed) + " cell " + std::to_string(C.Col) + "," + std::to_string(C.Row));
        EXPECT_EQ(Grid()->Cells(C.Col, C.Row), C.Text);
    }
}

TEST_F(Form1Test, NotFocusableCellsAreRed)
{
    struct TCase {
        int Fixed, Col, Row;
        bool Red;
    };
    // The same rule as for the warning text, seen through the colour handler: row 5 is red at
    // column 2 or beyond with two fixed columns, but cell 2,5 is not red with three. If the two
    // handlers drift apart, one of the two tables stops matching.
    const std::vector<TCase> Cases{
        {2, 5, 0, true},  {2, 9, 19, true}, {2, 2, 0, true},  {2, 7, 5, true},  {2, 3, 9, true},
        {2, 0, 0, false}, {2, 1, 5, false}, {2, 2, 1, false}, {2, 4, 10, false}, {2, 8, 8, false},
        {0, 0, 9, true},  {0, 1, 1, false}, {3, 2, 5, false}, {3, 5, 1, true},
    };
    TCanvas Canvas;
    for (const TCase& C : Cases) {
        Grid()->Fixed()->SetCount(C.Fixed);
        // Set back for each case, since the handler leaves the brush alone for ordinary cells and
        // the red of an earlier case would otherwise still be there.
        Canvas.Brush()->SetColor(clWindow);
        // The handler is called directly with a canvas of the test's own, so only its answer is
        // measured and not the colours the grid adds when it paints.
        Grid()->OnGetCellColors(Grid(), GridCell(C.Col, C.Row), &Canvas);
        SCOPED_TRACE("fixed " + std::to_string(C.Fixed) + " cell " + std::to_string(C.Col) + "," + std::to_string(C.Row));
        EXPECT_EQ(Canvas.Brush()->Color(), C.Red ? clRed : clWindow);
    }
}

TEST_F(Form1Test, ImagesFromColumnTwoOn)
{
    // From column 2 on the index is the column less one; columns 0 and 1 get -1. The list holds
    // six images, 0 to 5, so column 6 asks for the last one and columns 7 to 9 ask for indexes
    // past its end, which the handler does not hold back.
    const std::vector<std::pair<int, int>> ColImage{{0, -1}, {1, -1}, {2, 1}, {3, 2}, {4, 3},
                                                    {5, 4},  {6, 5},  {7, 6}, {8, 7}, {9, 8}};
    for (const auto& [Col, Image] : ColImage)
        for (int Preset : {-1, 0, 3}) {
            int Index = Preset;
            Grid()->OnGetCellImage(Grid(), GridCell(Col, 4), Index);
            EXPECT_EQ(Index, Image) << "column " << Col << ", preset " << Preset;
        }
}

TEST_F(Form1Test, AcceptedCellsIgnoreTheGridsDefault)
{
    struct TCase {
        int Col, Row;
        bool Accept;
    };
    // Accepted are columns 2 to 4 and 6 to 8 in rows other than 0, 5 and 9. Row 19 is the last of
    // the twenty rows and is accepted, row 20 is refused, as are column 10 and negative indexes,
    // so the handler copes with cells outside the grid.
    const std::vector<TCase> Cases{
        {2, 1, true},   {3, 4, true},  {4, 6, true},   {6, 8, true},   {7, 10, true},  {8, 19, true},
        {2, 0, false},  {4, 5, false}, {6, 9, false},  {7, 20, false}, {5, 1, false},  {9, 11, false},
        {0, 1, false},  {1, 12, false}, {10, 3, false}, {-1, 2, false}, {3, -1, false},
    };
    for (const TCase& C : Cases)
        for (bool Preset : {false, true}) {
            // Both starting values give the same answer, so the handler decides alone and does not
            // merely narrow what the grid proposed.
            bool Accept = Preset;
            Grid()->OnCellAcceptCursor(Grid(), GridCell(C.Col, C.Row), Accept);
            EXPECT_EQ(Accept, C.Accept) << C.Col << "," << C.Row << " preset " << Preset;
        }
}

TEST_F(Form1Test, EditStylesByColumn)
{
    // The styles agree with the remainder of column + 1 divided by 3: 1 is the ellipsis, 2 the
    // pick list, 0 the plain editor. Column 7 gives 8 % 3 = 2. In C++ the remainder takes the sign
    // of the dividend, so column -4 gives 0 and a plain editor, while -3 gives -2 and matches no
    // style.
    const std::vector<std::pair<int, TGridEditStyle>> Cases{
        {0, geEllipsis}, {1, gePickList}, {2, geSimple},   {3, geEllipsis}, {4, gePickList},  {5, geSimple},
        {6, geEllipsis}, {7, gePickList}, {8, geSimple},   {9, geEllipsis}, {-1, geSimple}, {-4, geSimple},
        // A negative remainder leaves the style the grid passed.
        {-2, geDataList}, {-3, geDataList},
    };
    for (const auto& [Col, Style] : Cases) {
        // A style the handler itself gives for no column in the list, so finding it afterwards
        // proves that the variable was not touched.
        TGridEditStyle S = geDataList;
        Grid()->OnGetEditStyle(Grid(), GridCell(Col, 3), S);
        EXPECT_EQ(S, Style) << "column " << Col;
    }
}

TEST_F(Form1Test, EditListAppendsFourLines)
{
    TStringList Items;
    // An entry that is already there shows that the handler adds to the list and does not clear
    // it. Its four lines count up from the cell's own row, 10 to 13.
    Items.Add("grid's own");
    Grid()->OnGetEditList(Grid(), GridCell(7, 10), &Items);
    std::vector<std::string> Lines;
    for (int I = 0; I < Items.Count(); ++I) Lines.push_back(Items.Strings(I));
    const std::vector<std::string> Expected{"grid's own", "7 - 10", "7 - 11", "7 - 12", "7 - 13"};
    EXPECT_EQ(Lines, Expected);
}

TEST_F(Form1Test, HeaderColorsBySectionAndLevel)
{
    std::vector<std::string> Seen;
    TCanvas Canvas;
    std::function<void(TGridHeaderSections*)> Walk = [&](TGridHeaderSections* Sections) {
        for (int I = 0; I < Sections->Count(); ++I) {
            TGridHeaderSection* S = Sections->Items(I);
            // Brush, font colour and style are all set back before each section, because the
            // handler changes only some of them and a change would otherwise be counted again for
            // the next section.
            Canvas.Brush()->SetColor(clBtnFace);
            Canvas.Font()->SetColor(clWindowText);
            Canvas.Font()->SetStyle(TFontStyles{fsBold});
            Grid()->OnGetHeaderColors(Grid(), S, &Canvas);
            std::string Changes;
            if (Canvas.Brush()->Color() == clBlue) Changes += " blue";
            if (Canvas.Font()->Color() == clFuchsia) Changes += " fuchsia";
            if (Canvas.Font()->Style() == TFontStyles{}) Changes += " plain";
            if (Canvas.Font()->Style() == TFontStyles{fsBold, fsItalic}) Changes += " bold-italic";
            // The level is part of the line because two sections have the caption "2": the one at
            // level 1 stays as it was and the one at level 2 turns blue. Sections without a change
            // add no line, so three of the thirteen appear.
            if (!Changes.empty()) Seen.push_back(S->Caption() + "/" + std::to_string(S->Level()) + ":" + Changes);
            if (S->HasSections()) Walk(S->Sections());
        }
    };
    Walk(Grid()->Header()->Sections());
    const std::vector<std::string> Expected{"2/2: blue", "Multiline text/2: fuchsia plain", "Intergers/1: bold-italic"};
    EXPECT_EQ(Seen, Expected);
}

TEST_F(Form1Test, ColumnFourAcceptsOnlyIntegers)
{
    std::string Value = "abc";
    // Caught by hand and not with EXPECT_THROW, since the message is checked too; it is the text
    // the user gets to see in the error box.
    try {
        Grid()->SetEditText(GridCell(4, 3), Value);
        ADD_FAILURE() << "no error for abc";
    } catch (const EConvertError& E) {
        EXPECT_STREQ(E.what(), "'abc' is not a valid integer value");
    }
    EXPECT_EQ(Value, "abc");

    // A sign and a leading blank are accepted, and the text comes back exactly as typed: " 42"
    // keeps its blank.
    for (const char* Text : {"12", "-7", " 42"}) {
        Value = Text;
        EXPECT_NO_THROW(Grid()->SetEditText(GridCell(4, 3), Value)) << Text;
        EXPECT_EQ(Value, Text);
    }
    // Nothing is stored: the cell reads its computed text again.
    EXPECT_EQ(Grid()->Cells(4, 3), "7");
    // Refused are the empty text, trailing letters, and a number beyond the int range, which ends
    // at 2147483647.
    for (const char* Text : {"", "12x", "99999999999"}) {
        Value = Text;
        EXPECT_THROW(Grid()->SetEditText(GridCell(4, 3), Value), EConvertError) << Text;
    }
    // Other columns take any text.
    Value = "abc";
    EXPECT_NO_THROW(Grid()->SetEditText(GridCell(3, 3), Value));
    EXPECT_NO_THROW(Grid()->SetEditText(GridCell(6, 3), Value));
}

TEST_F(Form1Test, ButtonCloseUpAndSelectNextShowTheirBoxes)
{
    TBoxRecorder Recorder;
    const std::string Title = Application->Title();
    Grid()->OnEditButtonPress(Grid(), GridCell(0, 3));
    // The handler shows its box and leaves Accept as it came, whichever value that was, so the
    // grid's own decision about the chosen line stands.
    for (bool Preset : {false, true}) {
        bool Accept = Preset;
        Grid()->OnEditCloseUp(Grid(), GridCell(1, 3), 2, Accept);
        EXPECT_EQ(Accept, Preset);
    }
    std::string Value = "7 - 11";
    Grid()->OnEditSelectNext(Grid(), GridCell(7, 10), Value);
    EXPECT_EQ(Value, "7 - 11");
    const std::string Ok = " | " + Title + " | " + std::to_string(MB_OK);
    // One box for the button, two for the two close-ups and one for the next value, in the order
    // of the calls. All have plain MB_OK flags, unlike the error box of a refused edit, which adds
    // MB_ICONSTOP.
    const std::vector<std::string> Expected{"Button Pressed..." + Ok, "Close Up..." + Ok, "Close Up..." + Ok,
                                            "Select Next Value..." + Ok};
    EXPECT_EQ(Recorder.Boxes, Expected);
}

TEST_F(Form1Test, InspectorHandlers)
{
    struct TCase {
        int Col, Row;
        std::string Text;
    };
    // The name column puts " 0" before the row number and does not pad it, so row 19 reads " 019".
    // A column past the second leaves the text as passed.
    const std::vector<TCase> Texts{
        {0, 0, " 00"}, {0, 7, " 07"}, {0, 19, " 019"}, {1, 0, "1 - 0 - 1234567890987654321"},
        {1, 19, "1 - 19 - 1234567890987654321"}, {2, 4, "as passed"},
    };
    for (const TCase& C : Texts) {
        std::string Value = "as passed";
        Form->Inspector1GetCellText(nullptr, GridCell(C.Col, C.Row), Value);
        EXPECT_EQ(Value, C.Text) << C.Col << "," << C.Row;
    }
    // The style follows the remainder of the row by 3: 5 gives 2, a pick list, and 9 gives 0, a
    // plain editor. Row -1 has the remainder -1, which matches nothing, so the preset style stays.
    const std::vector<std::pair<int, TGridEditStyle>> Styles{
        {0, geSimple}, {1, geEllipsis}, {2, gePickList}, {5, gePickList}, {9, geSimple}, {-1, geUserDefine}};
    for (const auto& [Row, Style] : Styles) {
        TGridEditStyle S = geUserDefine;
        Form->Inspector1GetEditStyle(nullptr, GridCell(1, Row), S);
        EXPECT_EQ(S, Style) << "row " << Row;
    }
}

TEST_F(Form1Test, ScreenshotsShowEachPageAndRestoreTheActiveOne)
{
    Form->Show();
    // The process id in the name keeps test runs at the same time out of each other's folder;
    // clearing it first removes what an earlier process with the same id may have left.
    const std::filesystem::path Dir =
        std::filesystem::temp_directory_path() / ("demo-shots-" + std::to_string(::getpid()));
    std::filesystem::remove_all(Dir);
    // Neither Dir nor "nested" exists at this point, so the call has to create both levels.
    const std::string Where = WriteScreenshots(Form.get(), (Dir / "nested").string());
    EXPECT_EQ(Where, (Dir / "nested").string());
    EXPECT_EQ(Form->PageControl1->ActivePage(), Form->TabSheet2);

    // Each picture is the client area with its own tab in front: the
    // pictures differ in the tab row, where the active tab is drawn apart.
    std::vector<std::unique_ptr<TBitmap>> Pictures;
    for (const char* Name : {"GridView", "Inspector", "DBGRidView", "DBGrid"}) {
        auto B = std::make_unique<TBitmap>();
        // Each file is named after its tab's caption, so renaming a tab changes the file names
        // too.
        B->LoadFromFile((Dir / "nested" / (std::string(Name) + ".png")).string());
        EXPECT_EQ(B->Width(), 487) << Name;
        EXPECT_EQ(B->Height(), 349) << Name;
        Pictures.push_back(std::move(B));
    }
    // Looks up the second picture at the first one's coordinates, which relies on both having the
    // size checked above.
    auto Differ = [](const TBitmap& A, const TBitmap& B) {
        for (int Y = 0; Y < A.Height(); ++Y)
            for (int X = 0; X < A.Width(); ++X)
                if (A.Pixel(X, Y) != B.Pixel(X, Y)) return true;
        return false;
    };
    for (size_t I = 1; I < Pictures.size(); ++I)
        EXPECT_TRUE(Differ(*Pictures[0], *Pictures[I])) << "picture " << I << " equals the first";
    // Only the GridView page has cells to paint red, so a picture taken
    // before its page was painted would have none.
    auto RedPixels = [](const TBitmap& B) {
        int N = 0;
        for (int Y = 0; Y < B.Height(); ++Y)
            for (int X = 0; X < B.Width(); ++X)
                if (B.Pixel(X, Y) == ColorToRGB(clRed)) ++N;
        return N;
    };
    EXPECT_GT(RedPixels(*Pictures[0]), 1000);
    for (size_t I = 1; I < Pictures.size(); ++I) EXPECT_EQ(RedPixels(*Pictures[I]), 0) << "picture " << I;

    // A directory that cannot be made is an error naming it.
    const std::filesystem::path Blocked = Dir / "file";
    { std::ofstream(Blocked.string()) << "x"; }
    try {
        WriteScreenshots(Form.get(), (Blocked / "sub").string());
        ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
        EXPECT_NE(std::string(E.what()).find("cannot create"), std::string::npos) << E.what();
    }
    std::filesystem::remove_all(Dir);
}

TEST_F(Form1Test, GridViewPagePaintsTheHandlersAnswers)
{
    Form->Show();
    // The form opens on another page, so the grid's page has to be brought to the front before its
    // pixels mean anything.
    Form->PageControl1->SetActivePage(Form->TabSheet1);
    TGridView* G = Grid();
    G->Repaint();
    auto Rgb = [](TColor C) { return ColorToRGB(C); };
    // Any pixel of the colour inside R (client coordinates).
    auto Contains = [G](const TRect& R, TColor Color) {
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            for (int X = R.Left; X < R.Right; ++X)
                if (G->ClientPixel(X, Y) == Color) return true;
        return false;
    };

    // The red of the cells that take no cursor; a fixed cell of a red row
    // keeps the fixed colour.
    for (const TGridCell Cell : {GridCell(5, 1), GridCell(2, 0), GridCell(3, 5)}) {
        // One cell is red because of its column and two because of their rows. The sample lies
        // close to the lower right corner, where the cell's background is expected and not its
        // text.
        const TRect R = G->GetCellRect(Cell);
        EXPECT_EQ(G->ClientPixel(R.Right - 3, R.Bottom - 2), Rgb(clRed)) << Cell.Col << "," << Cell.Row;
    }
    // Row 5 is a red row, but column 1 is one of the two fixed columns.
    const TRect Fixed = G->GetCellRect(GridCell(1, 5));
    EXPECT_NE(G->ClientPixel(Fixed.Right - 3, Fixed.Bottom - 2), Rgb(clRed));

    // Column 2 shows image 1 (its green light); column 7 asks for image 6,
    // which the list lacks: the space stays empty.
    const TRect Two = G->GetCellRect(GridCell(2, 2));
    EXPECT_TRUE(Contains(TRect{Two.Left, Two.Top, Two.Left + 20, Two.Bottom}, Rgb(clLime)));
    const TRect Seven = G->GetCellRect(GridCell(7, 2));
    // The cell's own corner serves as the reference colour, so the check does not depend on which
    // background the grid uses. ASSERT_EQ in the loop stops at the first pixel that differs and
    // spares the log hundreds of messages.
    const TColor Back = G->ClientPixel(Seven.Left + 1, Seven.Top + 1);
    for (int Y = Seven.Top; Y < Seven.Bottom - 1; ++Y)
        for (int X = Seven.Left; X < Seven.Left + 18; ++X)
            ASSERT_EQ(G->ClientPixel(X, Y), Back) << X << "," << Y;

    // The bottom "2" section on blue; "Multiline text" in fuchsia.
    const TRect Blue = G->GetHeaderSection(2, 2)->BoundsRect();
    EXPECT_EQ(G->ClientPixel(Blue.Right - 4, Blue.Bottom - 4), Rgb(clBlue));
    const TRect Multi = G->GetHeaderSection(3, 2)->BoundsRect();
    EXPECT_EQ(G->GetHeaderSection(3, 2)->Caption(), "Multiline text");
    EXPECT_TRUE(Contains(Multi, Rgb(clFuchsia)));
    EXPECT_FALSE(Contains(G->GetHeaderSection(4, 1)->BoundsRect(), Rgb(clFuchsia)));
}

TEST_F(Form1Test, CursorSkipsCellsThatTakeNoCursor)
{
    Form->Show();
    Form->PageControl1->SetActivePage(Form->TabSheet1);
    TGridView* G = Grid();
    // The handler itself is asked about the cell the grid chose on its own, so the test does not
    // fix which cell that is, only that it may take the cursor.
    bool Accept = false;
    G->OnCellAcceptCursor(G, G->CellFocused(), Accept);
    EXPECT_TRUE(Accept) << G->CellFocused().Col << "," << G->CellFocused().Row;

    struct TMove {
        TGridCell From;
        uint16_t Key;
        TGridCell To;
    };
    // Down from row 4 or 8 jumps over the refused row 5 or 9, and Right from column 4 jumps over
    // column 5. The last three moves find no accepted cell in their direction: column 9, columns 1
    // and 0, and row 0 all refuse, so the cursor stays where it was.
    const std::vector<TMove> Moves{
        {GridCell(2, 4), VK_DOWN, GridCell(2, 6)},  {GridCell(3, 8), VK_DOWN, GridCell(3, 10)},
        {GridCell(4, 6), VK_RIGHT, GridCell(6, 6)}, {GridCell(8, 2), VK_RIGHT, GridCell(8, 2)},
        {GridCell(2, 3), VK_LEFT, GridCell(2, 3)},  {GridCell(6, 1), VK_UP, GridCell(6, 1)},
    };
    for (const TMove& M : Moves) {
        G->SetCursor(M.From, true, true);
        ASSERT_EQ(G->CellFocused(), M.From);
        // Hands the key message straight to the grid, so the result does not depend on which
        // window has the focus.
        G->Perform(WM_KEYDOWN, M.Key, 0);
        EXPECT_EQ(G->CellFocused(), M.To) << "from " << M.From.Col << "," << M.From.Row << " key " << M.Key;
    }
}

TEST_F(Form1Test, ApplyingColumnFourChecksTheInteger)
{
    TBoxRecorder Recorder;
    Form->Show();
    Form->PageControl1->SetActivePage(Form->TabSheet1);
    TGridView* G = Grid();
    G->SetCursor(GridCell(4, 3), true, true);
    G->SetEditing(true);
    ASSERT_TRUE(G->Editing());
    ASSERT_EQ(G->EditCell(), GridCell(4, 3));

    // Return applies the text; the refusal reaches the application's error
    // display, which shows the conversion error's message.
    G->Edit()->SetText("abc");
    // The message goes through the grid's window procedure, where the error ends up in a box; the
    // direct call further down lets the same error reach its caller.
    SendMessage(G->Handle(), WM_CHAR, '\r', 0);
    const std::vector<std::string> Expected{"'abc' is not a valid integer value | " + Application->Title() + " | " +
                                            std::to_string(MB_OK | MB_ICONSTOP)};
    EXPECT_EQ(Recorder.Boxes, Expected);
    // The refused text is not lost: the editor stays open with it.
    EXPECT_EQ(G->CellFocused(), GridCell(4, 3));
    EXPECT_TRUE(G->Editing());
    EXPECT_EQ(G->Edit()->Text(), "abc");

    // Called directly, the error comes out of the apply step.
    G->SetEditing(true);
    // The same text is refused a second time, now without the message handling around it, so the
    // exception arrives here and no box is added.
    G->Edit()->SetText("abc");
    EXPECT_THROW(G->ApplyEdit(), EConvertError);

    G->SetEditing(true);
    G->Edit()->SetText("12");
    EXPECT_NO_THROW(G->ApplyEdit());
    // Accepting "12" stores nothing: the cell still shows its computed 4 + 3. The single box
    // counted next is the one from the Return key.
    EXPECT_EQ(G->Cells(4, 3), "7");
    EXPECT_EQ(Recorder.Boxes.size(), 1u);
}
