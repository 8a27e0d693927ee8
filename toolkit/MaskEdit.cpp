// The masked edit on Qt's edit widgets.
#include "toolkit/MaskEdit.h"

#include "toolkit/ControlsQt.h"
#include "toolkit/GraphicsQt.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QPointer>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTextBlock>

#include <algorithm>
#include <utility>

// --- the edit widget inside the window -------------------------------------------------------

namespace {

QColor ToQColor(TColor C)
{
    return QColor::fromRgb(ColorRefToRgb32(static_cast<COLORREF>(ColorToRGB(C))));
}

QString Q(const std::string& S)
{
    return QString::fromStdString(S);
}

std::string S(const QString& Q)
{
    return Q.toStdString();
}

// Positions of the toolkit count code points; Qt's count UTF-16 units.
int ToUnits(const QString& Text, int Chars)
{
    int Units = 0;
    for (int C = 0; C < Chars && Units < Text.size(); ++C)
        Units += (Text.at(Units).isHighSurrogate() && Units + 1 < Text.size()) ? 2 : 1;
    return Units;
}

int ToChars(const QString& Text, int Units)
{
    int Chars = 0;
    for (int U = 0; U < Units && U < Text.size(); ++Chars)
        U += (Text.at(U).isHighSurrogate() && U + 1 < Text.size()) ? 2 : 1;
    return Chars;
}

int CharCount(const QString& Text)
{
    return ToChars(Text, static_cast<int>(Text.size()));
}

// The edit mask in Qt's input mask syntax, and what the classic fields add.
struct TMaskInfo {
    QString QtMask;
    bool SaveLiterals = true;
    QChar Blank = QLatin1Char('_');
};

TMaskInfo TranslateMask(const std::string& Mask)
{
    TMaskInfo Info;
    const QString M = Q(Mask);
    // The fields are split at unescaped ';'.
    QStringList Fields;
    QString Cur;
    for (int I = 0; I < M.size(); ++I) {
        if (M.at(I) == QLatin1Char('\\') && I + 1 < M.size()) {
            Cur += M.at(I);
            Cur += M.at(++I);
        } else if (M.at(I) == QLatin1Char(';')) {
            Fields << Cur;
            Cur.clear();
        } else {
            Cur += M.at(I);
        }
    }
    Fields << Cur;
    if (Fields.size() > 1 && Fields.at(1) == QLatin1String("0")) Info.SaveLiterals = false;
    if (Fields.size() > 2 && !Fields.at(2).isEmpty()) Info.Blank = Fields.at(2).at(0);
    const QString& F = Fields.at(0);
    // Characters that Qt reads as mask characters must be escaped to stay
    // literals.
    const QString QtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\;");
    for (int I = 0; I < F.size(); ++I) {
        const QChar C = F.at(I);
        switch (C.unicode()) {
        case '\\':
            if (I + 1 < F.size()) {
                const QChar L = F.at(++I);
                if (QtSpecial.contains(L)) Info.QtMask += QLatin1Char('\\');
                Info.QtMask += L;
            }
            break;
        case 'L': Info.QtMask += QLatin1Char('A'); break;
        case 'l': Info.QtMask += QLatin1Char('a'); break;
        case 'A': Info.QtMask += QLatin1Char('N'); break;
        case 'a': Info.QtMask += QLatin1Char('n'); break;
        case 'C': Info.QtMask += QLatin1Char('X'); break;
        case 'c': Info.QtMask += QLatin1Char('x'); break;
        case '0': Info.QtMask += QLatin1Char('9'); break;
        case '9': Info.QtMask += QLatin1Char('0'); break;
        case '#': Info.QtMask += QLatin1Char('#'); break;
        case '>': Info.QtMask += QLatin1Char('>'); break;
        case '<':
            if (I + 1 < F.size() && F.at(I + 1) == QLatin1Char('>')) {
                Info.QtMask += QLatin1Char('!');
                ++I;
            } else {
                Info.QtMask += QLatin1Char('<');
            }
            break;
        case '!': break;
        case '_': Info.QtMask += QLatin1Char(' '); break;
        default:
            if (QtSpecial.contains(C)) Info.QtMask += QLatin1Char('\\');
            Info.QtMask += C;
            break;
        }
    }
    if (!Info.QtMask.isEmpty()) {
        Info.QtMask += QLatin1Char(';');
        Info.QtMask += Info.Blank;
    }
    return Info;
}

}   // namespace

