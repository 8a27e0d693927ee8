// Painting pipeline and cells: the paint order with its clipping, what one
// invalidated cell repaints, handler exceptions, the selection looks, check
// boxes, images and the text rules, read from the backing image.
#include "GridPaintFixture.h"

#include "toolkit/Forms.h"
#include "toolkit/ImgList.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Records what reaches the application's error display.
struct TErrorLog {
    std::vector<std::string> Messages;
    TErrorLog()
    {
        Application->OnException = [this](TObject*, const std::exception& E) { Messages.push_back(E.what()); };
    }
    ~TErrorLog() { Application->OnException = nullptr; }
};

const TColor White = 0xFFFFFF;

} // namespace

TEST(GridPaint, OverviewLooksRight)
{
    TPaintGrid P({40, 60, 70, 60}, 1, 4);
    P.G.Header()->Sections()->Items(1)->SetCaption("Name");
    P.Texts[{1, 0}] = "Alpha";
    P.Texts[{2, 0}] = "A text far too long for its cell";
    P.Texts[{0, 1}] = "1";
    P.Focus();
    P.Paint();
    P.Save("overview");
    // Header, fixed column, cells and the free field each show their colour.
    EXPECT_EQ(P.At(100, 5), Rgb(clBtnFace));
    EXPECT_EQ(P.At(20, 17 + 8), Rgb(clBtnFace));
    EXPECT_EQ(P.At(150, 17 + 3 * 17 + 5), Rgb(clWindow));
    EXPECT_EQ(P.At(290, 30), Rgb(clWindow));
}
