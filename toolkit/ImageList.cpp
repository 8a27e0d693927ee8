// Image lists and their change links.
#include "toolkit/ImageList.h"

#include "toolkit/Graphics.h"
#include "toolkit/GdiInternal.h"

#include <QPainter>

#include <algorithm>

// --- TChangeLink ----------------------------------------------------------------

TChangeLink::~TChangeLink()
{
    // The link takes itself off the list, so the list never keeps a pointer to a destroyed link. A
    // list that went first has already set FSender to nullptr, and nothing is called.
    if (FSender != nullptr) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change()
{
    if (OnChange) OnChange(FSender);
}

// --- TImageList -----------------------------------------------------------------------

// One picture with its transparency in the alpha channel (0 = transparent).
struct TImageList::TImage {
    QImage Picture;    // Format_ARGB32, Width x Height
};

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

// Both sizes are brought into 1 .. MaxSize here, so the division by FWidth in AddImages never
// meets a zero.
TImageList::TImageList(int AWidth, int AHeight, TComponent* AOwner)
    : TComponent(AOwner), FWidth(std::clamp(AWidth, 1, MaxSize)), FHeight(std::clamp(AHeight, 1, MaxSize))
{
}

TImageList::~TImageList()
{
    // Links are told nothing more. The removal notification reaches holders
    // only after this body, when this is no longer a TImageList; their links
    // already answer Sender() == nullptr then, so nobody calls back into it.
    for (TChangeLink* L : FLinks) L->FSender = nullptr;
    FLinks.clear();
}

void TImageList::SetWidth(int Value)
{
    SetSize(Value, FHeight);
}

void TImageList::SetHeight(int Value)
{
    SetSize(FWidth, Value);
}

void TImageList::SetSize(int AWidth, int AHeight)
{
    AWidth = std::clamp(AWidth, 1, MaxSize);
    AHeight = std::clamp(AHeight, 1, MaxSize);
    // The comparison uses the clamped values: asking for a width of 5000 on a list already 1024
    // wide, with the same height, keeps the images and reports nothing.
    if (AWidth == FWidth && AHeight == FHeight) return;
    FWidth = AWidth;
    FHeight = AHeight;
    FImages.clear();
    Change();
}

int TImageList::AddImages(const QImage& Image, const QImage* Mask)
{
    if (Image.isNull() || Image.width() == 0 || Image.height() == 0) return -1;
    const QImage Src = Image.convertToFormat(QImage::Format_ARGB32);
    const QImage M = Mask != nullptr ? Mask->convertToFormat(QImage::Format_RGB32) : QImage();
    const int First = Count();
    // The pictures keep the device pixels of the strip they are cut from:
    // each is FWidth x FHeight logical pixels at the strip's ratio.
    const qreal Scale = Image.devicePixelRatio();
    const int W = GdiToDevice(Scale, FWidth), H = GdiToDevice(Scale, FHeight);
    const int N = std::max(GdiLogicalSize(Image).width() / FWidth, 1);
    for (int I = 0; I < N; ++I) {
        auto Img = std::make_unique<TImage>();
        // Parts of the cell that the bitmap does not cover stay transparent.
        Img->Picture = QImage(W, H, QImage::Format_ARGB32);
        Img->Picture.setDevicePixelRatio(Scale);
        Img->Picture.fill(Qt::transparent);
        const int Left = GdiToDevice(Scale, I * FWidth);
        for (int Y = 0; Y < std::min(H, Src.height()); ++Y) {
            for (int X = 0; X < W; ++X) {
                const int SX = Left + X;
                if (SX >= Src.width()) break;
                QRgb P = Src.pixel(SX, Y) | 0xFF000000u;
                // White in the mask marks a transparent pixel.
                if (!M.isNull() && SX < M.width() && Y < M.height() && (M.pixel(SX, Y) & 0xFFFFFFu) == 0xFFFFFFu)
                    P = 0;
                Img->Picture.setPixel(X, Y, P);
            }
        }
        FImages.push_back(std::move(Img));
    }
    Change();
    return First;
}

int TImageList::Add(const TBitmap* Image, const TBitmap* Mask)
{
    if (Image == nullptr || Image->Empty()) return -1;
    return AddImages(BitmapImage(*Image), Mask != nullptr && !Mask->Empty() ? &BitmapImage(*Mask) : nullptr);
}

int TImageList::AddMasked(const TBitmap* Image, TColor MaskColor)
{
    if (Image == nullptr || Image->Empty()) return -1;
    const QImage& Src = BitmapImage(*Image);
    // With clDefault the bottom-left pixel supplies the transparent colour; otherwise MaskColor is
    // first resolved to a plain RGB value so that it can be compared with pixels.
    const COLORREF Key = static_cast<COLORREF>(
        ColorToRGB(MaskColor == clDefault ? Image->Pixel(0, Image->Height() - 1) : MaskColor));
    // The mask follows the convention of AddImages: white where the colour matches the key, black
    // elsewhere.
    QImage Mask(Src.width(), Src.height(), QImage::Format_RGB32);
    for (int Y = 0; Y < Src.height(); ++Y)
        for (int X = 0; X < Src.width(); ++X)
            Mask.setPixel(X, Y, Rgb32ToColorRef(Src.pixel(X, Y)) == Key ? 0xFFFFFFFFu : 0xFF000000u);
    return AddImages(Src, &Mask);
}

void TImageList::Delete(int Index)
{
    // A bad index throws here, whereas ImageAt, Draw and GetBitmap quietly report or do nothing.
    if (Index < 0 || Index >= Count()) throw EListError("Image index out of bounds");
    FImages.erase(FImages.begin() + Index);
    Change();
}

void TImageList::Clear()
{
    FImages.clear();
    Change();
}

// The pointer leads into a separately allocated TImage, so adding images does not move it. It ends
// with the image: Delete of that index, Clear or a change of size invalidates it.
const QImage* TImageList::ImageAt(int Index) const
{
    if (Index < 0 || Index >= Count()) return nullptr;
    return &FImages[static_cast<size_t>(Index)]->Picture;
}

void TImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) const
{
    const QImage* Pic = ImageAt(Index);
    if (Pic == nullptr || Canvas == nullptr) return;
    HDC DC = Canvas->Handle();
    QPainter* P = DCPainter(DC, QRect(X, Y, FWidth, FHeight));
    if (P == nullptr) return;
    if (Enabled) {
        P->drawImage(X, Y, *Pic);
        return;
    }
    // A disabled image keeps its shape in light grey tones.
    QImage Grey = *Pic;
    for (int J = 0; J < Grey.height(); ++J) {
        for (int I = 0; I < Grey.width(); ++I) {
            const QRgb C = Grey.pixel(I, J);
            if (qAlpha(C) == 0) continue;
            const int G = 128 + qGray(C) / 2;
            Grey.setPixel(I, J, qRgba(G, G, G, qAlpha(C)));
        }
    }
    P->drawImage(X, Y, Grey);
}

