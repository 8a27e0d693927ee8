// Bitmaps for the drawing tests: a bitmap filled with a colour that no
// drawing routine uses, so that every pixel a routine leaves untouched still
// shows the sentinel.
#pragma once

#include "toolkit/Graphics.h"

#include <memory>

inline constexpr TColor Sentinel = clFuchsia;

// A W x H bitmap filled with Fill.
inline std::unique_ptr<TBitmap> MakeBitmap(int W, int H, TColor Fill = Sentinel)
{
    auto B = std::make_unique<TBitmap>(W, H);
    B->Canvas()->Brush()->SetColor(Fill);
    B->Canvas()->FillRect(Rect(0, 0, W, H));
    return B;
}
