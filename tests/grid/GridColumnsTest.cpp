/*
 * Checks grid columns, rows and the fixed area, first as loose objects built with a null owner,
 * then inside a TGridView, where the column count, the grid's colour and font and the row contents
 * also take part. Several tests run a table of cases: a fresh object, the setters in order, then
 * the getters compared, so one case cannot lean on the one before; the automatic row height
 * instead takes one grid through its table. Reports are watched either by TRecordingColumns, which
 * logs the calls to Update, or by handlers that count. Logs and counters start empty after the
 * set-up, so they hold just the change under test.
 */
#include "grid/GridColumns.h"
#include "grid/GridDraw.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "grid/GridView.h"
#include "toolkit/ImageList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Columns that record each report as a line: "item <index>" when one column
// changed, "all" when the whole collection did.
class TRecordingColumns : public TGridColumns {
public:
    TRecordingColumns() : TGridColumns(nullptr) {}
    // Keeps growing until a test clears it. Adding a column logs a line too, so tests that look at
    // one setter clear the log after their Add calls.
    std::vector<std::string> Log;

protected:
    // Logs before handing on to the base, which must still be called so that the collection reacts
    // as it does without the log.
    void Update(TCollectionItem* Item) override
    {
        // The index is the column's position at the moment of the report: the second of two
        // columns gives "item 1". A null Item stands for the whole collection.
        Log.push_back(Item != nullptr ? "item " + std::to_string(Item->Index()) : std::string("all"));
        TGridColumns::Update(Item);
    }
};

// Def and Width part ways when a column is hidden: Width then reads 0 while Def keeps the stored
// value, so both are needed to see what a setter did.
struct TWidths {
    int Min, Def, Max, Width;
};

// Fills the aggregate by position, so the order of the getters has to follow the order of the
// fields in TWidths.
TWidths WidthsOf(const TCustomGridColumn* C)
{
    return TWidths{C->MinWidth(), C->DefWidth(), C->MaxWidth(), C->Width()};
}

} // namespace

// The width always ends up between the two limits, and the limits never cross. Whichever setter
// runs last gives way: a MinWidth above MaxWidth is cut to MaxWidth, and a MaxWidth below MinWidth
// is lifted to MinWidth.
TEST(GridColumns, WidthClampingKeepsTheLimitsInOrder)
{
    using TOp = std::function<void(TCustomGridColumn*)>;
    // Ops run in order on one new column. Expected lists all four values, so a setter that
    // disturbs a value it should leave alone fails as well.
    struct Case {
        const char* Name;
        std::vector<TOp> Ops;
        TWidths Expected;
    };
    // Two traces. MaxWidth 300 leaves the default width of 64 alone; MinWidth 500 is then cut to
    // 300 and pulls the width up, giving 300 for minimum, default, maximum and width. MaxWidth 30
    // cuts 64 to 30, and raising it to 100 leaves 30, because the earlier width is not remembered.
    const std::vector<Case> Cases = {
        {"defaults", {}, {0, 64, 10000, 64}},
        {"MaxWidth above 10000", {[](auto* C) { C->SetMaxWidth(20000); }}, {0, 64, 10000, 64}},
        {"MinWidth above MaxWidth", {[](auto* C) { C->SetMaxWidth(300); }, [](auto* C) { C->SetMinWidth(500); }},
         {300, 300, 300, 300}},
        {"negative MinWidth", {[](auto* C) { C->SetMinWidth(-5); }}, {0, 64, 10000, 64}},
        {"MaxWidth below MinWidth", {[](auto* C) { C->SetMinWidth(100); }, [](auto* C) { C->SetMaxWidth(50); }},
         {100, 100, 100, 100}},
        {"MaxWidth shrinks the width", {[](auto* C) { C->SetMaxWidth(30); }}, {0, 30, 30, 30}},
        {"raising MaxWidth again keeps the clamped width",
         {[](auto* C) { C->SetMaxWidth(30); }, [](auto* C) { C->SetMaxWidth(100); }}, {0, 30, 100, 30}},
        {"width above the limit", {[](auto* C) { C->SetWidth(20000); }}, {0, 10000, 10000, 10000}},
        {"negative width", {[](auto* C) { C->SetWidth(-10); }}, {0, 0, 10000, 0}},
        {"DefWidth is the same setter", {[](auto* C) { C->SetMinWidth(20); }, [](auto* C) { C->SetDefWidth(5); }},
         {20, 20, 10000, 20}},
        {"hidden column is zero wide", {[](auto* C) { C->SetVisible(false); }}, {0, 64, 10000, 0}},
        {"width of a hidden column goes to DefWidth",
         {[](auto* C) { C->SetVisible(false); }, [](auto* C) { C->SetWidth(90); }}, {0, 90, 10000, 0}},
        {"shown again", {[](auto* C) { C->SetVisible(false); }, [](auto* C) { C->SetWidth(90); },
                         [](auto* C) { C->SetVisible(true); }},
         {0, 90, 10000, 90}},
    };
    for (const Case& T : Cases) {
        SCOPED_TRACE(T.Name);
        // A new collection for each case, so limits set by one case do not clamp the next.
        TGridColumns Columns(nullptr);
        TCustomGridColumn* C = Columns.Add();
        for (const TOp& Op : T.Ops) Op(C);
        const TWidths W = WidthsOf(C);
        EXPECT_EQ(W.Min, T.Expected.Min);
        EXPECT_EQ(W.Def, T.Expected.Def);
        EXPECT_EQ(W.Max, T.Expected.Max);
        EXPECT_EQ(W.Width, T.Expected.Width);
    }
}

