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

#include <cstdio>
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
unsigned ScreenPixel(const QImage& Shot, int X, int Y)
{
    return Shot.pixel(X, Y) & 0xFFFFFF;
}

// --- cell tips ---------------------------------------------------------------------------

int Tips()
{
    Application->SetHintPause(200);
    Application->SetHintHidePause(60000);
    TForm F(nullptr);
    F.SetBounds(40, 40, 360, 160);
    TGridView G(&F);
    G.SetParent(&F);
    G.SetBounds(0, 0, 340, 140);
    G.SetBorderStyle(bsNone);
    G.Columns()->Add()->SetWidth(90);
    G.Columns()->Add()->SetWidth(90);
    G.Rows()->SetCount(4);
    const std::string Long = "Cell can't get all of this text in";
    G.OnGetCellText = [&Long](TObject*, TGridCell Cell, std::string& Value) {
        Value = Cell.Col == 0 && Cell.Row == 1 ? Long : "short";
    };
    G.SetShowCellTips(true);
    F.Show();
    QWidget* GW = G.Widget();
    Check(WaitFor([GW] {
              QWindow* W = GW->window()->windowHandle();
              return W != nullptr && W->isExposed();
          }, 5000),
          "the form is on the screen");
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
    F.Show();
    QWidget* AW = A.Widget();
    Check(WaitFor([AW] {
              QWindow* W = AW->window()->windowHandle();
              return W != nullptr && W->isExposed();
          }, 5000),
          "the form is on the screen");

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

}   // namespace

int main(int argc, char** argv)
{
    const std::map<std::string, std::function<int()>> Scenarios{
        {"tips", Tips},
        {"popup-and-drag", PopupAndDrag},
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
