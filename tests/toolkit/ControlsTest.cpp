// Windowed controls: Qt events as messages, message order, painting into the
// backing image, hosting in Qt widgets and layouts, notifications, ownership.
#include "toolkit/Controls.h"
#include "toolkit/Forms.h"
#include "toolkit/GraphicsQt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives the log name of a message the tests follow, or an empty string for others, which WndProc
// takes as a sign to log nothing. A message must be added here before a test can expect it.
std::string MsgName(unsigned Msg)
{
    switch (Msg) {
    case WM_SIZE: return "WM_SIZE";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_PAINT: return "WM_PAINT";
    case WM_ERASEBKGND: return "WM_ERASEBKGND";
    case WM_USER: return "WM_USER";
    case WM_USER + 1: return "WM_USER+1";
    case CM_FONTCHANGED: return "CM_FONTCHANGED";
    case CM_COLORCHANGED: return "CM_COLORCHANGED";
    case CM_ENABLEDCHANGED: return "CM_ENABLEDCHANGED";
    case CM_CTL3DCHANGED: return "CM_CTL3DCHANGED";
    case CM_SHOWHINTCHANGED: return "CM_SHOWHINTCHANGED";
    case CM_ENTER: return "CM_ENTER";
    case CM_EXIT: return "CM_EXIT";
    case CM_CANCELMODE: return "CM_CANCELMODE";
    default: return "";
    }
}

// A custom control that records the messages it knows by name, fills its
// client area with FillColor when it paints, and can swallow one message.
class TRecorder : public TCustomControl {
public:
    // Several controls can share one log, which shows how their messages interleave; without one a
    // control writes to its own. OwnLog is built after Log, so here its address may be taken but
    // the vector not yet used.
    explicit TRecorder(TComponent* AOwner, std::vector<std::string>* ALog = nullptr)
        : TCustomControl(AOwner), Log(ALog != nullptr ? ALog : &OwnLog) {}
    ~TRecorder() override
    {
        // Lets a test see the destruction without touching the freed control. The flag must
        // outlive the control.
        if (Destroyed != nullptr) *Destroyed = true;
    }

    void WndProc(TMessage& Message) override
    {
        // The line is written before the message is handled, so messages sent during the handling
        // come after it, and a swallowed message is logged as well.
        const std::string N = MsgName(Message.Msg);
        if (!N.empty()) {
            std::string Line = Name().empty() ? N : Name() + " " + N;
            if (Message.Msg == WM_SIZE) {
                // The size is taken from the message itself, so the log shows what was sent even
                // if the control's own bounds differ at that moment.
                const TWMSize S(Message);
                Line += " " + std::to_string(S.Width) + "x" + std::to_string(S.Height);
            }
            if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) {
                // The window on the other side of the focus change may be none or not one of our
                // controls; FindControl then gives null and the log shows "-".
                const TWinControl* Other = FindControl(TWMFocus(Message).FocusedWnd);
                Line += " " + (Other != nullptr ? Other->Name() : std::string("-"));
            }
            Log->push_back(Line);
        }
        if (Message.Msg == Swallow) return;
        TCustomControl::WndProc(Message);
    }

    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        // The extra bits count when a window is created. A test sets ExtraExStyle before the
        // control gets its host, or calls RecreateWnd afterwards.
        Params.ExStyle |= ExtraExStyle;
    }

    using TCustomControl::RecreateWnd;

    std::vector<std::string>* Log;
    std::vector<std::string> OwnLog;
    unsigned Swallow = 0;
    uint32_t ExtraExStyle = 0;
    TColor FillColor = clRed;
    bool* Destroyed = nullptr;
    bool ThrowInPaint = false;

protected:
    void Paint() override
    {
        if (ThrowInPaint) throw Exception("paint failed");
        Canvas()->Brush()->SetColor(FillColor);
        // Fills the full client area whatever part is invalid. That pixels outside the invalid
        // region keep their colour is therefore due to the clipping of the paint, which the
        // partial paint test relies on.
        Canvas()->FillRect(ClientRect());
    }
};

// A top-level Qt window that hosts controls, shown and active so that focus
// events are real.
struct THost {
    QWidget Widget;
    THost()
    {
        Widget.resize(300, 200);
        Widget.show();
        Widget.activateWindow();
        QApplication::setActiveWindow(&Widget);
        // Lets the pending show and activation events arrive before a test moves the focus.
        QApplication::processEvents();
    }
};

}   // namespace