TEST(GridColumns, MaxLengthIsNeverNegative)
{
    TGridColumns Columns(nullptr);
    TCustomGridColumn* C = Columns.Add();
    C->SetMaxLength(-1);
    EXPECT_EQ(C->MaxLength(), 0);
    // The positive value in between matters: a new column already has 0, so without it the last
    // check would pass even if a negative value were simply ignored.
    C->SetMaxLength(12);
    EXPECT_EQ(C->MaxLength(), 12);
    C->SetMaxLength(-7);
    EXPECT_EQ(C->MaxLength(), 0);
}

// Changes to a column's shown width, hiding included, report the whole collection; the other
// reporting setters name their one column. What counts is the value after clamping: if it equals
// the current one, nothing is reported.
TEST(GridColumns, EachSetterReportsItemOrAllItems)
{
    using TOp = std::function<void(TCustomGridColumn*)>;
    struct Case {
        const char* Name;
        TOp Op;
        // The complete log, so a second, superfluous report fails the case just as a lacking one
        // does.
        std::vector<std::string> Expected;
    };
    TStringList Items;
    Items.Add("x");
    // In "Width clamped to the current one" the limit of 64 equals the default width, and the 70
    // that follows is cut to 64, so neither call changes the width and the log stays empty.
    // MinWidth 10 lies below 64 and is silent for the same reason, while 70 lifts the width and
    // reports "all".
    const std::vector<Case> Cases = {
        {"Caption", [](auto* C) { C->SetCaption("A"); }, {"item 1"}},
        {"Caption unchanged", [](auto* C) { C->SetCaption(""); }, {}},
        {"Alignment", [](auto* C) { C->SetAlignment(taCenter); }, {"item 1"}},
        {"CheckKind", [](auto* C) { C->SetCheckKind(gcCheckBox); }, {"item 1"}},
        {"EditMask", [](auto* C) { C->SetEditMask("000"); }, {"item 1"}},
        {"EditStyle", [](auto* C) { C->SetEditStyle(gePickList); }, {"item 1"}},
        {"MaxLength", [](auto* C) { C->SetMaxLength(3); }, {"item 1"}},
        {"MaxLength clamped to the current 0", [](auto* C) { C->SetMaxLength(-3); }, {}},
        {"ReadOnly", [](auto* C) { C->SetReadOnly(true); }, {"item 1"}},
        {"TabStop", [](auto* C) { C->SetTabStop(false); }, {"item 1"}},
        {"WantReturns", [](auto* C) { C->SetWantReturns(true); }, {"item 1"}},
        {"WordWrap", [](auto* C) { C->SetWordWrap(true); }, {"item 1"}},
        {"Visible", [](auto* C) { C->SetVisible(false); }, {"all"}},
        {"Width", [](auto* C) { C->SetWidth(80); }, {"all"}},
        {"Width clamped to the current one", [](auto* C) { C->SetMaxWidth(64); C->SetWidth(70); }, {}},
        {"MaxWidth that moves the width", [](auto* C) { C->SetMaxWidth(50); }, {"all"}},
        {"MinWidth that moves the width", [](auto* C) { C->SetMinWidth(70); }, {"all"}},
        {"MinWidth inside the width", [](auto* C) { C->SetMinWidth(10); }, {}},
        {"plain fields report nothing",
         [](auto* C) { C->SetAllowClick(false); C->SetFixedSize(true); C->SetTag(7); }, {}},
        {"PickList reports nothing", [&Items](auto* C) { C->SetPickList(&Items); C->SetPickList(nullptr); }, {}},
    };
    for (const Case& T : Cases) {
        SCOPED_TRACE(T.Name);
        TRecordingColumns Columns;
        Columns.Add();
        // The second column is the one changed, so that "item 1" shows the real index and not a
        // constant 0.
        TCustomGridColumn* C = Columns.Add();
        Columns.Log.clear();
        T.Op(C);
        EXPECT_EQ(Columns.Log, T.Expected);
    }
}

