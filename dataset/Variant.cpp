#include "dataset/Variant.h"

#include "toolkit/Types.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Day 0 of the encoding: 1900-01-01 is therefore 2, and FromQDate and ToQDate must both count from
// here.
const QDate Epoch(1899, 12, 30);

// Milliseconds of the day held in the fraction, rounded so that values that
// went through a double come back to the millisecond they were made from.
int64_t DayMSec(TDateTime Value)
{
    const double Frac = std::fabs(Value - std::trunc(Value));
    int64_t MS = std::llround(Frac * 86400000.0);
    // A fraction less than half a millisecond short of a full day rounds up to 86400000, which
    // QTime::addMSecs would wrap round to 00:00. The cap holds it at 23:59:59.999.
    if (MS >= 86400000) MS = 86399999;
    return MS;
}

QDate ToQDate(TDateTime Value)
{
    // The added 1e-9 day, about 0.09 ms, lets a value that double arithmetic left a hair under a
    // whole number count as that day: 44999.9999999999 gives day 45000.
    return Epoch.addDays(static_cast<qint64>(std::floor(Value + 1e-9)));
}

QTime ToQTime(TDateTime Value)
{
    return QTime(0, 0).addMSecs(static_cast<int>(DayMSec(Value)));
}

TDateTime FromQDate(const QDate& D)
{
    return static_cast<double>(Epoch.daysTo(D));
}

TDateTime FromQTime(const QTime& T)
{
    // Gives a fraction from 0 up to but not including 1, so it can be added to a whole-day date:
    // 06:00 is 21600000 / 86400000 = 0.25.
    return QTime(0, 0).msecsTo(T) / 86400000.0;
}

// Being noreturn lets the As* readers end with this call and no return value after it.
[[noreturn]] void ConvertError(const std::string& From, const std::string& To)
{
    throw EConvertError("Could not convert variant of type (" + From + ") into type (" + To + ")");
}

const char* TypeName(TVarType T)
{
    switch (T) {
    case varNull: return "Null";
    case varBoolean: return "Boolean";
    case varInteger: return "Integer";
    case varFloat: return "Double";
    case varString: return "String";
    case varDateTime: return "Date";
    }
    return "Unknown";
}

std::string FloatText(double V)
{
    // The shortest text that reads back to the same double, plain or with
    // an exponent, whichever is shorter ("1000", "0.25", "1e+20").
    char Buf[64];
    const auto R = std::to_chars(Buf, Buf + sizeof Buf, V);
    // to_chars writes no terminating zero, so the text's end has to come from R.ptr.
    return std::string(Buf, R.ptr);
}

} // namespace

TDateTime EncodeDate(int Year, int Month, int Day)
{
    const QDate D(Year, Month, Day);
    // Rejects days the calendar lacks, such as 30 February, instead of rolling them over.
    if (!D.isValid()) throw EConvertError("Invalid argument to date encode");
    return FromQDate(D);
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec)
{
    const QTime T(Hour, Min, Sec, MSec);
    if (!T.isValid()) throw EConvertError("Invalid argument to time encode");
    return FromQTime(T);
}

void DecodeDate(TDateTime Value, int& Year, int& Month, int& Day)
{
    const QDate D = ToQDate(Value);
    Year = D.year();
    Month = D.month();
    Day = D.day();
}

void DecodeTime(TDateTime Value, int& Hour, int& Min, int& Sec, int& MSec)
{
    const QTime T = ToQTime(Value);
    Hour = T.hour();
    Min = T.minute();
    Sec = T.second();
    MSec = T.msec();
}

std::string DateToStr(TDateTime Value)
{
    return ToQDate(Value).toString(Qt::ISODate).toStdString();
}

std::string TimeToStr(TDateTime Value)
{
    const QTime T = ToQTime(Value);
    return T.toString(T.msec() != 0 ? "HH:mm:ss.zzz" : "HH:mm:ss").toStdString();
}

std::string DateTimeToStr(TDateTime Value)
{
    // The time part is written even at midnight, unlike in TVariant::AsString, which then shows
    // the date alone.
    if (DayMSec(Value) == 0) return DateToStr(Value) + " 00:00:00";
    return DateToStr(Value) + " " + TimeToStr(Value);
}

