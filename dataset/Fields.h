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

using TFieldNotifyEvent = std::function<void(TField* Sender)>;
// Text: the text to show or edit, preset with the field's own; DisplayText:
// true for the shown text, false for the edit text.
using TFieldGetTextEvent = std::function<void(TField* Sender, std::string& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const std::string& Text)>;

class TField : public TComponent {
public:
    explicit TField(TComponent* AOwner);
    ~TField() override;
    std::string ClassName() const override { return "TField"; }

    // The dataset the field belongs to. A field joins an open dataset as a
    // change of its field list (links hear a layout change).
    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* Value);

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
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    const std::string& EditMask() const { return FEditMask; }
    void SetEditMask(const std::string& Value) { FEditMask = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool Required() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }

    TFieldKind FieldKind() const { return FFieldKind; }
    // Only while the field has no open dataset.
    void SetFieldKind(TFieldKind Value);
    bool Calculated() const { return FFieldKind == fkCalculated; }
    bool Lookup() const { return FFieldKind == fkLookup; }

    TFieldType DataType() const { return FDataType; }
    // Characters of a string field; 0 for the other types.
    int Size() const { return FSize; }
    void SetSize(int Value);
    virtual bool IsBlob() const { return false; }

    // A data field that is not read-only, of a dataset that can be modified.
    virtual bool CanModify() const;

    // The value in the active record; Null when there is none.
    TVariant Value() const;
    // Converts to the field's type (EConvertError when impossible) and writes
    // into the active record; the dataset must be in an edit state.
    void SetValue(const TVariant& Value);
    bool IsNull() const { return Value().IsNull(); }
    void Clear() { SetValue(TVariant()); }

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
    bool HasSetTextHandler() const { return static_cast<bool>(OnSetText); }

    // Whether typing Key can be part of a valid text of the field.
    virtual bool IsValidChar(char32_t Key) const;

    // Lookup definition: the record of LookupDataSet whose LookupKeyFields
    // equal this dataset's KeyFields gives the value of LookupResultField.
    // Several key fields are separated by ';'.
    const std::string& KeyFields() const { return FKeyFields; }
    void SetKeyFields(const std::string& Value) { FKeyFields = Value; }
    TDataSet* LookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet* Value);
    const std::string& LookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(const std::string& Value) { FLookupKeyFields = Value; }
    const std::string& LookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(const std::string& Value) { FLookupResultField = Value; }

    // Asks the controls showing this field to take the focus.
    void FocusControl();

    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;
    TFieldNotifyEvent OnChange;

protected:
    explicit TField(TComponent* AOwner, TFieldType AType);
    // The field's own text before OnGetText: the value as text by default.
    virtual std::string GetText(bool DisplayText) const;
    // The value converted into the field's type; raises EConvertError naming
    // the field when that is impossible.
    virtual TVariant ConvertValue(const TVariant& Value) const;
    virtual int DefaultDisplayWidth() const { return 10; }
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

class TStringField : public TField {
public:
    explicit TStringField(TComponent* AOwner);
    std::string ClassName() const override { return "TStringField"; }

protected:
    TVariant ConvertValue(const TVariant& Value) const override;
    int DefaultDisplayWidth() const override { return Size() > 0 ? Size() : 20; }
};

class TIntegerField : public TField {
public:
    explicit TIntegerField(TComponent* AOwner);
    std::string ClassName() const override { return "TIntegerField"; }
    bool IsValidChar(char32_t Key) const override;

protected:
    TVariant ConvertValue(const TVariant& Value) const override;
    int DefaultDisplayWidth() const override { return 10; }
};

class TFloatField : public TField {
public:
    explicit TFloatField(TComponent* AOwner);
    std::string ClassName() const override { return "TFloatField"; }
    bool IsValidChar(char32_t Key) const override;

protected:
    TVariant ConvertValue(const TVariant& Value) const override;
    int DefaultDisplayWidth() const override { return 10; }
};

class TBooleanField : public TField {
public:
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
    explicit TDateTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftDateTime) {}
    std::string ClassName() const override { return "TDateTimeField"; }
    bool IsValidChar(char32_t Key) const override;

protected:
    TDateTimeField(TComponent* AOwner, TFieldType AType);
    std::string GetText(bool DisplayText) const override;
    TVariant ConvertValue(const TVariant& Value) const override;
    int DefaultDisplayWidth() const override;
};

class TDateField : public TDateTimeField {
public:
    explicit TDateField(TComponent* AOwner) : TDateTimeField(AOwner, ftDate) {}
    std::string ClassName() const override { return "TDateField"; }
};

class TTimeField : public TDateTimeField {
public:
    explicit TTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftTime) {}
    std::string ClassName() const override { return "TTimeField"; }
};

// Binary contents, held as the bytes in a string. Shows "(BLOB)" (or
// "(blob)" when empty); the edit text is the contents themselves.
class TBlobField : public TField {
public:
    explicit TBlobField(TComponent* AOwner) : TBlobField(AOwner, ftBlob) {}
    std::string ClassName() const override { return "TBlobField"; }
    bool IsBlob() const override { return true; }

protected:
    TBlobField(TComponent* AOwner, TFieldType AType);
    std::string GetText(bool DisplayText) const override;
    TVariant ConvertValue(const TVariant& Value) const override;
};

// Long text; shows "(MEMO)" (or "(memo)" when empty), edits as its text.
class TMemoField : public TBlobField {
public:
    explicit TMemoField(TComponent* AOwner) : TBlobField(AOwner, ftMemo) {}
    std::string ClassName() const override { return "TMemoField"; }
};

// A new field of the class that stores values of AType (owner AOwner).
TField* CreateFieldOfType(TComponent* AOwner, TFieldType AType);
