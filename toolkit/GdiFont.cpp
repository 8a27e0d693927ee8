// Font objects and text: the mapping of a TFont to the QFont that draws it
// (cached, since every painted cell selects a font) and text metrics.
#include "toolkit/GdiPixels.h"

#include <algorithm>
#include <cstdint>

#include <QFontDatabase>
#include <QFontInfo>
#include <QString>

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
    // Start from the size the metrics at Height suggest, so that a tall cell
    // height costs a few steps rather than one per pixel.
    int Px = Height;
    F.setPixelSize(Px);
    const int AtHeight = QFontMetrics(F).height();
    if (AtHeight > Height) Px = std::max(1, static_cast<int>(static_cast<int64_t>(Height) * Height / AtHeight) + 1);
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

bool GetTextMetrics(HDC DC, TTextMetric& Metric)
{
    if (DC == nullptr) return false;
    Metric = DC->S.Font->TextMetric;
    return true;
}
