// DrawEdge and DrawFocusRect.
#include "toolkit/GdiPixels.h"

namespace {

struct TEdgeLine {
    uint32_t TopLeft;
    uint32_t BottomRight;
};

uint32_t Sys(TColor C)
{
    return ColorRefToRgb32(static_cast<COLORREF>(ColorToRGB(C)));
}

void SolidFill(TDeviceContext* DC, int Left, int Top, int Right, int Bottom, uint32_t Pixel)
{
    TPatternSource P;
    P.Kind = TPatternSource::pkSolid;
    P.Solid = Pixel;
    GdiFill(DC, GdiRect(Left, Top, Right, Bottom), 0xF0, P);
}

} // namespace

bool DrawEdge(HDC DC, TRect& Rect, unsigned Edge, unsigned Flags)
{
    if (DC == nullptr) return false;
    if (IsRectEmpty(Rect)) return true;

    // The lines from outside in. An outer or inner kind with both its raised
    // and sunken bits is no edge at all.
    const unsigned Outer = Edge & BDR_OUTER, Inner = Edge & BDR_INNER;
    const bool Valid = Outer != BDR_OUTER && Inner != BDR_INNER;
    TEdgeLine Lines[2];
    int Count = 0;
    if (Outer == BDR_RAISEDOUTER) Lines[Count++] = {Sys(cl3DLight), Sys(cl3DDkShadow)};
    if (Outer == BDR_SUNKENOUTER) Lines[Count++] = {Sys(clBtnShadow), Sys(clBtnHighlight)};
    if (Inner == BDR_RAISEDINNER) Lines[Count++] = {Sys(clBtnHighlight), Sys(clBtnShadow)};
    if (Inner == BDR_SUNKENINNER) Lines[Count++] = {Sys(cl3DDkShadow), Sys(cl3DLight)};
    if (Flags & (BF_MONO | BF_FLAT)) {
        const uint32_t First = (Flags & BF_MONO) ? Sys(clWindowFrame) : Sys(clBtnShadow);
        const uint32_t Second = (Flags & BF_MONO) ? Sys(clWindow) : Sys(clBtnFace);
        for (int I = 0; I < Count; ++I) Lines[I].TopLeft = Lines[I].BottomRight = I == 0 ? First : Second;
    }

    const int L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
    const bool HasL = Flags & BF_LEFT, HasT = Flags & BF_TOP, HasR = Flags & BF_RIGHT, HasB = Flags & BF_BOTTOM;
    for (int D = 0; D < Count; ++D) {
        // Line D runs D pixels inside the border; from the second line on
        // it stops short of the sides that carry a line too, so the corners
        // belong to the outer line. Top and left go first: where they meet
        // bottom and right, the bottom-right colour wins.
        const int X0 = L + (HasL ? D : 0), X1 = R - (HasR ? D : 0);
        const int Y0 = T + (HasT ? D : 0), Y1 = B - (HasB ? D : 0);
        const TEdgeLine& Line = Lines[D];
        if (HasT) SolidFill(DC, X0, T + D, X1, T + D + 1, Line.TopLeft);
        if (HasL) SolidFill(DC, L + D, Y0, L + D + 1, Y1, Line.TopLeft);
        if (HasB) SolidFill(DC, X0, B - 1 - D, X1, B - D, Line.BottomRight);
        if (HasR) SolidFill(DC, R - 1 - D, Y0, R - D, Y1, Line.BottomRight);
    }

    TRect Middle = Rect;
    if (HasL) Middle.Left += Count;
    if (HasT) Middle.Top += Count;
    if (HasR) Middle.Right -= Count;
    if (HasB) Middle.Bottom -= Count;
    if ((Flags & BF_MIDDLE) && (Valid || (Flags & (BF_MONO | BF_FLAT))))
        SolidFill(DC, Middle.Left, Middle.Top, Middle.Right, Middle.Bottom,
                  (Flags & BF_MONO) ? Sys(clWindow) : Sys(clBtnFace));
    if (Flags & BF_ADJUST) Rect = Middle;
    return true;
}

bool DrawFocusRect(HDC DC, const TRect& Rect)
{
    if (DC == nullptr) return false;
    if (IsRectEmpty(Rect)) return true;
    // A checker of the text colour (where X + Y is even, counted from the
    // brush origin) and the background colour, xor-ed into the frame.
    static const QImage Checker = [] {
        QImage I(2, 2, QImage::Format_RGB32);
        I.setPixel(0, 0, 0xFF000000u);
        I.setPixel(1, 1, 0xFF000000u);
        I.setPixel(1, 0, 0xFFFFFFFFu);
        I.setPixel(0, 1, 0xFFFFFFFFu);
        return I;
    }();
    TPatternSource P;
    P.Kind = TPatternSource::pkMonoPattern;
    P.Pattern = &Checker;
    P.Fore = DC->S.TextColor;
    P.Back = DC->S.BkColor;
    P.OrgX = DC->S.BrushOrg.X;
    P.OrgY = DC->S.BrushOrg.Y;
    GdiFrame(DC, Rect, 1, 0x5A, P);
    return true;
}
