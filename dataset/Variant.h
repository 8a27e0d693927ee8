// A small tagged value for field contents, and the date/time encoding the
// fields use.
//
// TDateTime counts days since 1899-12-30; the fraction is the time of day.
// That keeps dates, times and stamps in one comparable number and lets a
// time-only value (fraction below 1) sit beside a date-only one (no fraction).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

// Days since 1899-12-30, with the time of day as the fraction.
using TDateTime = double;

// Errors of the date routines are EConvertError (toolkit/Types.h).
TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
// The date of a TDateTime.
void DecodeDate(TDateTime Value, int& Year, int& Month, int& Day);
// The time of day of a TDateTime.
void DecodeTime(TDateTime Value, int& Hour, int& Min, int& Sec, int& MSec);

// The kind a TVariant holds, in the order of its alternatives.
enum TVarType : uint8_t { varNull = 0, varBoolean = 1, varInteger = 2, varFloat = 3, varString = 4, varDateTime = 5 };

// Null, a Boolean, a 64-bit integer, a double, a UTF-8 string (also the bytes
// of a blob) or a date/time. Conversions between kinds are explicit: the As*
// readers convert where the meaning is plain and raise EConvertError otherwise.
class TVariant {
public:
    TVariant() = default;
    // A value of the kind of V; a TVariant made without one is Null, and a
    // date/time is made by FromDateTime (it is a double too).
    TVariant(bool V) : FValue(V) {}
    TVariant(int V) : FValue(static_cast<int64_t>(V)) {}
    TVariant(int64_t V) : FValue(V) {}
    TVariant(double V) : FValue(V) {}
    TVariant(const char* V) : FValue(std::string(V)) {}
    TVariant(std::string V) : FValue(std::move(V)) {}
    // A date/time value.
    static TVariant FromDateTime(TDateTime V)
    {
        TVariant R;
        R.FValue = TDateTimeBox{V};
        return R;
    }

    // The kind held, and whether it is Null.
    TVarType VarType() const { return static_cast<TVarType>(FValue.index()); }
    // Whether the value is Null.
    bool IsNull() const { return FValue.index() == 0; }

    // The value converted to the kind asked for; EConvertError when the value has
    // no plain meaning as that kind. Null reads as false, 0, 0.0 or "".
    bool AsBoolean() const;
    int64_t AsInteger() const;
    double AsFloat() const;
    std::string AsString() const;
    TDateTime AsDateTime() const;

    // Same kind and same value; Null equals only Null.
    friend bool operator==(const TVariant& A, const TVariant& B) { return A.FValue == B.FValue; }

private:
    struct TDateTimeBox {
        TDateTime V;
        friend bool operator==(const TDateTimeBox&, const TDateTimeBox&) = default;
    };
    std::variant<std::monostate, bool, int64_t, double, std::string, TDateTimeBox> FValue;
};

// ISO texts of the date/time kinds, the forms the fields show and parse:
// "2024-01-31", "13:45:00", "2024-01-31 13:45:00".
std::string DateToStr(TDateTime Value);
// The time of day as "13:45:00".
std::string TimeToStr(TDateTime Value);
// Date and time as "2024-01-31 13:45:00".
std::string DateTimeToStr(TDateTime Value);
// Parse the forms above and the common relatives that other programs write:
// a month or day without its leading zero ("2024-1-2"), a "T" between date
// and time, seconds left out or with a fraction of any length, and a zone
// ("Z", "+02:00", "+0200"). A zone is read and not applied: the value is the
// clock time as written, so that the grid shows what a reader of the stored
// text sees, the same on every machine. A date-time also accepts the date
// alone. False when the text is none of these.
bool TryStrToDate(const std::string& S, TDateTime& Value);
bool TryStrToTime(const std::string& S, TDateTime& Value);
bool TryStrToDateTime(const std::string& S, TDateTime& Value);
// Seconds since 1970-01-01 00:00:00 as a TDateTime.
TDateTime UnixTimeToDateTime(int64_t Seconds);