TEST(GridColumns, CollectionReportsOnceInsideBeginUpdate)
{
    TRecordingColumns Columns;
    std::vector<int> WidthsSeen;
    // Reads the last column's width during the report itself. A report sent from a half-built
    // column would not yet show the default 64; -1 marks an empty collection.
    Columns.OnChange = [&](TObject*) { WidthsSeen.push_back(Columns.Count() > 0 ? Columns[Columns.Count() - 1]->Width() : -1); };

    // A new column is reported once it is fully built.
    Columns.Add();
    EXPECT_EQ(Columns.Log, (std::vector<std::string>{"all"}));
    EXPECT_EQ(WidthsSeen, (std::vector<int>{64}));

    Columns.Log.clear();
    // Updates nest. The inner EndUpdate still leaves the outer level open, so the log must be
    // empty there; the outer one then sends a single "all" for the five changes. One column plus
    // one added minus one deleted leaves 1.
    Columns.BeginUpdate();
    Columns.Add();
    Columns[0]->SetCaption("A");
    Columns[1]->SetWidth(10);
    Columns[1]->SetVisible(false);
    Columns.BeginUpdate();
    Columns.Delete(0);
    Columns.EndUpdate();
    EXPECT_TRUE(Columns.Log.empty());
    Columns.EndUpdate();
    EXPECT_EQ(Columns.Log, (std::vector<std::string>{"all"}));
    EXPECT_EQ(Columns.Count(), 1);

    Columns.Log.clear();
    Columns.Add();
    Columns[1]->SetIndex(0);
    Columns.Delete(1);
    // Outside an update nothing is gathered: adding, moving and deleting give one report apiece.
    EXPECT_EQ(Columns.Log, (std::vector<std::string>{"all", "all", "all"}));
}

TEST(GridColumns, RefusesItemsThatAreNotColumns)
{
    TRecordingColumns Columns;
    TGridColumns Other(nullptr);
    TCustomGridColumn* Moved = Other.Add();
    Columns.Log.clear();
    Moved->SetCollection(&Columns);   // another column collection: taken over
    EXPECT_EQ(Columns.Count(), 1);
    EXPECT_EQ(Other.Count(), 0);
    EXPECT_EQ(Moved->Columns(), &Columns);
    EXPECT_EQ(Columns.Log, (std::vector<std::string>{"all"}));

    // Held by a unique_ptr because the refused item never gets a collection that would free it.
    auto Foreign = std::make_unique<TCollectionItem>(nullptr);
    EXPECT_THROW(Foreign->SetCollection(&Columns), EListError);
    EXPECT_EQ(Columns.Count(), 1);
    EXPECT_EQ(Foreign->Collection(), nullptr);
    // Still the one line from the column taken over: a refusal reports nothing.
    EXPECT_EQ(Columns.Log.size(), 1u);

    // Made with its constructor on a collection of another item class: the
    // collection refuses it with its error and stays as it was.
    EXPECT_THROW(new TGridHeaderSection(&Columns), EListError);
    EXPECT_EQ(Columns.Count(), 1);
    EXPECT_EQ(Columns.Log.size(), 1u);
    TGridView G(nullptr);
    // The same refusal the other way round: header sections do not take a column. The constructor
    // throws, so the new expression yields no object and releases its memory itself.
    EXPECT_THROW(new TGridColumn(G.Header()->Sections()), EListError);
    EXPECT_EQ(G.Header()->Sections()->Count(), 0);
}

// A column made with its constructor on a grid's columns is reported once
// it is built, as Add reports: the grid's columns pipeline runs.
TEST(GridColumns, ColumnMadeWithItsConstructorIsReportedLikeAdd)
{
    TGridView G(nullptr);
    G.Columns()->Add()->SetWidth(300);
    G.Rows()->SetCount(3);
    int Changes = 0;
    // Set after the first column and the rows are in place, so the counter sees just the columns
    // added below.
    G.OnChangeColumns = [&Changes](TObject*) { ++Changes; };
    // The scroll range and section count are noted beforehand because the checks compare growth,
    // not absolute values: the range must grow by the new column's width and the header by one
    // section.
    const int MaxBefore = G.HorzScrollBar()->Max();
    const int SectionsBefore = G.Header()->Sections()->Count();

    auto* C = new TGridColumn(G.Columns());
    EXPECT_EQ(G.Columns()->Count(), 2);
    EXPECT_EQ(C->Index(), 1);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(G.HorzScrollBar()->Max(), MaxBefore + C->Width()) << "the scroll range counts it";
    EXPECT_EQ(G.Header()->Sections()->Count(), SectionsBefore + 1) << "the header has its section";
    EXPECT_EQ(G.VisSize().Col, 1) << "the visible size stays within the columns that show";

    // Through Add it is reported once as well.
    G.Columns()->Add();
    EXPECT_EQ(Changes, 2);
}

