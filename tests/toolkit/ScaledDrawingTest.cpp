// Drawing on surfaces with more than one device pixel per logical pixel:
// every operation but text and slanted lines puts each logical pixel's value
// on all of the device pixels it covers, so a picture at any ratio is the
// picture at 1 with sharper edges nowhere moved. Images, bitmaps and image
// lists keep their device pixels and report logical sizes.
#include "toolkit/Graphics.h"
#include "toolkit/GraphicsQt.h"
#include "toolkit/ImageList.h"
#include "toolkit/ImageListDraw.h"

#include <QImage>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int W = 40, H = 30;

// The device edge of logical edge V at Scale (as the toolkit places them).
int Edge(double Scale, int V)
{
    return static_cast<int>(std::floor(V * Scale + 0.5));
}

QImage Surface(double Scale)
{
    QImage I(Edge(Scale, W), Edge(Scale, H), QImage::Format_RGB32);
    I.setDevicePixelRatio(Scale);
    I.fill(0xFFFFFFFFu);
    return I;
}

// Draws with Draw on a 1x surface and on one at Scale, and expects every
// device pixel of the scaled one to hold the value of the logical pixel it
// belongs to.
void ExpectSameLogicalPicture(double Scale, const std::function<void(HDC)>& Draw)
{
    QImage One = Surface(1), Scaled = Surface(Scale);
    HDC A = CreateImageDC(&One), B = CreateImageDC(&Scaled);
    Draw(A);
    Draw(B);
    GdiFlush(A);
    GdiFlush(B);
    int Wrong = 0;
    std::string First;
    for (int LY = 0; LY < H; ++LY)
        for (int LX = 0; LX < W; ++LX)
            for (int Y = Edge(Scale, LY); Y < Edge(Scale, LY + 1); ++Y)
                for (int X = Edge(Scale, LX); X < Edge(Scale, LX + 1); ++X)
                    if ((Scaled.pixel(X, Y) & 0xFFFFFFu) != (One.pixel(LX, LY) & 0xFFFFFFu)) {
                        if (Wrong++ == 0)
                            First = "device (" + std::to_string(X) + ", " + std::to_string(Y) + ") of logical (" +
                                    std::to_string(LX) + ", " + std::to_string(LY) + ")";
                    }
    EXPECT_EQ(Wrong, 0) << "first wrong pixel at " << First;
    DeleteDC(A);
    DeleteDC(B);
}

struct TCase {
    const char* What;
    std::function<void(HDC)> Draw;
};

void Solid(HDC DC, const TRect& R, COLORREF C)
{
    HBRUSH B = CreateSolidBrush(C);
    FillRect(DC, R, B);
    DeleteObject(B);
}

