#include "grid/GridColumns.h"
#include "grid/GridDraw.h"
#include "grid/GridHeader.h"
#include "grid/GridScrollBar.h"
#include "grid/GridView.h"
#include "toolkit/Guards.h"
#include "toolkit/ImageList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Adds a section with children of the given stored widths (none: a leaf).
TGridHeaderSection* AddSection(TGridHeaderSections* To, const std::string& Caption, std::vector<int> Children = {})
{
    TGridHeaderSection* S = To->Add();
    S->SetCaption(Caption);
    for (size_t I = 0; I < Children.size(); ++I) {
        TGridHeaderSection* C = S->Sections()->Add();
        C->SetCaption(Caption + "." + std::to_string(I));
        C->SetWidth(Children[I]);
    }
    return S;
}

// A grid with columns "C0".."Cn-1" of the given widths.
struct TGridFixture {
    explicit TGridFixture(std::vector<int> Widths)
    {
        // One report for all columns, so the header is built from them whole.
        Grid.Columns()->BeginUpdate();
        for (size_t I = 0; I < Widths.size(); ++I) {
            TCustomGridColumn* C = Grid.Columns()->Add();
            C->SetCaption("C" + std::to_string(I));
            C->SetWidth(Widths[I]);
            C->SetAlignment(I % 2 == 0 ? taLeftJustify : taCenter);
        }
        Grid.Columns()->EndUpdate();
    }
    TGridHeader* Header() { return Grid.Header(); }
    TGridHeaderSections* Top() { return Grid.Header()->Sections(); }
    TGridColumns* Columns() { return Grid.Columns(); }
    TGridView Grid{nullptr};
};

// "caption:ColumnIndex:Left-Right/Top-Bottom" for every section, depth first.
std::vector<std::string> Describe(TGridHeaderSections* Sections)
{
    std::vector<std::string> Out;
    for (int I = 0; I < Sections->Count(); ++I) {
        TGridHeaderSection* S = Sections->Items(I);
        const TRect R = S->StoredBounds();
        Out.push_back(S->Caption() + ":" + std::to_string(S->ColumnIndex()) + ":" + std::to_string(R.Left) + "-" +
                      std::to_string(R.Right) + "/" + std::to_string(R.Top) + "-" + std::to_string(R.Bottom));
        if (S->HasSections())
            for (const std::string& L : Describe(S->Sections())) Out.push_back(L);
    }
    return Out;
}

} // namespace

// --- without a grid ---------------------------------------------------------------------

TEST(GridHeaderTree, LevelsWidthsAndHeightWithoutGrid)
{
    TGridHeader Header(nullptr);
    EXPECT_EQ(Header.MaxLevel(), 0);
    EXPECT_EQ(Header.Height(), 17);   // no sections: still one level
    EXPECT_EQ(Header.Width(), 0);

    TGridHeaderSection* A = AddSection(Header.Sections(), "A", {30, 40});
    TGridHeaderSection* B = AddSection(Header.Sections(), "B");
    TGridHeaderSection* Deep = A->Sections()->Items(1)->Sections()->Add();
    Deep->SetWidth(25);

    EXPECT_EQ(A->Level(), 0);
    EXPECT_EQ(A->Sections()->Items(0)->Level(), 1);
    EXPECT_EQ(Deep->Level(), 2);
    EXPECT_EQ(Deep->Parent(), A->Sections()->Items(1));
    EXPECT_EQ(Deep->Header(), &Header);
    EXPECT_EQ(A->Parent(), nullptr);
    EXPECT_EQ(Header.MaxLevel(), 2);
    EXPECT_EQ(A->Sections()->MaxLevel(), 2);
    EXPECT_EQ(Header.Height(), 3 * 17);
    // A parent is as wide as its children, a leaf shows its stored width.
    EXPECT_EQ(A->Width(), 30 + 25);
    EXPECT_EQ(B->Width(), 64);
    EXPECT_EQ(Header.Width(), 55 + 64);
    // Without a grid: always visible, never fixed or clickable, no bounds.
    EXPECT_TRUE(A->Visible());
    EXPECT_FALSE(A->FixedColumn());
    EXPECT_FALSE(B->AllowClick());
    EXPECT_EQ(B->BoundsRect(), TRect{});

    B->SetWidth(-1);
    EXPECT_EQ(B->Width(), 64);
    Header.SetSectionHeight(-5);
    EXPECT_EQ(Header.SectionHeight(), 0);

    // Reading a leaf's Sections creates an empty collection; it stays a leaf.
    EXPECT_EQ(B->Sections()->Count(), 0);
    EXPECT_FALSE(B->HasSections());
    EXPECT_EQ(Header.MaxLevel(), 2);
}

