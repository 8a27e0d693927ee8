// Device contexts, GDI objects, clipping and the pixel-exact drawing
// operations. Font objects and text metrics are in GdiFont.cpp, text drawing
// in GdiDrawText.cpp, DrawEdge and DrawFocusRect in GdiEdge.cpp; the pixel
// core they share is GdiPixels.h.
#include "toolkit/GdiPixels.h"

#include <algorithm>
#include <cstring>

// --- object lifetime ---------------------------------------------------------------

void GdiRetain(TGdiObject* Object)
{
    // UseCount is the number of references held by context states, current and saved alike. Stock
    // objects are not counted.
    if (Object != nullptr && !Object->Stock) ++Object->UseCount;
}

void GdiRelease(TGdiObject* Object)
{
    if (Object == nullptr || Object->Stock) return;
    // Dropping the last reference frees the object only if DeleteObject was called meanwhile.
    // Otherwise it stays alive at count 0 and still belongs to whoever created it.
    if (--Object->UseCount == 0 && Object->DeletePending) delete Object;
}

namespace {

// Selecting a new object drops the context's reference to the old one. When
// that frees it (it was deleted while selected), the caller gets the stock
// object of the kind instead, so that selecting the result back is safe.
TGdiObject* ReleaseForReturn(TGdiObject* Old, int StockIndex)
{
    if (Old == nullptr) return nullptr;
    // Must be worked out before GdiRelease, since Old may no longer exist afterwards. With
    // UseCount 1 and DeletePending set, the release frees it and the caller gets the stock object.
    const bool WillFree = !Old->Stock && Old->UseCount == 1 && Old->DeletePending;
    GdiRelease(Old);
    return WillFree ? GetStockObject(StockIndex) : Old;
}

TGdiBrush* NewSolidBrush(uint32_t Pixel, bool Stock)
{
    auto* B = new TGdiBrush;
    B->Style = BS_SOLID;
    B->Color = Pixel;
    B->Stock = Stock;
    return B;
}

TGdiPen* NewPen(int Style, int Width, uint32_t Pixel, bool Stock)
{
    auto* P = new TGdiPen;
    P->Style = Style;
    // A width of 0 or less becomes 1, so Rectangle can use the width of any visible pen as the
    // thickness of its frame.
    P->Width = Width < 1 ? 1 : Width;
    P->Color = Pixel;
    P->Stock = Stock;
    return P;
}

void InitDC(TDeviceContext* DC)
{
    // The stock brush and pen take no part in reference counting, so they are stored without
    // GdiRetain.
    DC->S.Brush = static_cast<TGdiBrush*>(GetStockObject(WHITE_BRUSH));
    DC->S.Pen = static_cast<TGdiPen*>(GetStockObject(BLACK_PEN));
    DC->S.Font = static_cast<TGdiFont*>(GetStockObject(SYSTEM_FONT));
}

void ReleaseState(TDCState& S)
{
    GdiRelease(S.Brush);
    GdiRelease(S.Pen);
    GdiRelease(S.Font);
    // GdiRelease ignores null, so clearing the pointers makes a second release of the same state
    // harmless.
    S.Brush = nullptr;
    S.Pen = nullptr;
    S.Font = nullptr;
}

void RetainState(const TDCState& S)
{
    // Copying a TDCState copies bare pointers, so the copy needs references of its own before
    // either state is released.
    GdiRetain(S.Brush);
    GdiRetain(S.Pen);
    GdiRetain(S.Font);
}

int RegionKind(const QRegion& R)
{
    if (R.isEmpty()) return NULLREGION;
    return R.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRect SurfaceRect(const TDeviceContext* DC)
{
    return GdiSurface(DC);
}

// A one-pixel white (1) monochrome bitmap, as a fresh memory context holds.
std::unique_ptr<TGdiBitmap> NewDefaultBitmap()
{
    auto B = std::make_unique<TGdiBitmap>();
    // Monochrome bitmaps are stored in 32-bit pixels too, white for a 1 bit and black for a 0 bit.
    // Only the Mono flag sets them apart.
    B->Image = QImage(1, 1, QImage::Format_RGB32);
    B->Image.fill(0xFFFFFFFFu);
    B->Mono = true;
    B->Stock = true;  // owned by its context, never by DeleteObject
    return B;
}

} // namespace

// --- painters ------------------------------------------------------------------------------

namespace {

// Contexts with an open painter. A painter is bound to one image, and an
// image can carry one painter at a time, so opening one ends any other on
// the same image.
std::vector<TDeviceContext*>& PaintingContexts()
{
    // Never freed, so that a context deleted while static objects are destroyed can still be taken
    // off the list.
    static auto* V = new std::vector<TDeviceContext*>;
    return *V;
}

} // namespace

void GdiEndPainter(TDeviceContext* DC)
{
    if (!DC->Painter) return;
    DC->Painter->end();
    DC->Painter.reset();
    // No longer matches ClipSerial, so the next GdiPainter call gives its painter the clip again.
    DC->PainterClipSerial = -1;
    DC->PainterLent = false;
    // DeleteDC relies on this removal: a deleted context left in the list would be dereferenced by
    // the next walk over it.
    auto& V = PaintingContexts();
    V.erase(std::remove(V.begin(), V.end(), DC), V.end());
}

QPainter* GdiPainter(TDeviceContext* DC)
{
    if (DC->Image == nullptr || DC->Image->isNull()) return nullptr;
    if (!DC->Painter) {
        // Walks a copy, because GdiEndPainter erases from the list itself.
        const std::vector<TDeviceContext*> Others = PaintingContexts();
        for (TDeviceContext* Other : Others)
            if (Other->Image == DC->Image) GdiEndPainter(Other);
        auto P = std::make_unique<QPainter>();
        // On failure the context keeps no painter and is not listed, so a later call simply tries
        // again.
        if (!P->begin(DC->Image)) return nullptr;
        DC->Painter = std::move(P);
        PaintingContexts().push_back(DC);
    }
    // Clip changes only raise ClipSerial. The painter catches up here, when it is next asked for,
    // so several changes in a row cost a single update.
    if (DC->PainterClipSerial != DC->ClipSerial) {
        if (DC->S.HasClip)
            DC->Painter->setClipRegion(DC->S.Clip);
        else
            DC->Painter->setClipping(false);
        DC->PainterClipSerial = DC->ClipSerial;
    }
    return DC->Painter.get();
}

// --- contexts ------------------------------------------------------------------------------

HDC CreateImageDC(QImage* Image)
{
    auto* DC = new TDeviceContext;
    InitDC(DC);
    // The context borrows Image and never frees it. The image must stay alive until the context is
    // deleted or given another one.
    SelectImage(DC, Image);
    return DC;
}

void SelectImage(HDC DC, QImage* Image)
{
    if (DC == nullptr) return;
    // The open painter is bound to the old image and has to end before that image is converted or
    // replaced.
    GdiEndPainter(DC);
    // Pixels are read and written as uint32_t, so an image that is not in one of these 32-bit
    // formats is converted in place. The caller's own QImage changes: a Format_RGB888 image comes
    // back as Format_RGB32.
    if (Image != nullptr && !Image->isNull() && Image->format() != QImage::Format_RGB32 &&
        Image->format() != QImage::Format_ARGB32_Premultiplied && Image->format() != QImage::Format_ARGB32)
        *Image = Image->convertToFormat(QImage::Format_RGB32);
    DC->Image = Image;
    // A clip belongs to the surface it was set for, so the new image starts unclipped.
    DC->S.HasClip = false;
    DC->S.Clip = QRegion();
    ++DC->ClipSerial;
}

QImage* DCImage(HDC DC)
{
    return DC != nullptr ? DC->Image : nullptr;
}

void GdiFlush(HDC DC)
{
    if (DC != nullptr) GdiEndPainter(DC);
}

void GdiFlushImage(const QImage* Image)
{
    // Unlike GdiFlush this goes by image, so it ends the painter whichever context opened it. It
    // walks a copy, because ending a painter alters the list.
    const std::vector<TDeviceContext*> Open = PaintingContexts();
    for (TDeviceContext* DC : Open)
        if (DC->Image == Image) GdiEndPainter(DC);
}

QPainter* DCPainter(HDC DC, const QRect& Area)
{
    if (DC == nullptr) return nullptr;
    QPainter* P = GdiPainter(DC);
    if (P == nullptr) return nullptr;
    // What the caller paints through the lent painter is not tracked, so Area is reported as
    // damaged in advance and has to cover all of it.
    GdiDamage(DC, Area & SurfaceRect(DC));
    // The painter may be one that was already open and altered by an earlier user, so the
    // transform, opacity, mode, brush and pen are put back to a known start.
    P->resetTransform();
    P->setOpacity(1.0);
    P->setCompositionMode(QPainter::CompositionMode_SourceOver);
    P->setBrush(Qt::NoBrush);
    P->setPen(Qt::NoPen);
    // The caller may change anything; the next text call sets it up again.
    DC->PainterClipSerial = -1;
    DC->PainterLent = true;
    return P;
}

QRegion DCClipRegion(HDC DC, bool* HasClip)
{
    // An empty region comes back both for no clip at all and for a clip that hides everything.
    // HasClip tells the two apart.
    if (HasClip != nullptr) *HasClip = DC != nullptr && DC->S.HasClip;
    return DC != nullptr ? DC->S.Clip : QRegion();
}

void SetDCDamage(HDC DC, std::shared_ptr<TDamage> Damage)
{
    if (DC != nullptr) DC->Damage = std::move(Damage);
}

void SetDCClipRegion(HDC DC, const QRegion& Region)
{
    if (DC == nullptr) return;
    // With HasClip set, an empty Region is a real clip that leaves nothing visible. To remove the
    // clip, use SelectClipRgn with null.
    DC->S.HasClip = true;
    DC->S.Clip = Region;
    ++DC->ClipSerial;
}

bool IsMonoDC(const TDeviceContext* DC)
{
    // A context without a selected bitmap counts as colour.
    return DC != nullptr && DC->Bitmap != nullptr && DC->Bitmap->Mono;
}

HDC CreateCompatibleDC(HDC)
{
    auto* DC = new TDeviceContext;
    InitDC(DC);
    // Memory is what lets SelectObject accept a bitmap. The context passed in is ignored, and
    // drawing goes to the context's own 1x1 bitmap until another is selected.
    DC->Memory = true;
    DC->DefaultBitmap = NewDefaultBitmap();
    DC->Bitmap = DC->DefaultBitmap.get();
    DC->Bitmap->SelectedInto = DC;
    DC->Image = &DC->Bitmap->Image;
    return DC;
}

bool DeleteDC(HDC DC)
{
    if (DC == nullptr) return false;
    // Comes first, because the painter's image may be the context's own and go away with it.
    GdiEndPainter(DC);
    for (TDCState& S : DC->Saved) ReleaseState(S);
    ReleaseState(DC->S);
    if (DC->Bitmap != nullptr) {
        // Frees the bitmap for selection into another context. This has to precede the release,
        // which may delete the bitmap.
        DC->Bitmap->SelectedInto = nullptr;
        // The default bitmap was never retained and is destroyed with the context, so only a
        // bitmap that was selected holds a reference to drop.
        if (DC->Bitmap != DC->DefaultBitmap.get()) GdiRelease(DC->Bitmap);
    }
    delete DC;
    return true;
}

HDC GetScreenDC()
{
    auto* DC = new TDeviceContext;
    InitDC(DC);
    // Each screen context has its own surface, so that two of them never
    // share an image (and a painter).
    // At the screens' ratio: a bitmap made compatible with it takes that
    // ratio too.
    DC->OwnImage = std::make_unique<QImage>(GdiNewImage(1, 1, DefaultDeviceScale(), 0xFFFFFFFFu));
    DC->Image = DC->OwnImage.get();
    return DC;
}

void ReleaseScreenDC(HDC DC)
{
    // GetScreenDC makes a new context on each call, so each one needs its own release, which also
    // frees its surface.
    DeleteDC(DC);
}

// --- attributes -----------------------------------------------------------------------------

COLORREF SetTextColor(HDC DC, COLORREF Color)
{
    if (DC == nullptr) return CLR_INVALID;
    // The state keeps colours as 32-bit pixels ready for drawing while callers use COLORREF, hence
    // the conversion in both directions.
    const COLORREF Old = Rgb32ToColorRef(DC->S.TextColor);
    DC->S.TextColor = ColorRefToRgb32(Color);
    return Old;
}

COLORREF GetTextColor(HDC DC)
{
    return DC != nullptr ? Rgb32ToColorRef(DC->S.TextColor) : CLR_INVALID;
}

COLORREF SetBkColor(HDC DC, COLORREF Color)
{
    if (DC == nullptr) return CLR_INVALID;
    const COLORREF Old = Rgb32ToColorRef(DC->S.BkColor);
    DC->S.BkColor = ColorRefToRgb32(Color);
    return Old;
}

COLORREF GetBkColor(HDC DC)
{
    return DC != nullptr ? Rgb32ToColorRef(DC->S.BkColor) : CLR_INVALID;
}

int SetBkMode(HDC DC, int Mode)
{
    // An unknown mode is refused with 0 and leaves the current one in place.
    if (DC == nullptr || (Mode != TRANSPARENT && Mode != OPAQUE)) return 0;
    const int Old = DC->S.BkMode;
    DC->S.BkMode = Mode;
    return Old;
}

int GetBkMode(HDC DC)
{
    return DC != nullptr ? DC->S.BkMode : 0;
}

int SetROP2(HDC DC, int Rop2)
{
    // Refusing modes outside R2_BLACK to R2_WHITE keeps bad values away from Rop2ToRop3, which
    // Rectangle calls with the stored mode.
    if (DC == nullptr || Rop2 < R2_BLACK || Rop2 > R2_WHITE) return 0;
    const int Old = DC->S.Rop2;
    DC->S.Rop2 = Rop2;
    return Old;
}

int GetROP2(HDC DC)
{
    return DC != nullptr ? DC->S.Rop2 : 0;
}

bool SetBrushOrgEx(HDC DC, int X, int Y, TPoint* Old)
{
    if (DC == nullptr) return false;
    if (Old != nullptr) *Old = DC->S.BrushOrg;
    DC->S.BrushOrg = TPoint{X, Y};
    return true;
}

bool GetBrushOrgEx(HDC DC, TPoint* Org)
{
    if (DC == nullptr || Org == nullptr) return false;
    *Org = DC->S.BrushOrg;
    return true;
}

unsigned SetTextAlign(HDC DC, unsigned Align)
{
    // Failure is all bits set because 0 is a valid alignment (left and top).
    if (DC == nullptr) return 0xFFFFFFFFu;
    const unsigned Old = DC->S.TextAlign;
    DC->S.TextAlign = Align;
    return Old;
}

unsigned GetTextAlign(HDC DC)
{
    return DC != nullptr ? DC->S.TextAlign : 0xFFFFFFFFu;
}

bool GetCurrentPositionEx(HDC DC, TPoint* Pos)
{
    if (DC == nullptr || Pos == nullptr) return false;
    *Pos = DC->S.PenPos;
    return true;
}

// --- clipping --------------------------------------------------------------------------------

namespace {

QRegion ClipBase(const TDeviceContext* DC)
{
    // Without a clip the whole surface is the starting region, so that a first ExcludeClipRect has
    // something to cut from.
    return DC->S.HasClip ? DC->S.Clip : QRegion(SurfaceRect(DC));
}

int SetClip(TDeviceContext* DC, const QRegion& R)
{
    DC->S.HasClip = true;
    DC->S.Clip = R;
    ++DC->ClipSerial;
    // The clip is stored as given, even where it reaches past the surface, but the result
    // describes only the part on the surface. On a 100x100 image a clip from 200 to 300 gives
    // NULLREGION.
    return RegionKind(R & SurfaceRect(DC));
}

} // namespace

int ExcludeClipRect(HDC DC, int Left, int Top, int Right, int Bottom)
{
    if (DC == nullptr) return RGN_ERROR;
    // On an unclipped 100x100 surface, excluding (0, 0, 100, 50) leaves the lower half, a
    // SIMPLEREGION. Excluding a block in the middle leaves a ring of several rectangles, a
    // COMPLEXREGION.
    return SetClip(DC, ClipBase(DC).subtracted(QRegion(GdiRect(Left, Top, Right, Bottom))));
}

int IntersectClipRect(HDC DC, int Left, int Top, int Right, int Bottom)
{
    if (DC == nullptr) return RGN_ERROR;
    return SetClip(DC, ClipBase(DC).intersected(QRegion(GdiRect(Left, Top, Right, Bottom))));
}

int SelectClipRgn(HDC DC, HRGN Rgn)
{
    if (DC == nullptr) return RGN_ERROR;
    // A null region removes the clip, so the result describes the whole surface.
    if (Rgn == nullptr) {
        DC->S.HasClip = false;
        DC->S.Clip = QRegion();
        ++DC->ClipSerial;
        return SurfaceRect(DC).isEmpty() ? NULLREGION : SIMPLEREGION;
    }
    if (Rgn->Kind != TGdiKind::Region) return RGN_ERROR;
    // The region is copied into the state, so the caller may change or delete Rgn afterwards.
    return SetClip(DC, static_cast<TGdiRegion*>(Rgn)->Region);
}

int GetClipBox(HDC DC, TRect& Rect)
{
    if (DC == nullptr) return RGN_ERROR;
    const QRegion V = DC->S.HasClip ? DC->S.Clip.intersected(SurfaceRect(DC)) : QRegion(SurfaceRect(DC));
    const QRect B = V.boundingRect();
    // QRect's right() and bottom() name the last pixel inside, while TRect's Right and Bottom lie
    // one past it. A surface 100 pixels wide has right() 99 and gives Right 100.
    Rect = V.isEmpty() ? TRect{} : TRect{B.left(), B.top(), B.right() + 1, B.bottom() + 1};
    return RegionKind(V);
}

int GetClipRgn(HDC DC, HRGN Rgn)
{
    if (DC == nullptr || Rgn == nullptr || Rgn->Kind != TGdiKind::Region) return -1;
    // 0 means there is no clip and Rgn is left as it was, 1 that the clip was copied into it, and
    // -1 a bad argument.
    if (!DC->S.HasClip) return 0;
    static_cast<TGdiRegion*>(Rgn)->Region = DC->S.Clip;
    return 1;
}

bool RectVisible(HDC DC, const TRect& Rect)
{
    if (DC == nullptr) return false;
    const QRect R = GdiRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom) & SurfaceRect(DC);
    // An empty rectangle, or one wholly off the surface, is invisible whether or not there is a
    // clip.
    if (R.isEmpty()) return false;
    return !DC->S.HasClip || DC->S.Clip.intersects(R);
}

