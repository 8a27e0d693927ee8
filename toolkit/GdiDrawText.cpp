// Text measuring and output (GetTextExtentPoint32, TextOut, ExtTextOut,
// DrawTextEx) over the context's painter, all through one measuring routine
// so that a width measured beforehand is the width drawn.
//
// Grids draw one short text per visible cell on every repaint, so the common
// case is made cheap: text that is printable ASCII is measured by summing
// per-character advances from a table kept per font object and drawn as one
// glyph run with those positions, without a trip through the text shaper.
// Measuring and drawing then agree exactly (no kerning, as classic GDI text
// output), which also makes the ellipsis search a prefix-sum lookup. Any other
// text goes through Qt's shaping (QFontMetricsF and QPainter::drawText).
#include "toolkit/DrawText.h"
#include "toolkit/GdiPixels.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// --- per-font advance tables ---------------------------------------------------

// The coverage of one glyph drawn at a whole pixel, as Qt's rasterizer
// produces it: W x H values from (DX, DY) off the top-left corner of the
// line (the pen position on the line's top).
struct TGlyphMask {
    int DX = 0, DY = 0, W = 0, H = 0;
    std::vector<uint8_t> Cover;
    // Per row, the columns from the first to past the last covered pixel.
    std::vector<std::pair<int, int>> Span;
};

// The masks of the printable characters at one device pixel ratio (a whole
// number: at a fractional one the pen lands between device pixels, and a
// glyph's pixels depend on where).
struct TMaskSet {
    bool Tried = false;
    bool Blit = false;
    TGlyphMask Mask[128];
};

// The whole ratios masks are kept for.
constexpr int MaxMaskScale = 4;

struct TFastFont {
    QRawFont Raw;
    bool Usable = false;        // every printable ASCII character has a glyph
    quint32 Glyph[128] = {};
    // Whole pixels, so sums of them are exact.
    qreal Advance[128] = {};
    int IntAdvance[128] = {};
    int Ascent = 0;
    int Height = 0;
    bool Underline = false;
    bool StrikeOut = false;
    // The masks are taken once per ratio, on the first text drawn in the
    // font at it, and used only when blending them gives exactly what Qt
    // draws (checked on a probe then), so drawing through them changes no
    // pixel.
    TMaskSet Masks[MaxMaskScale];   // ratio 1 + index
};

const TFastFont& FastFont(const TGdiFont* F)
{
    static auto* Map = new std::unordered_map<const TGdiFont*, std::unique_ptr<TFastFont>>;
    static const TGdiFont* LastKey = nullptr;
    static const TFastFont* Last = nullptr;
    if (F == LastKey && Last != nullptr) return *Last;
    auto It = Map->find(F);
    if (It == Map->end()) {
        auto T = std::make_unique<TFastFont>();
        T->Ascent = F->Metrics.ascent();
        T->Height = F->Metrics.height();
        T->Underline = F->Font.underline();
        T->StrikeOut = F->Font.strikeOut();
        T->Raw = QRawFont::fromFont(F->Font);
        if (T->Raw.isValid()) {
            QChar Chars[128];
            for (int I = 0; I < 128; ++I) Chars[I] = QChar(I < 0x20 ? 0x20 : I);
            int N = 128;
            T->Usable = T->Raw.glyphIndexesForChars(Chars, 128, T->Glyph, &N) && N == 128;
            for (int I = 0x20; I < 0x7F && T->Usable; ++I)
                if (T->Glyph[I] == 0) T->Usable = false;
            if (T->Usable) {
                QPointF Adv[128];
                T->Raw.advancesForGlyphIndexes(T->Glyph, Adv, 128);
                // Whole-pixel advances, as screen text has them: every glyph
                // starts on a pixel, so each is rendered (and cached) once.
                for (int I = 0; I < 128; ++I) {
                    T->Advance[I] = std::round(Adv[I].x());
                    T->IntAdvance[I] = static_cast<int>(T->Advance[I]);
                }
            }
        }
        It = Map->emplace(F, std::move(T)).first;
    }
    LastKey = F;
    Last = It->second.get();
    return *Last;
}

bool IsPlainAscii(std::string_view S)
{
    for (unsigned char C : S)
        if (C < 0x20 || C >= 0x7F) return false;
    return true;
}

