#include "dataset/Fields.h"

#include "dataset/DataSet.h"
#include "toolkit/SysUtils.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

std::string Trimmed(const std::string& S)
{
    size_t B = 0, E = S.size();
    while (B < E && std::isspace(static_cast<unsigned char>(S[B]))) ++B;
    while (E > B && std::isspace(static_cast<unsigned char>(S[E - 1]))) --E;
    // For text that is all blanks B has run up to E, so the result is empty; the converters below
    // read that as null.
    return S.substr(B, E - B);
}

} // namespace

// --- TField --------------------------------------------------------------------

TField::TField(TComponent* AOwner) : TField(AOwner, ftUnknown) {}

TField::TField(TComponent* AOwner, TFieldType AType) : TComponent(AOwner), FDataType(AType) {}

TField::~TField()
{
    SetDestroying();
    if (FLookupDataSet != nullptr) RemoveFreeNotification(FLookupDataSet);
    // Takes the field out of the dataset's list, which would otherwise keep a pointer to a dead
    // object.
    if (FDataSet != nullptr) FDataSet->RemoveField(this);
}

void TField::SetDataSet(TDataSet* Value)
{
    if (Value == FDataSet) return;
    // FDataSet is not assigned here: RemoveField and AddField do the bookkeeping on the dataset's
    // side.
    if (FDataSet != nullptr) FDataSet->RemoveField(this);
    if (Value != nullptr) Value->AddField(this);
}

void TField::SetFieldName(const std::string& Value)
{
    if (Value == FFieldName) return;
    if (FDataSet != nullptr && FDataSet->Active()) throw EDatabaseError(SDataSetOpen);
    FFieldName = Value;
}

int TField::Index() const
{
    if (FDataSet == nullptr) return -1;
    for (int I = 0; I < FDataSet->FieldCount(); ++I)
        if (FDataSet->Fields(I) == this) return I;
    // Reached when the dataset does not list this field; the result is the same as without a
    // dataset.
    return -1;
}

void TField::SetFieldKind(TFieldKind Value)
{
    if (Value == FFieldKind) return;
    if (FDataSet != nullptr && FDataSet->Active()) throw EDatabaseError(SDataSetOpen);
    FFieldKind = Value;
}

void TField::SetSize(int Value)
{
    // Tested before any comparison, so unlike SetFieldName even setting the present size throws
    // while the dataset is open.
    if (FDataSet != nullptr && FDataSet->Active()) throw EDatabaseError(SDataSetOpen);
    // Only string fields have a size. A negative one becomes 0, which TStringField::ConvertValue
    // takes as no limit.
    FSize = FDataType == ftString ? std::max(0, Value) : 0;
}

bool TField::CanModify() const
{
    // Fields of any kind but fkData are never editable, whatever their dataset allows.
    return !FReadOnly && FFieldKind == fkData && FDataSet != nullptr && FDataSet->CanModify();
}

TVariant TField::Value() const
{
    return FDataSet != nullptr ? FDataSet->FieldValue(this) : TVariant();
}

void TField::SetValue(const TVariant& Value)
{
    if (FDataSet == nullptr) throw EDatabaseError("Field '" + DisplayLabel() + "' has no dataset");
    // Conversion comes first, so a value it refuses throws before the dataset is touched.
    FDataSet->SetFieldValue(this, ConvertValue(Value));
}

std::string TField::AsString() const
{
    return Value().AsString();
}

namespace {

// Read(V) with an error that says which field holds what.
template <class TRead>
auto ReadAs(const TField* F, const char* What, TRead Read)
{
    const TVariant V = F->Value();
    try {
        return Read(V);
    } catch (const EConvertError&) {
        throw EConvertError("Field '" + F->DisplayLabel() + "' holds '" + V.AsString() + "', which is not " + What);
    }
}

} // namespace

int64_t TField::AsInteger() const
{
    return ReadAs(this, "a whole number", [](const TVariant& V) { return V.AsInteger(); });
}

double TField::AsFloat() const
{
    return ReadAs(this, "a number", [](const TVariant& V) { return V.AsFloat(); });
}

bool TField::AsBoolean() const
{
    return ReadAs(this, "a truth value", [](const TVariant& V) { return V.AsBoolean(); });
}

TDateTime TField::AsDateTime() const
{
    return ReadAs(this, "a date or time", [](const TVariant& V) { return V.AsDateTime(); });
}

