// Basic value types of the toolkit: points, rectangles, colours, alignment,
// check states, shift states, MulDiv and the exception root.
//
// Rectangles: Left and Top inclusive, Right and Bottom exclusive. Colours keep
// the classic 0x00BBGGRR layout; system colours carry the high byte 0xFF and the
// index of the system colour in the low byte, and ColorToRGB resolves them to
// the fixed palette of this toolkit so that pixels repeat on every machine.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <initializer_list>
#include <string>

// --- errors ----------------------------------------------------------------

// Root of every error the toolkit and the libraries above it raise.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& Msg) : std::runtime_error(Msg) {}
    std::string Message() const { return what(); }
};

// A value could not be converted (text to number, incompatible Assign, ...).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The user stopped an operation: the operation is abandoned like any error,
// but the application's exception display shows nothing for it.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

// An index or a list operation out of range.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// --- points and rectangles ---------------------------------------------------

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(int X, int Y) { return TPoint{X, Y}; }
inline TRect Rect(int Left, int Top, int Right, int Bottom) { return TRect{Left, Top, Right, Bottom}; }
inline TRect Bounds(int Left, int Top, int Width, int Height) { return TRect{Left, Top, Left + Width, Top + Height}; }

// Empty: no pixel inside (zero or negative width or height).
inline bool IsRectEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// Intersection; (0, 0, 0, 0) and false when the two do not overlap.
inline bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B)
{
    TRect R{A.Left > B.Left ? A.Left : B.Left, A.Top > B.Top ? A.Top : B.Top,
            A.Right < B.Right ? A.Right : B.Right, A.Bottom < B.Bottom ? A.Bottom : B.Bottom};
    if (IsRectEmpty(R)) {
        Dest = TRect{};
        return false;
    }
    Dest = R;
    return true;
}

// Union; an empty operand yields the other one, two empty ones (0, 0, 0, 0).
inline bool UnionRect(TRect& Dest, const TRect& A, const TRect& B)
{
    const bool EA = IsRectEmpty(A), EB = IsRectEmpty(B);
    if (EA && EB) {
        Dest = TRect{};
        return false;
    }
    if (EA) { Dest = B; return true; }
    if (EB) { Dest = A; return true; }
    Dest = TRect{A.Left < B.Left ? A.Left : B.Left, A.Top < B.Top ? A.Top : B.Top,
                 A.Right > B.Right ? A.Right : B.Right, A.Bottom > B.Bottom ? A.Bottom : B.Bottom};
    return true;
}

