// The toolkit's graphics layer: a GDI-like device context over an image, the
// GDI objects (brushes, pens, fonts, bitmaps, regions) and the classic
// wrappers TBrush, TPen, TBitmap and TCanvas.
//
// Index
//   1. handles, colour references and constants
//   2. device contexts (creation, attributes, clipping)
//   3. GDI objects
//   4. drawing: PatBlt, FillRect, lines, BitBlt, DrawEdge, DrawFocusRect
//   5. text: TextOut, measuring, text metrics
//   6. TBrush, TPen, TBitmap, TCanvas
//
// Coordinates are logical pixels of the target image; a device context has
// no mapping modes, no window or viewport origin. Rectangles are half open
// (Right and Bottom excluded) as everywhere in the toolkit. An image may hold
// several device pixels per logical one (its device pixel ratio: a window's
// image has its screen's, bitmaps and image lists the screens' highest):
// then every operation covers the device pixels of the logical ones it
// draws, so a picture is the same at any ratio, only sharper; text is drawn
// at the device resolution, measured in logical pixels as at a ratio of 1.
//
// Pixels: every drawing operation except text writes the target's pixels
// itself, so fills, raster operations and lines give exactly the pixels the
// classic API gives, with no anti-aliasing. Text goes through one QPainter
// that a device context opens on its image at the first text call and keeps
// open while the context lives (opening a painter per call costs more than
// drawing a short cell text); GdiFlush (GraphicsQt.h) ends it early. Each
// font keeps the shaped glyphs of the texts it drew or measured last, so a
// repaint of the same cells neither shapes nor measures again.
//
// This header is free of Qt: grid code includes it. Toolkit sources that need
// the image behind a context include toolkit/GraphicsQt.h.
#pragma once

#include "toolkit/Classes.h"
#include "toolkit/Font.h"
#include "toolkit/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// --- 1. handles, colour references and constants ---------------------------------

struct TDeviceContext;
class TGdiObject;

// A device context. Created by CreateCompatibleDC, GetScreenDC or (for an
// image of a toolkit control) CreateImageDC in GraphicsQt.h.
using HDC = TDeviceContext*;
// Every GDI object handle is one type, as in the classic API without STRICT:
// SelectObject returns the previously selected object of the same kind.
using HGDIOBJ = TGdiObject*;
using HBRUSH = TGdiObject*;
using HPEN = TGdiObject*;
using HFONT = TGdiObject*;
using HBITMAP = TGdiObject*;
using HRGN = TGdiObject*;

// An RGB colour 0x00BBGGRR (system colours already resolved).
using COLORREF = uint32_t;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// A width (cx) and a height (cy).
struct TSize {
    // The width.
    int cx = 0;
    // The height.
    int cy = 0;
    // Both equal.
    friend bool operator==(const TSize&, const TSize&) = default;
};

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Binary raster operations of pens and of brush-filled shapes (SetROP2).
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Ternary raster operations (PatBlt, BitBlt). Any of the 256 codes works: the
// operation index in bits 16..23 is evaluated bit by bit.
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCPAINT = 0x00EE0086;
constexpr uint32_t SRCAND = 0x008800C6;
constexpr uint32_t SRCINVERT = 0x00660046;
constexpr uint32_t SRCERASE = 0x00440328;
constexpr uint32_t NOTSRCCOPY = 0x00330008;
constexpr uint32_t NOTSRCERASE = 0x001100A6;
constexpr uint32_t MERGECOPY = 0x00C000CA;
constexpr uint32_t MERGEPAINT = 0x00BB0226;
constexpr uint32_t PATCOPY = 0x00F00021;
constexpr uint32_t PATPAINT = 0x00FB0A09;
constexpr uint32_t PATINVERT = 0x005A0049;
constexpr uint32_t DSTINVERT = 0x00550009;
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;