bool PtVisible(HDC DC, int X, int Y)
{
    return DC != nullptr && GdiPointVisible(DC, X, Y);
}

int SaveDC(HDC DC)
{
    if (DC == nullptr) return 0;
    DC->Saved.push_back(DC->S);
    // The saved copy holds references of its own, so an object deleted while only a saved state
    // uses it lives until that state is restored or released.
    RetainState(DC->S);
    // Levels count from 1, and RestoreDC takes this number.
    return static_cast<int>(DC->Saved.size());
}

bool RestoreDC(HDC DC, int SavedDC)
{
    if (DC == nullptr) return false;
    const int Count = static_cast<int>(DC->Saved.size());
    // A negative value counts back from the latest save: with three saved states -1 gives 3 + 1 -
    // 1 = 3 and -3 gives level 1. Zero stays 0 and is refused by the next line.
    const int Level = SavedDC < 0 ? Count + 1 + SavedDC : SavedDC;
    if (Level < 1 || Level > Count) return false;
    // States saved after the wanted one are discarded, and their references with them.
    while (static_cast<int>(DC->Saved.size()) > Level) {
        ReleaseState(DC->Saved.back());
        DC->Saved.pop_back();
    }
    // The saved state's references become the current ones.
    ReleaseState(DC->S);
    DC->S = DC->Saved.back();
    DC->Saved.pop_back();
    // ClipSerial lies outside the saved state and only goes up. An open painter therefore sees the
    // restored clip as a change.
    ++DC->ClipSerial;
    return true;
}

