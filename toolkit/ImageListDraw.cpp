// ImageList_DrawEx on a context's painter.
#include "toolkit/ImageListDraw.h"

#include "toolkit/GdiInternal.h"
#include "toolkit/GdiPixels.h"
#include "toolkit/ImageList.h"

#include <QPainter>

#include <algorithm>

namespace {

// WeightB256 is B's share out of 256, and alpha is taken from A alone. A channel of 200 mixed with
// 100 at weight 64 gives (200 * 192 + 100 * 64) >> 8 = 175.
QRgb Mix(QRgb A, QRgb B, int WeightB256)
{
    const int WA = 256 - WeightB256;
    return qRgba((qRed(A) * WA + qRed(B) * WeightB256) >> 8, (qGreen(A) * WA + qGreen(B) * WeightB256) >> 8,
                 (qBlue(A) * WA + qBlue(B) * WeightB256) >> 8, qAlpha(A));
}

} // namespace

bool ImageList_DrawEx(const TImageList* List, int Index, HDC DC, int X, int Y, int DX, int DY, COLORREF Bk,
                      COLORREF Fg, unsigned Style)
{
    if (List == nullptr || DC == nullptr) return false;
    const QImage* Pic = List->ImageAt(Index);
    if (Pic == nullptr) return false;
    // Logical sizes; the picture holds the device pixels of its ratio.
    const QSize Size = GdiLogicalSize(*Pic);
    const qreal Scale = Pic->devicePixelRatio();
    const int W = std::min(DX > 0 ? DX : List->Width(), Size.width());
    const int H = std::min(DY > 0 ? DY : List->Height(), Size.height());
    if (W <= 0 || H <= 0) return true;

    if (Bk == CLR_DEFAULT)
        Bk = List->BkColor() == clNone ? CLR_NONE : static_cast<COLORREF>(ColorToRGB(List->BkColor()));
    if (Style & ILD_TRANSPARENT) Bk = CLR_NONE;
    if (Fg == CLR_DEFAULT)
        Fg = static_cast<COLORREF>(ColorToRGB(List->BlendColor() == clNone ? clHighlight : List->BlendColor()));

    // Pictures drawn in code are opaque where they have ink: those go
    // straight onto the surface, without a painter or a copy.
    if (!(Style & (ILD_MASK | ILD_BLEND25 | ILD_BLEND50)) &&
        GdiDrawOpaqueOrClear(DC, X, Y, W, H, *Pic, Bk != CLR_NONE, ColorRefToRgb32(Bk)))
        return true;

    QImage Img = Pic->copy(0, 0, std::min(GdiToDevice(Scale, W), Pic->width()),
                           std::min(GdiToDevice(Scale, H), Pic->height()))
                     .convertToFormat(QImage::Format_ARGB32);
    Img.setDevicePixelRatio(Scale);
    if (Style & ILD_MASK) {
        for (int J = 0; J < Img.height(); ++J)
            for (int I = 0; I < Img.width(); ++I)
                Img.setPixel(I, J, qAlpha(Img.pixel(I, J)) == 0 ? 0xFFFFFFFFu : 0xFF000000u);
    } else if (Style & (ILD_BLEND25 | ILD_BLEND50)) {
        const int Weight = (Style & ILD_BLEND50) ? 128 : 64;
        if (Fg == CLR_NONE) {
            // Blending with the destination: the image shows through half
            // (or three quarters) transparent.
            for (int J = 0; J < Img.height(); ++J)
                for (int I = 0; I < Img.width(); ++I) {
                    const QRgb P = Img.pixel(I, J);
                    Img.setPixel(I, J, qRgba(qRed(P), qGreen(P), qBlue(P), qAlpha(P) * (256 - Weight) / 256));
                }
        } else {
            const QRgb Blend = ColorRefToRgb32(Fg);
            for (int J = 0; J < Img.height(); ++J)
                for (int I = 0; I < Img.width(); ++I) {
                    const QRgb P = Img.pixel(I, J);
                    if (qAlpha(P) != 0) Img.setPixel(I, J, Mix(P, Blend, Weight));
                }
        }
    }

    QPainter* P = DCPainter(DC, QRect(X, Y, W, H));
    if (P == nullptr) return true;
    if (Bk != CLR_NONE && !(Style & ILD_MASK)) P->fillRect(QRect(X, Y, W, H), QColor::fromRgb(ColorRefToRgb32(Bk)));
    P->drawImage(X, Y, Img);
    return true;
}