// Brush styles (LOGBRUSH.lbStyle) and hatch kinds.
constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
constexpr int BS_HOLLOW = BS_NULL;
constexpr int BS_HATCHED = 2;
constexpr int BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// Region kinds returned by the clipping and region functions; RGN_ERROR is
// the classic ERROR (0).
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// CombineRgn modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Text alignment (SetTextAlign).
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;

// DrawEdge edge kinds and side flags.
constexpr unsigned BDR_RAISEDOUTER = 0x0001;
constexpr unsigned BDR_SUNKENOUTER = 0x0002;
constexpr unsigned BDR_RAISEDINNER = 0x0004;
constexpr unsigned BDR_SUNKENINNER = 0x0008;
constexpr unsigned BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER;
constexpr unsigned BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER;
constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr unsigned BF_LEFT = 0x0001;
constexpr unsigned BF_TOP = 0x0002;
constexpr unsigned BF_RIGHT = 0x0004;
constexpr unsigned BF_BOTTOM = 0x0008;
constexpr unsigned BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr unsigned BF_TOPRIGHT = BF_TOP | BF_RIGHT;
constexpr unsigned BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
constexpr unsigned BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr unsigned BF_MIDDLE = 0x0800;
constexpr unsigned BF_ADJUST = 0x2000;
constexpr unsigned BF_FLAT = 0x4000;
constexpr unsigned BF_MONO = 0x8000;

// Text metrics of the font selected into a context. Our fonts are drawn
// without synthesised bold, so the overhang is always 0.
struct TTextMetric {
    int tmHeight = 0;           // ascent + descent
    // Above the baseline, below it.
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;  // tmHeight minus the em height
    // The leading the font suggests between lines.
    int tmExternalLeading = 0;
    // The average and widest character widths.
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    // 400 normal, 700 bold.
    int tmWeight = 400;
    // Always 0 (see above).
    int tmOverhang = 0;
    // The font's styles and whether its characters share one width.
    bool tmItalic = false;
    bool tmUnderlined = false;
    bool tmStruckOut = false;
    bool tmFixedPitch = false;
};

// --- 2. device contexts --------------------------------------------------------------

// A memory context compatible with DC (DC may be nullptr): it draws into the
// bitmap selected into it, a 1 x 1 monochrome one until SelectObject selects
// another (CreateCompatibleBitmap).
HDC CreateCompatibleDC(HDC DC);
// Frees a context made by CreateCompatibleDC or CreateImageDC. Objects
// selected into it are not freed (they never belong to a context).
bool DeleteDC(HDC DC);

// The screen's context (the classic GetDC of the desktop window): a 1 x 1
// surface used for measuring text. Every GetScreenDC must be paired with a
// ReleaseScreenDC; the context's attributes start from their defaults.
HDC GetScreenDC();
// Gives back a context GetScreenDC handed out.
void ReleaseScreenDC(HDC DC);

COLORREF SetTextColor(HDC DC, COLORREF Color);   // returns the previous colour
// The context's text colour.
COLORREF GetTextColor(HDC DC);
// The background colour of text, hatches and pattern brushes; returns the
// previous one.
COLORREF SetBkColor(HDC DC, COLORREF Color);
// The background colour.
COLORREF GetBkColor(HDC DC);
int SetBkMode(HDC DC, int Mode);                 // TRANSPARENT or OPAQUE; returns the previous
// The background mode.
int GetBkMode(HDC DC);
int SetROP2(HDC DC, int Rop2);                   // R2_*; returns the previous
// The raster operation of pens and filled shapes.
int GetROP2(HDC DC);
// The device pixel where the pattern of a pattern or hatch brush starts.
bool SetBrushOrgEx(HDC DC, int X, int Y, TPoint* Old);
// The brush origin.
bool GetBrushOrgEx(HDC DC, TPoint* Org);
// The pen position that MoveToEx sets and LineTo moves.
bool GetCurrentPositionEx(HDC DC, TPoint* Pos);
unsigned SetTextAlign(HDC DC, unsigned Align);   // TA_*; returns the previous
// The text alignment.
unsigned GetTextAlign(HDC DC);

