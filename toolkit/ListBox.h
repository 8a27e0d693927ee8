// The list box: a list of text items on Qt's own list widget.
//
// It keeps the toolkit's model of a subclassed native window, as the masked
// edit does (MaskEdit.h): the control's window takes the keyboard focus and
// the mouse, every key and mouse event goes through the control's WndProc
// first, and only what reaches the default handling is handed on to the
// QListWidget inside. So a descendant can look at, change or swallow any key
// or click before the list acts on it.
#pragma once

#include "toolkit/Controls.h"

#include <memory>
#include <string>

// --- messages of list boxes -----------------------------------------------------------

enum : unsigned {
    LB_FINDSTRING = 0x018F,      // WParam: index before the first one searched (-1 or 65535: all); LParam: const char*
    LB_SELECTSTRING = 0x018C,    // as LB_FINDSTRING, and selects the item found
};

constexpr int LB_ERR = -1;

// --- TCustomListBox ------------------------------------------------------------------------

class TListWidgetHost;

// A list of text items with one selected item, on a QListWidget. Every item
// is ItemHeight pixels high. Mouse presses and drags select the item under
// the mouse; Up, Down, Page Up, Page Down, Home and End move the selection;
// a character selects the next item that starts with it; each selection the
// user makes is reported by Click (OnClick). With
// IntegralHeight the window's height is cut to a whole number of items.
class TCustomListBox : public TWinControl {
public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;

    std::string ClassName() const override { return "TCustomListBox"; }

    TStrings* Items() const;
    void SetItems(const TStrings* Value);
    // -1 when no item is selected; out-of-range values select nothing.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int ItemHeight() const;
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int Value);
    bool IntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool Value);
    // The item at a client point; with Existing false a point below the last
    // item gives the item count, else -1.
    int ItemAtPos(TPoint Pos, bool Existing) const;
    TRect ItemRect(int Index) const;
    // Measures with the list's font while there is no paint.
    TCanvas* Canvas() const { return FCanvas.get(); }
    // First item from the one after Start (-1: from the top) whose text
    // begins with Prefix, letter case ignored; wraps around once. -1 when none.
    int FindPrefix(const std::string& Prefix, int Start) const;

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // Sizes the window so that its client area is Width x Height, with room
    // for the vertical scroll bar when the items do not fit that height.
    void SetClientSize(int AWidth, int AHeight);
    // The window's client area: the border and a shown scroll bar lie
    // outside it.
    TRect ClientRect() const override;

protected:
    void CreateWnd() override;
    void DestroyWnd() override;
    void DispatchMessage(TMessage& Message) override;
    void PaintWindow(HDC DC) override;
    void WMKeyDown(TMessage& Message) override;
    void WMChar(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    void WMLButtonDown(TMessage& Message) override;
    void WMLButtonDblClk(TMessage& Message) override;
    void WMMouseMove(TMessage& Message) override;
    void WMMouseWheel(TMessage& Message) override;
    void WMLButtonUp(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMColorChanged(TMessage& Message) override;
    void WMSize(TMessage& Message) override;
    void WindowGone() override;
    // What the list box does with a focus message that reached it: it draws
    // its selection as focused from then on (a pop-up list that never has the
    // keyboard focus is sent one so that it looks active).
    void DefaultHandler(TMessage& Message) override;
    // After every change of TopIndex (the scroll bar, the wheel, a key or
    // SetTopIndex), and once more when a held scroll bar is let go. A list
    // whose items are a window of something longer moves its window here.
    virtual void TopIndexChanged() {}
    // While the mouse holds the scroll bar.
    bool ScrollTracking() const { return FScrollTracking; }

private:
    friend class TListWidgetHost;
    void ItemsChanged();
    void ApplyLook();
    void SyncWidget();
    void SelectByUser(int Index);
    int PageCount() const;
    void MakeVisible(int Index);

    std::unique_ptr<TStringList> FItems;
    std::unique_ptr<TCanvas> FCanvas;
    HDC FScreenDC = nullptr;
    std::unique_ptr<TListWidgetHost> FWidget;
    int FItemIndex = -1;
    int FTopIndex = 0;
    bool FIntegralHeight = false;
    bool FShowFocused = false;   // the selection is drawn as in a focused list
    bool FScrollTracking = false; // a press on the scroll bar is being held
};

class TListBox : public TCustomListBox {
public:
    explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
    std::string ClassName() const override { return "TListBox"; }
};
