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

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// --- per-font advance tables ---------------------------------------------------

struct TFastFont {
    QRawFont Raw;
    bool Usable = false;        // every printable ASCII character has a glyph
    quint32 Glyph[128] = {};
    qreal Advance[128] = {};
    int Ascent = 0;
    int Height = 0;
    bool Underline = false;
    bool StrikeOut = false;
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
                for (int I = 0; I < 128; ++I) T->Advance[I] = std::round(Adv[I].x());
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

// Measures and draws runs of text in one font.
class TTextRun {
public:
    explicit TTextRun(const TGdiFont* F) : FFont(F), FFast(FastFont(F)) {}

    int Height() const { return FFast.Height; }
    int Ascent() const { return FFast.Ascent; }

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
    int Width(std::string_view S) const { return static_cast<int>(std::lround(WidthF(S))); }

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
void DrawLine(TDeviceContext* DC, const TTextRun& Run, int X, int Y, std::string_view S, int Width,
              const QRect* Clip)
{
    const QRect Box(X, Y, Width, Run.Height());
    if (DC->S.BkMode == OPAQUE) FillBackground(DC, Clip != nullptr ? (Box & *Clip) : Box);
    if (S.empty()) return;
    QPainter* P = TextPainter(DC);
    if (P == nullptr) return;
    // Clipping a painter costs more than drawing a short text, so it is set
    // only for a line that actually crosses the box.
    const bool NeedClip = Clip != nullptr && !Clip->contains(Box);
    if (NeedClip) {
        if (Clip->isEmpty()) return;
        P->save();
        P->setClipRect(*Clip, Qt::IntersectClip);
    }
    Run.Draw(P, X, Y, S, DC->S.TextColor);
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
        DrawLine(DC, Run, X, Y, L, W, Clip);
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
    DrawLine(DC, Run, Left, Top, Text, W, Clip);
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