inline bool PtInRect(const TRect& R, const TPoint& P)
{
    return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

inline void OffsetRect(TRect& R, int DX, int DY)
{
    R.Left += DX; R.Right += DX; R.Top += DY; R.Bottom += DY;
}

inline void InflateRect(TRect& R, int DX, int DY)
{
    R.Left -= DX; R.Right += DX; R.Top -= DY; R.Bottom += DY;
}

// --- MulDiv ------------------------------------------------------------------

// (A * B) / C with a 64-bit product, rounded to the nearest integer, halves
// away from zero. Division by zero and results outside 32 bits give -1, as the
// classic operation does.
inline int MulDiv(int A, int B, int C)
{
    if (C == 0) return -1;
    const int64_t P = static_cast<int64_t>(A) * static_cast<int64_t>(B);
    const int64_t AbsP = P < 0 ? -P : P;
    const int64_t AbsC = C < 0 ? -static_cast<int64_t>(C) : C;
    int64_t Q = (AbsP + AbsC / 2) / AbsC;
    // An even divisor lands exactly on halves: AbsC/2 already rounds them up.
    // An odd divisor has no exact halves, so the formula above is exact too.
    if ((P < 0) != (C < 0)) Q = -Q;
    if (Q > INT32_MAX || Q < INT32_MIN) return -1;
    return static_cast<int>(Q);
}

// --- colours -----------------------------------------------------------------

using TColor = int32_t;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colour indexes.
enum : int {
    COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20, COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24, COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28, COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30,
    COLOR_ENDCOLORS = 30
};

constexpr TColor SysColor(int Index) { return clSystemColor | Index; }

constexpr TColor clScrollBar = SysColor(COLOR_SCROLLBAR);
constexpr TColor clBackground = SysColor(COLOR_BACKGROUND);
constexpr TColor clActiveCaption = SysColor(COLOR_ACTIVECAPTION);
constexpr TColor clInactiveCaption = SysColor(COLOR_INACTIVECAPTION);
constexpr TColor clMenu = SysColor(COLOR_MENU);
constexpr TColor clWindow = SysColor(COLOR_WINDOW);
constexpr TColor clWindowFrame = SysColor(COLOR_WINDOWFRAME);
constexpr TColor clMenuText = SysColor(COLOR_MENUTEXT);
constexpr TColor clWindowText = SysColor(COLOR_WINDOWTEXT);
constexpr TColor clCaptionText = SysColor(COLOR_CAPTIONTEXT);
constexpr TColor clActiveBorder = SysColor(COLOR_ACTIVEBORDER);
constexpr TColor clInactiveBorder = SysColor(COLOR_INACTIVEBORDER);
constexpr TColor clAppWorkSpace = SysColor(COLOR_APPWORKSPACE);
constexpr TColor clHighlight = SysColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SysColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = SysColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SysColor(COLOR_BTNSHADOW);
constexpr TColor clGrayText = SysColor(COLOR_GRAYTEXT);
constexpr TColor clBtnText = SysColor(COLOR_BTNTEXT);
constexpr TColor clInactiveCaptionText = SysColor(COLOR_INACTIVECAPTIONTEXT);
constexpr TColor clBtnHighlight = SysColor(COLOR_BTNHIGHLIGHT);
constexpr TColor cl3DDkShadow = SysColor(COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = SysColor(COLOR_3DLIGHT);
constexpr TColor clInfoText = SysColor(COLOR_INFOTEXT);
constexpr TColor clInfoBk = SysColor(COLOR_INFOBK);
constexpr TColor clHotLight = SysColor(COLOR_HOTLIGHT);
constexpr TColor clGradientActiveCaption = SysColor(COLOR_GRADIENTACTIVECAPTION);
constexpr TColor clGradientInactiveCaption = SysColor(COLOR_GRADIENTINACTIVECAPTION);
constexpr TColor clMenuHighlight = SysColor(COLOR_MENUHILIGHT);
constexpr TColor clMenuBar = SysColor(COLOR_MENUBAR);

constexpr TColor RGB(int R, int G, int B) { return (R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16); }
constexpr int GetRValue(TColor C) { return C & 0xFF; }
constexpr int GetGValue(TColor C) { return (C >> 8) & 0xFF; }
constexpr int GetBValue(TColor C) { return (C >> 16) & 0xFF; }

// The fixed RGB value of a system colour index (0x00BBGGRR); black for an
// unknown index.
TColor GetSysColor(int Index);

// Resolves a system colour to its RGB value; clNone and clDefault resolve to
// black and white as the classic toolkit does; plain colours pass unchanged.
TColor ColorToRGB(TColor Color);

// --- small enumerations and sets ----------------------------------------------

enum TAlignment : uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

enum TCheckBoxState : uint8_t { cbUnchecked = 0, cbChecked = 1, cbGrayed = 2 };

// Modifier keys and mouse buttons held.
enum TShiftStateItem : uint8_t { ssShift = 0, ssAlt = 1, ssCtrl = 2, ssLeft = 3, ssRight = 4, ssMiddle = 5, ssDouble = 6 };

// A small bit set of an enumeration with at most 32 elements; bit n stands
// for the element with ordinal n.
template <typename E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> Items)
    {
        for (E I : Items) FBits |= Bit(I);
    }
    static constexpr TSet FromBits(uint32_t Bits)
    {
        TSet S;
        S.FBits = Bits;
        return S;
    }
    constexpr uint32_t Bits() const { return FBits; }
    constexpr bool Contains(E I) const { return (FBits & Bit(I)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TSet& Include(E I) { FBits |= Bit(I); return *this; }
    constexpr TSet& Exclude(E I) { FBits &= ~Bit(I); return *this; }
    constexpr TSet operator+(TSet O) const { return FromBits(FBits | O.FBits); }
    constexpr TSet operator-(TSet O) const { return FromBits(FBits & ~O.FBits); }
    constexpr TSet operator*(TSet O) const { return FromBits(FBits & O.FBits); }
    constexpr TSet operator+(E I) const { return FromBits(FBits | Bit(I)); }
    constexpr TSet operator-(E I) const { return FromBits(FBits & ~Bit(I)); }
    friend constexpr bool operator==(TSet A, TSet B) { return A.FBits == B.FBits; }

private:
    static constexpr uint32_t Bit(E I) { return 1u << static_cast<uint32_t>(I); }
    uint32_t FBits = 0;
};

using TShiftState = TSet<TShiftStateItem>;

