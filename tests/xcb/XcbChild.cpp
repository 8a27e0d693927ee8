// Scenarios that run on a real X server through Qt's xcb platform, started
// by the tests (tests/common/XServer.h) with DISPLAY set to a throwaway
// Xvfb. Each one drives the real event loop: the pointer is moved on the X
// server (QCursor::setPos warps it, and the server sends the motion and
// crossing events that a user's mouse would), and results are read back from
// the windows and from the screen the server shows.
//
//   test_xcb_child SCENARIO
//
// prints what it checks and exits 0 when every check held, 1 otherwise.
#include "grid/GridColumns.h"
#include "grid/GridScrollBar.h"
#include "grid/GridTips.h"
#include "grid/GridView.h"
#include "toolkit/Application.h"
#include "toolkit/Forms.h"
#include "toolkit/FormsForm.h"
#include "toolkit/ControlsQt.h"
#include "toolkit/HintWindow.h"
#include "toolkit/Menus.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <map>
#include <string>

namespace {

int Failures = 0;

void Check(bool Ok, const std::string& What)
{
    std::printf("%s: %s\n", Ok ? "ok" : "FAILED", What.c_str());
    std::fflush(stdout);
    if (!Ok) ++Failures;
}

// Runs the event loop until Done or Ms milliseconds passed.
bool WaitFor(const std::function<bool()>& Done, int Ms)
{
    QElapsedTimer T;
    T.start();
    while (!Done() && T.elapsed() < Ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}

void Pump(int Ms)
{
    WaitFor([] { return false; }, Ms);
}

// The tip on the screen: the toolkit's hint window whose Qt window is mapped.
QWidget* ShownTip()
{
    THintWindow* H = ActiveHintWindow();
    if (H == nullptr || !H->HandleAllocated()) return nullptr;
    QWidget* W = H->Widget();
    return W->isVisible() && W->windowHandle() != nullptr && W->windowHandle()->isExposed() ? W : nullptr;
}

// A pixel of the screen as the X server shows it, as 0xRRGGBB.
// The screen's pixel at logical (X, Y): on a scaled screen the first device
// pixel of the logical one.
unsigned ScreenPixel(const QImage& Shot, int X, int Y)
{
    const qreal S = Shot.devicePixelRatio();
    return Shot.pixel(static_cast<int>(std::floor(X * S + 0.5)), static_cast<int>(std::floor(Y * S + 0.5))) & 0xFFFFFF;
}

// Shows F and waits until the window of W is mapped and exposed.
void ShowOnScreen(TForm& F, QWidget* W)
{
    F.Show();
    Check(WaitFor([W] {
              QWindow* H = W->window()->windowHandle();
              return H != nullptr && H->isExposed();
          }, 5000),
          "the form is on the screen");
}

// A form with a grid of two columns and cell tips on, whose cell (0, 1)
// holds a text too long for it and every other cell a short one.
struct TTipsForm {
    TForm F{nullptr};
    TGridView G{&F};
    const std::string Long = "Cell can't get all of this text in";

    TTipsForm(int Rows, bool AllowEdit)
    {
        F.SetBounds(40, 40, 360, 160);
        G.SetParent(&F);
        G.SetBounds(0, 0, 340, 140);
        G.SetBorderStyle(bsNone);
        G.Columns()->Add()->SetWidth(90);
        G.Columns()->Add()->SetWidth(90);
        G.Rows()->SetCount(Rows);
        G.SetAllowEdit(AllowEdit);
        G.OnGetCellText = [this](TObject*, TGridCell Cell, std::string& Value) {
            Value = Cell.Col == 0 && Cell.Row == 1 ? Long : "short";
        };
        G.SetShowCellTips(true);
        ShowOnScreen(F, G.Widget());
    }
};

// --- cell tips ---------------------------------------------------------------------------

int Tips()
{
    Application->SetHintPause(200);
    Application->SetHintHidePause(60000);
    TTipsForm Form(4, false);
    TGridView& G = Form.G;
    const std::string& Long = Form.Long;
    QWidget* GW = G.Widget();
    G.SetFocus();
    Pump(200);

    // Cell (0, 1): header 17, row 0 17, so its middle is at y 17 + 17 + 8.
    const QPoint Clipped = GW->mapToGlobal(QPoint(40, 17 + 17 + 8));
    const QPoint Fits = GW->mapToGlobal(QPoint(130, 17 + 17 + 8));
    QCursor::setPos(Clipped - QPoint(3, 0));
    Pump(50);
    QCursor::setPos(Clipped);
    Check(WaitFor([] { return ShownTip() != nullptr; }, 3000), "resting on a clipped cell shows a tip on the screen");
    QWidget* Tip = ShownTip();
    if (Tip == nullptr) {
        THintWindow* H = ActiveHintWindow();
        std::printf("hint window %s, %s, window %s\n", H != nullptr ? "made" : "none",
                    H != nullptr && H->Visible() ? "visible" : "not visible",
                    H != nullptr && H->HandleAllocated() && H->Widget()->isVisible() ? "mapped" : "not mapped");
        return 1;
    }
    auto* TipsWindow = dynamic_cast<TGridTipsWindow*>(ActiveHintWindow());
    Check(TipsWindow != nullptr && TipsWindow->Grid() == &G, "the tip is the grid's tips window");
    Check(G.TipsText() == Long, "it shows the cell's whole text");
    const TRect R = G.GetTipsRect(GridCell(0, 1));
    const TPoint TL = G.ClientToScreen(TPoint{R.Left, R.Top});
    const QRect Where = Tip->geometry();
    Check(Where == QRect(TL.X, TL.Y, R.Width(), R.Height()), "over the cell, as large as the text needs");

    // What the X server shows there: a black frame around light yellow with
    // the text in it.
    Pump(200);
    const QImage Shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const int L = Where.left(), T = Where.top(), Rt = Where.right(), B = Where.bottom();
    bool Frame = true;
    for (int X = L; X <= Rt; ++X) Frame = Frame && ScreenPixel(Shot, X, T) == 0 && ScreenPixel(Shot, X, B) == 0;
    for (int Y = T; Y <= B; ++Y) Frame = Frame && ScreenPixel(Shot, L, Y) == 0 && ScreenPixel(Shot, Rt, Y) == 0;
    Check(Frame, "the tip's frame is a black rectangle on the screen");
    Check(ScreenPixel(Shot, Rt - 2, T + 2) == 0xFFFF80, "its inside is light yellow");
    int Ink = 0;
    for (int Y = T + 1; Y < B; ++Y)
        for (int X = L + 1; X < Rt; ++X)
            if (ScreenPixel(Shot, X, Y) != 0xFFFF80) ++Ink;
    Check(Ink > 50, "the text is drawn in it");

    // Small moves inside the cell keep it; a cell whose text fits has none.
    QCursor::setPos(Clipped + QPoint(5, 1));
    Pump(300);
    Check(ShownTip() != nullptr, "the tip stays while the pointer stays in the cell");
    QCursor::setPos(Fits);
    Check(WaitFor([] { return ShownTip() == nullptr; }, 1000), "moving to a cell whose text fits hides it");
    Pump(600);
    Check(ShownTip() == nullptr, "and shows none for that cell");

    // Back on the clipped cell, then out of the grid.
    QCursor::setPos(Clipped);
    Check(WaitFor([] { return ShownTip() != nullptr; }, 3000), "coming back shows it again");
    QCursor::setPos(QPoint(700, 600));
    Check(WaitFor([] { return ShownTip() == nullptr; }, 1000), "leaving the grid hides it");
    return Failures == 0 ? 0 : 1;
}

// --- real buttons and wheel ----------------------------------------------------------------

// Button presses made by the X server itself through its XTEST extension: the
// server delivers them to whatever window is under the pointer, as it does a
// user's mouse, which an event handed to one of our windows cannot show.
// libX11 and libXtst are loaded at run time so that the build needs no
// headers of them; Problem says why when they or the extension are missing.
class TServerButtons {
public:
    TServerButtons()
    {
        FX11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        FXtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (FX11 == nullptr || FXtst == nullptr) {
            FProblem = "libX11.so.6 or libXtst.so.6 cannot be loaded (Debian package libxtst6)";
            return;
        }
        OpenDisplay = reinterpret_cast<void* (*)(const char*)>(dlsym(FX11, "XOpenDisplay"));
        CloseDisplay = reinterpret_cast<int (*)(void*)>(dlsym(FX11, "XCloseDisplay"));
        Sync = reinterpret_cast<int (*)(void*, int)>(dlsym(FX11, "XSync"));
        QueryExtension = reinterpret_cast<int (*)(void*, int*, int*, int*, int*)>(dlsym(FXtst, "XTestQueryExtension"));
        FakeButton = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(FXtst, "XTestFakeButtonEvent"));
        if (!OpenDisplay || !CloseDisplay || !Sync || !QueryExtension || !FakeButton) {
            FProblem = "libX11 or libXtst lacks the functions used";
            return;
        }
        FDisplay = OpenDisplay(nullptr);
        if (FDisplay == nullptr) {
            FProblem = "the X display cannot be opened a second time";
            return;
        }
        int Event = 0, Error = 0, Major = 0, Minor = 0;
        if (!QueryExtension(FDisplay, &Event, &Error, &Major, &Minor)) FProblem = "the X server has no XTEST extension";
    }
    ~TServerButtons()
    {
        if (FDisplay != nullptr) CloseDisplay(FDisplay);
        if (FXtst != nullptr) dlclose(FXtst);
        if (FX11 != nullptr) dlclose(FX11);
    }
    TServerButtons(const TServerButtons&) = delete;
    TServerButtons& operator=(const TServerButtons&) = delete;

    // Empty when the server takes fake buttons.
    const std::string& Problem() const { return FProblem; }

    // Button 1 is the left button; 4 and 5 are the wheel up and down.
    void Press(unsigned Button, bool Down)
    {
        FakeButton(FDisplay, Button, Down ? 1 : 0, 0);
        Sync(FDisplay, 0);
    }
    void Click(unsigned Button)
    {
        Press(Button, true);
        Press(Button, false);
    }

private:
    void* FX11 = nullptr;
    void* FXtst = nullptr;
    void* FDisplay = nullptr;
    std::string FProblem;
    void* (*OpenDisplay)(const char*) = nullptr;
    int (*CloseDisplay)(void*) = nullptr;
    int (*Sync)(void*, int) = nullptr;
    int (*QueryExtension)(void*, int*, int*, int*, int*) = nullptr;
    int (*FakeButton)(void*, unsigned, int, unsigned long) = nullptr;
};

// Exit code of a scenario that cannot run here (the test skips with its output).
constexpr int CannotRun = 77;

// A click, a double click and the wheel on a cell under its tip: the tip lies
// over the cell, but the pointer's buttons belong to the grid below, and a
// button going down takes the tip away.
int TipClick()
{
    TServerButtons Buttons;
    if (!Buttons.Problem().empty()) {
        std::printf("cannot run: %s\n", Buttons.Problem().c_str());
        return CannotRun;
    }
    Application->SetHintPause(200);
    Application->SetHintHidePause(60000);
    TTipsForm Form(40, true);
    TGridView& G = Form.G;
    QWidget* GW = G.Widget();
    G.SetFocus();
    G.SetCellFocused(GridCell(1, 0));
    Pump(200);

    // Cell (0, 1): header 17, row 0 17, so its middle is at y 17 + 17 + 8.
    const QPoint Clipped = GW->mapToGlobal(QPoint(40, 17 + 17 + 8));
    auto ShowTip = [&Clipped](int Step) {
        QCursor::setPos(Clipped - QPoint(3 + Step, 0));
        Pump(50);
        QCursor::setPos(Clipped + QPoint(Step, 0));
        return WaitFor([] { return ShownTip() != nullptr; }, 3000);
    };
    auto TipUnderPointer = [] {
        QWidget* Tip = ShownTip();
        return Tip != nullptr && Tip->geometry().contains(QCursor::pos());
    };

    // A click lands on the cell: the cursor moves there and the tip goes.
    if (!ShowTip(0)) {
        Check(false, "resting on a clipped cell shows its tip");
        return 1;
    }
    Check(TipUnderPointer(), "the tip lies under the pointer, over the cell");
    Buttons.Click(1);
    const bool Moved = WaitFor([&G] { return IsCellEqual(G.CellFocused(), GridCell(0, 1)); }, 2000);
    Check(Moved, "a click on the tip moves the grid's cursor to the cell below it (cursor at " +
                     std::to_string(G.CellFocused().Col) + "," + std::to_string(G.CellFocused().Row) + ")");
    Check(WaitFor([] { return ActiveHintWindow() == nullptr; }, 1000), "and the tip goes");
    Check(!G.Editing(), "one click opens no editor");

    // A double click there opens the editor on the cell.
    if (ShowTip(2)) {
        Check(TipUnderPointer(), "the tip is back under the pointer");
        Buttons.Click(1);
        Buttons.Click(1);
        Check(WaitFor([&G] { return G.Editing(); }, 2000), "a double click on the tip opens the cell's editor");
        Check(G.Editing() && IsCellEqual(G.EditCell(), GridCell(0, 1)), "on the cell below the tip");
        Check(WaitFor([] { return ActiveHintWindow() == nullptr; }, 1000), "and the tip goes");
    } else {
        Check(false, "the tip comes back after the click");
    }
    G.SetEditing(false);
    Pump(100);

    // The wheel over the tip scrolls the grid.
    if (ShowTip(4)) {
        const int Row = G.VisOrigin().Row;
        Buttons.Click(5);
        Check(WaitFor([&G, Row] { return G.VisOrigin().Row > Row; }, 2000),
              "the wheel on the tip scrolls the grid below it");
        Check(WaitFor([] { return ActiveHintWindow() == nullptr; }, 1000), "and the tip goes");
    } else {
        Check(false, "the tip comes back after the double click");
    }
    return Failures == 0 ? 0 : 1;
}

// --- pop-up menu and drag and drop ---------------------------------------------------------

// A mouse button event as the platform hands it to Qt: to the top-level
// window, which finds the widget under the point (and the grabs on X).
void Button(QWidget* W, QEvent::Type Type, QPoint Local, Qt::MouseButton B)
{
    QWindow* Top = W->window()->windowHandle();
    const QPoint Global = W->mapToGlobal(Local);
    QMouseEvent E(Type, QPointF(Top->mapFromGlobal(Global)), QPointF(Global), B,
                  Type == QEvent::MouseButtonRelease ? Qt::MouseButtons(Qt::NoButton) : Qt::MouseButtons(B), Qt::NoModifier);
    QGuiApplication::sendEvent(Top, &E);
}

int PopupAndDrag()
{
    TForm F(nullptr);
    F.SetBounds(40, 40, 460, 160);
    TGridView A(&F), B(&F);
    for (TGridView* G : {&A, &B}) {
        G->SetParent(&F);
        G->SetBorderStyle(bsNone);
        G->Columns()->Add()->SetWidth(90);
        G->Rows()->SetCount(4);
    }
    A.SetBounds(0, 0, 200, 140);
    B.SetBounds(240, 0, 200, 140);
    TPopupMenu Menu(nullptr);
    auto* Item = new TMenuItem(nullptr);
    Item->SetCaption("Copy");
    int Chosen = 0;
    Item->OnClick = [&Chosen](TObject*) { ++Chosen; };
    Menu.Items()->Add(Item);
    A.SetPopupMenu(&Menu);
    ShowOnScreen(F, A.Widget());
    QWidget* AW = A.Widget();

    // A right click opens the menu as a window of its own on the screen.
    const QPoint Cell(40, 17 + 17 + 8);
    QCursor::setPos(AW->mapToGlobal(Cell));
    Button(AW, QEvent::MouseButtonPress, Cell, Qt::RightButton);
    Button(AW, QEvent::MouseButtonRelease, Cell, Qt::RightButton);
    Check(WaitFor([&Menu] { return Menu.ShownMenu() != nullptr && Menu.ShownMenu()->windowHandle() != nullptr &&
                                   Menu.ShownMenu()->windowHandle()->isExposed(); }, 3000),
          "a right click shows the grid's pop-up menu");
    if (QMenu* Q = Menu.ShownMenu()) {
        Check(Q->geometry().topLeft() == AW->mapToGlobal(Cell), "at the pointer");
        // Return on the first item chooses it.
        for (int K : {Qt::Key_Down, Qt::Key_Return}) {
            QKeyEvent P(QEvent::KeyPress, K, Qt::NoModifier);
            QGuiApplication::sendEvent(Q->windowHandle(), &P);
            QKeyEvent R(QEvent::KeyRelease, K, Qt::NoModifier);
            QGuiApplication::sendEvent(Q->windowHandle(), &R);
        }
        Check(WaitFor([&Chosen] { return Chosen == 1; }, 2000), "choosing its item runs it");
        Check(WaitFor([&Menu] { return Menu.ShownMenu() == nullptr; }, 2000), "and closes the menu");
    }

    // Automatic drag from A to B: the target is found under the real pointer.
    std::string Dropped;
    A.SetDragMode(dmAutomatic);
    B.OnDragOver = [&A](TObject*, TObject* Source, int, int, TDragState, bool& Accept) { Accept = Source == &A; };
    B.OnDragDrop = [&Dropped](TObject*, TObject*, int X, int Y) { Dropped = std::to_string(X) + "," + std::to_string(Y); };
    Button(AW, QEvent::MouseButtonPress, Cell, Qt::LeftButton);
    Pump(50);
    QWidget* BW = B.Widget();
    QCursor::setPos(AW->mapToGlobal(Cell + QPoint(30, 0)));
    Pump(100);
    Check(A.Dragging(), "moving with the button held starts the drag");
    QCursor::setPos(BW->mapToGlobal(QPoint(50, 30)));
    Check(WaitFor([] { return QGuiApplication::overrideCursor() != nullptr &&
                              QGuiApplication::overrideCursor()->shape() == CursorShapeOf(crDrag); }, 2000),
          "over the target that accepts the pointer shows the drag cursor");
    Button(AW, QEvent::MouseButtonRelease, AW->mapFromGlobal(BW->mapToGlobal(QPoint(50, 30))), Qt::LeftButton);
    Check(Dropped == "50,30", "the drop lands in the target at the pointer (" + Dropped + ")");
    Check(!A.Dragging() && QGuiApplication::overrideCursor() == nullptr, "and the drag is over");
    return Failures == 0 ? 0 : 1;
}

// --- painting straight into the backing store ----------------------------------------------

// The device pixels of the grid's client area as the X server shows them.
QImage ServerClient(TGridView& G)
{
    QWidget* W = G.Widget();
    const QImage Shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const qreal S = W->devicePixelRatioF();
    const QPoint At = W->mapToGlobal(QPoint(0, 0));
    const TRect CR = G.ClientRect();
    return Shot.copy(static_cast<int>(std::lround(At.x() * S)), static_cast<int>(std::lround(At.y() * S)),
                     static_cast<int>(std::lround(CR.Right * S)), static_cast<int>(std::lround(CR.Bottom * S)));
}

long Differing(const QImage& A, const QImage& B)
{
    if (A.size() != B.size()) return -1;
    long N = 0;
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X)
            if ((A.pixel(X, Y) & 0xFFFFFF) != (B.pixel(X, Y) & 0xFFFFFF)) ++N;
    return N;
}