TEST(GridHeaderTree, EveryChangeInTheTreeReachesTheHeader)
{
    TGridHeader Header(nullptr);
    int Changes = 0;
    Header.OnChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &Header);
        ++Changes;
    };
    TGridHeaderSection* A = AddSection(Header.Sections(), "A", {30});
    Changes = 0;
    TGridHeaderSection* Child = A->Sections()->Items(0);
    Child->SetCaption("x");
    Child->SetCaption("x");
    Child->SetAlignment(taCenter);
    Child->SetWordWrap(true);
    Child->SetWidth(31);
    EXPECT_EQ(Changes, 4);
    A->Sections()->Add();
    EXPECT_EQ(Changes, 5);
    delete Child;
    EXPECT_EQ(Changes, 6);
    Header.SetColor(clRed);
    EXPECT_EQ(Changes, 7);
}

TEST(GridHeaderTree, AssignCopiesTheTreeAndTheSettings)
{
    TGridHeader Src(nullptr);
    AddSection(Src.Sections(), "A", {30, 40});
    TGridHeaderSection* B = AddSection(Src.Sections(), "B");
    B->SetAlignment(taRightJustify);
    B->SetWordWrap(true);
    B->SetWidth(90);
    Src.SetSectionHeight(25);
    Src.SetAutoSynchronize(false);
    Src.SetSynchronized(false);
    Src.SetColor(clRed);
    Src.Font()->SetHeight(-20);
    Src.SetFlat(false);
    Src.SetFullSynchronizing(true);

    TGridHeader Dst(nullptr);
    Dst.Assign(&Src);
    ASSERT_EQ(Dst.Sections()->Count(), 2);
    TGridHeaderSection* A2 = Dst.Sections()->Items(0);
    ASSERT_EQ(A2->Sections()->Count(), 2);
    EXPECT_EQ(A2->Sections()->Items(1)->Caption(), "A.1");
    EXPECT_EQ(A2->Sections()->Items(1)->Width(), 40);
    EXPECT_EQ(A2->Sections()->Items(1)->Parent(), A2);
    EXPECT_EQ(A2->Sections()->Items(1)->Header(), &Dst);
    TGridHeaderSection* B2 = Dst.Sections()->Items(1);
    EXPECT_EQ(B2->Width(), 90);
    EXPECT_EQ(B2->Alignment(), taRightJustify);
    EXPECT_TRUE(B2->WordWrap());
    EXPECT_EQ(Dst.SectionHeight(), 25);
    EXPECT_FALSE(Dst.Synchronized());
    EXPECT_FALSE(Dst.AutoSynchronize());
    EXPECT_EQ(Dst.Color(), clRed);
    EXPECT_EQ(Dst.Font()->Height(), -20);
    EXPECT_FALSE(Dst.GridFont());
    // Not copied.
    EXPECT_TRUE(Dst.Flat());
    EXPECT_FALSE(Dst.FullSynchronizing());

    // A section assigned from a leaf loses its children.
    A2->Assign(B2);
    EXPECT_FALSE(A2->HasSections());
    EXPECT_EQ(A2->Width(), 90);
}

// --- with a grid: numbering, bounds, synchronization ------------------------------------

TEST(GridHeaderSync, BuiltFromNothingCopiesCaptionsAlignmentsAndWidths)
{
    TGridFixture F({50, 60, 70});
    F.Header()->SynchronizeSections();
    ASSERT_EQ(F.Top()->Count(), 3);
    for (int I = 0; I < 3; ++I) {
        SCOPED_TRACE(I);
        TGridHeaderSection* S = F.Top()->Items(I);
        EXPECT_EQ(S->ColumnIndex(), I);
        EXPECT_EQ(S->Caption(), "C" + std::to_string(I));
        EXPECT_EQ(S->Alignment(), F.Columns()->Items(I)->Alignment());
        EXPECT_EQ(S->Width(), 50 + 10 * I);
    }
    EXPECT_EQ(Describe(F.Top()),
              (std::vector<std::string>{"C0:0:0-50/0-17", "C1:1:50-110/0-17", "C2:2:110-180/0-17"}));
    EXPECT_EQ(F.Header()->Width(), 180);
}

