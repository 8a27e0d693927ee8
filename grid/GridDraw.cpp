// The drawing and measuring routines of GridDraw.h: 3D frames and button
// faces, the inverting checker, font measurements, integer-array helpers and
// the text comparison of the text search.
#include "grid/GridDraw.h"

#include "toolkit/Font.h"
#include "toolkit/SysUtils.h"

namespace {

// The 8 x 8 monochrome checker of InvertCheckerRect: black where X and Y are
// both even or both odd. Made on first use, freed at shutdown.
TBitmap* GCheckerBitmap = nullptr;

void FreeCheckerBitmap()
{
    delete GCheckerBitmap;
    GCheckerBitmap = nullptr;
}

struct TModuleInit {
    TModuleInit() { AddExitProc(&FreeCheckerBitmap); }
} GModuleInit;

TBitmap* CheckerBitmap()
{
    if (GCheckerBitmap == nullptr) {
        auto* B = new TBitmap(8, 8);
        TCanvas* C = B->Canvas();
        for (int Y = 0; Y < 8; ++Y)
            for (int X = 0; X < 8; ++X) C->SetPixel(X, Y, (X % 2) == (Y % 2) ? clBlack : clWhite);
        B->SetMonochrome(true);
        GCheckerBitmap = B;
    }
    return GCheckerBitmap;
}

// The screen's context for the font routines, released however they end.
class TScreenCanvas {
public:
    TScreenCanvas() : FDC(GetScreenDC()) { FCanvas.SetHandle(FDC); }
    ~TScreenCanvas()
    {
        FCanvas.SetHandle(nullptr);
        ReleaseScreenDC(FDC);
    }
    TScreenCanvas(const TScreenCanvas&) = delete;
    TScreenCanvas& operator=(const TScreenCanvas&) = delete;
    HDC DC() const { return FDC; }
    TCanvas& Canvas() { return FCanvas; }

private:
    HDC FDC;
    TCanvas FCanvas;
};

} // namespace

void FillIntArray(int* Dest, int Count, int Value)
{
    for (int I = 0; I < Count; ++I) Dest[I] = Value;
}

int IntArrayMin(std::span<const int> Values)
{
    if (Values.empty()) return 0;
    int R = Values[0];
    for (size_t I = 1; I < Values.size(); ++I)
        if (Values[I] < R) R = Values[I];
    return R;
}

int IntArrayMax(std::span<const int> Values)
{
    if (Values.empty()) return 0;
    int R = Values[0];
    for (size_t I = 1; I < Values.size(); ++I)
        if (Values[I] > R) R = Values[I];
    return R;
}

bool TextMatches(const std::string& SearchText, const std::string& Text, bool WholeText, bool MatchCase)
{
    if (WholeText) return MatchCase ? AnsiCompareStr(Text, SearchText) == 0 : AnsiCompareText(Text, SearchText) == 0;
    if (SearchText.empty()) return false;
    if (MatchCase) return Text.find(SearchText) != std::string::npos;
    // Both strings are UTF-8, so a byte search finds whole characters only.
    return AnsiUpperCase(Text).find(AnsiUpperCase(SearchText)) != std::string::npos;
}

void InvertCheckerRect(HDC DC, TRect Rect)
{
    HBRUSH Brush = CreatePatternBrush(CheckerBitmap()->Handle());
    UnrealizeObject(Brush);
    SetBrushOrgEx(DC, 0, 0, nullptr);
    HGDIOBJ Old = SelectObject(DC, Brush);
    PatBlt(DC, Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top, PATINVERT);
    SelectObject(DC, Old);
    DeleteObject(Brush);
}