void TField::SetAsString(const std::string& Value)
{
    // Clearing the text stores null, not an empty string. SetValue makes no such change, so a
    // string field given an empty string there keeps it.
    SetValue(Value.empty() ? TVariant() : TVariant(Value));
}

std::string TField::GetText(bool DisplayText) const
{
    (void)DisplayText;
    return AsString();
}

std::string TField::GetDisplayOrEditText(bool Display) const
{
    // A database holds whatever its programs wrote; a stored value the
    // field's type cannot convert is shown as it is stored. Texts are asked
    // for while painting, where nothing may be raised.
    std::string Text;
    try {
        Text = GetText(Display);
    } catch (const EConvertError&) {
        Text = Value().AsString();
    }
    if (OnGetText) OnGetText(const_cast<TField*>(this), Text, Display);
    return Text;
}

void TField::SetText(const std::string& Value)
{
    // A handler replaces the default entirely: if it does not store a value, nothing is stored.
    if (OnSetText)
        OnSetText(this, Value);
    else
        SetAsString(Value);
}

bool TField::IsValidChar(char32_t Key) const
{
    (void)Key;
    return true;
}

TVariant TField::ConvertValue(const TVariant& Value) const
{
    return Value;
}

void TField::ConvertError(const std::string& Text, const char* What) const
{
    // The message says what would do, so that the user can type it: the
    // stored value may be of a form the field does not take.
    std::string Accepts;
    const std::string W = What;
    if (W == "integer") Accepts = "a whole number, such as 42 or -7";
    else if (W == "floating point") Accepts = "a number, such as 3.25, -7 or 1e-3";
    else if (W == "date") Accepts = "a date as year-month-day, such as 2024-01-31 or 2024-1-31";
    else if (W == "time") Accepts = "a time as hours:minutes, with seconds if wanted, such as 13:45 or 13:45:30.250";
    else if (W == "date and time")
        Accepts = "a date and time such as 2024-01-31 13:45:00 or 2024-01-31T13:45:00Z, or a date alone";
    throw EConvertError("'" + Text + "' is not a valid " + What + " value for field '" + DisplayLabel() + "'" +
                        (Accepts.empty() ? std::string() : "; it accepts " + Accepts));
}

void TField::SetLookupDataSet(TDataSet* Value)
{
    if (Value == FLookupDataSet) return;
    if (FLookupDataSet != nullptr) RemoveFreeNotification(FLookupDataSet);
    FLookupDataSet = Value;
    if (Value != nullptr) FreeNotification(Value);
}

void TField::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // The lookup dataset is going away, so only the pointer is dropped.
    if (Operation == opRemove && AComponent == FLookupDataSet) FLookupDataSet = nullptr;
}

void TField::FocusControl()
{
    if (FDataSet == nullptr || !FDataSet->Active()) return;
    // The event carries the address of this local, which a link sets to null when it takes the
    // focus. The local lives long enough because events are delivered synchronously.
    TField* Field = this;
    FDataSet->DataEvent(deFocusControl, &Field);
}

// --- TStringField --------------------------------------------------------------

TStringField::TStringField(TComponent* AOwner) : TField(AOwner, ftString)
{
    // The default limit for a new string field. SetSize accepts it because the base constructor
    // has already set the type to ftString and there is no dataset yet.
    SetSize(20);
}

TVariant TStringField::ConvertValue(const TVariant& Value) const
{
    // Null returns early so that it stays null and does not turn into text.
    if (Value.IsNull()) return Value;
    std::string S = Value.AsString();
    // A longer text would be cut by some databases and kept by others; refuse
    // it here so that what the user sees is what gets stored.
    if (Size() > 0 && Utf8Length(S) > Size())
        throw EConvertError("Value of field '" + DisplayLabel() + "' is longer than " + std::to_string(Size()) +
                            " characters");
    return TVariant(std::move(S));
}

// --- TIntegerField -------------------------------------------------------------

TIntegerField::TIntegerField(TComponent* AOwner) : TField(AOwner, ftInteger)
{
    SetAlignment(taRightJustify);
}

bool TIntegerField::IsValidChar(char32_t Key) const
{
    // Judges single keys only: "1-2" passes key by key and is refused later by ConvertValue.
    return (Key >= U'0' && Key <= U'9') || Key == U'+' || Key == U'-';
}

