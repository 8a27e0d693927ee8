// The application object: the message loop, the exception display, the
// message box and the hint cancellation. There is one, the global
// Application; tests replace its exception display and its message box with
// recorders so that nothing modal ever runs.
#pragma once

#include "toolkit/Classes.h"

#include <exception>
#include <functional>
#include <string>

// Message box buttons and icons (flags), and the answers.
enum : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_ABORTRETRYIGNORE = 0x02,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_RETRYCANCEL = 0x05,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// An exception handler: E is the exception being handled.
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;
// The function that shows a message box and returns the button chosen (IDOK, ...).
using TMessageBoxFunc = std::function<int(const std::string& Text, const std::string& Caption, unsigned Flags)>;

// The application object: the message loop, the display of exceptions that
// escape event handlers, the message box, and the hint machinery's
// settings. There is one, the toolkit's global Application.
class TApplication : public TComponent {
public:
    // Only the toolkit's global Application is made; a program does not
    // make another.
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    std::string ClassName() const override { return "TApplication"; }

    // Runs the message loop until the last window closes or Terminate.
    // Exceptions escaping an event handler go to HandleException and the loop
    // goes on.
    void Run();
    // Handles all pending events, then returns.
    void ProcessMessages();
    // Ends the message loop.
    void Terminate();
    // Whether Terminate was called.
    bool Terminated() const { return FTerminated; }

    // To be called inside a catch block: hands the exception in flight to
    // OnException when assigned, else to ShowException. Non-standard exception
    // objects are reported as an "Unknown exception"; an EAbort is not
    // reported at all.
    void HandleException(TObject* Sender);
    // The default exception display: a message box with the exception's
    // message, the title as caption and a stop icon.
    void ShowException(const std::exception& E);

    // Shows a message box through the current box function; IDOK etc.
    int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags);
    // The box function (default: a modal Qt message box over the active
    // window, which is active again once the box is closed). Assigning an
    // empty function restores the default.
    void SetMessageBoxFunc(TMessageBoxFunc Func);

    // Hides the hint window when one is shown.
    void CancelHint();
    // The hint window's own hide operation, installed by the hint machinery
    // (empty when no hint window exists).
    void SetHintCanceler(std::function<void()> Canceler) { FHintCanceler = std::move(Canceler); }

    // The caption of the message boxes and of the exception display.
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }

    // Whether hints (and a grid's cell tips) are shown at all.
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value) { FShowHint = Value; }
    // Delays of the hint machinery, in milliseconds.
    int HintPause() const { return FHintPause; }
    void SetHintPause(int Value) { FHintPause = Value; }
    int HintHidePause() const { return FHintHidePause; }
    // How long a hint stays shown.
    void SetHintHidePause(int Value) { FHintHidePause = Value; }

    // Replaces ShowException for the exceptions HandleException is given; tests
    // assign a recorder here so that nothing modal blocks them.
    TExceptionEvent OnException;

private:
    TMessageBoxFunc FMessageBoxFunc;
    std::function<void()> FHintCanceler;
    std::string FTitle;
    bool FTerminated = false;
    bool FShowHint = true;
    int FHintPause = 500;
    int FHintHidePause = 2500;
};

// The program's application object (exists from static initialisation on).
extern TApplication* Application;
