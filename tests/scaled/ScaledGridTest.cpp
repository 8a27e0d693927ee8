// The grid on a scaled screen (the program runs at the ratio given with
// --scale, as QT_SCALE_FACTOR): its text is Qt's text at that ratio, its
// lines and pictures sit where they sit at 1 and are drawn at the device
// resolution, a picture of it holds device pixels with nothing doubled, and
// its layout is the layout it has at 1.
#include "grid/GridDraw.h"
#include "tests/grid/GridPaintFixture.h"
#include "toolkit/ControlsQt.h"
#include "toolkit/FormsForm.h"
#include "toolkit/GraphicsQt.h"

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QGlyphRun>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

using TGrid = TPaintGridOf<TGridView>;

qreal Ratio()
{
    return qApp->devicePixelRatio();
}

int Edge(qreal Scale, int V)
{
    return static_cast<int>(std::floor(V * Scale + 0.5));
}

QRect Device(qreal Scale, const TRect& R)
{
    const int L = Edge(Scale, R.Left), T = Edge(Scale, R.Top);
    return QRect(L, T, Edge(Scale, R.Right) - L, Edge(Scale, R.Bottom) - T);
}

const QImage& WindowImage(TGridView& G)
{
    return LiveWindow(G.Handle())->Image();
}

// A grid of two text columns and a check box column, with its cells filled.
struct TScaledGrid : TGrid {
    TScaledGrid() : TGrid({90, 120, 40}, 0, 4, 260, 17 + 4 * 17)
    {
        G.SetCheckBoxes(true);
        Texts = {{{0, 1}, "W"}, {{1, 1}, "Sharp text 0123"}, {{0, 2}, "gjpqy"}, {{1, 2}, "Ellipsis cut short here"}};
        G.OnGetCheckKind = [](TObject*, TGridCell Cell, TGridCheckKind& Kind) {
            if (Cell.Col == 2) Kind = gcCheckBox;
        };
        G.OnGetCheckState = [](TObject*, TGridCell Cell, TCheckBoxState& State) {
            State = Cell.Row % 2 == 0 ? cbChecked : cbUnchecked;
        };
        Paint();
    }
};

// True when Part of the window's device pixels equals Picture placed with
// its top-left corner on Part's.
bool SamePixels(const QImage& Window, const QRect& Part, const QImage& Picture)
{
    for (int Y = 0; Y < Part.height(); ++Y)
        for (int X = 0; X < Part.width(); ++X)
            if ((Window.pixel(Part.left() + X, Part.top() + Y) & 0xFFFFFFu) != (Picture.pixel(X, Y) & 0xFFFFFFu))
                return false;
    return true;
}

// How many aligned 2 x 2 blocks of R hold more than one colour: a picture
// enlarged from one logical pixel per device pixel has none.
int MixedBlocks(const QImage& I, const QRect& R)
{
    int N = 0;
    for (int Y = R.top() & ~1; Y + 1 <= R.bottom(); Y += 2)
        for (int X = R.left() & ~1; X + 1 <= R.right(); X += 2) {
            const QRgb P = I.pixel(X, Y);
            if (I.pixel(X + 1, Y) != P || I.pixel(X, Y + 1) != P || I.pixel(X + 1, Y + 1) != P) ++N;
        }
    return N;
}

} // namespace

TEST(ScaledGrid, RunsAtTheRatioAsked)
{
    // Every case below means something only at a ratio other than 1.
    EXPECT_NE(Ratio(), 1.0);
    TScaledGrid F;
    const TRect CR = F.G.ClientRect();
    EXPECT_EQ(WindowImage(F.G).size(), QSize(Edge(Ratio(), CR.Right), Edge(Ratio(), CR.Bottom)));
    EXPECT_EQ(WindowImage(F.G).devicePixelRatio(), Ratio());
}

