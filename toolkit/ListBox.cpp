// The list box on a QListWidget. The control's window takes every mouse and
// key message; the default handling selects items itself and hands presses
// on the scroll bar to Qt's scroll bar.
#include "toolkit/ListBox.h"

#include "toolkit/ControlsQt.h"
#include "toolkit/GraphicsQt.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace {

// System colours are resolved to RGB first, since Qt knows nothing of TColor's symbolic values.
QColor ListColor(TColor C)
{
    return QColor::fromRgb(ColorRefToRgb32(static_cast<COLORREF>(ColorToRGB(C))));
}

}   // namespace

// The QListWidget inside a list box's window: it shows the items and the
// selection, scrolls by whole items and never takes the focus or the mouse.
class TListWidgetHost : public TChildWidgetHost {
public:
    TListWidgetHost(TCustomListBox* AOwner, TWindowWidget* AWindow) : TChildWidgetHost(AWindow), FOwner(AOwner)
    {
        auto* L = new QListWidget(AWindow);
        L->setFrameShape(QFrame::NoFrame);
        L->setFocusPolicy(Qt::NoFocus);
        L->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        L->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        L->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        L->setSelectionMode(QAbstractItemView::SingleSelection);
        L->setUniformItemSizes(true);
        L->setSpacing(0);
        L->setAttribute(Qt::WA_TransparentForMouseEvents);
        L->setContextMenuPolicy(Qt::NoContextMenu);
        QObject::connect(L->verticalScrollBar(), &QScrollBar::valueChanged, this,
                         [this](int V) {
                             if (V == FOwner->FTopIndex) return;
                             FOwner->FTopIndex = V;
                             FOwner->TopIndexChanged();
                         });
        L->show();
        FList = L;
    }
    ~TListWidgetHost() override { delete FList.data(); }

    QListWidget* List() const { return FList.data(); }
    bool Alive() const { return !FList.isNull(); }

private:
    TCustomListBox* FOwner;
    QPointer<QListWidget> FList;
};

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TStringList>()), FCanvas(std::make_unique<TCanvas>())
{
    FScreenDC = GetScreenDC();
    FCanvas->SetHandle(FScreenDC);
    // Every change to the strings arrives at ItemsChanged, which brings the selection, the scroll
    // position and the widget into line with them.
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
    SetBounds(Left(), Top(), 121, 97);
    SetColor(clWindow);
    SetParentColor(false);
    SetTabStop(true);
}

TCustomListBox::~TCustomListBox()
{
    SetDestroying();
    // The callback is cut first, so nothing done to the strings during destruction can reach
    // ItemsChanged.
    FItems->OnChange = nullptr;
    DestroyHandle();
    FWidget.reset();
    // The canvas lets go of the screen context before it is released.
    FCanvas->SetHandle(nullptr);
    ReleaseScreenDC(FScreenDC);
}

TStrings* TCustomListBox::Items() const
{
    return FItems.get();
}

void TCustomListBox::SetItems(const TStrings* Value)
{
    FItems->Assign(Value);
}

int TCustomListBox::ItemHeight() const
{
    // The result is at least 1 because PageCount, ItemAtPos and SetBounds divide by it.
    return std::max(FontMetrics(*Font()).height(), 1);
}

void TCustomListBox::SetItemIndex(int Value)
{
    // An index out of range means "no selection" and is stored as -1, not rejected.
    if (Value < 0 || Value >= FItems->Count()) Value = -1;
    if (Value == FItemIndex) return;
    FItemIndex = Value;
    // Setting the index from code updates the display without calling Click; SelectByUser adds
    // that for user actions.
    SyncWidget();
    if (Value >= 0) MakeVisible(Value);
}

void TCustomListBox::SetTopIndex(int Value)
{
    Value = std::clamp(Value, 0, std::max(FItems->Count() - 1, 0));
    const bool Changed = Value != FTopIndex;
    FTopIndex = Value;
    if (FWidget && FWidget->Alive()) FWidget->List()->verticalScrollBar()->setValue(Value);
    if (Changed) TopIndexChanged();
}