void PaintRaised3DEdges(HDC DC, TRect Rect, unsigned Flags)
{
    // DrawEdge puts the 3D light colour outside on top and left; a push
    // button has the highlight outside. So each of the four lines is drawn
    // on its own, with the working rectangle moved in between.
    TRect R = Rect;
    DrawEdge(DC, R, BDR_RAISEDOUTER, Flags & ~(BF_LEFT | BF_TOP));
    if (Flags & BF_BOTTOM) --R.Bottom;
    if (Flags & BF_RIGHT) --R.Right;
    DrawEdge(DC, R, BDR_RAISEDINNER, Flags & ~(BF_RIGHT | BF_BOTTOM));
    if (Flags & BF_TOP) ++R.Top;
    if (Flags & BF_LEFT) ++R.Left;
    DrawEdge(DC, R, BDR_RAISEDINNER, Flags & ~(BF_LEFT | BF_TOP));
    if (Flags & BF_BOTTOM) --R.Bottom;
    if (Flags & BF_RIGHT) --R.Right;
    DrawEdge(DC, R, BDR_RAISEDOUTER, Flags & ~(BF_RIGHT | BF_BOTTOM));
}

void Paint3DEdges(HDC DC, TRect Rect, bool Pressed, unsigned Flags)
{
    if (Pressed) {
        DrawEdge(DC, Rect, BDR_SUNKENOUTER, Flags | BF_FLAT);
        return;
    }
    PaintRaised3DEdges(DC, Rect, Flags);
}

void Paint3DFrame(HDC DC, TRect Rect, bool Pressed)
{
    Paint3DEdges(DC, Rect, Pressed, BF_RECT);
}

namespace {

void PaintButtonFace(HDC DC, TRect Rect, bool Pressed)
{
    DrawEdge(DC, Rect, EDGE_RAISED, BF_RECT | BF_MIDDLE | (Pressed ? BF_FLAT : 0));
}

} // namespace

void PaintDropDownButton(HDC DC, TRect Rect, bool Pressed)
{
    PaintButtonFace(DC, Rect, Pressed);
    // The arrow's position follows the width on both axes, so it sits in
    // the middle of a square button. C++ division truncates toward zero and
    // the remainder takes the sign of W, which the offsets rely on.
    const int W = Rect.Right - Rect.Left;
    const int A = W / 2 - 1 + (Pressed ? 1 : 0);
    const int M = W % 2 - 1;
    const int X = Rect.Left + A + M, Y = Rect.Top + A;
    PatBlt(DC, X - 2, Y - 1, 7, 1, BLACKNESS);
    PatBlt(DC, X - 1, Y, 5, 1, BLACKNESS);
    PatBlt(DC, X, Y + 1, 3, 1, BLACKNESS);
    PatBlt(DC, X + 1, Y + 2, 1, 1, BLACKNESS);
}

void PaintEllipsisButton(HDC DC, TRect Rect, bool Pressed)
{
    PaintButtonFace(DC, Rect, Pressed);
    const int A = (Rect.Right - Rect.Left) / 2 - 1 + (Pressed ? 1 : 0);
    const int X = Rect.Left + A, Y = Rect.Top + A;
    PatBlt(DC, X, Y, 2, 2, BLACKNESS);
    PatBlt(DC, X - 3, Y, 2, 2, BLACKNESS);
    PatBlt(DC, X + 3, Y, 2, 2, BLACKNESS);
}

int GetFontHeight(const TFont* Font)
{
    TScreenCanvas Screen;
    if (Font != nullptr) Screen.Canvas().Font()->Assign(Font);
    return Screen.Canvas().TextHeight("^j");
}

int GetFontWidth(const TFont* Font, int Count)
{
    TScreenCanvas Screen;
    if (Font != nullptr) Screen.Canvas().Font()->Assign(Font);
    // Read straight from the context, before the canvas selects Font: the
    // overhang is the context's default font's.
    TTextMetric Metric;
    GetTextMetrics(Screen.DC(), Metric);
    const int W0 = Screen.Canvas().TextWidth("0");
    return (W0 - Metric.tmOverhang) * Count + Metric.tmOverhang + 4;
}
