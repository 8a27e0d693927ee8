#include "toolkit/GdiPixels.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

// Same value as Black but another role: this one is or-ed into results to restore the alpha byte,
// which the raster operations may clear.
constexpr uint32_t Opaque = 0xFF000000u;
constexpr uint32_t White = 0xFFFFFFFFu;
constexpr uint32_t Black = 0xFF000000u;

// The % operator keeps the sign of A, so coordinates left of or above a pattern origin need the
// correction: PosMod(-3, 8) is 5, not -3.
inline int PosMod(int A, int N)
{
    const int R = A % N;
    return R < 0 ? R + N : R;
}

inline bool IsWhite(uint32_t P) { return (P & 0xFFFFFFu) == 0xFFFFFFu; }

// Calls Fn for every part of R (already inside the surface) that the
// clipping region lets through.
// R and the parts are device pixels.
template <typename F>
void ForEachVisible(const TDeviceContext* DC, const QRect& R, F&& Fn)
{
    if (!DC->S.HasClip) {
        Fn(R);
        return;
    }
    for (const QRect& C : (GdiScale(DC) == 1 ? DC->S.Clip : GdiDeviceClip(DC))) {
        const QRect I = C & R;
        if (!I.isEmpty()) Fn(I);
    }
}

struct TSurface {
    uint32_t* Bits = nullptr;
    qsizetype Stride = 0;  // in pixels
    QRect Rect;
};

// On false S keeps its defaults and must not be used. The non-const bits() detaches an image that
// shares its data, so writes do not reach other QImage copies; the pointer holds only while the
// image is neither replaced nor detached again.
bool GetSurface(TDeviceContext* DC, TSurface& S)
{
    if (DC->Image == nullptr || DC->Image->isNull()) return false;
    QImage& I = *DC->Image;
    S.Bits = reinterpret_cast<uint32_t*>(I.bits());
    S.Stride = I.bytesPerLine() / 4;
    S.Rect = I.rect();
    return true;
}

// One row of pattern pixels starting at device X; nullopt-like: returns false
// where a hatch gap is transparent.
struct TPatternRow {
    const TPatternSource& P;
    const uint32_t* PatLine = nullptr;
    int PatW = 0;
    uint8_t HatchBits = 0;

    TPatternRow(const TPatternSource& Src, int Y) : P(Src)
    {
        Y = GdiToLogical(P.Scale, Y);
        switch (P.Kind) {
        case TPatternSource::pkPattern:
        case TPatternSource::pkMonoPattern: {
            const int H = P.Pattern->height();
            PatW = P.Pattern->width();
            PatLine = reinterpret_cast<const uint32_t*>(P.Pattern->constScanLine(PosMod(Y - P.OrgY, H)));
            break;
        }
        case TPatternSource::pkHatch:
            HatchBits = P.HatchRows[PosMod(Y - P.OrgY, 8)];
            break;
        default:
            break;
        }
    }

    bool At(int X, uint32_t& Out) const
    {
        if (P.Kind != TPatternSource::pkSolid) X = GdiToLogical(P.Scale, X);
        switch (P.Kind) {
        case TPatternSource::pkSolid:
            Out = P.Solid;
            return true;
        case TPatternSource::pkPattern:
            Out = PatLine[PosMod(X - P.OrgX, PatW)] | Opaque;
            return true;
        case TPatternSource::pkMonoPattern:
            Out = IsWhite(PatLine[PosMod(X - P.OrgX, PatW)]) ? P.Back : P.Fore;
            return true;
        case TPatternSource::pkHatch:
            if ((HatchBits >> PosMod(X - P.OrgX, 8)) & 1) {
                Out = P.Fore;
                return true;
            }
            Out = P.Back;
            return P.HatchOpaque;
        case TPatternSource::pkNone:
            break;
        }
        Out = Black;
        return true;
    }
};