QString ToQString(std::string_view S)
{
    return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size()));
}

bool IsLeadByte(unsigned char C)
{
    return (C & 0xC0) != 0x80;
}

// Every channel of P times A / 255, rounded, two channels at a time.
inline uint32_t ByteMul(uint32_t P, uint32_t A)
{
    uint32_t T = (P & 0xFF00FFu) * A;
    T = (T + ((T >> 8) & 0xFF00FFu) + 0x800080u) >> 8;
    T &= 0xFF00FFu;
    P = ((P >> 8) & 0xFF00FFu) * A;
    P = P + ((P >> 8) & 0xFF00FFu) + 0x800080u;
    P &= 0xFF00FF00u;
    return P | T;
}

// The blends of one colour over one background for every coverage: text
// is nearly always drawn over one plain colour, whose pixels then take the
// blend from the table instead of computing it.
struct TBlendTable {
    uint32_t Fore = 0, Back = 0;
    bool Valid = false;
    uint32_t Out[256];
};

const uint32_t* BlendTable(uint32_t Fore, uint32_t Back)
{
    static TBlendTable Tables[8];
    static int Next = 0;
    for (const TBlendTable& T : Tables)
        if (T.Valid && T.Fore == Fore && T.Back == Back) return T.Out;
    TBlendTable& T = Tables[Next];
    Next = (Next + 1) % 8;
    T.Fore = Fore;
    T.Back = Back;
    T.Valid = true;
    for (uint32_t A = 0; A < 256; ++A) T.Out[A] = ByteMul(Fore, A) + ByteMul(Back, 255 - A);
    return T.Out;
}

// The glyphs of one mask set blended in one colour over one background,
// made as they are first drawn: a glyph row over pixels that all have that
// background is then a copy.
struct TTintedGlyphs {
    const TGlyphMask* Masks = nullptr;
    uint32_t Fore = 0, Back = 0;
    std::vector<uint32_t> Pixels[128];
};

TTintedGlyphs& TintedGlyphs(const TGlyphMask* Masks, uint32_t Fore, uint32_t Back)
{
    static TTintedGlyphs Sets[8];
    static int Next = 0;
    for (TTintedGlyphs& T : Sets)
        if (T.Masks == Masks && T.Fore == Fore && T.Back == Back) return T;
    TTintedGlyphs& T = Sets[Next];
    Next = (Next + 1) % 8;
    T.Masks = Masks;
    T.Fore = Fore;
    T.Back = Back;
    for (std::vector<uint32_t>& P : T.Pixels) P.clear();
    return T;
}

const uint32_t* TintedGlyph(TTintedGlyphs& T, unsigned char Ch, const uint32_t* Table)
{
    std::vector<uint32_t>& P = T.Pixels[Ch];
    const TGlyphMask& M = T.Masks[Ch];
    if (P.empty() && !M.Cover.empty()) {
        P.resize(M.Cover.size());
        for (size_t I = 0; I < P.size(); ++I) P[I] = Table[M.Cover[I]];
    }
    return P.data();
}

// True when every pixel of Row[From, To) is Back. Glyph rows are a few
// pixels wide: a row of four or more ends with a group of four that may
// overlap the one before it, so no pixel is left to a loop of its own.
inline bool AllAre(const uint32_t* Row, int From, int To, uint32_t Back)
{
    const int N = To - From;
#if defined(__SSE2__)
    if (N >= 4) {
        const __m128i B = _mm_set1_epi32(static_cast<int>(Back));
        const uint32_t* P = Row + From;
        const auto Same = [&](int I) {
            const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + I));
            return _mm_movemask_epi8(_mm_cmpeq_epi32(V, B)) == 0xFFFF;
        };
        for (int I = 0; I + 4 < N; I += 4)
            if (!Same(I)) return false;
        return Same(N - 4);
    }
#endif
    for (int I = From; I < To; ++I)
        if (Row[I] != Back) return false;
    return true;
}

// To and From do not overlap.
inline void CopyPixels(uint32_t* To, const uint32_t* From, int N)
{
#if defined(__SSE2__)
    if (N >= 4) {
        const auto Move = [&](int I) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(To + I),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + I)));
        };
        for (int I = 0; I + 4 < N; I += 4) Move(I);
        Move(N - 4);
        return;
    }