TEST(GridColumns, PickListIsCreatedOnFirstRead)
{
    TGridColumns Columns(nullptr);
    TCustomGridColumn* C = Columns.Add();
    EXPECT_EQ(C->PickListCount(), 0);

    TStringList Source;
    Source.Add("one");
    Source.Add("two");
    C->SetPickList(&Source);
    EXPECT_EQ(C->PickListCount(), 2);
    EXPECT_EQ(C->PickList()->Get(1), "two");
    Source.Add("three");   // a copy, not a reference
    EXPECT_EQ(C->PickListCount(), 2);

    C->SetPickList(nullptr);
    EXPECT_EQ(C->PickListCount(), 0);
    // After the list has been set to null, reading it gives an empty list that belongs to the
    // column, not a null pointer. Text added through that pointer therefore shows up in
    // PickListCount.
    TStrings* L = C->PickList();
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->Count(), 0);
    L->Add("typed");
    EXPECT_EQ(C->PickListCount(), 1);
}

TEST(GridColumns, AssignCopiesEverythingWithTheWidthBeforeTheLimits)
{
    TGridColumns Columns(nullptr);
    TCustomGridColumn* Src = Columns.Add();
    // The limits and the width are chosen to fit one another (20, 200, 300), so nothing is clamped
    // on the source and the values compared below are the ones written here.
    Src->SetCaption("Name");
    Src->SetMaxWidth(300);
    Src->SetWidth(200);
    Src->SetMinWidth(20);
    Src->SetFixedSize(true);
    Src->SetMaxLength(8);
    Src->SetAlignment(taRightJustify);
    Src->SetReadOnly(true);
    Src->SetEditStyle(geEllipsis);
    Src->SetEditMask("99");
    Src->SetCheckKind(gcRadioButton);
    Src->SetWantReturns(true);
    Src->SetWordWrap(true);
    Src->SetTabStop(false);
    Src->SetVisible(false);
    Src->PickList()->Add("a");
    Src->SetTag(42);
    Src->SetAllowClick(false);

    TCustomGridColumn* Dst = Columns.Add();
    Dst->Assign(Src);
    EXPECT_EQ(Dst->Caption(), "Name");
    // Compares DefWidth, since the source is hidden and the copy is too: Width would read 0 on
    // both.
    EXPECT_EQ(WidthsOf(Dst).Def, 200);
    EXPECT_EQ(Dst->MinWidth(), 20);
    EXPECT_EQ(Dst->MaxWidth(), 300);
    EXPECT_TRUE(Dst->FixedSize());
    EXPECT_EQ(Dst->MaxLength(), 8);
    EXPECT_EQ(Dst->Alignment(), taRightJustify);
    EXPECT_TRUE(Dst->ReadOnly());
    EXPECT_EQ(Dst->EditStyle(), geEllipsis);
    EXPECT_EQ(Dst->EditMask(), "99");
    EXPECT_EQ(Dst->CheckKind(), gcRadioButton);
    EXPECT_TRUE(Dst->WantReturns());
    EXPECT_TRUE(Dst->WordWrap());
    EXPECT_FALSE(Dst->TabStop());
    EXPECT_FALSE(Dst->Visible());
    EXPECT_EQ(Dst->PickListCount(), 1);
    EXPECT_EQ(Dst->Tag(), 42);
    EXPECT_FALSE(Dst->AllowClick());

    // The width is applied under the target's old limits first.
    struct Case {
        const char* Name;
        int DstMin, DstMax;   // the target's limits before Assign
        int SrcMin, SrcDef, SrcMax;
        int ExpectedMin, ExpectedDef;
    };
    // The first case: the target allows at most 100, so the copied width 200 becomes 100; the
    // maximum then rises to 300, but the width stays at 100. The last case: 600 is cut to 300, the
    // minimum 500 is cut to 300 as well, and the maximum 800 comes too late to undo either.
    const std::vector<Case> Cases = {
        {"old MaxWidth cuts the width", 0, 100, 0, 200, 300, 0, 100},
        {"old MinWidth lifts the width", 150, 10000, 0, 64, 10000, 0, 150},
        {"old limits that allow it", 0, 10000, 10, 200, 300, 10, 200},
        {"new limits re-clamp", 0, 10000, 0, 120, 120, 0, 120},
        // MinWidth goes before MaxWidth, so it is cut by the old MaxWidth
        // and the width with it.
        {"old MaxWidth cuts MinWidth", 0, 300, 500, 600, 800, 300, 300},
    };
    for (const Case& T : Cases) {
        SCOPED_TRACE(T.Name);
        TGridColumns Cols(nullptr);
        TCustomGridColumn* S = Cols.Add();
        // Each source width lies within its own limits, so the source holds exactly the numbers of
        // the case and any clamping seen later comes from the target.
        S->SetMaxWidth(T.SrcMax);
        S->SetMinWidth(T.SrcMin);
        S->SetWidth(T.SrcDef);
        TCustomGridColumn* D = Cols.Add();
        D->SetMinWidth(T.DstMin);
        D->SetMaxWidth(T.DstMax);
        D->Assign(S);
        EXPECT_EQ(D->DefWidth(), T.ExpectedDef);
        EXPECT_EQ(D->MinWidth(), T.ExpectedMin);
        // MaxWidth arrives unchanged in these cases, because the MinWidth in force by then does
        // not exceed it.
        EXPECT_EQ(D->MaxWidth(), T.SrcMax);
    }

    // A source without a pick list frees the target's.
    TCustomGridColumn* Plain = Columns.Add();
    // Dst still holds the entry "a" from the first Assign, while Plain has never been given a
    // list.
    Dst->Assign(Plain);
    EXPECT_EQ(Dst->PickListCount(), 0);

    // A persistent object of another class cannot be copied into a column, and Assign says so with
    // an exception instead of copying nothing.
    TGridRows NotAColumn(nullptr);
    EXPECT_THROW(Dst->Assign(&NotAColumn), EConvertError);
}

