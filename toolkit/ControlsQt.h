// The Qt side of the windowed controls, for toolkit sources only: the widget
// that is a control's window, its backing image and update region, and the
// hooks the control code calls on it (implemented in Window.cpp).
#pragma once

#include "toolkit/Controls.h"
#include "toolkit/GdiInternal.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <memory>

// The window of a TWinControl. Its client area is the widget minus the border
// (Border pixels on every side) minus the room of the shown scroll bars at
// the right and bottom edges (ScrollBarSpace); the backing image covers the
// client area from its top-left corner as far as it can be visible, and is
// what paintEvent shows. Qt events become messages of the control.
//
// The backing image is a view into a taller pixel store, with spare rows
// above and below it, so that a vertical scroll can move where the image
// starts instead of moving a screenful of pixels (ShiftImageOrigin).
//
// Client coordinates are logical pixels. The image holds the device pixels
// of the screen the window is on (its devicePixelRatio, fractional too) and
// carries that ratio, so the contexts over it draw text and lines at device
// resolution and the copy to Qt's backing store is one pixel for one. The
// image follows the window to a screen of another ratio (redrawn whole).
//
// A paint message that runs in Qt's paint event paints straight into Qt's
// backing store where it can (an image of the window's ratio, the client
// area on whole device pixels of it, no other widget over it): each pixel
// is then written once. The image is behind there (Stale) until a context
// reads or draws on it, which fetches those pixels first (SyncImage).
class TWindowWidget : public QWidget {
public:
    TWindowWidget(TWinControl* AControl, const TCreateParams& Params, QWidget* AParent);
    ~TWindowWidget() override;

    TWinControl* Control() const { return FControl; }
    // The control goes away first: no more callbacks into it.
    void Detach() { FControl = nullptr; }
    // New creation parameters for the same widget (RecreateWnd).
    void Reconfigure(const TCreateParams& Params);

    uint32_t Style() const { return FStyle; }
    uint32_t ExStyle() const { return FExStyle; }
    uint32_t ClassStyle() const { return FClassStyle; }
    int Border() const { return FBorder; }

    // The image, current everywhere: what was painted straight into Qt's
    // backing store since is fetched into it first (SyncImage).
    QImage& Image()
    {
        SyncImage(QRegion(QRect(QPoint(0, 0), FImageSize)));
        return FImage;
    }
    const QImage& Image() const { return const_cast<TWindowWidget*>(this)->Image(); }
    // The image as it is: where the store holds pixels it has not fetched
    // (Stale), the image's are out of date.
    QImage& ImageAsIs() { return FImage; }
    // Client pixels whose current values are only in Qt's backing store, at
    // the window's place there.
    const QRegion& Stale() const { return FStale; }
    // Brings the current pixels of Region (client coordinates) into the
    // image. Where the backing store may no longer hold them (the window
    // moved, the store was made again, a child widget covers them) they
    // are invalidated instead, to be painted again.
    // A child widget about to show may cover any of it (ChildrenAllowed):
    // the store still holds the pixels under it until it is painted.
    void SyncImage(const QRegion& Region, bool ChildrenAllowed = false);
    // The image's pixels of Band (client coordinates) were replaced by those
    // DX, DY away from them, as Qt's store moves its own: which of them are
    // out of date moves along.
    void MoveStale(const QRect& Band, int DX, int DY);
    // Whether a scroll of the window's pixels by Qt (QWidget::scroll) moves
    // them in the backing store's image, where SyncImage reads them: on the
    // offscreen platform; X11 moves them on the server.
    static bool StoreImageScrolls();
    // What a paint message paints on: the image, or during a paint event
    // that paints straight into Qt's backing store the window's part of it.
    QImage* PaintSurface() { return FDirect != nullptr ? FDirect : &FImage; }
    bool PaintingDirect() const { return FDirect != nullptr; }
    // The image's size in logical pixels (client coordinates).
    QSize ImageSize() const { return FImageSize; }
    // The ratio the image is drawn at.
    qreal Scale() const { return FScale; }
    // A context over the image with no clipping, kept as long as the window.
    HDC WindowDC() const { return FWindowDC; }
    // Where the window's contexts drew since the screen was last told; every
    // context made for the window records into it, except a paint message's
    // own, whose drawing stays inside the region it paints (NotePainted).
    const std::shared_ptr<TDamage>& Damage() const { return FDamage; }
    // A paint message is painting Region: it goes to the screen with the
    // next Refresh, or with the paint event the message runs in. Painted
    // straight into the backing store, it is on screen with that paint
    // event, and the image is behind there.
    void NotePainted(const QRegion& Region)
    {
        if (FDirect != nullptr) FStale += Region;
        else FPainted += Region;
    }

