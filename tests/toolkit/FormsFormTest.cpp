// Forms, panels, page controls, form pictures and the integer conversion.
#include "toolkit/Forms.h"
#include "toolkit/FormsForm.h"
#include "toolkit/Graphics.h"
#include "toolkit/PageControl.h"
#include "toolkit/Panel.h"
#include "toolkit/Streaming.h"
#include "toolkit/SysConvert.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace {

// Reaches through to the Qt widget behind the page control, so a test can read the real tabs and
// pick one as a user would. findChild gives null when there is no tab widget, and the callers use
// the result without a check.
QTabWidget* TabsOf(TPageControl& P)
{
    return P.Widget()->findChild<QTabWidget*>();
}

// Lists the labels in the order Qt holds them. A page whose tab is hidden is missing from the
// list, so positions here match page indexes while all tabs are shown.
std::vector<std::string> TabTexts(TPageControl& P)
{
    std::vector<std::string> T;
    QTabWidget* Tabs = TabsOf(P);
    for (int I = 0; I < Tabs->count(); ++I) T.push_back(Tabs->tabText(I).toStdString());
    return T;
}

}   // namespace

// The expected numbers give a frame of 4 pixels at the left, right and bottom and 23 at the top:
// 211 + 4 = 215, 107 + 23 = 130, 495 - 8 = 487 and 376 - 27 = 349. The client rectangle has the
// same size but starts at (0, 0).
TEST(Form, OuterBoundsIncludeTheDesignFrame)
{
    TForm F(nullptr);
    F.SetOuterLeft(211);
    F.SetOuterTop(107);
    F.SetOuterWidth(495);
    F.SetOuterHeight(376);
    EXPECT_EQ(F.BoundsRect(), (TRect{215, 130, 215 + 487, 130 + 349}));
    EXPECT_EQ(F.ClientRect(), (TRect{0, 0, 487, 349}));
    // The getters must give back the exact values set, so the frame sizes they add have to match
    // those the setters take off.
    EXPECT_EQ(F.OuterLeft(), 211);
    EXPECT_EQ(F.OuterTop(), 107);
    EXPECT_EQ(F.OuterWidth(), 495);
    EXPECT_EQ(F.OuterHeight(), 376);
    EXPECT_FALSE(F.Visible());
    EXPECT_EQ(F.Color(), clBtnFace);
}

TEST(Form, CreateFormFiresOnCreateOnceAfterConstruction)
{
    struct TCounted : TForm {
        explicit TCounted(TComponent* Owner) : TForm(Owner)
        {
            // The handler is in place when the constructor ends, ready for the event that follows
            // construction. A sender other than the form is logged as "OnCreate?" and fails the
            // comparison.
            OnCreate = [this](TObject* Sender) { Log.push_back(Sender == this ? "OnCreate" : "OnCreate?"); };
            Log.push_back("constructed");
        }
        std::vector<std::string> Log;
    };
    std::unique_ptr<TCounted> F(CreateForm<TCounted>(nullptr));
    // Calling this by hand after CreateForm must not fire the event again: the log has to hold a
    // single OnCreate after both calls.
    F->AfterConstruction();
    EXPECT_EQ(F->Log, (std::vector<std::string>{"constructed", "OnCreate"}));
    EXPECT_TRUE(F->Created());
}

TEST(Form, ShowMakesATitledTopLevelWindow)
{
    TForm F(nullptr);
    F.SetCaption("First");
    F.SetBounds(0, 0, 200, 100);
    F.Show();
    ASSERT_TRUE(F.HandleAllocated());
    // Taken after Show, when the handle exists. The same pointer is read again after Close, so
    // closing has to hide the widget and not destroy it.
    QWidget* W = F.Widget();
    EXPECT_TRUE(W->isWindow());
    EXPECT_TRUE(W->isVisible());
    EXPECT_EQ(W->windowTitle().toStdString(), "First");
    F.SetCaption("Second");
    EXPECT_EQ(W->windowTitle().toStdString(), "Second");
    F.Update();
    // (100, 50) is the middle of the 200 x 100 client area, which nothing covers, so the form's
    // own colour shows there.
    EXPECT_EQ(F.ClientPixel(100, 50), ColorToRGB(clBtnFace));
    F.Close();
    EXPECT_FALSE(F.Visible());
    EXPECT_FALSE(W->isVisible());
}

