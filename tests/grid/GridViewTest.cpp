// The grid object: defaults, the update pipelines and the events they fire,
// the coupled option setters, the update lock, loading, scaling, removal of
// referenced components, the factories and embedding in a Qt program.
#include "grid/GridColumns.h"
#include "grid/GridEdit.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "grid/GridView.h"
#include "toolkit/Graphics.h"
#include "toolkit/ImageList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes every notification the grid gives its host as one short line, so a
// test compares the whole sequence at once.
struct TRecorder {
    std::vector<std::string> Lines;

    // Tests attach the recorder after their setup, so the lines hold just the events of the step
    // under test. Attaching replaces handlers that were set on these events before.
    void Attach(TCustomGridView& G)
    {
        G.OnChangeColumns = [this](TObject*) { Lines.push_back("ChangeColumns"); };
        G.OnChangeRows = [this](TObject*) { Lines.push_back("ChangeRows"); };
        G.OnChangeFixed = [this](TObject*) { Lines.push_back("ChangeFixed"); };
        G.OnChangeEditMode = [this](TObject*) { Lines.push_back("ChangeEditMode"); };
        G.OnChangeEditing = [this](TObject*) { Lines.push_back("ChangeEditing"); };
        G.OnResize = [this](TObject*) { Lines.push_back("Resize"); };
    }
    // Swapping with an empty vector hands out the lines and clears the recorder in one go, so a
    // second call returns only what arrived since the first.
    std::vector<std::string> Take()
    {
        std::vector<std::string> R;
        R.swap(Lines);
        return R;
    }
};

using TLines = std::vector<std::string>;

// A grid that counts its paints and shows its creation parameters.
class TProbeGrid : public TGridView {
public:
    using TGridView::TGridView;
    int Paints = 0;
    // Fills a fresh structure through the grid's own CreateParams, so a test can read the window
    // styles from it directly.
    TCreateParams Params()
    {
        TCreateParams P;
        CreateParams(P);
        return P;
    }

protected:
    // The inherited painting is deliberately not called: the count is the whole result, and
    // nothing is drawn.
    void Paint() override { ++Paints; }
};

// A grid on a Qt parent widget, with its window created and nothing left to
// paint, so that what a test invalidates afterwards is all there is.
struct THostedGrid {
    QWidget Host;
    std::unique_ptr<TProbeGrid> Grid = std::make_unique<TProbeGrid>(nullptr);
    // The order matters: the parent is set before the handle is created, and Update then carries
    // out the paint that creation left pending. Without that Update, Invalid() would already be
    // true before a test did anything, and the count is cleared last so this first paint is not
    // included.
    THostedGrid()
    {
        Host.resize(300, 200);
        Grid->SetParentWidget(&Host);
        Grid->HandleNeeded();
        Grid->Update();
        Grid->Paints = 0;
    }
    // The grid goes first, while its parent widget still exists, because a QWidget deletes the
    // child widgets it still has when it is destroyed.
    ~THostedGrid() { Grid.reset(); }
    // GetUpdateRect reports whether some part of the window still waits for painting. The
    // rectangle itself is not used.
    bool Invalid()
    {
        TRect R;
        return GetUpdateRect(Grid->Handle(), R);
    }
};

// Columns are added one by one without BeginUpdate, so the column pipeline runs and ChangeColumns
// fires once per column. Callers that want a single event put the call between BeginUpdate and
// EndUpdate.
void AddColumns(TCustomGridView& G, int Count)
{
    for (int I = 0; I < Count; ++I) G.Columns()->Add();
}

} // namespace

// --- construction ---------------------------------------------------------------------

TEST(GridView, NewGridHasItsDefaults)
{
    TGridView G(nullptr);
    EXPECT_EQ(G.Columns()->Count(), 0);
    EXPECT_EQ(G.Rows()->Count(), 0);
    EXPECT_EQ(G.Rows()->Height(), 17);
    EXPECT_EQ(G.Fixed()->Count(), 0);
    EXPECT_EQ(G.Header()->Sections()->Count(), 0);
    EXPECT_EQ(G.Header()->SectionHeight(), 17);
    EXPECT_EQ(G.Width(), 185);
    EXPECT_EQ(G.Height(), 105);
    EXPECT_EQ(G.ClientRect(), Rect(0, 0, 185, 105));
    EXPECT_EQ(G.ClientOrigin(), Point(0, 0));
    EXPECT_EQ(G.Color(), clWindow);
    EXPECT_FALSE(G.ParentColor());
    EXPECT_TRUE(G.TabStop());
    EXPECT_TRUE(G.ControlStyle().Contains(csOpaque));
    EXPECT_FALSE(G.ControlStyle().Contains(csSetCaption));

    // Bits 0 and 3 are set, which are gkArrows and gkMouse. The 3 on the next line is gsHorzLine
    // with gsVertLine.
    EXPECT_EQ(G.CursorKeys().Bits(), 9u);
    EXPECT_EQ(G.GridStyle().Bits(), 3u);
    EXPECT_EQ(G.GridColor(), 12632256);
    EXPECT_EQ(G.BorderStyle(), bsSingle);
    EXPECT_EQ(G.CheckStyle(), csWin95);
    // Each entry stores the outcome of comparing a flag with its default, not the flag itself. A
    // failure therefore names the option, and one loop can check defaults that are true as well as
    // those that are false.
    const std::vector<std::pair<const char*, bool>> Flags = {
        {"AllowEdit", G.AllowEdit() == false},         {"AllowSelect", G.AllowSelect() == true},
        {"AlwaysEdit", G.AlwaysEdit() == false},       {"AlwaysSelected", G.AlwaysSelected() == false},
        {"CheckBoxes", G.CheckBoxes() == false},       {"ColumnClick", G.ColumnClick() == true},
        {"ColumnsFullDrag", G.ColumnsFullDrag() == false}, {"ColumnsSizing", G.ColumnsSizing() == true},
        {"DoubleBuffered", G.DoubleBuffered() == false}, {"EndEllipsis", G.EndEllipsis() == true},
        {"FlatBorder", G.FlatBorder() == false},       {"FlatScrollBars", G.FlatScrollBars() == false},
        {"FocusOnScroll", G.FocusOnScroll() == false}, {"GridLines", G.GridLines() == true},
        {"HideSelection", G.HideSelection() == false}, {"ImageHighlight", G.ImageHighlight() == true},
        {"ReadOnly", G.ReadOnly() == false},           {"RightClickSelect", G.RightClickSelect() == true},
        {"RowSelect", G.RowSelect() == false},         {"ShowCellTips", G.ShowCellTips() == false},
        {"ShowFocusRect", G.ShowFocusRect() == true},  {"ShowHeader", G.ShowHeader() == true},
        {"CellSelected", G.CellSelected() == false},   {"Editing", G.Editing() == false},
    };
    for (const auto& [Name, Ok] : Flags) EXPECT_TRUE(Ok) << Name;

    EXPECT_EQ(G.CellFocused(), GridCell(0, 0));
    EXPECT_EQ(G.EditCell(), GridCell(-1, -1));
    EXPECT_EQ(G.EditColumn(), nullptr);
    EXPECT_EQ(G.Edit(), nullptr);
    EXPECT_EQ(G.Images(), nullptr);
    EXPECT_EQ(G.ImageIndexDef(), 0);
    // The twelve measures are compared as one list, in the order of the getters, so a failure
    // prints them together. A new measure has to be inserted at the same position in both lists.
    EXPECT_EQ((std::vector<int>{G.TextLeftIndent(), G.TextRightIndent(), G.TextTopIndent(), G.ImageLeftIndent(),
                                G.ImageTopIndent(), G.CheckWidth(), G.CheckHeight(), G.CheckLeftIndent(),
                                G.CheckTopIndent(), G.SortLeftIndent(), G.SortTopIndent(), G.GridLineWidth()}),
              (std::vector<int>{6, 6, 2, 2, 1, 16, 16, 0, 0, 10, 0, 1}));

    EXPECT_EQ(G.HorzScrollBar()->Kind(), sbHorizontal);
    EXPECT_EQ(G.VertScrollBar()->Kind(), sbVertical);
    EXPECT_EQ(G.HorzScrollBar()->LineSize(), 1);
    EXPECT_EQ(G.VertScrollBar()->LineSize(), 17);
    EXPECT_EQ(G.HorzScrollBar()->Grid(), &G);
    EXPECT_EQ(G.Header()->Grid(), &G);
    EXPECT_EQ(G.Columns()->Grid(), &G);
    EXPECT_EQ(G.Rows()->Grid(), &G);
    EXPECT_EQ(G.Fixed()->Grid(), &G);
    // Add returns the new column, which shows the class the default factory makes. It stands after
    // the checks for an empty grid because from here on the grid has one column.
    EXPECT_EQ(G.Columns()->Add()->ClassName(), "TGridColumn");
    EXPECT_EQ(G.Rows()->ClassName(), "TGridRows");
    EXPECT_EQ(G.Fixed()->ClassName(), "TGridFixed");

    EXPECT_EQ(G.LinePattern()->Width(), 2);
    EXPECT_EQ(G.LinePattern()->Height(), 2);
    EXPECT_TRUE(G.CheckBuffer()->Empty());
    EXPECT_TRUE(G.SortBuffer()->Empty());
}