TEST(Controls, RealQtResizeAndFocusEventsReachWndProc)
{
    // Declared before the controls, so it is destroyed after them and can still take a message
    // sent while they go down.
    std::vector<std::string> Log;
    THost Host;
    TRecorder A(nullptr, &Log), B(nullptr, &Log);
    A.SetName("A");
    B.SetName("B");
    A.SetBounds(0, 0, 50, 40);
    B.SetBounds(60, 0, 50, 40);
    A.SetParentWidget(&Host.Widget);
    B.SetParentWidget(&Host.Widget);
    // Drops the messages from creation and placing, so that the expected list starts with the
    // resize.
    Log.clear();

    // A Qt program resizes the widget directly: the control follows.
    A.Widget()->resize(70, 30);
    QApplication::processEvents();
    // The size was set on the Qt widget, not through SetBounds, so these values had to come back
    // through the resize event.
    EXPECT_EQ(A.Width(), 70);
    EXPECT_EQ(A.Height(), 30);

    A.SetFocus();
    QApplication::processEvents();
    B.SetFocus();
    QApplication::processEvents();
    EXPECT_FALSE(A.Focused());
    EXPECT_TRUE(B.Focused());

    // The active control changes between the old window's WM_KILLFOCUS and
    // the new one's WM_SETFOCUS.
    const std::vector<std::string> Expected = {"A WM_SIZE 70x30", "A CM_ENTER",   "A WM_SETFOCUS -", "A WM_KILLFOCUS B",
                                               "A CM_EXIT",       "B CM_ENTER",   "B WM_SETFOCUS A"};
    // Paint messages come and go with the event loop; only these matter here.
    std::vector<std::string> Got;
    // The filter works on parts of names: "PAINT" takes out WM_PAINT and "ERASE" takes out
    // WM_ERASEBKGND, while the order of the rest is kept.
    for (const std::string& L : Log)
        if (L.find("PAINT") == std::string::npos && L.find("ERASE") == std::string::npos) Got.push_back(L);
    EXPECT_EQ(Got, Expected);
}

TEST(Controls, FocusChangesEnterAndExitTheControlsThatHoldTheActiveOne)
{
    std::vector<std::string> Log;
    THost Host;
    // P is declared first and so destroyed last, after the children A and B placed in it.
    TRecorder P(nullptr, &Log), A(nullptr, &Log), B(nullptr, &Log), C(nullptr, &Log);
    P.SetName("P");
    A.SetName("A");
    B.SetName("B");
    C.SetName("C");
    P.SetBounds(0, 0, 150, 50);
    C.SetBounds(0, 60, 50, 20);
    A.SetBounds(0, 0, 40, 20);
    B.SetBounds(50, 0, 40, 20);
    P.SetParentWidget(&Host.Widget);
    C.SetParentWidget(&Host.Widget);
    A.SetParent(&P);
    B.SetParent(&P);
    // A local child of the host's widget. It is destroyed before Host and leaves the widget's
    // child list then, so Qt does not try to delete an object on the stack.
    QLineEdit Foreign(&Host.Widget);
    Foreign.setGeometry(0, 100, 80, 20);
    Foreign.show();
    int Exits = 0;
    A.OnExit = [&](TObject*) { ++Exits; };
    std::vector<std::string> Errors;
    // Collects what the exit handler throws further down; the exception ends up here and does not
    // leave SetFocus.
    Application->OnException = [&](TObject*, const std::exception& E) { Errors.push_back(E.what()); };

    // Returns the enter and exit lines since the last call and empties the whole log, so each step
    // is checked alone. "CM_E" would also match CM_ENABLEDCHANGED, but nothing here changes
    // Enabled.
    const auto Take = [&] {
        std::vector<std::string> Got;
        for (const std::string& L : Log)
            if (L.find("CM_E") != std::string::npos) Got.push_back(L);
        Log.clear();
        return Got;
    };
    using TLines = std::vector<std::string>;
    Log.clear();
    A.SetFocus();
    // Entering runs from the outside in: the parent is entered before the child that gets the
    // focus.
    EXPECT_EQ(Take(), (TLines{"P CM_ENTER", "A CM_ENTER"}));
    B.SetFocus();
    // P holds both the old and the new control, so it is neither left nor entered again.
    EXPECT_EQ(Take(), (TLines{"A CM_EXIT", "B CM_ENTER"}));
    EXPECT_EQ(Exits, 1);
    C.SetFocus();
    // Leaving runs from the inside out, up to the first parent that also holds the new control. C
    // shares none with B, so P exits too.
    EXPECT_EQ(Take(), (TLines{"B CM_EXIT", "P CM_EXIT", "C CM_ENTER"}));

    // An exit that other code already sent is not sent again.
    C.Perform(CM_EXIT);
    A.SetFocus();
    // The one "C CM_EXIT" is the message performed by hand; the focus change that follows adds no
    // second.
    EXPECT_EQ(Take(), (TLines{"C CM_EXIT", "P CM_ENTER", "A CM_ENTER"}));

    // A Qt widget of the window that is none of ours: every control exits.
    Foreign.setFocus();
    EXPECT_EQ(Take(), (TLines{"A CM_EXIT", "P CM_EXIT"}));
    // A has been left twice by now: once for B and once for the Qt line edit.
    EXPECT_EQ(Exits, 2);

    // A refused exit stops the focus change: B is neither entered nor told
    // of the focus, and A is still the one to exit afterwards.
    A.SetFocus();
    // Throws away the enter lines of P and A, which are not the subject of this step.
    Take();
    A.OnExit = [](TObject*) { throw Exception("not now"); };
    B.SetFocus();
    EXPECT_EQ(Take(), (TLines{"A CM_EXIT"}));
    EXPECT_EQ(Errors, (TLines{"not now"}));
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "B WM_SETFOCUS A"), 0);
    // Without this the next exit would be refused as well and C could not get the focus.
    A.OnExit = nullptr;
    C.SetFocus();
    EXPECT_EQ(Take(), (TLines{"A CM_EXIT", "P CM_EXIT", "C CM_ENTER"}));
    // Application outlives this test while the handler refers to the local Errors, so it must be
    // taken off before the function returns.
    Application->OnException = nullptr;
}