bool TImageList::GetBitmap(int Index, TBitmap* Image) const
{
    const QImage* Pic = ImageAt(Index);
    if (Pic == nullptr || Image == nullptr) return false;
    // The bitmap takes the picture's device pixels and ratio.
    Image->SetSize(0, 0);
    QImage& Dest = BitmapImage(*Image);
    Dest = QImage(Pic->size(), QImage::Format_RGB32);
    Dest.setDevicePixelRatio(Pic->devicePixelRatio());
    for (int Y = 0; Y < Pic->height(); ++Y)
        for (int X = 0; X < Pic->width(); ++X) Dest.setPixel(X, Y, Pic->pixel(X, Y) | 0xFF000000u);
    return true;
}

void TImageList::RegisterChanges(TChangeLink* Value)
{
    // Registering twice with the same list does nothing, so a link is never told twice about one
    // change.
    if (Value == nullptr || Value->FSender == this) return;
    // A link belongs to one list at a time; its former list must drop it before FSender is
    // overwritten, because UnRegisterChanges ignores links whose sender is another list.
    if (Value->FSender != nullptr) Value->FSender->UnRegisterChanges(Value);
    Value->FSender = this;
    FLinks.push_back(Value);
}

void TImageList::UnRegisterChanges(TChangeLink* Value)
{
    if (Value == nullptr || Value->FSender != this) return;
    Value->FSender = nullptr;
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), Value), FLinks.end());
}

void TImageList::BeginUpdate()
{
    ++FUpdateCount;
}

void TImageList::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes below zero.
    // With nested pairs only the outermost one reports.
    if (FUpdateCount == 0) return;
    if (--FUpdateCount == 0 && FChanged) {
        // The flag is cleared before reporting, so a change made by a handler in a new update
        // block is recorded afresh.
        FChanged = false;
        Change();
    }
}

void TImageList::Change()
{
    if (FUpdateCount > 0) {
        FChanged = true;
        return;
    }
    // A handler may unregister links (its own or others) while we notify.
    const std::vector<TChangeLink*> Links = FLinks;
    for (TChangeLink* L : Links)
        if (L->FSender == this) L->Change();
    // The list's own event comes after the links have been told.
    if (OnChange) OnChange(this);
}