TEST(GridHeaderSync, GrowsAndShrinksAtTheEnd)
{
    struct Case {
        const char* Name;
        bool FullSynchronizing;
        std::function<void(TGridFixture&)> Act;
        std::vector<std::string> Expected;
    };
    const std::vector<Case> Cases = {
        {"fourth column, captions kept", false,
         [](TGridFixture& F) { F.Columns()->Add()->SetCaption("C3"); },
         {"s0:0:0-50/0-17", "s1:1:50-110/0-17", "s2:2:110-180/0-17", ":3:180-244/0-17"}},
        {"fourth column, captions synchronized", true,
         [](TGridFixture& F) { F.Columns()->Add()->SetCaption("C3"); },
         {"C0:0:0-50/0-17", "C1:1:50-110/0-17", "C2:2:110-180/0-17", "C3:3:180-244/0-17"}},
        {"last column removed", false, [](TGridFixture& F) { F.Columns()->Delete(2); },
         {"s0:0:0-50/0-17", "s1:1:50-110/0-17"}},
        {"column in the middle: leaves re-bound by position", false,
         [](TGridFixture& F) { static_cast<TCustomGridColumn*>(F.Columns()->Insert(1))->SetWidth(10); },
         {"s0:0:0-50/0-17", "s1:1:50-60/0-17", "s2:2:60-120/0-17", ":3:120-190/0-17"}},
        {"width follows the column", false, [](TGridFixture& F) { F.Columns()->Items(1)->SetWidth(5); },
         {"s0:0:0-50/0-17", "s1:1:50-55/0-17", "s2:2:55-125/0-17"}},
    };
    for (const Case& T : Cases) {
        SCOPED_TRACE(T.Name);
        TGridFixture F({50, 60, 70});
        F.Header()->SynchronizeSections();
        for (int I = 0; I < 3; ++I) F.Top()->Items(I)->SetCaption("s" + std::to_string(I));
        // Turned on while synchronized: synchronizes once, then every column
        // change does so with captions.
        F.Header()->SetFullSynchronizing(T.FullSynchronizing);
        if (T.FullSynchronizing) {
            for (int I = 0; I < 3; ++I) EXPECT_EQ(F.Top()->Items(I)->Caption(), "C" + std::to_string(I));
        }
        T.Act(F);
        EXPECT_EQ(Describe(F.Top()), T.Expected);
    }
}

TEST(GridHeaderSync, TwoLevelHeaderNumberingBoundsAndHiddenColumns)
{
    TGridFixture F({50, 60, 70});
    F.Header()->SetAutoSynchronize(false);
    TGridHeaderSections Built(nullptr, nullptr);
    AddSection(&Built, "P", {1, 1});
    AddSection(&Built, "L");
    F.Header()->SetSections(&Built);
    EXPECT_FALSE(F.Header()->Synchronized());
    F.Header()->UpdateSections();

    EXPECT_EQ(F.Header()->Height(), 2 * 17);
    EXPECT_EQ(Describe(F.Top()), (std::vector<std::string>{"P:1:0-110/0-17", "P.0:0:0-50/17-34",
                                                           "P.1:1:50-110/17-34", "L:2:110-180/0-34"}));
    TGridHeaderSection* P = F.Top()->Items(0);
    TGridHeaderSection* P1 = P->Sections()->Items(1);
    EXPECT_EQ(P->ResizeColumnIndex(), 1);

    // Hiding the column under the second child.
    F.Columns()->Items(1)->SetVisible(false);
    F.Header()->UpdateSections();
    EXPECT_FALSE(P1->Visible());
    EXPECT_EQ(P1->Width(), 0);
    EXPECT_TRUE(P->Visible());
    EXPECT_EQ(P->Width(), 50);
    EXPECT_EQ(P->ResizeColumnIndex(), 0);   // the last visible child's column
    EXPECT_EQ(Describe(F.Top()), (std::vector<std::string>{"P:1:0-50/0-17", "P.0:0:0-50/17-34",
                                                           "P.1:1:50-50/17-34", "L:2:50-120/0-34"}));

    // No visible child left: the parent follows column 1, the one of its
    // ColumnIndex.
    F.Columns()->Items(0)->SetVisible(false);
    EXPECT_FALSE(P->Visible());
    EXPECT_EQ(P->ResizeColumnIndex(), 1);
    F.Columns()->Items(1)->SetVisible(true);
    EXPECT_TRUE(P->Visible());
    F.Columns()->Items(0)->SetVisible(true);

    // Removing the last column removes the leaf over it; a parent whose only
    // child goes is removed too.
    F.Header()->SetAutoSynchronize(true);
    TGridHeaderSection* L = F.Top()->Items(1);
    L->Sections()->Add();   // L becomes a parent over column 2
    F.Header()->UpdateSections();
    EXPECT_EQ(L->ColumnIndex(), 2);
    F.Columns()->Delete(2);
    ASSERT_EQ(F.Top()->Count(), 1);
    EXPECT_EQ(F.Top()->Items(0), P);
    EXPECT_EQ(P->Sections()->Count(), 2);
}