TEST(Controls, CancelModeReachesTheFocusedControlOfTheSameWindowOnly)
{
    THost Elsewhere;
    THost Host;   // made last: the active window
    TRecorder A(nullptr), B(nullptr), Far(nullptr);
    A.SetParentWidget(&Host.Widget);
    B.SetParentWidget(&Host.Widget);
    Far.SetParentWidget(&Elsewhere.Widget);
    B.SetBounds(60, 0, 50, 40);
    A.SetFocus();
    ASSERT_TRUE(A.Focused());
    // The sender is B but the receiver is A, the focused control in the same top-level window. B
    // gets nothing itself.
    B.SendCancelMode(&B);
    ASSERT_EQ(std::count(A.OwnLog.begin(), A.OwnLog.end(), "CM_CANCELMODE"), 1);
    EXPECT_EQ(std::count(B.OwnLog.begin(), B.OwnLog.end(), "CM_CANCELMODE"), 0);
    // Controls hosted by another top-level window have no pop-up to close here.
    Far.SendCancelMode(&Far);
    // The count is still 1 from the call before: Far sits in Elsewhere, so its request does not
    // reach A.
    EXPECT_EQ(std::count(A.OwnLog.begin(), A.OwnLog.end(), "CM_CANCELMODE"), 1);
}

TEST(Controls, SizeMessageDrivesResizeUnlessSwallowed)
{
    TRecorder C(nullptr);
    int Resized = 0;
    C.OnResize = [&](TObject*) { ++Resized; };
    C.SetBounds(0, 0, 40, 20);   // no window yet: the size message still comes
    EXPECT_EQ(Resized, 1);
    C.SetBounds(5, 5, 40, 20);   // a move is no size change
    EXPECT_EQ(Resized, 1);
    C.Swallow = WM_SIZE;
    C.SetWidth(60);
    // OnResize is raised by the default handling of WM_SIZE. Swallowing the message leaves the
    // event out, although the message was sent and logged.
    EXPECT_EQ(Resized, 1);
    // Two lines for three changes of bounds: the pure move sent no size message. The second line
    // keeps the height of 20, as SetWidth changes the width alone.
    EXPECT_EQ(C.OwnLog, (std::vector<std::string>{"WM_SIZE 40x20", "WM_SIZE 60x20"}));
}

TEST(Controls, PerformIsSynchronousAndPostMessageQueues)
{
    THost Host;
    TRecorder C(nullptr);
    C.SetParentWidget(&Host.Widget);
    // Works off the messages caused by creating and showing the control, which would otherwise
    // land in the log after it is cleared.
    QApplication::processEvents();
    C.OwnLog.clear();

    EXPECT_TRUE(PostMessage(C.Handle(), WM_USER + 1, 0, 0));
    C.Perform(WM_USER);
    // WM_USER+1 was posted first but still waits in the queue; Perform has called the control
    // directly and is done.
    EXPECT_EQ(C.OwnLog, std::vector<std::string>{"WM_USER"});
    Application->ProcessMessages();
    EXPECT_EQ(C.OwnLog, (std::vector<std::string>{"WM_USER", "WM_USER+1"}));

    // A message posted to a window that is destroyed before delivery is dropped.
    auto D = std::make_unique<TRecorder>(nullptr);
    D->SetParentWidget(&Host.Widget);
    EXPECT_TRUE(PostMessage(D->Handle(), WM_USER, 0, 0));
    // The handle is copied because D is about to be destroyed, and the checks below need its value
    // afterwards.
    HWND Dead = D->Handle();
    D.reset();
    Application->ProcessMessages();
    EXPECT_FALSE(IsWindow(Dead));
    // Posting to a dead handle reports failure, whereas the post made while the window was alive
    // succeeded and was dropped later.
    EXPECT_FALSE(PostMessage(Dead, WM_USER, 0, 0));
}

