// The header: the section tree painted parents first, each section with its
// background, pressed look, image, caption and sort mark and its flat or
// raised frame; the free header area after the last section and the header's
// bottom line.
#include "grid/GridView.h"

#include "grid/GridCellLayout.h"
#include "grid/GridDraw.h"
#include "grid/GridHeader.h"
#include "toolkit/DrawText.h"
#include "toolkit/Forms.h"
#include "toolkit/ImageList.h"
#include "toolkit/ImageListDraw.h"

#include <algorithm>

void TCustomGridView::PaintHeaders(bool DrawFixed)
{
    // The sections first; the areas and lines below only border them.
    PaintHeaderSections(FHeader->Sections(), DrawFixed);

    TCanvas* C = Canvas();
    const TRect CR = ClientRect();
    const TRect HR = GetHeaderRect();

    // The free area right of the last section, scrolled with the columns;
    // raised but open on the right.
    TRect R = HR;
    R.Left = CR.Left + FHeader->Width() + GetGridOrigin().X;
    if (R.Left < R.Right) {
        C->Brush()->SetColor(FHeader->Color());
        C->FillRect(R);
        if (!FHeader->Flat()) Paint3DEdges(C->Handle(), R, false, BF_LEFT | BF_TOP | BF_BOTTOM);
    }

    // A flat header ends in a line under the part being painted.
    if (FHeader->Flat()) {
        const TRect FR = GetFixedRect();
        const int L = DrawFixed ? CR.Left : FR.Right;
        const int Rt = DrawFixed ? FR.Right : CR.Right;
        if (FHeader->GridColor()) {
            C->Pen()->SetColor(GetGridLineColor(Color()));
            C->Pen()->SetWidth(FGridLineWidth);
            C->MoveTo(L, HR.Bottom - 1);
            C->LineTo(Rt, HR.Bottom - 1);
        } else {
            C->Pen()->SetWidth(1);
            C->Pen()->SetColor(clBtnShadow);
            C->MoveTo(L, HR.Bottom - 2);
            C->LineTo(Rt, HR.Bottom - 2);
            C->Pen()->SetColor(clBtnHighlight);
            C->MoveTo(L, HR.Bottom - 1);
            C->LineTo(Rt, HR.Bottom - 1);
        }
    }

    // The column-sizing line last, since it crosses the sections it is drawn over.
    if (IsResizeLineShown()) PaintResizeLine();
}

void TCustomGridView::PaintHeaderSections(TGridHeaderSections* Sections, bool DrawFixed)
{
    HDC DC = Canvas()->Handle();
    for (int I = 0; I < Sections->Count(); ++I) {
        TGridHeaderSection* S = Sections->Items(I);
        // Each pass paints its own sections.
        if (S->FixedColumn() != DrawFixed) continue;
        // A section whose columns are all hidden has no width to paint.
        const TRect R = S->BoundsRect();
        if (R.Left >= R.Right) continue;
        // A parent is tested together with the rows below it, and is
        // painted before its children, which cover the part below its row.
        TRect V = R;
        if (S->HasSections()) V.Bottom = GetHeaderRect().Bottom;
        if (!RectVisible(DC, V)) continue;
        PaintHeader(S, R);
        PaintHeaderSections(S->Sections(), DrawFixed);
    }
}

