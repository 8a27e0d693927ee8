// Menus on Qt's QMenu: the items become actions when the menu opens; an
// action that is triggered runs its item's Click once the menu has closed.
#include "toolkit/Menus.h"

#include "toolkit/Forms.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMetaObject>

// --- TMenuItem -------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() = default;

void TMenuItem::Add(TMenuItem* Item)
{
    if (Item == nullptr) return;
    Item->FParent = this;
    FItems.emplace_back(Item);
}

void TMenuItem::Click()
{
    if (FEnabled && OnClick) OnClick(this);
}

// --- TPopupMenu ------------------------------------------------------------------------

namespace {

void AddItems(QMenu* Menu, TMenuItem* Parent)
{
    for (int I = 0; I < Parent->Count(); ++I) {
        TMenuItem* Item = Parent->Items(I);
        if (!Item->Visible()) continue;
        if (Item->Caption() == "-") {
            Menu->addSeparator();
            continue;
        }
        const QString Caption = QString::fromStdString(Item->Caption());
        if (Item->Count() > 0) {
            QMenu* Sub = Menu->addMenu(Caption);
            Sub->setEnabled(Item->Enabled());
            AddItems(Sub, Item);
            continue;
        }
        QAction* A = Menu->addAction(Caption);
        A->setEnabled(Item->Enabled());
        A->setCheckable(Item->Checked());
        A->setChecked(Item->Checked());
        // The item runs after the menu is gone: its handler may open a box
        // or free the menu.
        QObject::connect(A, &QAction::triggered, Menu, [Item] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [Item] {
                    try {
                        Item->Click();
                    } catch (...) {
                        Application->HandleException(Item);
                    }
                },
                Qt::QueuedConnection);
        });
    }
}

}   // namespace

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int X, int Y)
{
    if (OnPopup) OnPopup(this);
    CloseMenu();
    auto Menu = std::make_unique<QMenu>();
    AddItems(Menu.get(), FItems.get());
    if (Menu->actions().isEmpty()) return;
    FMenu = std::move(Menu);
    FMenu->popup(QPoint(X, Y));
}

QMenu* TPopupMenu::ShownMenu() const
{
    return FMenu && FMenu->isVisible() ? FMenu.get() : nullptr;
}

void TPopupMenu::CloseMenu()
{
    if (FMenu) FMenu->close();
    // Deleted later: this may run inside one of the menu's own events.
    if (FMenu) FMenu.release()->deleteLater();
}