// --- objects ---------------------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF Color)
{
    return NewSolidBrush(ColorRefToRgb32(Color), false);
}

HBRUSH CreateHatchBrush(int Hatch, COLORREF Color)
{
    if (Hatch < HS_HORIZONTAL || Hatch > HS_DIAGCROSS) return nullptr;
    auto* B = new TGdiBrush;
    B->Style = BS_HATCHED;
    B->Color = ColorRefToRgb32(Color);
    // Builds an 8x8 tile with one byte per row, in which bit X stands for column X, lowest bit
    // leftmost. HS_CROSS gives 0xFF in row 4 and 0x10 in the others; HS_FDIAGONAL runs from 0x01
    // in row 0 to 0x80 in row 7.
    for (int Y = 0; Y < 8; ++Y) {
        uint8_t Row = 0;
        for (int X = 0; X < 8; ++X) {
            const bool H = Y == 4, V = X == 4, F = X == Y, Bk = X + Y == 7;
            bool On = false;
            switch (Hatch) {
            case HS_HORIZONTAL: On = H; break;
            case HS_VERTICAL: On = V; break;
            case HS_FDIAGONAL: On = F; break;
            case HS_BDIAGONAL: On = Bk; break;
            case HS_CROSS: On = H || V; break;
            case HS_DIAGCROSS: On = F || Bk; break;
            }
            if (On) Row |= static_cast<uint8_t>(1u << X);
        }
        B->HatchRows[Y] = Row;
    }
    return B;
}