void TCustomListBox::SetIntegralHeight(bool Value)
{
    if (Value == FIntegralHeight) return;
    FIntegralHeight = Value;
    // Setting the present bounds again sends them through the rounding in SetBounds.
    SetBounds(Left(), Top(), Width(), Height());
}

int TCustomListBox::PageCount() const
{
    // A partly visible last row is not counted, and a box lower than one row still has a page of
    // 1.
    return std::max(ClientRect().Height() / ItemHeight(), 1);
}

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const
{
    const TRect CR = ClientRect();
    if (Pos.X < CR.Left || Pos.X >= CR.Right || Pos.Y < CR.Top) return -1;
    // With FTopIndex 3 and rows 16 high, Y = 40 falls on item 3 + 40 / 16 = 5.
    const int Index = FTopIndex + Pos.Y / ItemHeight();
    if (Index < FItems->Count() && Pos.Y < CR.Bottom) return Index;
    // Below the last item the caller gets -1 when it wants an existing item, otherwise Count, the
    // place where a new item would go.
    return Existing ? -1 : FItems->Count();
}

TRect TCustomListBox::ItemRect(int Index) const
{
    const int H = ItemHeight();
    // Items scrolled off the top get negative coordinates; the result is not clipped to the client
    // area.
    const int Top = (Index - FTopIndex) * H;
    return TRect{0, Top, ClientRect().Right, Top + H};
}

int TCustomListBox::FindPrefix(const std::string& Prefix, int Start) const
{
    const int N = FItems->Count();
    if (N == 0) return -1;
    const QString P = QString::fromStdString(Prefix);
    // 65535 is the 16-bit form of -1: search from the top.
    if (Start < 0 || Start >= N || Start == 65535) Start = -1;
    // The search begins after Start, wraps round and tests Start itself last: with 5 items and
    // Start 3 the order is 4, 0, 1, 2, 3. With Start -1 it is 0 to 4.
    for (int K = 1; K <= N; ++K) {
        const int I = (Start + K) % N;
        if (QString::fromStdString(FItems->Get(I)).startsWith(P, Qt::CaseInsensitive)) return I;
    }
    return -1;
}

void TCustomListBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (FIntegralHeight) {
        // The client area holds whole items only (at least one).
        const int Frame = Height() - TWinControl::ClientRect().Height();
        const int H = ItemHeight();
        // With a frame of 4 and rows of 16, a height of 97 leaves 93 for the client, which holds 5
        // rows, so the control becomes 4 + 80 = 84 high.
        const int Client = std::max(AHeight - Frame, 0);
        AHeight = Frame + std::max(Client / H, 1) * H;
    }
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomListBox::SetClientSize(int AWidth, int AHeight)
{
    const int FrameW = Width() - TWinControl::ClientRect().Width();
    const int FrameH = Height() - TWinControl::ClientRect().Height();
    // The scroll bar takes its width out of ClientRect, so when the items will not fit in AHeight
    // the control is made wider by that amount to leave AWidth for the items.
    const bool Bar = FItems->Count() * ItemHeight() > AHeight;
    SetBounds(Left(), Top(), AWidth + FrameW + (Bar ? GetSystemMetrics(SM_CXVSCROLL) : 0), AHeight + FrameH);
}

TRect TCustomListBox::ClientRect() const
{
    TRect R = TWinControl::ClientRect();
    // The bar's strip is excluded as soon as the items are taller than the window. Code that needs
    // the strip too, such as the widget's geometry, calls TWinControl::ClientRect instead.
    if (FItems->Count() * ItemHeight() > R.Height()) R.Right = std::max(R.Right - GetSystemMetrics(SM_CXVSCROLL), 0);
    return R;
}

