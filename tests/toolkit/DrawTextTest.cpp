// DrawTextEx and ExtTextOut: measuring with DT_CALCRECT, line breaks, word
// breaks, the end ellipsis, alignment, margins and clipping, read from the
// ink the text leaves on an image; and ImageList_DrawEx's looks.
#include "toolkit/DrawText.h"
#include "toolkit/GraphicsQt.h"
#include "toolkit/ImageList.h"
#include "toolkit/ImageListDraw.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <string>
#include <vector>

namespace {

// A white image with a context and the default font selected, black text.
struct TSurfaceDC {
    // The context draws straight into this image, so the image is built before the context and
    // outlives it.
    QImage Image{200, 80, QImage::Format_RGB32};
    HDC DC;
    TSurfaceDC()
    {
        Image.fill(Qt::white);
        DC = CreateImageDC(&Image);
        SelectObject(DC, FontHandle(TFont()));
        SetTextColor(DC, 0);
        // With a transparent background the text leaves only its glyphs, so any pixel that is not
        // white counts as ink.
        SetBkMode(DC, TRANSPARENT);
    }
    ~TSurfaceDC() { DeleteDC(DC); }

    int Width(const std::string& S)
    {
        TRect R{0, 0, 0, 0};
        // DT_CALCRECT draws nothing and writes the measured size to the rectangle. Starting at 0
        // makes the right edge equal to the width, and DT_NOPREFIX counts an & like any other
        // character.
        DrawText(DC, S, R, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        return R.Right;
    }
    int LineHeight()
    {
        TTextMetric M;
        GetTextMetrics(DC, M);
        return M.tmHeight;
    }
    // Bounds of the non-white pixels.
    TRect Ink()
    {
        // Drawing may still be pending, so it is flushed before the pixels are read.
        GdiFlush(DC);
        // Starts inside out, with left and top at the far edges, so the first ink pixel sets all
        // four sides.
        TRect B{Image.width(), Image.height(), 0, 0};
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X)
                if ((Image.pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF) {
                    B.Left = std::min(B.Left, X);
                    B.Top = std::min(B.Top, Y);
                    // Right and bottom are exclusive: a single ink pixel at x = 5 gives left 5 and
                    // right 6.
                    B.Right = std::max(B.Right, X + 1);
                    B.Bottom = std::max(B.Bottom, Y + 1);
                }
        // With no ink the left side is still 200 and the right 0, and an empty rectangle is
        // returned.
        return B.Left < B.Right ? B : TRect{};
    }
    // Rows that hold ink, as bands [top, bottom).
    std::vector<std::pair<int, int>> InkBands()
    {
        GdiFlush(DC);
        std::vector<std::pair<int, int>> Bands;
        bool In = false;
        for (int Y = 0; Y < Image.height(); ++Y) {
            bool Any = false;
            for (int X = 0; X < Image.width() && !Any; ++X) Any = (Image.pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF;
            // A blank row closes a band and the next row with ink opens a new one. The bands match
            // text lines as long as tall letters fill the rows; a lone "i" may count as two
            // because of its dot.
            if (Any && !In) Bands.push_back({Y, Y + 1});
            if (Any) Bands.back().second = Y + 1;
            In = Any;
        }
        return Bands;
    }
};

} // namespace

TEST(DrawText, CalcRectMeasuresLinesWithMargins)
{
    TSurfaceDC S;
    const int H = S.LineHeight();
    const int WAbc = S.Width("abc");
    const int WLong = S.Width("a longer line");
    ASSERT_GT(WAbc, 0);
    struct TCase {
        const char* Name;
        std::string Text;
        unsigned Format;
        int Width;          // of the rectangle passed in
        int ExpectWidth;    // without margins
        int ExpectLines;
    };
    const std::vector<TCase> Cases = {
        {"single line", "abc", DT_SINGLELINE, 100, WAbc, 1},
        {"single line drops breaks", "abc\nabc", DT_SINGLELINE, 100, S.Width("abcabc"), 1},
        {"line breaks", "abc\r\na longer line\rabc", 0, 100, WLong, 3},
        {"word break", "abc a longer line", DT_WORDBREAK, 4 + WLong + 6 + 2, WLong, 2},
        {"empty text is one line", "", 0, 100, 0, 1},
    };
    for (const TCase& C : Cases) {
        DRAWTEXTPARAMS P;
        P.iLeftMargin = 4;
        P.iRightMargin = 6;
        // The rectangle has no height on entry. Measuring sets the bottom from the number of
        // lines, so 5 becomes 5 plus one line height per line.
        TRect R{10, 5, 10 + C.Width, 5};
        const int Height = DrawTextEx(S.DC, C.Text, R, C.Format | DT_CALCRECT | DT_NOPREFIX, &P);
        EXPECT_EQ(R.Left, 10) << C.Name;
        EXPECT_EQ(R.Top, 5) << C.Name;
        // The margins are part of the measured width: text 50 wide gives 10 + 4 + 50 + 6 = 70.
        EXPECT_EQ(R.Right, 10 + 4 + C.ExpectWidth + 6) << C.Name;
        EXPECT_EQ(R.Bottom, 5 + C.ExpectLines * H) << C.Name;
        EXPECT_EQ(Height, C.ExpectLines * H) << C.Name;
    }
    EXPECT_EQ(S.Image.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu) << "measuring draws nothing";
}

TEST(DrawText, AlignmentEllipsisAndClipping)
{
    const std::string Long = "0123456789 0123456789 0123456789";
    struct TCase {
        const char* Name;
        std::string Text;
        unsigned Format;
        // Expected ink: within [MinLeft, MaxRight), touching the sides named.
        int MinLeft, MaxRight;
        bool TouchesLeft, TouchesRight;
    };
    // The formatting rectangle is 20 .. 120 (rectangle 10 .. 130, margins 10).
    const std::vector<TCase> Cases = {
        {"left, shortened with dots", Long, DT_SINGLELINE | DT_END_ELLIPSIS, 20, 120, false, false},
        {"right clipped at the left margin", Long, DT_SINGLELINE | DT_RIGHT, 20, 120, true, false},
        {"centre clipped on both sides", Long, DT_SINGLELINE | DT_CENTER, 20, 120, true, true},
        {"no clip runs past the margins", Long, DT_SINGLELINE | DT_NOCLIP, 20, 200, false, false},
    };
    for (const TCase& C : Cases) {
        // A new white surface for each case, so ink left by an earlier one cannot widen the
        // bounds.
        TSurfaceDC S;
        DRAWTEXTPARAMS P;
        P.iLeftMargin = 10;
        P.iRightMargin = 10;
        TRect R{10, 10, 130, 40};
        DrawTextEx(S.DC, C.Text, R, C.Format | DT_NOPREFIX, &P);
        const TRect Ink = S.Ink();
        ASSERT_FALSE(IsRectEmpty(Ink)) << C.Name;
        EXPECT_GE(Ink.Left, C.MinLeft) << C.Name;
        EXPECT_LE(Ink.Right, C.MaxRight) << C.Name;
        // Text cut off by clipping has ink right up to the edge. Text that begins or ends by
        // itself may leave a small gap, so for those sides only the limits above are checked.
        if (C.TouchesLeft) {
            EXPECT_EQ(Ink.Left, C.MinLeft) << C.Name;
        }
        if (C.TouchesRight) {
            EXPECT_EQ(Ink.Right, C.MaxRight) << C.Name;
        }
    }

    // The shortened text is the longest start that fits with "..." after it.
    TSurfaceDC S;
    DRAWTEXTPARAMS P;
    P.iLeftMargin = 10;
    P.iRightMargin = 10;
    TRect R{10, 10, 130, 40};
    DrawTextEx(S.DC, Long, R, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX, &P);
    std::string Fit;
    // The room is 120 - 20 = 100 pixels. The loop lengthens the start one character at a time and
    // keeps the last that fits together with the dots.
    for (size_t N = 1; N <= Long.size() && S.Width(Long.substr(0, N) + "...") <= 100; ++N) Fit = Long.substr(0, N);
    TSurfaceDC Expected;
    Expected.Image.fill(Qt::white);
    // Starts at 20, where the left margin puts the text, and is wide enough that nothing is
    // shortened here.
    TRect E{20, 10, 200, 40};
    DrawText(Expected.DC, Fit + "...", E, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    GdiFlush(S.DC);
    GdiFlush(Expected.DC);
    EXPECT_EQ(S.Image, Expected.Image);
}

TEST(DrawText, WordBreakAndLineBreaksMakeLines)
{
    TSurfaceDC S;
    const int H = S.LineHeight();
    // Just wide enough for the first two words, so "gamma" wraps, and the line feed puts "delta"
    // on a third line.
    TRect R{0, 0, S.Width("alpha beta") + 2, 80};
    DrawText(S.DC, "alpha beta gamma\ndelta", R, DT_WORDBREAK | DT_NOPREFIX);
    const auto Bands = S.InkBands();
    // Stops the test on a wrong count, as the bands are read by index below.
    ASSERT_EQ(Bands.size(), 3u);
    // Line n starts n line heights down.
    EXPECT_LT(Bands[0].first, H);
    EXPECT_GE(Bands[1].first, H);
    EXPECT_LT(Bands[1].first, 2 * H);
    EXPECT_GE(Bands[2].first, 2 * H);
    EXPECT_LE(S.Ink().Right, R.Right);

    // A word wider than the line breaks between characters, unless an
    // ellipsis shortens it.
    TSurfaceDC W;
    // As wide as the first six of the twelve letters, so the unbroken word needs a second line.
    TRect N{0, 0, W.Width("abcdef"), 80};
    DrawText(W.DC, "abcdefghijkl", N, DT_WORDBREAK | DT_NOPREFIX);
    EXPECT_EQ(W.InkBands().size(), 2u);
    TSurfaceDC E;
    DrawText(E.DC, "abcdefghijkl", N, DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
    EXPECT_EQ(E.InkBands().size(), 1u);
}

TEST(DrawText, OnlyTheEndOfSeveralLinesGetsTheEllipsis)
{
    // Two lines too wide for 20 .. 120: the first is clipped, the last one
    // shortened, whether the lines come from a break or from wrapping.
    const std::string First = "0123456789012345678901234567890123456789";
    const std::string Last = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnop";
    struct TCase {
        const char* Name;
        std::string Text;
        unsigned Format;
    };
    const std::vector<TCase> Cases = {
        {"line break", First + "\n" + Last, 0},
        {"word break", First + " " + Last, DT_WORDBREAK},
    };
    for (const TCase& C : Cases) {
        TSurfaceDC S;
        const int H = S.LineHeight();
        DRAWTEXTPARAMS P;
        P.iLeftMargin = 10;
        P.iRightMargin = 10;
        TRect R{10, 0, 130, 80};
        // Draws both lines in one call; the expected picture below is put together from two
        // single-line calls.
        DrawTextEx(S.DC, C.Text, R, C.Format | DT_END_ELLIPSIS | DT_NOPREFIX, &P);

        TSurfaceDC Expected;
        TRect L1{10, 0, 130, H};
        // No ellipsis flag here: the first line is expected to be cut at the margin, without dots.
        DrawTextEx(Expected.DC, First, L1, DT_SINGLELINE | DT_NOPREFIX, &P);
        // The second line starts one line height down, at H.
        TRect L2{10, H, 130, 2 * H};
        DrawTextEx(Expected.DC, Last, L2, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX, &P);
        GdiFlush(S.DC);
        GdiFlush(Expected.DC);
        EXPECT_EQ(S.Image, Expected.Image) << C.Name;
        EXPECT_EQ(S.InkBands().size(), 2u) << C.Name;
        // 130 less the right margin of 10 gives 120.
        EXPECT_EQ(S.Ink().Right, 120) << C.Name << ": the first line runs to the margin";
    }
}

TEST(DrawText, PrefixesAndExtTextOut)
{
    TSurfaceDC S;
    TRect R{0, 0, 0, 0};
    DrawText(S.DC, "&File", R, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(R.Right, S.Width("File")) << "a single & is left out";
    TRect R2{0, 0, 0, 0};
    DrawText(S.DC, "a&&b", R2, DT_CALCRECT | DT_SINGLELINE);
    // A doubled & stands for one & in the text. Width measures with DT_NOPREFIX, so "a&b" is taken
    // literally there.
    EXPECT_EQ(R2.Right, S.Width("a&b"));

    // ExtTextOut places by the text alignment and clips to its rectangle.
    const int W = S.Width("centre");
    struct TCase {
        unsigned Align;
        int X;
        int ExpectLeft;
    };
    // X is the left edge, the right edge or the centre of the text, depending on the alignment, so
    // the expected left side is X, X - W or X - W / 2.
    for (const TCase& C : {TCase{TA_LEFT, 50, 50}, TCase{TA_RIGHT, 150, 150 - W}, TCase{TA_CENTER, 100, 100 - W / 2}}) {
        TSurfaceDC T;
        SetTextAlign(T.DC, C.Align);
        const TRect Box{0, 0, 200, 40};
        ExtTextOut(T.DC, C.X, 10, ETO_CLIPPED, &Box, "centre");
        const TRect Ink = T.Ink();
        EXPECT_GE(Ink.Left, C.ExpectLeft) << C.Align;
        EXPECT_LE(Ink.Right, C.ExpectLeft + W) << C.Align;
        // Allows the first letter to start up to 2 pixels inside its box.
        EXPECT_LE(Ink.Left - C.ExpectLeft, 2) << C.Align;
    }
    TSurfaceDC Free;
    ExtTextOut(Free.DC, 40, 10, 0, nullptr, "clipped text");
    // Shows that the text does run well past 60 when nothing clips it, so the limit checked next
    // is due to the clipping.
    EXPECT_GT(Free.Ink().Right, 70);
    TSurfaceDC T;
    const TRect Clip{0, 0, 60, 40};
    ExtTextOut(T.DC, 40, 10, ETO_CLIPPED, &Clip, "clipped text");
    EXPECT_LE(T.Ink().Right, 60);
    // The cut may fall into a gap between letters, so the ink may end up to 3 pixels short of 60.
    EXPECT_GE(T.Ink().Right, 57);
}

// A width measured with GetTextExtentPoint32 (the canvas's TextWidth) sizes
// boxes that DrawTextEx then fills, and TextOut's ink must match
// ExtTextOut's; kerned pairs and non-ASCII text are where two routines
// would part.
TEST(DrawText, ExtentAndTextOutAgreeWithDrawText)
{
    for (const std::string Text : {"AVAWAVAW To Ty.", "Yo Wa LT", "caf\xC3\xA9 \xE2\x82\xAC"}) {
        TSurfaceDC S;
        TSize Size{};
        ASSERT_TRUE(GetTextExtentPoint32(S.DC, Text, Size));
        EXPECT_EQ(Size.cx, S.Width(Text)) << Text;
        EXPECT_EQ(Size.cy, S.LineHeight()) << Text;

        TSurfaceDC A, B;
        TextOut(A.DC, 20, 10, Text);
        ExtTextOut(B.DC, 20, 10, 0, nullptr, Text);
        GdiFlush(A.DC);
        GdiFlush(B.DC);
        // Two blank images would also be equal, so this makes sure that something was drawn.
        EXPECT_NE(A.Ink().Right, 0) << Text;
        EXPECT_TRUE(A.Image == B.Image) << Text;
    }
}

TEST(ImageListDraw, NormalSelectedBackgroundAndCut)
{
    // One 4 x 4 image: red with a transparent (magenta) top-left pixel.
    TBitmap B(4, 4);
    // TColor keeps red in the low byte, so 0x0000FF is red here, while the pixels read back below
    // are 0xRRGGBB and have red as 0xFF0000.
    B.Canvas()->Brush()->SetColor(static_cast<TColor>(0x0000FF));
    B.Canvas()->FillRect(TRect{0, 0, 4, 4});
    B.Canvas()->SetPixel(0, 0, clFuchsia);
    TImageList L(4, 4);
    L.AddMasked(&B, clFuchsia);

    struct TCase {
        const char* Name;
        COLORREF Bk;
        unsigned Style;
        // Used for both width and height. 0 draws the image at its full size, and 2 leaves pixel
        // (3, 3) white.
        int DX;
        uint32_t Corner;    // pixel (0, 0) afterwards, 0xRRGGBB (the destination is white)
        uint32_t Inside;    // pixel (1, 1)
        uint32_t Beyond;    // pixel (3, 3)
    };
    const uint32_t Red = 0xFF0000, White = 0xFFFFFF;
    // Half red, half the highlight colour, channel by channel.
    const uint32_t Hi = ColorRefToRgb32(static_cast<COLORREF>(ColorToRGB(clHighlight))) & 0xFFFFFF;
    // Weighs both colours with 128 of 256 and drops the fraction: 255 with 0 gives 32640 >> 8 =
    // 127.
    auto Mix = [](uint32_t A, uint32_t B, int Shift) { return (((A >> Shift) & 0xFF) * 128 + ((B >> Shift) & 0xFF) * 128) >> 8; };
    const uint32_t Half = (Mix(Red, Hi, 16) << 16) | (Mix(Red, Hi, 8) << 8) | Mix(Red, Hi, 0);
    // The background case uses green, which reads the same in both byte orders. It shows at the
    // transparent corner, while the red pixels cover it.
    const std::vector<TCase> Cases = {
        {"normal, transparent", CLR_NONE, ILD_NORMAL, 0, White, Red, Red},
        {"background colour", 0x00FF00, ILD_NORMAL, 0, 0x00FF00, Red, Red},
        {"selected blends with the highlight", CLR_NONE, ILD_SELECTED, 0, White, Half, Half},
        {"cut to 2 pixels", CLR_NONE, ILD_NORMAL, 2, White, Red, White},
    };
    for (const TCase& C : Cases) {
        QImage I(8, 8, QImage::Format_RGB32);
        I.fill(Qt::white);
        HDC DC = CreateImageDC(&I);
        EXPECT_TRUE(ImageList_DrawEx(&L, 0, DC, 0, 0, C.DX, C.DX, C.Bk, CLR_DEFAULT, C.Style)) << C.Name;
        GdiFlush(DC);
        EXPECT_EQ(I.pixel(0, 0) & 0xFFFFFF, C.Corner) << C.Name;
        EXPECT_EQ(I.pixel(1, 1) & 0xFFFFFF, C.Inside) << C.Name;
        EXPECT_EQ(I.pixel(3, 3) & 0xFFFFFF, C.Beyond) << C.Name;
        DeleteDC(DC);
    }
    QImage I(8, 8, QImage::Format_RGB32);
    HDC DC = CreateImageDC(&I);
    // The list holds a single image, number 0, so 5 is out of range and the call reports failure.
    EXPECT_FALSE(ImageList_DrawEx(&L, 5, DC, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL)) << "no such image";
    DeleteDC(DC);
}

TEST(ImageListDraw, PixelsEqualAPaintersUnderAClipAtEachRatioAndFormat)
{
    // A 6 x 5 picture: opaque colours with a transparent diagonal; the
    // destination a gradient, so every pixel left alone shows. The clip cuts
    // the picture in two places. A picture with one half-transparent pixel
    // is drawn through the painter; both must equal what Qt's painter draws.
    struct TCase {
        qreal Ratio;
        QImage::Format Format;
        COLORREF Bk;
        bool Partial;
    };
    const std::vector<TCase> Cases = {
        {1, QImage::Format_RGB32, CLR_NONE, false},
        {1, QImage::Format_RGB32, 0x00FF00, false},
        {1, QImage::Format_ARGB32_Premultiplied, CLR_NONE, false},
        {1, QImage::Format_RGB32, CLR_NONE, true},
        {2, QImage::Format_RGB32, CLR_NONE, false},
        {2, QImage::Format_RGB32, 0x0000FF, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Ratio) + " " + std::to_string(int(C.Format)) + " " + std::to_string(C.Bk) +
                     (C.Partial ? " partial" : ""));
        const int D = static_cast<int>(C.Ratio);
        TBitmap B(6, 5);
        QImage& BI = BitmapImage(B);
        BI = QImage(6 * D, 5 * D, QImage::Format_RGB32);
        BI.setDevicePixelRatio(C.Ratio);
        for (int Y = 0; Y < BI.height(); ++Y)
            for (int X = 0; X < BI.width(); ++X)
                BI.setPixel(X, Y, X / D == Y / D ? 0xFFFF00FFu : qRgb(40 * X, 200 - 30 * Y, 90));
        TImageList L(6, 5);
        L.AddMasked(&B, clFuchsia);
        ASSERT_EQ(L.Count(), 1);
        if (C.Partial) const_cast<QImage*>(L.ImageAt(0))->setPixel(4 * D, 1 * D, qRgba(255, 0, 0, 128));

        QImage Dest(20, 12, C.Format);
        for (int Y = 0; Y < Dest.height(); ++Y)
            for (int X = 0; X < Dest.width(); ++X) Dest.setPixel(X, Y, qRgb(10 * X, 20 * Y, 255 - 10 * X));
        Dest = Dest.scaled(20 * D, 12 * D);
        Dest.setDevicePixelRatio(C.Ratio);
        const QRegion Clip = QRegion(0, 0, 6, 12) + QRegion(7, 3, 20, 3);
        QImage Expected = Dest.copy();
        {
            QPainter P(&Expected);
            P.setClipRegion(Clip);
            if (C.Bk != CLR_NONE) P.fillRect(QRect(3, 2, 5, 4), QColor::fromRgb(ColorRefToRgb32(C.Bk)));
            P.drawImage(3, 2, L.ImageAt(0)->copy(0, 0, 5 * D, 4 * D));
        }
        HDC DC = CreateImageDC(&Dest);
        SetDCClipRegion(DC, Clip);
        EXPECT_TRUE(ImageList_DrawEx(&L, 0, DC, 3, 2, 5, 4, C.Bk, CLR_NONE, ILD_NORMAL));
        GdiFlush(DC);
        DeleteDC(DC);
        EXPECT_TRUE(Dest == Expected);
    }
}