// A posted message reaches its window before the input that was already
// waiting: here a control that posts to another one on each character, and
// key events sent one after the other with no turn of the event loop. The
// message never runs inside the handler that posted it.
TEST(Controls, PostedMessagesComeBeforeTheNextInputEvent)
{
    THost Host;
    std::vector<std::string> Log;
    TRecorder A(nullptr), B(nullptr, &Log);
    B.SetName("B");
    A.SetParentWidget(&Host.Widget);
    B.SetParentWidget(&Host.Widget);
    A.SetBounds(0, 0, 50, 40);
    B.SetBounds(60, 0, 50, 40);
    A.OnKeyPress = [&](TObject*, char32_t& Ch) {
        Log.push_back(std::string("A char ") + static_cast<char>(Ch));
        PostMessage(B.Handle(), Ch == 'b' ? WM_USER + 1 : WM_USER, 0, 0);
        Log.push_back("A handled");
    };
    A.SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), A.Widget());
    Log.clear();
    for (char Ch : std::string("abc")) {
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_A + (Ch - 'a'), Qt::NoModifier, QString(QChar(Ch)));
        QApplication::sendEvent(A.Widget(), &Press);
    }
    EXPECT_EQ(Log, (std::vector<std::string>{"A char a", "A handled", "B WM_USER", "A char b", "A handled",
                                             "B WM_USER+1", "A char c", "A handled"}));
    // The last one waits for the loop, and comes once.
    Application->ProcessMessages();
    Application->ProcessMessages();
    EXPECT_EQ(Log.size(), 9u);
    EXPECT_EQ(Log.back(), "B WM_USER");
}

TEST(Controls, PaintWithoutEraseTouchesOnlyTheInvalidRegion)
{
    THost Host;
    TRecorder C(nullptr);
    C.SetBounds(0, 0, 40, 30);
    C.SetParentWidget(&Host.Widget);
    // Paints the full client area once, so that the red pixels are a known starting point for the
    // partial paint.
    C.Update();
    ASSERT_EQ(C.ClientPixel(0, 0), clRed);
    ASSERT_EQ(C.ClientPixel(39, 29), clRed);

    C.OwnLog.clear();
    C.FillColor = clBlue;
    // Right and bottom are exclusive: the region covers x 10 to 19 and y 5 to 14. So (19, 14)
    // turns blue, while (20, 14) and (19, 15) stay red.
    const TRect R = Rect(10, 5, 20, 15);
    InvalidateRect(C.Handle(), &R, false);
    InvalidateRect(C.Handle(), &R, false);   // accumulates into one paint
    C.Update();
    // One paint for two invalidations, and no WM_ERASEBKGND, because both passed false for the
    // erase.
    EXPECT_EQ(C.OwnLog, std::vector<std::string>{"WM_PAINT"});
    EXPECT_EQ(C.ClientPixel(10, 5), clBlue);
    EXPECT_EQ(C.ClientPixel(19, 14), clBlue);
    EXPECT_EQ(C.ClientPixel(9, 5), clRed);
    EXPECT_EQ(C.ClientPixel(20, 14), clRed);
    EXPECT_EQ(C.ClientPixel(19, 15), clRed);

    // Nothing invalid: no paint at all.
    C.OwnLog.clear();
    C.Update();
    EXPECT_TRUE(C.OwnLog.empty());

    // With erase the background message comes first and fills with Color.
    C.FillColor = clLime;
    C.Swallow = 0;
    InvalidateRect(C.Handle(), nullptr, true);
    C.Update();
    // The erase is sent while WM_PAINT is being handled, so it is logged second. It still comes
    // before Paint, whose lime fill is what remains at (0, 0).
    EXPECT_EQ(C.OwnLog, (std::vector<std::string>{"WM_PAINT", "WM_ERASEBKGND"}));
    EXPECT_EQ(C.ClientPixel(0, 0), clLime);
}

