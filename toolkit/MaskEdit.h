// The masked edit: an edit control on Qt's own edit widgets.
//
// It keeps the toolkit's model of a subclassed native window: the control's
// window (its TWindowWidget) takes the keyboard focus and the mouse, every
// key and mouse event becomes a message that goes through the control's
// WndProc first, and only what reaches the default handling is handed on to
// the Qt widget inside (a QLineEdit or a QPlainTextEdit). So a descendant can
// look at, change or swallow any key or click before the edit acts on it,
// exactly as with a subclassed window procedure. The list box (ListBox.h)
// works the same way.
#pragma once

#include "toolkit/Controls.h"

#include <functional>
#include <memory>
#include <string>

// --- messages of edits ---------------------------------------------------------------

enum : unsigned {
    WM_CUT = 0x0300,
    WM_COPY = 0x0301,
    WM_PASTE = 0x0302,
    WM_CLEAR = 0x0303,
    WM_UNDO = 0x0304,
    EM_GETSEL = 0x00B0,          // Result: MAKELPARAM(start, end)
    EM_SETSEL = 0x00B1,          // WParam: start, LParam: end (-1: to the end)
    EM_SETRECTNP = 0x00B4,       // LParam: const TRect* formatting rectangle; no redraw
    EM_SCROLLCARET = 0x00B7,
    EM_LIMITTEXT = 0x00C5,       // WParam: maximum length (0: none)
    EM_CANUNDO = 0x00C6,
    EM_UNDO = 0x00C7,
    EM_SETREADONLY = 0x00CF,     // WParam: 1 read-only, 0 editable
};

// Edit styles (creation parameters).
enum : uint32_t {
    ES_LEFT = 0x0000u,
    ES_MULTILINE = 0x0004u,
    ES_AUTOVSCROLL = 0x0040u,
    ES_AUTOHSCROLL = 0x0080u,   // without it a multi-line edit breaks lines at its width
    ES_NOHIDESEL = 0x0100u,
    ES_READONLY = 0x0800u,
    ES_WANTRETURN = 0x1000u,
};

// --- TCustomMaskEdit ----------------------------------------------------------------------

class TEditWidget;

// An edit control with an edit mask, a maximum length, a read-only state, a
// single-step undo, a selection and a caret. It edits one line in a
// QLineEdit, or several lines in a QPlainTextEdit while MultiLine is true.
//
// Edit masks have three fields separated by ';': the mask characters, a
// flag whether the literals are part of Text ('0': only what was typed,
// anything else or nothing: the literals are kept), and the character that
// marks an empty position ('_' by default). Mask characters:
//   L letter required     l letter optional
//   A letter or digit required   a letter or digit optional
//   C any character required     c any character optional
//   0 digit required      9 digit optional     # digit, + or - optional
//   >  upper case from here   <  lower case from here   <>  case as typed
//   \  the next character is a literal      :  /  time and date separators
//   !  accepted and ignored (blanks are kept as typed)
// Every other character is a literal that the caret skips. A masked edit
// refuses a character that does not fit the position; a maximum length
// refuses characters beyond it (pasted text is cut there). A mask applies to
// single-line editing only.
class TCustomMaskEdit : public TWinControl {
public:
    explicit TCustomMaskEdit(TComponent* AOwner);
    ~TCustomMaskEdit() override;

    std::string ClassName() const override { return "TCustomMaskEdit"; }

    // The text as the control shows it (EditText) and as it is read (Text:
    // without the literals when the mask says so). Setting either empties
    // the undo buffer, like a text the program sets.
    std::string Text() const;
    void SetText(const std::string& Value);
    std::string EditText() const;
    void SetEditText(const std::string& Value) { SetText(Value); }