// The Qt edit widget of a TCustomMaskEdit: a QLineEdit or a QPlainTextEdit,
// a child of the control's window that neither takes the focus nor sees the
// mouse itself. The control hands it the keys and clicks that reach its
// default handling.
class TEditWidget : public TChildWidgetHost {
public:
    TEditWidget(TCustomMaskEdit* AOwner, TWindowWidget* AWindow, bool MultiLine, bool Wrap)
        : TChildWidgetHost(AWindow), FOwner(AOwner)
    {
        if (MultiLine) {
            auto* P = new QPlainTextEdit(AWindow);
            P->setFrameShape(QFrame::NoFrame);
            P->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            P->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            P->setLineWrapMode(Wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
            P->setUndoRedoEnabled(false);
            P->document()->setDocumentMargin(0);
            P->setTabChangesFocus(false);
            P->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
            QObject::connect(P, &QPlainTextEdit::textChanged, this, [this] { FOwner->TextChangedByWidget(); });
            FPlain = P;
            FEdit = P;
        } else {
            auto* L = new QLineEdit(AWindow);
            L->setFrame(false);
            L->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            QObject::connect(L, &QLineEdit::textChanged, this, [this] { FOwner->TextChangedByWidget(); });
            FLine = L;
            FEdit = L;
        }
        FEdit->setFocusPolicy(Qt::NoFocus);
        FEdit->setContextMenuPolicy(Qt::NoContextMenu);
        FEdit->setAttribute(Qt::WA_TransparentForMouseEvents);
        FEdit->setAutoFillBackground(true);
        FEdit->show();
    }

    ~TEditWidget() override { delete FEdit.data(); }

    bool Alive() const { return !FEdit.isNull(); }
    bool IsPlain() const { return !FPlain.isNull(); }
    QWidget* Widget() const { return FEdit.data(); }

    QString Text() const
    {
        // A line edit shows line breaks as blanks but keeps them.
        if (FLine) return FLine->inputMask().isEmpty() ? FLine->text() : FLine->displayText();
        if (FPlain) return FPlain->toPlainText();
        return QString();
    }
    // With a mask: the typed characters and, when Literals, the literals.
    QString MaskedText(bool Literals) const
    {
        if (!FLine || FLine->inputMask().isEmpty()) return Text();
        if (Literals) return FLine->text();
        // Only the positions that accept input; blanks dropped.
        const QString Display = FLine->displayText();
        QString R;
        const TMaskInfo Info = TranslateMask(FOwner->EditMask());
        int Pos = 0;
        const QString& M = Info.QtMask;
        for (int I = 0; I < M.size() && M.at(I) != QLatin1Char(';') && Pos < Display.size(); ++I) {
            const QChar C = M.at(I);
            if (C == QLatin1Char('>') || C == QLatin1Char('<') || C == QLatin1Char('!')) continue;
            if (C == QLatin1Char('\\')) {
                ++I;
                ++Pos;
                continue;
            }
            const bool Input = QStringLiteral("AaNnXx90Dd#HhBb").contains(C);
            if (Input && Display.at(Pos) != Info.Blank) R += Display.at(Pos);
            ++Pos;
        }
        return R;
    }
    void SetText(const QString& T)
    {
        if (FLine) FLine->setText(T);
        else if (FPlain) FPlain->setPlainText(PlainLines(T));
    }
    void SetAlignment(TAlignment A)
    {
        const Qt::Alignment H = A == taRightJustify ? Qt::AlignRight : A == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
        if (FLine) {
            FLine->setAlignment(H | Qt::AlignTop);
        } else if (FPlain) {
            QTextOption O = FPlain->document()->defaultTextOption();
            O.setAlignment(H);
            FPlain->document()->setDefaultTextOption(O);
        }
    }
    // The text as a plain-text edit holds it: every line break (CR LF, CR,
    // LF) one paragraph break.
    static QString PlainLines(QString T)
    {
        T.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        T.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return T;
    }

    int CursorUnits() const
    {
        if (FLine) return FLine->cursorPosition();
        if (FPlain) return FPlain->textCursor().position();
        return 0;
    }
    // Selection as (start, length) in UTF-16 units.
    std::pair<int, int> SelectionUnits() const
    {
        if (FLine) {
            if (!FLine->hasSelectedText()) return {FLine->cursorPosition(), 0};
            return {FLine->selectionStart(), static_cast<int>(FLine->selectedText().size())};
        }
        if (FPlain) {
            const QTextCursor C = FPlain->textCursor();
            return {C.selectionStart(), C.selectionEnd() - C.selectionStart()};
        }
        return {0, 0};
    }
    void SetSelectionUnits(int Start, int Length)
    {
        if (FLine) {
            if (Length > 0) FLine->setSelection(Start, Length);
            else FLine->setCursorPosition(Start);
        } else if (FPlain) {
            QTextCursor C = FPlain->textCursor();
            const int Max = static_cast<int>(FPlain->toPlainText().size());
            C.setPosition(std::clamp(Start, 0, Max));
            C.setPosition(std::clamp(Start + Length, 0, Max), QTextCursor::KeepAnchor);
            FPlain->setTextCursor(C);
        }
    }
    // Replaces the selection with T, as typing or pasting would.
    void Insert(const QString& T)
    {
        if (FLine) FLine->insert(T);
        else if (FPlain) FPlain->textCursor().insertText(T);
    }
    void SetReadOnly(bool Value)
    {
        if (FLine) FLine->setReadOnly(Value);
        else if (FPlain) {
            FPlain->setReadOnly(Value);
            // A read-only plain-text edit selects with the mouse only; the
            // caret keys must still move and select, as in a read-only
            // line edit, so that a part can be copied.
            if (Value) FPlain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        }
    }
    void SetMaxLength(int Value)
    {
        if (FLine) FLine->setMaxLength(Value > 0 ? Value : 32767);
    }
    void SetMask(const QString& Mask)
    {
        if (FLine) FLine->setInputMask(Mask);
    }
    void SetLook(const QFont& Font, const QColor& Back, const QColor& Fore, bool Enabled)
    {
        if (FEdit.isNull()) return;
        FEdit->setFont(Font);
        QPalette P = FEdit->palette();
        for (QPalette::ColorGroup G : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            P.setColor(G, QPalette::Base, Back);
            P.setColor(G, QPalette::Window, Back);
            P.setColor(G, QPalette::Text, Fore);
            P.setColor(G, QPalette::WindowText, Fore);
        }
        // The window is never the active one of a grid's pop-up; the
        // selection looks the same either way.
        P.setColor(QPalette::Inactive, QPalette::Highlight, P.color(QPalette::Active, QPalette::Highlight));
        P.setColor(QPalette::Inactive, QPalette::HighlightedText, P.color(QPalette::Active, QPalette::HighlightedText));
        FEdit->setPalette(P);
        FEdit->setEnabled(Enabled);
    }
    void SetGeometry(const QRect& R)
    {
        if (FEdit.isNull()) return;
        // A line edit keeps a margin of 2 pixels left and 1 above its text;
        // the formatting rectangle is where the text itself starts.
        FEdit->setGeometry(FLine ? R.adjusted(-2, -1, 2, 1) : R);
    }
    void ScrollCaret()
    {
        if (FPlain) FPlain->ensureCursorVisible();
    }
    void Focus(bool In)
    {
        if (FEdit.isNull()) return;
        QFocusEvent E(In ? QEvent::FocusIn : QEvent::FocusOut,
                      In ? Qt::OtherFocusReason : Qt::ActiveWindowFocusReason);
        Forward(FEdit.data(), &E);
        FEdit->update();
    }
    void Key(int QtKey, Qt::KeyboardModifiers Mods, const QString& Text)
    {
        if (FEdit.isNull()) return;
        QKeyEvent E(QEvent::KeyPress, QtKey, Mods, Text);
        Forward(FEdit.data(), &E);
        QKeyEvent R(QEvent::KeyRelease, QtKey, Mods, Text);
        Forward(FEdit.data(), &R);
    }
    void Mouse(QEvent::Type Type, QPoint WindowPos, Qt::MouseButton Button, Qt::MouseButtons Buttons,
               Qt::KeyboardModifiers Mods)
    {
        TWindowWidget* W = Window();
        if (FEdit.isNull() || W == nullptr) return;
        QWidget* Target = FPlain ? FPlain->viewport() : FEdit.data();
        const QPointF Local = Target->mapFrom(W, WindowPos);
        const QPointF Global = W->mapToGlobal(WindowPos);
        QMouseEvent E(Type, Local, Global, Button, Buttons, Mods);
        Forward(Target, &E);
    }

private:
    TCustomMaskEdit* FOwner;
    QPointer<QWidget> FEdit;
    QPointer<QLineEdit> FLine;
    QPointer<QPlainTextEdit> FPlain;
};

// --- TCustomMaskEdit ---------------------------------------------------------------------------

namespace {

Qt::KeyboardModifiers ModifiersOf(TShiftState Shift)
{
    Qt::KeyboardModifiers M;
    if (Shift.Contains(ssShift)) M |= Qt::ShiftModifier;
    if (Shift.Contains(ssCtrl)) M |= Qt::ControlModifier;
    if (Shift.Contains(ssAlt)) M |= Qt::AltModifier;
    return M;
}

Qt::KeyboardModifiers MouseModifiers(WPARAM Keys)
{
    Qt::KeyboardModifiers M;
    if (Keys & MK_SHIFT) M |= Qt::ShiftModifier;
    if (Keys & MK_CONTROL) M |= Qt::ControlModifier;
    return M;
}

// The caret keys an edit moves by; Delete is handled apart.
int QtNavigationKey(uint16_t VK)
{
    switch (VK) {
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    default: return 0;
    }
}

}   // namespace

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(Left(), Top(), 121, 21);
    SetColor(clWindow);
    SetParentColor(false);
    SetTabStop(true);
    SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
}

