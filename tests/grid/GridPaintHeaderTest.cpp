// Header painting: a three-level header flat and raised, a pressed section,
// sort marks after the caption and alone, a caption of two lines and the
// free header area, read from the backing image.
#include "GridPaintFixture.h"

#include "toolkit/DrawText.h"
#include "toolkit/Forms.h"
#include "toolkit/ImageList.h"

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

TEST(GridPaintHeader, SectionImages)
{
    // Three 16 x 16 images in red, green and blue.
    const TColor Colors[3] = {0x0000FF, 0x00FF00, 0xFF0000};
    TImageList Images(16, 16);
    for (TColor C : Colors) {
        TBitmap B(16, 16);
        B.Canvas()->Brush()->SetColor(C);
        B.Canvas()->FillRect(TRect{0, 0, 16, 16});
        Images.Add(&B, nullptr);
    }
    struct TCase {
        const char* Name;
        bool Flat;
        int Top;    // where the image starts below the section's top
    };
    for (const TCase& C : {TCase{"flat", true, 1}, TCase{"raised", false, 2}}) {
        THeaderGrid P;
        P.G.Header()->SetFlat(C.Flat);
        P.G.Header()->SetImages(&Images);
        // Column 2 asks for no image.
        P.G.OnGetHeaderImage = [&P](TObject*, TGridHeaderSection* S, int& Index) {
            if (S == P.C2) Index = -1;
        };
        P.Paint();
        P.Save(C.Flat ? "header_images_flat" : "header_images_raised");
        // The section over column n shows image n at (Left + 2, Top + Top);
        // a parent the image of its last sub-section's column. The frame,
        // drawn last, covers the bottom two rows of a section.
        struct TProbe {
            TGridHeaderSection* Section;
            TColor Color;
        };
        for (const TProbe& Q : {TProbe{P.Fix, Colors[0]}, TProbe{P.C1, Colors[1]}, TProbe{P.Sub, Colors[1]},
                                TProbe{P.Group, Colors[2]}}) {
            const TRect B = Q.Section->BoundsRect();
            const TRect Want{B.Left + 2, B.Top + C.Top, B.Left + 18, std::min(B.Top + C.Top + 16, B.Bottom - 2)};
            EXPECT_EQ(P.Count(Want, Q.Color), Want.Width() * Want.Height()) << C.Name << " " << Q.Section->Caption();
            EXPECT_EQ(P.Count(B, Q.Color), Want.Width() * Want.Height()) << C.Name << " " << Q.Section->Caption();
        }
        const TRect B2 = P.C2->BoundsRect();
        for (TColor Color : Colors) EXPECT_EQ(P.Count(B2, Color), 0) << C.Name << ": no image over column 2";
        // The caption starts after the image with a margin of 2.
        const TRect B1 = P.C1->BoundsRect();
        const TRect Text = P.Ink(TRect{B1.Left + 18, B1.Top + 2, B1.Right - 3, B1.Bottom - 3}, Rgb(clBtnFace));
        ASSERT_FALSE(IsRectEmpty(Text)) << C.Name;
        EXPECT_GE(Text.Left, B1.Left + 18 + 2) << C.Name;
        EXPECT_LE(Text.Left, B1.Left + 18 + 4) << C.Name;
        P.G.Header()->SetImages(nullptr);
    }
}

TEST(GridPaintHeader, HostDrawingAndAnExceptionFromDrawHeader)
{
    THeaderGrid P;
    std::vector<std::string> Errors;
    Application->OnException = [&Errors](TObject*, const std::exception& E) { Errors.push_back(E.what()); };
    // "Sub" is painted by the host; "C1" throws after clearing nothing.
    P.G.OnDrawHeader = [&P](TObject*, TGridHeaderSection* S, TRect R, bool& DefaultDrawing) {
        if (S == P.Sub) {
            P.G.Canvas()->Brush()->SetColor(static_cast<TColor>(0x00FF00));
            P.G.Canvas()->FillRect(R);
            DefaultDrawing = false;
        }
        if (S == P.C1) throw Exception("header handler failed");
    };
    P.Paint();
    Application->OnException = nullptr;
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "header handler failed");
    const TRect Sub = P.Sub->BoundsRect();
    EXPECT_EQ(P.Count(Sub, 0x00FF00), Sub.Width() * Sub.Height()) << "the host's own drawing, no frame over it";
    // The throwing section is still painted as usual, and so is the rest.
    for (TGridHeaderSection* S : {P.C1, P.C2}) {
        const TRect B = S->BoundsRect();
        EXPECT_FALSE(IsRectEmpty(P.Ink(TRect{B.Left + 2, B.Top + 2, B.Right - 3, B.Bottom - 3}, Rgb(clBtnFace))))
            << S->Caption();
        EXPECT_EQ(P.At(B.Right - 2, B.Top + 5), Rgb(clBtnShadow)) << S->Caption();
    }
    EXPECT_EQ(P.At(100, 60), Rgb(clWindow)) << "the cells are painted";
}

TEST(GridPaintHeader, SortImageGivenByTheHost)
{
    // The handler replaces the mark by a red block of 6 x 4.
    THeaderGrid P;
    P.C1->SetCaption("");
    P.G.OnGetSortDirection = [&P](TObject*, TGridHeaderSection* S, TGridSortDirection& D) {
        if (S == P.C1) D = sdAscending;
    };
    int Calls = 0;
    P.G.OnGetSortImage = [&Calls](TObject*, TGridHeaderSection*, TBitmap* B) {
        ++Calls;
        EXPECT_EQ(B->Width(), 8) << "the handler gets a copy of the default mark";
        B->SetSize(6, 4);
        B->Canvas()->Brush()->SetColor(static_cast<TColor>(0x0000FF));
        B->Canvas()->FillRect(TRect{0, 0, 6, 4});
    };
    P.Paint();
    EXPECT_EQ(Calls, 1);
    const TRect R = P.C1->BoundsRect();
    // Without a caption the mark starts SortLeftIndent right of the left edge.
    EXPECT_EQ(P.Count(TRect{R.Left + 10, R.Top, R.Left + 16, R.Top + 4}, 0x0000FF), 24);
    EXPECT_EQ(P.Count(R, 0x0000FF), 24);
    EXPECT_EQ(P.Count(R, 0x808080), 0) << "no default mark";
    // The default mark is still the one the next section starts from.
    EXPECT_EQ(P.G.SortAscendingBitmap()->Width(), 8);
}