void TCustomGridView::PaintHeader(TGridHeaderSection* Section, TRect Rect)
{
    TCanvas* C = Canvas();
    // The host's colours and font for this section, before anything is drawn with them.
    GetHeaderColors(Section, C);

    // The host may draw the section itself; an exception from its handler is
    // shown and painting goes on with the other sections.
    bool DefaultDrawing = true;
    if (OnDrawHeader) {
        try {
            OnDrawHeader(this, Section, Rect, DefaultDrawing);
        } catch (...) {
            Application->HandleException(this);
        }
    }
    if (!DefaultDrawing) return;

    // A pressed section moves its contents one pixel right and down; the
    // frame stays.
    const TRect Frame = Rect;
    C->FillRect(Rect);
    const bool Pressed = IsHeaderPressed(Section);
    if (Pressed) OffsetRect(Rect, 1, 1);

    // The image, left of the caption.
    const int ImageIndex = GetHeaderImage(Section);
    TImageList* Images = FHeader->Images();
    if (ImageIndex != -1 && Images != nullptr) {
        const TPoint Indent{2, FHeader->Flat() ? 1 : 2};
        const TPictureClip P = ClipPicture(Rect, Indent, Images->Width(), Images->Height());
        if (P.Slot.Left < Rect.Right) {
            // A size of 0 would draw the whole picture.
            if (P.W > 0 && P.H > 0)
                ImageList_DrawEx(Images, ImageIndex, C->Handle(), P.X, P.Y, P.W, P.H, ToImageListColor(Images->BkColor()),
                                 ToImageListColor(Images->BlendColor()), ILD_NORMAL);
            Rect.Left = P.Slot.Right;
        }
    }

    // Caption and sort mark.
    if (Rect.Left < Rect.Right) {
        const std::string& Text = Section->Caption();
        const bool HasText = !Text.empty();
        const TGridSortDirection Dir = GetSortDirection(Section);
        DRAWTEXTPARAMS P;
        P.cbSize = 20;
        P.iLeftMargin = ImageIndex == -1 ? 6 : 2;
        P.iRightMargin = 6;
        // Line breaks always start new lines, and every alignment ends in an
        // ellipsis when the caption does not fit.
        unsigned Format = DT_END_ELLIPSIS | DT_NOPREFIX;
        if (Section->Alignment() == taRightJustify) Format |= DT_RIGHT;
        else if (Section->Alignment() == taCenter) Format |= DT_CENTER;
        if (Section->WordWrap()) Format |= DT_WORDBREAK;

        HDC DC = C->Handle();
        SetBkMode(DC, TRANSPARENT);
        SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(C->Font()->Color())));

        if (Dir != sdNone) {
            // The mark is drawn from a copy of the default bitmap, which the
            // host may change or replace without touching the default.
            TBitmap* B = FSortBuffer.get();
            B->Assign(Dir == sdAscending ? FSortAscendingBitmap.get() : FSortDescendingBitmap.get());
            GetSortImage(Section, B);
            const int SW = B->Width();
            const int SH = B->Height();
            // Measure the caption to find its vertically centred top: the mark
            // sits on the caption's first line, not on the section's top.
            TRect M = Rect;
            if (HasText) {
                DrawTextEx(DC, Text, M, Format | DT_CALCRECT, &P);
                M.Top = Rect.Top + (Rect.Height() - M.Height()) / 2;
            } else {
                M.Right = M.Left;
                M.Top = Rect.Top + (FHeader->Flat() ? 0 : 2);
            }
            // Place the mark after the caption, but at least 10 pixels inside
            // the right edge and never left of the left margin, so that a long
            // caption still shows its mark.
            int SL = std::min(Rect.Right - SW - 10, M.Right + FSortLeftIndent);
            SL = std::max(Rect.Left + P.iLeftMargin, SL);
            const int SR = std::min(Rect.Right - 6, SL + SW);
            const int ST = M.Top + FSortTopIndent;
            const int SB = std::min(Rect.Bottom, ST + SH);
            // Silver is the mark's background: copying with it as the
            // transparent colour lets the section's own colour show around it.
            if (SR > SL && SB > ST && !B->Empty())
                C->BrushCopy(TRect{SL, ST, SR, SB}, B, TRect{0, 0, SR - SL, SB - ST}, clSilver);
            // The caption keeps to the left of the mark, and gets back the
            // canvas handle and transparent background it is drawn with after
            // the canvas drew the mark.
            Rect.Right = SL - FSortLeftIndent;
            DC = C->Handle();
            SetBkMode(DC, TRANSPARENT);
        }

        if (HasText && Rect.Left < Rect.Right) {
            TRect M = Rect;
            DrawTextEx(DC, Text, M, Format | DT_CALCRECT, &P);
            // Centred without an image; under an image the caption starts at
            // the image's own offset.
            int Down = 0;
            if (ImageIndex == -1) Down = (Rect.Height() - M.Height()) / 2;
            else Down = FHeader->Flat() ? 2 : 4;
            OffsetRect(M, 0, Down);
            M.Left = Rect.Left;
            M.Right = Rect.Right;
            SetBkMode(DC, TRANSPARENT);
            DrawTextEx(DC, Text, M, Format, &P);
        }
    }

    // The frame, last, so that neither image nor caption covers it.
    if (FHeader->Flat()) {
        if (FHeader->GridColor()) {
            C->Pen()->SetColor(GetGridLineColor(Color()));
            C->Pen()->SetWidth(FGridLineWidth);
            C->MoveTo(Frame.Left, Frame.Bottom - 1);
            C->LineTo(Frame.Right - 1, Frame.Bottom - 1);
            C->MoveTo(Frame.Right - 1, Frame.Top);
            C->LineTo(Frame.Right - 1, Frame.Bottom);
        } else {
            C->Pen()->SetWidth(1);
            C->Pen()->SetColor(clBtnShadow);
            C->MoveTo(Frame.Left, Frame.Bottom - 2);
            C->LineTo(Frame.Right - 1, Frame.Bottom - 2);
            C->Pen()->SetColor(clBtnHighlight);
            C->MoveTo(Frame.Left, Frame.Bottom - 1);
            C->LineTo(Frame.Right - 1, Frame.Bottom - 1);
            C->Pen()->SetColor(clBtnShadow);
            C->MoveTo(Frame.Right - 2, Frame.Top);
            C->LineTo(Frame.Right - 2, Frame.Bottom - 1);
            C->Pen()->SetColor(clBtnHighlight);
            C->MoveTo(Frame.Right - 1, Frame.Top);
            C->LineTo(Frame.Right - 1, Frame.Bottom);
        }
    } else {
        Paint3DFrame(C->Handle(), Frame, Pressed);
    }
}
