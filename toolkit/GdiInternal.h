// Internal to the graphics layer: the GDI objects and the device context.
// Only the toolkit's Gdi*.cpp and Graphics*.cpp files include this.
#pragma once

#include "toolkit/GraphicsQt.h"

#include <QPainter>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

enum class TGdiKind : uint8_t { Brush, Pen, Font, Bitmap, Region };

// Lifetime: an object belongs to whoever created it until DeleteObject. While
// a context holds it selected (or a SaveDC state remembers it) DeleteObject
// only marks it, and the last release frees it, so a context never holds a
// freed object. Stock objects (GetStockObject, cached fonts) live for the
// whole process and are never freed.
class TGdiObject {
public:
    explicit TGdiObject(TGdiKind K) : Kind(K) {}
    virtual ~TGdiObject() = default;
    TGdiObject(const TGdiObject&) = delete;
    TGdiObject& operator=(const TGdiObject&) = delete;

    const TGdiKind Kind;
    bool Stock = false;
    bool DeletePending = false;
    int UseCount = 0;   // selections and saved states that refer to it
};

// Takes and drops a context's reference; dropping the last one of an object
// whose deletion is pending frees it.
void GdiRetain(TGdiObject* Object);
void GdiRelease(TGdiObject* Object);

class TGdiBrush : public TGdiObject {
public:
    TGdiBrush() : TGdiObject(TGdiKind::Brush) {}
    int Style = BS_SOLID;
    uint32_t Color = 0xFF000000u;   // RGB32 of the solid or hatch colour
    uint8_t HatchRows[8] = {};      // BS_HATCHED: bit x of row y set = line pixel
    QImage Pattern;                 // BS_PATTERN, RGB32
    bool PatternMono = false;       // pattern pixels are white (1) or black (0) bits
};

class TGdiPen : public TGdiObject {
public:
    TGdiPen() : TGdiObject(TGdiKind::Pen) {}
    int Style = PS_SOLID;
    int Width = 1;
    uint32_t Color = 0xFF000000u;   // RGB32
};

class TGdiFont : public TGdiObject {
public:
    TGdiFont(const QFont& F) : TGdiObject(TGdiKind::Font), Font(F), Metrics(F) {}
    QFont Font;
    QFontMetrics Metrics;
    TTextMetric TextMetric;
};

class TGdiBitmap : public TGdiObject {
public:
    TGdiBitmap() : TGdiObject(TGdiKind::Bitmap) {}
    QImage Image;                   // RGB32; null while 0 x 0
    bool Mono = false;
    TDeviceContext* SelectedInto = nullptr;
};

class TGdiRegion : public TGdiObject {
public:
    TGdiRegion() : TGdiObject(TGdiKind::Region) {}
    QRegion Region;
};

// What SaveDC keeps.
struct TDCState {
    TGdiBrush* Brush = nullptr;
    TGdiPen* Pen = nullptr;
    TGdiFont* Font = nullptr;
    uint32_t TextColor = 0xFF000000u;
    uint32_t BkColor = 0xFFFFFFFFu;
    int BkMode = OPAQUE;
    int Rop2 = R2_COPYPEN;
    TPoint BrushOrg;
    TPoint PenPos;
    unsigned TextAlign = TA_LEFT | TA_TOP;
    bool HasClip = false;
    QRegion Clip;
};

struct TDeviceContext {
    QImage* Image = nullptr;        // the surface; nullptr draws nothing
    // Where a window's context has drawn since its window last looked
    // (shared with the window; null for every other context).
    std::shared_ptr<TDamage> Damage;
    bool Memory = false;            // made by CreateCompatibleDC: bitmaps can be selected
    TGdiBitmap* Bitmap = nullptr;   // selected bitmap of a memory context
    std::unique_ptr<TGdiBitmap> DefaultBitmap;  // the 1 x 1 one a memory context starts with
    std::unique_ptr<QImage> OwnImage;           // the screen context's surface

    // Colours are kept as RGB32 pixels (alpha 0xFF) to combine them fast.
    TDCState S;
    int ClipSerial = 0;             // changes whenever S.Clip or S.HasClip change
    std::vector<TDCState> Saved;

    std::unique_ptr<QPainter> Painter;
    int PainterClipSerial = -1;
    bool PainterLent = false;               // DCPainter handed it out since

