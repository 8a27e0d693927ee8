// The conditions a table's records are filtered by (TTable::SetFilter). A
// filter is a list of conditions that must all hold; each names a field, an
// operator and its values. Values always reach the database as bound
// parameters, never as part of the statement's text.
#pragma once

#include "dataset/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

enum TFilterOperator : uint8_t {
    foEqual = 0,
    foLess = 1,
    foGreater = 2,
    foBetween = 3,      // Value <= field <= Value2
    foContains = 4,     // the field's text holds Value's text, ignoring case
    foStartsWith = 5,   // the field's text begins with Value's text, ignoring case
    foIsNull = 6
};

struct TFilterCondition {
    std::string FieldName;
    TFilterOperator Operator = foEqual;
    TVariant Value;
    TVariant Value2;    // the upper bound of foBetween
};

using TTableFilter = std::vector<TFilterCondition>;

// The filter as a user reads it: "NAME contains fox and AMOUNT > 3"; empty
// for an empty filter.
std::string FilterText(const TTableFilter& Filter);
