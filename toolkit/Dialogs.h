// Options of the find and replace dialogs, shared by every control that
// searches its text with them. Only the set exists here; the ordinals are
// fixed because searches test single members by them.
#pragma once

#include "toolkit/Types.h"

#include <cstdint>

enum TFindOption : uint8_t {
    frDown = 0,              // search toward the end (else toward the start)
    frFindNext = 1,
    frHideMatchCase = 2,
    frHideWholeWord = 3,
    frHideUpDown = 4,
    frMatchCase = 5,         // compare case-sensitively
    frDisableMatchCase = 6,
    frDisableUpDown = 7,
    frDisableWholeWord = 8,
    frReplace = 9,
    frReplaceAll = 10,
    frWholeWord = 11,        // the whole text must equal the searched one
    frShowHelp = 12,
};
using TFindOptions = TSet<TFindOption>;