// N pixels of one value: the C library's wide-character fill is the
// vectorized one where a wide character is a 32-bit value.
inline void FillPixels(uint32_t* Dest, int N, uint32_t Value)
{
    // Also guards the cast to size_t below, where a negative count would become a huge one.
    if (N <= 0) return;
    if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
        wchar_t W;
        // Copies the bits instead of converting the number, since wchar_t may be signed and
        // 0xFF...... pixels exceed its positive range.
        std::memcpy(&W, &Value, sizeof W);
        std::wmemset(reinterpret_cast<wchar_t*>(Dest), W, static_cast<size_t>(N));
    } else {
        std::fill_n(Dest, N, Value);
    }
}

// Line points at column 0 of the surface row, and X0 and X1 are surface columns with X1 excluded.
// The caller has already clipped them; nothing is checked here.
void FillRow(uint32_t* Line, int X0, int X1, int Y, uint8_t Code, const TPatternSource& P)
{
    // One value serves the whole row here. An operation that ignores the pattern may come this way
    // with any kind of source, because Pv then cannot affect the result.
    if (P.Kind == TPatternSource::pkSolid || P.Kind == TPatternSource::pkNone || !RopUsesPattern(Code)) {
        const uint32_t Pv = P.Solid;
        switch (Code) {
        case 0xF0: FillPixels(Line + X0, X1 - X0, Pv | Opaque); return;
        case 0x00: std::fill(Line + X0, Line + X1, Black); return;
        case 0xFF: std::fill(Line + X0, Line + X1, White); return;
        case 0xAA: return;
        case 0x5A: {
            // Without its alpha bits the xor leaves the destination's 0xFF alpha intact:
            // 0xFFFFFFFF ^ 0x00FF0000 gives 0xFF00FFFF.
            const uint32_t X = Pv & 0xFFFFFFu;
            for (int I = X0; I < X1; ++I) Line[I] ^= X;
            return;
        }
        case 0x55:
            for (int I = X0; I < X1; ++I) Line[I] = ~Line[I] | Opaque;
            return;
        default:
            // A fill has no source, so an operation that reads one sees zero bits.
            for (int I = X0; I < X1; ++I) Line[I] = Rop3(Code, Pv, 0, Line[I]) | Opaque;
            return;
        }
    }
    const TPatternRow Row(P, Y);
    for (int I = X0; I < X1; ++I) {
        uint32_t Pv;
        if (Row.At(I, Pv)) Line[I] = Rop3(Code, Pv, 0, Line[I]) | Opaque;
    }
}

} // namespace

// P borrows HatchRows and Pattern from the brush, so the brush must outlive it. Colours and origin
// are taken as they are now; after a change to the context P has to be built again. A pattern
// brush without an image and an unhandled style also give false.
bool GdiBrushSource(const TDeviceContext* DC, const TGdiBrush* Brush, TPatternSource& P)
{
    P = TPatternSource{};
    if (Brush == nullptr) return false;
    P.OrgX = DC->S.BrushOrg.X;
    P.OrgY = DC->S.BrushOrg.Y;
    switch (Brush->Style) {
    case BS_SOLID:
        P.Kind = TPatternSource::pkSolid;
        P.Solid = Brush->Color | Opaque;
        return true;
    case BS_HATCHED:
        P.Kind = TPatternSource::pkHatch;
        P.HatchRows = Brush->HatchRows;
        P.Fore = Brush->Color | Opaque;
        P.Back = DC->S.BkColor;
        P.HatchOpaque = DC->S.BkMode == OPAQUE;
        return true;
    case BS_PATTERN:
        if (Brush->Pattern.isNull()) return false;
        P.Pattern = &Brush->Pattern;
        if (Brush->PatternMono) {
            // Black (0) bits take the text colour, white (1) bits the
            // background colour of the context painted on.
            P.Kind = TPatternSource::pkMonoPattern;
            P.Fore = DC->S.TextColor;
            P.Back = DC->S.BkColor;
        } else {
            P.Kind = TPatternSource::pkPattern;
        }
        return true;
    default:
        return false;
    }
}

