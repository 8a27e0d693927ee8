// What lies between and around the cells: the grid lines of the scrolling
// area, the fixed columns with their flat or raised lines, the free field,
// the focus frame, the xor frame of a drop target and the xor line of a
// column-sizing drag.
//
// All lines of one area are collected as point pairs and drawn with one
// PolyPolyline (or one pattern fill per line when dotted); only visible rows
// and columns produce lines.
#include "grid/GridView.h"

#include "grid/GridColumns.h"
#include "grid/GridDraw.h"
#include "grid/GridScrollBar.h"
#include "toolkit/Guards.h"

#include <vector>

namespace {

// Point pairs, one per line, and the point counts PolyPolyline takes.
struct TLines {
    std::vector<TPoint> Points;
    void Add(int X1, int Y1, int X2, int Y2)
    {
        Points.push_back(TPoint{X1, Y1});
        Points.push_back(TPoint{X2, Y2});
    }
    int Count() const { return static_cast<int>(Points.size() / 2); }
    void Shift(int DX, int DY, size_t FirstPoint, size_t EndPoint)
    {
        for (size_t I = FirstPoint; I < EndPoint; ++I) {
            Points[I].X += DX;
            Points[I].Y += DY;
        }
    }
};

void DrawLines(TCanvas* Canvas, const TLines& L, TColor Color, int Width)
{
    if (L.Count() == 0) return;
    Canvas->Pen()->SetColor(Color);
    Canvas->Pen()->SetWidth(Width);
    const std::vector<uint32_t> Counts(static_cast<size_t>(L.Count()), 2);
    PolyPolyline(Canvas->Handle(), L.Points.data(), Counts.data(), L.Count());
}

} // namespace

// --- the scrolling area ------------------------------------------------------------------

void TCustomGridView::PaintGridLines()
{
    const bool Horz = FGridStyle.Contains(gsHorzLine);
    const bool Vert = FGridStyle.Contains(gsVertLine);
    const bool ListView = FGridStyle.Contains(gsListViewLike);
    const int RowHeight = FRows->Height();

    // How many lines: list-view-like grids rule every whole row slot of
    // the cells area, rows or not.
    int HorzCount = 0;
    if (Horz) HorzCount = ListView ? (RowHeight > 0 ? GetGridHeight() / RowHeight : 0) : FVisSize.Row;
    const int VertCount = Vert ? FVisSize.Col : 0;
    if (HorzCount + VertCount <= 0) return;

    TLines L;
    L.Points.reserve(static_cast<size_t>(2 * (HorzCount + VertCount)));
    const TRect GR = GetGridRect();

    // Vertical lines along the right pixel column of each visible column;
    // a hidden column repeats its neighbour's line.
    if (Vert) {
        const int Top = GR.Top;
        int Bottom = GR.Bottom;
        if (!FGridStyle.Contains(gsFullVertLine) && !ListView)
            Bottom = GetRowRect(FVisOrigin.Row + FVisSize.Row).Top;
        int X = GetColumnRect(FVisOrigin.Col).Left;
        for (int K = 0; K < FVisSize.Col; ++K) {
            X += FColumns->Items(FVisOrigin.Col + K)->Width();
            L.Add(X - 1, Top, X - 1, Bottom);
        }
    }

    // Horizontal lines along the bottom pixel row of each counted row.
    if (Horz) {
        const int Left = GR.Left + GetFixedWidth();
        int Right = GR.Right;
        if (!FGridStyle.Contains(gsFullHorzLine) && !ListView)
            Right = GetColumnRect(FVisOrigin.Col + FVisSize.Col).Left;
        // A paint of a few rows (a scroll's new row) draws only the lines
        // that reach its clip box, with room for a wide pen.
        TRect Box;
        GetClipBox(Canvas()->Handle(), Box);
        const int Reach = FGridLineWidth + 1;
        int Y = GetRowRect(FVisOrigin.Row).Top;
        for (int R = 0; R < HorzCount; ++R) {
            Y += RowHeight;
            if (Y - 1 + Reach >= Box.Top && Y - 1 - Reach < Box.Bottom) L.Add(Left, Y - 1, Right, Y - 1);
        }
    }

    // All of them in one call, dotted or in the grid line colour.
    if (FGridStyle.Contains(gsDotLines))
        PaintDotLines(L.Points.data(), static_cast<int>(L.Points.size()));
    else
        DrawLines(Canvas(), L, GetGridLineColor(Color()), FGridLineWidth);
}