TCustomMaskEdit::~TCustomMaskEdit()
{
    SetDestroying();
    DestroyHandle();
    FWidget.reset();
}

std::string TCustomMaskEdit::EditText() const
{
    if (FWidget && FWidget->Alive()) return IsMasked() ? S(FWidget->Text()) : UnmaskedText();
    return TControl::Text();
}

std::string TCustomMaskEdit::Text() const
{
    if (FWidget && FWidget->Alive()) {
        const TMaskInfo Info = TranslateMask(FEditMask);
        return IsMasked() ? S(FWidget->MaskedText(Info.SaveLiterals)) : UnmaskedText();
    }
    return TControl::Text();
}

std::string TCustomMaskEdit::UnmaskedText() const
{
    const QString T = FWidget->Text();
    if (!FWidget->IsPlain()) return S(T);
    // A plain-text edit keeps one kind of line break. While it shows what
    // it was given, the given text is the answer, byte for byte; once it was
    // changed, its breaks are written the way the given text wrote them.
    if (T == TEditWidget::PlainLines(Q(FGivenText))) return FGivenText;
    QString R = T;
    if (FGivenText.find("\r\n") != std::string::npos) R.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return S(R);
}

void TCustomMaskEdit::SetText(const std::string& Value)
{
    FGivenText = Value;
    if (FWidget && FWidget->Alive()) FWidget->SetText(Q(Value));
    else TControl::SetText(Value);
    ClearUndo();
    FModified = false;
}