// Clipping. A context starts with no clipping region: everything inside the
// image may be drawn. The region is kept in device pixels.
// Takes the rectangle out of the clipping region; returns the region kind.
int ExcludeClipRect(HDC DC, int Left, int Top, int Right, int Bottom);
// Narrows the clipping region to the rectangle; returns the region kind.
int IntersectClipRect(HDC DC, int Left, int Top, int Right, int Bottom);
// Copies Rgn into the context's clipping region; nullptr removes clipping.
int SelectClipRgn(HDC DC, HRGN Rgn);
// The smallest rectangle around the visible part; the whole surface without
// a clipping region.
int GetClipBox(HDC DC, TRect& Rect);
// Copies the clipping region into Rgn: 1 when there is one, 0 when there is
// none (Rgn unchanged), -1 on error.
int GetClipRgn(HDC DC, HRGN Rgn);
// Whether any of the rectangle lies inside the clipping region.
bool RectVisible(HDC DC, const TRect& Rect);
// Whether the point lies inside the clipping region.
bool PtVisible(HDC DC, int X, int Y);

// Saves the attributes, selections and clipping region; RestoreDC(DC, -1)
// returns to the last saved state, a positive level to that state.
int SaveDC(HDC DC);
// Returns to a state SaveDC saved.
bool RestoreDC(HDC DC, int SavedDC);

// --- 3. GDI objects ------------------------------------------------------------------

// A brush of one colour.
HBRUSH CreateSolidBrush(COLORREF Color);
// A hatched brush (HS_*) in Color over the background colour.
HBRUSH CreateHatchBrush(int Hatch, COLORREF Color);
// A brush that repeats the bitmap's pixels (copied now, so the bitmap may be
// changed or freed afterwards). A monochrome bitmap makes a two-colour
// brush: its black (0) pixels take the text colour and its white (1) pixels
// the background colour of the context it paints on.
HBRUSH CreatePatternBrush(HBITMAP Bitmap);
HPEN CreatePen(int Style, int Width, COLORREF Color);
// A colour bitmap of the given size (black), to be selected into a memory
// context; Width or Height 0 gives a 1 x 1 monochrome bitmap as the classic
// call does.
HBITMAP CreateCompatibleBitmap(HDC DC, int Width, int Height);
// A monochrome bitmap (Planes 1, BitsPerPixel 1) from rows of bits, each row
// padded to 16 bits, most significant bit first, 1 = white; or, with
// Bits nullptr, a black bitmap of any depth.
HBITMAP CreateBitmap(int Width, int Height, unsigned Planes, unsigned BitsPerPixel, const void* Bits);
HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom);
HRGN CreateRectRgnIndirect(const TRect& Rect);
// Dest becomes Src1 combined with Src2 (RGN_*); returns the region kind.
int CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, int Mode);
// The region becomes the rectangle.
bool SetRectRgn(HRGN Rgn, int Left, int Top, int Right, int Bottom);
// Moves the region; returns its kind.
int OffsetRgn(HRGN Rgn, int DX, int DY);
// Whether the point lies inside the region.
bool PtInRegion(HRGN Rgn, int X, int Y);
// The smallest rectangle around the region; returns its kind.
int GetRgnBox(HRGN Rgn, TRect& Rect);
// One of the stock objects (WHITE_BRUSH, ...); never freed.
HGDIOBJ GetStockObject(int Index);
// Selects a brush, pen, font or bitmap (memory contexts only; a bitmap can be
// selected into one context at a time) and returns the previous object of
// the kind; selecting a region copies it into the clipping region and
// returns the region. nullptr on error.
HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object);
// Frees an object. Stock objects are never freed (false). An object still
// selected into a context (or kept by SaveDC) is freed when the last context
// lets go of it; a SelectObject that lets go of it returns the stock object
// of its kind instead, so that selecting the result back stays safe.
bool DeleteObject(HGDIOBJ Object);
// Kept for the classic brush-origin reset sequence; a pattern brush here is
// always aligned by the context's brush origin, so this only checks Object.
bool UnrealizeObject(HGDIOBJ Object);

