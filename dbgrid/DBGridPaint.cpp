// What the data-aware grid shows: the indicator column (its geometry, the
// header corner over it, its cells with the record state image, and its
// lines in the grid's flat or raised look), and the cell texts read from the
// fields of each row's own record.
#include "dbgrid/DBGridView.h"

#include "dataset/DataSet.h"
#include "dataset/Fields.h"
#include "grid/GridDraw.h"
#include "grid/GridHeader.h"
#include "toolkit/Graphics.h"
#include "toolkit/Guards.h"
#include "toolkit/ImageList.h"
#include "toolkit/ImageListDraw.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Draws point pairs as separate lines in one call.
void DrawLinePairs(TCanvas* Canvas, const std::vector<TPoint>& Points, TColor Color, int Width)
{
    if (Points.size() < 2) return;
    Canvas->Pen()->SetColor(Color);
    Canvas->Pen()->SetWidth(Width);
    const std::vector<uint32_t> Counts(Points.size() / 2, 2);
    PolyPolyline(Canvas->Handle(), Points.data(), Counts.data(), static_cast<int>(Counts.size()));
}

void Line(TCanvas* C, TColor Color, int Width, int X1, int Y1, int X2, int Y2)
{
    C->Pen()->SetColor(Color);
    C->Pen()->SetWidth(Width);
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
}

} // namespace

// --- geometry ---------------------------------------------------------------------------------

TRect TCustomDBGridView::GetIndicatorRect() const
{
    const TRect R = TCustomGridView::ClientRect();
    return TRect{0, R.Top, FIndicatorWidth, R.Bottom};
}

TRect TCustomDBGridView::GetIndicatorHeaderRect() const
{
    TRect R = GetHeaderRect();
    const TRect I = GetIndicatorRect();
    R.Left = I.Left;
    R.Right = I.Right;
    return R;
}

TRect TCustomDBGridView::GetIndicatorFixedRect() const
{
    TRect R = GetFixedRect();
    const TRect I = GetIndicatorRect();
    R.Left = I.Left;
    R.Right = I.Right;
    return R;
}

TRect TCustomDBGridView::GetIndicatorCellRect(int DataRow) const
{
    const TRect I = GetIndicatorRect();
    const TRect Row = GetRowTopBottom(DataRow);
    return TRect{I.Left, Row.Top, I.Right, Row.Bottom};
}

void TCustomDBGridView::InvalidateIndicator()
{
    InvalidateClientRect(GetIndicatorRect());
}

void TCustomDBGridView::InvalidateIndicatorCell(int DataRow)
{
    InvalidateClientRect(GetIndicatorCellRect(DataRow));
}

bool TCustomDBGridView::IndicatorRowsAlike() const
{
    // Flat, the indicator's lines repeat in every row; raised, only a
    // button frame per row does: without horizontal lines one frame (or
    // one set of edges) surrounds all rows, its top and bottom in the first
    // and last row only.
    if (OnGetIndicatorImage) return false;
    return Fixed()->Flat() || GridStyle().Contains(gsHorzLine);
}

int TCustomDBGridView::GetIndicatorImage(int DataRow)
{
    int Index = -1;
    if (FDataLink->Active() && DataRow == FDataLink->ActiveRecord()) {
        Index = 0;
        const TDataSet* DS = FDataLink->DataSet();
        if (DS != nullptr && DS->State() == dsEdit) Index = 1;
        if (DS != nullptr && DS->State() == dsInsert) Index = 2;
    }
    if (OnGetIndicatorImage) OnGetIndicatorImage(this, DataRow, Index);
    return Index;
}

// --- cell texts -------------------------------------------------------------------------------

std::string TCustomDBGridView::GetCellText(TGridCell Cell)
{
    std::string Value;
    // An inactive link has no records to ask about: no event either.
    if (!FDataLink->Active() || Cell.Col < 0 || Cell.Col >= Columns()->Count() || Cell.Row < 0 ||
        Cell.Row >= Rows()->Count())
        return Value;
    TActiveRecordGuard Record(FDataLink.get(), Cell.Row);
    if (TField* F = Columns()->Items(Cell.Col)->Field()) {
        // A field's own handler decides what its NULL looks like.
        if (!FNullText.empty() && !F->OnGetText && F->IsNull())
            Value = FNullText;
        else
            Value = F->DisplayText();
    }
    if (OnGetCellText) OnGetCellText(this, Cell, Value);
    return Value;
}