HBRUSH CreatePatternBrush(HBITMAP Bitmap)
{
    if (Bitmap == nullptr || Bitmap->Kind != TGdiKind::Bitmap) return nullptr;
    const auto* Bm = static_cast<const TGdiBitmap*>(Bitmap);
    if (Bm->Image.isNull()) return nullptr;
    auto* B = new TGdiBrush;
    B->Style = BS_PATTERN;
    // A pattern repeats logical pixels (a dotted line stays dotted at the
    // same places at any ratio): a scaled bitmap gives one pixel of each of
    // its logical ones.
    const qreal Scale = Bm->Image.devicePixelRatio();
    if (Scale == 1) {
        B->Pattern = Bm->Image.copy();
    } else {
        const QSize L = GdiLogicalSize(Bm->Image);
        B->Pattern = QImage(std::max(L.width(), 1), std::max(L.height(), 1), QImage::Format_RGB32);
        for (int Y = 0; Y < B->Pattern.height(); ++Y)
            for (int X = 0; X < B->Pattern.width(); ++X)
                B->Pattern.setPixel(X, Y,
                                    Bm->Image.pixel(std::min(GdiToDevice(Scale, X), Bm->Image.width() - 1),
                                                    std::min(GdiToDevice(Scale, Y), Bm->Image.height() - 1)));
    }
    B->PatternMono = Bm->Mono;
    return B;
}