TEST(GridView, ConstructionRunsNoPipeline)
{
    // The first ranges and visible counts come with the first change.
    TGridView G(nullptr);
    // A computed page would be far smaller: 105 pixels less the 17-pixel header leave 88, that is
    // five full rows, and a page of one row less is 4. The value 100 therefore shows that no range
    // was calculated during construction.
    EXPECT_EQ(G.VertScrollBar()->PageStep(), 100);
    EXPECT_EQ(G.VisSize(), GridCell(0, 0));
}

// --- update pipelines ------------------------------------------------------------------------

TEST(GridView, EachChangeFiresItsEventInOrder)
{
    // Setup may be null and runs before the recorder is attached. Act is the single change whose
    // events are compared, and an empty Expected list means that the change must stay silent.
    struct TCase {
        const char* Name;
        std::function<void(TGridView&)> Setup;
        std::function<void(TGridView&)> Act;
        TLines Expected;
    };
    const std::vector<TCase> Cases = {
        {"add a column", nullptr, [](TGridView& G) { G.Columns()->Add(); }, {"ChangeColumns"}},
        {"three columns in one update",
         nullptr,
         [](TGridView& G) {
             // The collection holds its notification back until EndUpdate, so three additions give
             // one ChangeColumns instead of three.
             G.Columns()->BeginUpdate();
             AddColumns(G, 3);
             G.Columns()->EndUpdate();
         },
         {"ChangeColumns"}},
        {"column width", [](TGridView& G) { AddColumns(G, 2); },
         [](TGridView& G) { G.Columns()->Items(1)->SetWidth(90); }, {"ChangeColumns"}},
        {"same column width", [](TGridView& G) { AddColumns(G, 2); },
         [](TGridView& G) { G.Columns()->Items(1)->SetWidth(64); }, {}},
        {"row count", nullptr, [](TGridView& G) { G.Rows()->SetCount(10); }, {"ChangeRows"}},
        {"row height", nullptr, [](TGridView& G) { G.Rows()->SetHeight(20); }, {"ChangeRows"}},
        {"fixed count", [](TGridView& G) { AddColumns(G, 3); }, [](TGridView& G) { G.Fixed()->SetCount(1); },
         {"ChangeFixed"}},
        // Deleting columns re-clamps the fixed count before the columns event.
        {"delete under the fixed count",
         [](TGridView& G) {
             // After column 2 is deleted, two columns remain and the old fixed count of 2 no
             // longer fits. The correction is a change of its own, hence ChangeFixed comes first.
             AddColumns(G, 3);
             G.Fixed()->SetCount(2);
         },
         [](TGridView& G) { G.Columns()->Delete(2); }, {"ChangeFixed", "ChangeColumns"}},
        {"header section caption", [](TGridView& G) { AddColumns(G, 2); },
         [](TGridView& G) { G.Header()->Sections()->Items(0)->SetCaption("A"); }, {}},
        {"header section height", nullptr, [](TGridView& G) { G.Header()->SetSectionHeight(30); }, {}},
        {"fixed colour", [](TGridView& G) { AddColumns(G, 2); }, [](TGridView& G) { G.Fixed()->SetColor(clRed); },
         {"ChangeFixed"}},
        {"resize", nullptr, [](TGridView& G) { G.SetBounds(0, 0, 200, 120); }, {"Resize"}},
        // Check boxes need taller rows once the height follows the contents.
        {"check boxes with automatic row height",
         [](TGridView& G) {
             // The tiny font makes the text lower than a check box. With a taller font the row
             // might already have room for the box, its height would not change and ChangeRows
             // would not fire.
             G.Font()->SetHeight(-6);
             G.Rows()->SetAutoHeight(true);
         },
         [](TGridView& G) { G.SetCheckBoxes(true); }, {"ChangeRows"}},
    };
    for (const TCase& C : Cases) {
        TGridView G(nullptr);
        // An empty std::function throws when it is called, so cases without a setup have to be
        // skipped here.
        if (C.Setup) C.Setup(G);
        TRecorder R;
        R.Attach(G);
        C.Act(G);
        EXPECT_EQ(R.Take(), C.Expected) << C.Name;
    }
}

namespace {

// A grid that writes down the update steps each pipeline runs itself; steps
// that a step runs inside it (a header change while synchronizing) are left
// out, so each line list is one pipeline.
class TStepGrid : public TGridView {
public:
    using TGridView::TGridView;
    TLines Steps;
    // Stays false during a case's setup, so columns or rows added as preparation leave no steps
    // behind.
    bool Recording = false;

    // Every override below goes through Step and names the TGridView version explicitly in its
    // lambda. A plain virtual call there would land in the override again and recurse without end.
    // A step that gets no such override is missing from the recorded lists.
    void UpdateFixed() override { Step("Fixed", [this] { TGridView::UpdateFixed(); }); }
    void UpdateHeader() override { Step("Header", [this] { TGridView::UpdateHeader(); }); }
    void UpdateRows() override { Step("Rows", [this] { TGridView::UpdateRows(); }); }
    void UpdateColors() override { Step("Colors", [this] { TGridView::UpdateColors(); }); }
    void UpdateFonts() override { Step("Fonts", [this] { TGridView::UpdateFonts(); }); }
    void UpdateScrollBars() override { Step("ScrollBars", [this] { TGridView::UpdateScrollBars(); }); }
    void UpdateVisOriginSize() override { Step("VisOriginSize", [this] { TGridView::UpdateVisOriginSize(); }); }
    void UpdateCursor() override { Step("Cursor", [this] { TGridView::UpdateCursor(); }); }
    // Activate is copied into the lambda and passed on unchanged, so recording does not alter how
    // the editor is updated. The recorded name does not tell the two values apart.
    void UpdateEdit(bool Activate) override { Step("Edit", [this, Activate] { TGridView::UpdateEdit(Activate); }); }
    void Invalidate() override { Step("Invalidate", [this] { TGridView::Invalidate(); }); }
    void ChangeColumns() override { Step("ChangeColumns", [this] { TGridView::ChangeColumns(); }); }
    void ChangeFixed() override { Step("ChangeFixed", [this] { TGridView::ChangeFixed(); }); }
    void ChangeRows() override { Step("ChangeRows", [this] { TGridView::ChangeRows(); }); }
    // Runs the Loaded pipeline without a preceding Loading(), so the steps recorded belong to
    // Loaded alone and not to changes made while loading.
    void RunLoaded() { Loaded(); }

private:
    // Number of recorded steps currently running inside one another; 0 means that the next step
    // was called by the pipeline itself.
    int FDepth = 0;
    // Notes the name before running the base version, so the list is in call order. Raising the
    // depth around the base call hides what it triggers: if UpdateHeader changes the header and
    // that leads to Invalidate, the inner call runs at depth 1 and is not written down.
    void Step(const char* Name, const std::function<void()>& Base)
    {
        if (Recording && FDepth == 0) Steps.push_back(Name);
        ++FDepth;
        Base();
        --FDepth;
    }
};

} // namespace