void TCustomMaskEdit::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment) return;
    FAlignment = Value;
    if (FWidget) FWidget->SetAlignment(Value);
}

void TCustomMaskEdit::SetEditMask(const std::string& Value)
{
    if (Value == FEditMask) return;
    const std::string T = Text();
    FEditMask = Value;
    if (FWidget && FWidget->Alive()) {
        ++FSyncing;
        const bool Rebuild = FMultiLine && FWidget->IsPlain() != TakesLines();
        if (!Rebuild) {
            FWidget->SetMask(IsMasked() ? TranslateMask(FEditMask).QtMask : QString());
            FWidget->SetMaxLength(FMaxLength);
        }
        --FSyncing;
        // A mask edits one line: a multi-line edit takes a line edit for it.
        if (Rebuild) RebuildWidget();
        SetText(T);
    }
}

void TCustomMaskEdit::SetMaxLength(int Value)
{
    Value = std::max(Value, 0);
    if (Value == FMaxLength) return;
    FMaxLength = Value;
    if (FWidget) FWidget->SetMaxLength(Value);
}

void TCustomMaskEdit::SetReadOnly(bool Value)
{
    if (Value == FReadOnly) return;
    FReadOnly = Value;
    if (FWidget) FWidget->SetReadOnly(Value);
}

void TCustomMaskEdit::SetMultiLine(bool Value)
{
    if (Value == FMultiLine) return;
    FMultiLine = Value;
    if (FWidget) RebuildWidget();
}

int TCustomMaskEdit::SelStart() const
{
    if (!FWidget || !FWidget->Alive()) return 0;
    return ToChars(FWidget->Text(), FWidget->SelectionUnits().first);
}

int TCustomMaskEdit::SelLength() const
{
    if (!FWidget || !FWidget->Alive()) return 0;
    const QString T = FWidget->Text();
    const auto [Start, Len] = FWidget->SelectionUnits();
    return ToChars(T, Start + Len) - ToChars(T, Start);
}

