// Pictures are drawn from a few filled shapes on a light background and
// stored as uncompressed BMP files, which any picture viewer (and Qt) reads.
#include "resources/DemoSamples.h"

#include <cmath>
#include <cstdint>

namespace {

// Draws six small animal pictures in code and hands them out as BMP bytes, beside a fixed table of
// areas that shares nothing with them. Each picture function starts a canvas in one background
// colour and paints shapes over it, later shapes covering earlier ones, so the order of the calls
// is part of the picture. The canvas then encodes itself as a file. SamplePictureBmp chooses the
// picture and draws it afresh on each call; no result is kept.
constexpr int Size = 32;

struct TRgb {
    uint8_t R, G, B;
};

// A picture being drawn, top row first.
struct TCanvas32 {
    TRgb Pixels[Size][Size];
    explicit TCanvas32(TRgb Back)
    {
        for (auto& Row : Pixels)
            for (TRgb& P : Row) P = Back;
    }
    // Tests each pixel's centre, hence the 0.5, against the circle. Radius 1.5 around (16, 27)
    // therefore fills just columns 15-16 of rows 26-27. The loops stay on the canvas, so a disc
    // may reach past its edge.
    void Disc(double CX, double CY, double R, TRgb C)
    {
        for (int Y = 0; Y < Size; ++Y)
            for (int X = 0; X < Size; ++X)
                if ((X + 0.5 - CX) * (X + 0.5 - CX) + (Y + 0.5 - CY) * (Y + 0.5 - CY) <= R * R) Pixels[Y][X] = C;
    }
    // X1 and Y1 are exclusive: Box(9, 29, 14, 31) fills columns 9-13 of rows 29-30. Parts outside
    // the canvas are clipped.
    void Box(int X0, int Y0, int X1, int Y1, TRgb C)
    {
        for (int Y = Y0; Y < Y1; ++Y)
            for (int X = X0; X < X1; ++X)
                if (X >= 0 && X < Size && Y >= 0 && Y < Size) Pixels[Y][X] = C;
    }
    // A triangle given by its three corners.
    void Triangle(double AX, double AY, double BX, double BY, double CX, double CY, TRgb C)
    {
        // The sign of this cross product tells on which side of the line P-Q the point lies; zero
        // means on the line.
        auto Side = [](double PX, double PY, double QX, double QY, double X, double Y) {
            return (QX - PX) * (Y - PY) - (QY - PY) * (X - PX);
        };
        for (int Y = 0; Y < Size; ++Y)
            for (int X = 0; X < Size; ++X) {
                const double PX = X + 0.5, PY = Y + 0.5;
                const double D1 = Side(AX, AY, BX, BY, PX, PY);
                const double D2 = Side(BX, BY, CX, CY, PX, PY);
                const double D3 = Side(CX, CY, AX, AY, PX, PY);
                const bool Neg = D1 < 0 || D2 < 0 || D3 < 0;
                const bool Pos = D1 > 0 || D2 > 0 || D3 > 0;
                // Accepting either sign lets callers give the corners clockwise or anticlockwise.
                // A zero counts for neither, so pixel centres on an edge are painted.
                if (!(Neg && Pos)) Pixels[Y][X] = C;
            }
    }