TEST(ScaledGrid, CellTextIsQtsTextAtTheWindowsRatio)
{
    TScaledGrid F;
    const qreal S = Ratio();
    const QImage& Window = WindowImage(F.G);
    const QFont& Font = ToQFont(*F.G.Font());
    const int Ascent = QFontMetrics(Font).ascent();
    const QRgb Back = ColorRefToRgb32(static_cast<COLORREF>(ColorToRGB(F.G.Color())));
    const QRawFont Raw = QRawFont::fromFont(Font);
    struct TCell {
        TGridCell Cell;
        QString Text;
    };
    for (const TCell& C : {TCell{{0, 1}, "W"}, TCell{{1, 1}, "Sharp text 0123"}, TCell{{0, 2}, "gjpqy"}}) {
        SCOPED_TRACE(C.Text.toStdString());
        // The cell without its grid lines (the right and bottom pixel).
        TRect R = F.G.GetCellRect(C.Cell);
        R.Right -= 1;
        R.Bottom -= 1;
        const QRect Part = Device(S, R);
        // Qt draws the text into an image of the same ratio, over the
        // cell's colour, at some whole logical offset inside the cell: one
        // of them must give exactly the grid's pixels.
        bool Found = false;
        for (int DY = 0; DY <= 4 && !Found; ++DY)
            for (int DX = 0; DX <= 8 && !Found; ++DX) {
                QImage Qt(Part.size(), QImage::Format_RGB32);
                Qt.setDevicePixelRatio(S);
                Qt.fill(Back);
                QPainter P(&Qt);
                P.setPen(QColor::fromRgb(ColorRefToRgb32(static_cast<COLORREF>(ColorToRGB(F.G.Font()->Color())))));
                if (C.Text.size() == 1) {
                    // One letter: Qt's own text call.
                    P.setFont(Font);
                    P.drawText(QPointF(DX, DY + Ascent), C.Text);
                } else {
                    // A string: Qt's glyphs at the whole-pixel advances the
                    // grid measures with at every ratio.
                    const QList<quint32> Glyphs = Raw.glyphIndexesForString(C.Text);
                    const QList<QPointF> Advances = Raw.advancesForGlyphIndexes(Glyphs);
                    QList<QPointF> At;
                    qreal Pen = 0;
                    for (const QPointF& A : Advances) {
                        At.push_back(QPointF(Pen, 0));
                        Pen += std::round(A.x());
                    }
                    QGlyphRun Run;
                    Run.setRawFont(Raw);
                    Run.setGlyphIndexes(Glyphs);
                    Run.setPositions(At);
                    P.drawGlyphRun(QPointF(DX, DY + Ascent), Run);
                }
                P.end();
                Found = SamePixels(Window, Part, Qt);
            }
        EXPECT_TRUE(Found) << "no logical offset gives the grid's pixels";
    }
}

TEST(ScaledGrid, LinesAndCheckBoxesSitOnTheirLogicalPlacesAtDeviceResolution)
{
    TScaledGrid F;
    const qreal S = Ratio();
    const QImage& Window = WindowImage(F.G);
    // The vertical line after the first column: all device columns of its
    // logical one, and none beside it.
    const TRect Cell = F.G.GetCellRect(TGridCell{0, 3});
    const int X = Cell.Right - 1;
    const QRgb Line = Window.pixel(Edge(S, X), Edge(S, Cell.Top)) & 0xFFFFFFu;
    const QRgb Back = ColorRefToRgb32(static_cast<COLORREF>(ColorToRGB(F.G.Color()))) & 0xFFFFFFu;
    ASSERT_NE(Line, Back);
    for (int Y = Edge(S, Cell.Top); Y < Edge(S, Cell.Bottom - 1); ++Y) {
        for (int D = Edge(S, X); D < Edge(S, X + 1); ++D) EXPECT_EQ(Window.pixel(D, Y) & 0xFFFFFFu, Line) << D << "," << Y;
        EXPECT_NE(Window.pixel(Edge(S, X) - 1, Y) & 0xFFFFFFu, Line) << Y;
        EXPECT_NE(Window.pixel(Edge(S, X + 1), Y) & 0xFFFFFFu, Line) << Y;
    }
    // The check boxes: the strip's device pixels (its transparent colour
    // taking the cell's), on a whole logical pixel inside each cell.
    const QImage& Strip = BitmapImage(*F.G.CheckBoxBitmap());
    ASSERT_EQ(Strip.devicePixelRatio(), S);
    const int SlotW = Edge(S, 16);
    const QRgb Key = Strip.pixel(0, Strip.height() - 1);
    for (int Row : {1, 2}) {
        SCOPED_TRACE(Row);
        const int State = Row % 2 == 0 ? 1 : 0;
        const int Style = static_cast<int>(F.G.CheckStyle());
        QImage Slot = Strip.copy(Edge(S, (Style * 4 + State) * 16), 0, SlotW, Strip.height());
        for (int Y = 0; Y < Slot.height(); ++Y)
            for (int X2 = 0; X2 < Slot.width(); ++X2)
                if (Slot.pixel(X2, Y) == Key) Slot.setPixel(X2, Y, Back | 0xFF000000u);
        const TRect C = F.G.GetCellRect(TGridCell{2, Row});
        bool Found = false;
        for (int DY = 0; DY <= 2 && !Found; ++DY)
            for (int DX = 0; DX <= 10 && !Found; ++DX) {
                const QRect At(Edge(S, C.Left + DX), Edge(S, C.Top + DY), Slot.width(), Slot.height() - Edge(S, 1));
                Found = SamePixels(Window, At, Slot);
            }
        EXPECT_TRUE(Found) << "the check box is not the strip's device pixels on a logical place";
    }
    // The strip itself is drawn at the ratio: at 2 its ticks and corners
    // are finer than its logical pixels.
    if (S == 2) {
        EXPECT_GT(MixedBlocks(Strip, Strip.rect()), 0);
    }
}

