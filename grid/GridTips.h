// The tips window of a grid: a hint window that shows the whole text of a
// cell over the cell, drawn with the cell's font and layout.
#pragma once

#include "toolkit/HintWindow.h"

class TCustomGridView;

// The window a grid shows its cell tips in; the grid makes it through
// GetTipsWindowClass, which a subclass overrides to show a window of its own.
class TGridTipsWindow : public THintWindow {
public:
    // A tips window not yet tied to a grid (see SetGrid).
    explicit TGridTipsWindow(TComponent* AOwner);
    ~TGridTipsWindow() override;

    std::string ClassName() const override { return "TGridTipsWindow"; }

    // The grid whose TipsCell the window shows; nullptr makes it an ordinary
    // hint window that shows its caption.
    TCustomGridView* Grid() const { return FGrid; }
    void SetGrid(TCustomGridView* Value);

    // Caption and bounds as given (the rectangle is not moved to stay on the
    // screen), shown above other windows without being activated.
    void ActivateHint(const TRect& Rect, const std::string& Hint) override;
    // Data is the grid that asked for the tip (THintInfo::HintData).
    void ActivateHintData(const TRect& Rect, const std::string& Hint, void* Data) override;

protected:
    // The tip cell's text with the grid's font and layout for that cell, or the
    // caption when the window has no grid.
    void Paint() override;
    // The frame is a black rectangle around the window's colour.
    void WndProc(TMessage& Message) override;
    // A new caption neither repaints nor resizes the window.
    void CMTextChanged(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomGridView* FGrid = nullptr;   // kept valid by removal notification
};

// The default tips window class of a grid.
TGridTipsWindow* CreateGridTipsWindow(TComponent* AOwner);