namespace {

// A hand-written reader rather than a pattern: it runs for every date of
// every fetched record. Each Read* advances P past what it read, and leaves
// it alone when it returns false.

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// MinDigits to MaxDigits digits, and no further digit after them.
bool ReadNumber(const std::string& S, size_t& P, size_t MinDigits, size_t MaxDigits, int& Out)
{
    size_t E = P;
    int V = 0;
    while (E < S.size() && E - P < MaxDigits && IsDigit(S[E])) V = V * 10 + (S[E++] - '0');
    if (E - P < MinDigits || (E < S.size() && IsDigit(S[E]))) return false;
    Out = V;
    P = E;
    return true;
}

bool ReadChar(const std::string& S, size_t& P, char C)
{
    if (P >= S.size() || S[P] != C) return false;
    ++P;
    return true;
}

// Year-month-day with the month and day in one or two digits.
bool ReadDate(const std::string& S, size_t& P, TDateTime& Value)
{
    size_t Q = P;
    int Y = 0, M = 0, D = 0;
    if (!ReadNumber(S, Q, 4, 4, Y) || !ReadChar(S, Q, '-') || !ReadNumber(S, Q, 1, 2, M) || !ReadChar(S, Q, '-') ||
        !ReadNumber(S, Q, 1, 2, D))
        return false;
    const QDate Date(Y, M, D);
    if (!Date.isValid()) return false;
    Value = FromQDate(Date);
    P = Q;
    return true;
}

// Hours and minutes, optionally seconds and a fraction of any length
// (rounded to the millisecond, never up into the next second).
bool ReadTime(const std::string& S, size_t& P, TDateTime& Value)
{
    size_t Q = P;
    int H = 0, M = 0, Sec = 0, MSec = 0;
    if (!ReadNumber(S, Q, 1, 2, H) || !ReadChar(S, Q, ':') || !ReadNumber(S, Q, 2, 2, M)) return false;
    if (ReadChar(S, Q, ':')) {
        if (!ReadNumber(S, Q, 2, 2, Sec)) return false;
        if (ReadChar(S, Q, '.') || ReadChar(S, Q, ',')) {
            const size_t B = Q;
            double Frac = 0, Scale = 0.1;
            while (Q < S.size() && IsDigit(S[Q])) {
                Frac += (S[Q++] - '0') * Scale;
                Scale /= 10;
            }
            if (Q == B) return false;
            MSec = std::min(999, static_cast<int>(std::lround(Frac * 1000)));
        }
    }
    const QTime Time(H, M, Sec, MSec);
    if (!Time.isValid()) return false;
    Value = FromQTime(Time);
    P = Q;
    return true;
}

// "Z", or an offset "+02:00", "+0200", "+02", after an optional blank.
bool ReadZone(const std::string& S, size_t& P)
{
    size_t Q = P;
    if (Q < S.size() && S[Q] == ' ') ++Q;
    if (ReadChar(S, Q, 'Z') || ReadChar(S, Q, 'z')) {
        P = Q;
        return true;
    }
    if (!ReadChar(S, Q, '+') && !ReadChar(S, Q, '-')) return false;
    // Two digits each, the minutes optional and the colon too.
    auto TwoDigits = [&S, &Q](int& Out) {
        if (Q + 1 >= S.size() || !IsDigit(S[Q]) || !IsDigit(S[Q + 1])) return false;
        Out = (S[Q] - '0') * 10 + (S[Q + 1] - '0');
        Q += 2;
        return true;
    };
    int H = 0, M = 0;
    if (!TwoDigits(H) || H > 23) return false;
    const bool Colon = ReadChar(S, Q, ':');
    if (Colon || (Q < S.size() && IsDigit(S[Q]))) {
        if (!TwoDigits(M) || M > 59) return false;
    }
    P = Q;
    return true;
}

std::string TrimmedCopy(const std::string& S)
{
    size_t B = 0, E = S.size();
    while (B < E && std::isspace(static_cast<unsigned char>(S[B]))) ++B;
    while (E > B && std::isspace(static_cast<unsigned char>(S[E - 1]))) --E;
    return S.substr(B, E - B);
}

} // namespace

bool TryStrToDate(const std::string& Text, TDateTime& Value)
{
    const std::string S = TrimmedCopy(Text);
    size_t P = 0;
    TDateTime D = 0;
    if (!ReadDate(S, P, D) || P != S.size()) return false;
    Value = D;
    return true;
}

bool TryStrToTime(const std::string& Text, TDateTime& Value)
{
    const std::string S = TrimmedCopy(Text);
    size_t P = 0;
    TDateTime T = 0;
    if (!ReadTime(S, P, T)) return false;
    ReadZone(S, P);
    if (P != S.size()) return false;
    Value = T;
    return true;
}

bool TryStrToDateTime(const std::string& Text, TDateTime& Value)
{
    const std::string S = TrimmedCopy(Text);
    size_t P = 0;
    TDateTime D = 0, T = 0;
    if (!ReadDate(S, P, D)) return false;
    if (P < S.size()) {
        if (S[P] != ' ' && S[P] != 'T' && S[P] != 't') return false;
        ++P;
        if (!ReadTime(S, P, T)) return false;
        ReadZone(S, P);
        if (P != S.size()) return false;
    }
    Value = D + T;
    return true;
}

