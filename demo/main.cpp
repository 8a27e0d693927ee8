// A program that draws the grids' shared drawing routines onto a bitmap and
// shows it, or writes it to DIR/Drawing.png with --screenshot DIR. Without a
// display it always writes the picture (to "screenshots" unless told).
#include "grid/GridDraw.h"

#include "toolkit/Application.h"
#include "toolkit/Font.h"
#include "toolkit/Graphics.h"
#include "toolkit/GraphicsWindow.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

constexpr int PictureWidth = 640;
constexpr int PictureHeight = 420;

void Caption(TCanvas* C, int X, int Y, const std::string& Text)
{
    C->Brush()->SetStyle(bsClear);
    C->TextOut(X, Y, Text);
    C->Brush()->SetStyle(bsSolid);
}

void DrawFrames(TCanvas* C, int Top)
{
    Caption(C, 10, Top, "Paint3DFrame: raised and pressed; Paint3DEdges open on the right");
    const int Y = Top + 20;
    Paint3DFrame(C->Handle(), Bounds(10, Y, 90, 22), false);
    Caption(C, 20, Y + 4, "Raised");
    Paint3DFrame(C->Handle(), Bounds(110, Y, 90, 22), true);
    Caption(C, 121, Y + 5, "Pressed");
    Paint3DEdges(C->Handle(), Bounds(210, Y, 90, 22), false, BF_LEFT | BF_TOP | BF_BOTTOM);
    Caption(C, 220, Y + 4, "Free area");
    // A small header: three sections, the middle one pressed.
    const char* Names[] = {"Name", "Value", "Type"};
    for (int I = 0; I < 3; ++I) {
        const TRect R = Bounds(330 + I * 90, Y, 90, 22);
        C->Brush()->SetColor(clBtnFace);
        C->FillRect(R);
        Paint3DFrame(C->Handle(), R, I == 1);
        Caption(C, R.Left + 6 + (I == 1 ? 1 : 0), R.Top + 4 + (I == 1 ? 1 : 0), Names[I]);
    }
}

void DrawButtons(TCanvas* C, int Top)
{
    Caption(C, 10, Top, "PaintDropDownButton and PaintEllipsisButton: normal and pressed, 16, 17 and 21 pixels");
    int X = 10;
    const int Y = Top + 22;
    for (int Size : {16, 17, 21}) {
        for (bool Pressed : {false, true}) {
            PaintDropDownButton(C->Handle(), Bounds(X, Y, Size, Size), Pressed);
            PaintEllipsisButton(C->Handle(), Bounds(X, Y + 30, Size, Size), Pressed);
            X += Size + 12;
        }
        X += 16;
    }
    // The editor look: a white edit field with its button at the right.
    const TRect Edit = Bounds(X + 10, Y, 150, 20);
    C->Brush()->SetColor(clWindow);
    C->FillRect(Edit);
    C->Pen()->SetColor(clBtnShadow);
    C->Rectangle(Edit.Left - 1, Edit.Top - 1, Edit.Right + 1, Edit.Bottom + 1);
    Caption(C, Edit.Left + 3, Edit.Top + 3, "Drop-down editor");
    PaintDropDownButton(C->Handle(), Rect(Edit.Right - 17, Edit.Top + 1, Edit.Right - 1, Edit.Bottom - 1), false);
    const TRect Edit2 = Bounds(X + 10, Y + 30, 150, 20);
    C->FillRect(Edit2);
    C->Rectangle(Edit2.Left - 1, Edit2.Top - 1, Edit2.Right + 1, Edit2.Bottom + 1);
    Caption(C, Edit2.Left + 3, Edit2.Top + 3, "Ellipsis editor");
    PaintEllipsisButton(C->Handle(), Rect(Edit2.Right - 17, Edit2.Top + 1, Edit2.Right - 1, Edit2.Bottom - 1), true);
}

