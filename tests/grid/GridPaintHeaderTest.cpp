// Header painting: a three-level header flat and raised, a pressed section,
// sort marks after the caption and alone, a caption of two lines and the
// free header area, read from the backing image.
#include "GridPaintFixture.h"

#include "toolkit/DrawText.h"

#include <gtest/gtest.h>

namespace {

// A grid that can hold a header section down as the mouse code does.
class TPressGrid : public TGridView {
public:
    using TGridView::TGridView;
    void Press(TGridHeaderSection* Section)
    {
        FHeaderClickSection = Section;
        FHeaderClickState = Section != nullptr;
    }
};

// Columns 0 (fixed, 0..60), 1 (60..140), 2 (140..220) under three levels:
//   "Fix" over column 0 (level 0, the whole header height)
//   "Group" over columns 1-2 (level 0), holding
//     "Sub" over column 1 (level 1), holding "C1" (level 2)
//     "C2" over column 2 (level 1, two section heights)
struct THeaderGrid : TPaintGridOf<TPressGrid> {
    TGridHeaderSection* Fix;
    TGridHeaderSection* Group;
    TGridHeaderSection* Sub;
    TGridHeaderSection* C1;
    TGridHeaderSection* C2;
    THeaderGrid() : TPaintGridOf<TPressGrid>({60, 80, 80}, 1, 3, 300, 51 + 3 * 17)
    {
        TGridHeader* H = G.Header();
        H->SetAutoSynchronize(false);
        H->SetSynchronized(false);
        H->Sections()->Clear();
        Fix = H->Sections()->Add();
        Fix->SetCaption("Fix");
        Fix->SetWidth(60);
        Group = H->Sections()->Add();
        Group->SetCaption("Group");
        Sub = Group->Sections()->Add();
        Sub->SetCaption("Sub");
        C1 = Sub->Sections()->Add();
        C1->SetCaption("C1");
        C1->SetWidth(80);
        C2 = Group->Sections()->Add();
        C2->SetCaption("Two\nlines");
        C2->SetWidth(80);
        H->SetSynchronized(true);
    }
};

} // namespace

TEST(GridPaintHeader, ThreeLevelsFlatAndRaisedWithAPressedSection)
{
    for (const bool Flat : {true, false}) {
        THeaderGrid P;
        P.G.Header()->SetFlat(Flat);
        ASSERT_EQ(P.G.GetHeaderRect().Bottom, 51);
        ASSERT_EQ(P.C1->BoundsRect(), (TRect{60, 34, 140, 51}));
        P.Paint();
        P.Save(Flat ? "header_flat" : "header_raised");
        const TRect C1Box = P.C1->BoundsRect();
        const TRect Ink = P.Ink(TRect{C1Box.Left + 2, C1Box.Top + 2, C1Box.Right - 2, C1Box.Bottom - 2}, Rgb(clBtnFace));
        ASSERT_FALSE(IsRectEmpty(Ink));
        // Every level shows its caption.
        for (TGridHeaderSection* S : {P.Fix, P.Group, P.Sub, P.C2}) {
            const TRect B = S->BoundsRect();
            EXPECT_FALSE(IsRectEmpty(P.Ink(TRect{B.Left + 2, B.Top + 2, B.Right - 3, B.Bottom - 3}, Rgb(clBtnFace))))
                << S->Caption();
        }
        if (Flat) {
            // Etched bottom and right edges.
            EXPECT_EQ(P.At(100, C1Box.Bottom - 2), Rgb(clBtnShadow));
            EXPECT_EQ(P.At(100, C1Box.Bottom - 1), Rgb(clBtnHighlight));
            EXPECT_EQ(P.At(C1Box.Right - 2, 40), Rgb(clBtnShadow));
            EXPECT_EQ(P.At(C1Box.Right - 1, 40), Rgb(clBtnHighlight));
        } else {
            EXPECT_EQ(P.At(C1Box.Left, C1Box.Top + 5), Rgb(clBtnHighlight)) << "raised";
            EXPECT_EQ(P.At(C1Box.Right - 1, C1Box.Top + 5), Rgb(cl3DDkShadow));
        }

        // Pressed: the contents move one pixel right and down; the raised
        // frame becomes a flat shadow frame, the flat one stays.
        P.G.Press(P.C1);
        P.Paint();
        const TRect Pressed =
            P.Ink(TRect{C1Box.Left + 2, C1Box.Top + 2, C1Box.Right - 2, C1Box.Bottom - 2}, Rgb(clBtnFace));
        EXPECT_EQ(Pressed.Left, Ink.Left + 1) << Flat;
        EXPECT_EQ(Pressed.Top, Ink.Top + 1) << Flat;
        if (Flat) {
            EXPECT_EQ(P.At(C1Box.Right - 1, 40), Rgb(clBtnHighlight));
        } else {
            EXPECT_EQ(P.At(C1Box.Left, C1Box.Top + 5), Rgb(clBtnShadow));
            EXPECT_EQ(P.At(C1Box.Right - 1, C1Box.Top + 5), Rgb(clBtnShadow));
        }
        P.G.Press(nullptr);
    }
}

