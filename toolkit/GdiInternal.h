// Internal to the graphics layer: the GDI objects and the device context.
// Only the toolkit's Gdi*.cpp and Graphics*.cpp files include this.
#pragma once

#include "toolkit/GraphicsQt.h"

#include <QPainter>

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
};

// Marks R (in surface coordinates, already inside the surface) as drawn on,
// as far as the context's clipping lets it through.
inline void GdiDamage(TDeviceContext* DC, QRect R)
{
    if (!DC->Damage) return;
    if (DC->S.HasClip) R &= DC->S.Clip.boundingRect();
    DC->Damage->Add(R);
}

// True when the context's surface holds monochrome pixels.
bool IsMonoDC(const TDeviceContext* DC);

// The default font object (the stock SYSTEM_FONT).
TGdiFont* DefaultGdiFont();
// Builds the metrics record of a font object.
void FillTextMetric(TGdiFont& Font, const TFont& Description);