    std::string Bmp() const
    {
        // BMP rows must fill whole groups of 4 bytes. 32 * 3 = 96 does, so the pixel loop writes
        // no padding; a Size of 30 would give 90 and need two more bytes per row.
        const int RowBytes = Size * 3;   // a multiple of 4 already
        const uint32_t DataSize = static_cast<uint32_t>(RowBytes * Size);
        // Holds raw bytes, zeros included, so its length must be taken from size().
        std::string B;
        // BMP numbers are little-endian; shifting gives that order on any host.
        auto U16 = [&B](uint32_t V) {
            B.push_back(static_cast<char>(V & 0xFF));
            B.push_back(static_cast<char>((V >> 8) & 0xFF));
        };
        auto U32 = [&](uint32_t V) {
            U16(V & 0xFFFF);
            U16(V >> 16);
        };
        B += "BM";
        // Whole file: 14 + 40 header bytes and 3072 of pixels, 3126 in all.
        U32(14 + 40 + DataSize);
        U32(0);
        U32(14 + 40);
        U32(40);
        U32(Size);
        // A positive height declares the rows bottom-up, which the pixel loop must match.
        U32(Size);
        U16(1);
        U16(24);
        U32(0);
        U32(DataSize);
        U32(2835);
        U32(2835);
        U32(0);
        U32(0);
        // Bottom row first, blue-green-red.
        for (int Y = Size - 1; Y >= 0; --Y)
            for (int X = 0; X < Size; ++X) {
                const TRgb& P = Pixels[Y][X];
                B.push_back(static_cast<char>(P.B));
                B.push_back(static_cast<char>(P.G));
                B.push_back(static_cast<char>(P.R));
            }
        return B;
    }
};

constexpr TRgb Sky{0xE8, 0xF0, 0xF8};
constexpr TRgb Black{0x20, 0x20, 0x20};
constexpr TRgb White{0xFF, 0xFF, 0xFF};

// A fox's head: a triangle with two ears and a white muzzle.
TCanvas32 Fox()
{
    TCanvas32 C(Sky);
    const TRgb Orange{0xE0, 0x70, 0x20};
    C.Triangle(4, 8, 28, 8, 16, 28, Orange);
    C.Triangle(4, 8, 10, 8, 6, 1, Orange);
    C.Triangle(22, 8, 28, 8, 26, 1, Orange);
    // At row 18 the head spans about 10 to 22, so the muzzle leaves a thin orange rim.
    C.Triangle(11, 18, 21, 18, 16, 28, White);
    C.Disc(11, 13, 1.6, Black);
    C.Disc(21, 13, 1.6, Black);
    C.Disc(16, 27, 1.5, Black);
    return C;
}

// An owl: a brown body with two big eyes.
TCanvas32 Owl()
{
    TCanvas32 C(Sky);
    const TRgb Brown{0x8B, 0x5A, 0x2B};
    C.Disc(16, 18, 12, Brown);
    C.Triangle(6, 10, 11, 6, 8, 2, Brown);
    C.Triangle(26, 10, 21, 6, 24, 2, Brown);
    C.Disc(11, 14, 4.5, White);
    C.Disc(21, 14, 4.5, White);
    C.Disc(11, 14, 2, Black);
    C.Disc(21, 14, 2, Black);
    C.Triangle(14, 19, 18, 19, 16, 23, TRgb{0xF0, 0xB0, 0x30});
    return C;
}

// A fish: an oval body and a tail, in the water.
TCanvas32 Fish()
{
    TCanvas32 C(TRgb{0xB0, 0xD8, 0xF0});
    const TRgb Blue{0x30, 0x60, 0xC0};
    // Overlapping discs form the oval: the radius grows from 4.6 at I = 0 to 7 at I = 4 and
    // shrinks back.
    for (int I = 0; I < 9; ++I) C.Disc(9 + I * 1.6, 16, 7 - std::abs(I - 4) * 0.6, Blue);
    C.Triangle(22, 16, 30, 9, 30, 23, Blue);
    C.Disc(8, 14, 1.5, White);
    return C;
}

// A penguin: black back, white front, orange feet.
TCanvas32 Penguin()
{
    TCanvas32 C(TRgb{0xF4, 0xF8, 0xFF});
    C.Disc(16, 19, 11, Black);
    C.Disc(16, 8, 6, Black);
    C.Disc(16, 21, 7.5, White);
    C.Disc(14, 7, 1.2, White);
    C.Disc(18, 7, 1.2, White);
    C.Triangle(14, 10, 18, 10, 16, 13, TRgb{0xF0, 0x90, 0x20});
    C.Box(9, 29, 14, 31, TRgb{0xF0, 0x90, 0x20});
    C.Box(18, 29, 23, 31, TRgb{0xF0, 0x90, 0x20});
    return C;
}

// A paw print.
TCanvas32 Paw()
{
    TCanvas32 C(TRgb{0xF0, 0xEC, 0xD8});
    const TRgb Dark{0x50, 0x40, 0x30};
    C.Disc(16, 21, 7, Dark);
    C.Disc(7, 12, 3.2, Dark);
    C.Disc(13, 7, 3.2, Dark);
    C.Disc(19, 7, 3.2, Dark);
    C.Disc(25, 12, 3.2, Dark);
    return C;
}

// A leaf, for the plant eaters.
TCanvas32 Leaf()
{
    TCanvas32 C(Sky);
    const TRgb Green{0x30, 0x90, 0x40};
    // The discs climb to the upper right, widest at I = 6; the radius is 2.2 at the lower end and
    // 3 at the upper.
    for (int I = 0; I < 12; ++I) C.Disc(8 + I * 1.4, 24 - I * 1.4, 7 - std::abs(I - 6) * 0.8, Green);
    C.Triangle(3, 30, 5, 28, 9, 24, TRgb{0x60, 0x40, 0x20});
    return C;
}

} // namespace

const std::vector<TSampleArea>& SampleAreas()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<TSampleArea> A{
        {1, "Northern forests"}, {2, "Farmland"}, {3, "High mountains"}, {4, "Kelp forests"},
        {5, "Gardens"},          {6, "Antarctic ice"}, {7, "Eucalyptus woods"}, {8, "Savanna"},
        {9, "Rivers and lakes"}, {10, "Open ocean"},
    };
    return A;
}

int SamplePictureCount()
{
    return 6;
}

std::string SamplePictureBmp(int Index)
{
    // The second modulo brings negative indexes into range: -1 gives -1, then 5, the leaf. The 6
    // must agree with SamplePictureCount and the cases here.
    switch (((Index % 6) + 6) % 6) {
    case 0: return Fox().Bmp();
    case 1: return Owl().Bmp();
    case 2: return Fish().Bmp();
    case 3: return Penguin().Bmp();
    case 4: return Paw().Bmp();
    default: return Leaf().Bmp();
    }
}
