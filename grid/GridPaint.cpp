// Painting of the grid: the paint message with its optional off-screen
// bitmap, the order in which Paint paints the parts of the control, the loop
// over the visible cells, one cell (check box, image, text), the text routine
// every part of the grid draws with (GetTextRect in GridLayout.cpp measures
// it the same way), and the line colour.
//
// Nothing is cached between paints: every cell asks its getters again, so a
// host changes what is shown by changing its data and invalidating.
#include "grid/GridView.h"

#include "grid/GridCellLayout.h"
#include "grid/GridColumns.h"
#include "grid/GridScrollBar.h"
#include "toolkit/DrawText.h"
#include "toolkit/Forms.h"
#include "toolkit/Guards.h"
#include "toolkit/ImageList.h"
#include "toolkit/ImageListDraw.h"

#include <algorithm>
#include <vector>

COLORREF ToImageListColor(TColor Color)
{
    if (Color == clNone) return CLR_NONE;
    if (Color == clDefault) return CLR_DEFAULT;
    return static_cast<COLORREF>(ColorToRGB(Color));
}

// --- the paint message --------------------------------------------------------------

void TCustomGridView::WMPaint(TMessage& Message)
{
    if (!FDoubleBuffered || Message.WParam != 0 || !HandleAllocated()) {
        TCustomControl::WMPaint(Message);
        return;
    }
    // The whole client area is painted into a bitmap first and copied to the
    // window in one step, so no intermediate state ever shows.
    const TRect CR = ClientRect();
    HDC Screen = GetScreenDC();
    HDC MemDC = CreateCompatibleDC(Screen);
    HBITMAP Bitmap = CreateCompatibleBitmap(Screen, std::max(CR.Right, 1), std::max(CR.Bottom, 1));
    ReleaseScreenDC(Screen);
    HGDIOBJ OldBitmap = SelectObject(MemDC, Bitmap);
    TFinally Release([&] {
        SelectObject(MemDC, OldBitmap);
        DeleteDC(MemDC);
        DeleteObject(Bitmap);
    });
    PAINTSTRUCT PS;
    TPaintScope Painting([this] { return Handle(); }, PS);
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(MemDC), reinterpret_cast<LPARAM>(MemDC));
    {
        // Painted as into a context given with the message; WParam was 0
        // (the base paints any other) and is 0 again afterwards.
        TValueGuard IntoBitmap(Message.WParam, reinterpret_cast<WPARAM>(MemDC));
        WMPaint(Message);
    }
    // The editor is a window of its own over the grid: the copy must
    // not cover it.
    if (Editing()) {
        const TRect E = GetEditRect(FEditCell);
        ExcludeClipRect(PS.hdc, E.Left, E.Top, E.Right, E.Bottom);
    }
    BitBlt(PS.hdc, 0, 0, CR.Right, CR.Bottom, MemDC, 0, 0, SRCCOPY);
}

// --- Paint ------------------------------------------------------------------------------

void TCustomGridView::Paint()
{
    // The host may paint everything itself.
    bool DefaultDrawing = true;
    if (OnDraw) {
        try {
            OnDraw(this, DefaultDrawing);
        } catch (...) {
            Application->HandleException(this);
        }
    }
    if (!DefaultDrawing) return;

    // Each step below excludes what it painted from the clipping region, so
    // later steps cannot paint over it and no pixel is painted twice.
    HDC DC = Canvas()->Handle();

    // Only the client area.
    const TRect CR = ClientRect();
    ExcludeClipRect(DC, 0, CR.Top, CR.Left, CR.Bottom);
    ExcludeClipRect(DC, CR.Left, 0, CR.Right, CR.Top);
    ExcludeClipRect(DC, CR.Right, CR.Top, Width(), CR.Bottom);
    ExcludeClipRect(DC, CR.Left, CR.Bottom, CR.Right, Height());

    // The header: the sections over the fixed columns first, so that the
    // scrolled sections cannot paint over them.
    const TRect HR = GetHeaderRect();
    if (FShowHeader && RectVisible(DC, HR)) {
        PaintHeaders(true);
        const TRect FR = GetFixedRect();
        ExcludeClipRect(DC, FR.Left, HR.Top, FR.Right, HR.Bottom);
        PaintHeaders(false);
        ExcludeClipRect(DC, HR.Left, HR.Top, HR.Right, HR.Bottom);
    }

    // Right of the last column and below the last row.
    PaintFreeField();

    // The fixed columns.
    const TRect FR = GetFixedRect();
    if (FFixed->Count() > 0 && RectVisible(DC, FR)) {
        PaintFixed();
        if (FGridLines) PaintFixedGrid();
        ExcludeClipRect(DC, FR.Left, FR.Top, FR.Right, FR.Bottom);
    }

    // The scrollable cells and the focus frame over them.
    if (FVisSize.Col > 0 && FVisSize.Row > 0) {
        if (Editing()) {
            const TRect E = GetEditRect(FEditCell);
            ExcludeClipRect(DC, E.Left, E.Top, E.Right, E.Bottom);
        }
        PaintCells();
        if (IsFocusAllowed()) PaintFocus();
    }

    // The lines into the strips the cells left free.
    if (FGridLines) PaintGridLines();

    // A column-sizing line that was on screen is drawn again over the
    // repainted pixels.
    if (IsResizeLineShown()) PaintResizeLine();
}

