// Forms: top-level windows whose components come from a form description.
//
// A form is created in two steps, as the classic toolkit does it:
//   1. the constructor of the concrete form reads its description: the
//      components are created, their properties set, their events bound,
//      and every component's after-loading step (Loaded) runs;
//   2. AfterConstruction fires OnCreate (DoCreate), so that the handler
//      sees every component fully loaded.
// CreateForm does both; code that creates a form with new calls
// AfterConstruction itself.
//
// Bounds: a form's Left, Top, Width and Height as a control are those of its
// client area, which is what the Qt top-level widget measures. A form
// description stores the outer bounds (frame and caption bar included), as
// the designer measured them; OuterLeft ... OuterHeight convert with the
// design-time frame below.
#pragma once

#include "toolkit/Controls.h"

#include <string>

// Asked before a form closes; clearing CanClose keeps it open.
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A top-level window whose components come from a form description.
class TForm : public TWinControl {
public:
    // An empty, hidden form; a subclass reads its description in its own
    // constructor (ReadComponentText) and CreateForm runs AfterConstruction.
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    std::string ClassName() const override { return "TForm"; }

    // The design-time frame: a sizeable border on every side and a caption
    // bar above the client area.
    static constexpr int FrameBorder = 4;
    static constexpr int FrameCaption = 19;

    // The title of the window (the control's Text).
    const std::string& Caption() const { return Text(); }
    void SetCaption(const std::string& Value) { SetText(Value); }

    // The window's bounds with the design-time frame, as a form description
    // stores them.
    int OuterLeft() const { return Left() - FrameBorder; }
    int OuterTop() const { return Top() - FrameBorder - FrameCaption; }
    int OuterWidth() const { return Width() + 2 * FrameBorder; }
    int OuterHeight() const { return Height() + 2 * FrameBorder + FrameCaption; }
    // Computed in 64 bits: the frame added to a value at the end of the int
    // range must not overflow before the bounds clamp it.
    void SetOuterLeft(int Value) { SetLeft(ClampBounds(int64_t{Value} + FrameBorder)); }
    void SetOuterTop(int Value) { SetTop(ClampBounds(int64_t{Value} + FrameBorder + FrameCaption)); }
    void SetOuterWidth(int Value) { SetWidth(ClampBounds(int64_t{Value} - 2 * FrameBorder)); }
    void SetOuterHeight(int Value) { SetHeight(ClampBounds(int64_t{Value} - 2 * FrameBorder - FrameCaption)); }
    void SetClientWidth(int Value) { SetWidth(Value); }
    void SetClientHeight(int Value) { SetHeight(Value); }

    // A form is hosted by the desktop: it needs no parent to be focused.
    bool HasParent() const override { return true; }

    // Shows the window on screen (on the offscreen platform: nowhere) and
    // brings it to the front; Hide takes it off. Close hides it too, and the
    // message loop ends when the last window is closed.
    void Show();
    // Asks to close the window, as the user's close button does: CloseQuery
    // may refuse; otherwise the form is hidden, and the message loop ends
    // when the last window is closed. True when the form closed.
    bool Close();
    // Asked before the window closes, by Close or by the user: false keeps it
    // open. Fires OnCloseQuery with CanClose true; an exception from the
    // handler goes to the application's error display and keeps the window
    // open, so that what the handler could not save stays on screen.
    virtual bool CloseQuery();

    // Step 2 of the creation: fires OnCreate once. Further calls do nothing.
    virtual void AfterConstruction();
    // Whether AfterConstruction has run.
    bool Created() const { return FCreated; }

    // Fired once by AfterConstruction, when every component of the description
    // has been created and loaded.
    TNotifyEvent OnCreate;
    // Fired when the window is asked to close; a handler sets CanClose to
    // false to keep it open (an edit it could not save, say).
    TCloseQueryEvent OnCloseQuery;

protected:
    // Fires OnCreate.
    virtual void DoCreate();

    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DispatchMessage(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;

private:
    void UpdateWindowTitle();
    bool FCreated = false;
};

// Creates a form of class T owned by Owner and runs both creation steps.
template <class T>
T* CreateForm(TComponent* Owner)
{
    T* Form = new T(Owner);
    try {
        Form->AfterConstruction();
    } catch (...) {
        delete Form;
        throw;
    }
    return Form;
}

// Writes the client area of Control, with every child window drawn in its
// place, as a PNG file. Pending paint work is done first. Raises
// EInvalidGraphic when the control has no window or the file cannot be
// written.
void SaveWindowImage(TWinControl* Control, const std::string& FileName);

// Registers TForm, TPanel, TPageControl and TTabSheet for form descriptions
// (with the control classes they build on). Idempotent.
void RegisterFormClasses();
