/*
 * Builds the search prefix in UTF-8 from single code points, while the caller keeps the text and
 * the time of its last extension between calls.
 */
#include "grid/ListSearch.h"

#include "toolkit/Controls.h"
#include "toolkit/SysUtils.h"

namespace {

void AppendUtf8(std::string& S, char32_t Ch)
{
    if (Ch < 0x80) {
        S += static_cast<char>(Ch);
    } else if (Ch < 0x800) {
        // For example 0xE9 gives 0xC3, from 0xE9 >> 6 = 3, and then 0xA9, from its low six bits
        // 0x29.
        S += static_cast<char>(0xC0 | (Ch >> 6));
        S += static_cast<char>(0x80 | (Ch & 0x3F));
    } else if (Ch < 0x10000) {
        S += static_cast<char>(0xE0 | (Ch >> 12));
        S += static_cast<char>(0x80 | ((Ch >> 6) & 0x3F));
        S += static_cast<char>(0x80 | (Ch & 0x3F));
    } else {
        S += static_cast<char>(0xF0 | (Ch >> 18));
        S += static_cast<char>(0x80 | ((Ch >> 12) & 0x3F));
        S += static_cast<char>(0x80 | ((Ch >> 6) & 0x3F));
        S += static_cast<char>(0x80 | (Ch & 0x3F));
    }
}

} // namespace

bool TypeListSearch(std::string& Text, unsigned& Time, char32_t Key)
{
    if (Key == 8 || Key == 27) {
        Text.clear();
        return false;
    }
    if (Key < 32 || Key == 127) return false;
    // The clock is unsigned, so the difference stays right across its wrap.
    const unsigned Now = GetTickCount();
    if (Now - Time > 2000) Text.clear();
    Time = Now;
    // A full prefix drops the character, yet the key still counts as taken and has restarted the
    // two seconds.
    if (Utf8Length(Text) < 32) AppendUtf8(Text, Key);
    return true;
}