TEST(Form, CloseAsksTheFormFirstAndARefusalKeepsItOpen)
{
    // Close from code and a close request from the window (as the user's
    // close button sends) both ask; a refusal by exception is shown.
    struct TCase {
        const char* What;
        int Answer;   // 1 may close, 0 refuses, -1 throws
        bool FromWindow;
    };
    const std::vector<TCase> Cases = {
        {"accepted, by Close", 1, false},   {"refused, by Close", 0, false}, {"thrown, by Close", -1, false},
        {"accepted, by the window", 1, true}, {"refused, by the window", 0, true}, {"thrown, by the window", -1, true},
    };
    std::vector<std::string> Errors;
    Application->OnException = [&](TObject*, const std::exception& E) { Errors.push_back(E.what()); };
    for (const TCase& K : Cases) {
        SCOPED_TRACE(K.What);
        Errors.clear();
        TForm F(nullptr);
        F.SetBounds(0, 0, 200, 100);
        int Asked = 0;
        F.OnCloseQuery = [&](TObject* Sender, bool& CanClose) {
            EXPECT_EQ(Sender, &F);
            EXPECT_TRUE(CanClose);
            ++Asked;
            if (K.Answer < 0) throw Exception("the record could not be saved");
            CanClose = K.Answer == 1;
        };
        F.Show();
        const bool Closed = K.FromWindow ? F.Widget()->close() : F.Close();
        EXPECT_EQ(Asked, 1);
        EXPECT_EQ(Closed, K.Answer == 1);
        EXPECT_EQ(F.Widget()->isVisible(), K.Answer != 1);
        EXPECT_EQ(Errors, K.Answer < 0 ? std::vector<std::string>{"the record could not be saved"}
                                       : std::vector<std::string>{});
    }
    Application->OnException = nullptr;
}

namespace {

// Shared by the logged panel, the logged form and the form's handler, so calls on different
// objects end up in one sequence. It outlives a test, which therefore has to clear it before
// creating the form.
std::vector<std::string> GLoadLog;

class TLoggedPanel : public TPanel {
public:
    using TPanel::TPanel;
    std::string ClassName() const override { return "TLoggedPanel"; }

protected:
    // Logs first and then calls the base class; without that call TPanel's own work at the end of
    // loading would be skipped.
    void Loaded() override
    {
        GLoadLog.push_back("Loaded " + Name());
        TPanel::Loaded();
    }
};

// Reads its description in its constructor, as an application's form does.
class TLoggedForm : public TForm {
public:
    explicit TLoggedForm(TComponent* AOwner) : TForm(AOwner)
    {
        // Has to be added before the description is read, because the text refers to the handler
        // by the name "FormCreate". When it runs it lists the components that still have csLoading
        // set; " none" means that loading was complete by then.
        FHandlers.Add<TNotifyEvent>("FormCreate", [this](TObject*) {
            std::string Loading;
            for (int I = 0; I < ComponentCount(); ++I)
                if (Components(I)->ComponentState().Contains(csLoading)) Loading += " " + Components(I)->Name();
            GLoadLog.push_back("FormCreate, loading:" + (Loading.empty() ? std::string(" none") : Loading));
        });
        // Runs in the constructor body, where the object is already a TLoggedForm, so the virtual
        // Loaded reaches the override below. Called from TForm's constructor it would reach
        // TForm's version instead.
        ReadComponentText(this, R"({"Class": "TLoggedForm", "Name": "Form",
            "Properties": {"Caption": "Logged", "OnCreate": "FormCreate"},
            "Components": [{"Class": "TLoggedPanel", "Name": "A",
                            "Components": [{"Class": "TLoggedPanel", "Name": "B"}]}]})",
                          "logged.json", &FHandlers);
        GLoadLog.push_back("constructed");
    }
    std::string ClassName() const override { return "TLoggedForm"; }

protected:
    void Loaded() override
    {
        GLoadLog.push_back("Loaded " + Name());
        TForm::Loaded();
    }