TEST(GridColumns, LegacyMultilineSetsWantReturns)
{
    TGridColumns Columns(nullptr);
    TCustomGridColumn* C = Columns.Add();
    C->ReadMultiline(true);
    EXPECT_TRUE(C->WantReturns());
    // False must clear the flag as well, not merely leave it alone, which is why the call with
    // true comes first.
    C->ReadMultiline(false);
    EXPECT_FALSE(C->WantReturns());
}

// --- rows ---------------------------------------------------------------------------

TEST(GridRows, CountIsClampedByTheRowHeight)
{
    struct Case {
        int Height;
        int Count;
        int ExpectedMax;
        int ExpectedCount;
    };
    // The limit keeps count times height within an int. For height 1000, 2147483645 / 1000 is
    // 2147483, less 2 gives 2147481, and 2147481 rows take 2147481000 pixels. Height 0 has no
    // division and no deduction; height 1 gives 2147483643.
    const std::vector<Case> Cases = {
        {17, -3, 2147483645 / 17 - 2, 0},
        {17, 100, 2147483645 / 17 - 2, 100},
        {17, 2147483647, 2147483645 / 17 - 2, 2147483645 / 17 - 2},
        {0, 2147483647, 2147483645, 2147483645},
        {1, 2147483647, 2147483643, 2147483643},
        {1000, 5000000, 2147481, 2147481},
    };
    for (const Case& T : Cases) {
        SCOPED_TRACE(testing::Message() << "Height " << T.Height << " Count " << T.Count);
        TGridRows Rows(nullptr);
        // The height goes first, since SetCount clamps against the height in force when it is
        // called.
        Rows.SetHeight(T.Height);
        Rows.SetCount(T.Count);
        EXPECT_EQ(Rows.MaxCount(), T.ExpectedMax);
        EXPECT_EQ(Rows.Count(), T.ExpectedCount);
    }
    TGridRows Rows(nullptr);
    Rows.SetHeight(-4);
    EXPECT_EQ(Rows.Height(), 0);
}

TEST(GridRows, ReportsAndHeightThatLowersTheCount)
{
    TGridRows Rows(nullptr);
    int Reports = 0;
    Rows.OnChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &Rows);
        ++Reports;
    };
    // Both calls set the value the rows already have, so neither may report.
    Rows.SetCount(0);
    Rows.SetHeight(17);
    EXPECT_EQ(Reports, 0);
    // Ten million rows fit at height 17, where the limit is 126322565, so the count is taken as it
    // is.
    Rows.SetCount(10000000);
    EXPECT_EQ(Reports, 1);
    // A taller row lowers MaxCount below Count: clamped and reported once.
    Rows.SetHeight(1000);
    EXPECT_EQ(Rows.Count(), 2147481);
    EXPECT_EQ(Reports, 2);
    // Smaller rows raise the limit again, but the count cut earlier does not come back. The one
    // report is for the height.
    Rows.SetHeight(20);
    EXPECT_EQ(Rows.Count(), 2147481);
    EXPECT_EQ(Reports, 3);
    // Turning AutoHeight on or off without a grid changes nothing.
    Rows.SetAutoHeight(true);
    Rows.SetAutoHeight(false);
    EXPECT_EQ(Reports, 3);
}