// --- 4. drawing ------------------------------------------------------------------------

// Combines the selected brush (the pattern P) with the pixels (D) over the
// rectangle (X, Y, Width, Height) by a ternary raster operation. A zero or
// negative width or height draws nothing.
bool PatBlt(HDC DC, int X, int Y, int Width, int Height, uint32_t Rop);
// Fills Rect with Brush (PATCOPY), leaving the selected brush alone.
int FillRect(HDC DC, const TRect& Rect, HBRUSH Brush);
// A one-pixel frame inside Rect in Brush.
int FrameRect(HDC DC, const TRect& Rect, HBRUSH Brush);
// Inverts the pixels inside Rect.
bool InvertRect(HDC DC, const TRect& Rect);

// Lines with the selected pen and the context's raster operation (SetROP2).
// A line omits its end point. A wide pen draws a horizontal or vertical line
// Width pixels across (from Width / 2 above or left of it), with flat ends;
// dash and dot styles exist only for one-pixel pens.
bool MoveToEx(HDC DC, int X, int Y, TPoint* Old);
// A line from the pen position to (X, Y), which becomes the position.
bool LineTo(HDC DC, int X, int Y);
// Lines through Count points.
bool Polyline(HDC DC, const TPoint* Points, int Count);
// Count polylines; Counts[i] points each, taken one after another.
bool PolyPolyline(HDC DC, const TPoint* Points, const uint32_t* Counts, int Count);
// A frame with the pen (Width pixels inside the rectangle) around an interior
// filled with the brush, both combined by the context's raster operation;
// with the null pen the filled shape loses its last column and row.
bool Rectangle(HDC DC, int Left, int Top, int Right, int Bottom);
// Sets one pixel; returns the colour set (CLR_INVALID outside the surface or
// the clipping region).
COLORREF SetPixel(HDC DC, int X, int Y, COLORREF Color);
// CLR_INVALID outside the surface or outside the clipping region.
COLORREF GetPixel(HDC DC, int X, int Y);

// Copies the source rectangle (XSrc, YSrc, Width, Height) of Src onto Dest
// at (X, Y) combined by a ternary raster operation with the destination's
// brush (operations that use no source allow Src = nullptr). A monochrome
// source becomes the destination's text colour (black pixels) and
// background colour (white pixels). Source and destination may overlap.
bool BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int XSrc, int YSrc, uint32_t Rop);
// As BitBlt, scaling the source rectangle to the destination rectangle
// (nearest pixel).
bool StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int XSrc, int YSrc, int WSrc,
                int HSrc, uint32_t Rop);

// Draws a one- or two-line 3D edge on the sides of Rect named by the BF_
// flags. The outer line of a raised edge is 3D light on top and left, 3D dark
// shadow on bottom and right; the inner line button highlight and button
// shadow; sunken edges the reverse. Only one of the two kinds given: that
// line is drawn at the border of Rect. BF_FLAT draws the outer line in button
// shadow and the inner one in button face; BF_MONO both in the window frame
// and window colours. BF_MIDDLE fills the rest with button face (window with
// BF_MONO). BF_ADJUST shrinks Rect by the lines drawn on the named sides.
bool DrawEdge(HDC DC, TRect& Rect, unsigned Edge, unsigned Flags);
// A dotted one-pixel frame inside Rect combined by xor with the pixels:
// where X + Y is even (counted from the brush origin) with the text colour,
// elsewhere with the background colour; so with text white and background
// black every other pixel is inverted. Drawing the same rectangle twice
// restores the pixels.
bool DrawFocusRect(HDC DC, const TRect& Rect);