TEST(GridView, PipelinesRunTheirStepsInOrder)
{
    struct TCase {
        const char* Name;
        std::function<void(TStepGrid&)> Setup;
        std::function<void(TStepGrid&)> Act;
        TLines Expected;
    };
    // Fixed and Header come first because the scroll ranges and visible cells that follow depend
    // on the fixed columns and the header's state. The event comes last, so a host handler sees a
    // grid that is already up to date.
    const TLines ColumnSteps = {"Fixed", "Header", "ScrollBars", "VisOriginSize", "Cursor", "Edit", "Invalidate",
                                "ChangeColumns"};
    // Declared outside the loop, so the list outlives the grid of each case. The lambdas capture
    // it by reference.
    TImageList Images(16, 16);
    const std::vector<TCase> Cases = {
        {"columns", nullptr, [](TStepGrid& G) { G.Columns()->Add(); }, ColumnSteps},
        {"columns while loading", [](TStepGrid& G) { G.Loading(); }, [](TStepGrid& G) { G.Columns()->Add(); },
         {"ScrollBars", "VisOriginSize", "Cursor", "Edit", "Invalidate", "ChangeColumns"}},
        {"fixed", [](TStepGrid& G) { AddColumns(G, 3); }, [](TStepGrid& G) { G.Fixed()->SetCount(1); },
         {"Rows", "ScrollBars", "VisOriginSize", "Cursor", "Edit", "Invalidate", "ChangeFixed"}},
        {"rows", nullptr, [](TStepGrid& G) { G.Rows()->SetCount(5); },
         {"ScrollBars", "VisOriginSize", "Cursor", "Edit", "Invalidate", "ChangeRows"}},
        {"header", nullptr, [](TStepGrid& G) { G.Header()->SetSectionHeight(20); },
         {"ScrollBars", "VisOriginSize", "Edit", "Invalidate"}},
        {"image list", [&Images](TStepGrid& G) { G.SetImages(&Images); },
         [&Images](TStepGrid&) { Images.SetHeight(20); }, {"Rows"}},
        {"scroll position",
         [](TStepGrid& G) {
             // Fifty rows exceed the default height, so position 3 is within the range and the
             // scroll really moves.
             AddColumns(G, 1);
             G.Rows()->SetCount(50);
         },
         [](TStepGrid& G) { G.VertScrollBar()->SetPosition(3); }, {"VisOriginSize", "Edit"}},
        {"size", nullptr, [](TStepGrid& G) { G.SetBounds(0, 0, 300, 200); },
         {"ScrollBars", "VisOriginSize", "Edit", "OnResize"}},
        {"size under the lock", [](TStepGrid& G) { G.LockUpdate(); }, [](TStepGrid& G) { G.SetBounds(0, 0, 300, 200); },
         {"VisOriginSize", "Edit", "OnResize"}},
        // The last Invalidate is the toolkit's own handling of the notification.
        {"font", nullptr, [](TStepGrid& G) { G.Font()->SetHeight(-20); }, {"Fonts", "Rows", "Invalidate"}},
        {"colour", nullptr, [](TStepGrid& G) { G.SetColor(clAqua); }, {"Colors", "Invalidate"}},
        {"loaded", nullptr, [](TStepGrid& G) { G.RunLoaded(); },
         {"Fixed", "Header", "Colors", "Fonts", "Edit", "Cursor"}},
    };
    for (const TCase& C : Cases) {
        TStepGrid G(nullptr);
        // This handler writes to Steps directly, past both Recording and the depth count, so a
        // resize shows up even when it is fired from inside another step. A setup must therefore
        // not resize the grid, or its event would be counted too.
        G.OnResize = [&G](TObject*) { G.Steps.push_back("OnResize"); };
        if (C.Setup) C.Setup(G);
        G.Recording = true;
        C.Act(G);
        EXPECT_EQ(G.Steps, C.Expected) << C.Name;
        // The grid lets go of the shared list before the next case changes it. The steps this
        // causes do no harm, because the comparison is already done.
        G.SetImages(nullptr);
    }
}

TEST(GridView, PipelinesRecomputeRangesAndVisibleCounts)
{
    // 10 rows of 17 pixels under a 17-pixel header in a 100-pixel cells area.
    TGridView G(nullptr);
    // The height is 17 for the header plus 100 for the cells, which gives uneven rows: five full
    // ones take 85 pixels and 15 are left over.
    G.SetBounds(0, 0, 200, 117);
    G.Rows()->SetCount(10);
    // Vertical positions count rows, so the highest is the index of the last row, 10 - 1 = 9.
    EXPECT_EQ(G.VertScrollBar()->Max(), 9);
    // A page is one row less than the full rows that fit, so paging keeps a row in view: 100 / 17
    // = 5, less 1 is 4.
    EXPECT_EQ(G.VertScrollBar()->PageStep(), 4);
    EXPECT_EQ(G.VertScrollBar()->LineStep(), 1);
    // The visible count includes the row that is cut off at the bottom: five full rows and a
    // partial one make 6.
    EXPECT_EQ(G.VisSize().Row, 6);

    // Columns of 300 pixels with a fixed column of 50 in a 200-pixel area.
    G.Columns()->BeginUpdate();
    AddColumns(G, 3);
    G.Columns()->Items(0)->SetWidth(50);
    G.Columns()->Items(1)->SetWidth(100);
    G.Columns()->Items(2)->SetWidth(150);
    G.Columns()->EndUpdate();
    G.Fixed()->SetCount(1);
    // Horizontal positions count pixels of the scrollable columns: 100 + 150 = 250, without the 50
    // of the fixed column. The page is the room beside that column, 200 - 50 = 150.
    EXPECT_EQ(G.HorzScrollBar()->Max(), 250);
    EXPECT_EQ(G.HorzScrollBar()->PageStep(), 150);
    EXPECT_EQ(G.HorzScrollBar()->LineStep(), 8);
    EXPECT_EQ(G.VisOrigin(), GridCell(1, 0));
    // Column 1 covers 50 to 150 and column 2 starts at 150, inside the 200 pixels, so both count
    // although column 2 is cut off.
    EXPECT_EQ(G.VisSize().Col, 2);

    // A scroll moves the visible origin through the scroll change callback.
    G.VertScrollBar()->SetPosition(5);
    EXPECT_EQ(G.VisOrigin().Row, 5);
    // Six rows would fit, but from row 5 only rows 5 to 9 are left, so the count is limited to 5.
    EXPECT_EQ(G.VisSize().Row, 5);
    // At the last position column 1 ends exactly at the fixed area's edge
    // and still counts as the first visible one.
    G.HorzScrollBar()->SetPosition(99);
    EXPECT_EQ(G.VisOrigin().Col, 1);
    G.HorzScrollBar()->SetPosition(1000);
    EXPECT_EQ(G.VisOrigin().Col, 1);
    EXPECT_EQ(G.VisSize().Col, 2);
    // The request for 1000 is clamped to Max less the page, 250 - 150 = 100. Column 1 then spans
    // -50 to 50.
    EXPECT_EQ(G.HorzScrollBar()->Position(), 100);

    // Hiding the header gives the rows its 17 pixels.
    G.VertScrollBar()->SetPosition(0);
    G.SetShowHeader(false);
    // Without the header all 117 pixels belong to the rows: six full ones take 102, so the page is
    // 5, and the remaining 15 pixels show part of a seventh.
    EXPECT_EQ(G.VertScrollBar()->PageStep(), 5);
    EXPECT_EQ(G.VisSize().Row, 7);
}

