// The grids' bitmaps, drawn here pixel by pixel into character maps and
// stored as 16-colour BMP files in memory under their resource names; on a
// scaled screen each is drawn again at the device resolution.
//
// Letters of the maps:  '.' the bitmap's transparent colour (magenta for the
// check, radio and indicator strips, silver for the sort marks), 'K' black,
// 'G' grey 0x808080, 'S' silver 0xC0C0C0, 'W' white, 'M' magenta 0xFF00FF.
#include "resources/GridBitmaps.h"

#include "toolkit/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The standard 16-colour palette, as 0xRRGGBB.
const uint32_t Palette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

int PaletteIndex(char C, char Transparent)
{
    if (C == '.') C = Transparent;
    switch (C) {
    case 'K': return 0;
    case 'G': return 7;
    case 'S': return 8;
    case 'M': return 13;
    case 'W': return 15;
    default: return 13;
    }
}

// A picture being drawn: Height rows of Width letters.
struct TPixelMap {
    int Width;
    int Height;
    std::vector<std::string> Rows;
    TPixelMap(int W, int H) : Width(W), Height(H), Rows(static_cast<size_t>(H), std::string(static_cast<size_t>(W), '.')) {}
    void Set(int X, int Y, char C)
    {
        if (X >= 0 && X < Width && Y >= 0 && Y < Height) Rows[static_cast<size_t>(Y)][static_cast<size_t>(X)] = C;
    }
    void Fill(int X, int Y, int W, int H, char C)
    {
        for (int J = Y; J < Y + H; ++J)
            for (int I = X; I < X + W; ++I) Set(I, J, C);
    }
    // Copies a small map with its top-left corner at (X, Y); spaces are skipped.
    void Stamp(int X, int Y, std::initializer_list<const char*> Lines)
    {
        int J = Y;
        for (const char* L : Lines) {
            for (int I = 0; L[I] != 0; ++I)
                if (L[I] != ' ') Set(X + I, J, L[I]);
            ++J;
        }
    }
};

void PutLE(std::vector<unsigned char>& B, uint32_t V, int Bytes)
{
    for (int I = 0; I < Bytes; ++I) B.push_back(static_cast<unsigned char>((V >> (8 * I)) & 0xFF));
}

// The map as a 4-bit BMP file (bottom-up rows, each padded to 4 bytes).
std::vector<unsigned char> EncodeBmp(const TPixelMap& M, char Transparent)
{
    const int RowBytes = ((M.Width + 1) / 2 + 3) / 4 * 4;
    const uint32_t PixelOffset = 14 + 40 + 16 * 4;
    const uint32_t ImageSize = static_cast<uint32_t>(RowBytes * M.Height);
    std::vector<unsigned char> B;
    B.push_back('B');
    B.push_back('M');
    PutLE(B, PixelOffset + ImageSize, 4);
    PutLE(B, 0, 4);
    PutLE(B, PixelOffset, 4);
    PutLE(B, 40, 4);
    PutLE(B, static_cast<uint32_t>(M.Width), 4);
    PutLE(B, static_cast<uint32_t>(M.Height), 4);
    PutLE(B, 1, 2);
    PutLE(B, 4, 2);
    PutLE(B, 0, 4);   // no compression
    PutLE(B, ImageSize, 4);
    PutLE(B, 3780, 4);
    PutLE(B, 3780, 4);
    PutLE(B, 16, 4);
    PutLE(B, 16, 4);
    for (uint32_t C : Palette) {
        B.push_back(static_cast<unsigned char>(C & 0xFF));
        B.push_back(static_cast<unsigned char>((C >> 8) & 0xFF));
        B.push_back(static_cast<unsigned char>((C >> 16) & 0xFF));
        B.push_back(0);
    }
    for (int Y = M.Height - 1; Y >= 0; --Y) {
        const std::string& Row = M.Rows[static_cast<size_t>(Y)];
        std::vector<unsigned char> Line(static_cast<size_t>(RowBytes), 0);
        for (int X = 0; X < M.Width; ++X) {
            const int P = PaletteIndex(Row[static_cast<size_t>(X)], Transparent);
            Line[static_cast<size_t>(X / 2)] |= static_cast<unsigned char>((X % 2 == 0) ? (P << 4) : P);
        }
        B.insert(B.end(), Line.begin(), Line.end());
    }
    return B;
}