TEST(GridHeaderSync, ScrollableSectionsMoveWithTheHorizontalPosition)
{
    TGridFixture F({50, 60, 70});
    F.Grid.Fixed()->SetCount(1);
    F.Grid.HorzScrollBar()->SetParams(0, 1000, 1, 10);
    F.Grid.HorzScrollBar()->SetPosition(20);
    ASSERT_EQ(F.Grid.HorzScrollBar()->Position(), 20);
    TGridHeaderSection* Fixed = F.Top()->Items(0);
    TGridHeaderSection* Scrolled = F.Top()->Items(1);
    EXPECT_TRUE(Fixed->FixedColumn());
    EXPECT_FALSE(Scrolled->FixedColumn());
    EXPECT_EQ(Fixed->BoundsRect(), (TRect{0, 0, 50, 17}));
    EXPECT_EQ(Scrolled->BoundsRect(), (TRect{30, 0, 90, 17}));
    EXPECT_EQ(Scrolled->StoredBounds(), (TRect{50, 0, 110, 17}));
}

TEST(GridHeaderSync, AutoSynchronizeAndManualSynchronization)
{
    TGridFixture F({50, 60});
    F.Header()->SynchronizeSections();
    // With AutoSynchronize on, the header cannot be made unsynchronized.
    F.Header()->SetSynchronized(false);
    EXPECT_TRUE(F.Header()->Synchronized());
    F.Header()->SetSections(F.Top());
    EXPECT_TRUE(F.Header()->Synchronized());

    // Synchronized by hand without AutoSynchronize: the next column change
    // synchronizes once more, then the header is left alone.
    F.Header()->SetAutoSynchronize(false);
    F.Header()->SetSynchronized(true);
    F.Columns()->Add();
    EXPECT_EQ(F.Top()->Count(), 3);
    EXPECT_FALSE(F.Header()->Synchronized());
    F.Columns()->Add();
    EXPECT_EQ(F.Top()->Count(), 3);
    // Turning AutoSynchronize on catches up with the fourth column.
    F.Header()->SetAutoSynchronize(true);
    EXPECT_TRUE(F.Header()->Synchronized());
    EXPECT_EQ(F.Top()->Count(), 4);
}

TEST(GridHeaderSync, WidthOfAParentBeyondTheLastColumnGoesToItsLastChild)
{
    TGridFixture F({50});
    F.Header()->SetAutoSynchronize(false);
    TGridHeaderSections Built(nullptr, nullptr);
    AddSection(&Built, "A");
    AddSection(&Built, "P", {30, 40});
    F.Header()->SetSections(&Built);
    F.Header()->UpdateSections();
    TGridHeaderSection* P = F.Top()->Items(1);
    ASSERT_GT(P->ColumnIndex(), F.Columns()->Count() - 1);
    EXPECT_EQ(P->Width(), 70);
    P->SetWidth(100);
    EXPECT_EQ(P->Sections()->Items(0)->Width(), 30);
    EXPECT_EQ(P->Sections()->Items(1)->Width(), 70);
    EXPECT_EQ(P->Width(), 100);

    // A leaf bound to an existing column keeps showing the column's width.
    TGridHeaderSection* A = F.Top()->Items(0);
    A->SetWidth(10);
    EXPECT_EQ(A->Width(), 50);
}