void TCustomMaskEdit::SetSelStart(int Value)
{
    if (!FWidget) return;
    FWidget->SetSelectionUnits(ToUnits(FWidget->Text(), std::max(Value, 0)), 0);
}

void TCustomMaskEdit::SetSelLength(int Value)
{
    if (!FWidget) return;
    const QString T = FWidget->Text();
    const int Start = SelStart();
    const int End = std::clamp(Start + std::max(Value, 0), 0, CharCount(T));
    const int U = ToUnits(T, Start);
    FWidget->SetSelectionUnits(U, ToUnits(T, End) - U);
}

std::string TCustomMaskEdit::SelText() const
{
    if (!FWidget || !FWidget->Alive()) return std::string();
    const auto [Start, Len] = FWidget->SelectionUnits();
    return S(FWidget->Text().mid(Start, Len));
}

void TCustomMaskEdit::SetSelText(const std::string& Value)
{
    if (!FWidget) return;
    Modify(ekOther, [this, &Value] { FWidget->Insert(Q(FilterInsertion(Value))); });
}

void TCustomMaskEdit::SelectAll()
{
    if (!FWidget) return;
    FWidget->SetSelectionUnits(0, static_cast<int>(FWidget->Text().size()));
}

void TCustomMaskEdit::ClearSelection()
{
    Perform(WM_CLEAR);
}

void TCustomMaskEdit::CopyToClipboard()
{
    Perform(WM_COPY);
}

void TCustomMaskEdit::CutToClipboard()
{
    Perform(WM_CUT);
}

void TCustomMaskEdit::PasteFromClipboard()
{
    Perform(WM_PASTE);
}

void TCustomMaskEdit::Undo()
{
    Perform(WM_UNDO);
}

void TCustomMaskEdit::ClearUndo()
{
    FCanUndo = false;
    FUndoText.clear();
    FRunKind = ekNone;
    FRunCaret = -1;
}

void TCustomMaskEdit::Change()
{
    if (OnChange) OnChange(this);
}

bool TCustomMaskEdit::EditCanModify()
{
    return true;
}

void TCustomMaskEdit::SetTextRect(const TRect& Rect)
{
    FTextRect = Rect;
    PlaceWidget();
}

TRect TCustomMaskEdit::TextRect() const
{
    return IsRectEmpty(FTextRect) ? ClientRect() : FTextRect;
}

void TCustomMaskEdit::ScrollCaret()
{
    if (FWidget) FWidget->ScrollCaret();
}

// What a paste or a program may insert: a single-line edit takes the first
// line only, and the maximum length cuts what would not fit.
std::string TCustomMaskEdit::FilterInsertion(const std::string& Value) const
{
    QString V = Q(Value);
    if (!TakesLines()) {
        const auto Break = V.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (Break >= 0) V.truncate(Break);
    }
    if (FMaxLength > 0 && !IsMasked() && FWidget) {
        const QString T = FWidget->Text();
        const auto [Start, Len] = FWidget->SelectionUnits();
        const int Room = FMaxLength - (CharCount(T) - ToChars(T, Start + Len) + ToChars(T, Start));
        if (Room <= 0) V.clear();
        else if (CharCount(V) > Room) V.truncate(ToUnits(V, Room));
    }
    return S(V);
}

void TCustomMaskEdit::Modify(TEditKind Kind, const std::function<void()>& Action)
{
    if (!FWidget || !FWidget->Alive()) return;
    const QString Before = FWidget->Text();
    const int CaretBefore = FWidget->CursorUnits();
    const bool HadSelection = FWidget->SelectionUnits().second > 0;
    Action();
    if (!FWidget || !FWidget->Alive()) return;
    const QString After = FWidget->Text();
    if (After == Before) return;
    FModified = true;
    const bool Continues = Kind != ekOther && Kind == FRunKind && CaretBefore == FRunCaret && !HadSelection;
    if (!Continues) {
        FUndoText = S(Before);
        FCanUndo = true;
    }
    FRunKind = Kind == ekOther ? ekNone : Kind;
    FRunCaret = FWidget->CursorUnits();
}

void TCustomMaskEdit::TextChangedByWidget()
{
    if (FSyncing > 0 || !FWidget) return;
    const std::string New = Text();
    if (New != TControl::Text()) {
        ++FSyncing;
        TControl::SetText(New);
        --FSyncing;
    }
    Change();
}