void TCustomListBox::ItemsChanged()
{
    // The selection is held by position, so it is dropped only when that position no longer
    // exists.
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    if (FWidget && FWidget->Alive()) {
        QListWidget* L = FWidget->List();
        L->clear();
        for (int I = 0; I < FItems->Count(); ++I) {
            auto* Item = new QListWidgetItem(QString::fromStdString(FItems->Get(I)), L);
            // The row height must equal ItemHeight, because ItemAtPos, ItemRect and PageCount
            // calculate with it and do not ask the widget.
            Item->setSizeHint(QSize(L->viewport()->width(), ItemHeight()));
        }
    }
    FTopIndex = std::clamp(FTopIndex, 0, std::max(FItems->Count() - 1, 0));
    SyncWidget();
}

void TCustomListBox::SyncWidget()
{
    if (!FWidget || !FWidget->Alive()) return;
    QListWidget* L = FWidget->List();
    L->setCurrentRow(FItemIndex, QItemSelectionModel::ClearAndSelect);
    if (FItemIndex < 0) L->clearSelection();
    L->verticalScrollBar()->setValue(FTopIndex);
}

void TCustomListBox::MakeVisible(int Index)
{
    // The list scrolls no further than needed. With top 2 and a page of 5, item 9 gives top 9 - 5
    // + 1 = 5, which shows items 5 to 9.
    if (Index < FTopIndex) SetTopIndex(Index);
    else if (Index >= FTopIndex + PageCount()) SetTopIndex(Index - PageCount() + 1);
}

void TCustomListBox::SelectByUser(int Index)
{
    if (FItems->Count() == 0) return;
    // Clamping lets the key handlers pass positions beyond either end, such as Cur - 1 at the
    // first item.
    Index = std::clamp(Index, 0, FItems->Count() - 1);
    // Choosing the selected item again does nothing, so Click is called only for a real change.
    if (Index == FItemIndex) return;
    SetItemIndex(Index);
    Click();
}

// --- window ------------------------------------------------------------------------------------

void TCustomListBox::CreateWnd()
{
    TWinControl::CreateWnd();
    TWindowWidget* W = LiveWindow(Handle());
    if (W == nullptr) return;
    // The host is tied to one window. If the control has received a new window, or Qt has
    // destroyed the list widget, it is built again.
    if (!FWidget || !FWidget->Alive() || FWidget->Window() != W) {
        FWidget.reset();
        FWidget = std::make_unique<TListWidgetHost>(this, W);
    }
    const TRect CR = TWinControl::ClientRect();
    // The widget covers the full client area, scroll bar strip included, and is shifted by the
    // border that the window draws around it.
    FWidget->List()->setGeometry(W->Border(), W->Border(), CR.Width(), CR.Height());
    ApplyLook();
    // A new widget is empty, so the strings, the selection and the scroll position are loaded into
    // it here.
    ItemsChanged();
}

void TCustomListBox::ApplyLook()
{
    if (!FWidget || !FWidget->Alive()) return;
    QListWidget* L = FWidget->List();
    L->setFont(ToQFont(*Font()));
    QPalette P = L->palette();
    for (QPalette::ColorGroup G : {QPalette::Active, QPalette::Inactive}) {
        P.setColor(G, QPalette::Base, ListColor(Color()));
        P.setColor(G, QPalette::Text, ListColor(Font()->Color()));
    }
    // Once the control has had the focus, the selection keeps its active colours even when Qt
    // draws the widget with the inactive group.
    if (FShowFocused) {
        P.setColor(QPalette::Inactive, QPalette::Highlight, P.color(QPalette::Active, QPalette::Highlight));
        P.setColor(QPalette::Inactive, QPalette::HighlightedText, P.color(QPalette::Active, QPalette::HighlightedText));
    }
    L->setPalette(P);
}

void TCustomListBox::DestroyWnd()
{
    // The host goes before the window, while the list widget's parent still exists.
    FWidget.reset();
    TWinControl::DestroyWnd();
}

void TCustomListBox::WindowGone()
{
    FWidget.reset();
}

// --- messages ---------------------------------------------------------------------------------

