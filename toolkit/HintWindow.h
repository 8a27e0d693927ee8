// Hint windows and the machinery that shows them.
//
// When the pointer rests over a control whose ShowHint is true (and the
// application's ShowHint), the hint machinery fills a THintInfo, sends it to
// the control as CM_HINTSHOW (LParam: the THintInfo*) and, when the control
// leaves the result at 0 and a hint text remains, shows a hint window of the
// class the record names at HintRect (or at HintPos, sized by the window's
// CalcHintRect). The hint goes when the pointer leaves CursorRect or the
// control, on a button or key press, on Application->CancelHint, or after
// HideTimeout milliseconds.
#pragma once

#include "toolkit/Controls.h"

#include <functional>
#include <string>

class THintWindow;

// Makes the hint window for a hint (owner nullptr: the hint machinery owns it).
using THintWindowClass = std::function<THintWindow*(TComponent* AOwner)>;

struct THintInfo {
    TControl* HintControl = nullptr;
    THintWindowClass HintWindowClass;   // empty: a THintWindow
    TPoint HintPos;                     // screen: where the window's top-left goes
    int HintMaxWidth = 0;               // width limit for CalcHintRect
    TRect CursorRect;                   // client coordinates of HintControl: the hint stays while the pointer is inside
    TPoint CursorPos;                   // client coordinates of the pointer
    std::string HintStr;
    TRect HintRect;                     // screen; when not empty, the window's bounds as they are
    int HideTimeout = 0;                // milliseconds; 0 or less: Application->HintHidePause()
    void* HintData = nullptr;           // handed to ActivateHintData
};

// A pop-up window that shows a line of help text: disabled (it never takes
// the focus or the mouse), a one-pixel frame, light yellow.
class THintWindow : public TCustomControl {
public:
    explicit THintWindow(TComponent* AOwner);
    ~THintWindow() override;

    std::string ClassName() const override { return "THintWindow"; }

    // Shows the window at Rect (screen coordinates) with Hint as its caption,
    // above other windows and without activating it.
    virtual void ActivateHint(const TRect& Rect, const std::string& Hint);
    // The same with the caller's data (THintInfo::HintData); the default
    // ignores the data.
    virtual void ActivateHintData(const TRect& Rect, const std::string& Hint, void* Data);
    // The size the window needs for Hint, as (0, 0, width, height), lines
    // broken at MaxWidth when it is above 0.
    virtual TRect CalcHintRect(int MaxWidth, const std::string& Hint, void* Data);
    // Hides the window.
    void ReleaseHandle();

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    // The caption on the window's colour.
    void Paint() override;
    void DispatchMessage(TMessage& Message) override;
    // A hint window is a top-level window of its own: showing it makes its
    // window when needed and maps it without activating it.
    void CMVisibleChanged(TMessage& Message) override;
    // A new caption repaints the window.
    virtual void CMTextChanged(TMessage& Message);
};

// The hint window being shown (nullptr when none), for programs and tests.
THintWindow* ActiveHintWindow();
// Starts the hint machinery (done by the first hint window or control that
// asks; idempotent). Needs the toolkit's Qt application.
void InitHintMachinery();
// Hides the hint being shown, if any.
void HideActiveHint();