TEST(GridView, ScrollWithFocusOnScrollTakesTheFocus)
{
    // FocusOnScroll asks for the focus before the position moves.
    THostedGrid H;
    QLineEdit Other(&H.Host);
    H.Host.show();
    H.Host.activateWindow();
    // Qt gives a widget the keyboard focus only in the active window. Setting it here makes the
    // test independent of a window manager's answer to activateWindow.
    QApplication::setActiveWindow(&H.Host);
    Other.setFocus();
    TGridView& G = *H.Grid;
    G.SetBounds(0, 0, 200, 117);
    G.Rows()->SetCount(30);
    G.SetFocusOnScroll(true);
    // The line edit has to hold the focus at this point, otherwise the final check would pass
    // without the scroll having done anything.
    ASSERT_FALSE(G.Focused());
    G.VertScrollBar()->SetPosition(3);
    EXPECT_EQ(G.VisOrigin().Row, 3);
    EXPECT_TRUE(G.Focused());
}

TEST(GridView, HeaderSynchronizedByHandFollowsOneColumnChangeOnly)
{
    TGridView G(nullptr);
    G.Header()->SetAutoSynchronize(false);
    // Synchronized starts out true, and that is why the first Add is still copied into the header.
    // The same change clears the flag, so the second Add finds it false and the header stays at
    // one section beside two columns.
    ASSERT_TRUE(G.Header()->Synchronized());
    G.Columns()->Add();
    EXPECT_EQ(G.Header()->Sections()->Count(), 1);
    EXPECT_FALSE(G.Header()->Synchronized());
    G.Columns()->Add();
    EXPECT_EQ(G.Header()->Sections()->Count(), 1);
    EXPECT_FALSE(G.Header()->Synchronized());

    // With automatic synchronization the header keeps following.
    TGridView A(nullptr);
    AddColumns(A, 3);
    EXPECT_EQ(A.Header()->Sections()->Count(), 3);
    EXPECT_TRUE(A.Header()->Synchronized());
}

TEST(GridView, LeavingTheGridEndsTheEditThenFiresOnExitOnce)
{
    // Whether the grid itself or its editor had the focus, the host hears
    // of the exit once, after the edit was applied.
    struct TCase {
        const char* Name;
        bool Edit;
        TLines Expected;
    };
    // Leaving reports one ChangeEditing even when no editor was open. With an editor there is an
    // extra one earlier, from SetEditing(true). Moving the focus from the grid into its own editor
    // must add neither an Exit nor a second Enter.
    const std::vector<TCase> Cases = {
        {"grid focused", false, {"Enter", "ChangeEditing", "Exit"}},
        {"editor focused", true, {"Enter", "ChangeEditing", "ChangeEditing", "Exit"}},
    };
    for (const TCase& C : Cases) {
        THostedGrid H;
        // A second grid in the same window takes the focus, so the focus moves between two
        // controls while the window itself stays active.
        TGridView Other(nullptr);
        Other.SetParentWidget(&H.Host);
        Other.SetBounds(0, 150, 50, 40);
        H.Host.show();
        H.Host.activateWindow();
        QApplication::setActiveWindow(&H.Host);
        TGridView& G = *H.Grid;
        AddColumns(G, 2);
        G.Rows()->SetCount(2);
        G.SetAllowEdit(true);
        TRecorder R;
        R.Attach(G);
        G.OnEnter = [&R](TObject*) { R.Lines.push_back("Enter"); };
        G.OnExit = [&R](TObject*) { R.Lines.push_back("Exit"); };
        // The window's activation may have focused the grid already.
        Other.SetFocus();
        R.Take();
        G.SetFocus();
        if (C.Edit) {
            G.SetEditing(true);
            ASSERT_TRUE(G.Editing()) << C.Name;
            // The second case is about leaving from the editor. If the editor did not hold the
            // focus here, it would merely repeat the first case.
            ASSERT_TRUE(G.Edit()->Focused()) << C.Name;
        }
        Other.SetFocus();
        EXPECT_FALSE(G.Editing()) << C.Name;
        EXPECT_EQ(R.Take(), C.Expected) << C.Name;
    }
}

// --- coupled setters -------------------------------------------------------------------------

TEST(GridView, CoupledSettersKeepTheirRules)
{
    // The four options are compared as one state, so a setter that changes a partner it should
    // leave alone is noticed as well. The defaulted operator compares the members in turn.
    struct TState {
        bool AllowEdit, AlwaysEdit, RowSelect, AllowSelect;
        bool operator==(const TState&) const = default;
    };
    struct TCase {
        const char* Name;
        std::function<void(TGridView&)> Setup;
        std::function<void(TGridView&)> Act;
        TState Expected;
        TLines Events;
    };
    // Three rules hold in the expected states: AllowEdit and RowSelect exclude each other,
    // AlwaysEdit requires AllowEdit, and RowSelect or AllowSelect is on. ChangeEditMode
    // accompanies a change of AllowEdit, so switching AllowSelect off on a new grid gives no
    // event. A setter called with the present value leaves states and events untouched.
    const std::vector<TCase> Cases = {
        {"AllowEdit on", nullptr, [](TGridView& G) { G.SetAllowEdit(true); }, {true, false, false, true},
         {"ChangeEditMode"}},
        {"RowSelect on turns AllowEdit off", [](TGridView& G) { G.SetAllowEdit(true); },
         [](TGridView& G) { G.SetRowSelect(true); }, {false, false, true, true}, {"ChangeEditMode"}},
        {"AllowEdit on turns RowSelect off", [](TGridView& G) { G.SetRowSelect(true); },
         [](TGridView& G) { G.SetAllowEdit(true); }, {true, false, false, true}, {"ChangeEditMode"}},
        {"AllowSelect off forces RowSelect", nullptr, [](TGridView& G) { G.SetAllowSelect(false); },
         {false, false, true, false}, {}},
        {"RowSelect off forces AllowSelect", [](TGridView& G) { G.SetAllowSelect(false); },
         [](TGridView& G) { G.SetRowSelect(false); }, {false, false, false, true}, {}},
        {"AlwaysEdit on forces AllowEdit", nullptr, [](TGridView& G) { G.SetAlwaysEdit(true); },
         {true, true, false, true}, {"ChangeEditMode", "ChangeEditing"}},
        {"AllowEdit off ends AlwaysEdit", [](TGridView& G) { G.SetAlwaysEdit(true); },
         [](TGridView& G) { G.SetAllowEdit(false); }, {false, false, false, true}, {"ChangeEditMode"}},
        {"RowSelect on ends AlwaysEdit through AllowEdit", [](TGridView& G) { G.SetAlwaysEdit(true); },
         [](TGridView& G) { G.SetRowSelect(true); }, {false, false, true, true}, {"ChangeEditMode"}},
        {"same value does nothing", [](TGridView& G) { G.SetAllowEdit(true); },
         [](TGridView& G) { G.SetAllowEdit(true); }, {true, false, false, true}, {}},
    };
    for (const TCase& C : Cases) {
        TGridView G(nullptr);
        if (C.Setup) C.Setup(G);
        TRecorder R;
        R.Attach(G);
        C.Act(G);
        EXPECT_EQ((TState{G.AllowEdit(), G.AlwaysEdit(), G.RowSelect(), G.AllowSelect()}), C.Expected) << C.Name;
        EXPECT_EQ(R.Take(), C.Events) << C.Name;
    }
}

TEST(GridView, CellTipsAndHintsFollowEachOther)
{
    TGridView G(nullptr);
    // The coupling is one-sided: tips need hints, so turning tips on turns hints on, and turning
    // hints off ends the tips.
    G.SetShowCellTips(true);
    EXPECT_TRUE(G.ShowHint());
    G.SetShowHint(false);
    EXPECT_FALSE(G.ShowCellTips());
    // Switching tips off leaves hints alone.
    G.SetShowCellTips(true);
    G.SetShowCellTips(false);
    EXPECT_TRUE(G.ShowHint());
}