void TCustomGridView::PaintCells()
{
    // Rectangles are accumulated column by column instead of being asked of
    // GetCellRect, which would sum the widths from column 0 for every cell.
    // Rows and columns wholly outside the clipping box cannot be visible and
    // are passed over without asking the region about each cell, so a small
    // invalid strip costs what its cells cost.
    HDC DC = Canvas()->Handle();
    TRect Clip;
    GetClipBox(DC, Clip);
    const int RowHeight = FRows->Height();
    const int X0 = GetColumnRect(FVisOrigin.Col).Left;
    const int Y0 = GetRowRect(FVisOrigin.Row).Top;
    thread_local std::vector<int> Widths;
    Widths.resize(static_cast<size_t>(std::max(FVisSize.Col, 0)));
    int X1 = X0;
    for (int K = 0; K < FVisSize.Col; ++K) {
        Widths[static_cast<size_t>(K)] = FColumns->Items(FVisOrigin.Col + K)->Width();
        X1 += std::max(Widths[static_cast<size_t>(K)], 0);
    }
    // Most cells show the grid's colour: each row's part of the cells in
    // the clipping box takes it in one fill just before its cells are
    // painted, and each cell fills only what has another colour. Row by
    // row, the texts are drawn over pixels the fill has just left in the
    // processor's cache; one fill of the whole area first would have them
    // all read back from memory (a full window at a ratio of 2 is some
    // 30 MB). A host that draws cells itself (OnDrawCell) may leave the
    // default drawing to paint over what it drew, so then every cell fills
    // its own parts as before.
    struct TBackground {
        TColor& Colour;
        ~TBackground() { Colour = clNone; }
    } Background{FCellsBackground};
    const bool Band = !OnDrawCell;
    if (Band) FCellsBackground = Color();
    for (int R = 0; R < FVisSize.Row; ++R) {
        const int Top = Y0 + R * RowHeight;
        const int Bottom = Top + RowHeight;
        if (Bottom <= Clip.Top || Top >= Clip.Bottom) continue;
        if (Band) {
            TRect Cells{X0, Top, X1, Bottom};
            IntersectRect(Cells, Cells, Clip);
            TBrush* B = Canvas()->Brush();
            const TColor SavedColor = B->Color();
            const TBrushStyle SavedStyle = B->Style();
            B->SetStyle(bsSolid);
            B->SetColor(Color());
            Canvas()->FillRect(Cells);
            B->SetColor(SavedColor);
            B->SetStyle(SavedStyle);
        }
        int X = X0;
        for (int K = 0; K < FVisSize.Col; ++K) {
            const int W = Widths[static_cast<size_t>(K)];
            if (W <= 0) continue;
            const TRect Rect{X, Top, X + W, Bottom};
            X += W;
            if (Rect.Right <= Clip.Left || Rect.Left >= Clip.Right) continue;
            if (RectVisible(DC, Rect)) PaintCell(GridCell(FVisOrigin.Col + K, FVisOrigin.Row + R), Rect);
        }
    }
}

