// The six pictures of ImageList1: small grey hardware pictograms drawn
// pixel by pixel, 16 x 16 each, on a key colour that becomes their mask.
#include "demo/Form1.h"

#include "toolkit/Graphics.h"
#include "toolkit/ImageList.h"

#include <memory>

namespace {

// Never used inside a picture, so every pixel of it is background.
constexpr TColor KeyColor = clFuchsia;
constexpr TColor Face = clSilver;
constexpr TColor Shade = clGray;
constexpr TColor Outline = 0x404040;

class TPictogram {
public:
    TPictogram() : FBitmap(std::make_unique<TBitmap>(16, 16)) { Fill(0, 0, 16, 16, KeyColor); }

    // Right and Bottom are exclusive.
    void Fill(int Left, int Top, int Right, int Bottom, TColor Color)
    {
        TCanvas* C = FBitmap->Canvas();
        C->Brush()->SetColor(Color);
        C->FillRect(TRect{Left, Top, Right, Bottom});
    }

    // A grey case: dark outline, light top-left edge, shaded bottom-right.
    void Case(int Left, int Top, int Right, int Bottom)
    {
        Fill(Left, Top, Right, Bottom, Outline);
        Fill(Left + 1, Top + 1, Right - 1, Bottom - 1, Face);
        Fill(Left + 1, Top + 1, Right - 1, Top + 2, clWhite);
        Fill(Left + 1, Top + 1, Left + 2, Bottom - 1, clWhite);
        Fill(Left + 2, Bottom - 2, Right - 1, Bottom - 1, Shade);
        Fill(Right - 2, Top + 2, Right - 1, Bottom - 1, Shade);
    }

    // A 2 x 2 status light with a darker lower-right pixel.
    void Light(int Left, int Top, TColor Color, TColor Dark)
    {
        Fill(Left, Top, Left + 2, Top + 2, Color);
        Fill(Left + 1, Top + 1, Left + 2, Top + 2, Dark);
    }

    // A slot (drive bay) as a dark line with a light line under it.
    void Slot(int Left, int Top, int Right)
    {
        Fill(Left, Top, Right, Top + 1, Outline);
        Fill(Left, Top + 1, Right, Top + 2, clWhite);
    }

    const TBitmap* Bitmap() const { return FBitmap.get(); }

private:
    std::unique_ptr<TBitmap> FBitmap;
};

// A monitor on a flat system unit; the screen is lit or dark.
TPictogram Computer(bool ScreenOn, TColor LightColor, TColor LightDark)
{
    TPictogram P;
    P.Case(2, 0, 14, 10);
    P.Fill(4, 2, 12, 8, Outline);
    P.Fill(5, 3, 11, 7, ScreenOn ? clTeal : Shade);
    if (ScreenOn) P.Fill(5, 3, 7, 4, clAqua);
    P.Fill(6, 10, 10, 11, Outline);
    P.Case(0, 11, 16, 16);
    P.Slot(3, 13, 9);
    P.Light(12, 13, LightColor, LightDark);
    return P;
}

// An upright case with two drive bays.
TPictogram Tower(TColor LightColor, TColor LightDark)
{
    TPictogram P;
    P.Case(3, 0, 13, 16);
    P.Slot(5, 3, 11);
    P.Slot(5, 6, 11);
    P.Fill(5, 9, 11, 10, Shade);
    P.Light(5, 12, LightColor, LightDark);
    P.Fill(9, 12, 11, 14, Shade);
    return P;
}

// A flat box (a modem or a hub) with a row of vents.
TPictogram FlatBox(TColor LightColor, TColor LightDark)
{
    TPictogram P;
    P.Case(0, 5, 16, 12);
    for (int X = 3; X < 10; X += 2) P.Fill(X, 7, X + 1, 10, Shade);
    P.Light(12, 7, LightColor, LightDark);
    P.Fill(2, 12, 4, 13, Outline);
    P.Fill(12, 12, 14, 13, Outline);
    return P;
}

}   // namespace

void AddDemoImages(TImageList* List)
{
    const TPictogram Pictures[] = {
        Computer(true, clLime, clGreen), Tower(clLime, clGreen), Tower(clRed, clMaroon),
        FlatBox(clLime, clGreen),        FlatBox(clRed, clMaroon), Computer(false, clRed, clMaroon),
    };
    List->BeginUpdate();
    for (const TPictogram& P : Pictures) List->AddMasked(P.Bitmap(), KeyColor);
    List->EndUpdate();
}