void TCustomGridView::PaintDotLines(const TPoint* Points, int Count)
{
    // The pattern follows the horizontal scroll position, so the dots move
    // with the content rather than stay with the window.
    TBitmap* Pattern = FLinePattern.get();
    const TColor Back = Color();
    const TColor Line = GetGridLineColor(Back);
    const bool Even = (FHorzScrollBar->Position() & 1) == 0;
    TCanvas* PC = Pattern->Canvas();
    PC->SetPixel(0, 0, Even ? Back : Line);
    PC->SetPixel(1, 1, Even ? Back : Line);
    PC->SetPixel(0, 1, Even ? Line : Back);
    PC->SetPixel(1, 0, Even ? Line : Back);

    // Each line is a one-pixel-wide fill with the pattern.
    TBrush* Brush = Canvas()->Brush();
    Brush->SetBitmap(Pattern);
    TFinally Unset([Brush] { Brush->SetBitmap(nullptr); });
    for (int I = 0; I + 1 < Count; I += 2) {
        const TPoint A = Points[I];
        const TPoint B = Points[I + 1];
        TRect R{A.X, A.Y, B.X, B.Y};
        if (A.X == B.X && A.Y != B.Y) R.Right = B.X + 1;
        if (A.X != B.X && A.Y == B.Y) R.Bottom = B.Y + 1;
        Canvas()->FillRect(R);
    }
}

// --- the fixed area ---------------------------------------------------------------------------

void TCustomGridView::PaintFixed()
{
    // The fixed cells, hidden columns skipped. Rows wholly above or below
    // the clip box are passed over without asking the region about each
    // cell (a scroll paints one row).
    HDC DC = Canvas()->Handle();
    TRect Box;
    GetClipBox(DC, Box);
    const int RowHeight = FRows->Height();
    const int Left = GetGridRect().Left;
    int Y = GetRowRect(FVisOrigin.Row).Top;
    for (int R = 0; R < FVisSize.Row; ++R) {
        const int Top = Y;
        Y += RowHeight;
        if (Y <= Box.Top || Top >= Box.Bottom) continue;
        int X = Left;
        for (int K = 0; K < FFixed->Count(); ++K) {
            const int W = FColumns->Items(K)->Width();
            if (W <= 0) continue;
            const TRect Rect{X, Top, X + W, Y};
            X += W;
            if (RectVisible(DC, Rect)) PaintCell(GridCell(K, FVisOrigin.Row + R), Rect);
        }
    }

    // A flat fixed area is separated from the scrolling cells by a line at
    // its right edge, grid lines or not; a raised one by its frames alone.
    if (FFixed->Flat()) {
        const TRect FR = GetFixedRect();
        TCanvas* C = Canvas();
        if (FFixed->GridColor()) {
            if (FGridStyle.Contains(gsDotLines)) {
                const TPoint P[2] = {TPoint{FR.Right - 1, FR.Top}, TPoint{FR.Right, FR.Bottom}};
                PaintDotLines(P, 2);
            } else {
                C->Pen()->SetColor(GetGridLineColor(Color()));
                C->Pen()->SetWidth(FGridLineWidth);
                C->MoveTo(FR.Right - 1, FR.Bottom - 1);
                C->LineTo(FR.Right - 1, FR.Top - 1);
            }
        } else {
            C->Pen()->SetWidth(1);
            C->Pen()->SetColor(clBtnShadow);
            C->MoveTo(FR.Right - 2, FR.Top - 1);
            C->LineTo(FR.Right - 2, FR.Bottom);
            C->Pen()->SetColor(clBtnHighlight);
            C->MoveTo(FR.Right - 1, FR.Bottom - 1);
            C->LineTo(FR.Right - 1, FR.Top - 1);
        }
    }

    // A column-sizing line that was on screen is drawn again over the
    // repainted pixels.
    if (IsResizeLineShown()) PaintResizeLine();
}

