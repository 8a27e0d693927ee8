// Font objects and text: the mapping of a TFont to the QFont that draws it
// (cached, since every painted cell selects a font), text metrics, measuring
// and TextOut.
#include "toolkit/GdiPixels.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QString>
#include <QTextLayout>

#include <unordered_map>

namespace {

const char* const FallbackFamily = "DejaVu Sans";
const char* const FallbackFixedFamily = "DejaVu Sans Mono";

struct TFontKey {
    std::string Name;
    int Height = 0;
    uint32_t Style = 0;
    int Pitch = 0;
    bool operator==(const TFontKey&) const = default;
};

struct TFontKeyHash {
    size_t operator()(const TFontKey& K) const
    {
        size_t H = std::hash<std::string>()(K.Name);
        H = H * 31 + std::hash<int>()(K.Height);
        H = H * 31 + K.Style;
        H = H * 31 + static_cast<size_t>(K.Pitch);
        return H;
    }
};

TFontKey KeyOf(const TFont& F)
{
    return TFontKey{F.Name(), F.Height(), F.Style().Bits(), static_cast<int>(F.Pitch())};
}

// The pixel size of a font whose cell height (ascent + descent) is Height.
int PixelSizeForCellHeight(QFont F, int Height)
{
    int Px = Height;
    while (Px > 1) {
        F.setPixelSize(Px);
        if (QFontMetrics(F).height() <= Height) break;
        --Px;
    }
    return Px;
}

QFont MakeQFont(const TFont& Desc)
{
    QString Family = QString::fromStdString(Desc.Name());
    if (!QFontDatabase::hasFamily(Family))
        Family = QString::fromLatin1(Desc.Pitch() == fpFixed ? FallbackFixedFamily : FallbackFamily);
    QFont F(Family);
    F.setBold(Desc.Style().Contains(fsBold));
    F.setItalic(Desc.Style().Contains(fsItalic));
    F.setUnderline(Desc.Style().Contains(fsUnderline));
    F.setStrikeOut(Desc.Style().Contains(fsStrikeOut));
    if (Desc.Pitch() == fpFixed) F.setFixedPitch(true);
    // A negative height is the em height in pixels, a positive one the cell
    // height; 0 asks for the default size.
    const int H = Desc.Height();
    if (H < 0)
        F.setPixelSize(-H);
    else if (H > 0)
        F.setPixelSize(PixelSizeForCellHeight(F, H));
    else
        F.setPixelSize(11);
    return F;
}

// Font objects per description. Never freed: contexts refer to them until the
// process ends.
struct TFontCache {
    std::unordered_map<TFontKey, TGdiFont*, TFontKeyHash> Map;
    const TGdiFont* Last = nullptr;
    TFontKey LastKey;
};

TFontCache& Cache()
{
    static auto* C = new TFontCache;
    return *C;
}

TGdiFont* CachedFont(const TFont& Desc)
{
    TFontCache& C = Cache();
    TFontKey Key = KeyOf(Desc);
    if (C.Last != nullptr && Key == C.LastKey) return const_cast<TGdiFont*>(C.Last);
    auto It = C.Map.find(Key);
    if (It == C.Map.end()) {
        auto* F = new TGdiFont(MakeQFont(Desc));
        F->Stock = true;
        FillTextMetric(*F, Desc);
        It = C.Map.emplace(Key, F).first;
    }
    C.Last = It->second;
    C.LastKey = std::move(Key);
    return It->second;
}

} // namespace

void FillTextMetric(TGdiFont& Font, const TFont& Description)
{
    const QFontMetrics& M = Font.Metrics;
    TTextMetric& T = Font.TextMetric;
    T.tmHeight = M.height();
    T.tmAscent = M.ascent();
    T.tmDescent = M.descent();
    T.tmInternalLeading = std::max(0, M.height() - Font.Font.pixelSize());
    T.tmExternalLeading = std::max(0, M.leading());
    T.tmAveCharWidth = M.averageCharWidth();
    T.tmMaxCharWidth = M.maxWidth();
    T.tmWeight = Description.Style().Contains(fsBold) ? 700 : 400;
    T.tmOverhang = 0;
    T.tmItalic = Description.Style().Contains(fsItalic);
    T.tmUnderlined = Description.Style().Contains(fsUnderline);
    T.tmStruckOut = Description.Style().Contains(fsStrikeOut);
    T.tmFixedPitch = QFontInfo(Font.Font).fixedPitch();
}