TEST(GridView, AlwaysSelectedSelectsTheCursorCell)
{
    TGridView G(nullptr);
    G.SetAlwaysSelected(true);
    EXPECT_TRUE(G.CellSelected());
    // Switching it off again keeps the current selection.
    G.SetAlwaysSelected(false);
    EXPECT_TRUE(G.CellSelected());
}

TEST(GridView, CursorKeysWithMouseMoveIncludeMouse)
{
    struct TCase {
        TGridCursorKeys In, Out;
    };
    // gkMouseMove brings gkMouse with it: the input bits 16 come back as 8 + 16 = 24. gkMouseWheel
    // has no such partner and is stored as given.
    const std::vector<TCase> Cases = {
        {{gkMouseMove}, {gkMouse, gkMouseMove}},
        {{gkArrows, gkTabs, gkMouseMove}, {gkArrows, gkTabs, gkMouse, gkMouseMove}},
        {{gkArrows}, {gkArrows}},
        {{}, {}},
        {{gkMouseWheel, gkReturn}, {gkMouseWheel, gkReturn}},
    };
    for (const TCase& C : Cases) {
        TGridView G(nullptr);
        G.SetCursorKeys(C.In);
        EXPECT_EQ(G.CursorKeys().Bits(), C.Out.Bits()) << C.In.Bits();
    }
}

// --- automatic row height -------------------------------------------------------------------

TEST(GridView, AutomaticRowHeightFollowsTheGridsSettings)
{
    // A small font, so that the check boxes and images decide the height.
    TGridView G(nullptr);
    // The font is set before the automatic height is switched on, so the height read next already
    // belongs to the small font.
    G.Font()->SetHeight(-6);
    G.Rows()->SetAutoHeight(true);
    const int TextHeight = G.Rows()->Height();
    EXPECT_GT(TextHeight, 4);
    // A text row of 16 pixels or more would hide the effect of the check boxes and make the
    // following numbers meaningless, so the test stops here in that case.
    ASSERT_LT(TextHeight, 16);

    // Check boxes: 16 + top indent 0 + 1 for the horizontal lines.
    G.SetCheckBoxes(true);
    EXPECT_EQ(G.Rows()->Height(), 17);
    G.SetGridLines(false);
    EXPECT_EQ(G.Rows()->Height(), 16);
    G.SetGridLines(true);

    // An image list 40 pixels high: 40 + top indent 1 + 1 for the lines.
    TImageList L(16, 40);
    G.SetImages(&L);
    EXPECT_EQ(G.Rows()->Height(), 42);
    // A change of the list itself re-evaluates the height.
    L.SetHeight(30);
    EXPECT_EQ(G.Rows()->Height(), 32);
    G.SetImages(nullptr);
    // The check boxes are still on, so the height falls back to their 17 and not to the text
    // height.
    EXPECT_EQ(G.Rows()->Height(), 17);

    // A taller text indent grows the text part.
    G.SetCheckBoxes(false);
    G.SetTextTopIndent(10);
    // The indent counts above and below the text: it grows from 2 to 10, so the row gains 2 * 8 =
    // 16 pixels.
    EXPECT_EQ(G.Rows()->Height(), TextHeight + 16);
}

// --- update lock --------------------------------------------------------------------------------

TEST(GridView, UpdateLockKeepsInvalidationFromTheWindow)
{
    THostedGrid H;
    TProbeGrid& G = *H.Grid;
    // The window must start without pending painting, otherwise the checks below could not tell
    // the effect of the lock from something left over.
    ASSERT_FALSE(H.Invalid());

    // Few enough rows and columns that no scroll bar appears: a bar taking
    // room from the client area repaints the window whatever the lock says.
    G.LockUpdate();
    G.Columns()->Add();
    G.Rows()->SetCount(2);
    G.SetGridColor(clRed);
    G.SetCheckBoxes(true);
    G.Invalidate();
    EXPECT_FALSE(H.Invalid());
    // Passing false releases the lock without a redraw. The check after it shows that the
    // invalidations held off by the lock are not caught up later.
    G.UnLockUpdate(false);
    EXPECT_FALSE(H.Invalid());

    // Nested: only the outermost unlock redraws.
    G.LockUpdate();
    G.LockUpdate();
    // The lock counts its calls, so this unlock takes it from 2 to 1 and its request to redraw has
    // no effect yet.
    G.UnLockUpdate(true);
    EXPECT_FALSE(H.Invalid());
    G.UnLockUpdate(true);
    EXPECT_TRUE(H.Invalid());
    G.Update();
    // The one paint comes from the outermost unlock. The changes made under the lock before it
    // caused none.
    EXPECT_EQ(G.Paints, 1);
    EXPECT_EQ(G.UpdateLock(), 0);

    // Unlocked, a change reaches the window again.
    G.Update();
    // Repeats the starting condition, so the invalid region found next must come from the new grid
    // colour.
    ASSERT_FALSE(H.Invalid());
    G.SetGridColor(clBlue);
    EXPECT_TRUE(H.Invalid());
}

TEST(GridView, ResizeUnderTheLockSkipsTheScrollRanges)
{
    TGridView G(nullptr);
    G.SetBounds(0, 0, 200, 117);
    G.Rows()->SetCount(10);
    ASSERT_EQ(G.VertScrollBar()->PageStep(), 4);
    TRecorder R;
    R.Attach(G);
    G.LockUpdate();
    // The taller cells area holds 200 / 17 = 11 full rows, so the page would become 10. Under the
    // lock the scroll range step is left out and the page stays at 4, while the visible count is
    // recalculated and limited to the 10 existing rows.
    G.SetBounds(0, 0, 200, 217);
    EXPECT_EQ(G.VertScrollBar()->PageStep(), 4);
    EXPECT_EQ(G.VisSize().Row, 10);   // the visible counts still follow
    G.UnLockUpdate(false);
    // One more pixel makes this a real change of size, so the pipeline runs again, now unlocked:
    // 201 / 17 = 11 full rows, less 1 is 10.
    G.SetBounds(0, 0, 200, 218);
    EXPECT_EQ(G.VertScrollBar()->PageStep(), 10);
    // OnResize fires for both changes; the lock holds back the scroll ranges, not the host's
    // event.
    EXPECT_EQ(R.Take(), (TLines{"Resize", "Resize"}));
}

// --- window ---------------------------------------------------------------------------------------

TEST(GridView, CreationParametersFollowTheBorderOptions)
{
    struct TCase {
        TBorderStyle Border;
        bool Ctl3D, Flat;
        bool WsBorder;
        uint32_t ExEdge;
    };
    // A 3D border uses an extended edge style, and FlatBorder swaps the sunken client edge for the
    // thin static one. Without Ctl3D a single border becomes plain WS_BORDER, and bsNone leaves
    // out both kinds even with Ctl3D on.
    const std::vector<TCase> Cases = {
        {bsSingle, true, false, false, WS_EX_CLIENTEDGE},
        {bsSingle, true, true, false, WS_EX_STATICEDGE},
        {bsSingle, false, false, true, 0},
        {bsNone, true, false, false, 0},
    };
    for (const TCase& C : Cases) {
        TProbeGrid G(nullptr);
        G.SetBorderStyle(C.Border);
        G.SetCtl3D(C.Ctl3D);
        G.SetFlatBorder(C.Flat);
        const TCreateParams P = G.Params();
        const std::string Name = std::to_string(C.Border) + "/" + std::to_string(C.Ctl3D) + "/" +
                                 std::to_string(C.Flat);
        EXPECT_TRUE(P.Style & WS_TABSTOP) << Name;
        // The scroll bar styles must be absent from the creation styles, whatever the border
        // options are.
        EXPECT_FALSE(P.Style & (WS_HSCROLL | WS_VSCROLL)) << Name;
        EXPECT_EQ((P.Style & WS_BORDER) != 0, C.WsBorder) << Name;
        // The mask leaves both edge bits in the comparison, so a case also fails when the other
        // edge is set in addition to the expected one.
        EXPECT_EQ(P.ExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), C.ExEdge) << Name;
    }
}