void TCustomMaskEdit::SendKeyToWidget(int QtKey, unsigned Modifiers, const std::string& Text)
{
    if (FWidget) FWidget->Key(QtKey, Qt::KeyboardModifiers(Modifiers), Q(Text));
}

void TCustomMaskEdit::SendMouseToWidget(const TMessage& Message, int Type)
{
    if (!FWidget || !HandleAllocated()) return;
    const TWMMouse M(Message);
    TWindowWidget* W = LiveWindow(Handle());
    if (W == nullptr) return;
    const QPoint P(M.XPos + W->Border(), M.YPos + W->Border());
    const auto T = static_cast<QEvent::Type>(Type);
    const Qt::MouseButton Button = T == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    Qt::MouseButtons Buttons = Qt::NoButton;
    if (T != QEvent::MouseButtonRelease && (M.Keys & MK_LBUTTON || T != QEvent::MouseMove)) Buttons = Qt::LeftButton;
    FWidget->Mouse(T, P, Button, Buttons, MouseModifiers(M.Keys));
}

// --- window -------------------------------------------------------------------------------------

void TCustomMaskEdit::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
    if (FReadOnly) Params.Style |= ES_READONLY;
}

void TCustomMaskEdit::CreateWnd()
{
    TWinControl::CreateWnd();
    RebuildWidget();
}

void TCustomMaskEdit::RebuildWidget()
{
    TWindowWidget* W = HandleAllocated() ? LiveWindow(Handle()) : nullptr;
    if (W == nullptr) return;
    // The text, selection and undo state carry over to the new widget.
    const std::string OldText = FWidget && FWidget->Alive() ? EditText() : TControl::Text();
    const int OldStart = SelStart();
    const int OldLength = SelLength();
    const bool HadWidget = FWidget && FWidget->Alive();
    FWidget.reset();
    TCreateParams Params;
    CreateParams(Params);
    FWrap = FMultiLine && (Params.Style & ES_AUTOHSCROLL) == 0;
    FWidget = std::make_unique<TEditWidget>(this, W, TakesLines(), FWrap);
    ++FSyncing;
    FWidget->SetMask(IsMasked() ? TranslateMask(FEditMask).QtMask : QString());
    FWidget->SetMaxLength(FMaxLength);
    FWidget->SetReadOnly(FReadOnly);
    FWidget->SetAlignment(FAlignment);
    FWidget->SetText(Q(OldText));
    --FSyncing;
    if (HadWidget) {
        SetSelStart(OldStart);
        SetSelLength(OldLength);
    }
    ApplyWidgetLook();
    PlaceWidget();
    if (W->hasFocus()) FWidget->Focus(true);
}

void TCustomMaskEdit::ApplyWidgetLook()
{
    if (FWidget) FWidget->SetLook(ToQFont(*Font()), ToQColor(Color()), ToQColor(Font()->Color()), Enabled());
}

void TCustomMaskEdit::PlaceWidget()
{
    if (!FWidget || !HandleAllocated()) return;
    TWindowWidget* W = LiveWindow(Handle());
    if (W == nullptr) return;
    const TRect R = TextRect();
    FWidget->SetGeometry(QRect(R.Left + W->Border(), R.Top + W->Border(), std::max(R.Width(), 0), std::max(R.Height(), 0)));
}

void TCustomMaskEdit::DestroyWnd()
{
    // The widget is a child of the window; keep its text in the control.
    if (FWidget && FWidget->Alive()) {
        ++FSyncing;
        TControl::SetText(Text());
        --FSyncing;
    }
    FWidget.reset();
    TWinControl::DestroyWnd();
}

void TCustomMaskEdit::WindowGone()
{
    FWidget.reset();
}

// --- messages -----------------------------------------------------------------------------------

void TCustomMaskEdit::WndProc(TMessage& Message)
{
    if (HandleAllocated() && TakeDiscardedMessage(Handle(), Message)) return;
    // Ctrl+Return types a line feed in an edit, not a Return.
    if (Message.Msg == WM_CHAR && Message.WParam == 13 && (static_cast<uint32_t>(Message.LParam) & KF_CTRLDOWN_BIT))
        Message.WParam = 10;
    TWinControl::WndProc(Message);
}