// The map twice as wide and high, each pixel becoming four whose corners
// follow the edges around it (the classic pixel-art doubling): straight
// edges stay straight and sharp, and a slanted edge steps by the smaller
// pixel instead of growing a staircase of doubled ones.
TPixelMap Doubled(const TPixelMap& M)
{
    TPixelMap D(2 * M.Width, 2 * M.Height);
    const auto At = [&](int X, int Y) {
        X = std::clamp(X, 0, M.Width - 1);
        Y = std::clamp(Y, 0, M.Height - 1);
        return M.Rows[static_cast<size_t>(Y)][static_cast<size_t>(X)];
    };
    for (int Y = 0; Y < M.Height; ++Y)
        for (int X = 0; X < M.Width; ++X) {
            const char P = At(X, Y), Up = At(X, Y - 1), Right = At(X + 1, Y), Left = At(X - 1, Y),
                       Down = At(X, Y + 1);
            char TL = P, TR = P, BL = P, BR = P;
            if (Left == Up && Left != Down && Up != Right) TL = Up;
            if (Up == Right && Up != Left && Right != Down) TR = Right;
            if (Down == Left && Down != Right && Left != Up) BL = Left;
            if (Right == Down && Right != Up && Down != Left) BR = Down;
            D.Set(2 * X, 2 * Y, TL);
            D.Set(2 * X + 1, 2 * Y, TR);
            D.Set(2 * X, 2 * Y + 1, BL);
            D.Set(2 * X + 1, 2 * Y + 1, BR);
        }
    return D;
}

// The map drawn with Scale device pixels per pixel: doubled until it is at
// least that fine, then sampled down to its device size (the logical size
// times Scale, rounded as the toolkit rounds device edges).
TPixelMap AtScale(const TPixelMap& M, double Scale)
{
    if (Scale <= 1) return M;
    TPixelMap Fine = M;
    int Factor = 1;
    while (Factor < Scale - 1e-9) {
        Fine = Doubled(Fine);
        Factor *= 2;
    }
    const int W = static_cast<int>(std::floor(M.Width * Scale + 0.5));
    const int H = static_cast<int>(std::floor(M.Height * Scale + 0.5));
    if (W == Fine.Width && H == Fine.Height) return Fine;
    TPixelMap Out(W, H);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            const int FX = std::min(Fine.Width - 1, static_cast<int>((X + 0.5) * Factor / Scale));
            const int FY = std::min(Fine.Height - 1, static_cast<int>((Y + 0.5) * Factor / Scale));
            Out.Set(X, Y, Fine.Rows[static_cast<size_t>(FY)][static_cast<size_t>(FX)]);
        }
    return Out;
}

void Register(const char* Name, const TPixelMap& M, char Transparent)
{
    RegisterBitmapResource(Name, [M, Transparent](double Scale) { return EncodeBmp(AtScale(M, Scale), Transparent); });
}

// --- check boxes and radio buttons --------------------------------------------

// Image slots of a strip: style (flat 0, 3D 1, Win95 2) x 4 + state
// (unchecked 0, checked 1, grayed 2, unused 3), each 16 x 16.
constexpr int Slot = 16;

// The inside of every box is the 9 x 9 square at (4, 4): white for the
// unchecked and checked states, silver for the grayed and the unused one.
void PaintBoxInside(TPixelMap& M, int OX, int State)
{
    M.Fill(OX + 4, 4, 9, 9, State <= 1 ? 'W' : 'S');
    if (State == 1 || State == 2) {
        // The tick, rows and columns counted from the inside's top-left pixel.
        M.Stamp(OX + 4, 4, {
            "         ",
            "       K ",
            "      KK ",
            " K   KKK ",
            " KK KKK  ",
            " KKKKK   ",
            "  KKK    ",
            "   K     ",
            "         ",
        });
    }
}