TEST(GridView, EraseBackgroundIsAnsweredWithoutErasing)
{
    TGridView G(nullptr);
    // A nonzero answer tells the system that the background is taken care of. This fits the
    // csOpaque style: the grid covers its whole area when it paints, and erasing first would only
    // flicker.
    EXPECT_EQ(G.Perform(WM_ERASEBKGND), 1);
}

// --- loading, removal, scaling -----------------------------------------------------------------------

TEST(GridView, LoadedMakesUpForWhatLoadingSkipped)
{
    TGridView G(nullptr);
    // Puts the grid into the loading state, in which the column pipeline skips its fixed and
    // header steps.
    G.Loading();
    G.SetAlwaysSelected(true);
    AddColumns(G, 3);
    // Only a grid with cells can have its cursor cell selected.
    G.Rows()->SetCount(1);
    // The caption is given to the column while the header has no sections yet. It reaches section
    // 1 when Loaded synchronizes the header.
    G.Columns()->Items(1)->SetCaption("B");
    G.SetColor(clYellow);
    // While loading nothing synchronizes the header.
    EXPECT_EQ(G.Header()->Sections()->Count(), 0);
    G.Header()->SetGridColor(true);

    // Loaded is called through the base class, and as a virtual method it still runs the grid's
    // version. That ends the loading state, builds the three sections, passes the colour on and
    // selects the cursor cell.
    static_cast<TComponent&>(G).Loaded();
    EXPECT_FALSE(G.ComponentState().Contains(csLoading));
    ASSERT_EQ(G.Header()->Sections()->Count(), 3);
    EXPECT_EQ(G.Header()->Sections()->Items(1)->Caption(), "B");
    EXPECT_EQ(G.Header()->Color(), clYellow);
    EXPECT_TRUE(G.CellSelected());
}

TEST(GridView, GridColourAndFontReachHeaderAndFixedWhileInherited)
{
    TGridView G(nullptr);
    // GridColor makes the header take its colour from the grid. Taking over a colour this way must
    // leave the flag set, or the header would follow the grid just once.
    G.Header()->SetGridColor(true);
    G.SetColor(clAqua);
    EXPECT_EQ(G.Header()->Color(), clAqua);
    EXPECT_TRUE(G.Header()->GridColor());
    EXPECT_EQ(G.Fixed()->Color(), clBtnFace);   // not inherited by default

    G.Font()->SetHeight(-20);
    EXPECT_EQ(G.Header()->Font()->Height(), -20);
    EXPECT_EQ(G.Fixed()->Font()->Height(), -20);
    EXPECT_EQ(G.Canvas()->Font()->Height(), -20);
    // Changing the fixed area's font directly ends its inheritance. The next change of the grid's
    // font therefore reaches the header but leaves the -9 here alone.
    G.Fixed()->Font()->SetHeight(-9);
    G.Font()->SetHeight(-14);
    EXPECT_EQ(G.Fixed()->Font()->Height(), -9);
    EXPECT_EQ(G.Header()->Font()->Height(), -14);
}

TEST(GridView, DestroyingTheImageListsLeavesNil)
{
    THostedGrid H;
    TProbeGrid& G = *H.Grid;
    // The lists are held by pointers so that the test decides when each one is destroyed while the
    // grid lives on.
    auto L = std::make_unique<TImageList>(16, 16);
    auto HL = std::make_unique<TImageList>(16, 16);
    G.SetImages(L.get());
    G.Header()->SetImages(HL.get());
    // Carries out the repaint that setting the images asked for. What is invalid after this comes
    // from the destruction of the list.
    G.Update();
    ASSERT_FALSE(H.Invalid());

    L.reset();
    EXPECT_EQ(G.Images(), nullptr);
    EXPECT_TRUE(H.Invalid());   // repainted without images
    // The two lists are tracked separately, so losing the cells' list must not clear the header's.
    EXPECT_EQ(G.Header()->Images(), HL.get());
    HL.reset();
    EXPECT_EQ(G.Header()->Images(), nullptr);
}

TEST(GridView, OneListForCellsAndHeaderIsForgottenByBoth)
{
    TGridView G(nullptr);
    auto L = std::make_unique<TImageList>(16, 16);
    G.SetImages(L.get());
    G.Header()->SetImages(L.get());
    // Grid and header share one list here. If the grid gave up its notice of the list's
    // destruction at this point, the header would be left with a pointer to a destroyed object
    // after the reset.
    G.SetImages(nullptr);   // the header still uses it
    L.reset();
    EXPECT_EQ(G.Header()->Images(), nullptr);
}

TEST(GridView, ScaleChangeScalesColumnsRowsAndHeaderOnce)
{
    TGridView G(nullptr);
    AddColumns(G, 2);
    G.Columns()->Items(0)->SetMaxWidth(100);
    G.Columns()->Items(1)->SetMinWidth(40);
    // Doubled, this limit would be 12000, which brings the cap of 10000 into play.
    G.Columns()->Items(1)->SetMaxWidth(6000);
    G.Header()->SetAutoSynchronize(false);
    // With automatic synchronization off, an ordinary column change clears this flag, as scaling
    // would too if it did not restore it. The header has two matching sections by now, because
    // they were added while it still followed the columns.
    G.Header()->SetSynchronized(true);
    const int HeaderSize = G.Header()->Font()->Size();
    TRecorder R;
    R.Attach(G);

    // The factor is 2 / 1: the default width goes from 64 to 128, the row height from 17 to 34,
    // and the limit of 100 to 200.
    G.ScaleBy(2, 1);
    const TCustomGridColumn* C0 = G.Columns()->Items(0);
    const TCustomGridColumn* C1 = G.Columns()->Items(1);
    EXPECT_EQ((std::vector<int>{C0->MinWidth(), C0->DefWidth(), C0->MaxWidth()}), (std::vector<int>{0, 128, 200}));
    // The upper limit never passes 10000.
    EXPECT_EQ((std::vector<int>{C1->MinWidth(), C1->DefWidth(), C1->MaxWidth()}),
              (std::vector<int>{80, 128, 10000}));
    EXPECT_EQ(G.Rows()->Height(), 34);
    EXPECT_EQ(G.Header()->SectionHeight(), 34);
    EXPECT_EQ(G.Header()->Font()->Size(), HeaderSize * 2);
    // Header and fixed area now have scaled fonts of their own, so they no longer inherit the
    // grid's font.
    EXPECT_FALSE(G.Header()->GridFont());
    EXPECT_FALSE(G.Fixed()->GridFont());
    // The header is restored to its state before the scaling.
    EXPECT_TRUE(G.Header()->Synchronized());
    EXPECT_EQ(G.Header()->Sections()->Items(0)->Width(), 128);
    const TLines Lines = R.Take();
    // Two columns change their width and limits, yet the host must hear of it once, so the scaling
    // has to be grouped into one update.
    EXPECT_EQ(std::count(Lines.begin(), Lines.end(), "ChangeColumns"), 1);

    // Shrinking: the width is scaled from its value before the limits moved.
    G.ScaleBy(1, 2);
    // Halving the limit first would clamp the width from 128 to 100 and then give 50. Scaling the
    // original 128 gives the expected 64.
    EXPECT_EQ((std::vector<int>{C0->MinWidth(), C0->DefWidth(), C0->MaxWidth()}), (std::vector<int>{0, 64, 100}));
    // The cap is not undone: 10000 halves to 5000, not back to the 6000 from before the first
    // scaling.
    EXPECT_EQ((std::vector<int>{C1->MinWidth(), C1->DefWidth(), C1->MaxWidth()}),
              (std::vector<int>{40, 64, 5000}));
}

// --- factories ------------------------------------------------------------------------------------

