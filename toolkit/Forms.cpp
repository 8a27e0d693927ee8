// The application object.
#include "toolkit/Forms.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

// A modal Qt box with the buttons and icon the flags ask for.
int QtMessageBox(const std::string& Text, const std::string& Caption, unsigned Flags)
{
    if (QCoreApplication::instance() == nullptr) return IDCANCEL;
    // The box belongs to the window that was active: it stays above it and
    // is centred on it, and that window is active again once the box is
    // closed (where no window manager hands the focus back, the next click
    // into it would otherwise find it inactive).
    const QPointer<QWidget> Owner = QApplication::activeWindow();
    QMessageBox Box(Owner);
    Box.setText(QString::fromStdString(Text));
    Box.setWindowTitle(QString::fromStdString(Caption));
    switch (Flags & 0xF0) {
    case MB_ICONSTOP: Box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: Box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: Box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: Box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct TButton {
        QMessageBox::StandardButton Qt;
        int Id;
    };
    std::vector<TButton> Buttons;
    switch (Flags & 0x0F) {
    case MB_OKCANCEL: Buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        Buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        Buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: Buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: Buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: Buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons Set;
    for (const TButton& B : Buttons) Set |= B.Qt;
    Box.setStandardButtons(Set);
    const int Chosen = Box.exec();
    if (Owner != nullptr && Owner->isVisible()) Owner->activateWindow();
    for (const TButton& B : Buttons)
        if (Chosen == B.Qt) return B.Id;
    // Closing the box without a button is Cancel where there is one.
    return Buttons.size() == 1 ? Buttons.front().Id : IDCANCEL;
}

TApplication GApplication(nullptr);

}   // namespace

TApplication* Application = &GApplication;

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), FMessageBoxFunc(QtMessageBox) {}

TApplication::~TApplication() = default;

void TApplication::Run()
{
    if (QCoreApplication::instance() == nullptr) throw Exception("The toolkit is not initialized");
    // Cleared so that a Run after an earlier Terminate starts afresh.
    FTerminated = false;
    QApplication::exec();
    // The loop also ends when the last window closes, without Terminate, so the flag is set here
    // as well.
    FTerminated = true;
}

void TApplication::ProcessMessages()
{
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate()
{
    FTerminated = true;
    if (QCoreApplication::instance() != nullptr) QCoreApplication::quit();
}

void TApplication::HandleException(TObject* Sender)
{
    const std::exception_ptr P = std::current_exception();
    if (!P) return;
    try {
        std::rethrow_exception(P);
    } catch (const EAbort&) {
        // The user asked for it; there is nothing to tell.
    } catch (const std::exception& E) {
        if (OnException) OnException(Sender, E);
        else ShowException(E);
    } catch (...) {
        const Exception E("Unknown exception");
        if (OnException) OnException(Sender, E);
        else ShowException(E);
    }
}

void TApplication::ShowException(const std::exception& E)
{
    MessageBox(E.what(), FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags)
{
    return FMessageBoxFunc(Text, Caption, Flags);
}

void TApplication::SetMessageBoxFunc(TMessageBoxFunc Func)
{
    // An empty Func never gets stored, which is why MessageBox can call FMessageBoxFunc without
    // testing it.
    FMessageBoxFunc = Func ? std::move(Func) : TMessageBoxFunc(QtMessageBox);
}

void TApplication::CancelHint()
{
    // Does nothing while no canceler is installed.
    if (FHintCanceler) FHintCanceler();
}