const QRegion& GdiDeviceClip(const TDeviceContext* DC)
{
    const qreal Scale = GdiScale(DC);
    if (DC->DeviceClipSerial != DC->ClipSerial || DC->DeviceClipScale != Scale) {
        QRegion R;
        for (const QRect& C : DC->S.Clip) R += GdiToDevice(Scale, C);
        DC->DeviceClip = R;
        DC->DeviceClipSerial = DC->ClipSerial;
        DC->DeviceClipScale = Scale;
    }
    return DC->DeviceClip;
}

void GdiFill(TDeviceContext* DC, const QRect& Area, uint8_t Code, const TPatternSource& P)
{
    TSurface S;
    if (Area.isEmpty() || !GetSurface(DC, S)) return;
    const qreal Scale = GdiScale(DC);
    const QRect Logical = Area & GdiSurface(DC);
    if (Logical.isEmpty()) return;
    if (Code != 0xAA) GdiDamage(DC, Logical);
    const QRect R = GdiToDevice(Scale, Logical) & S.Rect;
    TPatternSource Scaled = P;
    Scaled.Scale = Scale;
    ForEachVisible(DC, R, [&](const QRect& C) {
        for (int Y = C.top(); Y <= C.bottom(); ++Y)
            FillRow(S.Bits + Y * S.Stride, C.left(), C.right() + 1, Y, Code, Scaled);
    });
}

void GdiFrame(TDeviceContext* DC, const TRect& Rect, int Width, uint8_t Code, const TPatternSource& P)
{
    if (IsRectEmpty(Rect) || Width < 1) return;
    // Half the size, rounded up, is enough for two bands to cover everything. For a rectangle 5
    // wide and Width 4, W is 3: the left band takes columns 0 to 2 and the right one starts at
    // max(3, 2) = 3.
    const int W = std::min(Width, (Rect.Right - Rect.Left + 1) / 2);
    const int H = std::min(Width, (Rect.Bottom - Rect.Top + 1) / 2);
    // Top and bottom bands span the full width; the side bands fit between
    // them, so no pixel is combined twice (which would undo an xor).
    GdiFill(DC, GdiRect(Rect.Left, Rect.Top, Rect.Right, Rect.Top + H), Code, P);
    // The max keeps this band below the top one. For a rectangle one pixel high it becomes empty,
    // so the single row is combined once.
    GdiFill(DC, GdiRect(Rect.Left, std::max(Rect.Top + H, Rect.Bottom - H), Rect.Right, Rect.Bottom), Code, P);
    // When the top and bottom bands already meet, top is not less than bottom here, and GdiRect
    // yields an empty area that GdiFill ignores.
    GdiFill(DC, GdiRect(Rect.Left, Rect.Top + H, Rect.Left + W, Rect.Bottom - H), Code, P);
    GdiFill(DC, GdiRect(std::max(Rect.Left + W, Rect.Right - W), Rect.Top + H, Rect.Right, Rect.Bottom - H), Code, P);
}