#endif
    for (int I = 0; I < N; ++I) To[I] = From[I];
}

// Blends the glyphs of Parts (each part a string of printable ASCII) at
// ratio Scale, pen from device pixel X on the line whose top is device row
// Y, in Color, into Image (RGB32) within Clip (device pixels inside the
// image).
void BlitGlyphs(const TFastFont& F, int Scale, QImage& Image, int X, int Y,
                std::initializer_list<std::string_view> Parts, uint32_t Color, const QRect& Clip)
{
    const TGlyphMask* Mask = F.Masks[Scale - 1].Mask;
    if (Clip.isEmpty()) return;
    const int CL = Clip.left(), CT = Clip.top(), CR = Clip.right() + 1, CB = Clip.bottom() + 1;
    uchar* Bits = Image.bits();
    const qsizetype Stride = Image.bytesPerLine();
    const uint32_t C = Color | 0xFF000000u;
    // The background: whatever lies at the top-left corner of the first
    // glyph's box.
    uint32_t Back = 0;
    const uint32_t* Table = nullptr;
    TTintedGlyphs* Tinted = nullptr;
    int Pen = X;
    for (std::string_view S : Parts)
        for (unsigned char Ch : S) {
            const TGlyphMask& M = Mask[Ch];
            const int GL = Pen + M.DX, GT = Y + M.DY;
            Pen += F.IntAdvance[Ch] * Scale;
            const int L = std::max(GL, CL), R = std::min(GL + M.W, CR);
            const int T = std::max(GT, CT), B = std::min(GT + M.H, CB);
            if (L >= R || T >= B) continue;
            if (Table == nullptr) {
                Back = reinterpret_cast<const uint32_t*>(Bits + T * Stride)[L];
                Table = BlendTable(C, Back);
                Tinted = &TintedGlyphs(Mask, C, Back);
            }
            // Where the glyph's whole box lies on the background, its rows
            // are the glyph blended over it (pixels it does not cover
            // included: they keep the background).
            bool Plain = true;
            for (int Row = T; Row < B && Plain; ++Row)
                Plain = AllAre(reinterpret_cast<const uint32_t*>(Bits + Row * Stride), L, R, Back);
            if (Plain) {
                const uint32_t* Blended = TintedGlyph(*Tinted, Ch, Table) + static_cast<size_t>(T - GT) * M.W + (L - GL);
                for (int Row = T; Row < B; ++Row, Blended += M.W)
                    CopyPixels(reinterpret_cast<uint32_t*>(Bits + Row * Stride) + L, Blended, R - L);
                continue;
            }
            for (int Row = T; Row < B; ++Row) {
                const std::pair<int, int> Span = M.Span[static_cast<size_t>(Row - GT)];
                const int From = std::max(L, GL + Span.first), To = std::min(R, GL + Span.second);
                const uint8_t* Cov = M.Cover.data() + static_cast<size_t>(Row - GT) * M.W - GL;
                auto* Dest = reinterpret_cast<uint32_t*>(Bits + Row * Stride);
                // Qt's raster engine blends a glyph's coverage this way; a
                // coverage of 0 keeps the pixel and one of 255 gives the
                // colour, so no pixel needs a test of its coverage.
                for (int I = From; I < To; ++I) {
                    const uint32_t A = Cov[I];
                    const uint32_t D = Dest[I];
                    if (D == Back)
                        Dest[I] = Table[A];
                    else
                        Dest[I] = ByteMul(C, A) + ByteMul(D, 255 - A);
                }
            }
        }
}