private:
    // Built before the constructor body runs, so the body can add to it and pass its address to
    // the reader.
    TEventHandlers FHandlers;
};

}   // namespace

TEST(Form, DescriptionLoadsEveryComponentBeforeOnCreate)
{
    // Registration comes before the form is created, because the form's constructor reads a
    // description that names these classes.
    RegisterFormClasses();
    StreamRegistry().RegisterClass<TLoggedPanel>("TLoggedPanel", "TPanel");
    StreamRegistry().RegisterClass<TLoggedForm>("TLoggedForm", "TForm");
    GLoadLog.clear();
    std::unique_ptr<TLoggedForm> F(CreateForm<TLoggedForm>(nullptr));
    F->AfterConstruction();
    // Loaded runs for the form first, then for A and B inside it, all before the reader returns
    // and "constructed" is logged. OnCreate comes last.
    const std::vector<std::string> Expected{"Loaded Form", "Loaded A", "Loaded B", "constructed",
                                            "FormCreate, loading: none"};
    EXPECT_EQ(GLoadLog, Expected);
    EXPECT_EQ(F->Caption(), "Logged");
    ASSERT_NE(F->FindComponent("B"), nullptr);
    // The form finds B by name although B sits inside A: nesting in the description decides the
    // parent, not who can look the component up.
    EXPECT_EQ(static_cast<TControl*>(F->FindComponent("B"))->Parent(), F->FindComponent("A"));
}

TEST(Panel, PaintsBevelsAndAlignsChildrenInsideThem)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 200, 120);
    TPanel* P = new TPanel(&F);
    P->SetParent(&F);
    // alTop keeps the height set next and takes the full width of the form, which gives 200 x 40
    // without explicit bounds.
    P->SetAlign(alTop);
    P->SetHeight(40);
    P->SetBevelOuter(bvRaised);
    P->SetBevelInner(bvLowered);
    P->SetBevelWidth(2);
    P->SetColor(clYellow);
    TPanel* Child = new TPanel(&F);
    Child->SetParent(P);
    Child->SetAlign(alClient);
    Child->SetBevelOuter(bvNone);
    F.Show();
    EXPECT_EQ(P->BoundsRect(), (TRect{0, 0, 200, 40}));
    // Two bevels, two lines each: the child takes what is inside them.
    EXPECT_EQ(Child->BoundsRect(), (TRect{4, 4, 196, 36}));

    // The child fills the inside of the panel, so it is hidden to uncover the yellow at (4, 10).
    Child->SetVisible(false);
    P->Update();
    const TColor Hi = ColorToRGB(clBtnHighlight);
    const TColor Sh = ColorToRGB(clBtnShadow);
    struct TPixel {
        int X, Y;
        TColor Color;
    };
    // Row 10 crosses the left edge as two light pixels of the raised outer bevel, two dark ones of
    // the lowered inner bevel, then the fill. The right edge mirrors this: 199 and 198 are dark,
    // 197 and 196 light.
    const std::vector<TPixel> Pixels{
        {0, 10, Hi}, {1, 10, Hi}, {2, 10, Sh}, {3, 10, Sh}, {4, 10, ColorToRGB(clYellow)},
        {199, 10, Sh}, {198, 10, Sh}, {197, 10, Hi}, {196, 10, Hi}, {100, 39, Sh}, {100, 0, Hi},
    };
    for (const TPixel& X : Pixels) EXPECT_EQ(P->ClientPixel(X.X, X.Y), X.Color) << X.X << "," << X.Y;
}

