// TForm: a top-level window, its two creation steps and its picture.
#include "toolkit/FormsForm.h"

#include "toolkit/ControlsQt.h"
#include "toolkit/Streaming.h"

#include <QGuiApplication>
#include <QImage>
#include <QString>

namespace {
// Descriptions of forms, panels and page controls read and written without a call first.
const TClassRegistration Registration(&RegisterFormClasses);
} // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner)
{
    // A form stays off screen until it is shown.
    SetVisible(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
}

TForm::~TForm() = default;

void TForm::Show()
{
    SetVisible(true);
    QWidget* W = Widget();
    W->show();
    // The offscreen platform has no stacking order to change (and says so).
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        W->raise();
        W->activateWindow();
    }
}

bool TForm::Close()
{
    // Closing (rather than hiding) the widget lets the message loop end when
    // this was the last window; the widget asks CloseQuery first.
    if (HandleAllocated() && !Widget()->close()) return false;
    if (!HandleAllocated() && !CloseQuery()) return false;
    SetVisible(false);
    return true;
}

bool TForm::CloseQuery()
{
    bool CanClose = true;
    if (OnCloseQuery) OnCloseQuery(this, CanClose);
    return CanClose;
}

void TForm::AfterConstruction()
{
    if (FCreated) return;
    FCreated = true;
    DoCreate();
}

void TForm::DoCreate()
{
    if (OnCreate) OnCreate(this);
}

void TForm::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Style = (Params.Style & ~WS_CHILD) | WS_OVERLAPPED | WS_CLIPCHILDREN;
    Params.WndParent = nullptr;
}

void TForm::CreateWnd()
{
    TWinControl::CreateWnd();
    UpdateWindowTitle();
    // The base shows only windows that have a parent widget; a top-level
    // window is shown here when the form is visible.
    if (Visible()) Widget()->show();
}

void TForm::DispatchMessage(TMessage& Message)
{
    if (Message.Msg == CM_TEXTCHANGED) {
        UpdateWindowTitle();
        Message.Result = 0;
        return;
    }
    TWinControl::DispatchMessage(Message);
}

void TForm::CMVisibleChanged(TMessage& Message)
{
    TWinControl::CMVisibleChanged(Message);
    if (Visible() && HandleAllocated() && ParentWidget() == nullptr) Widget()->show();
}

void TForm::UpdateWindowTitle()
{
    if (HandleAllocated()) Widget()->setWindowTitle(QString::fromStdString(Caption()));
}

void SaveWindowImage(TWinControl* Control, const std::string& FileName)
{
    if (Control == nullptr || !Control->HandleAllocated())
        throw EInvalidGraphic("Cannot take a picture of a control without a window");
    TWindowWidget* W = LiveWindow(Control->Handle());
    if (W == nullptr) throw EInvalidGraphic("Cannot take a picture of a control without a window");
    const TRect CR = Control->ClientRect();
    // Grabbing paints every widget, and each of ours first paints what is
    // invalid in its backing image, so the picture shows the current state.
    const QImage Picture = W->grab(QRect(W->Border(), W->Border(), CR.Width(), CR.Height())).toImage();
    if (Picture.isNull()) throw EInvalidGraphic("Cannot take a picture of " + Control->Name());
    if (!Picture.save(QString::fromStdString(FileName), "PNG")) throw EInvalidGraphic("Cannot write " + FileName);
}