// Takes each printable character's mask at ratio Scale from Qt drawing it
// white on black, then checks the blend against Qt drawing a probe line in
// colour.
void TakeMasks(TFastFont& F, int Scale)
{
    TMaskSet& Set = F.Masks[Scale - 1];
    Set.Tried = true;
    if (!F.Usable || F.Underline || F.StrikeOut) return;
    // Logical pixels, drawn on images of the ratio.
    const int Pad = F.Height;
    QGlyphRun One;
    One.setRawFont(F.Raw);
    for (int Ch = 0x20; Ch < 0x7F; ++Ch) {
        const int Logical = 2 * Pad + 2 * F.Height + static_cast<int>(F.Advance[Ch]);
        const int Size = Logical * Scale;
        QImage Cell(Size, Size, QImage::Format_RGB32);
        Cell.setDevicePixelRatio(Scale);
        Cell.fill(0xFF000000u);
        {
            QPainter P(&Cell);
            P.setPen(QColor(Qt::white));
            const quint32 G = F.Glyph[Ch];
            const QPointF At(0, 0);
            One.setRawData(&G, &At, 1);
            P.drawGlyphRun(QPointF(Pad, Pad + F.Ascent), One);
        }
        int L = Size, T = Size, R = -1, B = -1;
        for (int Y = 0; Y < Size; ++Y)
            for (int X = 0; X < Size; ++X)
                if (qRed(Cell.pixel(X, Y)) != 0) {
                    L = std::min(L, X);
                    T = std::min(T, Y);
                    R = std::max(R, X);
                    B = std::max(B, Y);
                }
        TGlyphMask& M = Set.Mask[Ch];
        if (R < 0) continue;
        // A glyph that reaches the edge of its cell may be cut: no masks.
        if (L == 0 || T == 0 || R == Size - 1 || B == Size - 1) return;
        M.DX = L - Pad * Scale;
        M.DY = T - Pad * Scale;
        M.W = R - L + 1;
        M.H = B - T + 1;
        M.Cover.resize(static_cast<size_t>(M.W) * M.H);
        M.Span.assign(static_cast<size_t>(M.H), {0, 0});
        for (int Y = 0; Y < M.H; ++Y) {
            std::pair<int, int>& S = M.Span[static_cast<size_t>(Y)];
            S = {M.W, 0};
            for (int X = 0; X < M.W; ++X) {
                const int A = qRed(Cell.pixel(L + X, T + Y));
                M.Cover[static_cast<size_t>(Y) * M.W + X] = static_cast<uint8_t>(A);
                if (A != 0) S = {std::min(S.first, X), X + 1};
            }
            if (S.second == 0) S = {0, 0};
        }
    }
    // The probe: every character, in a colour over another, by Qt and by
    // the masks.
    std::string Probe;
    for (int Ch = 0x20; Ch < 0x7F; ++Ch) Probe += static_cast<char>(Ch);
    std::vector<quint32> Glyphs;
    std::vector<QPointF> Positions;
    qreal Pen = 0;
    for (unsigned char Ch : Probe) {
        Glyphs.push_back(F.Glyph[Ch]);
        Positions.emplace_back(Pen, 0);
        Pen += F.Advance[Ch];
    }
    const int W = static_cast<int>(Pen) + 4 * F.Height, H = 3 * F.Height;
    const uint32_t Back = 0xFFE0C0A0u, Fore = 0xFF20509Cu;
    QImage ByQt(W * Scale, H * Scale, QImage::Format_RGB32), ByMasks(W * Scale, H * Scale, QImage::Format_RGB32);
    ByQt.setDevicePixelRatio(Scale);
    ByQt.fill(Back);
    ByMasks.fill(Back);
    {
        QPainter P(&ByQt);
        P.setPen(QColor::fromRgb(Fore));
        QGlyphRun Run;
        Run.setRawFont(F.Raw);
        Run.setRawData(Glyphs.data(), Positions.data(), static_cast<int>(Glyphs.size()));
        P.drawGlyphRun(QPointF(F.Height, F.Height + F.Ascent), Run);
    }
    BlitGlyphs(F, Scale, ByMasks, F.Height * Scale, F.Height * Scale, {Probe}, Fore, ByMasks.rect());
    ByMasks.setDevicePixelRatio(Scale);
    Set.Blit = ByQt == ByMasks;
}

// Measures and draws runs of text in one font.
class TTextRun {
public:
    explicit TTextRun(const TGdiFont* F) : FFont(F), FFast(FastFont(F)) {}

    int Height() const { return FFast.Height; }
    int Ascent() const { return FFast.Ascent; }
    bool Fast() const { return FFast.Usable; }

    // True when S can be blended from the glyph masks at ratio Scale (a
    // whole one; taken now if they were not yet).
    bool CanBlit(std::string_view S, int Scale) const
    {
        if (!FFast.Usable || Scale < 1 || Scale > MaxMaskScale) return false;
        if (!FFast.Masks[Scale - 1].Tried) TakeMasks(const_cast<TFastFont&>(FFast), Scale);
        return FFast.Masks[Scale - 1].Blit && IsPlainAscii(S);
    }
    // X, Y and Clip in device pixels.
    void Blit(QImage& Image, int Scale, int X, int Y, std::string_view S, std::string_view Tail, uint32_t Color,
              const QRect& Clip) const
    {
        BlitGlyphs(FFast, Scale, Image, X, Y, {S, Tail}, Color, Clip);
    }