const std::vector<TCase>& Cases()
{
    static const std::vector<TCase> V = {
        {"fills, frames and inversions under a clipping region",
         [](HDC DC) {
             Solid(DC, TRect{1, 1, 17, 9}, 0x0000FF);
             HBRUSH K = CreateSolidBrush(0);
             FrameRect(DC, TRect{3, 12, 20, 25}, K);
             DeleteObject(K);
             ExcludeClipRect(DC, 5, 3, 9, 20);
             IntersectClipRect(DC, 0, 0, 30, 28);
             Solid(DC, TRect{2, 2, 38, 27}, 0x00FF00);
             InvertRect(DC, TRect{10, 5, 36, 15});
         }},
        {"one-pixel and wide lines, a dotted pen and an xor line drawn twice",
         [](HDC DC) {
             HPEN P = CreatePen(PS_SOLID, 1, 0x800000);
             HGDIOBJ Old = SelectObject(DC, P);
             MoveToEx(DC, 2, 3, nullptr);
             LineTo(DC, 37, 3);
             LineTo(DC, 37, 26);
             SelectObject(DC, Old);
             DeleteObject(P);
             HPEN Wide = CreatePen(PS_SOLID, 3, 0x008080);
             Old = SelectObject(DC, Wide);
             MoveToEx(DC, 5, 10, nullptr);
             LineTo(DC, 30, 10);
             SelectObject(DC, Old);
             DeleteObject(Wide);
             HPEN Dot = CreatePen(PS_DOT, 1, 0x000000);
             Old = SelectObject(DC, Dot);
             MoveToEx(DC, 1, 20, nullptr);
             LineTo(DC, 39, 20);
             SelectObject(DC, Old);
             DeleteObject(Dot);
             // The column-sizing line: drawn, then drawn again to take it away
             // from one half of it.
             SetROP2(DC, R2_NOT);
             MoveToEx(DC, 12, 0, nullptr);
             LineTo(DC, 12, 30);
             MoveToEx(DC, 12, 15, nullptr);
             LineTo(DC, 12, 30);
         }},
        {"3D edges, a focus rectangle and a rectangle with pen and brush",
         [](HDC DC) {
             TRect R{2, 2, 20, 16};
             DrawEdge(DC, R, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
             TRect S{22, 2, 38, 16};
             DrawEdge(DC, S, EDGE_SUNKEN, BF_RECT);
             SetTextColor(DC, 0xFFFFFF);
             SetBkColor(DC, 0);
             DrawFocusRect(DC, TRect{3, 18, 30, 28});
             HBRUSH B = CreateSolidBrush(0x00C0C0);
             HGDIOBJ OldB = SelectObject(DC, B);
             Rectangle(DC, 31, 18, 39, 29);
             SelectObject(DC, OldB);
             DeleteObject(B);
         }},
        {"hatched and pattern brushes follow the brush origin",
         [](HDC DC) {
             HBRUSH Hatch = CreateHatchBrush(HS_DIAGCROSS, 0x0000FF);
             SetBrushOrgEx(DC, 3, 1, nullptr);
             FillRect(DC, TRect{0, 0, 20, 30}, Hatch);
             DeleteObject(Hatch);
             static const uint16_t Bits[2] = {0x4000, 0x8000};   // 2 x 2 checker
             HBITMAP Checker = CreateBitmap(2, 2, 1, 1, Bits);
             HBRUSH Pattern = CreatePatternBrush(Checker);
             SetTextColor(DC, 0x008000);
             SetBkColor(DC, 0xC0C0C0);
             FillRect(DC, TRect{20, 0, 40, 30}, Pattern);
             DeleteObject(Pattern);
             DeleteObject(Checker);
         }},
        // Copies move device pixels; the offsets are multiples of 4 logical
        // pixels, a whole number of device pixels at each ratio tried.
        {"copies inside the surface and from a compatible memory bitmap",
         [](HDC DC) {
             Solid(DC, TRect{0, 0, 10, 10}, 0x0000FF);
             Solid(DC, TRect{3, 3, 7, 7}, 0xFF0000);
             BitBlt(DC, 12, 4, 10, 10, DC, 0, 0, SRCCOPY);
             BitBlt(DC, 4, 4, 10, 10, DC, 0, 0, SRCINVERT);
             HDC Mem = CreateCompatibleDC(DC);
             HBITMAP Bm = CreateCompatibleBitmap(DC, 8, 8);
             HGDIOBJ Old = SelectObject(Mem, Bm);
             Solid(Mem, TRect{0, 0, 8, 8}, 0x00FFFF);
             Solid(Mem, TRect{2, 0, 3, 8}, 0x000000);
             BitBlt(DC, 24, 16, 8, 8, Mem, 0, 0, SRCCOPY);
             SetPixel(DC, 39, 29, 0x123456);
             SelectObject(Mem, Old);
             DeleteObject(Bm);
             DeleteDC(Mem);
         }},
    };
    return V;
}

} // namespace

TEST(ScaledDrawing, EveryLogicalPixelCoversItsDevicePixelsAtAnyRatio)
{
    for (const double Scale : {2.0, 1.25, 1.5, 1.75, 3.0})
        for (const TCase& C : Cases()) {
            SCOPED_TRACE(std::string(C.What) + " at " + std::to_string(Scale));
            ExpectSameLogicalPicture(Scale, C.Draw);
        }
}

TEST(ScaledDrawing, ContextsAnswerInLogicalPixels)
{
    QImage Scaled = Surface(1.5);
    HDC DC = CreateImageDC(&Scaled);
    TRect Box;
    EXPECT_EQ(GetClipBox(DC, Box), SIMPLEREGION);
    EXPECT_EQ(Box, (TRect{0, 0, W, H}));
    EXPECT_TRUE(PtVisible(DC, W - 1, H - 1));
    EXPECT_FALSE(PtVisible(DC, W, 0));
    EXPECT_EQ(SetPixel(DC, 7, 9, 0x0000FF), 0x0000FFu);
    EXPECT_EQ(GetPixel(DC, 7, 9), 0x0000FFu);
    EXPECT_EQ(GetPixel(DC, 8, 9), 0xFFFFFFu);
    DeleteDC(DC);
}

namespace {

// Text drawn by TextOut at (3, 4) on a surface at Scale.
QImage ToolkitText(double Scale, const TFont& Font, const std::string& Text, TSize* Size = nullptr)
{
    QImage I = Surface(Scale);
    HDC DC = CreateImageDC(&I);
    SelectObject(DC, FontHandle(Font));
    SetBkMode(DC, TRANSPARENT);
    TextOut(DC, 3, 4, Text);
    if (Size != nullptr) GetTextExtentPoint32(DC, Text, *Size);
    GdiFlush(DC);
    DeleteDC(DC);
    return I;
}

} // namespace