void TCustomDBGridView::PaintCell(TGridCell Cell, TRect Rect)
{
    // Every question the cell asks (text, colours, checks) reads its own row.
    TActiveRecordGuard Record(FDataLink.get(), Cell.Row);
    TField* Saved = FPaintField;
    FPaintField = Cell.Col >= 0 && Cell.Col < Columns()->Count() && FDataLink->Active() ? Columns()->Items(Cell.Col)->Field()
                                                                                        : nullptr;
    struct TRestore {
        TField*& Target;
        TField* Value;
        ~TRestore() { Target = Value; }
    } Restore{FPaintField, Saved};
    TCustomGridView::PaintCell(Cell, Rect);
}

namespace {

// The text of a plain decimal number ("-12", "0.25", "1e+20"), read into
// Value; false for any other text.
bool ReadNumber(const std::string& Text, double& Value, bool& Exponent, int& Decimals)
{
    if (Text.empty() || Text.size() > 64) return false;
    size_t P = 0;
    if (Text[P] == '-' || Text[P] == '+') ++P;
    size_t Digits = 0;
    while (P < Text.size() && std::isdigit(static_cast<unsigned char>(Text[P]))) ++P, ++Digits;
    Decimals = 0;
    if (P < Text.size() && Text[P] == '.') {
        ++P;
        while (P < Text.size() && std::isdigit(static_cast<unsigned char>(Text[P]))) ++P, ++Decimals, ++Digits;
    }
    if (Digits == 0) return false;
    Exponent = P < Text.size() && (Text[P] == 'e' || Text[P] == 'E');
    if (Exponent) {
        ++P;
        if (P < Text.size() && (Text[P] == '-' || Text[P] == '+')) ++P;
        size_t E = 0;
        while (P < Text.size() && std::isdigit(static_cast<unsigned char>(Text[P]))) ++P, ++E;
        if (E == 0) return false;
    }
    if (P != Text.size()) return false;
    char* End = nullptr;
    Value = std::strtod(Text.c_str(), &End);
    return std::isfinite(Value);
}

std::string Printed(const char* Format, int Digits, double Value)
{
    char Buf[64];
    std::snprintf(Buf, sizeof Buf, Format, Digits, Value);
    return Buf;
}

} // namespace

std::string FitNumberText(TCanvas* C, const std::string& Text, int Width)
{
    if (C->TextWidth(Text) <= Width) return Text;
    double V = 0;
    bool Exponent = false;
    int Decimals = 0;
    if (!ReadNumber(Text, V, Exponent, Decimals)) return Text;
    if (!Exponent)
        for (int D = Decimals - 1; D >= 0; --D) {
            const std::string S = Printed("%.*f", D, V);
            if (V != 0 && std::strtod(S.c_str(), nullptr) == 0) break;
            if (C->TextWidth(S) <= Width) return S;
        }
    for (int D = 14; D >= 0; --D) {
        const std::string S = Printed("%.*e", D, V);
        if (C->TextWidth(S) <= Width) return S;
    }
    std::string Marks = "#";
    while (C->TextWidth(Marks + "#") <= Width) Marks += "#";
    return Marks;
}

void TCustomDBGridView::PaintText(TCanvas* ACanvas, TRect Rect, int LeftIndent, int TopIndent, TAlignment Alignment,
                                  bool WantReturns, bool WordWrap, const std::string& Text)
{
    const TField* F = FPaintField;
    if (F == nullptr) {
        TCustomGridView::PaintText(ACanvas, Rect, LeftIndent, TopIndent, Alignment, WantReturns, WordWrap, Text);
        return;
    }
    std::string Shown = Text;
    const TColor Color = ACanvas->Font()->Color();
    // Greyed only in the grid's own text colour: a selected cell, a disabled
    // grid or a handler's colour stays as it was made.
    const bool Grey = !FNullText.empty() && Text == FNullText && F->IsNull() && Color == Font()->Color();
    if (Grey) {
        ACanvas->Font()->SetColor(clGrayText);
    } else if (!WordWrap && !WantReturns && (F->DataType() == ftInteger || F->DataType() == ftFloat)) {
        Shown = FitNumberText(ACanvas, Text, Rect.Width() - LeftIndent - TextRightIndent());
    }
    TCustomGridView::PaintText(ACanvas, Rect, LeftIndent, TopIndent, Alignment, WantReturns, WordWrap, Shown);
    if (Grey) ACanvas->Font()->SetColor(Color);
}