TPixelMap CheckStrip()
{
    TPixelMap M(12 * Slot, Slot);
    for (int State = 0; State < 4; ++State) {
        // Flat: a 13 x 13 square at (2, 2) with a 2-pixel black frame.
        int OX = (0 * 4 + State) * Slot;
        M.Fill(OX + 2, 2, 13, 13, 'K');
        PaintBoxInside(M, OX, State);

        // 3D: a sunken 13 x 13 square at (2, 2). The bottom and right lines of
        // each ring take the corner pixels they share with the top and left.
        OX = (1 * 4 + State) * Slot;
        M.Fill(OX + 2, 2, 12, 1, 'G');
        M.Fill(OX + 2, 2, 1, 12, 'G');
        M.Fill(OX + 2, 14, 13, 1, 'W');
        M.Fill(OX + 14, 2, 1, 13, 'W');
        M.Fill(OX + 3, 3, 10, 1, 'K');
        M.Fill(OX + 3, 3, 1, 10, 'K');
        M.Fill(OX + 3, 13, 11, 1, 'S');
        M.Fill(OX + 13, 3, 1, 11, 'S');
        PaintBoxInside(M, OX, State);

        // Win95: an 11 x 11 square at (3, 3) with a 1-pixel grey frame.
        OX = (2 * 4 + State) * Slot;
        M.Fill(OX + 3, 3, 11, 11, 'G');
        PaintBoxInside(M, OX, State);
    }
    return M;
}

// A disc of the given rows ('X' inside), split into its outer ring (pixels
// with a side neighbour outside the disc), inner ring (side neighbour in the
// outer ring) and the rest.
struct TDisc {
    int Size;
    std::vector<std::string> Kind;   // 'o' outer, 'i' inner, 'c' centre, ' ' outside
    explicit TDisc(std::initializer_list<const char*> Rows) : Size(static_cast<int>(Rows.size()))
    {
        std::vector<std::string> In(Rows.begin(), Rows.end());
        auto Inside = [&](const std::vector<std::string>& V, int X, int Y, char C) {
            return X >= 0 && Y >= 0 && X < Size && Y < Size && V[static_cast<size_t>(Y)][static_cast<size_t>(X)] == C;
        };
        Kind.assign(static_cast<size_t>(Size), std::string(static_cast<size_t>(Size), ' '));
        for (int Y = 0; Y < Size; ++Y)
            for (int X = 0; X < Size; ++X) {
                if (!Inside(In, X, Y, 'X')) continue;
                const bool Edge = !Inside(In, X - 1, Y, 'X') || !Inside(In, X + 1, Y, 'X') ||
                                  !Inside(In, X, Y - 1, 'X') || !Inside(In, X, Y + 1, 'X');
                Kind[static_cast<size_t>(Y)][static_cast<size_t>(X)] = Edge ? 'o' : 'c';
            }
        const std::vector<std::string> Outer = Kind;
        for (int Y = 0; Y < Size; ++Y)
            for (int X = 0; X < Size; ++X) {
                if (Outer[static_cast<size_t>(Y)][static_cast<size_t>(X)] != 'c') continue;
                if (Inside(Outer, X - 1, Y, 'o') || Inside(Outer, X + 1, Y, 'o') || Inside(Outer, X, Y - 1, 'o') ||
                    Inside(Outer, X, Y + 1, 'o'))
                    Kind[static_cast<size_t>(Y)][static_cast<size_t>(X)] = 'i';
            }
    }
    char At(int X, int Y) const { return Kind[static_cast<size_t>(Y)][static_cast<size_t>(X)]; }
};

const TDisc& Disc12()
{
    static const TDisc D{
        "....XXXX....",
        "..XXXXXXXX..",
        ".XXXXXXXXXX.",
        ".XXXXXXXXXX.",
        "XXXXXXXXXXXX",
        "XXXXXXXXXXXX",
        "XXXXXXXXXXXX",
        "XXXXXXXXXXXX",
        ".XXXXXXXXXX.",
        ".XXXXXXXXXX.",
        "..XXXXXXXX..",
        "....XXXX....",
    };
    return D;
}

const TDisc& Disc11()
{
    static const TDisc D{
        "...XXXXX...",
        ".XXXXXXXXX.",
        ".XXXXXXXXX.",
        "XXXXXXXXXXX",
        "XXXXXXXXXXX",
        "XXXXXXXXXXX",
        "XXXXXXXXXXX",
        "XXXXXXXXXXX",
        ".XXXXXXXXX.",
        ".XXXXXXXXX.",
        "...XXXXX...",
    };
    return D;
}