bool GdiDrawOpaqueOrClear(TDeviceContext* DC, int X, int Y, int W, int H, const QImage& Picture, bool HasBack,
                          uint32_t Back)
{
    TSurface S;
    if (W <= 0 || H <= 0 || !GetSurface(DC, S)) return false;
    const qreal Scale = GdiScale(DC);
    if (Picture.devicePixelRatio() != Scale || Scale != std::floor(Scale)) return false;
    const QImage::Format F = Picture.format();
    const bool Opaque = F == QImage::Format_RGB32;
    if (!Opaque && F != QImage::Format_ARGB32 && F != QImage::Format_ARGB32_Premultiplied) return false;
    const QRect From = QRect(0, 0, GdiToDevice(Scale, W), GdiToDevice(Scale, H)) & Picture.rect();
    if (From.isEmpty()) return true;
    if (!Opaque)
        for (int J = 0; J < From.height(); ++J) {
            const auto* Row = reinterpret_cast<const uint32_t*>(Picture.constScanLine(J));
            for (int I = 0; I < From.width(); ++I) {
                const uint32_t A = Row[I] >> 24;
                if (A != 0 && A != 0xFF) return false;
            }
        }
    // An opaque source pixel replaces the destination's whatever its format
    // (premultiplied or not, with alpha or without), a clear one keeps it.
    const QRect Logical = QRect(X, Y, W, H) & GdiSurface(DC);
    if (Logical.isEmpty()) return true;
    GdiDamage(DC, Logical);
    const QPoint At(GdiToDevice(Scale, X), GdiToDevice(Scale, Y));
    const QRect To = From.translated(At) & S.Rect;
    const uint32_t Fill = Back | 0xFF000000u;
    ForEachVisible(DC, To, [&](const QRect& C) {
        for (int Yd = C.top(); Yd <= C.bottom(); ++Yd) {
            const auto* Src = reinterpret_cast<const uint32_t*>(Picture.constScanLine(Yd - At.y())) - At.x();
            uint32_t* Dst = S.Bits + Yd * S.Stride;
            for (int Xd = C.left(); Xd <= C.right(); ++Xd) {
                const uint32_t P = Src[Xd];
                if (Opaque || (P >> 24) != 0) Dst[Xd] = P | 0xFF000000u;
                else if (HasBack) Dst[Xd] = Fill;
            }
        }
    });
    return true;
}

bool GdiPointVisible(const TDeviceContext* DC, int X, int Y)
{
    if (DC->Image == nullptr || !GdiSurface(DC).contains(X, Y)) return false;
    return !DC->S.HasClip || DC->S.Clip.contains(QPoint(X, Y));
}