TEST(GridRows, AssignSetsTheCountBeforeTheHeight)
{
    TGridRows Src(nullptr);
    Src.SetHeight(17);
    Src.SetCount(5000000);
    Src.SetAutoHeight(true);

    TGridRows Dst(nullptr);
    // At this height the limit is 2147481, well below the 5000000 rows of the source. Were the
    // height copied first, the full count would fit.
    Dst.SetHeight(1000);
    Dst.Assign(&Src);
    // The count was clamped under the old, taller rows.
    EXPECT_EQ(Dst.Count(), 2147481);
    EXPECT_EQ(Dst.Height(), 17);
    EXPECT_FALSE(Dst.AutoHeight());

    // A target that starts with its default height has room for the whole count, so the loss above
    // comes from the old height alone.
    TGridRows Same(nullptr);
    Same.Assign(&Src);
    EXPECT_EQ(Same.Count(), 5000000);
}

// --- fixed settings ------------------------------------------------------------------

TEST(GridFixed, ColourAndFontInheritanceWithoutGrid)
{
    TGridFixed Fixed(nullptr);
    int Reports = 0;
    Fixed.OnChange = [&](TObject*) { ++Reports; };
    EXPECT_EQ(Fixed.Color(), clBtnFace);
    EXPECT_FALSE(Fixed.GridColor());
    EXPECT_TRUE(Fixed.GridFont());
    EXPECT_TRUE(Fixed.Flat());

    // Without a grid there is no colour to fetch, so this sets the flag and reports once; the
    // colour arrives later through GridColorChanged.
    Fixed.SetGridColor(true);
    EXPECT_EQ(Reports, 1);
    // An explicit colour ends the inheritance. Colour and flag change together and still make one
    // report.
    Fixed.SetColor(clRed);
    EXPECT_FALSE(Fixed.GridColor());
    EXPECT_EQ(Reports, 2);
    Fixed.GridColorChanged(clBlue);   // not inherited: ignored
    EXPECT_EQ(Fixed.Color(), clRed);
    Fixed.SetGridColor(true);
    Fixed.GridColorChanged(clBlue);
    EXPECT_EQ(Fixed.Color(), clBlue);
    EXPECT_TRUE(Fixed.GridColor());

    // Any change of the owned font makes it our own.
    Reports = 0;
    Fixed.Font()->SetHeight(-20);
    EXPECT_FALSE(Fixed.GridFont());
    EXPECT_EQ(Reports, 1);
    TFont Grid;
    Grid.SetName("Other");
    Fixed.GridFontChanged(&Grid);   // not inherited: ignored
    EXPECT_NE(Fixed.Font()->Name(), "Other");
    // As with the colour, turning inheritance on without a grid changes the flag alone; the next
    // GridFontChanged brings the font.
    Fixed.SetGridFont(true);
    Fixed.GridFontChanged(&Grid);
    EXPECT_EQ(Fixed.Font()->Name(), "Other");
    EXPECT_TRUE(Fixed.GridFont());

    // No font to copy leaves ours, and its flag, alone.
    Reports = 0;
    Fixed.SetFont(nullptr);
    EXPECT_EQ(Fixed.Font()->Name(), "Other");
    EXPECT_TRUE(Fixed.GridFont());
    EXPECT_EQ(Reports, 0);

    Fixed.SetCount(-2);
    EXPECT_EQ(Fixed.Count(), 0);
    Fixed.SetCount(5);   // no grid, no columns to clamp against
    EXPECT_EQ(Fixed.Count(), 5);
}

TEST(GridFixed, AssignOrderAndFlatNotCopied)
{
    TGridFixed Src(nullptr);
    Src.SetCount(2);
    Src.SetColor(clRed);
    // Has to follow SetColor, which would clear the flag again.
    Src.SetGridColor(true);
    Src.Font()->SetHeight(-30);
    Src.SetGridFont(true);   // the font stays as it is, the flag says "inherit"
    // Differs from the value a new object starts with, so the check for Flat on the target shows
    // that Assign leaves it out.
    Src.SetFlat(false);

    TGridFixed Dst(nullptr);
    Dst.Assign(&Src);
    EXPECT_EQ(Dst.Count(), 2);
    EXPECT_EQ(Dst.Color(), clRed);
    // GridColor after Color: the copied flag survives the colour setter.
    EXPECT_TRUE(Dst.GridColor());
    EXPECT_EQ(Dst.Font()->Height(), -30);
    // GridFont after Font: copying the font cleared it, the flag restores it.
    EXPECT_TRUE(Dst.GridFont());
    EXPECT_TRUE(Dst.Flat());
}

// --- inside a grid ----------------------------------------------------------------------

