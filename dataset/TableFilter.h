// The fields a table is ordered by, and the conditions its records are
// filtered by (TTable::SetFilter). A
// filter is a list of conditions that must all hold; each names a field, an
// operator and its values. Values always reach the database as bound
// parameters, never as part of the statement's text.
#pragma once

#include "dataset/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

// How a condition compares its field: equal, less, greater, between two
// values, containing or starting with a text (letter case ignored), NULL.
enum TFilterOperator : uint8_t {
    foEqual = 0,
    foLess = 1,
    foGreater = 2,
    foBetween = 3,      // Value <= field <= Value2
    foContains = 4,     // the field's text holds Value's text, ignoring case
    foStartsWith = 5,   // the field's text begins with Value's text, ignoring case
    foIsNull = 6
};

// One condition of a filter.
struct TFilterCondition {
    // The field compared.
    std::string FieldName;
    // The comparison.
    TFilterOperator Operator = foEqual;
    // The value compared with (the lower bound of foBetween; unused by foIsNull).
    TVariant Value;
    TVariant Value2;    // the upper bound of foBetween
};

// A filter: conditions that must all hold; empty for none.
using TTableFilter = std::vector<TFilterCondition>;

// One field of a table's order (TTable::IndexFields).
struct TIndexField {
    // The field.
    std::string FieldName;
    // Ordered from the largest value down.
    bool Descending = false;
};

// The filter as a user reads it: "NAME contains fox and AMOUNT > 3"; empty
// for an empty filter.
std::string FilterText(const TTableFilter& Filter);