void TCustomMaskEdit::DispatchMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CUT: WMCut(Message); break;
    case WM_COPY: WMCopy(Message); break;
    case WM_PASTE: WMPaste(Message); break;
    case WM_CLEAR: WMClear(Message); break;
    case WM_UNDO:
    case EM_UNDO: WMUndo(Message); break;
    case CM_TEXTCHANGED: CMTextChanged(Message); break;
    case EM_GETSEL: {
        const int Start = SelStart();
        Message.Result = MAKELPARAM(Start, Start + SelLength());
        break;
    }
    case EM_SETSEL: {
        const int Start = static_cast<int>(static_cast<intptr_t>(Message.WParam));
        const int End = static_cast<int>(Message.LParam);
        if (Start < 0) {
            SetSelLength(0);
        } else {
            SetSelStart(Start);
            SetSelLength(End < 0 ? CharCount(Q(EditText())) - Start : End - Start);
        }
        break;
    }
    case EM_SETRECTNP:
        if (Message.LParam != 0) SetTextRect(*reinterpret_cast<const TRect*>(Message.LParam));
        break;
    case EM_SCROLLCARET: ScrollCaret(); break;
    case EM_LIMITTEXT: SetMaxLength(static_cast<int>(Message.WParam)); break;
    case EM_CANUNDO: Message.Result = FCanUndo ? 1 : 0; break;
    case EM_SETREADONLY: SetReadOnly(Message.WParam != 0); Message.Result = 1; break;
    default: TWinControl::DispatchMessage(Message); break;
    }
}

void TCustomMaskEdit::DefaultHandler(TMessage& Message)
{
    TWinControl::DefaultHandler(Message);
}

void TCustomMaskEdit::PaintWindow(HDC DC)
{
    // The edit widget paints the text area; the window shows the rest in
    // the control's colour.
    ::FillRect(DC, ClientRect(), Brush()->Handle());
}

void TCustomMaskEdit::WMKeyDown(TMessage& Message)
{
    TWinControl::WMKeyDown(Message);
    const uint16_t Key = static_cast<uint16_t>(Message.WParam);
    if (Key == 0 || !FWidget) return;
    const TShiftState Shift = KeyDataToShiftState(static_cast<uint32_t>(Message.LParam));
    if (Key == VK_DELETE) {
        if (Shift.Contains(ssShift)) Perform(WM_CUT);
        else if (!FReadOnly && EditCanModify()) Modify(ekDeleting, [this] { SendKeyToWidget(Qt::Key_Delete, 0, ""); });
        return;
    }
    if (Key == VK_INSERT) {
        if (Shift.Contains(ssCtrl)) Perform(WM_COPY);
        else if (Shift.Contains(ssShift)) Perform(WM_PASTE);
        return;
    }
    if (const int QtKey = QtNavigationKey(Key)) {
        // Moving the caret ends the current run of typing.
        FRunKind = ekNone;
        SendKeyToWidget(QtKey, static_cast<unsigned>(ModifiersOf(Shift - TShiftState{ssAlt})), "");
    }
}

void TCustomMaskEdit::WMChar(TMessage& Message)
{
    TWinControl::WMChar(Message);
    const char32_t Key = static_cast<char32_t>(Message.WParam);
    if (Key == 0 || !FWidget) return;
    switch (Key) {
    case 1: SelectAll(); return;
    case 3: Perform(WM_COPY); return;
    case 22: Perform(WM_PASTE); return;
    case 24: Perform(WM_CUT); return;
    case 26: Perform(WM_UNDO); return;
    default: break;
    }
    if (FReadOnly || !EditCanModify()) return;
    if (Key == 8) {
        Modify(ekDeleting, [this] { SendKeyToWidget(Qt::Key_Backspace, 0, ""); });
    } else if (Key == 13 || Key == 10 || Key == 9) {
        if (TakesLines()) {
            const std::string T = Key == 9 ? "\t" : "\n";
            Modify(ekTyping, [this, &T] { FWidget->Insert(Q(FilterInsertion(T))); });
        }
    } else if (Key >= 32 && Key != 127) {
        const char32_t Ch[2] = {Key, 0};
        const QString T = QString::fromUcs4(Ch, 1);
        if (TakesLines()) Modify(ekTyping, [this, &T] { FWidget->Insert(Q(FilterInsertion(S(T)))); });
        else Modify(ekTyping, [this, &T] { FWidget->Key(Qt::Key_unknown, Qt::NoModifier, T); });
    }
}

void TCustomMaskEdit::WMSetFocus(TMessage& Message)
{
    TWinControl::WMSetFocus(Message);
    // Typing after the focus comes back is a new change to undo.
    FRunKind = ekNone;
    if (FWidget) FWidget->Focus(true);
}

void TCustomMaskEdit::WMKillFocus(TMessage& Message)
{
    TWinControl::WMKillFocus(Message);
    if (FWidget) FWidget->Focus(false);
}

