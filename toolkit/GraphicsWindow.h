// Shows a bitmap in a window of its own, for programs that only draw.
#pragma once

#include "toolkit/Graphics.h"

#include <string>

// Opens a window showing a copy of Bitmap and runs the event loop until the
// window is closed; returns the loop's exit code. Needs the toolkit to be
// initialised (InitToolkit).
int ShowBitmapWindow(const TBitmap& Bitmap, const std::string& Caption);