void GdiLine(TDeviceContext* DC, int X0, int Y0, int X1, int Y1)
{
    const TGdiPen* Pen = DC->S.Pen;
    if (Pen == nullptr || Pen->Style == PS_NULL || (X0 == X1 && Y0 == Y1)) return;
    const uint8_t Code = Rop2ToRop3(DC->S.Rop2);
    TPatternSource P;
    P.Kind = TPatternSource::pkSolid;
    P.Solid = Pen->Color;
    const int W = Pen->Width;
    // Styled pens exist only one pixel wide; wider ones draw solid.
    const bool Styled = W == 1 && Pen->Style >= PS_DASH && Pen->Style <= PS_DASHDOTDOT;
    const int Lo = W / 2;

    if (!Styled && (X0 == X1 || Y0 == Y1)) {
        if (Y0 == Y1) {
            const int A = X1 > X0 ? X0 : X1 + 1;
            const int B = X1 > X0 ? X1 : X0 + 1;
            GdiFill(DC, QRect(A, Y0 - Lo, B - A, W), Code, P);
        } else {
            const int A = Y1 > Y0 ? Y0 : Y1 + 1;
            const int B = Y1 > Y0 ? Y1 : Y0 + 1;
            GdiFill(DC, QRect(X0 - Lo, A, W, B - A), Code, P);
        }
        return;
    }

    // Dash patterns (on, off, ...) in pixels; the pattern starts again with
    // every segment.
    static const int Dash[] = {18, 6}, Dot[] = {3, 3}, DashDot[] = {9, 6, 3, 6}, DashDotDot[] = {9, 3, 3, 3, 3, 3};
    const int* Style = nullptr;
    int StyleLen = 0;
    switch (Styled ? Pen->Style : PS_SOLID) {
    case PS_DASH: Style = Dash; StyleLen = 2; break;
    case PS_DOT: Style = Dot; StyleLen = 2; break;
    case PS_DASHDOT: Style = DashDot; StyleLen = 4; break;
    case PS_DASHDOTDOT: Style = DashDotDot; StyleLen = 6; break;
    default: break;
    }
    int StyleIndex = 0, StyleLeft = Style != nullptr ? Style[0] : 0;

    TSurface S;
    if (!GetSurface(DC, S)) return;
    GdiDamage(DC, QRect(QPoint(std::min(X0, X1) - Lo, std::min(Y0, Y1) - Lo),
                        QPoint(std::max(X0, X1) - Lo + W - 1, std::max(Y0, Y1) - Lo + W - 1)) & GdiSurface(DC));
    const qreal Scale = GdiScale(DC);
    if (Scale != 1 && Style == nullptr) {
        // A slanted solid line on a scaled surface is stepped in device
        // pixels, from the device centre of its first logical pixel towards
        // that of its end, with a square pen as wide as the logical one, so
        // that it is as smooth as the device allows rather than a staircase
        // of logical pixels.
        const int Pen = std::max(1, static_cast<int>(std::lround(W * Scale)));
        const auto Centre = [&](int V) { return (GdiToDevice(Scale, V - Lo) + GdiToDevice(Scale, V - Lo + W)) / 2; };
        int DXs = Centre(X0), DYs = Centre(Y0);
        const int EX = Centre(X1), EY = Centre(Y1);
        const int DDX = std::abs(EX - DXs), DDY = std::abs(EY - DYs);
        const int SSX = DXs < EX ? 1 : -1, SSY = DYs < EY ? 1 : -1;
        int E = DDX - DDY;
        const int Back = Pen / 2;
        // The pen's squares overlap: each pixel is combined once (an xor
        // drawn twice would undo itself).
        QRegion Line;
        while (DXs != EX || DYs != EY) {
            Line += QRect(DXs - Back, DYs - Back, Pen, Pen);
            const int E2 = 2 * E;
            if (E2 > -DDY) { E -= DDY; DXs += SSX; }
            if (E2 < DDX) { E += DDX; DYs += SSY; }
        }
        Line &= DC->S.HasClip ? GdiDeviceClip(DC) & S.Rect : QRegion(S.Rect);
        for (const QRect& C : Line)
            for (int Y = C.top(); Y <= C.bottom(); ++Y)
                for (int X = C.left(); X <= C.right(); ++X) {
                    uint32_t& Px = S.Bits[Y * S.Stride + X];
                    Px = Rop3(Code, P.Solid, 0, Px) | Opaque;
                }
        return;
    }
    const int DX = std::abs(X1 - X0), DY = std::abs(Y1 - Y0);
    const int SX = X0 < X1 ? 1 : -1, SY = Y0 < Y1 ? 1 : -1;
    int Err = DX - DY;
    int X = X0, Y = Y0;
    while (X != X1 || Y != Y1) {
        bool On = true;
        if (Style != nullptr) {
            On = (StyleIndex % 2) == 0;
            if (--StyleLeft == 0) {
                StyleIndex = (StyleIndex + 1) % StyleLen;
                StyleLeft = Style[StyleIndex];
            }
        }
        if (On) {
            if (W == 1 && Scale == 1) {
                if (GdiPointVisible(DC, X, Y)) {
                    uint32_t& Px = S.Bits[Y * S.Stride + X];
                    Px = Rop3(Code, P.Solid, 0, Px) | Opaque;
                }
            } else {
                GdiFill(DC, QRect(X - Lo, Y - Lo, W, W), Code, P);
            }
        }
        const int E2 = 2 * Err;
        if (E2 > -DY) { Err -= DY; X += SX; }
        if (E2 < DX) { Err += DX; Y += SY; }
    }
}

