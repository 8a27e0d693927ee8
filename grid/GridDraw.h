// Drawing and measuring routines shared by the grids: the raised and pressed
// 3D frames of header sections, fixed and indicator cells, the faces of the
// editor's drop-down and ellipsis buttons, an inverting checker pattern, font
// measurements on the screen, small integer-array helpers and the text
// comparison of the grid's text search.
//
// The drawing routines take a device context (a canvas's Handle()) and draw
// only through it; rectangles are passed by value and never changed for the
// caller. They check no arguments: an empty or inverted rectangle draws
// nothing.
#pragma once

#include "toolkit/Graphics.h"

#include <initializer_list>
#include <span>
#include <string>

class TFont;

// Stores Value into Count consecutive integers from Dest (nothing for Count <= 0).
void FillIntArray(int* Dest, int Count, int Value);

// Smallest and largest element. An empty array gives 0.
int IntArrayMin(std::span<const int> Values);
int IntArrayMax(std::span<const int> Values);
inline int IntArrayMin(std::initializer_list<int> Values) { return IntArrayMin(std::span<const int>(Values.begin(), Values.size())); }
inline int IntArrayMax(std::initializer_list<int> Values) { return IntArrayMax(std::span<const int>(Values.begin(), Values.size())); }

// The text search's comparison. WholeText: Text equals SearchText (in the
// locale's case-insensitive sense unless MatchCase). Otherwise SearchText
// occurs inside Text (both upper-cased by the locale's rules first unless
// MatchCase); an empty SearchText occurs nowhere.
bool TextMatches(const std::string& SearchText, const std::string& Text, bool WholeText, bool MatchCase);

// Xors the context's text colour into the pixels of Rect where a checker
// anchored at the context's origin is "black" (X and Y both even or both odd)
// and the background colour where it is "white". With a black text colour the
// first set stays as it is.
void InvertCheckerRect(HDC DC, TRect Rect);

// The two-pixel raised edge of a push button on the sides in Flags (BF_LEFT,
// BF_TOP, BF_RIGHT, BF_BOTTOM): from outside in, button highlight then 3D
// light on top and left, 3D dark shadow then button shadow on bottom and
// right. Nothing inside the edge is painted.
void PaintRaised3DEdges(HDC DC, TRect Rect, unsigned Flags);
// Pressed: a flat one-pixel frame in button shadow on the sides in Flags;
// otherwise the raised edge above.
void Paint3DEdges(HDC DC, TRect Rect, bool Pressed, unsigned Flags);
// Paint3DEdges on all four sides.
void Paint3DFrame(HDC DC, TRect Rect, bool Pressed);

// A button face (raised, flat when pressed) with a black downward triangle
// 7 pixels wide centred in a square button; pressed moves it one pixel right
// and down.
void PaintDropDownButton(HDC DC, TRect Rect, bool Pressed);
// The same face with three black 2 x 2 dots.
void PaintEllipsisButton(HDC DC, TRect Rect, bool Pressed);

// The height of "^j" in Font on the screen (the font's ascent + descent).
int GetFontHeight(const TFont* Font);
// Width of Count digits "0" in Font on the screen plus 4 pixels (and the
// screen's default overhang, 0 with our fonts).
int GetFontWidth(const TFont* Font, int Count);
