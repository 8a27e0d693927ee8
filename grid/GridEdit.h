// The in-place editor of the grid and its drop-down list.
//
// TCustomGridEdit is a masked edit that the grid lays over the cursor cell
// while editing. It takes everything it shows from the grid (text, mask,
// maximum length, read-only state, colours, font, position and edit style),
// sends navigation keys on to the grid, asks the grid before every change
// and reports every change. With a button style it draws an edit button at
// its right end: three dots (geEllipsis, pressing it is reported to the
// host) or a drop-down arrow (gePickList, geDataList) that opens a
// TGridListBox under the editor. geUserDefine keeps the button's room free
// for a descendant that draws and handles it.
//
// The editor code lives in GridEdit.cpp (keys, mouse, button, contents and
// placement) and GridEditList.cpp (the drop-down list); the grid's side of
// editing in GridEditing.cpp.
#pragma once

#include "grid/GridView.h"
#include "toolkit/ListBox.h"
#include "toolkit/MaskEdit.h"

#include <string>

class TGridListBox;

// The in-place editor with its properties open to subclasses; the grid makes
// it through GetEditClass and shows it over the cell being edited.
class TCustomGridEdit : public TCustomMaskEdit {
public:
    // A hidden editor with no grid; the grid sets itself as Grid.
    explicit TCustomGridEdit(TComponent* AOwner);
    ~TCustomGridEdit() override;

    std::string ClassName() const override { return "TCustomGridEdit"; }

    // The owning grid; every call into the grid is skipped while it is
    // nullptr, and the editor then behaves as a plain masked edit.
    TCustomGridView* Grid() const { return FGrid; }
    void SetGrid(TCustomGridView* Value) { FGrid = Value; }
    // Message time of the grid's last left-button press (set by the grid's
    // mouse handling): a quick press on the editor after it becomes a double
    // click of the editor.
    long ClickTime() const { return FClickTime; }
    void SetClickTime(long Value) { FClickTime = Value; }

    // The button the editor carries; a read-only grid keeps it plain.
    TGridEditStyle EditStyle() const { return FEditStyle; }
    void SetEditStyle(TGridEditStyle Value);
    // Whether the text keeps line breaks (Ctrl+Return adds one) and whether
    // lines break at the text area's width, as the edited column says.
    bool WantReturns() const { return FWantReturns; }
    // Whether lines break at the text area's width, as the edited column says.
    bool WordWrap() const { return FWordWrap; }
    // A changed value makes a new window (lines then break, or stop breaking,
    // at the text area's width).
    void SetWordWrap(bool Value);
    // How many items the drop-down list shows at once.
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int Value) { FDropDownCount = Value; }
    // Whether the drop-down list is open.
    bool DropListVisible() const { return FDropListVisible; }
    // The list of the current drop-down (nullptr before the first one).
    TWinControl* ActiveList() const { return FActiveList; }
    // The editor's own list, created by the first drop-down.
    TGridListBox* PickList() const { return FPickList; }
    // The width of the edit button (0 for a plain editor).
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int Value);
    // Whether the button is drawn pressed.
    bool ButtonPressed() const { return FButtonPressed; }
    // Whether a press on the button is being followed.
    bool ButtonTracking() const { return FButtonTracking; }
    // True while the editor hands the focus back to the grid (Hide): the
    // grid's focus handling then leaves its cursor alone.
    bool Defocusing() const { return FDefocusing; }

    // Shows the editor over the grid's EditCell and makes the grid editing.
    void Show();
    // Hides it and ends the grid's editing flag; the text is not applied.
    void Hide();
    // Places the editor over the edit cell (ScrollCaret: the caret is brought
    // into view).
    virtual void UpdateBounds(bool ScrollCaret);
    // Takes the colour and font OnGetCellColors gives the edit cell.
    virtual void UpdateColors();
    // Loads what the edit cell says: read-only state, maximum length, line
    // breaks, alignment, mask and text.
    virtual void UpdateContents();
    // Takes the edit cell's style (its button); a read-only grid keeps it
    // plain.
    virtual void UpdateStyle();
    // (Width - ButtonWidth, 0, Width, Height) in the editor's client area.
    TRect GetButtonRect() const;
    // Reports the button press to the grid (OnEditButtonPress).
    void ButtonPress();
    // Asks the grid for the value after the current text (OnEditSelectNext).
    void SelectNext();
    // No selection, the caret after the last character.
    void Deselect();
    // Opens the drop-down list under the editor.
    void DropDown();
    // Closes the list; with Accept the chosen item goes into the text.
    virtual void CloseUp(bool Accept);

    // Only a shown window takes the focus.
    void SetFocus() override;
    // The editor and the grid under it repaint together.
    void Invalidate() override;