TEST(Controls, EraseFillsWithColorAndTheWidgetShowsImageInsideBorder)
{
    THost Host;
    TRecorder C(nullptr);
    // Must be set before SetParentWidget, since the window is created with the styles it finds
    // then.
    C.ExtraExStyle = WS_EX_CLIENTEDGE;
    C.SetBounds(0, 0, 40, 30);
    C.SetColor(clYellow);
    C.SetParentWidget(&Host.Widget);
    // The client edge takes 2 pixels on each side: 40 - 4 = 36 and 30 - 4 = 26.
    EXPECT_EQ(C.ClientRect(), Rect(0, 0, 36, 26));

    // A paint hook that draws nothing leaves what the erase put there.
    C.Swallow = WM_PAINT;
    C.Update();
    C.Swallow = 0;
    C.Update();   // the region was validated by nobody: paint now
    EXPECT_EQ(C.ClientPixel(0, 0), clRed);

    // The grabbed picture is in widget coordinates, border included. Client pixel (0, 0) appears
    // at (2, 2) and the last one, (35, 25), at (37, 27); the rings at 0 and 1 are the two lines of
    // the edge.
    const QImage Shot = C.Widget()->grab().toImage();
    ASSERT_EQ(Shot.width(), 40);
    EXPECT_EQ(Rgb32ToColorRef(Shot.pixel(0, 0)), static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
    EXPECT_EQ(Rgb32ToColorRef(Shot.pixel(1, 1)), static_cast<COLORREF>(ColorToRGB(cl3DDkShadow)));
    EXPECT_EQ(Rgb32ToColorRef(Shot.pixel(39, 29)), static_cast<COLORREF>(ColorToRGB(clBtnHighlight)));
    EXPECT_EQ(Rgb32ToColorRef(Shot.pixel(2, 2)), static_cast<COLORREF>(clRed));
    EXPECT_EQ(Rgb32ToColorRef(Shot.pixel(37, 27)), static_cast<COLORREF>(clRed));

    // New creation parameters keep the same Qt widget.
    QWidget* Before = C.Widget();
    C.ExtraExStyle = 0;
    // The changed style takes effect when the window is built again. Without the border the client
    // area grows from 36 x 26 to the full 40 x 30.
    C.RecreateWnd();
    // Layouts and other Qt code hold on to the widget pointer, so rebuilding the window must not
    // replace the widget.
    EXPECT_EQ(C.Widget(), Before);
    EXPECT_EQ(C.ClientRect(), Rect(0, 0, 40, 30));
}

TEST(Controls, EraseBackgroundDefaultFillsWithColor)
{
    THost Host;
    TRecorder C(nullptr);
    C.SetBounds(0, 0, 20, 10);
    C.SetColor(clFuchsia);
    C.Swallow = WM_PAINT;   // the paint message itself does nothing ...
    C.SetParentWidget(&Host.Widget);
    PAINTSTRUCT PS;
    BeginPaint(C.Handle(), PS);   // ... so paint by hand: the erase comes first
    // False means the background has been dealt with and is not left to the caller.
    EXPECT_FALSE(PS.fErase);
    EndPaint(C.Handle(), PS);
    // The new window has never been painted, so the rectangle to paint is its whole client area.
    EXPECT_EQ(PS.rcPaint, Rect(0, 0, 20, 10));
    EXPECT_EQ(C.ClientPixel(5, 5), clFuchsia);
}

TEST(Controls, QtLayoutHostsTheControlAndFollowsItsGeometry)
{
    THost Host;
    auto* Layout = new QVBoxLayout(&Host.Widget);
    Layout->setContentsMargins(0, 0, 0, 0);
    TRecorder C(nullptr);
    int Resized = 0;
    C.OnResize = [&](TObject*) { ++Resized; };
    // There is no SetParentWidget call here: the layout makes Host.Widget the Qt parent, and the
    // control has to learn of its parent and its size from Qt alone.
    Layout->addWidget(C.Widget());
    Host.Widget.resize(120, 80);
    // A layout applies its geometry while events are processed, so the sizes can be checked only
    // after this.
    QApplication::processEvents();
    EXPECT_TRUE(C.HasParent());
    EXPECT_EQ(C.ParentWidget(), &Host.Widget);
    EXPECT_EQ(C.Width(), 120);
    EXPECT_EQ(C.Height(), 80);
    // The number of resizes depends on how often the layout runs, so the test asks for at least
    // one.
    EXPECT_GT(Resized, 0);
    EXPECT_TRUE(C.Showing());
}

TEST(Controls, DestroyedQtHostTakesTheWindowButNotTheControl)
{
    // Declared before the host and so independent of it: the control is still alive when the host
    // is deleted.
    TRecorder C(nullptr);
    auto Host = std::make_unique<QWidget>();
    C.SetParentWidget(Host.get());
    ASSERT_TRUE(C.HandleAllocated());
    HWND Old = C.Handle();
    // Deleting a QWidget deletes its child widgets, the one of the control among them. The control
    // must notice this and give up its handle and parent.
    Host.reset();
    EXPECT_FALSE(C.HandleAllocated());
    EXPECT_FALSE(IsWindow(Old));
    EXPECT_FALSE(C.HasParent());
    // Drawing on the canvas without a window still works (it measures).
    EXPECT_GT(C.Canvas()->TextWidth("abc"), 0);
}

TEST(Controls, PropertyChangesSendTheirNotificationOnce)
{
    struct TCase {
        const char* Name;
        std::function<void(TRecorder&)> Change;
        const char* Message;
    };
    const std::vector<TCase> Cases = {
        {"Font", [](TRecorder& C) { C.Font()->SetSize(12); }, "CM_FONTCHANGED"},
        {"Color", [](TRecorder& C) { C.SetColor(clAqua); }, "CM_COLORCHANGED"},
        {"Enabled", [](TRecorder& C) { C.SetEnabled(false); }, "CM_ENABLEDCHANGED"},
        {"Ctl3D", [](TRecorder& C) { C.SetCtl3D(false); }, "CM_CTL3DCHANGED"},
        {"ShowHint", [](TRecorder& C) { C.SetShowHint(true); }, "CM_SHOWHINTCHANGED"},
    };
    for (const TCase& T : Cases) {
        // A fresh control for each case, so the first change really differs from the default and
        // no message of another case is in the log.
        TRecorder C(nullptr);
        T.Change(C);
        T.Change(C);   // the same value again: setters compare first
        std::vector<std::string> Got;
        // Keeps the lines that start with "CM_". This works because the control has no name; a
        // name would stand in front of the message.
        for (const std::string& L : C.OwnLog)
            if (L.rfind("CM_", 0) == 0) Got.push_back(L);
        EXPECT_EQ(Got, std::vector<std::string>{T.Message}) << T.Name;
    }
}

TEST(Controls, ChildrenFollowTheParentsColorFontCtl3DAndHintUntilGivenTheirOwn)
{
    TRecorder Parent(nullptr), Follower(nullptr), Own(nullptr);
    // Giving a colour before there is a parent already ends the following: the control keeps green
    // through SetParent and through the change to navy.
    Own.SetColor(clGreen);
    Follower.SetParent(&Parent);
    Own.SetParent(&Parent);
    // Leaves out anything the move into the parent has sent, so the list below holds the effect of
    // the four changes alone.
    Follower.OwnLog.clear();

    Parent.SetColor(clNavy);
    Parent.Font()->SetName("DejaVu Sans Mono");
    Parent.SetCtl3D(false);
    Parent.SetShowHint(true);
    EXPECT_EQ(Follower.Color(), clNavy);
    EXPECT_TRUE(Follower.ParentColor());
    EXPECT_EQ(Follower.Font()->Name(), "DejaVu Sans Mono");
    EXPECT_TRUE(Follower.ParentFont());
    EXPECT_FALSE(Follower.Ctl3D());
    EXPECT_TRUE(Follower.ShowHint());
    // One message for each of the four setters, in the order they were called on the parent.
    EXPECT_EQ(Follower.OwnLog, (std::vector<std::string>{"CM_COLORCHANGED", "CM_FONTCHANGED", "CM_CTL3DCHANGED",
                                                         "CM_SHOWHINTCHANGED"}));
    EXPECT_EQ(Own.Color(), clGreen);
    EXPECT_FALSE(Own.ParentColor());
}

TEST(Controls, ParentFreesOnlyTheChildrenItOwns)
{
    bool OwnedGone = false, ForeignGone = false;
    // Lives outside the block, so it outlasts Parent and can be examined after it is gone.
    TRecorder Foreign(nullptr);
    Foreign.Destroyed = &ForeignGone;
    {
        TRecorder Parent(nullptr);
        // Parent is both the owner, through the constructor, and the parent, through SetParent.
        // Foreign gets only the second, so it is let go and not freed.
        auto* Owned = new TRecorder(&Parent);
        Owned->Destroyed = &OwnedGone;
        Owned->SetParent(&Parent);
        Foreign.SetParent(&Parent);
        EXPECT_EQ(Parent.ControlCount(), 2);
        // Tab orders count from 0 in the order of insertion: Owned has 0 and Foreign 1. Without a
        // parent the value goes back to -1.
        EXPECT_EQ(Foreign.TabOrder(), 1);
    }
    EXPECT_TRUE(OwnedGone);
    EXPECT_FALSE(ForeignGone);
    EXPECT_EQ(Foreign.Parent(), nullptr);
    EXPECT_EQ(Foreign.TabOrder(), -1);
}

TEST(Controls, ClientGeometryWithoutAWindowAndAlignment)
{
    TRecorder Parent(nullptr);
    Parent.SetBounds(10, 20, 200, 100);
    EXPECT_EQ(Parent.ClientRect(), Rect(0, 0, 200, 100));
    // With neither a window nor a parent, the origin is simply the control's own left and top.
    EXPECT_EQ(Parent.ClientOrigin(), Point(10, 20));

    TRecorder Top(nullptr), Client(nullptr);
    Top.SetHeight(30);
    Top.SetParent(&Parent);
    Client.SetParent(&Parent);
    Top.SetAlign(alTop);
    Client.SetAlign(alClient);
    EXPECT_EQ(Top.BoundsRect(), Rect(0, 0, 200, 30));
    // TRect holds edges, not sizes: the client control takes what the top one leaves, from y = 30
    // down to the parent's bottom edge at 100.
    EXPECT_EQ(Client.BoundsRect(), Rect(0, 30, 200, 100));
    // Resizing the parent aligns the children again without further calls: the client's bottom
    // edge moves to 150.
    Parent.SetHeight(150);
    EXPECT_EQ(Client.BoundsRect(), Rect(0, 30, 200, 150));
    // The parent's origin plus the offset of the child: 10 + 0 and 20 + 30.
    EXPECT_EQ(Client.ClientOrigin(), Point(10, 50));
}

TEST(Controls, MouseMessagesBecomeHooksAndClicks)
{
    THost Host;
    TRecorder C(nullptr);
    // A static edge is 1 pixel wide, so the widget position (11, 6) used below arrives as the
    // client position (10, 5).
    C.ExtraExStyle = WS_EX_STATICEDGE;
    C.SetBounds(0, 0, 50, 50);
    C.SetParentWidget(&Host.Widget);
    std::vector<std::string> Log;
    C.OnMouseDown = [&](TObject*, TMouseButton B, TShiftState S, int X, int Y) {
        Log.push_back("Down " + std::to_string(B) + " " + std::to_string(X) + "," + std::to_string(Y) +
                      (S.Contains(ssDouble) ? " double" : "") + (S.Contains(ssShift) ? " shift" : ""));
    };
    C.OnMouseUp = [&](TObject*, TMouseButton B, TShiftState, int X, int Y) {
        Log.push_back("Up " + std::to_string(B) + " " + std::to_string(X) + "," + std::to_string(Y));
    };
    C.OnClick = [&](TObject*) { Log.push_back("Click"); };
    C.OnDblClick = [&](TObject*) { Log.push_back("DblClick"); };

    // Real Qt events: widget coordinates lose the 1-pixel border.
    const QPointF P(11, 6);
    QMouseEvent Press(QEvent::MouseButtonPress, P, C.Widget()->mapToGlobal(P), Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    QApplication::sendEvent(C.Widget(), &Press);
    // The press takes the mouse capture and the release gives it back, so a release outside the
    // control still reaches it.
    EXPECT_TRUE(C.MouseCapture());
    QMouseEvent Release(QEvent::MouseButtonRelease, P, C.Widget()->mapToGlobal(P), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(C.Widget(), &Release);
    EXPECT_FALSE(C.MouseCapture());

    C.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 4));
    // Ends the double click: it logs "Up" but no "Click", unlike the release after the single
    // press, where "Click" comes before "Up".
    C.Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    // Without csDoubleClicks the second press of a pair is a plain press.
    C.SetControlStyle(C.ControlStyle() - csDoubleClicks);
    // The same message as above, now logged as a plain "Down" with no "DblClick" before it and no
    // "double" in the shift state.
    C.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 4));
    // A release outside the control is no click.
    C.Perform(WM_LBUTTONUP, 0, MAKELPARAM(-5, 4));

    // The release after a double click makes no second click.
    EXPECT_EQ(Log, (std::vector<std::string>{"Down 0 10,5 shift", "Click", "Up 0 10,5", "DblClick",
                                             "Down 0 3,4 double", "Up 0 3,4", "Down 0 3,4", "Up 0 -5,4"}));
}

