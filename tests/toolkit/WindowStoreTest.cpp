// A window's pixels cost what can be visible of it: panels of nominal sizes
// far beyond their form (a million pixels high, or as high as an int goes)
// keep an image no larger than the part of them their form shows, and no
// larger than the screen; the image grows when more of the control comes
// into view, and what comes into view is painted.
#include "toolkit/Controls.h"
#include "toolkit/ControlsQt.h"
#include "toolkit/FormsForm.h"
#include "toolkit/Panel.h"
#include "toolkit/Streaming.h"

#include <QApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

long RssKib()
{
    std::ifstream In("/proc/self/status");
    std::string Line;
    while (std::getline(In, Line))
        if (Line.rfind("VmRSS:", 0) == 0) return std::stol(Line.substr(6));
    return 0;
}

// A form read from a description, as an application's form is.
class TStoreForm : public TForm {
public:
    TStoreForm(TComponent* AOwner, const std::string& Text = "") : TForm(AOwner)
    {
        if (!Text.empty()) ReadComponentText(this, Text, "store.json");
    }
    std::string ClassName() const override { return "TStoreForm"; }
};

QSize ImageSize(TWinControl* C)
{
    const TWindowWidget* W = LiveWindow(C->Handle());
    return W != nullptr ? W->Image().size() : QSize(-1, -1);
}

} // namespace

TEST(WindowStore, APanelsPixelsAreBoundedByWhatItsFormShows)
{
    struct TCase {
        std::string What;
        std::string Form;      // the form's properties
        std::string Panel;     // the panel's properties
        QSize Visible;         // the panel's part inside the form
    };
    const std::vector<TCase> Cases = {
        {"400 x 1,000,000 on 400 x 300", R"("ClientWidth": 400, "ClientHeight": 300)",
         R"("Width": 400, "Height": 1000000)", QSize(400, 300)},
        {"6000 x 1,000,000 on 400 x 300", R"("ClientWidth": 400, "ClientHeight": 300)",
         R"("Width": 6000, "Height": 1000000)", QSize(400, 300)},
        {"as high as an int goes, on the default form", "", R"("Height": 2147483647)", QSize(-1, -1)},
        {"moved down and right on 400 x 300", R"("ClientWidth": 400, "ClientHeight": 300)",
         R"("Left": 100, "Top": 250, "Width": 6000, "Height": 1000000)", QSize(300, 50)},
    };
    RegisterFormClasses();
    StreamRegistry().RegisterClass<TStoreForm>("TStoreForm", "TForm");
    for (const TCase& K : Cases) {
        SCOPED_TRACE(K.What);
        const long Before = RssKib();
        const std::string Text = R"({"Class": "TStoreForm", "Name": "Form1", "Properties": {)" + K.Form +
                                 R"(}, "Components": [{"Class": "TPanel", "Name": "Panel1", "Properties": {)" +
                                 K.Panel + "}}]}";
        TStoreForm F(nullptr, Text);
        F.AfterConstruction();
        F.Show();
        for (int I = 0; I < 3; ++I) QApplication::processEvents();
        auto* Panel = dynamic_cast<TPanel*>(F.FindComponent("Panel1"));
        ASSERT_NE(Panel, nullptr);
        const QSize Store = ImageSize(Panel);
        const QSize Form(F.ClientWidth(), F.ClientHeight());
        const QSize Screen = QApplication::primaryScreen()->size();
        if (K.Visible.isValid()) {
            EXPECT_EQ(Store, K.Visible);
        } else {
            EXPECT_GT(Store.height(), 0);
            EXPECT_LE(Store.width(), Form.width());
            EXPECT_LE(Store.height(), Form.height());
        }
        EXPECT_LE(Store.width(), Screen.width());
        EXPECT_LE(Store.height(), Screen.height());
        // The panel's visible part is painted, and what the form shows is
        // what the panel's image holds.
        EXPECT_EQ(Panel->ClientPixel(10, 10), ColorToRGB(Panel->Color()));
        EXPECT_EQ(Panel->ScreenPixel(10, 10), Panel->ClientPixel(10, 10));
        // Far less than a screenful of pixels per window (the form and the
        // panel), whatever the panel's nominal size.
        EXPECT_LT(RssKib() - Before, 64 * 1024);
    }
}

TEST(WindowStore, TheImageFollowsThePartThatComesIntoView)
{
    // A panel much larger than its host: growing the host, or moving the
    // panel up, shows more of it, and the newly shown part is painted.
    QWidget Host;
    Host.resize(200, 100);
    TPanel P(nullptr);
    P.SetBounds(0, 0, 1000, 100000);
    P.SetColor(clYellow);
    P.SetParentWidget(&Host);
    Host.show();
    QApplication::processEvents();
    EXPECT_EQ(ImageSize(&P), QSize(200, 100));
    EXPECT_EQ(P.ClientPixel(199, 99), ColorToRGB(clYellow));
    EXPECT_EQ(P.ClientPixel(200, 50), clNone);
    // The client area keeps its nominal size.
    EXPECT_EQ(GetClientRect(P.Handle()), (TRect{0, 0, 1000, 100000}));

    Host.resize(300, 250);
    QApplication::processEvents();
    EXPECT_EQ(ImageSize(&P), QSize(300, 250));
    EXPECT_EQ(P.ClientPixel(299, 249), ColorToRGB(clYellow));
    EXPECT_EQ(P.ScreenPixel(299, 249), ColorToRGB(clYellow));

    // Moved up by 400: the image reaches down to the host's bottom edge.
    P.SetTop(-400);
    QApplication::processEvents();
    EXPECT_EQ(ImageSize(&P), QSize(300, 650));
    EXPECT_EQ(P.ClientPixel(10, 649), ColorToRGB(clYellow));
    EXPECT_EQ(P.ScreenPixel(10, 649), ColorToRGB(clYellow));
}