TEST(ScaledGrid, PictureOfTheWindowHoldsDevicePixelsWithNothingDoubled)
{
    TScaledGrid F;
    const qreal S = Ratio();
    const QString Png = QDir::temp().filePath(QStringLiteral("scaled-grid-%1.png").arg(QCoreApplication::applicationPid()));
    SaveWindowImage(&F.G, Png.toStdString());
    QImage Shot(Png);
    QFile::remove(Png);
    ASSERT_FALSE(Shot.isNull());
    const TRect CR = F.G.ClientRect();
    EXPECT_EQ(Shot.size(), QSize(Edge(S, CR.Right), Edge(S, CR.Bottom)));
    if (S != 2) GTEST_SKIP() << "2 x 2 blocks say nothing at a ratio of " << S;
    // Every cell with text and every check box has detail finer than its
    // logical pixels.
    for (const TGridCell C : {TGridCell{0, 1}, TGridCell{1, 1}, TGridCell{0, 2}, TGridCell{1, 2}, TGridCell{2, 1},
                              TGridCell{2, 2}}) {
        TRect R = F.G.GetCellRect(C);
        R.Right -= 1;
        R.Bottom -= 1;
        EXPECT_GT(MixedBlocks(Shot, Device(S, R)), 4) << "cell " << C.Col << "," << C.Row;
    }
}

TEST(ScaledGrid, AWindowWiderThanItsScreenIsPaintedWhole)
{
    // The offscreen screen is small: at a ratio of 2 a window wider than its
    // logical width reaches past its edge, as the demo's form does. The part
    // past the edge is the grid's too, in the image and in a picture.
    const int W = QApplication::primaryScreen()->size().width() + 120;
    TGrid F({W / 2, W - W / 2}, 0, 4, W, 17 + 4 * 17);
    F.Paint();
    const qreal S = Ratio();
    const TRect CR = F.G.ClientRect();
    EXPECT_EQ(WindowImage(F.G).size(), QSize(Edge(S, CR.Right), Edge(S, CR.Bottom)));
    const QString Png = QDir::temp().filePath(QStringLiteral("scaled-wide-%1.png").arg(QCoreApplication::applicationPid()));
    SaveWindowImage(&F.G, Png.toStdString());
    QImage Shot(Png);
    QFile::remove(Png);
    ASSERT_FALSE(Shot.isNull());
    // An empty cell near the right edge shows the window colour.
    const TRect Cell = F.G.GetCellRect(TGridCell{1, 2});
    const QRgb Back = ColorRefToRgb32(static_cast<COLORREF>(ColorToRGB(F.G.Color()))) & 0xFFFFFFu;
    EXPECT_EQ(Shot.pixel(Edge(S, Cell.Right - 6), Edge(S, (Cell.Top + Cell.Bottom) / 2)) & 0xFFFFFFu, Back);
}