TVariant TIntegerField::ConvertValue(const TVariant& Value) const
{
    switch (Value.VarType()) {
    case varNull: return Value;
    case varInteger: return Value;
    case varBoolean: return TVariant(Value.AsInteger());
    case varFloat: {
        const double D = Value.AsFloat();
        // Accepts 3.0 but refuses 3.5 and NaN, which differ from their truncated value. The bound
        // lies just below the int64_t maximum of about 9.223e18, so the cast that follows cannot
        // overflow; it also stops infinities.
        if (D != std::trunc(D) || std::fabs(D) > 9.2e18) ConvertError(Value.AsString(), "integer");
        return TVariant(static_cast<int64_t>(D));
    }
    case varString: {
        const std::string S = Trimmed(Value.AsString());
        if (S.empty()) return TVariant();
        char* End = nullptr;
        // strtoll sets errno only on failure and never clears it, so an old ERANGE would reject a
        // good number.
        errno = 0;
        const long long V = std::strtoll(S.c_str(), &End, 10);
        // The three tests catch text without digits, trailing characters such as the "a" in "12a",
        // and numbers beyond the range of long long.
        if (End == S.c_str() || *End != '\0' || errno == ERANGE) ConvertError(S, "integer");
        return TVariant(static_cast<int64_t>(V));
    }
    case varDateTime: break;
    }
    ConvertError(Value.AsString(), "integer");
}

// --- TFloatField ---------------------------------------------------------------

TFloatField::TFloatField(TComponent* AOwner) : TField(AOwner, ftFloat)
{
    SetAlignment(taRightJustify);
}

bool TFloatField::IsValidChar(char32_t Key) const
{
    // The point is the only decimal sign let through; "e" and "E" allow exponents such as 1e5.
    return (Key >= U'0' && Key <= U'9') || Key == U'+' || Key == U'-' || Key == U'.' || Key == U'e' || Key == U'E';
}

TVariant TFloatField::ConvertValue(const TVariant& Value) const
{
    switch (Value.VarType()) {
    case varNull: return Value;
    case varFloat: return Value;
    case varInteger:
    case varBoolean: return TVariant(Value.AsFloat());
    case varString: {
        const std::string S = Trimmed(Value.AsString());
        if (S.empty()) return TVariant();
        char* End = nullptr;
        const double V = std::strtod(S.c_str(), &End);
        // strtod also reads "inf" and "nan", and turns "1e999" into infinity; isfinite refuses all
        // of these.
        if (End == S.c_str() || *End != '\0' || !std::isfinite(V)) ConvertError(S, "floating point");
        return TVariant(V);
    }
    case varDateTime: break;
    }
    ConvertError(Value.AsString(), "floating point");
}

// --- TBooleanField -------------------------------------------------------------

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner, ftBoolean) {}

void TBooleanField::SetDisplayValues(const std::string& Value)
{
    const size_t Sep = Value.find(';');
    // Both halves must be present: "Yes;No" passes, while ";No" and "Yes;" are refused. The check
    // precedes the assignments, so a bad pair leaves the old texts in place.
    if (Sep == std::string::npos || Sep == 0 || Sep + 1 == Value.size())
        throw EDatabaseError("'" + Value + "' is not a valid pair of Boolean texts \"true;false\"");
    FDisplayValues = Value;
    FTrueText = Value.substr(0, Sep);
    // Split at the first semicolon, so further ones belong to the false text.
    FFalseText = Value.substr(Sep + 1);
}

std::string TBooleanField::GetText(bool DisplayText) const
{
    (void)DisplayText;
    const TVariant V = Value();
    if (V.IsNull()) return {};
    if (V.VarType() != varBoolean) return V.AsString();   // as stored
    return V.AsBoolean() ? FTrueText : FFalseText;
}

TVariant TBooleanField::ConvertValue(const TVariant& Value) const
{
    if (Value.VarType() != varString) {
        if (Value.IsNull()) return Value;
        if (Value.VarType() == varDateTime) ConvertError(Value.AsString(), "Boolean");
        return TVariant(Value.AsBoolean());
    }
    const std::string S = Trimmed(Value.AsString());
    if (S.empty()) return TVariant();
    if (SameText(S, FTrueText) || SameText(S, "true") || S == "1") return TVariant(true);
    if (SameText(S, FFalseText) || SameText(S, "false") || S == "0") return TVariant(false);
    throw EConvertError("'" + S + "' is not a valid Boolean value for field '" + DisplayLabel() + "'; it accepts " +
                        FTrueText + " or " + FFalseText);
}

// --- TDateTimeField ------------------------------------------------------------