TEST(Controls, KeyEventsBecomeKeyDownAndKeyPress)
{
    THost Host;
    TRecorder C(nullptr);
    C.SetParentWidget(&Host.Widget);
    std::vector<std::string> Log;
    C.OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState S) {
        Log.push_back("KeyDown " + std::to_string(Key) + (S.Contains(ssShift) ? " shift" : "") +
                      (S.Contains(ssCtrl) ? " ctrl" : ""));
        // The key is passed by reference, and setting it to 0 marks it as used up. The last check
        // sees this as the result 1 of the message.
        if (Key == 'B') Key = 0;
    };
    C.OnKeyPress = [&](TObject*, char32_t& Key) { Log.push_back("KeyPress " + std::to_string(Key)); };

    QKeyEvent Down(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    // An arrow key carries no text, so it makes a KeyDown with code 40 and no KeyPress.
    QApplication::sendEvent(C.Widget(), &Down);
    // KeyDown gets the code of the key, 65, and KeyPress the character typed, 97 for a small "a".
    QKeyEvent A(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(C.Widget(), &A);
    QKeyEvent Home(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
    QApplication::sendEvent(C.Widget(), &Home);
    EXPECT_EQ(Log, (std::vector<std::string>{"KeyDown 40 shift", "KeyDown 65", "KeyPress 97", "KeyDown 36 ctrl"}));
    // A handler that clears the key reports it through the message.
    EXPECT_EQ(C.Perform(WM_KEYDOWN, 'B', 0), 1);
}

TEST(Controls, ExceptionsFromWindowMessagesGoToTheApplication)
{
    std::vector<std::string> Shown;
    Application->OnException = [&](TObject* Sender, const std::exception& E) {
        // The cast shows that the sender handed over is the control whose message failed.
        Shown.push_back(std::string(E.what()) + (dynamic_cast<TRecorder*>(Sender) != nullptr ? " from control" : ""));
    };
    THost Host;
    TRecorder C(nullptr);
    C.SetBounds(0, 0, 10, 10);
    C.SetParentWidget(&Host.Widget);
    C.ThrowInPaint = true;
    C.Invalidate();
    C.Update();   // the paint runs as a window message: the error is handled
    EXPECT_EQ(Shown, std::vector<std::string>{"paint failed from control"});
    // Perform lets it through to the caller.
    C.Invalidate();
    // Perform calls the control directly, without the guard around window messages, so the
    // exception reaches the caller and Shown gets no second entry.
    EXPECT_THROW(C.Perform(WM_PAINT), Exception);
    // The handler refers to the local Shown and has to go before the function returns.
    Application->OnException = nullptr;
}

TEST(Application, ExceptionDisplayAndMessageBoxAreReplaceable)
{
    struct TBoxCall {
        std::string Text, Caption;
        unsigned Flags;
    };
    std::vector<TBoxCall> Calls;
    Application->SetMessageBoxFunc([&](const std::string& Text, const std::string& Caption, unsigned Flags) {
        Calls.push_back({Text, Caption, Flags});
        // The answer is passed on as the result of MessageBox, so the first check gets IDNO back.
        return IDNO;
    });
    Application->SetTitle("Demo");
    EXPECT_EQ(Application->MessageBox("Save?", "Question", MB_YESNO | MB_ICONQUESTION), IDNO);
    try {
        throw EConvertError("'x' is not a valid integer value");
    } catch (...) {
        // HandleException deals with the exception now being handled, so it is called from within
        // a catch block.
        Application->HandleException(nullptr);
    }
    try {
        // An int is not a std::exception and has no text to show, which leads to the fixed
        // "Unknown exception".
        throw 42;
    } catch (...) {
        Application->HandleException(nullptr);
    }
    ASSERT_EQ(Calls.size(), 3u);
    EXPECT_EQ(Calls[0].Text, "Save?");
    EXPECT_EQ(Calls[0].Flags, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(Calls[1].Text, "'x' is not a valid integer value");
    // An error box takes its caption from the application title set above, while a direct
    // MessageBox call names its own.
    EXPECT_EQ(Calls[1].Caption, "Demo");
    EXPECT_EQ(Calls[1].Flags, static_cast<unsigned>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(Calls[2].Text, "Unknown exception");

    int Cancelled = 0;
    Application->SetHintCanceler([&] { ++Cancelled; });
    Application->CancelHint();
    EXPECT_EQ(Cancelled, 1);
    Application->SetHintCanceler(nullptr);
    Application->CancelHint();   // no hint window: nothing to do
    // Both hooks refer to locals of this test, so they are reset, and so is the title, which other
    // tests would otherwise see.
    Application->SetMessageBoxFunc(nullptr);
    Application->SetTitle("");
}
