// TPanel.
#include "toolkit/Panel.h"

#include <algorithm>

namespace {

// One bevel line BevelWidth deep inside Rect, which shrinks past it.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width)
{
    for (int I = 0; I < Width; ++I) {
        // A bevel wider than the panel stops here once the rectangle is used up, so no edge is
        // drawn inside out.
        if (Rect.Width() <= 0 || Rect.Height() <= 0) return;
        Canvas->Brush()->SetColor(TopColor);
        Canvas->FillRect(TRect{Rect.Left, Rect.Top, Rect.Right, Rect.Top + 1});
        Canvas->FillRect(TRect{Rect.Left, Rect.Top, Rect.Left + 1, Rect.Bottom});
        // Painted after the top and left edges, so the top right and bottom left corner pixels
        // take BottomColor.
        Canvas->Brush()->SetColor(BottomColor);
        Canvas->FillRect(TRect{Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom});
        Canvas->FillRect(TRect{Rect.Right - 1, Rect.Top, Rect.Right, Rect.Bottom});
        InflateRect(Rect, -1, -1);
    }
}

// Rect comes back as the area left inside the bevel, ready for the next one. bvSpace takes the
// same room as a drawn bevel but leaves the panel's colour showing.
void PaintBevel(TCanvas* Canvas, TRect& Rect, TBevelCut Cut, int Width)
{
    switch (Cut) {
    case bvRaised: Frame3D(Canvas, Rect, clBtnHighlight, clBtnShadow, Width); break;
    case bvLowered: Frame3D(Canvas, Rect, clBtnShadow, clBtnHighlight, Width); break;
    case bvSpace: InflateRect(Rect, -Width, -Width); break;
    case bvNone: break;
    }
}

}   // namespace

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetControlStyle(ControlStyle() + csAcceptsControls + csOpaque);
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

TPanel::~TPanel() = default;

void TPanel::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment) return;
    FAlignment = Value;
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut Value)
{
    if (Value == FBevelInner) return;
    FBevelInner = Value;
    Realign();
    Invalidate();
}

void TPanel::SetBevelOuter(TBevelCut Value)
{
    if (Value == FBevelOuter) return;
    FBevelOuter = Value;
    Realign();
    Invalidate();
}

void TPanel::SetBevelWidth(int Value)
{
    // Clamped before the comparison, so setting 0 on a panel whose width is already 1 changes
    // nothing and repaints nothing.
    Value = std::max(Value, 1);
    if (Value == FBevelWidth) return;
    FBevelWidth = Value;
    Realign();
    Invalidate();
}

void TPanel::SetBorderWidth(int Value)
{
    Value = std::max(Value, 0);
    if (Value == FBorderWidth) return;
    FBorderWidth = Value;
    Realign();
    Invalidate();
}

// Has to agree with how far Paint shrinks its rectangle, or children would cover the bevels. With
// both bevels on, BevelWidth 2 and BorderWidth 3 it gives 3 + 2 + 2 = 7.
int TPanel::EdgeWidth() const
{
    int W = FBorderWidth;
    if (FBevelOuter != bvNone) W += FBevelWidth;
    if (FBevelInner != bvNone) W += FBevelWidth;
    return W;
}

void TPanel::AlignControls(TControl* AControl, TRect& Rect)
{
    // Shrunk before the inherited call, which then places the children inside the edges.
    InflateRect(Rect, -EdgeWidth(), -EdgeWidth());
    TCustomControl::AlignControls(AControl, Rect);
}

void TPanel::DispatchMessage(TMessage& Message)
{
    TCustomControl::DispatchMessage(Message);
    if (Message.Msg == CM_TEXTCHANGED) Invalidate();
}

void TPanel::Paint()
{
    TCanvas* C = Canvas();
    TRect R = ClientRect();
    C->Brush()->SetColor(Color());
    C->FillRect(R);
    PaintBevel(C, R, FBevelOuter, FBevelWidth);
    InflateRect(R, -FBorderWidth, -FBorderWidth);
    PaintBevel(C, R, FBevelInner, FBevelWidth);
    if (Caption().empty()) return;
    C->SetFont(Font());
    const TSize Size = C->TextExtent(Caption());
    // R now lies inside both bevels. With R from 1 to 184, a text 60 wide starts at 1 + 123 / 2 =
    // 62; one wider than R starts left of it.
    int X = R.Left + (R.Width() - Size.cx) / 2;
    if (FAlignment == taLeftJustify) X = R.Left;
    else if (FAlignment == taRightJustify) X = R.Right - Size.cx;
    // A clear brush keeps the text from filling its background. It is set back to solid below
    // because the fills of the next Paint set only the colour.
    C->Brush()->SetStyle(bsClear);
    C->TextOut(X, R.Top + (R.Height() - Size.cy) / 2, Caption());
    C->Brush()->SetStyle(bsSolid);
}
