// Image-list drawing as the common controls offer it: ImageList_DrawEx with a
// background colour, a blend colour and the normal, focused and selected
// looks.
#pragma once

#include "toolkit/Graphics.h"

class TImageList;

// Colour references of ImageList_DrawEx besides plain RGB values.
constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;      // no colour: transparent
constexpr COLORREF CLR_DEFAULT = 0xFF000000u;   // the list's own colour

// Drawing styles.
constexpr unsigned ILD_NORMAL = 0x0000;
constexpr unsigned ILD_TRANSPARENT = 0x0001;
constexpr unsigned ILD_BLEND25 = 0x0002;
constexpr unsigned ILD_FOCUS = ILD_BLEND25;
constexpr unsigned ILD_BLEND50 = 0x0004;
constexpr unsigned ILD_SELECTED = ILD_BLEND50;
constexpr unsigned ILD_MASK = 0x0010;

// Draws image Index of List at (X, Y) on DC, only its top-left DX x DY
// pixels (0 takes the list's width or height).
//
// Bk: CLR_NONE draws the image transparently (its transparent pixels leave
// the destination alone); CLR_DEFAULT uses the list's BkColor (transparent
// when that is clNone); an RGB value fills the image's box with that colour
// first. ILD_TRANSPARENT forces transparent drawing.
// Fg: the colour that ILD_BLEND25 (a quarter) and ILD_BLEND50 (half) mix into
// the image's opaque pixels: CLR_DEFAULT (or the list's clNone blend colour)
// is the system highlight colour, CLR_NONE the destination's own pixels.
// ILD_MASK draws the mask instead: black where the image is opaque, white
// elsewhere.
// An index the list does not hold draws nothing and gives false.
bool ImageList_DrawEx(const TImageList* List, int Index, HDC DC, int X, int Y, int DX, int DY, COLORREF Bk,
                      COLORREF Fg, unsigned Style);
