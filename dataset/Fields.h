// Typed fields: the columns of a dataset's current record, with the text a
// control shows (DisplayText), the text it edits (Text), the settings a
// data-aware control takes its defaults from, and the lookup definition.
//
// A field reads and writes the dataset's active record buffer; which buffer
// that is depends on the dataset state (the edited record, the key buffer in
// set-key state, or the window record a data link selected for painting).
#pragma once

#include "dataset/DB.h"
#include "dataset/Variant.h"
#include "toolkit/Classes.h"

#include <algorithm>
#include <functional>
#include <string>

class TDataSet;
class TField;

// A field's change: the field is the argument.
using TFieldNotifyEvent = std::function<void(TField* Sender)>;
// Text: the text to show or edit, preset with the field's own; DisplayText:
// true for the shown text, false for the edit text.
using TFieldGetTextEvent = std::function<void(TField* Sender, std::string& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const std::string& Text)>;

// One field of a dataset: the value of a column (or a calculated or lookup
// value) in the current record, typed, with the texts a control shows and
// edits.
class TField : public TComponent {
public:
    // A field of unknown type; the typed subclasses are what a program makes.
    explicit TField(TComponent* AOwner);
    ~TField() override;
    std::string ClassName() const override { return "TField"; }

    // The dataset the field belongs to. A field joins an open dataset as a
    // change of its field list (links hear a layout change).
    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* Value);

    // The name of the column the field reads (for a data field).
    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(const std::string& Value);
    // The field's position in its dataset's field list; -1 without a dataset.
    int Index() const;
    // 1-based column of a data field in its dataset's record; 0 for
    // calculated and lookup fields and while the dataset is closed.
    int FieldNo() const { return FFieldNo; }

    // FieldName until a label is given.
    std::string DisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const std::string& Value) { FDisplayLabel = Value; }
    // In characters; the type's default until a width is given.
    int DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultDisplayWidth(); }
    void SetDisplayWidth(int Value) { FDisplayWidth = Value < 0 ? 0 : Value; }
    // How a control aligns the field's text.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    // The edit mask a control's editor takes.
    const std::string& EditMask() const { return FEditMask; }
    void SetEditMask(const std::string& Value) { FEditMask = Value; }
    // The field refuses writes from controls.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    // A post refuses the record while the field is Null.
    bool Required() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    // Controls show the field.
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }

    // Where the value comes from (a column, OnCalcFields, a lookup).
    TFieldKind FieldKind() const { return FFieldKind; }
    // Only while the field has no open dataset.
    void SetFieldKind(TFieldKind Value);
    // FieldKind is fkCalculated.
    bool Calculated() const { return FFieldKind == fkCalculated; }
    // FieldKind is fkLookup.
    bool Lookup() const { return FFieldKind == fkLookup; }

    // The kind of value the field holds.
    TFieldType DataType() const { return FDataType; }
    // Characters of a string field; 0 for the other types.
    int Size() const { return FSize; }
    void SetSize(int Value);
    // Whether the value is a blob or memo's bytes.
    virtual bool IsBlob() const { return false; }

    // A data field that is not read-only, of a dataset that can be modified.
    virtual bool CanModify() const;

    // The value in the active record; Null when there is none.
    TVariant Value() const;
    // Converts to the field's type (EConvertError when impossible) and writes
    // into the active record; the dataset must be in an edit state.
    void SetValue(const TVariant& Value);
    // Whether the value is Null.
    bool IsNull() const { return Value().IsNull(); }
    // Writes Null.
    void Clear() { SetValue(TVariant()); }

    // The value read or written as a text, a whole number, a number, a Boolean
    // or a date/time; a reading the value cannot give raises EConvertError
    // naming the field.
    virtual std::string AsString() const;
    virtual void SetAsString(const std::string& Value);
    // The value read as the kind asked for; a stored value that is not one
    // (a text in an INTEGER column, see DisplayText) raises EConvertError
    // naming the field and the value.
    int64_t AsInteger() const;
    void SetAsInteger(int64_t Value) { SetValue(TVariant(Value)); }
    double AsFloat() const;
    void SetAsFloat(double Value) { SetValue(TVariant(Value)); }
    bool AsBoolean() const;
    void SetAsBoolean(bool Value) { SetValue(TVariant(Value)); }
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime Value) { SetValue(TVariant::FromDateTime(Value)); }

    // The text a control shows, through OnGetText when assigned.
    std::string DisplayText() const { return GetDisplayOrEditText(true); }
    // The text a control edits (read and write). Writing goes through
    // OnSetText when assigned, else through SetAsString.
    std::string Text() const { return GetDisplayOrEditText(false); }
    void SetText(const std::string& Value);
    // Whether OnSetText is assigned.
    bool HasSetTextHandler() const { return static_cast<bool>(OnSetText); }

    // Whether typing Key can be part of a valid text of the field.
    virtual bool IsValidChar(char32_t Key) const;

    // Lookup definition: the record of LookupDataSet whose LookupKeyFields
    // equal this dataset's KeyFields gives the value of LookupResultField.
    // Several key fields are separated by ';'.
    const std::string& KeyFields() const { return FKeyFields; }
    void SetKeyFields(const std::string& Value) { FKeyFields = Value; }
    // The dataset a lookup field looks in; not owned.
    TDataSet* LookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet* Value);
    // The key fields of LookupDataSet that KeyFields are matched against.
    const std::string& LookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(const std::string& Value) { FLookupKeyFields = Value; }
    // The field of LookupDataSet whose value the lookup field shows.
    const std::string& LookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(const std::string& Value) { FLookupResultField = Value; }

    // Asks the controls showing this field to take the focus.
    void FocusControl();

    // Gives the text a control shows or edits (see the event type).
    TFieldGetTextEvent OnGetText;
    // Takes a text a control wrote, in place of SetAsString.
    TFieldSetTextEvent OnSetText;
    // The field's value was written.
    TFieldNotifyEvent OnChange;