namespace {

// Differs from its base in nothing but the class name, which is how the test recognises that the
// overridden factory was used.
class TTallRows : public TCustomGridRows {
public:
    using TCustomGridRows::TCustomGridRows;
    std::string ClassName() const override { return "TTallRows"; }
};

class TMyColumn : public TCustomGridColumn {
public:
    using TCustomGridColumn::TCustomGridColumn;
    std::string ClassName() const override { return "TMyColumn"; }
};

class TOwnKindsGrid : public TCustomGridView {
public:
    // While the base constructor runs, virtual calls do not reach this class yet, so the objects
    // made there come from the base's factories. Once the base is complete, RecreateOwnedObjects
    // replaces them, and the overrides below take effect.
    explicit TOwnKindsGrid(TComponent* AOwner) : TCustomGridView(AOwner) { RecreateOwnedObjects(); }

protected:
    std::unique_ptr<TCustomGridRows> CreateRows() override { return std::make_unique<TTallRows>(this); }
    // Hands back a function that makes a column for a given collection, not a column. The
    // collection uses it when Add needs a new one, so the column kind can change without a new
    // collection class.
    TGridColumnClass GetColumnClass() const override
    {
        return [](TGridColumns* C) -> TCustomGridColumn* { return new TMyColumn(C); };
    }
};

} // namespace

TEST(GridView, SubclassFactoriesMakeTheOwnedObjects)
{
    TOwnKindsGrid G(nullptr);
    EXPECT_EQ(G.Rows()->ClassName(), "TTallRows");
    EXPECT_EQ(G.Columns()->Add()->ClassName(), "TMyColumn");
    // The new objects report into the pipelines like the first ones.
    int Changes = 0;
    // The replaced objects have to be connected to the grid again. A rows object without that link
    // would accept the count but fire nothing.
    G.OnChangeRows = [&](TObject*) { ++Changes; };
    G.Rows()->SetCount(3);
    EXPECT_EQ(Changes, 1);
    // The one section comes from the Add above, so the recreated columns also reach the recreated
    // header.
    EXPECT_EQ(G.Header()->Sections()->Count(), 1);
}

// --- the operations behind the events -----------------------------------------------------------------

TEST(GridView, GettersOfferTheirDefaultToTheHandler)
{
    TGridView G(nullptr);
    AddColumns(G, 3);
    G.Rows()->SetCount(4);
    G.Fixed()->SetCount(1);
    G.Columns()->Items(2)->SetEditStyle(geEllipsis);
    G.Columns()->Items(2)->SetEditMask("999");
    G.Columns()->Items(2)->SetTabStop(false);
    G.Columns()->Items(1)->SetCheckKind(gcRadioButton);

    // The handlers write down the value they are offered before changing it, so this list shows
    // both which defaults the grid computed and which questions reached the host.
    std::vector<std::string> Seen;
    G.OnGetCellText = [&](TObject*, TGridCell C, std::string& V) {
        Seen.push_back("text '" + V + "'");
        V = std::to_string(C.Col) + ":" + std::to_string(C.Row);
    };
    G.OnGetEditStyle = [&](TObject*, TGridCell, TGridEditStyle& S) { Seen.push_back("style " + std::to_string(S)); };
    // The default is logged first and then extended, so the returned "999!" proves that the
    // handler's change goes back to the caller.
    G.OnGetEditMask = [&](TObject*, TGridCell, std::string& M) { Seen.push_back("mask " + M); M += "!"; };
    G.OnGetEditText = [&](TObject*, TGridCell, std::string& V) { Seen.push_back("edit " + V); };
    G.OnCellAcceptCursor = [&](TObject*, TGridCell C, bool& A) {
        Seen.push_back("accept " + std::to_string(C.Col) + " " + std::to_string(A));
    };
    G.OnGetCheckKind = [&](TObject*, TGridCell, TGridCheckKind& K) { Seen.push_back("kind " + std::to_string(K)); };

    EXPECT_EQ(G.Cells(1, 2), "1:2");
    EXPECT_EQ(G.GetEditStyle(GridCell(2, 0)), geEllipsis);
    EXPECT_EQ(G.GetEditStyle(GridCell(5, 0)), geSimple);   // no column: no event
    EXPECT_EQ(G.GetEditMask(GridCell(2, 0)), "999!");
    // The edit text starts from the cell text, so two events run: the text handler turns the empty
    // default into "0:1", and the edit handler is offered that result.
    EXPECT_EQ(G.GetEditText(GridCell(0, 1)), "0:1");
    EXPECT_FALSE(G.IsCellAcceptCursor(GridCell(0, 0)));     // fixed
    EXPECT_TRUE(G.IsCellAcceptCursor(GridCell(1, 0)));
    EXPECT_FALSE(G.IsCellAcceptCursor(GridCell(2, 0)));     // no tab stop
    EXPECT_FALSE(G.IsCellAcceptCursor(GridCell(1, 9)));     // no such row: no event
    EXPECT_EQ(G.GetCheckKind(GridCell(1, 0)), gcNone);      // check boxes off: no event
    G.SetCheckBoxes(true);
    EXPECT_EQ(G.GetCheckKind(GridCell(1, 0)), gcRadioButton);
    EXPECT_TRUE(G.IsCellHasCheck(GridCell(1, 0)));
    // The order follows the calls above; calls for a missing column or row, or with check boxes
    // off, leave no entry. The host is still asked about fixed cells and columns without a tab
    // stop, with 0 as the default. The last "kind 2" is from IsCellHasCheck, which asks for the
    // check kind itself.
    EXPECT_EQ(Seen, (std::vector<std::string>{"text ''", "style 1", "mask 999", "text ''", "edit 0:1", "accept 0 0",
                                              "accept 1 1", "accept 2 0", "kind 2", "kind 2"}));
}

TEST(GridView, ImageAndIndentDefaults)
{
    TGridView G(nullptr);
    AddColumns(G, 4);
    G.Fixed()->SetCount(1);
    // Column 0 is fixed and column 1 hidden, so column 2 is the first one that can carry the
    // default image.
    G.Columns()->Items(1)->SetVisible(false);
    int Asked = 0;
    G.OnGetCellImage = [&](TObject*, TGridCell, int&) { ++Asked; };
    // Without an image list there is no image and nobody is asked.
    EXPECT_EQ(G.GetCellImage(GridCell(2, 0)), -1);
    EXPECT_EQ(Asked, 0);

    TImageList L(16, 16);
    G.SetImages(&L);
    G.SetImageIndexDef(5);
    // The first visible scrollable column carries the default image.
    EXPECT_EQ(G.GetCellImage(GridCell(2, 0)), 5);
    EXPECT_EQ(G.GetCellImage(GridCell(3, 0)), -1);
    EXPECT_EQ(G.GetCellImage(GridCell(0, 0)), -1);
    // With a list assigned, the host is asked for each of the three cells, even where the default
    // is -1, so it can give an image to any of them.
    EXPECT_EQ(Asked, 3);

    EXPECT_EQ(G.GetCellImageIndent(GridCell(2, 0)), Point(2, 1));
    EXPECT_EQ(G.GetCellTextIndent(GridCell(2, 0)), Point(2, 2));   // beside an image
    EXPECT_EQ(G.GetCellTextIndent(GridCell(3, 0)), Point(6, 2));
    // A raised fixed area moves every indent down one pixel.
    G.Header()->SetFlat(false);
    G.Fixed()->SetFlat(false);
    EXPECT_EQ(G.GetCellImageIndent(GridCell(2, 0)), Point(2, 2));
    EXPECT_EQ(G.GetCellTextIndent(GridCell(2, 0)), Point(2, 3));
    EXPECT_EQ(G.GetCheckIndent(GridCell(2, 0)), Point(0, 1));
    G.OnGetCheckAlignment = [](TObject*, TGridCell, TAlignment& A) { A = taCenter; };
    G.Columns()->Items(2)->SetWidth(40);
    // A centred box is placed by the free room of the column: (40 - 16) / 2 = 12, less 1 is 11.
    EXPECT_EQ(G.GetCheckIndent(GridCell(2, 0)).X, (40 - 16) / 2 - 1);
    G.SetImages(nullptr);
}