    // Update region in client coordinates, limited to the client area.
    QRegion UpdateRgn;
    bool EraseNeeded = false;

    // The client area becomes Width x Height. The image follows as far as
    // the client area can be visible (VisibleExtent); pixels that still fit
    // are kept and what the change uncovers is invalidated (all of it when
    // the class style redraws on that change).
    void SyncClientSize(int Width, int Height);
    int ClientWidth() const { return FClientWidth; }
    int ClientHeight() const { return FClientHeight; }
    // How much of the client area, from its top-left corner, the image
    // holds: up to the far corner of the part that the ancestors' rectangles
    // leave visible, and never more than the screen's size. A control's
    // nominal size (a panel a million pixels high on a small form) costs no
    // pixels beyond that.
    QSize VisibleExtent() const;
    void Invalidate(const QRegion& Region, bool Erase);
    // Rows Top..Bottom-1 of the image, in columns Left..Right-1 (all of
    // them for Right -1), take the pixels that were DY rows above them
    // (below for a negative DY); every other pixel keeps its value. The
    // image's origin moves in the store, so only the other pixels are
    // copied. False, with nothing changed, when it cannot be done that way
    // (DY beyond the spare rows): the caller moves the pixels.
    bool ShiftImageOrigin(int Top, int Bottom, int DY, int Left = 0, int Right = -1);
    // Something inside the border (a scroll bar) now takes more or less room:
    // the image follows the new client size and the control gets WM_SIZE.
    void ClientAreaChanged();
    // The whole window's pixels, frame included, as a control drew them on
    // WM_NCPAINT through GetWindowDC; made at the widget's size on first use.
    // Only its frame is shown; without it the standard frame is drawn.
    QImage& FrameImage()
    {
        if (GdiLogicalSize(FFrame) != size() || FFrame.devicePixelRatio() != FScale) {
            FFrame = GdiNewImage(width(), height(), FScale, 0xFFFFFFFFu);
        }
        return FFrame;
    }
    // Shows on screen what contexts drew on the image since the last time
    // (no paint message); the rest of the screen is left alone.
    void Refresh();
    // The screen's side of a scroll of the image: after Scroll's pixels
    // moved by (DX, DY) inside Clip (client coordinates, both inside the
    // client area), the pixels on
    // screen move the same way and only what the move uncovers is copied
    // from the image again. Call Refresh before the image's pixels move, so
    // that nothing drawn before the scroll is missing from the screen.
    void ScrollScreen(const QRect& Scroll, const QRect& Clip, int DX, int DY);
    // Delivers a message through the control's WndProc; exceptions go to the
    // application's handler, since they must not cross Qt's event dispatch.
    LRESULT Deliver(unsigned Msg, WPARAM WParam, LPARAM LParam);

protected:
    bool event(QEvent* E) override;
    bool eventFilter(QObject* Watched, QEvent* E) override;
    void paintEvent(QPaintEvent* E) override;
    void resizeEvent(QResizeEvent* E) override;
    void moveEvent(QMoveEvent* E) override;
    void focusInEvent(QFocusEvent* E) override;
    void focusOutEvent(QFocusEvent* E) override;
    void mousePressEvent(QMouseEvent* E) override;
    void mouseReleaseEvent(QMouseEvent* E) override;
    void mouseDoubleClickEvent(QMouseEvent* E) override;
    void mouseMoveEvent(QMouseEvent* E) override;
    void wheelEvent(QWheelEvent* E) override;
    void keyPressEvent(QKeyEvent* E) override;
    void keyReleaseEvent(QKeyEvent* E) override;
    void enterEvent(QEnterEvent* E) override;
    void leaveEvent(QEvent* E) override;
    void closeEvent(QCloseEvent* E) override;

private:
    void DeliverMouse(QMouseEvent* E, unsigned Msg);
    void ReportGeometry();
    uint32_t* StoreRow(int Row) const { return FStore.get() + static_cast<ptrdiff_t>(Row) * FStoreWidth; }
    // A new store for a Width x Height image, white, holding the pixels of
    // Pixels that fit, and the image made a view into its middle.
    void PlaceInNewStore(const QImage& Pixels, int Width, int Height);
    void ShowStoreAt(int Origin);
    // Resizes the image to VisibleExtent and invalidates what it newly
    // covers (everything when Redraw).
    void FitImage(bool Redraw);
    // The window's client area in Qt's backing store, when a paint event
    // can paint straight into it: the store is an image of the window's
    // format and ratio, the client area starts on a whole device pixel of
    // it and lies inside it, and no other widget is drawn over it.
    struct TStorePlace {
        // The image Qt paints into now; on a scaled screen Qt makes a new
        // one over the same pixels for every paint.
        QImage* Store = nullptr;
        const uchar* Bits = nullptr;
        QSize Size;
        qsizetype Stride = 0;
        QPoint Origin;   // device pixels
        bool SamePixels(const TStorePlace& P) const
        {
            return Bits == P.Bits && Size == P.Size && Stride == P.Stride && Origin == P.Origin;
        }
    };
    bool FindStorePlace(TStorePlace& Place, bool ChildrenAllowed) const;
    // A visible widget other than this window's own pop-ups covers some of
    // the client area: a child, or one stacked above the window or above
    // one of its ancestors.
    bool ClientCovered(bool ChildrenAllowed) const;