    // How many characters of S (printable ASCII) fit in Avail pixels with
    // Tail after them.
    size_t FitPrefix(std::string_view S, std::string_view Tail, int Avail) const
    {
        int W = Width(Tail);
        size_t Keep = 0;
        while (Keep < S.size()) {
            W += FFast.IntAdvance[static_cast<unsigned char>(S[Keep])];
            if (W > Avail) break;
            ++Keep;
        }
        return Keep;
    }

    qreal WidthF(std::string_view S) const
    {
        if (S.empty()) return 0;
        if (FFast.Usable && IsPlainAscii(S)) {
            qreal W = 0;
            for (unsigned char C : S) W += FFast.Advance[C];
            return W;
        }
        return QFontMetricsF(FFont->Font).horizontalAdvance(ToQString(S));
    }
    int Width(std::string_view S) const
    {
        if (FFast.Usable && IsPlainAscii(S)) {
            int W = 0;
            for (unsigned char C : S) W += FFast.IntAdvance[C];
            return W;
        }
        return static_cast<int>(std::lround(WidthF(S)));
    }

    // The longest start of S (cut at a character boundary) whose width with
    // Tail after it is at most Avail, followed by Tail.
    std::string Shorten(std::string_view S, std::string_view Tail, int Avail) const
    {
        const qreal TailW = WidthF(Tail);
        size_t Keep = 0;
        if (FFast.Usable && IsPlainAscii(S)) {
            qreal W = TailW;
            while (Keep < S.size()) {
                W += FFast.Advance[static_cast<unsigned char>(S[Keep])];
                if (std::lround(W) > Avail) break;
                ++Keep;
            }
        } else {
            for (size_t I = 1; I <= S.size(); ++I) {
                if (I < S.size() && !IsLeadByte(static_cast<unsigned char>(S[I]))) continue;
                if (std::lround(WidthF(S.substr(0, I)) + TailW) > Avail) break;
                Keep = I;
            }
        }
        std::string R(S.substr(0, Keep));
        R.append(Tail);
        return R;
    }

    // Draws S with its top-left corner at (X, Y) on the painter, in Color.
    void Draw(QPainter* P, int X, int Y, std::string_view S, uint32_t Color) const
    {
        if (S.empty()) return;
        P->setPen(QColor::fromRgb(Color));
        if (FFast.Usable && IsPlainAscii(S)) {
            // One glyph run, reused: its arrays are lent, not copied.
            static thread_local std::vector<quint32> Glyphs;
            static thread_local std::vector<QPointF> Positions;
            static thread_local QGlyphRun Run;
            static thread_local const TFastFont* RunFont = nullptr;
            const size_t N = S.size();
            Glyphs.resize(N);
            Positions.resize(N);
            qreal Pos = 0;
            for (size_t I = 0; I < N; ++I) {
                const auto C = static_cast<unsigned char>(S[I]);
                Glyphs[I] = FFast.Glyph[C];
                Positions[I] = QPointF(Pos, 0);
                Pos += FFast.Advance[C];
            }
            if (RunFont != &FFast) {
                Run.setRawFont(FFast.Raw);
                Run.setUnderline(FFast.Underline);
                Run.setStrikeOut(FFast.StrikeOut);
                RunFont = &FFast;
            }
            Run.setRawData(Glyphs.data(), Positions.data(), static_cast<int>(N));
            P->drawGlyphRun(QPointF(X, Y + FFast.Ascent), Run);
            return;
        }
        P->setFont(FFont->Font);
        P->drawText(QPointF(X, Y + FFast.Ascent), ToQString(S));
    }

private:
    const TGdiFont* FFont;
    const TFastFont& FFast;
};