namespace {

// A column class of its own, to see that the grid's factory is used.
class TTaggedColumn : public TGridColumn {
public:
    // The tag is set in the constructor, so any column of this class carries it however it was
    // made.
    explicit TTaggedColumn(TCollection* C) : TGridColumn(C) { SetTag(99); }
};

class TTaggedGrid : public TGridView {
public:
    TTaggedGrid() : TGridView(nullptr) {}
    // A virtual call made while the TGridView constructor runs would still reach the base version,
    // so the test adds its columns after the grid is complete.
    TGridColumnClass GetColumnClass() const override
    {
        // The new column is returned as a plain pointer; handing the collection to the constructor
        // is what enters it there.
        return [](TGridColumns* C) -> TCustomGridColumn* { return new TTaggedColumn(C); };
    }
};

} // namespace

TEST(GridColumnsInGrid, ItemsComeFromTheGridsColumnClass)
{
    TTaggedGrid Grid;
    TCustomGridColumn* C = Grid.Columns()->Add();
    EXPECT_NE(dynamic_cast<TTaggedColumn*>(C), nullptr);
    EXPECT_EQ(C->Grid(), &Grid);
    EXPECT_EQ(C->Columns(), Grid.Columns());

    // Copying columns into the grid goes through the same factory.
    TGridColumns Loose(nullptr);
    Loose.Add()->SetCaption("x");
    Loose.Add();
    EXPECT_EQ(Loose.Items(0)->Grid(), nullptr);
    // Assign replaces the contents: the grid held one column before and has two afterwards, not
    // three.
    Grid.Columns()->Assign(&Loose);
    ASSERT_EQ(Grid.Columns()->Count(), 2);
    EXPECT_NE(dynamic_cast<TTaggedColumn*>(Grid.Columns()->Items(1)), nullptr);
    EXPECT_EQ(Grid.Columns()->Items(0)->Caption(), "x");
}

// At least one column stays unfixed: the count is cut to the number of columns less one, and never
// goes below 0. With 3 columns a request for 5 gives 2; with one column or none the result is 0.
TEST(GridFixedInGrid, CountStaysBelowTheColumnCount)
{
    struct Case {
        int Columns;
        int Requested;
        int Expected;
    };
    const std::vector<Case> Cases = {
        {3, 5, 2}, {3, 2, 2}, {3, 1, 1}, {0, 5, 0}, {1, 1, 0}, {3, -1, 0},
    };
    for (const Case& T : Cases) {
        SCOPED_TRACE(testing::Message() << T.Columns << " columns, Count " << T.Requested);
        TGridView Grid(nullptr);
        for (int I = 0; I < T.Columns; ++I) Grid.Columns()->Add();
        // The columns must exist by now, because the request is clamped against the number present
        // at the time of the call.
        Grid.Fixed()->SetCount(T.Requested);
        EXPECT_EQ(Grid.Fixed()->Count(), T.Expected);
    }
    // Removing columns re-clamps the count.
    TGridView Grid(nullptr);
    for (int I = 0; I < 4; ++I) Grid.Columns()->Add();
    Grid.Fixed()->SetCount(3);
    // Three columns remain, so three fixed ones no longer fit and the count drops to 2 without
    // another call to SetCount.
    Grid.Columns()->Delete(3);
    EXPECT_EQ(Grid.Fixed()->Count(), 2);
}

TEST(GridFixedInGrid, ColourFontAndFlatFollowTheGrid)
{
    TGridView Grid(nullptr);
    TCustomGridFixed* F = Grid.Fixed();
    Grid.SetColor(clAqua);
    EXPECT_EQ(F->Color(), clBtnFace);   // not inherited by default
    // Inside a grid, turning the flag on fetches the current colour at once, without waiting for
    // the grid's next change.
    F->SetGridColor(true);
    EXPECT_EQ(F->Color(), clAqua);
    EXPECT_TRUE(F->GridColor());
    Grid.SetColor(clLime);
    EXPECT_EQ(F->Color(), clLime);
    F->SetColor(clRed);
    EXPECT_FALSE(F->GridColor());
    Grid.SetColor(clNavy);
    EXPECT_EQ(F->Color(), clRed);

    EXPECT_TRUE(F->GridFont());
    Grid.Font()->SetHeight(-17);
    EXPECT_EQ(F->Font()->Height(), -17);
    F->Font()->SetHeight(-9);
    EXPECT_FALSE(F->GridFont());
    Grid.Font()->SetHeight(-21);
    EXPECT_EQ(F->Font()->Height(), -9);
    // Takes the grid's present font, including the change to -21 that was ignored while the fixed
    // area had its own.
    F->SetGridFont(true);
    EXPECT_EQ(F->Font()->Height(), -21);

    // The setting passes to the header in one direction: false makes the header 3D as well, but
    // true does not make it flat again.
    F->SetFlat(false);
    EXPECT_FALSE(Grid.Header()->Flat());
    F->SetFlat(true);   // a flat fixed area leaves the header as it is
    EXPECT_FALSE(Grid.Header()->Flat());
}

