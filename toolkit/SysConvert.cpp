// Text to number conversions.
#include "toolkit/SysConvert.h"

#include "toolkit/Types.h"

bool TryStrToInt(const std::string& S, int32_t& Value)
{
    size_t I = 0;
    while (I < S.size() && (S[I] == ' ' || S[I] == '\t')) ++I;
    bool Negative = false;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) {
        Negative = S[I] == '-';
        ++I;
    }
    int Base = 10;
    if (I < S.size() && S[I] == '$') {
        Base = 16;
        ++I;
    } else if (I + 1 < S.size() && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
        Base = 16;
        I += 2;
    }
    // Rejects input without digits: an empty text, a lone sign, or a bare prefix such as "$".
    if (I == S.size()) return false;
    // Accumulated as a magnitude in 64 bits, so that the most negative value
    // fits and any overflow is seen before it wraps.
    const int64_t Limit = Negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
    int64_t Magnitude = 0;
    for (; I < S.size(); ++I) {
        const char C = S[I];
        int Digit;
        if (C >= '0' && C <= '9') Digit = C - '0';
        else if (Base == 16 && C >= 'a' && C <= 'f') Digit = C - 'a' + 10;
        else if (Base == 16 && C >= 'A' && C <= 'F') Digit = C - 'A' + 10;
        else return false;
        // For "-$1F" the magnitude goes 1, then 1 * 16 + 15 = 31, and the result is -31.
        Magnitude = Magnitude * Base + Digit;
        if (Magnitude > Limit) return false;
    }
    // Negated while still 64 bits wide, since 2147483648 does not fit in int32_t.
    Value = static_cast<int32_t>(Negative ? -Magnitude : Magnitude);
    return true;
}

int32_t StrToInt(const std::string& S)
{
    int32_t Value = 0;
    if (!TryStrToInt(S, Value)) throw EConvertError("'" + S + "' is not a valid integer value");
    return Value;
}
