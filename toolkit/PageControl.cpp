// TPageControl and TTabSheet on Qt's tab widget.
#include "toolkit/PageControl.h"

#include "toolkit/ControlsQt.h"

#include <QPointer>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {

// The tab widget with its page area exposed. Its own pages are empty
// stand-ins: the sheets are laid over the page area instead, so that they
// stay children of the page control.
class TTabWidget : public QTabWidget {
public:
    using QTabWidget::QTabWidget;

    // The page area as the style places it for the current tabs and size;
    // computed from the style rather than read from the stand-in pages,
    // whose geometry Qt sets only once the widget is shown.
    QRect PageArea() const
    {
        QStyleOptionTabWidgetFrame Opt;
        initStyleOption(&Opt);
        return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &Opt, this);
    }
};

}   // namespace

struct TPageControl::TImpl {
    QPointer<TTabWidget> Tabs;
    // The pages that have a tab, in tab order.
    std::vector<TTabSheet*> TabPages;
    bool Updating = false;
};

// --- TTabSheet -------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    SetControlStyle(ControlStyle() + csAcceptsControls);
    // The page control shows its active page only.
    SetVisible(false);
}

TTabSheet::~TTabSheet()
{
    if (TPageControl* P = PageControl()) P->RemovePage(this);
}

TPageControl* TTabSheet::PageControl() const
{
    return dynamic_cast<TPageControl*>(Parent());
}

void TTabSheet::SetPageControl(TPageControl* Value)
{
    SetParent(Value);
}

void TTabSheet::SetParent(TWinControl* AParent)
{
    if (AParent == Parent()) return;
    if (TPageControl* Old = PageControl()) Old->RemovePage(this);
    TWinControl::SetParent(AParent);
    if (TPageControl* New = PageControl()) New->InsertPage(this);
}

void TTabSheet::SetTabVisible(bool Value)
{
    if (Value == FTabVisible) return;
    FTabVisible = Value;
    if (TPageControl* P = PageControl()) P->UpdateTabs();
}

int TTabSheet::PageIndex() const
{
    const TPageControl* P = PageControl();
    if (P == nullptr) return -1;
    const auto It = std::find(P->FPages.begin(), P->FPages.end(), this);
    return It == P->FPages.end() ? -1 : static_cast<int>(It - P->FPages.begin());
}

void TTabSheet::SetPageIndex(int Value)
{
    if (TPageControl* P = PageControl()) P->MovePage(this, Value);
}

void TTabSheet::DispatchMessage(TMessage& Message)
{
    TWinControl::DispatchMessage(Message);
    if (Message.Msg == CM_TEXTCHANGED)
        if (TPageControl* P = PageControl()) P->UpdateTabs();
}