protected:
    // A field of the type AType, for the typed subclasses.
    explicit TField(TComponent* AOwner, TFieldType AType);
    // The field's own text before OnGetText: the value as text by default.
    virtual std::string GetText(bool DisplayText) const;
    // The value converted into the field's type; raises EConvertError naming
    // the field when that is impossible.
    virtual TVariant ConvertValue(const TVariant& Value) const;
    // The width in characters a control gives the field when none was set.
    virtual int DefaultDisplayWidth() const { return 10; }
    // Raises EConvertError naming the field, the text and what it is not.
    [[noreturn]] void ConvertError(const std::string& Text, const char* What) const;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDataSet;
    std::string GetDisplayOrEditText(bool Display) const;

    TDataSet* FDataSet = nullptr;
    std::string FFieldName;
    std::string FDisplayLabel;
    int FDisplayWidth = 0;            // 0: the type's default
    TAlignment FAlignment = taLeftJustify;
    std::string FEditMask;
    bool FReadOnly = false;
    bool FRequired = false;
    bool FVisible = true;
    TFieldKind FFieldKind = fkData;
    TFieldType FDataType = ftUnknown;
    int FSize = 0;
    std::string FKeyFields;
    TDataSet* FLookupDataSet = nullptr;
    std::string FLookupKeyFields;
    std::string FLookupResultField;
    int FFieldNo = 0;                 // set by the dataset when it opens
    int FSlot = -1;                   // index into the record buffer's values; -1 unbound
};

// A text; Size is the column's length in characters (0: none declared).
class TStringField : public TField {
public:
    // A string field; set FieldName and DataSet.
    explicit TStringField(TComponent* AOwner);
    std::string ClassName() const override { return "TStringField"; }

protected:
    TVariant ConvertValue(const TVariant& Value) const override;
    int DefaultDisplayWidth() const override { return Size() > 0 ? Size() : 20; }
};