protected:
    // The drop-down list's window: the grid's list box for a pick list; a
    // data-aware editor gives its lookup list.
    virtual TWinControl* GetDropList();
    // Draws the button (three dots, or the drop-down arrow) as it stands.
    virtual void PaintButton(HDC DC);
    // The drop-down list around its opening: UpdateList sets it up (parent,
    // font, the mouse release), UpdateListBounds places it
    // (OnGetEditListBounds), UpdateListItems fills it (OnGetEditList) and
    // selects the first item the text starts; on closing, UpdateListValue
    // puts the chosen item into the text when Accept (OnEditCloseUp may
    // refuse).
    virtual void UpdateList();
    virtual void UpdateListBounds();
    virtual void UpdateListItems();
    virtual void UpdateListValue(bool Accept);
    // The mouse on the button: pressed, followed (drawn pressed while over it)
    // and let go; a list's mouse release closes the drop-down.
    void StartButtonTracking(int X, int Y);
    // Follows the mouse over the pressed button.
    void StepButtonTracking(int X, int Y);
    // Lets the button go.
    void StopButtonTracking();
    // A left release in the list closes it, taking the chosen item when the
    // release is inside the list.
    void ListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    bool EditCanModify() override;
    void WndProc(TMessage& Message) override;
    void CreateParams(TCreateParams& Params) override;
    void PaintWindow(HDC DC) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Change() override;
    void DblClick() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMGetDlgCode(TMessage& Message) override;
    // With nothing selected a copy takes the whole text: an editor that is
    // always open (the inspector's) would otherwise leave no way to copy
    // the cursor cell from the keyboard.
    void WMCopy(TMessage& Message) override;
    void WMCancelMode(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    void CMCancelMode(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMShowingChanged(TMessage& Message) override;

private:
    // The list keys of a drop-down style and the Ctrl+Return action; true
    // when the message is consumed.
    bool HandleEditKeys(TMessage& Message);
    bool InButton(int X, int Y) const;

    TCustomGridView* FGrid = nullptr;
    long FClickTime = 0;
    TGridEditStyle FEditStyle = geSimple;
    bool FWantReturns = false;
    bool FWordWrap = false;
    int FDropDownCount = 8;
    bool FDropListVisible = false;
    TGridListBox* FPickList = nullptr;   // owned by the editor
    TWinControl* FActiveList = nullptr;  // kept valid by removal notification
    int FButtonWidth = 0;
    bool FButtonTracking = false;
    bool FButtonPressed = false;
    bool FDefocusing = false;
    bool FClosingUp = false;   // CloseUp is running (the capture's release may ask again)
};

// The editor the grid creates by default.
class TGridEdit : public TCustomGridEdit {
public:
    // Made by the grid; not made directly.
    explicit TGridEdit(TComponent* AOwner) : TCustomGridEdit(AOwner) {}
    std::string ClassName() const override { return "TGridEdit"; }
};

// The editor class of T (see TGridEditClass).
template <class T>
TCustomGridEdit* NewGridEdit(TComponent* AOwner)
{
    return new T(AOwner);
}

// The drop-down list of the editor: a pop-up window that lies over
// everything, never takes the focus from the editor, draws its selection as
// focused, searches its items by the characters typed in the editor and
// closes the drop-down when the mouse is released.
class TGridListBox : public TCustomListBox {
public:
    // A hidden list with no grid; the editor makes it on the first drop-down.
    explicit TGridListBox(TComponent* AOwner);
    std::string ClassName() const override { return "TGridListBox"; }

    // The grid whose editor the list serves (its font and OnEditCloseUp).
    TCustomGridView* Grid() const { return FGrid; }
    void SetGrid(TCustomGridView* Value) { FGrid = Value; }
    // The prefix typed so far (at most 32 characters; it expires 2 seconds
    // after the last character).
    const std::string& SearchText() const { return FSearchText; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void KeyPress(char32_t& Key) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TCustomGridView* FGrid = nullptr;
    std::string FSearchText;
    unsigned FSearchTime = 0;
};