TEST(GridView, CellColoursOfFixedNormalAndDisabledCells)
{
    TGridView G(nullptr);
    AddColumns(G, 3);
    G.Rows()->SetCount(3);
    G.Fixed()->SetCount(1);
    G.Fixed()->SetColor(clTeal);
    // The bitmap serves only as a source of a canvas. GetCellColors sets its brush and font, and
    // the test reads them back without drawing.
    TBitmap B(4, 4);
    TCanvas* C = B.Canvas();

    G.GetCellColors(GridCell(0, 0), C);
    EXPECT_EQ(C->Brush()->Color(), clTeal);
    G.GetCellColors(GridCell(1, 1), C);
    EXPECT_EQ(C->Brush()->Color(), clWindow);
    EXPECT_EQ(C->Font()->Color(), G.Font()->Color());
    G.SetEnabled(false);
    G.GetCellColors(GridCell(1, 1), C);
    EXPECT_EQ(C->Font()->Color(), clGrayText);
    G.SetEnabled(true);

    // The handler receives the canvas after the defaults were set, so its brush colour is the one
    // that remains.
    G.OnGetCellColors = [](TObject*, TGridCell, TCanvas* Cv) { Cv->Brush()->SetColor(clLime); };
    G.GetCellColors(GridCell(2, 2), C);
    EXPECT_EQ(C->Brush()->Color(), clLime);
}

TEST(GridView, SelectedCursorCellWithoutFocus)
{
    TGridView G(nullptr);
    AddColumns(G, 2);
    G.Rows()->SetCount(2);
    G.SetAlwaysSelected(true);
    TBitmap B(4, 4);
    TCanvas* C = B.Canvas();
    // The expected colour holds for a grid without the focus, so this condition is checked before
    // the colours are.
    ASSERT_FALSE(G.Focused());
    G.GetCellColors(GridCell(0, 0), C);
    EXPECT_EQ(C->Brush()->Color(), clBtnFace);
    G.GetCellColors(GridCell(1, 0), C);
    EXPECT_EQ(C->Brush()->Color(), clWindow);
    // RowSelect highlights the whole cursor row.
    G.SetRowSelect(true);
    G.GetCellColors(GridCell(1, 0), C);
    EXPECT_EQ(C->Brush()->Color(), clBtnFace);
    // HideSelection drops the highlight while the grid lacks the focus. The cursor row then looks
    // like any normal row, although it is still selected.
    G.SetHideSelection(true);
    G.GetCellColors(GridCell(1, 0), C);
    EXPECT_EQ(C->Brush()->Color(), clWindow);
}

TEST(GridView, ReadOnlyAndEditingQuestions)
{
    TGridView G(nullptr);
    AddColumns(G, 3);
    G.Rows()->SetCount(2);
    G.Fixed()->SetCount(1);
    G.Columns()->Items(2)->SetReadOnly(true);
    struct TCase {
        TGridCell Cell;
        bool ReadOnly;
    };
    // A cell is read-only when it is fixed, when its column is, or when its row or column does not
    // exist. EditCanModify must give the opposite answer in each of these cases.
    const std::vector<TCase> Cases = {
        {GridCell(1, 0), false}, {GridCell(0, 0), true}, {GridCell(2, 0), true},
        {GridCell(1, 5), true},  {GridCell(-1, 0), true},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(G.IsCellReadOnly(C.Cell), C.ReadOnly) << C.Cell.Col << "," << C.Cell.Row;
        EXPECT_EQ(G.EditCanModify(C.Cell), !C.ReadOnly) << C.Cell.Col << "," << C.Cell.Row;
    }
    G.SetReadOnly(true);
    EXPECT_TRUE(G.IsCellReadOnly(GridCell(1, 0)));
    G.OnEditCanModify = [](TObject*, TGridCell, bool& M) { M = true; };
    // The grid is read-only, but the handler's answer replaces that default. That undo is allowed
    // shows that EditCanUndo goes by the same question as EditCanModify.
    EXPECT_TRUE(G.EditCanUndo(GridCell(1, 0)));

    // Pick lists come from the column's own style only.
    G.Columns()->Items(1)->PickList()->Add("x");
    TStringList Items;
    G.GetEditList(GridCell(1, 0), &Items);
    // The column has an entry in its pick list, but its edit style is not gePickList yet, so the
    // list stays empty.
    EXPECT_EQ(Items.Count(), 0);
    G.Columns()->Items(1)->SetEditStyle(gePickList);
    G.GetEditList(GridCell(1, 0), &Items);
    EXPECT_EQ(Items.Text(), "x\n");
}

TEST(GridView, HeaderClickingDefaultsToTheColumnsPermission)
{
    TGridView G(nullptr);
    AddColumns(G, 2);
    G.Columns()->Items(1)->SetAllowClick(false);
    TGridHeaderSections* S = G.Header()->Sections();
    // Starts as false, so the true expected after the first call must have been written by
    // HeaderClicking and cannot be a leftover.
    bool Allow = false;
    G.HeaderClicking(S->Items(0), Allow);
    EXPECT_TRUE(Allow);
    G.HeaderClicking(S->Items(1), Allow);
    EXPECT_FALSE(Allow);
    // The grid-wide option overrides the column's own permission: section 0 was allowed above and
    // is refused now.
    G.SetColumnClick(false);
    G.HeaderClicking(S->Items(0), Allow);
    EXPECT_FALSE(Allow);
    EXPECT_EQ(G.GetHeaderImage(S->Items(1)), -1);   // no header images
    TImageList L(16, 16);
    G.Header()->SetImages(&L);
    // Once the header has a list, the default image of section 1 is number 1.
    EXPECT_EQ(G.GetHeaderImage(S->Items(1)), 1);
    G.Header()->SetImages(nullptr);
}

// --- embedding in a Qt program -----------------------------------------------------------------------------

TEST(GridView, QtLayoutSizesTheGridThroughItsResizePipeline)
{
    QWidget Window;
    auto* Layout = new QVBoxLayout(&Window);
    // Without margins the layout gives the grid exactly the window's 400 by 300 pixels, which the
    // checks below rely on.
    Layout->setContentsMargins(0, 0, 0, 0);
    TGridView G(nullptr);
    G.Rows()->SetCount(100);
    TRecorder R;
    R.Attach(G);
    // The layout puts the grid's widget into the window, and that is why HasParent is true without
    // a call to SetParentWidget.
    Layout->addWidget(G.Widget());
    Window.resize(400, 300);
    Window.show();
    // Applies the layout at once instead of waiting for the event loop, so the grid has its final
    // size when it is checked.
    Window.layout()->activate();
    EXPECT_TRUE(G.HasParent());
    EXPECT_EQ(G.Width(), 400);
    EXPECT_EQ(G.Height(), 300);
    const TLines Lines = R.Take();
    // How many resizes Qt sends on the way to the final size is not fixed here; the test requires
    // just that the host heard of the change.
    EXPECT_FALSE(Lines.empty());
    // The rows fill the new cells area: the client area without header.
    const int Cells = G.ClientRect().Height() - 17;
    // The numbers are derived from the real client area, since borders or a scroll bar may take
    // some of it. With 280 pixels, for example, 16 full rows fit: the page is 15, and the
    // remaining 8 pixels make 17 rows visible.
    EXPECT_EQ(G.VertScrollBar()->PageStep(), Cells / 17 - 1);
    EXPECT_EQ(G.VisSize().Row, Cells / 17 + (Cells % 17 > 0 ? 1 : 0));
    // The grid is a local object with its own lifetime, so it is taken out of the layout and the
    // window before both are destroyed.
    Layout->removeWidget(G.Widget());
    G.SetParentWidget(nullptr);
}