// --- 5. text -----------------------------------------------------------------------------

// Draws Text (UTF-8) with the selected font in the text colour, placed by the
// context's text alignment (TA_LEFT | TA_TOP: (X, Y) is the top-left corner of
// the text box). With background mode OPAQUE the text box is filled with the
// background colour first.
bool TextOut(HDC DC, int X, int Y, const std::string& Text);
// Width and height (the font's ascent + descent) of Text in the selected font.
bool GetTextExtentPoint32(HDC DC, const std::string& Text, TSize& Size);
bool GetTextMetrics(HDC DC, TTextMetric& Metric);

// The font object that draws Font (cached: the same description gives the
// same object, which is owned by the cache and need not be deleted; deleting
// it does nothing).
HFONT FontHandle(const TFont& Font);

// --- 6. TBrush, TPen, TBitmap, TCanvas ------------------------------------------------------

class TBitmap;
class TCanvas;

// Raised by TBitmap when a named resource does not exist.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// Raised when an image file or resource cannot be read or written.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// A brush's fill: solid, none (bsClear), or a hatch.
enum TBrushStyle : uint8_t {
    bsSolid = 0, bsClear = 1, bsHorizontal = 2, bsVertical = 3, bsFDiagonal = 4, bsBDiagonal = 5,
    bsCross = 6, bsDiagCross = 7
};

// The brush of a canvas. A brush with a Bitmap paints that bitmap's pattern
// (Style is then ignored); the bitmap is referenced, not owned, and read when
// the brush handle is made.
class TBrush : public TPersistent {
public:
    TBrush();
    ~TBrush() override;
    std::string ClassName() const override { return "TBrush"; }

    // The brush's colour.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // The fill; ignored while Bitmap is set.
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value);
    // The pattern bitmap; nullptr for none.
    TBitmap* Bitmap() const { return FBitmap; }
    void SetBitmap(TBitmap* Value);
    // The GDI brush for the current settings, made on first use after a
    // change and owned by the brush.
    HBRUSH Handle();

    void Assign(const TPersistent* Source) override;

    // Fired after every change of the brush.
    TNotifyEvent OnChange;

private:
    void Changed();
    void FreeHandle();
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    TBitmap* FBitmap = nullptr;
    HBRUSH FHandle = nullptr;
};

// A pen's line: solid, dashed or dotted (one-pixel pens), none, or inside
// the frame of a shape.
enum TPenStyle : uint8_t {
    psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4, psClear = 5, psInsideFrame = 6
};

// How a pen's pixels combine with those under them (pmCopy paints, pmXor
// inverts what it draws twice away, ...).
enum TPenMode : uint8_t {
    pmBlack = 0, pmWhite = 1, pmNop = 2, pmNot = 3, pmCopy = 4, pmNotCopy = 5, pmMergePenNot = 6,
    pmMaskPenNot = 7, pmMergeNotPen = 8, pmMaskNotPen = 9, pmMerge = 10, pmNotMerge = 11, pmMask = 12,
    pmNotMask = 13, pmXor = 14, pmNotXor = 15
};

// The R2_ raster operation of a pen mode.
int PenModeToRop2(TPenMode Mode);

// The pen of a canvas.
class TPen : public TPersistent {
public:
    TPen();
    ~TPen() override;
    std::string ClassName() const override { return "TPen"; }

    // The pen's colour.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // The width in pixels.
    int Width() const { return FWidth; }
    void SetWidth(int Value);            // at least 1
    // The line style.
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    // How the pen combines with the pixels.
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode Value);
    // The GDI pen for the current settings, owned by the pen.
    HPEN Handle();

    void Assign(const TPersistent* Source) override;

    // Fired after every change of the pen.
    TNotifyEvent OnChange;

