// Panels: plain containers with an optional bevel and a centred caption.
#pragma once

#include "toolkit/Controls.h"

#include <cstdint>
#include <string>

enum TBevelCut : uint8_t { bvNone = 0, bvLowered = 1, bvRaised = 2, bvSpace = 3 };

// A panel paints its colour, then the outer bevel at its edge, then the
// inner bevel BorderWidth pixels further in; each bevel is BevelWidth lines
// deep. Children are aligned inside both bevels.
class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* AOwner);
    ~TPanel() override;

    std::string ClassName() const override { return "TPanel"; }

    const std::string& Caption() const { return Text(); }
    void SetCaption(const std::string& Value) { SetText(Value); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    // At least 1.
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    // At least 0.
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);

protected:
    void Paint() override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void DispatchMessage(TMessage& Message) override;

private:
    // Pixels taken by the bevels and the border on each side.
    int EdgeWidth() const;
    TAlignment FAlignment = taCenter;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
};