// The painter of the context, ready for text: whatever a borrower of the
// painter (DCPainter) changed is undone first.
QPainter* TextPainter(TDeviceContext* DC)
{
    QPainter* P = GdiPainter(DC);
    if (P == nullptr) return nullptr;
    if (DC->PainterLent) {
        P->resetTransform();
        P->setOpacity(1.0);
        P->setCompositionMode(QPainter::CompositionMode_SourceOver);
        DC->PainterLent = false;
    }
    return P;
}

void FillBackground(TDeviceContext* DC, const QRect& R)
{
    if (R.isEmpty()) return;
    TPatternSource P;
    P.Kind = TPatternSource::pkSolid;
    P.Solid = DC->S.BkColor;
    GdiFill(DC, R, 0xF0, P);
}

// Draws one line at (X, Y), confined to Clip unless Clip is null.
// Draws one line, S followed by Tail, at (X, Y), confined to Clip unless
// Clip is null.
void DrawLine(TDeviceContext* DC, const TTextRun& Run, int X, int Y, std::string_view S, std::string_view Tail,
              int Width, const QRect* Clip)
{
    const QRect Box(X, Y, Width, Run.Height());
    if (DC->S.BkMode == OPAQUE) FillBackground(DC, Clip != nullptr ? (Box & *Clip) : Box);
    if (S.empty() && Tail.empty()) return;
    if (DC->Image == nullptr || DC->Image->isNull()) return;
    // Glyphs may reach a little beyond their advances (italics, bearings).
    const int Spill = Run.Height() / 2 + 1;
    const QRect Surface = GdiSurface(DC);
    const QRect Ink = Box.adjusted(-Spill, 0, Spill, 0) & Surface;
    GdiDamage(DC, Clip != nullptr ? (Ink & *Clip) : Ink);
    // The clip applies only to a line that crosses it: one inside it keeps
    // the ink its glyphs spill over the box (as clipping a painter only
    // then, which costs more than drawing a short text, did).
    const bool NeedClip = Clip != nullptr && !Clip->contains(Box);
    if (NeedClip && Clip->isEmpty()) return;
    // Masks exist for whole ratios, where every glyph starts on a device
    // pixel; at any other Qt draws the text.
    const qreal Scale = GdiScale(DC);
    const int Whole = static_cast<int>(Scale);
    if (DC->Image->format() == QImage::Format_RGB32 && Whole == Scale && Run.CanBlit(S, Whole) &&
        Run.CanBlit(Tail, Whole)) {
        // Straight into the pixels, through the context's clipping.
        const QRect Bound = GdiToDevice(Scale, NeedClip ? (*Clip & Surface) : Surface) & DC->Image->rect();
        const int DX = X * Whole, DY = Y * Whole;
        if (!DC->S.HasClip) {
            Run.Blit(*DC->Image, Whole, DX, DY, S, Tail, DC->S.TextColor, Bound);
        } else {
            for (const QRect& Part : (Whole == 1 ? DC->S.Clip : GdiDeviceClip(DC)))
                Run.Blit(*DC->Image, Whole, DX, DY, S, Tail, DC->S.TextColor, Part & Bound);
        }
        return;
    }
    QPainter* P = TextPainter(DC);
    if (P == nullptr) return;
    if (NeedClip) {
        P->save();
        P->setClipRect(*Clip, Qt::IntersectClip);
    }
    if (Tail.empty()) {
        Run.Draw(P, X, Y, S, DC->S.TextColor);
    } else {
        std::string Whole(S);
        Whole.append(Tail);
        Run.Draw(P, X, Y, Whole, DC->S.TextColor);
    }
    if (NeedClip) P->restore();
}

// --- layout ------------------------------------------------------------------------

std::string StripPrefixes(std::string_view S)
{
    std::string R;
    R.reserve(S.size());
    for (size_t I = 0; I < S.size(); ++I) {
        if (S[I] == '&') {
            if (I + 1 < S.size() && S[I + 1] == '&') {
                R += '&';
                ++I;
            }
            continue;
        }
        R += S[I];
    }
    return R;
}