private:
    void Changed();
    void FreeHandle();
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
    HPEN FHandle = nullptr;
};

// A drawing surface with a brush, a pen and a font over a device context.
// The canvas selects its brush, pen and font into the context when an
// operation needs them (and Handle() selects all three), so changing
// Brush()->Color() and then calling a GDI function on Handle() sees the new
// colour. Selecting the font sets the text colour to the font's colour;
// selecting the brush sets the background colour to the brush colour and
// the background mode to OPAQUE for a solid brush, TRANSPARENT otherwise.
class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;
    std::string ClassName() const override { return "TCanvas"; }

    // The device context with brush, pen and font selected; nullptr while no
    // context is bound.
    HDC Handle();
    // Binds the canvas to a context it does not own (nullptr unbinds). The
    // old context may keep the canvas's brush and pen selected: it holds its
    // own reference to them, so either may be freed first.
    void SetHandle(HDC Value);
    bool HandleAllocated() const { return FHandle != nullptr; }

    // The canvas's brush, pen and font; setting one copies Value.
    TBrush* Brush() const { return FBrush.get(); }
    // The pen.
    TPen* Pen() const { return FPen.get(); }
    // The font.
    TFont* Font() const { return FFont.get(); }
    // Copies Value into the brush, pen or font.
    void SetBrush(const TBrush* Value) { FBrush->Assign(Value); }
    void SetPen(const TPen* Value) { FPen->Assign(Value); }
    void SetFont(const TFont* Value) { FFont->Assign(Value); }

    // The pen position that MoveTo sets and LineTo moves.
    TPoint PenPos();
    void SetPenPos(TPoint Value);
    // Raster operation of Draw and CopyRect (SRCCOPY by default).
    uint32_t CopyMode() const { return FCopyMode; }
    void SetCopyMode(uint32_t Value) { FCopyMode = Value; }
    // The visible part of the surface (GetClipBox).
    TRect ClipRect();

    // Fills Rect with the brush.
    void FillRect(const TRect& Rect);
    // A one-pixel frame inside Rect in the brush.
    void FrameRect(const TRect& Rect);
    // A rectangle framed with the pen and filled with the brush.
    void Rectangle(int Left, int Top, int Right, int Bottom);
    void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
    // Moves the pen, or draws a line to (X, Y) with it.
    void MoveTo(int X, int Y);
    // A line from the pen position to (X, Y).
    void LineTo(int X, int Y);
    // Lines through the points.
    void Polyline(const std::vector<TPoint>& Points);
    // Text at (X, Y) in the font, over the brush colour unless the brush is
    // clear.
    void TextOut(int X, int Y, const std::string& Text);
    // The size of Text in the font, and its width or height alone.
    TSize TextExtent(const std::string& Text);
    int TextWidth(const std::string& Text) { return TextExtent(Text).cx; }
    int TextHeight(const std::string& Text) { return TextExtent(Text).cy; }
    // Draws the bitmap with its top-left corner at (X, Y). A Transparent
    // bitmap leaves the pixels of its transparent colour unpainted; others
    // are copied with CopyMode.
    void Draw(int X, int Y, TBitmap* Bitmap);
    // Copies Source of Canvas onto Dest with CopyMode, scaled when the sizes
    // differ.
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
    // Copies Source of Bitmap onto Dest replacing the pixels of Color with the
    // brush colour.
    void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);

    // A pixel's colour, and setting it.
    TColor Pixel(int X, int Y);
    void SetPixel(int X, int Y, TColor Color);

    void Assign(const TPersistent* Source) override;

private:
    enum TState : uint8_t { csBrushValid = 1, csPenValid = 2, csFontValid = 4, csAllValid = 7 };
    void RequiredState(uint8_t State);
    void DeselectHandles();
    HDC FHandle = nullptr;
    uint8_t FState = 0;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    uint32_t FCopyMode = SRCCOPY;
};