// --- TPageControl ----------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner), FImpl(std::make_unique<TImpl>())
{
    SetControlStyle(ControlStyle() + csAcceptsControls);
    SetColor(clBtnFace);
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl()
{
    // The tab widget goes with the window, after this part of the control:
    // removing its tabs then must not call back here. Nor must the sheets,
    // which are owned elsewhere.
    if (!FImpl->Tabs.isNull()) FImpl->Tabs->blockSignals(true);
    FPages.clear();
    FActivePage = nullptr;
}

int TPageControl::ActivePageIndex() const
{
    const auto It = std::find(FPages.begin(), FPages.end(), FActivePage);
    return It == FPages.end() ? -1 : static_cast<int>(It - FPages.begin());
}

void TPageControl::SetActivePageIndex(int Value)
{
    SetActivePage(Value >= 0 && Value < PageCount() ? FPages[static_cast<size_t>(Value)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* Value)
{
    if (Value == FActivePage) return;
    if (Value != nullptr && std::find(FPages.begin(), FPages.end(), Value) == FPages.end()) return;
    FActivePage = Value;
    ShowActivePage();
    UpdateTabs();
    if (OnChange && !ComponentState().Contains(csLoading)) OnChange(this);
}

void TPageControl::ShowActivePage()
{
    // The new page first, so that the area is never left without a page.
    if (FActivePage != nullptr) {
        FActivePage->SetBoundsRect(DisplayRect());
        FActivePage->SetVisible(true);
    }
    for (TTabSheet* P : FPages)
        if (P != FActivePage) P->SetVisible(false);
}

void TPageControl::InsertPage(TTabSheet* Page)
{
    FPages.push_back(Page);
    Page->SetBoundsRect(DisplayRect());
    if (FActivePage == nullptr) {
        FActivePage = Page;
        ShowActivePage();
    } else {
        Page->SetVisible(false);
    }
    UpdateTabs();
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    const auto It = std::find(FPages.begin(), FPages.end(), Page);
    if (It == FPages.end()) return;
    const size_t Index = static_cast<size_t>(It - FPages.begin());
    FPages.erase(It);
    if (Page == FActivePage) {
        // The page that took its place, else the one before it.
        FActivePage = FPages.empty() ? nullptr : FPages[std::min(Index, FPages.size() - 1)];
        ShowActivePage();
    }
    UpdateTabs();
}

void TPageControl::MovePage(TTabSheet* Page, int Index)
{
    const auto It = std::find(FPages.begin(), FPages.end(), Page);
    if (It == FPages.end()) return;
    FPages.erase(It);
    Index = std::clamp(Index, 0, PageCount());
    FPages.insert(FPages.begin() + Index, Page);
    UpdateTabs();
}

int TPageControl::TabCount() const
{
    return static_cast<int>(FImpl->TabPages.size());
}

TTabSheet* TPageControl::TabPage(int TabIndex) const
{
    return TabIndex >= 0 && TabIndex < TabCount() ? FImpl->TabPages[static_cast<size_t>(TabIndex)] : nullptr;
}

int TPageControl::TabIndexOf(const TTabSheet* Page) const
{
    const auto It = std::find(FImpl->TabPages.begin(), FImpl->TabPages.end(), Page);
    return It == FImpl->TabPages.end() ? -1 : static_cast<int>(It - FImpl->TabPages.begin());
}

TRect TPageControl::DisplayRect() const
{
    const TRect CR = ClientRect();
    if (FImpl->Tabs.isNull()) {
        // No window yet: the classic margins; the page area of the tab
        // widget replaces them when the window is made.
        TRect R{CR.Left + 4, CR.Top + 24, CR.Right - 4, CR.Bottom - 4};
        if (R.Right < R.Left) R.Right = R.Left;
        if (R.Bottom < R.Top) R.Bottom = R.Top;
        return R;
    }
    const QRect A = FImpl->Tabs->PageArea();
    return TRect{A.left(), A.top(), A.left() + std::max(A.width(), 0), A.top() + std::max(A.height(), 0)};
}

void TPageControl::CreateWnd()
{
    TWinControl::CreateWnd();
    if (FImpl->Tabs.isNull()) {
        auto* Tabs = new TTabWidget(Widget());
        Tabs->setDocumentMode(false);
        Tabs->setUsesScrollButtons(true);
        QObject::connect(Tabs, &QTabWidget::currentChanged, Tabs, [this](int Index) { TabChanged(Index); });
        FImpl->Tabs = Tabs;
    }
    TTabWidget* Tabs = FImpl->Tabs.data();
    const TRect CR = ClientRect();
    Tabs->setGeometry(CR.Left, CR.Top, CR.Width(), CR.Height());
    Tabs->setFont(ToQFont(*Font()));
    // The tabs take the focus as TabStop says when the window is made (a
    // description sets it before that).
    const Qt::FocusPolicy Focus = TabStop() ? Qt::TabFocus : Qt::NoFocus;
    Tabs->setFocusPolicy(Focus);
    Tabs->tabBar()->setFocusPolicy(Focus);
    // Below the sheets, which are laid over its page area.
    Tabs->lower();
    Tabs->show();
    UpdateTabs();
    Realign();
}

void TPageControl::AlignControls(TControl* AControl, TRect& Rect)
{
    if (!FImpl->Tabs.isNull()) {
        const TRect CR = ClientRect();
        FImpl->Tabs->setGeometry(CR.Left, CR.Top, CR.Width(), CR.Height());
    }
    Rect = DisplayRect();
    for (TTabSheet* P : FPages) P->SetBoundsRect(Rect);
    TWinControl::AlignControls(AControl, Rect);
}

void TPageControl::Loaded()
{
    TWinControl::Loaded();
    if (FActivePage == nullptr && !FPages.empty()) SetActivePage(FPages.front());
    UpdateTabs();
}

void TPageControl::CMFontChanged(TMessage& Message)
{
    TWinControl::CMFontChanged(Message);
    if (!FImpl->Tabs.isNull()) {
        FImpl->Tabs->setFont(ToQFont(*Font()));
        Realign();
    }
}

void TPageControl::UpdateTabs()
{
    TTabWidget* Tabs = FImpl->Tabs.data();
    FImpl->TabPages.clear();
    for (TTabSheet* P : FPages)
        if (P->TabVisible()) FImpl->TabPages.push_back(P);
    if (Tabs == nullptr) return;
    FImpl->Updating = true;
    const QSignalBlocker Block(Tabs);
    const int Count = static_cast<int>(FImpl->TabPages.size());
    while (Tabs->count() > Count) {
        QWidget* Page = Tabs->widget(Tabs->count() - 1);
        Tabs->removeTab(Tabs->count() - 1);
        delete Page;
    }
    while (Tabs->count() < Count) Tabs->addTab(new QWidget, QString());
    int Current = -1;
    for (int I = 0; I < Count; ++I) {
        TTabSheet* P = FImpl->TabPages[static_cast<size_t>(I)];
        Tabs->setTabText(I, QString::fromStdString(P->Caption()));
        if (P == FActivePage) Current = I;
    }
    if (Current >= 0) Tabs->setCurrentIndex(Current);
    FImpl->Updating = false;
}

void TPageControl::TabChanged(int TabIndex)
{
    if (FImpl->Updating || TabIndex < 0 || TabIndex >= static_cast<int>(FImpl->TabPages.size())) return;
    SetActivePage(FImpl->TabPages[static_cast<size_t>(TabIndex)]);
}