TEST(GridHeaderSync, NothingIsSynchronizedWhileTheGridLoads)
{
    TGridView Grid(nullptr);
    TGridHeader* H = Grid.Header();
    Grid.Loading();
    Grid.Columns()->Add()->SetWidth(50);
    Grid.Columns()->Add()->SetWidth(60);
    H->SynchronizeSections();
    EXPECT_EQ(H->Sections()->Count(), 0);
    static_cast<TComponent&>(Grid).Loaded();
    ASSERT_EQ(H->Sections()->Count(), 2);
    EXPECT_EQ(H->Sections()->Items(1)->Width(), 60);
}

TEST(GridHeaderSync, WidthsReadBeforeNumberingSurvive)
{
    // A stored header: two leaves of width 50 over a grid with one column of
    // width 50. While reading, both leaves are still numbered 0 and show
    // column 0's width; the second one's stored width must not be lost.
    TGridView Grid(nullptr);
    TGridHeader* H = Grid.Header();
    Grid.Loading();
    Grid.Columns()->Add()->SetWidth(50);
    H->SetAutoSynchronize(false);
    H->SetSynchronized(false);
    for (int I = 0; I < 2; ++I) H->Sections()->Add()->SetWidth(50);
    static_cast<TComponent&>(Grid).Loaded();
    EXPECT_EQ(H->Sections()->Items(1)->ColumnIndex(), 1);
    EXPECT_EQ(H->Sections()->Items(1)->Width(), 50);
    EXPECT_EQ(H->Width(), 100);
}

// --- with a grid: settings -----------------------------------------------------------------

TEST(GridHeaderSettings, SectionHeightFollowsFontAndImages)
{
    TGridView Grid(nullptr);
    TGridHeader* H = Grid.Header();
    const int TextHeight = GetFontHeight(H->Font());
    H->SetAutoHeight(true);
    EXPECT_EQ(H->SectionHeight(), TextHeight + 4);
    H->SetSectionHeight(100);   // replaced by the computed height
    EXPECT_EQ(H->SectionHeight(), TextHeight + 4);

    TImageList Images(16, 40);
    H->SetImages(&Images);
    // Image height + 2, +1 for a colour of its own (GridColor false).
    EXPECT_EQ(H->SectionHeight(), 43);
    H->SetFlat(false);
    EXPECT_EQ(H->SectionHeight(), 44);
    H->SetGridColor(true);
    EXPECT_EQ(H->SectionHeight(), 43);

    int Changes = 0;
    H->OnChange = [&](TObject*) { ++Changes; };
    Images.SetHeight(41);   // a change of the list is a change of the header
    EXPECT_GE(Changes, 1);
    H->SetImages(nullptr);
    EXPECT_EQ(H->SectionHeight(), TextHeight + 4);
    H->SetAutoHeight(false);
    H->SetSectionHeight(30);
    EXPECT_EQ(H->SectionHeight(), 30);
}

TEST(GridHeaderSettings, DestroyedImageListIsDropped)
{
    TGridView Grid(nullptr);
    auto Images = std::make_unique<TImageList>(16, 16);
    Grid.Header()->SetImages(Images.get());
    Images.reset();
    EXPECT_EQ(Grid.Header()->Images(), nullptr);
}

TEST(GridHeaderSettings, ColourFontAndFlatCoupling)
{
    TGridView Grid(nullptr);
    TGridHeader* H = Grid.Header();
    Grid.SetColor(clYellow);
    H->SetGridColor(true);
    EXPECT_EQ(H->Color(), clYellow);
    EXPECT_TRUE(H->GridColor());
    H->SetColor(clRed);
    EXPECT_FALSE(H->GridColor());

    // A font of its own is kept when the grid's font changes, until the
    // header is told to inherit again.
    H->Font()->SetHeight(-25);
    EXPECT_FALSE(H->GridFont());
    Grid.Font()->SetHeight(-19);
    EXPECT_EQ(H->Font()->Height(), -25);
    H->SetGridFont(true);
    EXPECT_EQ(H->Font()->Height(), -19);
    EXPECT_TRUE(H->GridFont());

    // A flat header makes the fixed area flat, a 3D fixed area the header 3D.
    Grid.Fixed()->SetFlat(false);
    EXPECT_FALSE(H->Flat());
    H->SetFlat(true);
    EXPECT_TRUE(Grid.Fixed()->Flat());
}