// The depth a bitmap came with (see TBitmap).
enum TPixelFormat : uint8_t { pfDevice = 0, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

// Where a transparent bitmap's transparent colour comes from: its bottom-left
// pixel, or the colour set.
enum TTransparentMode : uint8_t { tmAuto = 0, tmFixed = 1 };

// A bitmap in memory with a canvas. Pixels are kept as 32-bit RGB whatever
// PixelFormat says; PixelFormat records the depth the bitmap came with (a
// 16-colour resource reads as pf4bit). A monochrome bitmap holds only black
// and white pixels: what is drawn on it later is read as white where it is
// exactly white and black everywhere else.
class TBitmap : public TPersistent {
public:
    TBitmap();
    // An empty bitmap, or one of Width x Height white pixels.
    TBitmap(int Width, int Height);
    ~TBitmap() override;
    std::string ClassName() const override { return "TBitmap"; }

    // The size in pixels.
    int Width() const;
    // The height.
    int Height() const;
    // A new width, through SetSize.
    void SetWidth(int Value) { SetSize(Value, Height()); }
    // A new height, through SetSize.
    void SetHeight(int Value) { SetSize(Width(), Value); }
    // New pixels are white, existing ones are kept where they still fit.
    void SetSize(int Width, int Height);
    // No pixels.
    bool Empty() const { return Width() == 0 || Height() == 0; }

    // The canvas that draws on the bitmap.
    TCanvas* Canvas();
    // The bitmap as a GDI object, for CreatePatternBrush.
    HBITMAP Handle() const { return FHandle; }

    // Whether the bitmap holds only black and white (see above).
    bool Monochrome() const;
    void SetMonochrome(bool Value);
    // The depth the bitmap came with.
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat Value);
    // Draw leaves the pixels of TransparentColor unpainted.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // With tmAuto the colour of the bottom-left pixel (clDefault for an empty
    // bitmap); setting a colour switches to tmFixed.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor Value);
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode Value);

    // Replaces the bitmap by the named resource (RegisterBitmapResource);
    // EResNotFound when no resource has that name.
    void LoadFromResourceName(const std::string& Name);
    // Reads a BMP or PNG file; EInvalidGraphic when it cannot be read.
    void LoadFromFile(const std::string& FileName);
    // Writes a PNG file; EInvalidGraphic when it cannot be written.
    void SaveToPngFile(const std::string& FileName) const;

    // The RGB colour of a pixel; CLR_INVALID (as TColor) outside.
    TColor Pixel(int X, int Y) const;

    void Assign(const TPersistent* Source) override;

    // Fired after the bitmap's pixels or settings changed.
    TNotifyEvent OnChange;

private:
    void Changed();
    HBITMAP FHandle = nullptr;
    std::unique_ptr<TCanvas> FCanvas;
    HDC FDC = nullptr;
    TPixelFormat FPixelFormat = pfDevice;
    bool FTransparent = false;
    TTransparentMode FTransparentMode = tmAuto;
    TColor FTransparentColor = clDefault;
    friend struct TBitmapAccess;
};

// Named bitmap resources: Data is the content of a BMP or PNG file (copied).
// Registering a name again replaces it.
void RegisterBitmapResource(const std::string& Name, const unsigned char* Data, std::size_t Size);
// A picture drawn in code: Draw(Scale) gives the content of a BMP or PNG
// file of the picture drawn with Scale device pixels per logical pixel
// (Scale 1: the picture itself). A bitmap loaded from the resource is drawn
// at the screens' device pixel ratio, so it is as sharp as text on a scaled
// screen; each ratio is drawn once.
using TBitmapResourceDrawer = std::function<std::vector<unsigned char>(double Scale)>;
// Registers a picture drawn in code under Name.
void RegisterBitmapResource(const std::string& Name, TBitmapResourceDrawer Draw);
// Whether a resource of that name was registered.
bool BitmapResourceExists(const std::string& Name);