TGdiFont* DefaultGdiFont()
{
    static TGdiFont* F = CachedFont(TFont());
    return F;
}

HFONT FontHandle(const TFont& Font)
{
    return CachedFont(Font);
}

const QFont& ToQFont(const TFont& Font)
{
    return CachedFont(Font)->Font;
}

const QFontMetrics& FontMetrics(const TFont& Font)
{
    return CachedFont(Font)->Metrics;
}

const TTextLayout& GdiTextLayout(TGdiFont& Font, const std::string& Text)
{
    // Enough for every text of a full-screen grid; past it the cache starts
    // afresh rather than tracking ages.
    constexpr size_t MaxLayouts = 8192;
    const auto It = Font.Layouts.find(Text);
    if (It != Font.Layouts.end()) return It->second;
    if (Font.Layouts.size() >= MaxLayouts) Font.Layouts.clear();

    const QString S = QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
    TTextLayout L;
    L.Width = Font.Metrics.horizontalAdvance(S);
    QTextLayout Layout(S, Font.Font);
    Layout.beginLayout();
    QTextLine Line = Layout.createLine();
    Layout.endLayout();
    if (Line.isValid()) {
        // Glyph positions have the line's baseline at the line's ascent; a
        // fallback font may make that differ from our font's ascent.
        const qreal Shift = Font.Metrics.ascent() - Line.ascent();
        for (QGlyphRun& Run : Layout.glyphRuns()) {
            if (Shift != 0) {
                QList<QPointF> P = Run.positions();
                for (QPointF& Pt : P) Pt.ry() += Shift;
                Run.setPositions(P);
            }
            L.Runs.push_back(std::move(Run));
        }
    }
    return Font.Layouts.emplace(Text, std::move(L)).first->second;
}

bool GetTextExtentPoint32(HDC DC, const std::string& Text, TSize& Size)
{
    if (DC == nullptr) return false;
    TGdiFont* F = DC->S.Font;
    Size.cx = Text.empty() ? 0 : GdiTextLayout(*F, Text).Width;
    Size.cy = F->Metrics.height();
    return true;
}

bool GetTextMetrics(HDC DC, TTextMetric& Metric)
{
    if (DC == nullptr) return false;
    Metric = DC->S.Font->TextMetric;
    return true;
}

bool TextOut(HDC DC, int X, int Y, const std::string& Text)
{
    if (DC == nullptr) return false;
    if (Text.empty()) return true;
    TGdiFont* F = DC->S.Font;
    const TTextLayout& Layout = GdiTextLayout(*F, Text);
    const int W = Layout.Width;
    const int H = F->Metrics.height();
    const int A = F->Metrics.ascent();
    int Left = X, Top = Y;
    switch (DC->S.TextAlign & TA_CENTER) {
    case TA_CENTER: Left = X - W / 2; break;
    case TA_RIGHT: Left = X - W; break;
    default: break;
    }
    switch (DC->S.TextAlign & TA_BASELINE) {
    case TA_BASELINE: Top = Y - A; break;
    case TA_BOTTOM: Top = Y - H; break;
    default: break;
    }
    if (DC->S.BkMode == OPAQUE) {
        TPatternSource P;
        P.Kind = TPatternSource::pkSolid;
        P.Solid = DC->S.BkColor;
        GdiFill(DC, QRect(Left, Top, W, H), 0xF0, P);
    }
    QPainter* Painter = GdiPainter(DC);
    if (Painter == nullptr) return DC->Image == nullptr || DC->Image->isNull();
    if (DC->PainterLent) {
        // DCPainter gave the painter away; undo what its user may have set.
        Painter->resetTransform();
        Painter->setOpacity(1.0);
        Painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        DC->PainterLent = false;
    }
    Painter->setPen(QColor::fromRgb(DC->S.TextColor));
    for (const QGlyphRun& Run : Layout.Runs) Painter->drawGlyphRun(QPointF(Left, Top), Run);
    return true;
}