// The header's height is kept between layout queries; every way the tree can
// gain or lose a level must show in the very next query, inside BeginUpdate
// too, or the rows are laid out (and painted) under a header of the wrong
// height. Each step changes the tree and names the depth it leaves.
TEST(GridHeaderSettings, HeightFollowsEveryChangeOfTheTreeAtOnce)
{
    TGridFixture F({40, 50, 60});
    TGridView& G = F.Grid;
    G.Rows()->SetCount(5);
    TGridHeaderSection* Loose = nullptr;   // a section outside any header, owned here
    struct TStep {
        const char* What;
        std::function<void()> Change;
        int Levels;
    };
    const std::vector<TStep> Steps = {
        {"synchronized, one level", [] {}, 1},
        {"a child under a leaf", [&] { F.Top()->Items(0)->Sections()->Add(); }, 2},
        {"a grandchild, read inside the top level's BeginUpdate",
         [&] {
             F.Top()->BeginUpdate();
             F.Top()->Items(0)->Sections()->Items(0)->Sections()->Add();
             EXPECT_EQ(G.GetGridRect().Top, 3 * 17);
         },
         3},
        {"the top level's EndUpdate", [&] { F.Top()->EndUpdate(); }, 3},
        {"the grandchild deleted directly, inside the child level's BeginUpdate",
         [&] {
             TGridHeaderSections* Child = F.Top()->Items(0)->Sections();
             TUpdateGuard Update(*Child);
             delete Child->Items(0)->Sections()->Items(0);
             EXPECT_EQ(G.GetGridRect().Top, 2 * 17);
         },
         2},
        {"the child taken out of the tree",
         [&] {
             Loose = F.Top()->Items(0)->Sections()->Items(0);
             Loose->SetCollection(nullptr);
         },
         1},
        {"the loose section given children outside the tree",
         [&] {
             Loose->Sections()->Add();
             Loose->Sections()->Items(0)->Sections()->Add();
         },
         1},
        {"the loose section put under a leaf with its children", [&] { Loose->SetCollection(F.Top()->Items(1)->Sections()); },
         4},
        {"a child added to the level that was made outside the tree",
         [&] { Loose->Sections()->Items(0)->Sections()->Items(0)->Sections()->Add(); }, 5},
        {"the leaf's children cleared", [&] { F.Top()->Items(1)->Sections()->Clear(); }, 1},
        {"a two-level tree assigned",
         [&] {
             TGridHeader Other(nullptr);
             AddSection(Other.Sections(), "A", {40, 50});
             AddSection(Other.Sections(), "B");
             G.Header()->SetSections(Other.Sections());
         },
         2},
        {"a top-level section deleted with its children", [&] { F.Top()->Delete(0); }, 1},
    };
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.What);
        S.Change();
        EXPECT_EQ(F.Header()->MaxLevel(), S.Levels - 1);
        EXPECT_EQ(F.Header()->Height(), S.Levels * 17);
        EXPECT_EQ(G.GetGridRect().Top, S.Levels * 17);
        EXPECT_EQ(G.GetCellRect(TGridCell{0, 0}).Top, S.Levels * 17);
    }

    // The height of a level follows the font at once, and a level's height
    // set inside an update of the sections shows before its EndUpdate.
    AddSection(F.Top(), "D", {20});
    F.Header()->SetAutoHeight(true);
    F.Header()->Font()->SetHeight(-30);
    const int Level = F.Header()->SectionHeight();
    EXPECT_EQ(Level, GetFontHeight(F.Header()->Font()) + 4);
    EXPECT_NE(Level, 17);
    EXPECT_EQ(G.GetGridRect().Top, 2 * Level);
    F.Header()->SetAutoHeight(false);
    {
        TUpdateGuard Update(*F.Top());
        F.Header()->SetSectionHeight(23);
        F.Top()->Items(F.Top()->Count() - 1)->Sections()->Items(0)->Sections()->Add();
        EXPECT_EQ(G.GetGridRect().Top, 3 * 23);
    }
    EXPECT_EQ(G.GetCellRect(TGridCell{0, 0}).Top, 3 * 23);
}
