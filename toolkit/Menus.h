// Menus: menu items and the pop-up menu a control shows on a right click or
// the context-menu key (TControl::PopupMenu). The pop-up is Qt's QMenu,
// built from the items each time it opens, so that changes to the items
// show the next time.
#pragma once

#include "toolkit/Classes.h"
#include "toolkit/Types.h"

#include <memory>
#include <string>
#include <vector>

class QMenu;

// One command of a menu, or a submenu when it has items of its own. A
// caption of "-" is a separator. The item owns its sub-items.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    std::string ClassName() const override { return "TMenuItem"; }

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value) { FCaption = Value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value) { FChecked = Value; }

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
    // Takes ownership of Item and appends it.
    void Add(TMenuItem* Item);
    TMenuItem* Parent() const { return FParent; }

    // What choosing the item does: fires OnClick.
    virtual void Click();

    TNotifyEvent OnClick;

private:
    std::string FCaption;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    TMenuItem* FParent = nullptr;
    std::vector<std::unique_ptr<TMenuItem>> FItems;
};

// A menu that pops up at a point of the screen.
class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    std::string ClassName() const override { return "TPopupMenu"; }

    // The items of the menu (the root item's sub-items).
    TMenuItem* Items() const { return FItems.get(); }

    // The control whose right click or context-menu key opened the menu.
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }

    // Fires OnPopup, then shows the menu with its top-left corner at the
    // screen point (X, Y); returns at once, the menu stays until an item is
    // chosen or it is dismissed. A menu without a visible item shows nothing.
    virtual void Popup(int X, int Y);
    // The Qt menu while it is shown, nullptr otherwise (for programs and tests).
    QMenu* ShownMenu() const;
    // Closes the menu when it is shown.
    void CloseMenu();

    TNotifyEvent OnPopup;

private:
    std::unique_ptr<TMenuItem> FItems;
    TComponent* FPopupComponent = nullptr;
    std::unique_ptr<QMenu> FMenu;
};
