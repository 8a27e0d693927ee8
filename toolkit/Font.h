// Font descriptions: a font is described as the toolkit describes it (name,
// height, size, style, colour) and changes are reported through OnChange.
#pragma once

#include "toolkit/Classes.h"

// The styles a font combines; TFontStyles is the set of them.
enum TFontStyle : uint8_t { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeOut = 3 };
// A set of styles; empty is the plain font.
using TFontStyles = TSet<TFontStyle>;

// Whether the font's characters share one width (fpFixed), differ (fpVariable)
// or the family decides (fpDefault).
enum TFontPitch : uint8_t { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

// Height and Size are two views of one value: a negative Height is the
// character height in pixels (without internal leading), a positive Size the
// height in points at PixelsPerInch; Size = -Height * 72 / PixelsPerInch.
class TFont : public TPersistent {
public:
    TFont() = default;
    ~TFont() override;
    std::string ClassName() const override { return "TFont"; }

    // The screen resolution Size and Height convert with unless set otherwise.
    static constexpr int DefaultPixelsPerInch = 96;

    // The family name; a family the machine lacks falls back to the system sans
    // font when drawn.
    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value);
    // Heights are clamped to -MaxHeight .. MaxHeight pixels: a font taller
    // than any screen has nothing to show, and every height can be negated.
    static constexpr int MaxHeight = 4096;
    // The character height in pixels when negative (see above).
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    // The height in points at PixelsPerInch.
    int Size() const;
    void SetSize(int Value);
    // Bold, italic, underlined, struck out.
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    // The colour of the text.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // Fixed or variable character widths.
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    // The resolution Size is measured at; a value below 1 becomes the default.
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value > 0 ? Value : DefaultPixelsPerInch; }

    // Copies name, height, style, colour and pitch from another font; one
    // change report.
    void Assign(const TPersistent* Source) override;
    // Same name, height, style, colour and pitch.
    bool Equals(const TFont& Other) const;

    // Fired after every change of the font, once for an Assign.
    TNotifyEvent OnChange;

protected:
    // Fires OnChange; every setter calls it after a change.
    virtual void Changed();

private:
    std::string FName = "MS Sans Serif";
    int FHeight = -11;   // 8 points at 96 pixels per inch
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    TFontPitch FPitch = fpDefault;
    int FPixelsPerInch = DefaultPixelsPerInch;
};