void TCustomMaskEdit::WMGetDlgCode(TMessage& Message)
{
    Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    if (FMultiLine) Message.Result |= DLGC_WANTALLKEYS;
}

void TCustomMaskEdit::WMSetCursor(TMessage& Message)
{
    const int Hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(Message.LParam)));
    if (Hit == HTCLIENT && Cursor() == crDefault && HandleAllocated()) {
        SetWindowCursor(Handle(), crIBeam);
        Message.Result = 1;
        return;
    }
    TWinControl::WMSetCursor(Message);
}

void TCustomMaskEdit::WMLButtonDown(TMessage& Message)
{
    // An edit takes the focus when it is clicked.
    if (HandleAllocated() && GetFocus() != Handle() && IsWindowVisible(Handle())) ::SetFocus(Handle());
    FRunKind = ekNone;
    SendMouseToWidget(Message, QEvent::MouseButtonPress);
    TWinControl::WMLButtonDown(Message);
}

void TCustomMaskEdit::WMLButtonDblClk(TMessage& Message)
{
    FRunKind = ekNone;
    SendMouseToWidget(Message, QEvent::MouseButtonDblClick);
    TWinControl::WMLButtonDblClk(Message);
}

void TCustomMaskEdit::WMLButtonUp(TMessage& Message)
{
    const bool Pressed = ControlState().Contains(csLButtonDown);
    TWinControl::WMLButtonUp(Message);
    if (Pressed) SendMouseToWidget(Message, QEvent::MouseButtonRelease);
}

void TCustomMaskEdit::WMMouseMove(TMessage& Message)
{
    TWinControl::WMMouseMove(Message);
    if (ControlState().Contains(csLButtonDown) && (TWMMouse(Message).Keys & MK_LBUTTON))
        SendMouseToWidget(Message, QEvent::MouseMove);
}

void TCustomMaskEdit::CMColorChanged(TMessage& Message)
{
    TWinControl::CMColorChanged(Message);
    ApplyWidgetLook();
}

void TCustomMaskEdit::CMFontChanged(TMessage& Message)
{
    TWinControl::CMFontChanged(Message);
    ApplyWidgetLook();
}

void TCustomMaskEdit::CMEnabledChanged(TMessage& Message)
{
    TWinControl::CMEnabledChanged(Message);
    ApplyWidgetLook();
}

void TCustomMaskEdit::CMTextChanged(TMessage&)
{
    if (FSyncing > 0) return;
    if (FWidget && FWidget->Alive() && Text() != TControl::Text()) FWidget->SetText(Q(TControl::Text()));
    ClearUndo();
}

void TCustomMaskEdit::WMSize(TMessage& Message)
{
    TWinControl::WMSize(Message);
    PlaceWidget();
}

void TCustomMaskEdit::WMCut(TMessage& Message)
{
    Message.Result = 0;
    if (!FWidget || SelLength() == 0) return;
    WMCopy(Message);
    if (FReadOnly || !EditCanModify()) return;
    Modify(ekOther, [this] { FWidget->Insert(QString()); });
    Message.Result = 1;
}

void TCustomMaskEdit::WMCopy(TMessage& Message)
{
    Message.Result = 0;
    if (!FWidget || SelLength() == 0) return;
    QApplication::clipboard()->setText(Q(SelText()));
    Message.Result = 1;
}

void TCustomMaskEdit::WMPaste(TMessage& Message)
{
    Message.Result = 0;
    if (!FWidget || FReadOnly || !EditCanModify()) return;
    const std::string T = FilterInsertion(S(QApplication::clipboard()->text()));
    Modify(ekOther, [this, &T] { FWidget->Insert(Q(T)); });
    Message.Result = 1;
}

void TCustomMaskEdit::WMClear(TMessage& Message)
{
    Message.Result = 0;
    if (!FWidget || FReadOnly || !EditCanModify() || SelLength() == 0) return;
    Modify(ekOther, [this] { FWidget->Insert(QString()); });
    Message.Result = 1;
}

void TCustomMaskEdit::WMUndo(TMessage& Message)
{
    Message.Result = 0;
    if (!FCanUndo || !FWidget) return;
    // The undone text becomes the one an undo brings back.
    const std::string Current = EditText();
    FWidget->SetText(Q(FUndoText));
    FUndoText = Current;
    FRunKind = ekNone;
    FRunCaret = -1;
    FModified = true;
    Message.Result = 1;
}