void GdiBlit(TDeviceContext* DC, const QRect& Dest, const TBlitSource& Source, uint8_t Code)
{
    TSurface S;
    if (Dest.isEmpty() || Source.Image == nullptr || Source.Image->isNull() || !GetSurface(DC, S)) return;
    const QRect Logical = Dest & GdiSurface(DC);
    if (Logical.isEmpty()) return;
    GdiDamage(DC, Logical);
    // From here on every rectangle is in device pixels.
    const qreal DestScale = GdiScale(DC), SourceScale = Source.Image->devicePixelRatio();
    const QRect R = GdiToDevice(DestScale, Logical) & S.Rect;
    if (R.isEmpty()) return;
    const QRect DestDevice = GdiToDevice(DestScale, Dest);
    const bool SameSize = Source.Rect.size() == Dest.size();
    // Same ratio, same logical size: device pixel for device pixel, even
    // where rounding gives the two rectangles' edges different spans.
    const QRect SourceRect = SourceScale == DestScale && SameSize
                                 ? QRect(QPoint(GdiToDevice(SourceScale, Source.Rect.left()),
                                                GdiToDevice(SourceScale, Source.Rect.top())),
                                         DestDevice.size())
                                 : GdiToDevice(SourceScale, Source.Rect);
    if (SourceRect.isEmpty()) return;

    // Reading from the image being written: work from a copy of the source.
    QImage Copy;
    const QImage* Img = Source.Image;
    QRect SR = SourceRect;
    if (Img == DC->Image) {
        const QRect Part = SR & Img->rect();
        if (Part.isEmpty()) return;
        Copy = Img->copy(Part);
        Img = &Copy;
        SR.translate(-Part.left(), -Part.top());
    }
    const QRect SrcBounds = Img->rect();
    const bool Stretch = SR.width() != DestDevice.width() || SR.height() != DestDevice.height();

    TPatternSource Scaled;
    const bool UsesP = RopUsesPattern(Code);
    if (UsesP && !GdiBrushSource(DC, DC->S.Brush, Scaled)) return;
    Scaled.Scale = DestScale;

    auto MapPixel = [&](uint32_t V, uint32_t& Out) -> bool {
        if (Source.HasTransparent && (V & 0xFFFFFFu) == (Source.Transparent & 0xFFFFFFu)) return false;
        switch (Source.Map) {
        case TBlitSource::bmCopy: Out = V | Opaque; break;
        case TBlitSource::bmMono: Out = IsWhite(V) ? White : Black; break;
        case TBlitSource::bmMonoToColor: Out = IsWhite(V) ? Source.Back : Source.Fore; break;
        case TBlitSource::bmColorToMono: Out = (V & 0xFFFFFFu) == (Source.Key & 0xFFFFFFu) ? White : Black; break;
        }
        if (Source.HasReplace && (V & 0xFFFFFFu) == (Source.Replace & 0xFFFFFFu)) Out = Source.ReplaceWith | Opaque;
        return true;
    };

    const bool Plain = Code == 0xCC && !Stretch && Source.Map == TBlitSource::bmCopy && !Source.HasTransparent &&
                       !Source.HasReplace;
    ForEachVisible(DC, R, [&](const QRect& C) {
        for (int Y = C.top(); Y <= C.bottom(); ++Y) {
            const int SYp = SR.top() + (Stretch ? static_cast<int>((static_cast<int64_t>(Y - DestDevice.top()) * SR.height()) / DestDevice.height())
                                                : Y - DestDevice.top());
            if (SYp < SrcBounds.top() || SYp > SrcBounds.bottom()) continue;
            const auto* SrcLine = reinterpret_cast<const uint32_t*>(Img->constScanLine(SYp));
            uint32_t* Line = S.Bits + Y * S.Stride;
            if (Plain) {
                // Same size, straight copy: clamp to the source and move the row.
                const int X0 = std::max(C.left(), DestDevice.left() + SrcBounds.left() - SR.left());
                const int X1 = std::min(C.right() + 1, DestDevice.left() + SrcBounds.right() + 1 - SR.left());
                for (int X = X0; X < X1; ++X) Line[X] = SrcLine[SR.left() + X - DestDevice.left()] | Opaque;
                continue;
            }
            const TPatternRow Row(Scaled, Y);
            for (int X = C.left(); X <= C.right(); ++X) {
                const int SXp = SR.left() + (Stretch ? static_cast<int>((static_cast<int64_t>(X - DestDevice.left()) * SR.width()) / DestDevice.width())
                                                     : X - DestDevice.left());
                if (SXp < SrcBounds.left() || SXp > SrcBounds.right()) continue;
                uint32_t Sv = 0;
                if (!MapPixel(SrcLine[SXp], Sv)) continue;
                uint32_t Pv = 0;
                if (UsesP && !Row.At(X, Pv)) continue;
                Line[X] = Rop3(Code, Pv, Sv, Line[X]) | Opaque;
            }
        }
    });
}