    const std::string& EditMask() const { return FEditMask; }
    void SetEditMask(const std::string& Value);
    // A mask applies on a multi-line edit too: the masked text is one line.
    bool IsMasked() const { return !FEditMask.empty(); }
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // Horizontal alignment of the text inside the text rectangle.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    // Selection in characters (code points) of EditText; SelLength 0 is a
    // bare caret at SelStart.
    int SelStart() const;
    void SetSelStart(int Value);
    int SelLength() const;
    void SetSelLength(int Value);
    std::string SelText() const;
    // Replaces the selection (mask and maximum length apply).
    void SetSelText(const std::string& Value);
    void SelectAll();
    void ClearSelection();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    bool CanUndo() const { return FCanUndo; }
    // Single step: the text returns to what it was before the last change;
    // undoing again redoes it.
    void Undo();
    void ClearUndo();

    TNotifyEvent OnChange;

protected:
    // Multi-line editing in a plain-text edit; the lines break at the
    // formatting rectangle when the window style lacks ES_AUTOHSCROLL.
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value);
    // The text change was reported (the edit's own change event).
    virtual void Change();
    // Whether the user may change the text now; typing, deleting, pasting
    // and cutting ask first and do nothing when it answers false.
    virtual bool EditCanModify();
    // Where the text lies inside the window (client coordinates; it may
    // reach beyond the window). An empty rectangle is the client area.
    void SetTextRect(const TRect& Rect);
    TRect TextRect() const;
    void ScrollCaret();

    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void WndProc(TMessage& Message) override;
    void DispatchMessage(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    void PaintWindow(HDC DC) override;
    void WMKeyDown(TMessage& Message) override;
    void WMChar(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void WMSetCursor(TMessage& Message) override;
    void WMLButtonDown(TMessage& Message) override;
    void WMLButtonDblClk(TMessage& Message) override;
    void WMLButtonUp(TMessage& Message) override;
    void WMMouseMove(TMessage& Message) override;
    void CMColorChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void WMSize(TMessage& Message) override;
    // Text set through TControl: the widget follows, the undo buffer empties.
    virtual void CMTextChanged(TMessage& Message);
    void WindowGone() override;

    // Handlers of the edit messages; each does what the edit control does.
    virtual void WMCut(TMessage& Message);
    virtual void WMCopy(TMessage& Message);
    virtual void WMPaste(TMessage& Message);
    virtual void WMClear(TMessage& Message);
    virtual void WMUndo(TMessage& Message);

private:
    friend class TEditWidget;
    enum TEditKind : uint8_t { ekNone, ekTyping, ekDeleting, ekOther };
    void RebuildWidget();
    void ApplyWidgetLook();
    void PlaceWidget();
    // Runs Action on the widget as one user modification: the undo buffer
    // and the change report follow what it did to the text.
    void Modify(TEditKind Kind, const std::function<void()>& Action);
    void TextChangedByWidget();
    void SyncFromWidget();
    void SendKeyToWidget(int QtKey, unsigned Modifiers, const std::string& Text);
    void SendMouseToWidget(const TMessage& Message, int Type);
    std::string FilterInsertion(const std::string& Value) const;
    // A multi-line edit without a mask holds several lines.
    bool TakesLines() const { return FMultiLine && FEditMask.empty(); }
    std::string UnmaskedText() const;

    std::unique_ptr<TEditWidget> FWidget;   // exists while the window does
    std::string FEditMask;
    int FMaxLength = 0;
    bool FReadOnly = false;
    bool FModified = false;
    bool FMultiLine = false;
    bool FWrap = false;
    TAlignment FAlignment = taLeftJustify;
    // The text last set by the program; what Text returns while the user
    // left it as it was, whatever line breaks the widget keeps.
    std::string FGivenText;
    TRect FTextRect;
    // Single-step undo: the text before the last run of modifications. A
    // run is a sequence of typing (or of deleting) whose caret continues
    // where the previous step left it; anything else starts a new run.
    bool FCanUndo = false;
    std::string FUndoText;
    TEditKind FRunKind = ekNone;
    int FRunCaret = -1;
    int FSyncing = 0;   // the control copies the widget's text into its own
};

// The published masked edit.
class TMaskEdit : public TCustomMaskEdit {
public:
    explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
    std::string ClassName() const override { return "TMaskEdit"; }
};