void TCustomGridView::PaintFixedGrid()
{
    const bool Horz = FGridStyle.Contains(gsHorzLine);
    const bool Vert = FGridStyle.Contains(gsVertLine);
    const bool ListView = FGridStyle.Contains(gsListViewLike);
    const int RowHeight = FRows->Height();
    const TRect FR = GetFixedRect();

    if (FFixed->Flat()) {
        // Lines as in the scrolling area, but one pixel further in: the
        // fixed cells' own last column and row carry the highlight of the
        // etched line.
        int HorzCount = 0;
        if (Horz) HorzCount = ListView ? (RowHeight > 0 ? GetGridHeight() / RowHeight : 0) : FVisSize.Row;
        const int VertCount = Vert ? FFixed->Count() : 0;
        if (HorzCount + VertCount <= 0) return;
        TLines L;
        L.Points.reserve(static_cast<size_t>(2 * (HorzCount + VertCount)));
        // One vertical line per fixed column, hidden ones included.
        if (Vert) {
            int Bottom = FR.Bottom;
            if (!FGridStyle.Contains(gsFullVertLine) && !ListView)
                Bottom = GetRowRect(FVisOrigin.Row + FVisSize.Row).Top;
            int X = FR.Left;
            for (int K = 0; K < FFixed->Count(); ++K) {
                X += FColumns->Items(K)->Width();
                L.Add(X - 2, FR.Top, X - 2, Bottom);
            }
        }
        const size_t VertPoints = L.Points.size();
        // One horizontal line per counted row, across the fixed columns.
        // Only those that reach the clip box; a line is drawn at Y - 2 or
        // Y - 1 (and the etched one at both), with room for a wide pen.
        if (Horz) {
            TRect Box;
            GetClipBox(Canvas()->Handle(), Box);
            const int Reach = FGridLineWidth + 2;
            int Y = GetRowRect(FVisOrigin.Row).Top;
            for (int R = 0; R < HorzCount; ++R) {
                Y += RowHeight;
                if (Y - 2 + Reach >= Box.Top && Y - 2 - Reach < Box.Bottom) L.Add(FR.Left, Y - 2, FR.Right, Y - 2);
            }
        }
        if (FFixed->GridColor()) {
            // Single lines in the grid colour on the cells' last pixels.
            L.Shift(1, 0, 0, VertPoints);
            L.Shift(0, 1, VertPoints, L.Points.size());
            if (FGridStyle.Contains(gsDotLines))
                PaintDotLines(L.Points.data(), static_cast<int>(L.Points.size()));
            else
                DrawLines(Canvas(), L, GetGridLineColor(Color()), FGridLineWidth);
        } else {
            // Etched: shadow, then highlight one pixel right or down.
            DrawLines(Canvas(), L, clBtnShadow, 1);
            L.Shift(1, 0, 0, VertPoints);
            L.Shift(0, 1, VertPoints, L.Points.size());
            DrawLines(Canvas(), L, clBtnHighlight, 1);
        }
        return;
    }

    // Raised: frames like buttons, each drawn only where it can show.
    HDC DC = Canvas()->Handle();
    auto Frame = [DC](const TRect& R) {
        if (RectVisible(DC, R)) Paint3DFrame(DC, R, false);
    };
    auto Edges = [DC](const TRect& R) {
        if (RectVisible(DC, R)) Paint3DEdges(DC, R, false, BF_LEFT | BF_TOP | BF_RIGHT);
    };
    TRect R = FR;
    if (Horz && !ListView) R.Bottom = R.Top + RowHeight * FVisSize.Row;
    const TRect Below{R.Left, R.Bottom, R.Right, FR.Bottom};
    if (Horz && Vert) {
        for (int Top = R.Top; Top < R.Bottom && RowHeight > 0; Top += RowHeight) {
            int X = R.Left;
            for (int K = 0; K < FFixed->Count(); ++K) {
                const int W = FColumns->Items(K)->Width();
                if (W <= 0) continue;
                Frame(TRect{X, Top, X + W, Top + RowHeight});
                X += W;
            }
        }
        if (!ListView) {
            if (FGridStyle.Contains(gsFullVertLine)) {
                // The columns keep their raised sides below the last row.
                int X = Below.Left;
                for (int K = 0; K < FFixed->Count(); ++K) {
                    const int W = FColumns->Items(K)->Width();
                    if (W <= 0) continue;
                    Edges(TRect{X, Below.Top, X + W, Below.Bottom});
                    X += W;
                }
            } else {
                Edges(Below);
            }
        }
    } else if (Horz) {
        // One bar per row across all fixed columns, at least one.
        int Top = R.Top;
        do {
            Frame(TRect{R.Left, Top, R.Right, Top + RowHeight});
            Top += RowHeight;
        } while (Top < R.Bottom && RowHeight > 0);
        if (!ListView) Edges(Below);
    } else if (Vert) {
        int X = FR.Left;
        for (int K = 0; K < FFixed->Count(); ++K) {
            const int W = FColumns->Items(K)->Width();
            if (W <= 0) continue;
            Edges(TRect{X, FR.Top, X + W, FR.Bottom});
            X += W;
        }
    } else {
        Edges(FR);
    }
}