HPEN CreatePen(int Style, int Width, COLORREF Color)
{
    if (Style < PS_SOLID || Style > PS_INSIDEFRAME) return nullptr;
    return NewPen(Style, Width, ColorRefToRgb32(Color), false);
}

namespace {

TGdiBitmap* NewBitmap(int Width, int Height, bool Mono, qreal Scale = 1)
{
    auto* B = new TGdiBitmap;
    B->Image = GdiNewImage(Width, Height, Scale, 0xFF000000u);
    B->Mono = Mono;
    return B;
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC DC, int Width, int Height)
{
    if (Width < 0 || Height < 0) return nullptr;
    if (Width == 0 || Height == 0) return NewBitmap(1, 1, true);
    // Compatible with the context's surface: a memory context that still
    // holds its monochrome default bitmap gives a monochrome bitmap.
    // A colour bitmap takes the context's ratio, so that what is drawn
    // into it and copied back keeps every device pixel.
    const bool Mono = IsMonoDC(DC);
    return NewBitmap(Width, Height, Mono, Mono || DC == nullptr ? qreal(1) : GdiScale(DC));
}

HBITMAP CreateBitmap(int Width, int Height, unsigned Planes, unsigned BitsPerPixel, const void* Bits)
{
    if (Width <= 0 || Height <= 0 || Planes != 1) return nullptr;
    const bool Mono = BitsPerPixel == 1;
    // Initial bits are accepted for monochrome bitmaps only. A colour bitmap has to be created
    // blank and drawn on.
    if (!Mono && Bits != nullptr) return nullptr;
    TGdiBitmap* B = NewBitmap(Width, Height, Mono);
    if (Mono && Bits != nullptr) {
        const auto* Src = static_cast<const uint8_t*>(Bits);
        // Source rows are padded to whole 16-bit words: a width of 16 takes 2 bytes and a width of
        // 17 takes (17 + 15) / 16 = 2 words, or 4 bytes.
        const int RowBytes = ((Width + 15) / 16) * 2;
        for (int Y = 0; Y < Height; ++Y) {
            auto* Line = reinterpret_cast<uint32_t*>(B->Image.scanLine(Y));
            for (int X = 0; X < Width; ++X) {
                // The leftmost pixel is the highest bit of its byte: for X = 10 that is byte 1,
                // shifted right by 7 - 2 = 5.
                const bool White = (Src[Y * RowBytes + X / 8] >> (7 - X % 8)) & 1;
                Line[X] = White ? 0xFFFFFFFFu : 0xFF000000u;
            }
        }
    }
    return B;
}

HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom)
{
    auto* R = new TGdiRegion;
    // Opposite corners may come in either order: (10, 10, 0, 0) gives the same region as (0, 0,
    // 10, 10).
    R->Region = QRegion(GdiRect(std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right),
                                std::max(Top, Bottom)));
    return R;
}