void TCustomGridView::PaintCell(TGridCell Cell, TRect Rect)
{
    TCanvas* C = Canvas();
    // A part in the colour PaintCells filled the cells with already has it.
    const auto Fill = [this, C](const TRect& Part) {
        const TBrush* B = C->Brush();
        if (FCellsBackground != clNone && B->Style() == bsSolid && B->Bitmap() == nullptr &&
            ColorToRGB(B->Color()) == ColorToRGB(FCellsBackground))
            return;
        C->FillRect(Part);
    };
    // Colours and font.
    GetCellColors(Cell, C);

    // The host may paint the cell itself, or change its rectangle.
    bool DefaultDrawing = true;
    if (OnDrawCell) {
        try {
            OnDrawCell(this, Cell, Rect, DefaultDrawing);
        } catch (...) {
            Application->HandleException(this);
        }
    }
    if (!DefaultDrawing) return;

    // The last pixel column and row stay free for the grid lines.
    const TRect Full = Rect;
    if (FGridLines) {
        if (FGridStyle.Contains(gsVertLine)) Rect.Right -= FGridLineWidth;
        if (FGridStyle.Contains(gsHorzLine)) Rect.Bottom -= FGridLineWidth;
    }

    // With ImageHighlight false the check box and image of the
    // highlighted cell keep the grid's colour; only the text part shows the
    // selection.
    const TGridCheckKind CheckKind = GetCheckKind(Cell);
    const int ImageIndex = GetCellImage(Cell);
    const TColor Saved = C->Brush()->Color();
    const bool Anchor = FRowSelect ? (Cell.Col == FFixed->Count() && Cell.Row == FCellFocused.Row)
                                   : IsCellEqual(Cell, FCellFocused);
    const bool Plain = !FImageHighlight && Anchor && (Saved == clHighlight || Saved == clBtnFace);

    // The check box, cut where the cell ends.
    if (CheckKind != gcNone) {
        if (Plain) C->Brush()->SetColor(Color());
        const TPictureClip P = ClipPicture(Rect, GetCheckIndent(Cell), FCheckWidth, FCheckHeight);
        if (P.Slot.Left < Full.Right) {
            TBitmap* Strip = nullptr;
            int SX = 0;
            if (CheckKind == gcUserDefine) {
                Strip = FCheckBuffer.get();
                GetCheckImage(Cell, Strip);
            } else {
                Strip = CheckKind == gcRadioButton ? FRadioButtonBitmap.get() : FCheckBoxBitmap.get();
                SX = static_cast<int>(GetCheckState(Cell)) * FCheckWidth + static_cast<int>(FCheckStyle) * 4 * FCheckWidth;
            }
            Fill(P.Slot);
            // Pixels of the picture's transparent colour take the brush's.
            if (!Strip->Empty() && P.W > 0 && P.H > 0)
                C->BrushCopy(TRect{P.X, P.Y, P.X + P.W, P.Y + P.H}, Strip, TRect{SX, 0, SX + P.W, P.H},
                             Strip->TransparentColor());
            Rect.Left = P.Slot.Right;
        }
    }

    // The image, cut the same way.
    if (ImageIndex != -1 && FImages != nullptr) {
        if (Plain) C->Brush()->SetColor(Color());
        const TPictureClip P = ClipPicture(Rect, GetCellImageIndent(Cell), FImages->Width(), FImages->Height());
        if (P.Slot.Left < Full.Right) {
            const unsigned Style =
                IsCellFocused(Cell) && FCellSelected && Focused() && Plain ? ILD_SELECTED : ILD_NORMAL;
            Fill(P.Slot);
            // A size of 0 would ask the image list for the whole picture:
            // an image cut away completely is not drawn at all.
            if (P.W > 0 && P.H > 0)
                ImageList_DrawEx(FImages, ImageIndex, C->Handle(), P.X, P.Y, P.W, P.H,
                                 ToImageListColor(FImages->BkColor()), ToImageListColor(FImages->BlendColor()), Style);
            Rect.Left = P.Slot.Right;
        }
    }

    // The text part takes the cell's own colour again.
    C->Brush()->SetColor(Saved);

    // The text, unless the editor stands over the cell.
    if (IsCellEqual(Cell, FEditCell) && !IsFocusAllowed()) return;
    if (Rect.Left >= Full.Right) return;
    const TPoint TI = GetCellTextIndent(Cell);
    const TCellLayout L = ColumnLayout(FColumns.get(), Cell.Col);
    const std::string Text = GetCellText(Cell);
    Fill(Rect);
    PaintText(C, Rect, TI.X, TI.Y, L.Alignment, L.WantReturns, L.WordWrap, Text);
}

// --- text ---------------------------------------------------------------------------------

void TCustomGridView::PaintText(TCanvas* ACanvas, TRect Rect, int LeftIndent, int TopIndent, TAlignment Alignment,
                                bool WantReturns, bool WordWrap, const std::string& Text)
{
    HDC DC = ACanvas->Handle();
    SetBkMode(DC, TRANSPARENT);
    // The focus frame leaves the context's text colour white; the text takes
    // the font's colour whatever was drawn before.
    SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(ACanvas->Font()->Color())));
    if (WordWrap || WantReturns || FEndEllipsis) {
        DRAWTEXTPARAMS P;
        P.cbSize = 20;
        P.iLeftMargin = LeftIndent;
        P.iRightMargin = FTextRightIndent;
        Rect.Top += TopIndent;
        unsigned Format = DT_NOPREFIX | AlignmentFormat(Alignment);
        if (!WordWrap && !WantReturns) {
            Format |= DT_SINGLELINE;
            // Right-aligned and centred texts are clipped, never shortened.
            if (Alignment == taLeftJustify) Format |= DT_END_ELLIPSIS;
        }
        if (WordWrap) Format |= DT_WORDBREAK;
        DrawTextEx(DC, Text, Rect, Format, &P);
        return;
    }
    int D = LeftIndent;
    unsigned Align = TA_LEFT;
    switch (Alignment) {
    case taRightJustify:
        D = (Rect.Right - Rect.Left) - FTextRightIndent;
        Align = TA_RIGHT;
        break;
    case taCenter:
        // Centred on half the width plus the left indent, not on the middle.
        D = (Rect.Right - Rect.Left) / 2 + LeftIndent;
        Align = TA_CENTER;
        break;
    default: break;
    }
    SetTextAlign(DC, Align);
    ExtTextOut(DC, Rect.Left + D, Rect.Top + TopIndent, ETO_CLIPPED, &Rect, Text);
    SetTextAlign(DC, TA_LEFT);
}

// --- colours -------------------------------------------------------------------------------

TColor TCustomGridView::GetGridLineColor(TColor BkColor)
{
    // A line in the background's own colour would vanish: flip the top bit
    // of each colour channel of the stored value instead.
    if (ColorToRGB(FGridColor) == ColorToRGB(BkColor)) return FGridColor ^ 0x808080;
    return FGridColor;
}