void TCustomListBox::DispatchMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case LB_FINDSTRING:
    case LB_SELECTSTRING: {
        const char* P = reinterpret_cast<const char*>(Message.LParam);
        // The low word is read as a signed number, so 0xFFFF becomes -1 and the search starts at
        // the top.
        const int Start = static_cast<int>(static_cast<int16_t>(LOWORD(Message.WParam)));
        // A null pointer counts as an empty prefix, which matches the first item tried.
        const int Found = FindPrefix(P != nullptr ? std::string(P) : std::string(), Start);
        if (Message.Msg == LB_SELECTSTRING && Found >= 0) SetItemIndex(Found);
        Message.Result = Found;
        break;
    }
    default: TWinControl::DispatchMessage(Message); break;
    }
}

void TCustomListBox::DefaultHandler(TMessage& Message)
{
    // The message ends here and is not passed on to the base handler.
    if (Message.Msg == WM_SETFOCUS) {
        FShowFocused = true;
        ApplyLook();
        Message.Result = 0;
        return;
    }
    TWinControl::DefaultHandler(Message);
}

void TCustomListBox::PaintWindow(HDC DC)
{
    ::FillRect(DC, TWinControl::ClientRect(), Brush()->Handle());
}

void TCustomListBox::WMKeyDown(TMessage& Message)
{
    TWinControl::WMKeyDown(Message);
    const uint16_t Key = static_cast<uint16_t>(Message.WParam);
    // The key is read after the base class has run, so one that was set to 0 there moves nothing.
    if (Key == 0 || FItems->Count() == 0) return;
    const int Page = PageCount();
    const int Cur = FItemIndex;
    switch (Key) {
    // With no selection, the arrow and page keys all start at the first item.
    case VK_UP: SelectByUser(Cur < 0 ? 0 : Cur - 1); break;
    case VK_DOWN: SelectByUser(Cur < 0 ? 0 : Cur + 1); break;
    // A page step is one less than the page, so one row of context remains: with a page of 5, item
    // 10 leads to item 6.
    case VK_PRIOR: SelectByUser(Cur < 0 ? 0 : Cur - (Page - 1)); break;
    case VK_NEXT: SelectByUser(Cur < 0 ? 0 : Cur + (Page - 1)); break;
    case VK_HOME: SelectByUser(0); break;
    case VK_END: SelectByUser(FItems->Count() - 1); break;
    default: break;
    }
}

void TCustomListBox::WMChar(TMessage& Message)
{
    TWinControl::WMChar(Message);
    const char32_t Key = static_cast<char32_t>(Message.WParam);
    // Control characters and DEL are not search text.
    if (Key < 32 || Key == 127) return;
    const char32_t Ch[2] = {Key, 0};
    // Searching from the current item makes a repeated letter step through the items that begin
    // with it, wrapping at the end.
    const int Found = FindPrefix(QString::fromUcs4(Ch, 1).toStdString(), FItemIndex);
    if (Found >= 0) SelectByUser(Found);
}

void TCustomListBox::WMSetFocus(TMessage& Message)
{
    TWinControl::WMSetFocus(Message);
    // The default handling is called explicitly so that the focused colours are applied.
    DefaultHandler(Message);
}

void TCustomListBox::WMKillFocus(TMessage& Message)
{
    TWinControl::WMKillFocus(Message);
}