HRGN CreateRectRgnIndirect(const TRect& Rect)
{
    return CreateRectRgn(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
}

int CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, int Mode)
{
    auto IsRgn = [](HRGN R) { return R != nullptr && R->Kind == TGdiKind::Region; };
    // RGN_COPY does not look at Src2, which may then be null.
    if (!IsRgn(Dest) || !IsRgn(Src1) || (Mode != RGN_COPY && !IsRgn(Src2))) return RGN_ERROR;
    const QRegion& A = static_cast<TGdiRegion*>(Src1)->Region;
    // Built apart from Dest, because Dest may be the same region as Src1 or Src2. It also leaves
    // Dest untouched when Mode is unknown.
    QRegion Result;
    if (Mode == RGN_COPY) {
        Result = A;
    } else {
        const QRegion& B = static_cast<TGdiRegion*>(Src2)->Region;
        switch (Mode) {
        case RGN_AND: Result = A.intersected(B); break;
        case RGN_OR: Result = A.united(B); break;
        case RGN_XOR: Result = A.xored(B); break;
        case RGN_DIFF: Result = A.subtracted(B); break;
        default: return RGN_ERROR;
        }
    }
    static_cast<TGdiRegion*>(Dest)->Region = Result;
    return RegionKind(Result);
}

bool SetRectRgn(HRGN Rgn, int Left, int Top, int Right, int Bottom)
{
    if (Rgn == nullptr || Rgn->Kind != TGdiKind::Region) return false;
    static_cast<TGdiRegion*>(Rgn)->Region = QRegion(GdiRect(std::min(Left, Right), std::min(Top, Bottom),
                                                            std::max(Left, Right), std::max(Top, Bottom)));
    return true;
}

int OffsetRgn(HRGN Rgn, int DX, int DY)
{
    if (Rgn == nullptr || Rgn->Kind != TGdiKind::Region) return RGN_ERROR;
    auto& R = static_cast<TGdiRegion*>(Rgn)->Region;
    R.translate(DX, DY);
    return RegionKind(R);
}

bool PtInRegion(HRGN Rgn, int X, int Y)
{
    return Rgn != nullptr && Rgn->Kind == TGdiKind::Region &&
           static_cast<TGdiRegion*>(Rgn)->Region.contains(QPoint(X, Y));
}

int GetRgnBox(HRGN Rgn, TRect& Rect)
{
    if (Rgn == nullptr || Rgn->Kind != TGdiKind::Region) return RGN_ERROR;
    const QRegion& R = static_cast<TGdiRegion*>(Rgn)->Region;
    const QRect B = R.boundingRect();
    Rect = R.isEmpty() ? TRect{} : TRect{B.left(), B.top(), B.right() + 1, B.bottom() + 1};
    return RegionKind(R);
}

HGDIOBJ GetStockObject(int Index)
{
    // Built once and never freed: contexts may still refer to them while
    // static objects are destroyed at exit.
    static TGdiObject** Stock = [] {
        // The trailing () sets every slot to null, so an index inside the table with no object
        // assigned returns null.
        auto** S = new TGdiObject*[DEFAULT_GUI_FONT + 1]();
        S[WHITE_BRUSH] = NewSolidBrush(0xFFFFFFFFu, true);
        S[LTGRAY_BRUSH] = NewSolidBrush(0xFFC0C0C0u, true);
        S[GRAY_BRUSH] = NewSolidBrush(0xFF808080u, true);
        S[DKGRAY_BRUSH] = NewSolidBrush(0xFF404040u, true);
        S[BLACK_BRUSH] = NewSolidBrush(0xFF000000u, true);
        auto* Null = NewSolidBrush(0xFF000000u, true);
        Null->Style = BS_NULL;
        S[NULL_BRUSH] = Null;
        S[WHITE_PEN] = NewPen(PS_SOLID, 1, 0xFFFFFFFFu, true);
        S[BLACK_PEN] = NewPen(PS_SOLID, 1, 0xFF000000u, true);
        S[NULL_PEN] = NewPen(PS_NULL, 1, 0xFF000000u, true);
        return S;
    }();
    // The two fonts come from DefaultGdiFont, and their slots in the table stay unused.
    if (Index == SYSTEM_FONT || Index == DEFAULT_GUI_FONT) return DefaultGdiFont();
    if (Index < 0 || Index > DEFAULT_GUI_FONT) return nullptr;
    return Stock[Index];
}

HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object)
{
    // An object waiting for deletion cannot be selected again. Only the references it already has
    // keep it alive.
    if (DC == nullptr || Object == nullptr || Object->DeletePending) return nullptr;
    switch (Object->Kind) {
    case TGdiKind::Brush: {
        TGdiObject* Old = DC->S.Brush;
        // The new object is retained before the old one is released, so reselecting the current
        // brush takes its count from 1 to 2 and back to 1 without passing through 0.
        GdiRetain(Object);
        DC->S.Brush = static_cast<TGdiBrush*>(Object);
        return ReleaseForReturn(Old, WHITE_BRUSH);
    }
    case TGdiKind::Pen: {
        TGdiObject* Old = DC->S.Pen;
        GdiRetain(Object);
        DC->S.Pen = static_cast<TGdiPen*>(Object);
        return ReleaseForReturn(Old, BLACK_PEN);
    }
    case TGdiKind::Font: {
        TGdiObject* Old = DC->S.Font;
        GdiRetain(Object);
        DC->S.Font = static_cast<TGdiFont*>(Object);
        return ReleaseForReturn(Old, SYSTEM_FONT);
    }
    case TGdiKind::Bitmap: {
        auto* B = static_cast<TGdiBitmap*>(Object);
        // Bitmaps go only into memory contexts, and into one context at a time, which SelectedInto
        // keeps track of.
        if (!DC->Memory || (B->SelectedInto != nullptr && B->SelectedInto != DC)) return nullptr;
        TGdiBitmap* Old = DC->Bitmap;
        if (Old == B) return Old;
        // The painter is bound to the old bitmap's image, which the release further down may free.
        GdiEndPainter(DC);
        Old->SelectedInto = nullptr;
        GdiRetain(B);
        B->SelectedInto = DC;
        DC->Bitmap = B;
        DC->Image = &B->Image;
        // The default bitmap carries no reference, so there is none to drop. The caller can select
        // it back later to let go of its own bitmap.
        if (Old == DC->DefaultBitmap.get()) return Old;
        const bool WillFree = Old->UseCount == 1 && Old->DeletePending;
        GdiRelease(Old);
        return WillFree ? DC->DefaultBitmap.get() : Old;
    }
    case TGdiKind::Region:
        // The region is copied into the clip and not referenced, so there is no previous object to
        // return and success is reported with Object itself.
        return SelectClipRgn(DC, Object) == RGN_ERROR ? nullptr : Object;
    }
    return nullptr;
}

bool DeleteObject(HGDIOBJ Object)
{
    if (Object == nullptr || Object->Stock) return false;
    // While a context state still refers to the object, deletion is only noted. The GdiRelease
    // that drops the last reference carries it out, and the caller already gets true.
    if (Object->UseCount > 0) {
        Object->DeletePending = true;
        return true;
    }
    delete Object;
    return true;
}

bool UnrealizeObject(HGDIOBJ Object)
{
    // The brush origin is kept per context in BrushOrg and not in the brush, so there is nothing
    // to reset.
    return Object != nullptr;
}

// --- drawing ----------------------------------------------------------------------------------

bool PatBlt(HDC DC, int X, int Y, int Width, int Height, uint32_t Rop)
{
    if (DC == nullptr) return false;
    if (Width <= 0 || Height <= 0) return true;
    const uint8_t Code = RopCode(Rop);
    TPatternSource P;
    // Only operations that involve the pattern need the brush. When it yields no source, nothing
    // is drawn and the call still succeeds.
    if (RopUsesPattern(Code) && !GdiBrushSource(DC, DC->S.Brush, P)) return true;
    GdiFill(DC, QRect(X, Y, Width, Height), Code, P);
    return true;
}

int FillRect(HDC DC, const TRect& Rect, HBRUSH Brush)
{
    if (DC == nullptr || Brush == nullptr || Brush->Kind != TGdiKind::Brush) return 0;
    TPatternSource P;
    // The operation is fixed here: FillRect ignores the context's Rop2, unlike Rectangle.
    if (GdiBrushSource(DC, static_cast<TGdiBrush*>(Brush), P))
        GdiFill(DC, GdiRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom), 0xF0, P);
    return 1;
}

int FrameRect(HDC DC, const TRect& Rect, HBRUSH Brush)
{
    if (DC == nullptr || Brush == nullptr || Brush->Kind != TGdiKind::Brush) return 0;
    if (IsRectEmpty(Rect)) return 1;
    TPatternSource P;
    if (!GdiBrushSource(DC, static_cast<TGdiBrush*>(Brush), P)) return 1;
    // The frame is one pixel thick and is painted with the brush; the context's pen plays no part.
    GdiFrame(DC, Rect, 1, 0xF0, P);
    return 1;
}

bool InvertRect(HDC DC, const TRect& Rect)
{
    if (DC == nullptr) return false;
    // Inverting depends only on the destination, so an empty pattern source is enough. A second
    // call on the same rectangle restores it.
    GdiFill(DC, GdiRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom), RopCode(DSTINVERT), TPatternSource{});
    return true;
}

bool MoveToEx(HDC DC, int X, int Y, TPoint* Old)
{
    if (DC == nullptr) return false;
    if (Old != nullptr) *Old = DC->S.PenPos;
    DC->S.PenPos = TPoint{X, Y};
    return true;
}

bool LineTo(HDC DC, int X, int Y)
{
    if (DC == nullptr) return false;
    GdiLine(DC, DC->S.PenPos.X, DC->S.PenPos.Y, X, Y);
    // The end point becomes the next start, so successive calls draw a connected path.
    DC->S.PenPos = TPoint{X, Y};
    return true;
}

bool Polyline(HDC DC, const TPoint* Points, int Count)
{
    if (DC == nullptr || Points == nullptr || Count < 2) return false;
    // Count points give Count - 1 segments. The current position is neither used nor moved.
    for (int I = 1; I < Count; ++I) GdiLine(DC, Points[I - 1].X, Points[I - 1].Y, Points[I].X, Points[I].Y);
    return true;
}