// Breaks one paragraph (no line breaks inside) into lines of at most Avail
// pixels: after the last space that fits, or, for a word wider than a line,
// between characters unless KeepWords.
void WrapParagraph(const TTextRun& Run, std::string_view S, int Avail, bool KeepWords, std::vector<std::string>& Lines)
{
    while (!S.empty()) {
        if (Run.Width(S) <= Avail) {
            Lines.emplace_back(S);
            return;
        }
        // The longest start that fits, ending before a space.
        size_t Break = std::string_view::npos;
        for (size_t I = S.find(' '); I != std::string_view::npos; I = S.find(' ', I + 1)) {
            if (Run.Width(S.substr(0, I)) > Avail) break;
            Break = I;
        }
        size_t Next;
        if (Break != std::string_view::npos && Break > 0) {
            Next = Break;
        } else {
            // The first word alone is too wide.
            const size_t WordEnd = std::min(S.find(' ', Break == 0 ? 1 : 0), S.size());
            if (KeepWords || WordEnd == 0) {
                Next = WordEnd == 0 ? 1 : WordEnd;
            } else {
                Next = 0;
                for (size_t I = 1; I <= WordEnd; ++I) {
                    if (I < WordEnd && !IsLeadByte(static_cast<unsigned char>(S[I]))) continue;
                    if (Run.Width(S.substr(0, I)) > Avail && Next > 0) break;
                    Next = I;
                }
            }
        }
        std::string_view Line = S.substr(0, Next);
        while (!Line.empty() && Line.back() == ' ') Line.remove_suffix(1);
        Lines.emplace_back(Line);
        S.remove_prefix(Next);
        while (!S.empty() && S.front() == ' ') S.remove_prefix(1);
    }
}

void SplitLines(const TTextRun& Run, const std::string& Text, unsigned Format, int Avail, std::vector<std::string>& Lines)
{
    if (Format & DT_SINGLELINE) {
        std::string One;
        One.reserve(Text.size());
        for (char C : Text)
            if (C != '\r' && C != '\n') One += C;
        Lines.push_back(std::move(One));
        return;
    }
    size_t Start = 0;
    while (true) {
        size_t End = Text.find_first_of("\r\n", Start);
        std::string_view Para(Text.data() + Start, (End == std::string::npos ? Text.size() : End) - Start);
        if (Format & DT_WORDBREAK) {
            const size_t Before = Lines.size();
            WrapParagraph(Run, Para, Avail, (Format & DT_END_ELLIPSIS) != 0, Lines);
            if (Lines.size() == Before) Lines.emplace_back();
        } else {
            Lines.emplace_back(Para);
        }
        if (End == std::string::npos) break;
        Start = End + 1;
        if (Text[End] == '\r' && Start < Text.size() && Text[Start] == '\n') ++Start;
    }
}

} // namespace

