// The Qt side of the graphics layer, for toolkit sources only (grid code
// never includes this): contexts over an image that a control owns, the
// image and painter behind a context, the clipping region as a QRegion, and
// the QFont that draws a TFont.
#pragma once

#include "toolkit/Graphics.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRegion>

#include <functional>
#include <memory>

class QPainter;

// The bounding box of what contexts drew on a window's image since the
// window last showed it. The first mark after the box was taken calls
// Notify once with that mark, so a window can arrange to show what was
// drawn even when no event of its own follows.
//
// Prepare, when set, is called with the rectangle a context is about to
// read or write, before it touches a pixel there: a window whose image is
// not current everywhere brings those pixels into it first.
struct TDamage {
    QRect Bounds;
    std::function<void(const QRect& First)> Notify;
    std::function<void(const QRect& Area)> Prepare;
    void Add(const QRect& R)
    {
        if (R.isEmpty()) return;
        const bool First = Bounds.isEmpty();
        Bounds |= R;
        if (First && Notify) Notify(R);
    }
    QRect Take()
    {
        const QRect R = Bounds;
        Bounds = QRect();
        return R;
    }
};

// Makes DC record where it draws in Damage (nullptr: stop recording).
void SetDCDamage(HDC DC, std::shared_ptr<TDamage> Damage);

// A context that draws into Image (not owned; Format_RGB32 or
// Format_ARGB32_Premultiplied). Free it with DeleteDC.
//
// While the context has a painter open on the image (after a text call) the
// image must not be replaced, resized or moved: call GdiFlush or SelectImage
// first. Reading pixels or drawing the image elsewhere needs nothing, since
// the painter writes straight into the image.
HDC CreateImageDC(QImage* Image);
// Points the context at another image (or nullptr), ending its painter; the
// attributes and selections stay, the clipping region is removed.
void SelectImage(HDC DC, QImage* Image);
QImage* DCImage(HDC DC);
// Ends the painter a context keeps open on its image, if any.
void GdiFlush(HDC DC);
// Ends every painter open on Image, whichever context opened it: call it
// before replacing or resizing an image that several contexts draw on.
void GdiFlushImage(const QImage* Image);

// The context's painter on its image, begun if needed, with the context's
// clipping region applied, no transformation and source-over composition:
// for toolkit code that draws images (image lists) onto a context, inside
// Area. Valid until the next call into the graphics layer for this context;
// nullptr when the context has no image.
QPainter* DCPainter(HDC DC, const QRect& Area);

// The clipping region (with HasClip false when there is none).
QRegion DCClipRegion(HDC DC, bool* HasClip);
// Sets the clipping region; a control's paint sets its invalid region.
void SetDCClipRegion(HDC DC, const QRegion& Region);

// The QFont that draws Font: the family, or DejaVu Sans (DejaVu Sans Mono for
// a fixed pitch) when the machine lacks it; a negative Height is the pixel
// size. Cached per description.
const QFont& ToQFont(const TFont& Font);
const QFontMetrics& FontMetrics(const TFont& Font);

// The image of a bitmap. Writing to it directly bypasses the bitmap's canvas;
// call GdiFlush(BitmapDC(...)) before replacing it.
QImage& BitmapImage(TBitmap& Bitmap);
const QImage& BitmapImage(const TBitmap& Bitmap);

// The device pixel ratio that bitmaps, image lists and screen contexts are
// made at when nothing ties them to a window: the highest ratio of the
// screens (so a picture drawn once is sharp on every screen), 1 without an
// application.
qreal DefaultDeviceScale();

// Pixel conversion between the classic 0x00BBGGRR layout and Qt's 0xAARRGGBB.
constexpr uint32_t ColorRefToRgb32(COLORREF C)
{
    return 0xFF000000u | ((C & 0xFFu) << 16) | (C & 0xFF00u) | ((C >> 16) & 0xFFu);
}
constexpr COLORREF Rgb32ToColorRef(uint32_t P)
{
    return ((P >> 16) & 0xFFu) | (P & 0xFF00u) | ((P & 0xFFu) << 16);
}