bool PolyPolyline(HDC DC, const TPoint* Points, const uint32_t* Counts, int Count)
{
    if (DC == nullptr || Points == nullptr || Counts == nullptr || Count < 0) return false;
    for (int I = 0; I < Count; ++I) {
        const int N = static_cast<int>(Counts[I]);
        // A run of fewer than two points draws nothing, but its points are still stepped over:
        // with Counts {3, 1, 2} the lines use points 0 to 2 and then 4 to 5.
        if (N >= 2) Polyline(DC, Points, N);
        Points += N;
    }
    return true;
}

bool Rectangle(HDC DC, int Left, int Top, int Right, int Bottom)
{
    if (DC == nullptr) return false;
    if (Right < Left) std::swap(Left, Right);
    if (Bottom < Top) std::swap(Top, Bottom);
    // The context's drawing mode applies to the interior and the frame alike.
    const uint8_t Code = Rop2ToRop3(DC->S.Rop2);
    const TGdiPen* Pen = DC->S.Pen;
    const bool HasPen = Pen->Style != PS_NULL;
    // Without a pen the shape shrinks by the pen's pixel on the right and
    // bottom, as the classic call does.
    const int W = HasPen ? Pen->Width : 0;
    TPatternSource Fill;
    if (GdiBrushSource(DC, DC->S.Brush, Fill)) {
        // The fill stays inside the frame's W pixels, so modes that combine with the destination
        // do not hit a frame pixel twice. For (0, 0, 10, 10), a one-pixel pen leaves an 8x8
        // interior, and no pen a 9x9 one.
        const QRect Inner = HasPen ? GdiRect(Left + W, Top + W, Right - W, Bottom - W)
                                   : GdiRect(Left, Top, Right - 1, Bottom - 1);
        GdiFill(DC, Inner, Code, Fill);
    }
    if (HasPen) {
        TPatternSource P;
        P.Kind = TPatternSource::pkSolid;
        P.Solid = Pen->Color;
        GdiFrame(DC, TRect{Left, Top, Right, Bottom}, W, Code, P);
    }
    return true;
}

COLORREF SetPixel(HDC DC, int X, int Y, COLORREF Color)
{
    if (DC == nullptr || !GdiPointVisible(DC, X, Y)) return CLR_INVALID;
    if (GdiScale(DC) != 1) {
        TPatternSource P;
        P.Kind = TPatternSource::pkSolid;
        P.Solid = ColorRefToRgb32(Color);
        GdiFill(DC, QRect(X, Y, 1, 1), 0xF0, P);
        return Color & 0xFFFFFFu;
    }
    GdiDamage(DC, QRect(X, Y, 1, 1));
    auto* Line = reinterpret_cast<uint32_t*>(DC->Image->scanLine(Y));
    Line[X] = ColorRefToRgb32(Color);
    return Color & 0xFFFFFFu;
}

COLORREF GetPixel(HDC DC, int X, int Y)
{
    if (DC == nullptr || !GdiPointVisible(DC, X, Y)) return CLR_INVALID;
    GdiPrepareRead(DC, QRect(X, Y, 1, 1));
    // A scaled surface answers with the first device pixel of the logical one.
    const qreal Scale = GdiScale(DC);
    const int DX = std::min(GdiToDevice(Scale, X), DC->Image->width() - 1);
    const int DY = std::min(GdiToDevice(Scale, Y), DC->Image->height() - 1);
    const auto* Line = reinterpret_cast<const uint32_t*>(DC->Image->constScanLine(DY));
    uint32_t P = Line[DX];
    if (IsMonoDC(DC)) P = (P & 0xFFFFFFu) == 0xFFFFFFu ? 0xFFFFFFFFu : 0xFF000000u;
    return Rgb32ToColorRef(P);
}

bool BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int XSrc, int YSrc, uint32_t Rop)
{
    // With equal source and destination sizes the stretch is one to one.
    return StretchBlt(Dest, X, Y, Width, Height, Src, XSrc, YSrc, Width, Height, Rop);
}

bool StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int XSrc, int YSrc, int WSrc,
                int HSrc, uint32_t Rop)
{
    if (Dest == nullptr) return false;
    const uint8_t Code = RopCode(Rop);
    if (Width <= 0 || Height <= 0) return true;
    if (!RopUsesSource(Code)) return PatBlt(Dest, X, Y, Width, Height, Rop);
    if (Src == nullptr || Src->Image == nullptr || WSrc <= 0 || HSrc <= 0) return false;
    TBlitSource S;
    S.Image = Src->Image;
    S.Rect = QRect(XSrc, YSrc, WSrc, HSrc);
    GdiPrepareRead(Src, S.Rect);
    const bool SrcMono = IsMonoDC(Src), DestMono = IsMonoDC(Dest);
    if (SrcMono && !DestMono) {
        S.Map = TBlitSource::bmMonoToColor;
        S.Fore = Dest->S.TextColor;
        S.Back = Dest->S.BkColor;
    } else if (!SrcMono && DestMono) {
        S.Map = TBlitSource::bmColorToMono;
        S.Key = Src->S.BkColor;
    } else if (SrcMono) {
        S.Map = TBlitSource::bmMono;
    }
    GdiBlit(Dest, QRect(X, Y, Width, Height), S, Code);
    return true;
}