int DrawTextEx(HDC DC, const std::string& Text, TRect& Rect, unsigned Format, DRAWTEXTPARAMS* Params)
{
    if (DC == nullptr) return 0;
    const TTextRun Run(DC->S.Font);
    const int LM = Params != nullptr ? Params->iLeftMargin : 0;
    const int RM = Params != nullptr ? Params->iRightMargin : 0;
    const int Left = Rect.Left + LM;
    const int Right = Rect.Right - RM;
    const int Avail = Right - Left;
    const int LineH = Run.Height();

    // One line of printable ASCII, drawn: measured and shortened in place,
    // without copying the text.
    if ((Format & (DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT)) == (DT_SINGLELINE | DT_NOPREFIX) && Run.Fast() &&
        IsPlainAscii(Text)) {
        std::string_view Line(Text), Tail;
        int W = Run.Width(Line);
        if ((Format & DT_END_ELLIPSIS) && W > Avail) {
            Tail = "...";
            Line = Line.substr(0, Run.FitPrefix(Line, Tail, Avail));
            W = Run.Width(Line) + Run.Width(Tail);
        }
        int X = Left;
        if (Format & DT_CENTER)
            X = Left + (Avail - W) / 2;
        else if (Format & DT_RIGHT)
            X = Right - W;
        int Y = Rect.Top;
        if (Format & DT_VCENTER)
            Y = Rect.Top + (Rect.Bottom - Rect.Top - LineH) / 2;
        else if (Format & DT_BOTTOM)
            Y = Rect.Bottom - LineH;
        const QRect ClipBox = GdiRect(Left, Rect.Top, Right, Rect.Bottom);
        DrawLine(DC, Run, X, Y, Line, Tail, W, (Format & DT_NOCLIP) ? nullptr : &ClipBox);
        if (Params != nullptr) Params->uiLengthDrawn = static_cast<unsigned>(Text.size());
        return LineH;
    }

    thread_local std::vector<std::string> Lines;
    Lines.clear();
    if (Format & DT_NOPREFIX)
        SplitLines(Run, Text, Format, Avail, Lines);
    else
        SplitLines(Run, StripPrefixes(Text), Format, Avail, Lines);

    if (Format & DT_CALCRECT) {
        int Widest = 0;
        for (const std::string& L : Lines) Widest = std::max(Widest, Run.Width(L));
        Rect.Right = Rect.Left + LM + Widest + RM;
        Rect.Bottom = Rect.Top + static_cast<int>(Lines.size()) * LineH;
        if (Params != nullptr) Params->uiLengthDrawn = static_cast<unsigned>(Text.size());
        return static_cast<int>(Lines.size()) * LineH;
    }

    int Y = Rect.Top;
    if (Format & DT_SINGLELINE) {
        if (Format & DT_VCENTER)
            Y = Rect.Top + (Rect.Bottom - Rect.Top - LineH) / 2;
        else if (Format & DT_BOTTOM)
            Y = Rect.Bottom - LineH;
    }
    const QRect ClipBox = GdiRect(Left, Rect.Top, Right, Rect.Bottom);
    const QRect* Clip = (Format & DT_NOCLIP) ? nullptr : &ClipBox;
    // Only the end of the text is shortened: a line before the last one
    // that is too wide is clipped like any other, so the ellipsis always
    // means "the text goes on beyond this point".
    const std::string* LastLine = Lines.empty() ? nullptr : &Lines.back();
    for (std::string& L : Lines) {
        int W = Run.Width(L);
        if ((Format & DT_END_ELLIPSIS) && W > Avail && &L == LastLine) {
            L = Run.Shorten(L, "...", Avail);
            W = Run.Width(L);
        }
        int X = Left;
        if (Format & DT_CENTER)
            X = Left + (Avail - W) / 2;
        else if (Format & DT_RIGHT)
            X = Right - W;
        DrawLine(DC, Run, X, Y, L, {}, W, Clip);
        Y += LineH;
    }
    if (Params != nullptr) Params->uiLengthDrawn = static_cast<unsigned>(Text.size());
    return Y - Rect.Top;
}

namespace {

// Draws Text at (X, Y) placed by the context's text alignment, confined to
// Clip unless Clip is null.
void DrawAligned(TDeviceContext* DC, const TTextRun& Run, int X, int Y, const std::string& Text, const QRect* Clip)
{
    const int W = Run.Width(Text);
    int Left = X, Top = Y;
    switch (DC->S.TextAlign & TA_CENTER) {
    case TA_CENTER: Left = X - W / 2; break;
    case TA_RIGHT: Left = X - W; break;
    default: break;
    }
    switch (DC->S.TextAlign & TA_BASELINE) {
    case TA_BASELINE: Top = Y - Run.Ascent(); break;
    case TA_BOTTOM: Top = Y - Run.Height(); break;
    default: break;
    }
    DrawLine(DC, Run, Left, Top, Text, {}, W, Clip);
}

} // namespace

bool GetTextExtentPoint32(HDC DC, const std::string& Text, TSize& Size)
{
    if (DC == nullptr) return false;
    const TTextRun Run(DC->S.Font);
    Size.cx = Run.Width(Text);
    Size.cy = Run.Height();
    return true;
}

bool TextOut(HDC DC, int X, int Y, const std::string& Text)
{
    if (DC == nullptr) return false;
    if (Text.empty()) return true;
    DrawAligned(DC, TTextRun(DC->S.Font), X, Y, Text, nullptr);
    return true;
}

bool ExtTextOut(HDC DC, int X, int Y, unsigned Options, const TRect* Rect, const std::string& Text, const int*)
{
    if (DC == nullptr) return false;
    if ((Options & (ETO_CLIPPED | ETO_OPAQUE)) && Rect == nullptr) return false;
    QRect ClipBox;
    if (Rect != nullptr) ClipBox = GdiRect(Rect->Left, Rect->Top, Rect->Right, Rect->Bottom);
    if (Options & ETO_OPAQUE) FillBackground(DC, ClipBox);
    DrawAligned(DC, TTextRun(DC->S.Font), X, Y, Text, (Options & ETO_CLIPPED) ? &ClipBox : nullptr);
    return true;
}
