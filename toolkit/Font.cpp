/*
 * Stores a font's description and reports changes through OnChange. The setters here return
 * silently when the value stays the same; otherwise they store it first and then call Changed, so
 * a handler reads the new state. Only the height is kept; point sizes are converted to and from it
 * at the font's resolution.
 */
#include "toolkit/Font.h"

#include <algorithm>
#include <cstdint>

TFont::~TFont()
{
    OnChange = nullptr;
}

void TFont::SetName(const std::string& Value)
{
    // An empty name is ignored and the old one stays.
    if (Value.empty() || Value == FName) return;
    FName = Value;
    Changed();
}

void TFont::SetHeight(int Value)
{
    Value = std::clamp(Value, -MaxHeight, MaxHeight);
    if (Value == FHeight) return;
    FHeight = Value;
    Changed();
}

int TFont::Size() const
{
    // Rounded to whole points: height -11 at 96 pixels per inch gives 8.25, so 8.
    return -MulDiv(FHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(int Value)
{
    // In 64 bits: the clamp of SetHeight then takes any size.
    const int64_t Px = (static_cast<int64_t>(Value) * FPixelsPerInch + (Value < 0 ? -36 : 36)) / 72;
    // The sign flips because positive sizes are negative heights: 10 points at 96 give 996 / 72 =
    // 13, stored as -13.
    SetHeight(static_cast<int>(std::clamp<int64_t>(-Px, -MaxHeight, MaxHeight)));
}

void TFont::SetStyle(TFontStyles Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

void TFont::SetColor(TColor Value)
{
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}

void TFont::SetPitch(TFontPitch Value)
{
    if (Value == FPitch) return;
    FPitch = Value;
    Changed();
}

void TFont::Assign(const TPersistent* Source)
{
    const auto* Src = dynamic_cast<const TFont*>(Source);
    if (Src == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    if (Src == this) return;
    // Scale a height given at another resolution to ours.
    const int NewHeight = Src->FPixelsPerInch == FPixelsPerInch
        ? Src->FHeight : MulDiv(Src->FHeight, FPixelsPerInch, Src->FPixelsPerInch);
    // Equals compares unscaled heights, so equal numbers at different resolutions still need the
    // second test.
    if (Equals(*Src) && NewHeight == FHeight) return;
    FName = Src->FName;
    FHeight = NewHeight;
    FStyle = Src->FStyle;
    FColor = Src->FColor;
    FPitch = Src->FPitch;
    Changed();
}

bool TFont::Equals(const TFont& Other) const
{
    return FName == Other.FName && FHeight == Other.FHeight && FStyle == Other.FStyle &&
           FColor == Other.FColor && FPitch == Other.FPitch;
}

void TFont::Changed()
{
    if (OnChange) OnChange(this);
}