TEST(PageControl, PagesTabsAndTheActivePage)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 300, 200);
    TPageControl* P = new TPageControl(&F);
    P->SetParent(&F);
    P->SetAlign(alClient);
    std::vector<TTabSheet*> Sheets;
    for (const char* Caption : {"One", "Two", "Three"}) {
        auto* S = new TTabSheet(&F);
        S->SetCaption(Caption);
        S->SetPageControl(P);
        Sheets.push_back(S);
    }
    int Changes = 0;
    // Attached after the pages are inserted, so the count covers just the changes made below.
    P->OnChange = [&Changes](TObject*) { ++Changes; };
    F.Show();

    // The first page inserted is active until told otherwise.
    EXPECT_EQ(P->ActivePage(), Sheets[0]);
    EXPECT_EQ(TabTexts(*P), (std::vector<std::string>{"One", "Two", "Three"}));
    // The tabs take a strip at the top, so the page area starts below 0 and may reach the client
    // height but not pass it. Pages that are not active get the same bounds.
    const TRect Area = P->DisplayRect();
    EXPECT_GT(Area.Top, 0);
    EXPECT_LT(Area.Bottom, P->ClientHeight() + 1);
    for (TTabSheet* S : Sheets) EXPECT_EQ(S->BoundsRect(), Area);

    // Selecting a page in code fires OnChange once, even though it also moves the Qt tab.
    P->SetActivePage(Sheets[2]);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(TabsOf(*P)->currentIndex(), 2);
    EXPECT_TRUE(Sheets[2]->Visible());
    EXPECT_FALSE(Sheets[0]->Visible());

    // The user picks a tab.
    TabsOf(*P)->setCurrentIndex(1);
    EXPECT_EQ(P->ActivePage(), Sheets[1]);
    EXPECT_EQ(Changes, 2);

    // Captions, hidden tabs and order reach the tabs.
    Sheets[0]->SetCaption("First");
    Sheets[2]->SetTabVisible(false);
    EXPECT_EQ(TabTexts(*P), (std::vector<std::string>{"First", "Two"}));
    Sheets[2]->SetTabVisible(true);
    // Moving "Three" to the front shifts the others by one, so "First" goes from index 0 to 1.
    Sheets[2]->SetPageIndex(0);
    EXPECT_EQ(TabTexts(*P), (std::vector<std::string>{"Three", "First", "Two"}));
    EXPECT_EQ(Sheets[0]->PageIndex(), 1);

    // Freeing the active page shows the page that takes its place.
    delete Sheets[1];
    // The freed page was active and last, at index 2, so the page before it, now the last, becomes
    // active.
    EXPECT_EQ(P->PageCount(), 2);
    EXPECT_EQ(TabTexts(*P), (std::vector<std::string>{"Three", "First"}));
    EXPECT_EQ(P->ActivePage(), Sheets[0]);
    EXPECT_TRUE(Sheets[0]->Visible());
    // A page of no page control cannot be activated.
    TTabSheet Stray(nullptr);
    P->SetActivePage(&Stray);
    EXPECT_EQ(P->ActivePage(), Sheets[0]);
}

TEST(FormDescription, FormsPanelsAndPagesRoundTrip)
{
    RegisterFormClasses();
    TForm F(nullptr);
    F.SetName("Form");
    F.SetCaption("Round trip");
    // Sets values that can be told apart after reading, such as a height of 7, no outer bevel, no
    // tab stop and the second page active. A property lost on the way would then show up.
    F.SetOuterWidth(300);
    F.SetOuterHeight(220);
    TPanel* P = new TPanel(&F);
    P->SetName("Strip");
    P->SetParent(&F);
    P->SetAlign(alTop);
    P->SetHeight(7);
    P->SetBevelOuter(bvNone);
    TPageControl* Pages = new TPageControl(&F);
    Pages->SetName("Pages");
    Pages->SetParent(&F);
    Pages->SetAlign(alClient);
    Pages->SetTabStop(false);
    for (const char* Name : {"A", "B"}) {
        auto* S = new TTabSheet(&F);
        S->SetName(std::string("Sheet") + Name);
        S->SetCaption(std::string("Page ") + Name);
        S->SetPageControl(Pages);
    }
    Pages->SetActivePageIndex(1);
    const std::string Text = WriteComponentText(&F);

    TForm G(nullptr);
    ReadComponentText(&G, Text, "roundtrip.json");
    EXPECT_EQ(G.Caption(), "Round trip");
    EXPECT_EQ(G.OuterWidth(), 300);
    EXPECT_EQ(G.OuterHeight(), 220);
    auto* GP = dynamic_cast<TPanel*>(G.FindComponent("Strip"));
    auto* GPages = dynamic_cast<TPageControl*>(G.FindComponent("Pages"));
    ASSERT_NE(GP, nullptr);
    ASSERT_NE(GPages, nullptr);
    EXPECT_EQ(GP->Parent(), &G);
    EXPECT_EQ(GP->BevelOuter(), bvNone);
    // The outer width of 300 loses 4 pixels of frame on each side, so the aligned strip is 292
    // wide.
    EXPECT_EQ(GP->BoundsRect(), (TRect{0, 0, 300 - 8, 7}));
    EXPECT_EQ(GPages->Parent(), &G);
    EXPECT_FALSE(GPages->TabStop());
    ASSERT_EQ(GPages->PageCount(), 2);
    EXPECT_EQ(GPages->Pages(0)->Caption(), "Page A");
    EXPECT_EQ(GPages->Pages(1)->Caption(), "Page B");
    EXPECT_EQ(GPages->ActivePage(), GPages->Pages(1));
    // Writing the copy must give the same text, which also covers properties not checked one by
    // one above.
    EXPECT_EQ(WriteComponentText(&G), Text);
}