// --- the free field --------------------------------------------------------------------------

void TCustomGridView::PaintFreeField()
{
    TCanvas* C = Canvas();
    const TRect GR = GetGridRect();
    // Right of the last column, the whole height.
    const int X = GetColumnRect(FVisOrigin.Col + FVisSize.Col).Left;
    if (X < GR.Right) {
        C->Brush()->SetColor(Color());
        C->FillRect(TRect{X, GR.Top, GR.Right, GR.Bottom});
    }
    // Below the last row; the fixed columns keep their colour there.
    const int Y = GetRowRect(FVisOrigin.Row + FVisSize.Row).Top;
    if (Y < GR.Bottom) {
        const TRect FR = GetFixedRect();
        C->Brush()->SetColor(Color());
        C->FillRect(TRect{FR.Right, Y, GR.Right, GR.Bottom});
        C->Brush()->SetColor(FFixed->Color());
        C->FillRect(TRect{FR.Left, Y, FR.Right, GR.Bottom});
    }
    // A column-sizing line that was on screen is drawn again over the
    // repainted pixels.
    if (IsResizeLineShown()) PaintResizeLine();
}

// --- focus -------------------------------------------------------------------------------------

void TCustomGridView::PaintFocus()
{
    // The frame shows with ShowFocusRect on a focused grid with a row in view.
    if (!FShowFocusRect || !Focused() || FVisSize.Row < 1) return;
    // The frame stays off the grid lines.
    TRect R = GetFocusRect();
    if (FGridLines) {
        if (FGridStyle.Contains(gsVertLine)) R.Right -= FGridLineWidth;
        if (FGridStyle.Contains(gsHorzLine)) R.Bottom -= FGridLineWidth;
    }
    // White and black make the dotted frame invert every other pixel.
    HDC DC = Canvas()->Handle();
    SetTextColor(DC, 0xFFFFFF);
    SetBkColor(DC, 0);
    SetBkMode(DC, OPAQUE);
    SetROP2(DC, R2_COPYPEN);
    // Confined to the scrolling cells; within Paint the grid lines drawn
    // afterwards stay confined too.
    const TRect FR = GetFixedRect();
    const TRect GR = GetGridRect();
    IntersectClipRect(DC, FR.Right, GR.Top, GR.Right, GR.Bottom);
    DrawFocusRect(DC, R);
}

void TCustomGridView::HideFocus()
{
    if (!IsFocusAllowed()) return;
    // Outside a paint the canvas draws on the window's own context, which
    // lives on: the clipping that PaintFocus narrows is given back.
    TSavedDC Saved(Canvas()->Handle());
    PaintFocus();
}

void TCustomGridView::ShowFocus()
{
    // The frame is an xor drawing: showing is the same as hiding.
    HideFocus();
}

void TCustomGridView::DrawDragRect(TGridCell Cell)
{
    if (!IsCellVisible(Cell, true)) return;
    const TRect R = GetEditRect(Cell);
    // The colours of the cursor cell, not of Cell.
    GetCellColors(FCellFocused, Canvas());
    HDC DC = Canvas()->Handle();
    const int Saved = SaveDC(DC);
    const TRect FR = GetFixedRect();
    const TRect GR = GetGridRect();
    IntersectClipRect(DC, FR.Right, GR.Top, GR.Right, GR.Bottom);
    DrawFocusRect(DC, R);
    RestoreDC(DC, Saved);
}

// --- column-sizing line -------------------------------------------------------------------

void TCustomGridView::PaintResizeLine()
{
    TPen* Pen = Canvas()->Pen();
    TPen Saved;
    Saved.Assign(Pen);
    TFinally Restore([Pen, &Saved] { Pen->Assign(&Saved); });
    Pen->SetColor(static_cast<TColor>(0xFFFFFF));
    Pen->SetStyle(psSolid);
    Pen->SetMode(pmXor);
    Pen->SetWidth(1);
    Canvas()->MoveTo(FColResize.Pos, FColResize.Rect.Top);
    Canvas()->LineTo(FColResize.Pos, FColResize.Rect.Bottom);
}