TDateTimeField::TDateTimeField(TComponent* AOwner, TFieldType AType) : TField(AOwner, AType) {}

int TDateTimeField::DefaultDisplayWidth() const
{
    // The default of 19 is room for a date of 10, one separator and a time of 8.
    switch (DataType()) {
    case ftDate: return 10;
    case ftTime: return 8;
    default: return 19;
    }
}

bool TDateTimeField::IsValidChar(char32_t Key) const
{
    // Both the space and "T" are let through as separators between date and time. Whether the
    // whole text makes sense is decided in ConvertValue.
    return (Key >= U'0' && Key <= U'9') || Key == U'-' || Key == U':' || Key == U' ' || Key == U'.' || Key == U'T';
}

std::string TDateTimeField::GetText(bool DisplayText) const
{
    (void)DisplayText;
    const TVariant V = Value();
    if (V.IsNull()) return {};
    if (V.VarType() != varDateTime) return V.AsString();   // as stored: no date read from it
    const TDateTime D = V.AsDateTime();
    switch (DataType()) {
    case ftDate: return DateToStr(D);
    case ftTime: return TimeToStr(D);
    default: return DateTimeToStr(D);
    }
}

TVariant TDateTimeField::ConvertValue(const TVariant& Value) const
{
    // D counts days, with the time of day as its fraction. From 45000.75 a date field keeps 45000
    // and a time field 0.75, which is 18:00. The small amount added before the date is floored
    // keeps a value a rounding error below a whole day from falling back to the day before.
    TDateTime D = 0;
    switch (Value.VarType()) {
    case varNull: return Value;
    case varDateTime:
    case varFloat:
    case varInteger: D = Value.AsDateTime(); break;
    case varString: {
        const std::string S = Trimmed(Value.AsString());
        if (S.empty()) return TVariant();
        bool Ok = false;
        switch (DataType()) {
        // The field's type picks the parser, so the same text may suit one kind of field and be
        // refused by another.
        case ftDate: Ok = TryStrToDate(S, D); break;
        case ftTime: Ok = TryStrToTime(S, D); break;
        default: Ok = TryStrToDateTime(S, D); break;
        }
        if (!Ok) ConvertError(S, DataType() == ftDate ? "date" : DataType() == ftTime ? "time" : "date and time");
        break;
    }
    case varBoolean: ConvertError(Value.AsString(), "date and time");
    }
    // Keep only the part the type stores, so that what is shown after the
    // edit is what the database will hold.
    if (DataType() == ftDate) D = std::floor(D + 1e-9);
    // Subtracting the floor keeps the result from 0 up to 1 for negative values too: -0.25 becomes
    // 0.75.
    if (DataType() == ftTime) D = D - std::floor(D);
    return TVariant::FromDateTime(D);
}

// --- TBlobField ----------------------------------------------------------------

TBlobField::TBlobField(TComponent* AOwner, TFieldType AType) : TField(AOwner, AType) {}

std::string TBlobField::GetText(bool DisplayText) const
{
    // Editing gets the full contents; only the display is shortened to a marker.
    if (!DisplayText) return AsString();
    // The capitals tell a user that there is something to open: "(MEMO)" has contents, "(memo)"
    // has none.
    const bool Empty = Value().AsString().empty();
    if (DataType() == ftMemo) return Empty ? "(memo)" : "(MEMO)";
    return Empty ? "(blob)" : "(BLOB)";
}

TVariant TBlobField::ConvertValue(const TVariant& Value) const
{
    // Null is kept; anything else is stored as text, with no length limit as in string fields.
    if (Value.IsNull()) return Value;
    return TVariant(Value.AsString());
}

// --- factory -------------------------------------------------------------------

TField* CreateFieldOfType(TComponent* AOwner, TFieldType AType)
{
    switch (AType) {
    case ftString: return new TStringField(AOwner);
    case ftInteger: return new TIntegerField(AOwner);
    case ftBoolean: return new TBooleanField(AOwner);
    case ftFloat: return new TFloatField(AOwner);
    case ftDate: return new TDateField(AOwner);
    case ftTime: return new TTimeField(AOwner);
    case ftDateTime: return new TDateTimeField(AOwner);
    case ftBlob: return new TBlobField(AOwner);
    case ftMemo: return new TMemoField(AOwner);
    case ftUnknown: break;
    }
    // An unknown type falls back to a string field, so its DataType reads ftString and the limit
    // of 20 applies until SetSize changes it.
    return new TStringField(AOwner);
}