TEST(ScaledDrawing, TextIsQtsTextAtTheSameRatioOnTheSameLogicalPlaces)
{
    TFont Font;
    Font.SetHeight(-12);
    const QFont& F = ToQFont(Font);
    const int Ascent = FontMetrics(Font).ascent();
    for (const double Scale : {2.0, 1.5}) {
        SCOPED_TRACE(Scale);
        // One letter: exactly what Qt's own text call draws at the ratio
        // (the glyph rendered at the font's size times the ratio, not the
        // 1x glyph enlarged).
        QImage ByQt = Surface(Scale);
        {
            QPainter P(&ByQt);
            P.setFont(F);
            P.setPen(Qt::black);
            P.drawText(QPointF(3, 4 + Ascent), QStringLiteral("W"));
        }
        EXPECT_EQ(ToolkitText(Scale, Font, "W"), ByQt);

        // A string: the same glyphs at whole logical pixels, the advances
        // the toolkit measures at every ratio, so that a layout made at 2
        // is the layout made at 1.
        const std::string Text = "Sharp text 0123";
        TSize Size;
        const QImage Ours = ToolkitText(Scale, Font, Text, &Size);
        const QRawFont Raw = QRawFont::fromFont(F);
        const QList<quint32> Glyphs = Raw.glyphIndexesForString(QString::fromStdString(Text));
        const QList<QPointF> Advances = Raw.advancesForGlyphIndexes(Glyphs);
        QList<QPointF> Positions;
        qreal Pen = 0;
        for (const QPointF& A : Advances) {
            Positions.push_back(QPointF(Pen, 0));
            Pen += std::round(A.x());
        }
        EXPECT_EQ(Size.cx, static_cast<int>(Pen));
        QGlyphRun Run;
        Run.setRawFont(Raw);
        Run.setGlyphIndexes(Glyphs);
        Run.setPositions(Positions);
        QImage Glyphs2 = Surface(Scale);
        {
            QPainter P(&Glyphs2);
            P.setPen(Qt::black);
            P.drawGlyphRun(QPointF(3, 4 + Ascent), Run);
        }
        EXPECT_EQ(Ours, Glyphs2);
        // All of the ink inside the measured box (and some glyph spill).
        int Outside = 0, Inside = 0;
        for (int Y = 0; Y < Ours.height(); ++Y)
            for (int X = 0; X < Ours.width(); ++X) {
                if ((Ours.pixel(X, Y) & 0xFFFFFFu) == 0xFFFFFFu) continue;
                const bool In = X >= Edge(Scale, 2) && X < Edge(Scale, 3 + Size.cx + 2) && Y >= Edge(Scale, 4) &&
                                Y < Edge(Scale, 4 + Size.cy);
                (In ? Inside : Outside)++;
            }
        EXPECT_GT(Inside, 0);
        EXPECT_EQ(Outside, 0);
    }
}

TEST(ScaledDrawing, BitmapsAndImageListsKeepTheirDevicePixels)
{
    // A bitmap at 2 drawn into a 2x surface lands pixel for pixel; an image
    // list cut from it keeps its pictures at 2.
    TBitmap Strip;
    BitmapImage(Strip) = Surface(2).copy(0, 0, 2 * 32, 2 * 16);
    BitmapImage(Strip).setDevicePixelRatio(2);
    ASSERT_EQ(Strip.Width(), 32);
    ASSERT_EQ(Strip.Height(), 16);
    // One device pixel, the bottom-right quarter of logical pixel (5, 5):
    // finer than the logical grid, so a copy through logical pixels would
    // lose it or spread it.
    BitmapImage(Strip).setPixel(11, 11, 0xFF000000u);

    QImage Scaled = Surface(2);
    HDC DC = CreateImageDC(&Scaled);
    TCanvas C;
    C.SetHandle(DC);
    C.Draw(4, 3, &Strip);
    TImageList List(16, 16);
    List.Add(&Strip, nullptr);
    ASSERT_EQ(List.Count(), 2);
    ImageList_DrawEx(&List, 0, DC, 20, 10, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
    C.SetHandle(nullptr);
    GdiFlush(DC);
    DeleteDC(DC);
    for (const QPoint At : {QPoint(2 * 4, 2 * 3), QPoint(2 * 20, 2 * 10)}) {
        SCOPED_TRACE(At.x());
        EXPECT_EQ(Scaled.pixel(At + QPoint(11, 11)) & 0xFFFFFFu, 0u);
        EXPECT_EQ(Scaled.pixel(At + QPoint(10, 10)) & 0xFFFFFFu, 0xFFFFFFu);
        EXPECT_EQ(Scaled.pixel(At + QPoint(11, 10)) & 0xFFFFFFu, 0xFFFFFFu);
        EXPECT_EQ(Scaled.pixel(At + QPoint(10, 11)) & 0xFFFFFFu, 0xFFFFFFu);
    }
    TBitmap Back;
    ASSERT_TRUE(List.GetBitmap(0, &Back));
    EXPECT_EQ(Back.Width(), 16);
    EXPECT_EQ(BitmapImage(Back).width(), 32);
}
