/*
 * Converts TVariant values between kinds and turns day-count dates and times into calendar parts
 * or ISO text and back. The calendar work goes through QDate and QTime by way of four small
 * helpers, so encoding, decoding, formatting and parsing share one epoch and one rounding to
 * milliseconds. Each As* reader switches on the stored kind, reads Null as a zero, false or empty
 * value, and, where it has no conversion, leaves the switch to reach ConvertError. The TryStr*
 * parsers report bad text by returning false, while the Encode* functions throw.
 */
#include "dataset/Variant.h"

#include "toolkit/Types.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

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

bool TryStrToDate(const std::string& S, TDateTime& Value)
{
    const QDate D = QDate::fromString(QString::fromStdString(S).trimmed(), Qt::ISODate);
    if (!D.isValid()) return false;
    Value = FromQDate(D);
    return true;
}

bool TryStrToTime(const std::string& S, TDateTime& Value)
{
    const QString Q = QString::fromStdString(S).trimmed();
    QTime T = QTime::fromString(Q, Qt::ISODateWithMs);
    // Second try for a short time with a one-digit hour, such as "9:05".
    if (!T.isValid()) T = QTime::fromString(Q, "H:mm");
    if (!T.isValid()) return false;
    Value = FromQTime(T);
    return true;
}

bool TryStrToDateTime(const std::string& S, TDateTime& Value)
{
    // Trimming comes first, or a leading blank would be taken for the separator.
    const QString Q = QString::fromStdString(S).trimmed();
    // The date ends at the first blank or 'T'. Read for every date of every
    // fetched record: a plain search, not a pattern compiled each time.
    qsizetype Sep = -1;
    for (qsizetype I = 0; I < Q.size() && Sep < 0; ++I)
        if (Q[I] == u' ' || Q[I] == u'T') Sep = I;
    if (Sep < 0) return TryStrToDate(S, Value);
    // Both halves are parsed into locals, so Value stays untouched if either fails. For
    // "2024-01-31 13:45:00" Sep is 10, and the halves are the first 10 characters and everything
    // from index 11.
    TDateTime D = 0, T = 0;
    if (!TryStrToDate(Q.left(Sep).toStdString(), D) || !TryStrToTime(Q.mid(Sep + 1).toStdString(), T))
        return false;
    Value = D + T;
    return true;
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
