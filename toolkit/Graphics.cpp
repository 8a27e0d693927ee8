// TBrush, TPen, TCanvas, TBitmap and the named bitmap resources.
#include "toolkit/GdiPixels.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Colour references hold resolved RGB only, so a system colour must pass through ColorToRGB before
// it reaches a GDI call or a pixel comparison.
COLORREF Ref(TColor C)
{
    return static_cast<COLORREF>(ColorToRGB(C));
}

} // namespace

// --- TBrush ------------------------------------------------------------------------

TBrush::TBrush() = default;

TBrush::~TBrush()
{
    OnChange = nullptr;
    FreeHandle();
}

void TBrush::SetColor(TColor Value)
{
    // Setting the value it already has keeps the cached handle and stays silent, so a canvas does
    // not have to select the brush again.
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

void TBrush::SetBitmap(TBitmap* Value)
{
    // Compares the pointer, not the pixels. The handle holds a copy of the pixels taken when it
    // was made, so setting the same bitmap again after drawing on it keeps the old pattern.
    if (Value == FBitmap) return;
    FBitmap = Value;
    Changed();
}

HBRUSH TBrush::Handle()
{
    if (FHandle != nullptr) return FHandle;
    // A bitmap without pixels cannot make a pattern, so the style decides as if none were set.
    if (FBitmap != nullptr && !FBitmap->Empty()) {
        FHandle = CreatePatternBrush(FBitmap->Handle());
    } else {
        switch (FStyle) {
        case bsSolid: FHandle = CreateSolidBrush(Ref(FColor)); break;
        // A stock object, not one of our own. FreeHandle still passes it to DeleteObject, which
        // refuses to free stock objects.
        case bsClear: FHandle = GetStockObject(NULL_BRUSH); break;
        // The hatch styles follow the order of the HS_ constants, so an offset maps them: bsCross
        // gives 6 - 2 + 0 = 4, which is HS_CROSS.
        default: FHandle = CreateHatchBrush(FStyle - bsHorizontal + HS_HORIZONTAL, Ref(FColor)); break;
        }
    }
    return FHandle;
}

void TBrush::Assign(const TPersistent* Source)
{
    // The cast gives nullptr for a null Source as well as for another class; both are left to the
    // base class.
    const auto* Src = dynamic_cast<const TBrush*>(Source);
    if (Src == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    if (Src == this || (Src->FColor == FColor && Src->FStyle == FStyle && Src->FBitmap == FBitmap)) return;
    FColor = Src->FColor;
    FStyle = Src->FStyle;
    // Only the pointer is copied, so both brushes then refer to the same bitmap, which must stay
    // alive until neither needs it for a new handle.
    FBitmap = Src->FBitmap;
    Changed();
}

void TBrush::Changed()
{
    // The stale handle goes before the notification, so a listener that calls Handle() gets a
    // brush built from the new settings. In a canvas the listener clears csBrushValid, which makes
    // the next RequiredState select the new brush.
    FreeHandle();
    if (OnChange) OnChange(this);
}

void TBrush::FreeHandle()
{
    // A handle still selected into a context is freed when the context lets
    // go of it.
    if (FHandle != nullptr) DeleteObject(FHandle);
    FHandle = nullptr;
}

// --- TPen ---------------------------------------------------------------------------

int PenModeToRop2(TPenMode Mode)
{
    // Indexed by the TPenMode value, so the order must follow that enum; the R2_ constants are
    // numbered differently. For example pmCopy (4) gives R2_COPYPEN (13) and pmXor (14) gives
    // R2_XORPEN (7).
    static const int Rops[] = {R2_BLACK,       R2_WHITE,       R2_NOP,        R2_NOT,         R2_COPYPEN,    R2_NOTCOPYPEN,
                               R2_MERGEPENNOT, R2_MASKPENNOT,  R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,   R2_NOTMERGEPEN,
                               R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,     R2_NOTXORPEN};
    return Mode <= pmNotXor ? Rops[Mode] : R2_COPYPEN;
}

TPen::TPen() = default;

TPen::~TPen()
{
    OnChange = nullptr;
    FreeHandle();
}

void TPen::SetColor(TColor Value)
{
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}

void TPen::SetWidth(int Value)
{
    // Clamped before the comparison, so asking for 0 on a pen of width 1 counts as no change.
    Value = std::max(1, Value);
    if (Value == FWidth) return;
    FWidth = Value;
    Changed();
}

void TPen::SetStyle(TPenStyle Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

void TPen::SetMode(TPenMode Value)
{
    if (Value == FMode) return;
    FMode = Value;
    // The mode is not part of the GDI pen, but the canvas sets the raster operation only together
    // with selecting the pen, so a new mode has to be reported like the other changes.
    Changed();
}

HPEN TPen::Handle()
{
    if (FHandle == nullptr) {
        // Indexed by TPenStyle; psClear (5) gives PS_NULL. A value beyond the table falls back to
        // a solid pen.
        static const int Styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
        FHandle = CreatePen(FStyle <= psInsideFrame ? Styles[FStyle] : PS_SOLID, FWidth, Ref(FColor));
    }
    return FHandle;
}

void TPen::Assign(const TPersistent* Source)
{
    const auto* Src = dynamic_cast<const TPen*>(Source);
    if (Src == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    if (Src == this ||
        (Src->FColor == FColor && Src->FWidth == FWidth && Src->FStyle == FStyle && Src->FMode == FMode))
        return;
    FColor = Src->FColor;
    FWidth = Src->FWidth;
    FStyle = Src->FStyle;
    FMode = Src->FMode;
    Changed();
}

void TPen::Changed()
{
    FreeHandle();
    if (OnChange) OnChange(this);
}

void TPen::FreeHandle()
{
    if (FHandle != nullptr) DeleteObject(FHandle);
    FHandle = nullptr;
}

// --- TCanvas --------------------------------------------------------------------------

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>())
{
    // The callbacks only clear a valid bit. Selecting waits for the next RequiredState, so several
    // changes in a row cost one selection.
    FFont->OnChange = [this](TObject*) { FState &= static_cast<uint8_t>(~csFontValid); };
    FPen->OnChange = [this](TObject*) { FState &= static_cast<uint8_t>(~csPenValid); };
    FBrush->OnChange = [this](TObject*) { FState &= static_cast<uint8_t>(~csBrushValid); };
}

// The context keeps references to the brush and pen handles it still has
// selected, so the canvas may go before or after its context.
TCanvas::~TCanvas()
{
    // The callbacks capture this, so they are removed before the canvas goes away.
    FFont->OnChange = nullptr;
    FPen->OnChange = nullptr;
    FBrush->OnChange = nullptr;
}

HDC TCanvas::Handle()
{
    // Selects whatever has changed since the last call. Code that keeps the returned context
    // across a change of brush, pen or font must call Handle() again to have the change selected.
    RequiredState(csAllValid);
    return FHandle;
}

void TCanvas::SetHandle(HDC Value)
{
    if (Value == FHandle) return;
    FHandle = Value;
    // Nothing of ours is known to be selected in the new context, so all three tools are selected
    // again on first use.
    FState = 0;
}

// Every drawing method that depends on a tool comes through here first. The valid bits follow
// changes of the font, pen and brush objects only: a colour or mode set directly on the context
// stays until the matching tool changes, and whoever sets one for a moment has to put it back.
void TCanvas::RequiredState(uint8_t State)
{
    if (FHandle == nullptr) return;
    // The bits asked for but not yet valid. With State 5 (font and brush) and FState 4 (font
    // valid), Need is 1 and only the brush is selected.
    const uint8_t Need = State & static_cast<uint8_t>(~FState);
    if (Need == 0) return;
    if (Need & csFontValid) {
        SelectObject(FHandle, FontHandle(*FFont));
        SetTextColor(FHandle, Ref(FFont->Color()));
    }
    if (Need & csPenValid) {
        SelectObject(FHandle, FPen->Handle());
        SetROP2(FHandle, PenModeToRop2(FPen->Mode()));
    }
    if (Need & csBrushValid) {
        HBRUSH B = FBrush->Handle();
        UnrealizeObject(B);
        SelectObject(FHandle, B);
        // A bitmap overrides the style, so a patterned brush counts as opaque even when its style
        // is a hatch or bsClear.
        if (FBrush->Style() == bsSolid || FBrush->Bitmap() != nullptr) {
            SetBkColor(FHandle, Ref(FBrush->Color()));
            SetBkMode(FHandle, OPAQUE);
        } else {
            // Nothing draws with the background colour in transparent mode;
            // keep it unlike the brush colour so hatches stay visible.
            SetBkColor(FHandle, ~Ref(FBrush->Color()) & 0xFFFFFFu);
            SetBkMode(FHandle, TRANSPARENT);
        }
    }
    // Making a handle does not fire OnChange, so the bits set here are not cleared again by the
    // selection above.
    FState |= Need;
}

TPoint TCanvas::PenPos()
{
    TPoint P;
    // The position lives in the context, not in the canvas, so binding another context switches to
    // that context's position.
    GetCurrentPositionEx(FHandle, &P);
    return P;
}

void TCanvas::SetPenPos(TPoint Value)
{
    MoveToEx(FHandle, Value.X, Value.Y, nullptr);
}

TRect TCanvas::ClipRect()
{
    TRect R;
    if (FHandle != nullptr) GetClipBox(FHandle, R);
    return R;
}

void TCanvas::FillRect(const TRect& Rect)
{
    // The brush is also passed explicitly, but a monochrome pattern takes its white pixels from
    // the context's background colour, which is set here.
    RequiredState(csBrushValid);
    ::FillRect(FHandle, Rect, FBrush->Handle());
}

void TCanvas::FrameRect(const TRect& Rect)
{
    RequiredState(csBrushValid);
    ::FrameRect(FHandle, Rect, FBrush->Handle());
}

void TCanvas::Rectangle(int Left, int Top, int Right, int Bottom)
{
    RequiredState(csPenValid | csBrushValid);
    ::Rectangle(FHandle, Left, Top, Right, Bottom);
}

void TCanvas::MoveTo(int X, int Y)
{
    MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y)
{
    // The brush is needed as well as the pen because selecting it sets the background colour and
    // mode, which classic GDI uses for the gaps of broken lines.
    RequiredState(csPenValid | csBrushValid);
    ::LineTo(FHandle, X, Y);
}

void TCanvas::Polyline(const std::vector<TPoint>& Points)
{
    RequiredState(csPenValid | csBrushValid);
    ::Polyline(FHandle, Points.data(), static_cast<int>(Points.size()));
}

void TCanvas::TextOut(int X, int Y, const std::string& Text)
{
    // The brush supplies the background colour and mode, which decide whether the text box is
    // filled behind the glyphs.
    RequiredState(csFontValid | csBrushValid);
    ::TextOut(FHandle, X, Y, Text);
    // Leaves the pen where following text would start: text 35 pixels wide drawn at X = 10 moves
    // it to 45. The width comes from the layout that drawing has just cached.
    MoveTo(X + TextWidth(Text), Y);
}

TSize TCanvas::TextExtent(const std::string& Text)
{
    RequiredState(csFontValid);
    TSize S;
    // Without a context the call fails and S keeps its 0 x 0, so TextWidth and TextHeight give 0.
    GetTextExtentPoint32(FHandle, Text, S);
    return S;
}

void TCanvas::Draw(int X, int Y, TBitmap* Bitmap)
{
    if (Bitmap == nullptr || Bitmap->Empty() || FHandle == nullptr) return;
    RequiredState(csBrushValid);
    const QImage& Img = BitmapImage(*Bitmap);
    const int W = Bitmap->Width(), H = Bitmap->Height();
    if (Bitmap->Transparent()) {
        TBlitSource S;
        S.Image = &Img;
        S.Rect = QRect(0, 0, W, H);
        S.Map = Bitmap->Monochrome() ? TBlitSource::bmMono : TBlitSource::bmCopy;
        S.HasTransparent = true;
        S.Transparent = ColorRefToRgb32(Ref(Bitmap->TransparentColor()));
        GdiBlit(FHandle, QRect(X, Y, W, H), S, RopCode(FCopyMode));
        return;
    }
    HDC Src = Bitmap->Canvas()->Handle();
    if (Bitmap->Monochrome()) {
        // A monochrome bitmap is drawn black and white, whatever the
        // context's text and background colours are.
        const COLORREF OldText = SetTextColor(FHandle, 0x000000);
        const COLORREF OldBk = SetBkColor(FHandle, 0xFFFFFF);
        BitBlt(FHandle, X, Y, W, H, Src, 0, 0, FCopyMode);
        SetTextColor(FHandle, OldText);
        SetBkColor(FHandle, OldBk);
        return;
    }
    BitBlt(FHandle, X, Y, W, H, Src, 0, 0, FCopyMode);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source)
{
    if (Canvas == nullptr) return;
    RequiredState(csBrushValid);
    // Canvas->Handle() brings the source canvas's own tools up to date as a side effect.
    StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->Handle(), Source.Left, Source.Top,
               Source.Width(), Source.Height(), FCopyMode);
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color)
{
    if (Bitmap == nullptr || Bitmap->Empty() || FHandle == nullptr) return;
    RequiredState(csBrushValid);
    TBlitSource S;
    S.Image = &BitmapImage(*Bitmap);
    S.Rect = GdiRect(Source.Left, Source.Top, Source.Right, Source.Bottom);
    if (S.Rect.isEmpty()) return;
    S.Map = Bitmap->Monochrome() ? TBlitSource::bmMono : TBlitSource::bmCopy;
    S.HasReplace = true;
    S.Replace = ColorRefToRgb32(Ref(Color));
    // Takes the brush's plain colour, whatever its style or bitmap.
    S.ReplaceWith = ColorRefToRgb32(Ref(FBrush->Color()));
    // Uses SRCCOPY in every case; CopyMode has no effect here.
    GdiBlit(FHandle, GdiRect(Dest.Left, Dest.Top, Dest.Right, Dest.Bottom), S, RopCode(SRCCOPY));
}

TColor TCanvas::Pixel(int X, int Y)
{
    // Reading or setting a single pixel uses no brush, pen or font, so neither method calls
    // RequiredState. CLR_INVALID comes back through the cast unchanged.
    return static_cast<TColor>(GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixel(int X, int Y, TColor Color)
{
    ::SetPixel(FHandle, X, Y, Ref(Color));
}

void TCanvas::Assign(const TPersistent* Source)
{
    const auto* Src = dynamic_cast<const TCanvas*>(Source);
    if (Src == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // Tools and copy mode are taken over, the context is not. A brush or pen that really differs
    // reports its change and is selected again on next use.
    FFont->Assign(Src->FFont.get());
    FPen->Assign(Src->FPen.get());
    FBrush->Assign(Src->FBrush.get());
    FCopyMode = Src->FCopyMode;
}

// --- TBitmap ---------------------------------------------------------------------------

struct TBitmapAccess {
    // The constructor creates FHandle as a TGdiBitmap and nothing replaces it afterwards, so the
    // unchecked cast holds.
    static TGdiBitmap* Handle(const TBitmap& B) { return static_cast<TGdiBitmap*>(B.FHandle); }
    static HDC DC(const TBitmap& B) { return B.FDC; }
};

QImage& BitmapImage(TBitmap& Bitmap)
{
    // The reference lasts as long as the bitmap, but SetSize, Assign and loading put another image
    // behind it, so line pointers and sizes taken earlier go stale.
    return TBitmapAccess::Handle(Bitmap)->Image;
}

const QImage& BitmapImage(const TBitmap& Bitmap)
{
    return TBitmapAccess::Handle(Bitmap)->Image;
}

TBitmap::TBitmap() : FHandle(new TGdiBitmap) {}

TBitmap::TBitmap(int Width, int Height) : TBitmap()
{
    SetSize(Width, Height);
}

TBitmap::~TBitmap()
{
    OnChange = nullptr;
    // The canvas goes before the context it draws on, and the context before the bitmap selected
    // into it, so that DeleteObject finds the bitmap no longer in use there.
    FCanvas.reset();
    if (FDC != nullptr) DeleteDC(FDC);
    DeleteObject(FHandle);
}

// The sizes are logical pixels; the image holds the device pixels of its
// ratio.
int TBitmap::Width() const
{
    return GdiLogicalSize(TBitmapAccess::Handle(*this)->Image).width();
}

int TBitmap::Height() const
{
    return GdiLogicalSize(TBitmapAccess::Handle(*this)->Image).height();
}

void TBitmap::SetSize(int Width, int Height)
{
    Width = std::max(0, Width);
    Height = std::max(0, Height);
    if (Width == this->Width() && Height == this->Height()) return;
    GdiFlush(FDC);
    QImage& Img = TBitmapAccess::Handle(*this)->Image;
    QImage New;
    if (Width > 0 && Height > 0) {
        // A new bitmap is made at the screens' ratio; one that has pixels
        // keeps its own.
        New = GdiNewImage(Width, Height, Img.isNull() ? DefaultDeviceScale() : Img.devicePixelRatio(), 0xFFFFFFFFu);
        const int W = std::min(New.width(), Img.width()), H = std::min(New.height(), Img.height());
        for (int Y = 0; Y < H; ++Y) std::memcpy(New.scanLine(Y), Img.constScanLine(Y), static_cast<size_t>(W) * 4);
    }
    Img = std::move(New);
    Changed();
}

TCanvas* TBitmap::Canvas()
{
    // Canvas and context are made together on first use, so FDC is nullptr for a bitmap nobody has
    // drawn on. Both belong to the bitmap.
    if (!FCanvas) {
        FDC = CreateCompatibleDC(nullptr);
        SelectObject(FDC, FHandle);
        FCanvas = std::make_unique<TCanvas>();
        FCanvas->SetHandle(FDC);
    }
    return FCanvas.get();
}

bool TBitmap::Monochrome() const
{
    return TBitmapAccess::Handle(*this)->Mono;
}

void TBitmap::SetMonochrome(bool Value)
{
    TGdiBitmap* B = TBitmapAccess::Handle(*this);
    if (Value == B->Mono) return;
    B->Mono = Value;
    // Only exact white survives as white: 0xFEFEFE already turns black. The colours are gone for
    // good, and switching back leaves a black and white picture.
    if (Value) {
        GdiFlush(FDC);
        for (int Y = 0; Y < B->Image.height(); ++Y) {
            auto* Line = reinterpret_cast<uint32_t*>(B->Image.scanLine(Y));
            for (int X = 0; X < B->Image.width(); ++X)
                Line[X] = (Line[X] & 0xFFFFFFu) == 0xFFFFFFu ? 0xFFFFFFFFu : 0xFF000000u;
        }
        FPixelFormat = pf1bit;
    } else if (FPixelFormat == pf1bit) {
        // Another format recorded by the caller is kept; only the label that no longer fits is
        // replaced.
        FPixelFormat = pfDevice;
    }
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat Value)
{
    if (Value == FPixelFormat) return;
    if (Value == pf1bit) {
        // Converts the pixels, records the format and notifies, so nothing is left to do here.
        SetMonochrome(true);
        return;
    }
    FPixelFormat = Value;
    if (Monochrome()) {
        // Cleared directly, since SetMonochrome(false) would notify once more on top of the call
        // below.
        TBitmapAccess::Handle(*this)->Mono = false;
    }
    Changed();
}

void TBitmap::SetTransparent(bool Value)
{
    if (Value == FTransparent) return;
    FTransparent = Value;
    Changed();
}

TColor TBitmap::TransparentColor() const
{
    if (FTransparentMode == tmFixed) return FTransparentColor;
    if (Empty()) return clDefault;
    // Read afresh on each call, so drawing over the bottom-left pixel changes which colour Draw
    // leaves out.
    return Pixel(0, Height() - 1);
}

void TBitmap::SetTransparentColor(TColor Value)
{
    // The mode is compared too: under tmAuto, setting the colour already stored must still switch
    // to tmFixed.
    if (Value == FTransparentColor && FTransparentMode == tmFixed) return;
    FTransparentColor = Value;
    FTransparentMode = tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value)
{
    if (Value == FTransparentMode) return;
    FTransparentMode = Value;
    Changed();
}

namespace {

std::map<std::string, std::vector<unsigned char>>& Resources()
{
    // Created on first use and never destroyed, so resources can be registered from static
    // initialisers and read until the process ends, whatever the order of construction and
    // destruction.
    static auto* R = new std::map<std::string, std::vector<unsigned char>>;
    return *R;
}

// Resources drawn in code, with the pictures drawn so far by ratio.
struct TDrawnResource {
    TBitmapResourceDrawer Draw;
    std::map<qreal, QImage> Drawn;
};

std::map<std::string, TDrawnResource>& DrawnResources()
{
    static auto* R = new std::map<std::string, TDrawnResource>;
    return *R;
}

// Resource names are looked up without regard to ASCII letter case.
std::string ResourceKey(const std::string& Name)
{
    std::string K = Name;
    for (char& C : K)
        if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    return K;
}

TPixelFormat FormatOf(const QImage& I)
{
    if (I.depth() == 1) return pf1bit;
    // Tested before the depth because an indexed image has depth 8 even with a small palette: 16
    // colours give pf4bit, 17 give pf8bit.
    if (I.format() == QImage::Format_Indexed8) return I.colorCount() <= 16 ? pf4bit : pf8bit;
    switch (I.depth()) {
    case 8: return pf8bit;
    case 16: return pf16bit;
    case 24: return pf24bit;
    case 32: return pf32bit;
    default: return pfCustom;
    }
}

} // namespace

void RegisterBitmapResource(const std::string& Name, const unsigned char* Data, std::size_t Size)
{
    Resources()[ResourceKey(Name)] = std::vector<unsigned char>(Data, Data + Size);
    DrawnResources().erase(ResourceKey(Name));
}

void RegisterBitmapResource(const std::string& Name, TBitmapResourceDrawer Draw)
{
    const std::vector<unsigned char> AtOne = Draw(1.0);
    Resources()[ResourceKey(Name)] = AtOne;
    DrawnResources()[ResourceKey(Name)] = TDrawnResource{std::move(Draw), {}};
}

bool BitmapResourceExists(const std::string& Name)
{
    return Resources().count(ResourceKey(Name)) != 0;
}

qreal DefaultDeviceScale()
{
    return qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : qreal(1);
}

namespace {

void LoadInto(TBitmap& Bitmap, HDC DC, const QImage& Src, TPixelFormat& PixelFormat)
{
    GdiFlush(DC);
    TGdiBitmap* B = TBitmapAccess::Handle(Bitmap);
    // The format must be read from the source, since after the conversion below every image has a
    // depth of 32.
    PixelFormat = FormatOf(Src);
    B->Mono = PixelFormat == pf1bit;
    B->Image = Src.convertToFormat(QImage::Format_RGB32);
    if (B->Mono) {
        // A 1-bit image may carry any two palette colours. Only an exactly white entry stays
        // white, so a blue and yellow one becomes entirely black.
        for (int Y = 0; Y < B->Image.height(); ++Y) {
            auto* Line = reinterpret_cast<uint32_t*>(B->Image.scanLine(Y));
            for (int X = 0; X < B->Image.width(); ++X)
                Line[X] = (Line[X] & 0xFFFFFFu) == 0xFFFFFFu ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
}

} // namespace

void TBitmap::LoadFromResourceName(const std::string& Name)
{
    const auto It = Resources().find(ResourceKey(Name));
    if (It == Resources().end()) throw EResNotFound("Resource " + Name + " not found");
    QImage I;
    if (!I.loadFromData(It->second.data(), static_cast<int>(It->second.size())))
        throw EInvalidGraphic("Resource " + Name + " is not a bitmap");
    LoadInto(*this, FDC, I, FPixelFormat);
    // A picture drawn in code is drawn again at the screens' ratio, so
    // that it is as sharp as the text beside it.
    const qreal Scale = DefaultDeviceScale();
    const auto D = DrawnResources().find(It->first);
    if (Scale != 1 && D != DrawnResources().end()) {
        QImage& Drawn = D->second.Drawn[Scale];
        if (Drawn.isNull()) {
            const std::vector<unsigned char> Bytes = D->second.Draw(Scale);
            if (!Drawn.loadFromData(Bytes.data(), static_cast<int>(Bytes.size())))
                throw EInvalidGraphic("Resource " + Name + " is not a bitmap");
            Drawn = Drawn.convertToFormat(QImage::Format_RGB32);
            Drawn.setDevicePixelRatio(Scale);
        }
        TBitmapAccess::Handle(*this)->Image = Drawn.copy();
    }
    Changed();
}

void TBitmap::LoadFromFile(const std::string& FileName)
{
    QImage I;
    if (!I.load(QString::fromStdString(FileName))) throw EInvalidGraphic("Cannot read the image file " + FileName);
    LoadInto(*this, FDC, I, FPixelFormat);
    Changed();
}

void TBitmap::SaveToPngFile(const std::string& FileName) const
{
    const QImage& I = TBitmapAccess::Handle(*this)->Image;
    // Checked separately so that an empty bitmap gets its own message instead of the one for a
    // failed write.
    if (I.isNull()) throw EInvalidGraphic("Cannot save an empty bitmap to " + FileName);
    if (!I.save(QString::fromStdString(FileName), "PNG"))
        throw EInvalidGraphic("Cannot write the image file " + FileName);
}

TColor TBitmap::Pixel(int X, int Y) const
{
    const TGdiBitmap* B = TBitmapAccess::Handle(*this);
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return static_cast<TColor>(CLR_INVALID);
    const qreal Scale = B->Image.devicePixelRatio();
    const int DX = std::min(GdiToDevice(Scale, X), B->Image.width() - 1);
    const int DY = std::min(GdiToDevice(Scale, Y), B->Image.height() - 1);
    uint32_t P = reinterpret_cast<const uint32_t*>(B->Image.constScanLine(DY))[DX];
    if (B->Mono) P = (P & 0xFFFFFFu) == 0xFFFFFFu ? 0xFFFFFFFFu : 0xFF000000u;
    return static_cast<TColor>(Rgb32ToColorRef(P));
}

void TBitmap::Assign(const TPersistent* Source)
{
    if (Source == nullptr) {
        // Assigning nullptr only empties the bitmap; the monochrome flag, pixel format and
        // transparency settings remain.
        SetSize(0, 0);
        return;
    }
    const auto* Src = dynamic_cast<const TBitmap*>(Source);
    if (Src == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    if (Src == this) return;
    GdiFlush(FDC);
    TGdiBitmap* B = TBitmapAccess::Handle(*this);
    const TGdiBitmap* S = TBitmapAccess::Handle(*Src);
    // Makes separate pixel memory at once instead of sharing it until the first write. The GDI
    // object and canvas of this bitmap are kept.
    B->Image = S->Image.copy();
    B->Mono = S->Mono;
    FPixelFormat = Src->FPixelFormat;
    FTransparent = Src->FTransparent;
    FTransparentMode = Src->FTransparentMode;
    FTransparentColor = Src->FTransparentColor;
    Changed();
}

void TBitmap::Changed()
{
    // Reports changes of size, format, transparency and whole content. Drawing through Canvas()
    // does not come here, and a TBrush that uses this bitmap is not told either.
    if (OnChange) OnChange(this);
}