TEST(GridRowsInGrid, AutomaticHeightFromFontsChecksImagesAndLines)
{
    TGridView Grid(nullptr);
    for (int I = 0; I < 3; ++I) Grid.Columns()->Add();
    // Computed from the grid's own measurements rather than written as a number, because the font
    // height depends on the fonts of the machine.
    const int TextHeight = GetFontHeight(Grid.Font()) + 2 * Grid.TextTopIndent();
    Grid.Rows()->SetAutoHeight(true);
    EXPECT_EQ(Grid.Rows()->Height(), std::max(TextHeight, 2 * Grid.GridLineWidth()));
    Grid.Rows()->SetHeight(50);   // replaced by the computed height
    EXPECT_EQ(Grid.Rows()->Height(), std::max(TextHeight, 2 * Grid.GridLineWidth()));

    // A larger fixed font counts too.
    Grid.Fixed()->Font()->SetHeight(-40);
    // With AutoHeight on, the value passed is discarded; the call serves to have the height
    // computed anew.
    Grid.Rows()->SetHeight(0);
    EXPECT_EQ(Grid.Rows()->Height(), GetFontHeight(Grid.Fixed()->Font()) + 2 * Grid.TextTopIndent());
    // Returns the fixed area to the grid's font, or its -40 would go on deciding the height in the
    // cases below.
    Grid.Fixed()->SetGridFont(true);

    // Images taller than the text: image height + ImageTopIndent + the
    // allowance for the frame of the fixed area and the lines.
    TImageList Images(16, 30);
    Grid.SetImages(&Images);
    struct Case {
        const char* Name;
        int FixedCount;
        bool FixedFlat;
        bool FixedGridColor;
        bool GridLines;
        int Expected;
    };
    // The last term is the allowance: 3 for a 3D fixed area, 1 for lines, and 0 when the lines are
    // off or the flat fixed area shares the grid's colour. So 3D fixed columns give 30 + 1 + 3 =
    // 34, and flat ones in the grid's colour give 31.
    const std::vector<Case> Cases = {
        {"no fixed columns, lines", 0, true, false, true, 30 + 1 + 1},
        {"no fixed columns, no lines", 0, true, false, false, 30 + 1},
        {"3D fixed columns", 1, false, false, true, 30 + 1 + 3},
        {"flat fixed columns of their own colour", 1, true, false, true, 30 + 1 + 1},
        {"flat fixed columns in the grid's colour", 1, true, true, true, 30 + 1},
        {"flat fixed columns, no lines", 1, true, false, false, 30 + 1},
    };
    for (const Case& T : Cases) {
        SCOPED_TRACE(T.Name);
        Grid.Fixed()->SetCount(T.FixedCount);
        Grid.Fixed()->SetFlat(T.FixedFlat);
        Grid.Fixed()->SetGridColor(T.FixedGridColor);
        Grid.SetGridLines(T.GridLines);
        // Handing the height back to itself forces a fresh computation after the four settings, so
        // the check does not depend on which of them recompute it.
        Grid.Rows()->SetHeight(Grid.Rows()->Height());
        EXPECT_EQ(Grid.Rows()->Height(), T.Expected);
    }
    // Images is declared after Grid and so is destroyed before it; detaching it here also lets the
    // check boxes decide the height below.
    Grid.SetImages(nullptr);

    // Check boxes, with fonts small enough to let them decide.
    Grid.Font()->SetHeight(-6);
    Grid.Fixed()->SetCount(0);
    Grid.SetGridLines(true);
    Grid.SetCheckBoxes(true);
    // A precondition of the next check: if the text were taller than the box, the row height would
    // come from the text.
    ASSERT_LT(GetFontHeight(Grid.Font()) + 2 * Grid.TextTopIndent(), Grid.CheckHeight());
    Grid.Rows()->SetHeight(0);
    // The final 1 is the allowance for lines, as in the table above: lines are on and there are no
    // fixed columns.
    EXPECT_EQ(Grid.Rows()->Height(), Grid.CheckHeight() + Grid.CheckTopIndent() + 1);

    // Turning AutoHeight off keeps the height and reports nothing.
    int Reports = 0;
    const int Before = Grid.Rows()->Height();
    auto Saved = Grid.OnChangeRows;
    Grid.OnChangeRows = [&](TObject*) { ++Reports; };
    Grid.Rows()->SetAutoHeight(false);
    EXPECT_EQ(Grid.Rows()->Height(), Before);
    EXPECT_EQ(Reports, 0);
    // With AutoHeight off the given height stands, and it is reported once.
    Grid.Rows()->SetHeight(40);
    EXPECT_EQ(Grid.Rows()->Height(), 40);
    EXPECT_EQ(Reports, 1);
}