TDateTime UnixTimeToDateTime(int64_t Seconds)
{
    // 25569 days lie between the two epochs, 1899-12-30 and 1970-01-01.
    const int64_t Days = Seconds >= 0 ? Seconds / 86400 : -((-Seconds + 86399) / 86400);
    const int64_t Rest = Seconds - Days * 86400;
    return 25569.0 + static_cast<double>(Days) + static_cast<double>(Rest) / 86400.0;
}

// --- TVariant ------------------------------------------------------------------

bool TVariant::AsBoolean() const
{
    switch (VarType()) {
    case varNull: return false;
    case varBoolean: return std::get<bool>(FValue);
    case varInteger: return std::get<int64_t>(FValue) != 0;
    case varFloat: return std::get<double>(FValue) != 0;
    case varString: {
        const QString S = QString::fromStdString(std::get<std::string>(FValue)).trimmed();
        if (S.compare("true", Qt::CaseInsensitive) == 0 || S == "1") return true;
        // Blank text counts as false here, whereas AsInteger and AsFloat raise on it.
        if (S.compare("false", Qt::CaseInsensitive) == 0 || S == "0" || S.isEmpty()) return false;
        break;
    }
    case varDateTime: break;
    }
    ConvertError(TypeName(VarType()), "Boolean");
}

int64_t TVariant::AsInteger() const
{
    switch (VarType()) {
    case varNull: return 0;
    case varBoolean: return std::get<bool>(FValue) ? 1 : 0;
    case varInteger: return std::get<int64_t>(FValue);
    // Rounds to nearest with halves away from zero, so 2.5 gives 3; a date/time below is truncated
    // instead, so 45000.75 gives 45000.
    case varFloat: return std::llround(std::get<double>(FValue));
    case varString: {
        bool Ok = false;
        // Only whole-number text passes: "12.5" raises, though the double 12.5 converts.
        const qlonglong V = QString::fromStdString(std::get<std::string>(FValue)).trimmed().toLongLong(&Ok);
        if (Ok) return V;
        break;
    }
    case varDateTime: return static_cast<int64_t>(std::get<TDateTimeBox>(FValue).V);
    }
    ConvertError(TypeName(VarType()), "Integer");
}

double TVariant::AsFloat() const
{
    switch (VarType()) {
    case varNull: return 0;
    case varBoolean: return std::get<bool>(FValue) ? 1 : 0;
    case varInteger: return static_cast<double>(std::get<int64_t>(FValue));
    case varFloat: return std::get<double>(FValue);
    case varString: {
        bool Ok = false;
        const double V = QString::fromStdString(std::get<std::string>(FValue)).trimmed().toDouble(&Ok);
        if (Ok) return V;
        break;
    }
    case varDateTime: return std::get<TDateTimeBox>(FValue).V;
    }
    ConvertError(TypeName(VarType()), "Double");
}

std::string TVariant::AsString() const
{
    switch (VarType()) {
    case varNull: return {};
    case varBoolean: return std::get<bool>(FValue) ? "True" : "False";
    case varInteger: return std::to_string(std::get<int64_t>(FValue));
    case varFloat: return FloatText(std::get<double>(FValue));
    case varString: return std::get<std::string>(FValue);
    case varDateTime: {
        const TDateTime V = std::get<TDateTimeBox>(FValue).V;
        // The value alone decides the form: 0.5 gives "12:00:00", 45000 gives "2023-03-15" and
        // 45000.5 gives "2023-03-15 12:00:00". Exactly 0 is excluded here and so shows as the date
        // 1899-12-30.
        if (std::fabs(V) < 1.0 && V != 0) return TimeToStr(V);
        if (DayMSec(V) == 0) return DateToStr(V);
        return DateTimeToStr(V);
    }
    }
    return {};
}

TDateTime TVariant::AsDateTime() const
{
    switch (VarType()) {
    case varNull: return 0;
    case varInteger: return static_cast<double>(std::get<int64_t>(FValue));
    case varFloat: return std::get<double>(FValue);
    case varDateTime: return std::get<TDateTimeBox>(FValue).V;
    case varString: {
        TDateTime V = 0;
        const std::string& S = std::get<std::string>(FValue);
        // A bare time such as "13:45" has no separator, so the first parser tries it as a date and
        // fails; the second then reads it as a fraction of a day.
        if (TryStrToDateTime(S, V) || TryStrToTime(S, V)) return V;
        break;
    }
    case varBoolean: break;
    }
    ConvertError(TypeName(VarType()), "Date");
}