    // S.Clip in the surface's device pixels, made on demand when the
    // surface has a ratio other than 1 (GdiDeviceClip).
    mutable QRegion DeviceClip;
    mutable int DeviceClipSerial = -1;
    mutable qreal DeviceClipScale = 1;
};

// --- logical and device pixels ---------------------------------------------------
//
// Every coordinate a context is given is a logical pixel. The surface image
// may hold more device pixels per logical one (its devicePixelRatio, the
// ratio of the screen its window is on): logical edge V then lies on device
// edge floor(V * Scale + 0.5), so neighbouring rectangles still share their
// edge and tile without a gap or an overlap at any ratio, and a one-pixel
// line is as wide as the logical pixel it covers. At a ratio of 1 every
// mapping is the identity and is skipped.

inline qreal GdiScale(const TDeviceContext* DC)
{
    return DC->Image != nullptr ? DC->Image->devicePixelRatio() : qreal(1);
}

// Edges far outside any surface (a clip to the largest int) stay inside the
// range of int.
inline int GdiToDevice(qreal Scale, qint64 V)
{
    if (Scale == 1) return static_cast<int>(V);
    const double D = std::floor(static_cast<double>(V) * Scale + 0.5);
    constexpr double Limit = 1 << 30;
    return static_cast<int>(D > Limit ? Limit : D < -Limit ? -Limit : D);
}

inline QRect GdiToDevice(qreal Scale, const QRect& R)
{
    if (Scale == 1 || R.isEmpty()) return R;
    const int L = GdiToDevice(Scale, R.left()), T = GdiToDevice(Scale, R.top());
    const int Rt = GdiToDevice(Scale, static_cast<qint64>(R.left()) + R.width());
    const int B = GdiToDevice(Scale, static_cast<qint64>(R.top()) + R.height());
    return Rt > L && B > T ? QRect(L, T, Rt - L, B - T) : QRect();
}

// The logical pixel that device pixel D belongs to (the inverse of the edge
// mapping above).
inline int GdiToLogical(qreal Scale, int D)
{
    return Scale == 1 ? D : static_cast<int>(std::ceil((D + 0.5) / Scale)) - 1;
}

// The logical size of an image of the given ratio (its device size divided
// by the ratio, rounded: the inverse of the mapping for ratios of 1 or more).
inline QSize GdiLogicalSize(const QImage& Image)
{
    const qreal S = Image.devicePixelRatio();
    if (S == 1) return Image.size();
    return QSize(static_cast<int>(std::lround(Image.width() / S)), static_cast<int>(std::lround(Image.height() / S)));
}

// The surface in logical pixels.
inline QRect GdiSurface(const TDeviceContext* DC)
{
    return DC->Image != nullptr && !DC->Image->isNull() ? QRect(QPoint(0, 0), GdiLogicalSize(*DC->Image)) : QRect();
}

// A Format_RGB32 image of Width x Height logical pixels at Scale, filled
// with Pixel.
inline QImage GdiNewImage(int Width, int Height, qreal Scale, uint32_t Pixel)
{
    QImage I(GdiToDevice(Scale, Width), GdiToDevice(Scale, Height), QImage::Format_RGB32);
    I.setDevicePixelRatio(Scale);
    I.fill(Pixel);
    return I;
}

// The clipping region in the surface's device pixels.
const QRegion& GdiDeviceClip(const TDeviceContext* DC);

// Marks R (in surface coordinates, already inside the surface) as drawn on,
// as far as the context's clipping lets it through.
inline void GdiDamage(TDeviceContext* DC, QRect R)
{
    if (!DC->Damage) return;
    if (DC->S.HasClip) R &= DC->S.Clip.boundingRect();
    if (DC->Damage->Prepare && !R.isEmpty()) DC->Damage->Prepare(R);
    DC->Damage->Add(R);
}

// The context is about to read the pixels of R (surface coordinates)
// without drawing there.
inline void GdiPrepareRead(const TDeviceContext* DC, const QRect& R)
{
    if (DC->Damage && DC->Damage->Prepare && !R.isEmpty()) DC->Damage->Prepare(R);
}

// True when the context's surface holds monochrome pixels.
bool IsMonoDC(const TDeviceContext* DC);

// The default font object (the stock SYSTEM_FONT).
TGdiFont* DefaultGdiFont();
// Builds the metrics record of a font object.
void FillTextMetric(TGdiFont& Font, const TFont& Description);