    TWinControl* FControl;
    uint32_t FStyle;
    uint32_t FExStyle;
    uint32_t FClassStyle;
    int FBorder;
    int FClientWidth = 0;
    int FClientHeight = 0;
    QImage FImage;
    QSize FImageSize;    // logical
    qreal FScale = 1;
    // The pixel store: FStoreRows rows of FStoreWidth pixels; FImage is the
    // FViewHeight rows from FOrigin on. Every view holds a reference, so a
    // copy of the image taken elsewhere keeps its store alive after the
    // window has moved on to another one.
    std::shared_ptr<uint32_t[]> FStore;
    int FStoreWidth = 0;
    int FStoreRows = 0;
    int FViewHeight = 0;
    int FOrigin = 0;
    HDC FWindowDC = nullptr;
    std::shared_ptr<TDamage> FDamage;
    QRegion FPainted;
    bool FInPaintEvent = false;
    QImage FFrame;
    QSize FFrameAsked;   // the size at which WM_NCPAINT was last sent
    // Painted straight into the backing store: FStale is where the image
    // is behind it, FStorePlace where those pixels went.
    QRegion FStale;
    TStorePlace FStorePlace;
    QImage* FDirect = nullptr;
};

// Owner of a Qt widget that lives inside a control's window and is handed
// the window's input events (an edit field, a list's scroll bar). Whatever
// the widget leaves unhandled climbs back to its parent, the window, which
// would take it in again as a second message; while a hand-over is under way
// the window's key and mouse events are dropped.
class TChildWidgetHost : public QObject {
public:
    explicit TChildWidgetHost(TWindowWidget* AWindow);
    ~TChildWidgetHost() override;

    TWindowWidget* Window() const { return FWindow.data(); }
    // Sends E to Target, which sits somewhere inside the window.
    void Forward(QObject* Target, QEvent* E);

protected:
    bool eventFilter(QObject* Watched, QEvent* E) override;

private:
    QPointer<TWindowWidget> FWindow;
    int FForwarding = 0;
};

// The live window behind Wnd, nullptr for a destroyed or unknown one.
TWindowWidget* LiveWindow(HWND Wnd);
// Width of the shown vertical bar and height of the shown horizontal bar of a
// window (the scroll bar module's answer).
QSize ScrollBarSpace(const TWindowWidget* Window);
// Border width that creation parameters give a window.
int BorderWidthOf(uint32_t Style, uint32_t ExStyle);
Qt::CursorShape CursorShapeOf(TCursor Cursor);