// --- painting ----------------------------------------------------------------------------------

void TCustomDBGridView::Paint()
{
    if (FShowIndicator && FIndicatorWidth > 0) {
        PaintIndicatorHeader();
        PaintIndicator();
        if (GridLines()) PaintIndicatorGridLines();
    }
    TCustomGridView::Paint();
}

void TCustomDBGridView::PaintIndicatorImage(TRect Rect, int DataRow)
{
    const int Index = GetIndicatorImage(DataRow);
    if (Index == -1) return;
    const TImageList* List = ActiveIndicatorImages();
    int X = Rect.Left + (Rect.Width() - List->Width()) / 2;
    if (Fixed()->Flat()) --X;
    const int Y = Rect.Top + (Rect.Height() - List->Height()) / 2;
    // Cut at the cell's right and bottom edges.
    const int W = std::min(List->Width(), Rect.Right - X);
    const int H = std::min(List->Height(), Rect.Bottom - Y);
    if (W <= 0 || H <= 0) return;
    ImageList_DrawEx(List, Index, Canvas()->Handle(), X, Y, W, H, ToImageListColor(List->BkColor()),
                     ToImageListColor(List->BlendColor()), ILD_TRANSPARENT);
}

void TCustomDBGridView::PaintIndicatorHeader()
{
    TCanvas* C = Canvas();
    const TRect R = GetIndicatorHeaderRect();
    // A paint below the header (a scroll, a Down) leaves the canvas alone:
    // switching its font to the header's and back costs more than the rows.
    if (R.Bottom <= R.Top || !RectVisible(C->Handle(), R)) return;
    C->Brush()->SetColor(Header()->Color());
    C->Font()->Assign(Header()->Font());
    C->FillRect(R);
    if (!Header()->Flat()) {
        Paint3DFrame(C->Handle(), R, false);
        return;
    }
    if (Header()->GridColor()) {
        const TColor LineColor = GetGridLineColor(Color());
        Line(C, LineColor, GridLineWidth(), R.Right, R.Top, R.Right, R.Bottom);
        Line(C, LineColor, GridLineWidth(), R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
        return;
    }
    Line(C, clBtnShadow, 1, R.Right - 2, R.Top, R.Right - 2, R.Bottom - 2);
    Line(C, clBtnHighlight, 1, R.Right - 1, R.Top, R.Right - 1, R.Bottom - 2);
    Line(C, clBtnShadow, 1, R.Left, R.Bottom - 2, R.Right, R.Bottom - 2);
    Line(C, clBtnHighlight, 1, R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
}

void TCustomDBGridView::PaintIndicator()
{
    TCanvas* C = Canvas();
    HDC DC = C->Handle();
    const bool HasFixed = Columns()->Count() > 0 && Fixed()->RequestedCount() >= 1;
    const int RowHeight = Rows()->Height();
    // One cell per visible row, each with its image.
    // Cells wholly above or below the clip box are passed over without
    // asking the region about each (a scroll paints one row).
    TRect Box;
    GetClipBox(DC, Box);
    TRect R = GetIndicatorFixedRect();
    int Y = GetRowTopBottom(VisOrigin().Row).Top;
    for (int I = 0; I < VisSize().Row; ++I) {
        const TRect Cell{R.Left, Y, R.Right, Y + RowHeight};
        Y += RowHeight;
        if (Cell.Bottom <= Box.Top || Cell.Top >= Box.Bottom || !RectVisible(DC, Cell)) continue;
        C->Brush()->SetColor(Fixed()->Color());
        C->FillRect(Cell);
        PaintIndicatorImage(Cell, I);
    }
    // Below the records: the fixed colour where the fixed area or the
    // list-view look continues, the grid's colour otherwise.
    const TRect Rest{R.Left, Y, R.Right, R.Bottom};
    if (Rest.Bottom > Rest.Top) {
        const bool KeepFixed = HasFixed || GridStyle().Contains(gsListViewLike);
        C->Brush()->SetColor(KeepFixed ? Fixed()->Color() : Color());
        C->FillRect(Rest);
    }
    // A raised indicator gets its lines from PaintIndicatorGridLines.
    if (!Fixed()->Flat()) return;
    // Otherwise the flat separator at the right edge.
    if (!HasFixed) {
        if (VisSize().Row == 0) return;
        R.Bottom = GetRowTopBottom(VisOrigin().Row + VisSize().Row).Top;
    }
    if (Fixed()->GridColor()) {
        if (GridStyle().Contains(gsDotLines)) {
            const TPoint P[2] = {TPoint{R.Right - 1, R.Top}, TPoint{R.Right - 1, R.Bottom}};
            PaintDotLines(P, 2);
        } else {
            Line(C, GetGridLineColor(Color()), GridLineWidth(), R.Right - 1, R.Bottom - 1, R.Right - 1, R.Top - 1);
        }
    } else {
        Line(C, clBtnShadow, 1, R.Right - 2, R.Top - 1, R.Right - 2, R.Bottom - 1);
        Line(C, clBtnHighlight, 1, R.Right - 1, R.Bottom - 1, R.Right - 1, R.Top - 1);
    }
}

void TCustomDBGridView::PaintIndicatorGridLines()
{
    TCanvas* C = Canvas();
    HDC DC = C->Handle();
    const bool Horz = GridStyle().Contains(gsHorzLine);
    const bool ListView = GridStyle().Contains(gsListViewLike);
    const bool HasFixed = Columns()->Count() > 0 && Fixed()->RequestedCount() >= 1;
    const int RowHeight = Rows()->Height();
    TRect R = GetIndicatorFixedRect();
    const int Top = GetRowTopBottom(VisOrigin().Row).Top;

    if (Fixed()->Flat()) {
        int N = 0;
        if (Horz) N = ListView ? (RowHeight > 0 ? GetGridHeight() / RowHeight : 0) : VisSize().Row;
        if (N < 1) return;
        // Only the lines that reach the clip box (a scroll paints one row),
        // with room for a wide pen.
        TRect Box;
        GetClipBox(DC, Box);
        const int Reach = GridLineWidth() + 2;
        std::vector<TPoint> P;
        P.reserve(static_cast<size_t>(2 * N));
        for (int I = 1; I <= N; ++I) {
            const int Y = Top + I * RowHeight - 2;
            if (Y + Reach < Box.Top || Y - Reach >= Box.Bottom) continue;
            P.push_back(TPoint{R.Left, Y});
            P.push_back(TPoint{R.Right - 1, Y});
        }
        if (Fixed()->GridColor()) {
            for (TPoint& Q : P) ++Q.Y;
            if (GridStyle().Contains(gsDotLines))
                PaintDotLines(P.data(), static_cast<int>(P.size()));
            else
                DrawLinePairs(C, P, GetGridLineColor(Color()), GridLineWidth());
        } else {
            DrawLinePairs(C, P, clBtnShadow, 1);
            for (TPoint& Q : P) ++Q.Y;
            DrawLinePairs(C, P, clBtnHighlight, 1);
        }
        return;
    }

    if (Horz) {
        // Raised: one button frame per row band.
        if (!ListView) R.Bottom = GetRowTopBottom(VisOrigin().Row + VisSize().Row - 1).Bottom;
        TRect Box;
        GetClipBox(DC, Box);
        int Y = R.Top;
        if (RowHeight > 0)
            while (Y < R.Bottom) {
                const TRect Band{R.Left, Y, R.Right, Y + RowHeight};
                if (Band.Bottom > Box.Top && Band.Top < Box.Bottom && RectVisible(DC, Band))
                    Paint3DFrame(DC, Band, false);
                Y += RowHeight;
            }
        if (HasFixed && !ListView) {
            const TRect Rest{R.Left, Y, R.Right, GetFixedRect().Bottom};
            if (Rest.Bottom > Rest.Top && RectVisible(DC, Rest)) Paint3DEdges(DC, Rest, false, BF_LEFT | BF_TOP | BF_RIGHT);
        }
        return;
    }
    if (HasFixed) {
        if (RectVisible(DC, R)) Paint3DEdges(DC, R, false, BF_LEFT | BF_TOP | BF_RIGHT);
        return;
    }
    R.Bottom = GetRowTopBottom(VisOrigin().Row + VisSize().Row - 1).Bottom;
    if (R.Bottom > R.Top) Paint3DFrame(DC, R, false);
}
