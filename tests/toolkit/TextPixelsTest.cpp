// Short texts of printable characters are blended into the image by the
// toolkit itself: every pixel must be the one Qt's painter gives for the same
// glyphs at the same whole-pixel places, whatever the colours, through a
// clipping rectangle that cuts glyphs and through a clipping region of
// several parts, with and without the end ellipsis.
#include "toolkit/DrawText.h"
#include "toolkit/GraphicsQt.h"

#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Qt drawing Text in Font as the toolkit places it: one glyph per character,
// each on a whole pixel, the top of the line at (X, Y).
void QtText(QImage& Image, const TFont& Font, int X, int Y, const std::string& Text, QRgb Color,
            const QRegion& Clip)
{
    const QRawFont Raw = QRawFont::fromFont(ToQFont(Font));
    std::vector<quint32> Glyphs;
    std::vector<QPointF> Positions;
    qreal Pen = 0;
    for (char Ch : Text) {
        const QChar C(Ch);
        quint32 G = 0;
        int N = 1;
        Raw.glyphIndexesForChars(&C, 1, &G, &N);
        QPointF Advance;
        Raw.advancesForGlyphIndexes(&G, &Advance, 1);
        Glyphs.push_back(G);
        Positions.emplace_back(Pen, 0);
        Pen += std::round(Advance.x());
    }
    QGlyphRun Run;
    Run.setRawFont(Raw);
    Run.setRawData(Glyphs.data(), Positions.data(), static_cast<int>(Glyphs.size()));
    QPainter P(&Image);
    P.setClipRegion(Clip);
    P.setPen(QColor::fromRgb(Color));
    P.drawGlyphRun(QPointF(X, Y + FontMetrics(Font).ascent()), Run);
}

int Differences(const QImage& A, const QImage& B)
{
    int N = 0;
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X)
            if ((A.pixel(X, Y) & 0xFFFFFFu) != (B.pixel(X, Y) & 0xFFFFFFu)) ++N;
    return N;
}

} // namespace

TEST(TextPixels, BlendedTextEqualsQtsPainterPixelForPixel)
{
    struct TCase {
        std::string What;
        QRgb Back, Fore;
        bool Bold;
        QRegion Clip;   // the context's clipping region; empty: none
        TRect Box;      // ExtTextOut's clipping rectangle; empty: unclipped
    };
    const std::vector<TCase> Cases = {
        {"black on white", 0xFFFFFFFF, 0xFF000000, false, QRegion(), TRect{}},
        {"blue on yellow", 0xFFFFFF00, 0xFF1020C8, false, QRegion(), TRect{}},
        {"light on dark, bold", 0xFF203040, 0xFFE0D0B0, true, QRegion(), TRect{}},
        {"grey on silver, cut by a rectangle", 0xFFC0C0C0, 0xFF606060, false, QRegion(), TRect{14, 6, 61, 15}},
        {"through a region of two parts", 0xFFF0E0D0, 0xFF305070, false,
         QRegion(0, 0, 30, 40) + QRegion(45, 9, 100, 3), TRect{}},
    };
    const std::string Text = "Ag5 - 1234567890 WMjq{}|~";
    for (const TCase& K : Cases) {
        SCOPED_TRACE(K.What);
        TFont Font;
        if (K.Bold) Font.SetStyle(TFontStyles{fsBold});
        QImage Ours(220, 40, QImage::Format_RGB32), Theirs(220, 40, QImage::Format_RGB32);
        Ours.fill(K.Back);
        Theirs.fill(K.Back);
        HDC DC = CreateImageDC(&Ours);
        SelectObject(DC, FontHandle(Font));
        SetTextColor(DC, Rgb32ToColorRef(K.Fore));
        SetBkMode(DC, TRANSPARENT);
        if (!K.Clip.isEmpty()) SetDCClipRegion(DC, K.Clip);
        const bool Boxed = !IsRectEmpty(K.Box);
        ExtTextOut(DC, 3, 4, Boxed ? ETO_CLIPPED : 0, Boxed ? &K.Box : nullptr, Text);
        DeleteDC(DC);
        QRegion Clip = K.Clip.isEmpty() ? QRegion(Theirs.rect()) : K.Clip;
        if (Boxed) Clip &= QRegion(K.Box.Left, K.Box.Top, K.Box.Width(), K.Box.Height());
        QtText(Theirs, Font, 3, 4, Text, K.Fore, Clip);
        EXPECT_EQ(Differences(Ours, Theirs), 0);
        // Something was drawn at all.
        QImage Blank(Ours.size(), QImage::Format_RGB32);
        Blank.fill(K.Back);
        EXPECT_GT(Differences(Ours, Blank), 0);
    }
}

TEST(TextPixels, AShortenedLineEqualsQtDrawingItsStartAndTheDots)
{
    // 60 pixels leave room for the start of the text and "...", as the grid's
    // cells shorten their texts.
    const std::string Text = "245 - 1234567890";
    QImage Ours(100, 20, QImage::Format_RGB32), Theirs(100, 20, QImage::Format_RGB32);
    Ours.fill(0xFFFFFFFF);
    Theirs.fill(0xFFFFFFFF);
    HDC DC = CreateImageDC(&Ours);
    SelectObject(DC, FontHandle(TFont()));
    SetTextColor(DC, 0);
    SetBkMode(DC, TRANSPARENT);
    TRect R{0, 2, 60, 18};
    DrawTextEx(DC, Text, R, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, nullptr);
    // Which start fits: the longest whose width with the dots is within 60.
    std::string Shown;
    TSize Size;
    for (size_t N = Text.size(); N > 0; --N) {
        Shown = Text.substr(0, N) + "...";
        GetTextExtentPoint32(DC, Shown, Size);
        if (Size.cx <= 60) break;
    }
    DeleteDC(DC);
    ASSERT_LT(Shown.size(), Text.size() + 3);
    QtText(Theirs, TFont(), 0, 2, Shown, 0xFF000000, QRegion(0, 2, 60, 16));
    EXPECT_EQ(Differences(Ours, Theirs), 0);
}