void TCustomListBox::WMLButtonDown(TMessage& Message)
{
    TWinControl::WMLButtonDown(Message);
    const TWMMouse M(Message);
    const TRect CR = ClientRect();
    // The strip between the two right edges is the scroll bar. When all items fit, both edges
    // coincide and the test fails.
    if (M.XPos >= CR.Right && M.XPos < TWinControl::ClientRect().Right && FWidget && FWidget->Alive()) {
        // The press is on the scroll bar: Qt's scroll bar follows it.
        FScrollTracking = true;
        QScrollBar* Bar = FWidget->List()->verticalScrollBar();
        TWindowWidget* W = FWidget->Window();
        // Mouse positions are relative to the client area, while the widget's coordinates begin at
        // the outer edge, hence the added border.
        const QPoint WP(M.XPos + W->Border(), M.YPos + W->Border());
        QMouseEvent E(QEvent::MouseButtonPress, Bar->mapFrom(W, WP), W->mapToGlobal(WP), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        FWidget->Forward(Bar, &E);
        return;
    }
    // A press on the empty space below the items gives -1 and leaves the selection alone.
    const int I = ItemAtPos(M.Pos(), true);
    if (I >= 0) SelectByUser(I);
}

void TCustomListBox::WMLButtonDblClk(TMessage& Message)
{
    TWinControl::WMLButtonDblClk(Message);
    const int I = ItemAtPos(TWMMouse(Message).Pos(), true);
    if (I >= 0) SelectByUser(I);
}

void TCustomListBox::WMMouseMove(TMessage& Message)
{
    TWinControl::WMMouseMove(Message);
    const TWMMouse M(Message);
    // Moves matter only during a drag that this control has captured.
    if (!(M.Keys & MK_LBUTTON) || !MouseCapture()) return;
    if (FScrollTracking && FWidget && FWidget->Alive()) {
        QScrollBar* Bar = FWidget->List()->verticalScrollBar();
        TWindowWidget* W = FWidget->Window();
        const QPoint WP(M.XPos + W->Border(), M.YPos + W->Border());
        // A move event names no button of its own; the held left button appears only in the set of
        // pressed buttons.
        QMouseEvent E(QEvent::MouseMove, Bar->mapFrom(W, WP), W->mapToGlobal(WP), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        FWidget->Forward(Bar, &E);
        return;
    }
    // Dragging selects the item under the mouse; above or below the items
    // the selection moves on by one, scrolling the list.
    const TRect CR = ClientRect();
    // With top 4 this selects item 3, and MakeVisible then scrolls up by one row; at the top it
    // stays at item 0.
    if (M.YPos < CR.Top) SelectByUser(std::max(FTopIndex - 1, 0));
    else if (M.YPos >= CR.Bottom) SelectByUser(std::min(FTopIndex + PageCount(), FItems->Count() - 1));
    else {
        // X is limited to the client area, so a drag that strays sideways still selects the row at
        // that height.
        const int I = ItemAtPos(TPoint{std::clamp(M.XPos, CR.Left, CR.Right - 1), M.YPos}, true);
        if (I >= 0) SelectByUser(I);
    }
}

void TCustomListBox::WMLButtonUp(TMessage& Message)
{
    if (FScrollTracking && FWidget && FWidget->Alive()) {
        FScrollTracking = false;
        const TWMMouse M(Message);
        QScrollBar* Bar = FWidget->List()->verticalScrollBar();
        TWindowWidget* W = FWidget->Window();
        const QPoint WP(M.XPos + W->Border(), M.YPos + W->Border());
        QMouseEvent E(QEvent::MouseButtonRelease, Bar->mapFrom(W, WP), W->mapToGlobal(WP), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
        FWidget->Forward(Bar, &E);
        TopIndexChanged();
    }
    TWinControl::WMLButtonUp(Message);
}

void TCustomListBox::WMMouseWheel(TMessage& Message)
{
    const TWMMouseWheel M(Message);
    // One notch of 120 scrolls three rows, upwards when positive. The division drops fractions, so
    // a delta of 60 does not scroll; SetTopIndex limits the result.
    SetTopIndex(FTopIndex - M.WheelDelta / 120 * 3);
    Message.Result = 1;
}

void TCustomListBox::CMFontChanged(TMessage& Message)
{
    TWinControl::CMFontChanged(Message);
    ApplyLook();
    // Row height comes from the font, so the items are built again with new size hints.
    ItemsChanged();
    FCanvas->Font()->Assign(Font());
}

void TCustomListBox::CMColorChanged(TMessage& Message)
{
    TWinControl::CMColorChanged(Message);
    ApplyLook();
}

void TCustomListBox::WMSize(TMessage& Message)
{
    TWinControl::WMSize(Message);
    if (FWidget && FWidget->Alive() && FWidget->Window() != nullptr) {
        const TRect CR = TWinControl::ClientRect();
        // The list widget has no layout to resize it, so it is fitted to the window by hand.
        FWidget->List()->setGeometry(FWidget->Window()->Border(), FWidget->Window()->Border(), CR.Width(), CR.Height());
    }
}