TEST(SaveWindowImage, WritesTheClientAreaWithItsChildren)
{
    TForm F(nullptr);
    F.SetBounds(0, 0, 60, 40);
    TPanel* P = new TPanel(&F);
    P->SetParent(&F);
    P->SetBounds(10, 10, 20, 10);
    P->SetBevelOuter(bvNone);
    P->SetColor(clRed);
    // Before Show there is no window to take a picture of, so the call has to throw.
    EXPECT_THROW(SaveWindowImage(&F, "nowhere.png"), EInvalidGraphic);
    F.Show();
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const std::string File = QDir(Dir.path()).filePath("form.png").toStdString();
    SaveWindowImage(&F, File);
    const QImage Image(QString::fromStdString(File));
    ASSERT_EQ(Image.size(), QSize(60, 40));
    // (15, 15) lies in the panel, which covers 10 to 29 across and 10 to 19 down; (5, 5) lies on
    // the bare form.
    EXPECT_EQ(Image.pixelColor(15, 15), QColor(255, 0, 0));
    const TColor Face = ColorToRGB(clBtnFace);
    // TColor keeps red in the low byte, then green, then blue, so the bytes are picked apart
    // before they go to QColor.
    EXPECT_EQ(Image.pixelColor(5, 5), QColor(Face & 0xFF, (Face >> 8) & 0xFF, (Face >> 16) & 0xFF));
    EXPECT_THROW(SaveWindowImage(&F, QDir(Dir.path()).filePath("missing/form.png").toStdString()), EInvalidGraphic);
}

TEST(StrToInt, ReadsIntegersAndRefusesTheRest)
{
    struct TCase {
        std::string Text;
        bool Ok;
        int32_t Value;
    };
    // Leading spaces, a sign and the prefixes $ and 0x are accepted, and a sign may stand before
    // the prefix: "-$10" is -16. Trailing spaces, a prefix or sign without digits, and values
    // outside 32 bits are refused.
    const std::vector<TCase> Cases{
        {"12", true, 12},           {"-7", true, -7},          {"+5", true, 5},           {"  42", true, 42},
        {"$1F", true, 31},          {"0x10", true, 16},        {"-$10", true, -16},        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0}, {"-2147483649", false, 0}, {"", false, 0},
        {"abc", false, 0},          {"12 ", false, 0},         {"1.5", false, 0},          {"-", false, 0},
        {"$", false, 0},            {"0x", false, 0},          {"12a", false, 0},
    };
    for (const TCase& C : Cases) {
        // 99 is a marker: a failed conversion must leave the variable as it was.
        int32_t V = 99;
        EXPECT_EQ(TryStrToInt(C.Text, V), C.Ok) << "'" << C.Text << "'";
        EXPECT_EQ(V, C.Ok ? C.Value : 99) << "'" << C.Text << "'";
    }
    EXPECT_EQ(StrToInt("-12"), -12);
    try {
        // Reaching the next line means that nothing was thrown, so the test fails there instead of
        // passing silently.
        StrToInt("abc");
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& E) {
        EXPECT_STREQ(E.what(), "'abc' is not a valid integer value");
    }
}
