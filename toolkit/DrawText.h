// Formatted text on a device context: DrawTextEx (lines, word breaks, end
// ellipsis, alignment, margins, clipping, measuring with DT_CALCRECT) and
// ExtTextOut (one line at a point, optionally clipped to a rectangle).
//
// Both draw with the font selected into the context, in its text colour, and
// honour its background mode: with OPAQUE the box of each drawn line is
// filled with the background colour first. Lines are as tall as the font's
// ascent + descent (tmHeight); a line's width is the advance of its text.
#pragma once

#include "toolkit/Graphics.h"

#include <string>

// DrawText / DrawTextEx formats.
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;       // single line only
constexpr unsigned DT_BOTTOM = 0x0008;        // single line only
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_EXPANDTABS = 0x0040;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// Margins of DrawTextEx. cbSize is 20, the size of the record.
struct DRAWTEXTPARAMS {
    unsigned cbSize = sizeof(DRAWTEXTPARAMS);
    int iTabLength = 0;
    int iLeftMargin = 0;
    int iRightMargin = 0;
    unsigned uiLengthDrawn = 0;
};
static_assert(sizeof(DRAWTEXTPARAMS) == 20);

// Lays Text (UTF-8) out in Rect and draws it; returns the height of the text.
//
// The formatting rectangle is Rect narrowed by the margins. Without
// DT_SINGLELINE, "\r\n", "\n" and "\r" start new lines (with DT_SINGLELINE
// they are dropped); with DT_WORDBREAK a line that is wider than the
// formatting rectangle breaks after its last space that fits, and a single
// word wider than a whole line breaks between characters (or, with
// DT_END_ELLIPSIS, keeps its line). DT_END_ELLIPSIS shortens the last line,
// when it is still too wide, to the longest start that fits with "..." after
// it; earlier lines that are too wide are clipped without an ellipsis.
// Lines are aligned left, centred or right in the formatting rectangle; lines
// run down from Rect.Top (a single line may be centred or bottom-aligned in
// Rect). Unless DT_NOCLIP, nothing is drawn outside the
// formatting rectangle horizontally nor outside Rect vertically.
// Without DT_NOPREFIX, "&&" draws "&" and a single "&" is left out.
//
// DT_CALCRECT draws nothing and sets Rect to the text's box instead: Left and
// Top stay, Right := Left + left margin + widest line + right margin (before
// any ellipsis), Bottom := Top + lines x line height. Empty text counts as one
// empty line.
int DrawTextEx(HDC DC, const std::string& Text, TRect& Rect, unsigned Format, DRAWTEXTPARAMS* Params);
inline int DrawText(HDC DC, const std::string& Text, TRect& Rect, unsigned Format)
{
    return DrawTextEx(DC, Text, Rect, Format, nullptr);
}

// ExtTextOut options.
constexpr unsigned ETO_OPAQUE = 0x0002;   // fill Rect with the background colour first
constexpr unsigned ETO_CLIPPED = 0x0004;  // draw nothing outside Rect

// Draws Text on one line at (X, Y), placed by the context's text alignment
// (SetTextAlign), as TextOut does; with ETO_CLIPPED only inside Rect, with
// ETO_OPAQUE after filling Rect with the background colour. Rect may be
// nullptr when neither option is given. Spacing arrays are not supported
// (Dx must be nullptr).
bool ExtTextOut(HDC DC, int X, int Y, unsigned Options, const TRect* Rect, const std::string& Text,
                const int* Dx = nullptr);