TEST(ScaledGrid, PaintedByTheEventLoopTheScreenHoldsWhatTheImageWouldHold)
{
    // Where the client area starts on a whole device pixel of Qt's backing
    // store the paint goes straight there, and the screen holds, device
    // pixel for device pixel, what the grid paints into its image. On an
    // odd logical place at 1.5 the image is painted and Qt copies it.
    const qreal S = Ratio();
    for (const int At : {0, 1}) {
        SCOPED_TRACE(At);
        TScaledGrid F;
        F.G.SetBounds(At, At, F.G.Width(), F.G.Height());
        F.G.Invalidate();
        QApplication::processEvents();
        TWindowWidget* W = LiveWindow(F.G.Handle());
        const int Device = static_cast<int>(std::lround(At * S));
        if (std::abs(At * S - Device) > 1e-9) {
            EXPECT_TRUE(W->Stale().isEmpty());
            continue;
        }
        EXPECT_FALSE(W->Stale().isEmpty());
        // A later paint of one cell leaves the rest where it is: the store
        // still holds it (Qt paints a scaled window through a new image
        // over the same pixels each time).
        const QRegion Before = W->Stale();
        const TRect Cell = F.G.GetCellRect(TGridCell{1, 2});
        InvalidateRect(F.G.Handle(), &Cell, false);
        QApplication::processEvents();
        EXPECT_EQ(W->Stale(), Before);
        EXPECT_TRUE(W->UpdateRgn.isEmpty());
        const QImage Screen = static_cast<QImage*>(F.Host.Widget.backingStore()->paintDevice())->copy();
        QImage& Image = W->Image();
        Image.fill(0xFF12AB34u);
        F.Paint();
        const QRect Part(QPoint(Device, Device), Image.size());
        ASSERT_TRUE(Screen.rect().contains(Part));
        EXPECT_TRUE(SamePixels(Screen, Part, Image));
    }
}

namespace {

// Layout figures that must not depend on the ratio.
std::string Layout()
{
    TScaledGrid F;
    F.G.Rows()->SetAutoHeight(true);
    std::ostringstream Out;
    Out << "row height " << F.G.Rows()->Height() << "; column widths for the texts " << F.G.GetColumnMaxWidth(0)
        << " " << F.G.GetColumnMaxWidth(1) << "; font width " << GetFontWidth(F.G.Font(), 10) << "; text widths";
    TCanvas* C = F.G.Canvas();
    C->SetFont(F.G.Font());
    for (const char* T : {"Sharp text 0123", "gjpqy", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac"}) Out << " " << C->TextWidth(T);
    Out << "; cell " << F.G.GetCellRect(TGridCell{1, 2}).Left << "," << F.G.GetCellRect(TGridCell{1, 2}).Top;
    return Out.str();
}

} // namespace

// Prints the layout for LayoutAtTheRatioIsTheLayoutAtOne, which runs this
// program again at 1; skipped on its own.
TEST(ScaledGrid, PrintLayout)
{
    if (qgetenv("GRID_PRINT_LAYOUT").isEmpty()) GTEST_SKIP() << "run by LayoutAtTheRatioIsTheLayoutAtOne";
    std::printf("LAYOUT[%s]\n", Layout().c_str());
}

TEST(ScaledGrid, LayoutAtTheRatioIsTheLayoutAtOne)
{
    QProcess P;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert("GRID_PRINT_LAYOUT", "1");
    Env.insert("QT_QPA_PLATFORM", "offscreen");
    P.setProcessEnvironment(Env);
    P.start(QCoreApplication::applicationFilePath(), {"--scale=1", "--gtest_filter=ScaledGrid.PrintLayout"});
    ASSERT_TRUE(P.waitForFinished(60000));
    const QString Out = QString::fromUtf8(P.readAllStandardOutput());
    const qsizetype From = Out.indexOf("LAYOUT["), To = Out.indexOf("]\n", From);
    ASSERT_GE(From, 0) << Out.toStdString();
    const std::string AtOne = Out.mid(From + 7, To - From - 7).toStdString();
    EXPECT_EQ(Layout(), AtOne);
}