TPixelMap RadioStrip()
{
    TPixelMap M(12 * Slot, Slot);
    for (int State = 0; State < 4; ++State) {
        const char Inside = State <= 1 ? 'W' : 'S';
        const bool Dot = State == 1 || State == 2;
        for (int Style = 0; Style < 3; ++Style) {
            const int OX = (Style * 4 + State) * Slot;
            const TDisc& D = Style == 2 ? Disc11() : Disc12();
            const int At = Style == 2 ? 3 : 2;
            for (int Y = 0; Y < D.Size; ++Y)
                for (int X = 0; X < D.Size; ++X) {
                    const char K = D.At(X, Y);
                    if (K == ' ') continue;
                    // The upper-left half is the one above the anti-diagonal
                    // (the diagonal itself included).
                    const bool UpperLeft = X + Y <= D.Size - 1;
                    char C = Inside;
                    if (Style == 0) {
                        if (K != 'c') C = 'K';
                    } else if (Style == 1) {
                        if (K == 'o') C = UpperLeft ? 'G' : 'W';
                        else if (K == 'i') C = UpperLeft ? 'K' : 'S';
                    } else {
                        if (K == 'o') C = 'G';
                    }
                    M.Set(OX + At + X, At + Y, C);
                }
            if (!Dot) continue;
            if (Style == 2) {
                M.Fill(OX + 7, 7, 3, 3, 'K');
            } else {
                // Centred in the 12 x 12 circle at (2, 2), whose middle lies
                // between pixels 7 and 8.
                M.Fill(OX + 7, 6, 2, 1, 'K');
                M.Fill(OX + 6, 7, 4, 2, 'K');
                M.Fill(OX + 7, 9, 2, 1, 'K');
            }
        }
    }
    return M;
}

// --- sort marks -----------------------------------------------------------------

TPixelMap SortAscending()
{
    TPixelMap M(8, 9);
    M.Stamp(0, 0, {
        "........",
        "........",
        "...GW...",
        "..GGWW..",
        "..G..W..",
        ".GG..WW.",
        ".G....W.",
        "GG....WW",
        "GWWWWWWW",
    });
    return M;
}

TPixelMap SortDescending()
{
    TPixelMap M(8, 9);
    M.Stamp(0, 0, {
        "........",
        "........",
        "GGGGGGGG",
        "GG....WW",
        ".G....W.",
        ".GG..WW.",
        "..G..W..",
        "..GGWW..",
        "...GW...",
    });
    return M;
}

// --- record indicator -------------------------------------------------------------

TPixelMap IndicatorStrip()
{
    TPixelMap M(5 * Slot, Slot);
    // 0: the current record, a triangle pointing right, columns 6-10, rows 4-12.
    M.Stamp(6, 4, {
        "K",
        "KK",
        "KKK",
        "KKKK",
        "KKKKK",
        "KKKK",
        "KKK",
        "KK",
        "K",
    });
    // 1: editing, a text cursor 6 wide and 10 high.
    M.Stamp(Slot + 5, 3, {
        "KK  KK",
        "  KK  ",
        "  KK  ",
        "  KK  ",
        "  KK  ",
        "  KK  ",
        "  KK  ",
        "  KK  ",
        "  KK  ",
        "KK  KK",
    });
    // 2: inserting, a seven-by-seven asterisk.
    M.Stamp(2 * Slot + 5, 4, {
        "   K   ",
        " K K K ",
        "  KKK  ",
        "KKKKKKK",
        "  KKK  ",
        " K K K ",
        "   K   ",
    });
    // 3 and 4 stay empty.
    return M;
}

} // namespace

void RegisterGridBitmaps()
{
    static bool Done = false;
    if (Done) return;
    Done = true;
    Register("BM_GRIDVIEW_CB", CheckStrip(), 'M');
    Register("BM_GRIDVIEW_RB", RadioStrip(), 'M');
    Register("BM_GRIDVIEW_SA", SortAscending(), 'S');
    Register("BM_GRIDVIEW_SD", SortDescending(), 'S');
    Register("BM_GRIDVIEW_DB", IndicatorStrip(), 'M');
}