void DrawChecker(TCanvas* C, int Top)
{
    Caption(C, 10, Top, "InvertCheckerRect: inspector separators (black text, 0x404040 brush), twice = undone");
    const int Y = Top + 22;
    C->Brush()->SetColor(clWindow);
    C->FillRect(Bounds(10, Y, 300, 60));
    C->Brush()->SetColor(static_cast<TColor>(0x404040));
    C->Font()->SetColor(clBlack);
    for (int I = 0; I < 3; ++I) InvertCheckerRect(C->Handle(), Bounds(10, Y + 15 + I * 16, 300, 1));
    // A block, and the same block inverted twice (back to white).
    InvertCheckerRect(C->Handle(), Bounds(330, Y, 60, 60));
    InvertCheckerRect(C->Handle(), Bounds(410, Y, 60, 60));
    InvertCheckerRect(C->Handle(), Bounds(410, Y, 60, 60));
    C->Pen()->SetColor(clBtnShadow);
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(409, Y - 1, 471, Y + 61);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clBtnFace);
}

void DrawFontSamples(TCanvas* C, int Top)
{
    Caption(C, 10, Top, "GetFontHeight (\"^j\") and GetFontWidth (10 digits): the box shows the measured size");
    int X = 10;
    const int Y = Top + 22;
    for (int Height : {-8, -11, -16, -24}) {
        TFont F;
        F.SetHeight(Height);
        const int H = GetFontHeight(&F);
        const int W = GetFontWidth(&F, 10);
        C->Font()->Assign(&F);
        const std::string Text = "^j " + std::to_string(H) + "/" + std::to_string(W);
        C->Brush()->SetColor(clWindow);
        C->FillRect(Bounds(X, Y, W, H));
        Caption(C, X, Y, Text);
        C->Pen()->SetColor(clRed);
        C->Brush()->SetStyle(bsClear);
        C->Rectangle(X - 1, Y - 1, X + W + 1, Y + H + 1);
        C->Brush()->SetStyle(bsSolid);
        X += W + 20;
    }
    const TFont Default;
    C->Font()->Assign(&Default);
}

// Draws the whole picture.
void DrawPicture(TBitmap& B)
{
    B.SetSize(PictureWidth, PictureHeight);
    TCanvas* C = B.Canvas();
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(Rect(0, 0, PictureWidth, PictureHeight));
    DrawFrames(C, 10);
    DrawButtons(C, 80);
    DrawChecker(C, 180);
    DrawFontSamples(C, 280);
}

bool HasDisplay()
{
    const char* X = std::getenv("DISPLAY");
    const char* W = std::getenv("WAYLAND_DISPLAY");
    return (X != nullptr && *X != 0) || (W != nullptr && *W != 0);
}

} // namespace

int main(int argc, char** argv)
{
    std::string ScreenshotDir;
    bool Screenshot = false;
    for (int I = 1; I < argc; ++I) {
        if (std::strcmp(argv[I], "--screenshot") == 0) {
            if (I + 1 >= argc) {
                std::cerr << "demo: --screenshot needs a directory\n";
                return 2;
            }
            Screenshot = true;
            ScreenshotDir = argv[++I];
        }
    }
    if (!Screenshot && !HasDisplay()) {
        Screenshot = true;
        ScreenshotDir = "screenshots";
    }

    InitToolkit(argc, argv, Screenshot);
    try {
        TBitmap Picture;
        DrawPicture(Picture);
        if (!Screenshot) return ShowBitmapWindow(Picture, "Drawing routines");
        std::filesystem::create_directories(ScreenshotDir);
        const std::string Path = (std::filesystem::path(ScreenshotDir) / "Drawing.png").string();
        Picture.SaveToPngFile(Path);
        std::cout << Path << "\n";
        return 0;
    } catch (const std::exception& E) {
        std::cerr << "demo: " << E.what() << "\n";
        return 1;
    }
}