// A whole number.
class TIntegerField : public TField {
public:
    // An integer field; set FieldName and DataSet.
    explicit TIntegerField(TComponent* AOwner);
    std::string ClassName() const override { return "TIntegerField"; }
    bool IsValidChar(char32_t Key) const override;

protected:
    TVariant ConvertValue(const TVariant& Value) const override;
    int DefaultDisplayWidth() const override { return 10; }
};

// A floating-point number.
class TFloatField : public TField {
public:
    // A float field; set FieldName and DataSet.
    explicit TFloatField(TComponent* AOwner);
    std::string ClassName() const override { return "TFloatField"; }
    bool IsValidChar(char32_t Key) const override;

protected:
    TVariant ConvertValue(const TVariant& Value) const override;
    int DefaultDisplayWidth() const override { return 10; }
};

// A Boolean.
class TBooleanField : public TField {
public:
    // A Boolean field; set FieldName and DataSet.
    explicit TBooleanField(TComponent* AOwner);
    std::string ClassName() const override { return "TBooleanField"; }
    // "TrueText;FalseText": what the field shows and accepts as text.
    const std::string& DisplayValues() const { return FDisplayValues; }
    void SetDisplayValues(const std::string& Value);

protected:
    std::string GetText(bool DisplayText) const override;
    TVariant ConvertValue(const TVariant& Value) const override;
    int DefaultDisplayWidth() const override { return static_cast<int>(std::max(FTrueText.size(), FFalseText.size())); }

private:
    std::string FDisplayValues = "True;False";
    std::string FTrueText = "True";
    std::string FFalseText = "False";
};

// Date, time or both, by the type given: ftDateTime here, ftDate and ftTime in
// the two subclasses. Texts are ISO (see Variant.h).
class TDateTimeField : public TField {
public:
    // A date-and-time field; set FieldName and DataSet.
    explicit TDateTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftDateTime) {}
    std::string ClassName() const override { return "TDateTimeField"; }
    bool IsValidChar(char32_t Key) const override;

protected:
    // A field of ftDate, ftTime or ftDateTime, for the two subclasses.
    TDateTimeField(TComponent* AOwner, TFieldType AType);
    std::string GetText(bool DisplayText) const override;
    TVariant ConvertValue(const TVariant& Value) const override;
    // The width of its ISO text.
    int DefaultDisplayWidth() const override;
};

// A date.
class TDateField : public TDateTimeField {
public:
    // A date field; set FieldName and DataSet.
    explicit TDateField(TComponent* AOwner) : TDateTimeField(AOwner, ftDate) {}
    std::string ClassName() const override { return "TDateField"; }
};

// A time of day.
class TTimeField : public TDateTimeField {
public:
    // A time field; set FieldName and DataSet.
    explicit TTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftTime) {}
    std::string ClassName() const override { return "TTimeField"; }
};

// Binary contents, held as the bytes in a string. Shows "(BLOB)" (or
// "(blob)" when empty); the edit text is the contents themselves.
class TBlobField : public TField {
public:
    // A blob field; set FieldName and DataSet.
    explicit TBlobField(TComponent* AOwner) : TBlobField(AOwner, ftBlob) {}
    std::string ClassName() const override { return "TBlobField"; }
    // True.
    bool IsBlob() const override { return true; }

protected:
    // A field of ftBlob or ftMemo, for the memo subclass.
    TBlobField(TComponent* AOwner, TFieldType AType);
    std::string GetText(bool DisplayText) const override;
    TVariant ConvertValue(const TVariant& Value) const override;
};

// Long text; shows "(MEMO)" (or "(memo)" when empty), edits as its text.
class TMemoField : public TBlobField {
public:
    // A memo field; set FieldName and DataSet.
    explicit TMemoField(TComponent* AOwner) : TBlobField(AOwner, ftMemo) {}
    std::string ClassName() const override { return "TMemoField"; }
};

// A new field of the class that stores values of AType (owner AOwner).
TField* CreateFieldOfType(TComponent* AOwner, TFieldType AType);
