// Internal to the graphics layer: the pixel core that every drawing
// operation goes through. Pixels are RGB32 (0xAARRGGBB, alpha forced to 0xFF
// on every write); raster operations act on the 24 colour bits.
#pragma once

#include "toolkit/GdiInternal.h"

// The operation index of a ternary raster operation (bits 16..23).
constexpr uint8_t RopCode(uint32_t Rop) { return static_cast<uint8_t>((Rop >> 16) & 0xFF); }

// Index bit n holds the result for pattern bit (n >> 2), source bit
// ((n >> 1) & 1) and destination bit (n & 1).
constexpr bool RopUsesPattern(uint8_t Code) { return ((Code >> 4) & 0x0F) != (Code & 0x0F); }
constexpr bool RopUsesSource(uint8_t Code) { return ((Code >> 2) & 0x33) != (Code & 0x33); }
constexpr bool RopUsesDest(uint8_t Code) { return ((Code >> 1) & 0x55) != (Code & 0x55); }

constexpr uint32_t Rop3(uint8_t Code, uint32_t P, uint32_t S, uint32_t D)
{
    switch (Code) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFFu;
    case 0xF0: return P;
    case 0xCC: return S;
    case 0xAA: return D;
    case 0x55: return ~D;
    case 0x5A: return P ^ D;
    case 0x66: return S ^ D;
    case 0x88: return S & D;
    case 0xEE: return S | D;
    case 0x33: return ~S;
    default: break;
    }
    uint32_t R = 0;
    for (int I = 0; I < 8; ++I)
        if ((Code >> I) & 1)
            R |= ((I & 4) ? P : ~P) & ((I & 2) ? S : ~S) & ((I & 1) ? D : ~D);
    return R;
}

// The ternary operation that does what a binary (pen) operation does.
constexpr uint8_t Rop2ToRop3(int Rop2)
{
    const int Code2 = Rop2 - 1;
    uint8_t Code3 = 0;
    for (int I = 0; I < 8; ++I) {
        const int P = (I >> 2) & 1, D = I & 1;
        if ((Code2 >> (P * 2 + D)) & 1) Code3 |= static_cast<uint8_t>(1u << I);
    }
    return Code3;
}

// A half-open rectangle as a QRect; inverted or empty ones give an empty QRect.
inline QRect GdiRect(int Left, int Top, int Right, int Bottom)
{
    if (Right <= Left || Bottom <= Top) return QRect();
    return QRect(Left, Top, Right - Left, Bottom - Top);
}

// What a brush (or pen) contributes as the pattern P of a raster operation.
struct TPatternSource {
    enum TKind : uint8_t { pkNone, pkSolid, pkPattern, pkMonoPattern, pkHatch } Kind = pkNone;
    uint32_t Solid = 0xFF000000u;
    const QImage* Pattern = nullptr;
    uint32_t Fore = 0xFF000000u;    // mono pattern 0 bits, hatch lines
    uint32_t Back = 0xFFFFFFFFu;    // mono pattern 1 bits, opaque hatch gaps
    bool HatchOpaque = true;
    const uint8_t* HatchRows = nullptr;
    int OrgX = 0, OrgY = 0;     // logical pixels, as the pattern's own pixels are
    // The ratio of the surface painted on: a pattern pixel covers the device
    // pixels of one logical pixel (set by the fills themselves).
    qreal Scale = 1;
};

// Fills P from Brush as it paints on DC; false for a null brush.
bool GdiBrushSource(const TDeviceContext* DC, const TGdiBrush* Brush, TPatternSource& P);

// Combines P with the pixels of Area (logical pixels; the part inside the
// surface and the clipping region) by the ternary operation Code.
void GdiFill(TDeviceContext* DC, const QRect& Area, uint8_t Code, const TPatternSource& P);
// A frame Width pixels thick inside Rect, each pixel combined once.
void GdiFrame(TDeviceContext* DC, const TRect& Rect, int Width, uint8_t Code, const TPatternSource& P);
// A line with the selected pen and the binary operation, end point excluded.
void GdiLine(TDeviceContext* DC, int X0, int Y0, int X1, int Y1);
bool GdiPointVisible(const TDeviceContext* DC, int X, int Y);
// Draws the top-left W x H logical pixels of Picture at (X, Y) over what is
// there, as a painter's source-over does, when every pixel of that part is
// either opaque or fully transparent: opaque ones are copied, transparent
// ones leave the pixel below (or show Back, when HasBack). Only a picture of
// the surface's own whole-number ratio in a 32-bit format is taken; false,
// with nothing drawn, for anything else (a pixel partly transparent among
// them), so the caller draws through a painter instead.
bool GdiDrawOpaqueOrClear(TDeviceContext* DC, int X, int Y, int W, int H, const QImage& Picture, bool HasBack,
                          uint32_t Back);

// A source of BitBlt: a rectangle of an image and how its pixels map to the
// destination.
struct TBlitSource {
    const QImage* Image = nullptr;
    QRect Rect;
    enum TMap : uint8_t {
        bmCopy,         // colour to colour
        bmMono,         // mono to mono: white stays, everything else is black
        bmMonoToColor,  // white -> Back, anything else -> Fore
        bmColorToMono   // Key -> white, anything else -> black
    } Map = bmCopy;
    uint32_t Fore = 0xFF000000u, Back = 0xFFFFFFFFu, Key = 0xFFFFFFFFu;
    // Pixels of this colour are left out (transparent drawing).
    bool HasTransparent = false;
    uint32_t Transparent = 0;
    // Pixels of this colour are replaced by ReplaceWith (BrushCopy).
    bool HasReplace = false;
    uint32_t Replace = 0, ReplaceWith = 0;
};

// Copies Source.Rect (logical pixels of the source image, at its own ratio)
// scaled to Dest (nearest pixel) combined by Code with the destination's
// brush and pixels. Between images of the same ratio an unscaled copy moves
// device pixel for device pixel; a source of another ratio is resampled.
void GdiBlit(TDeviceContext* DC, const QRect& Dest, const TBlitSource& Source, uint8_t Code);

// The painter a context keeps open for text, begun on demand, with the
// context's clipping applied.
QPainter* GdiPainter(TDeviceContext* DC);
void GdiEndPainter(TDeviceContext* DC);