// A grid painted by the event loop goes straight into Qt's backing store;
// after a scroll (Qt moves the pixels on the server) and with a sizing line
// drawn outside a paint, the server shows what the grid paints, and the
// window's image fetches what the server shows.
int StorePaint()
{
    TForm F{nullptr};
    TGridView G{&F};
    F.SetBounds(40, 40, 420, 260);
    G.SetParent(&F);
    G.SetBounds(0, 0, 400, 240);
    G.SetBorderStyle(bsNone);
    for (int I = 0; I < 5; ++I) G.Columns()->Add()->SetWidth(70);
    G.Rows()->SetCount(1000);
    G.OnGetCellText = [](TObject*, TGridCell Cell, std::string& Value) {
        Value = "cell " + std::to_string(Cell.Col) + "," + std::to_string(Cell.Row);
    };
    ShowOnScreen(F, G.Widget());
    TWindowWidget* W = LiveWindow(G.Handle());
    G.Invalidate();
    Check(WaitFor([W] { return !W->Stale().isEmpty(); }, 3000), "the paint went straight into the backing store");
    const auto Painted = [&] {
        W->Image().fill(0xFF12AB34u);
        G.Invalidate();
        G.Update();
        return W->Image().copy();
    };
    // The server shows a flush some time after it was sent, later still on a
    // loaded machine: each comparison with its pixels is asked again until it
    // holds or three seconds have passed.
    const auto Settled = [](const std::function<long()>& Differ) {
        long N = -1;
        WaitFor([&] { return (N = Differ()) == 0; }, 3000);
        return N;
    };
    const auto Compare = [&](const std::string& When) {
        Pump(200);
        const long Wrong = Settled([&] { return Differing(ServerClient(G), W->Image().copy()); });
        Check(Wrong == 0, When + ": the image fetches what the server shows (" + std::to_string(Wrong) + " differ)");
        const QImage Server = ServerClient(G);
        const long Unlike = Differing(Server, Painted());
        Check(Unlike == 0, When + ": the server shows what the grid paints (" + std::to_string(Unlike) + " differ)");
        Pump(200);
    };
    Compare("shown");
    for (int I = 0; I < 3; ++I) {
        G.Invalidate();
        Pump(100);
        G.VertScrollBar()->SetPosition(G.VertScrollBar()->Position() + 1);
    }
    Compare("scrolled by a row three times");
    // A sizing line as the grid draws one while a column's edge is dragged.
    G.Invalidate();
    Pump(200);
    const QImage Before = ServerClient(G);
    TPen* Pen = G.Canvas()->Pen();
    Pen->SetColor(static_cast<TColor>(0xFFFFFF));
    Pen->SetMode(pmXor);
    G.Canvas()->MoveTo(105, 0);
    G.Canvas()->LineTo(105, 200);
    Pen->SetMode(pmCopy);
    Pump(200);
    const qreal S = G.Widget()->devicePixelRatioF();
    const int L = static_cast<int>(std::floor(105 * S + 0.5)), R = static_cast<int>(std::floor(106 * S + 0.5));
    const int B = static_cast<int>(std::floor(200 * S + 0.5));
    const long Wrong = Settled([&] {
        const QImage After = ServerClient(G);
        if (After.size() != Before.size()) return -1L;
        long N = 0;
        for (int Y = 0; Y < After.height(); ++Y)
            for (int X = 0; X < After.width(); ++X) {
                const unsigned Was = Before.pixel(X, Y) & 0xFFFFFF;
                const unsigned Want = X >= L && X < R && Y < B ? Was ^ 0xFFFFFF : Was;
                if ((After.pixel(X, Y) & 0xFFFFFF) != Want) ++N;
            }
        return N;
    });
    Check(Wrong == 0, "an xor line drawn outside a paint inverts the pixels on the server (" + std::to_string(Wrong) +
                          " differ)");
    return Failures == 0 ? 0 : 1;
}

}   // namespace

int main(int argc, char** argv)
{
    const std::map<std::string, std::function<int()>> Scenarios{
        {"tips", Tips},
        {"tip-click", TipClick},
        {"popup-and-drag", PopupAndDrag},
        {"store-paint", StorePaint},
    };
    if (argc != 2 || Scenarios.count(argv[1]) == 0) {
        std::fprintf(stderr, "usage: test_xcb_child SCENARIO\n");
        return 2;
    }
    InitToolkit(argc, argv, /*Headless=*/false);
    if (QGuiApplication::platformName() != "xcb") {
        std::printf("FAILED: the platform is %s, not xcb\n", qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    return Scenarios.at(argv[1])();
}