TEST(GridPaintHeader, CaptionLinesAndTheFreeArea)
{
    THeaderGrid P;
    P.G.Header()->SetFlat(false);
    P.Paint();
    // "Two\nlines" shows two lines although the section does not wrap.
    const TRect B = P.C2->BoundsRect();
    int Bands = 0;
    bool In = false;
    for (int Y = B.Top + 2; Y < B.Bottom - 2; ++Y) {
        const bool Any = !IsRectEmpty(P.Ink(TRect{B.Left + 3, Y, B.Right - 3, Y + 1}, Rgb(clBtnFace)));
        if (Any && !In) ++Bands;
        In = Any;
    }
    EXPECT_EQ(Bands, 2);
    // The free area right of the last section is raised on the left, top and
    // bottom, and open on the right.
    EXPECT_EQ(P.At(220, 20), Rgb(clBtnHighlight));
    EXPECT_EQ(P.At(260, 0), Rgb(clBtnHighlight));
    EXPECT_EQ(P.At(260, 50), Rgb(cl3DDkShadow));
    EXPECT_EQ(P.At(299, 20), Rgb(clBtnFace));
}

TEST(GridPaintHeader, SortMarks)
{
    const TColor Grey = 0x808080;
    struct TCase {
        const char* Name;
        std::string Caption;
        TGridSortDirection Dir;
    };
    for (const TCase& C : {TCase{"after the caption", "C1", sdAscending}, TCase{"alone", "", sdDescending}}) {
        THeaderGrid P;
        P.C1->SetCaption(C.Caption);
        P.G.OnGetSortDirection = [&P, &C](TObject*, TGridHeaderSection* S, TGridSortDirection& D) {
            if (S == P.C1) D = C.Dir;
        };
        P.Paint();
        P.Save("sortmark");
        const TRect R = P.C1->BoundsRect();
        // The mark's grey pixels: the caption is black, the frame lighter.
        TRect G{R.Right, R.Bottom, R.Left, R.Top};
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            for (int X = R.Left; X < R.Right; ++X)
                if (P.At(X, Y) == Grey) {
                    G.Left = std::min(G.Left, X);
                    G.Top = std::min(G.Top, Y);
                    G.Right = std::max(G.Right, X + 1);
                    G.Bottom = std::max(G.Bottom, Y + 1);
                }
        ASSERT_LT(G.Left, G.Right) << C.Name;
        EXPECT_EQ(G.Right - G.Left, C.Dir == sdAscending ? 4 : 8) << C.Name;
        int Expected = R.Left + 10;
        if (!C.Caption.empty()) {
            // The measured caption with its margins, then SortLeftIndent.
            P.G.GetHeaderColors(P.C1, P.G.Canvas());
            TRect M{0, 0, 0, 0};
            DrawText(P.G.Canvas()->Handle(), C.Caption, M, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            Expected = R.Left + 6 + M.Width() + 6 + 10;
        }
        EXPECT_EQ(G.Left, Expected) << C.Name;
        // Rows 0 and 1 of the mark are background.
        const int MarkTop = C.Caption.empty() ? R.Top : R.Top + (R.Height() - 13) / 2;
        EXPECT_EQ(G.Top, MarkTop + 2) << C.Name;
    }
}
