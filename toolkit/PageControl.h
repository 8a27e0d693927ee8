// Page controls: a row of tabs over a stack of pages (TTabSheet), one page
// shown at a time. The tabs and the frame around the pages are Qt's tab
// widget; each page is a window of ours laid over the tab widget's page area,
// so the pages' children are ordinary controls.
#pragma once

#include "toolkit/Controls.h"

#include <memory>
#include <string>
#include <vector>

class TPageControl;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;

    std::string ClassName() const override { return "TTabSheet"; }

    // The page control the sheet is a page of: its parent, when that is one.
    TPageControl* PageControl() const;
    void SetPageControl(TPageControl* Value);
    void SetParent(TWinControl* AParent) override;

    const std::string& Caption() const { return Text(); }
    void SetCaption(const std::string& Value) { SetText(Value); }
    // A page without its tab cannot be shown by the user.
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    // Position among the page control's pages; -1 without one. Values are
    // clamped.
    int PageIndex() const;
    void SetPageIndex(int Value);

protected:
    void DispatchMessage(TMessage& Message) override;

private:
    bool FTabVisible = true;
};

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    std::string ClassName() const override { return "TPageControl"; }

    int PageCount() const { return static_cast<int>(FPages.size()); }
    TTabSheet* Pages(int Index) const { return FPages.at(static_cast<size_t>(Index)); }

    // The shown page (nullptr when there is none). Setting a page of another
    // control does nothing; nullptr hides every page.
    TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* Value);
    int ActivePageIndex() const;
    void SetActivePageIndex(int Value);

    // The pages that have a tab, in tab order; -1 for a page without one.
    int TabCount() const;
    TTabSheet* TabPage(int TabIndex) const;
    int TabIndexOf(const TTabSheet* Page) const;

    // The rectangle the pages take, in client coordinates: the tab widget's
    // page area.
    TRect DisplayRect() const;

    // After the user picked another tab, or code set another active page.
    TNotifyEvent OnChange;

protected:
    void CreateWnd() override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void Loaded() override;
    void CMFontChanged(TMessage& Message) override;

private:
    friend class TTabSheet;
    struct TImpl;

    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void MovePage(TTabSheet* Page, int Index);
    // Makes the tab widget's tabs match the pages (captions, visibility,
    // order, the current one).
    void UpdateTabs();
    void TabChanged(int TabIndex);
    void ShowActivePage();

    std::vector<TTabSheet*> FPages;   // in page order; not owned
    TTabSheet* FActivePage = nullptr;
    std::unique_ptr<TImpl> FImpl;
};
