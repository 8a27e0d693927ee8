// The statements of a table read in an order of its own fields and under a
// filter (TTable::SetIndexFieldNames, TTable::SetFilter). Only the SQL text
// and which values it binds are built here; the table runs the statements.
//
// The order is a tuple of columns: the fields the user named, each
// ascending or descending, then the table's key (or row id) so that no two
// records tie. A record's position in that order is its key in the
// dataset's sense (TRecordBuffer::Key): the values of the tuple's columns.
//
// "The records after a key" in such an order is a lexicographic comparison
// over the whole tuple. Written as one OR of terms it defeats the database's
// index ranges, and row-value comparisons cannot express mixed directions
// or where NULLs stand. So the records after a key are read as a run of
// segments, each a conjunction the database can answer from one index range,
// nearest the key first:
//     equal on columns 1 .. n-1, after on column n
//     equal on columns 1 .. n-2, after on column n-1
//     ...
//     after on column 1
// A column that may hold NULLs splits its "after" in two when the NULLs lie
// beyond the key's value in the walking direction: the values first, then
// the NULLs. NULLs stand where the database puts them in an ORDER BY without
// a NULLS clause (first in ascending order in SQLite, last in PostgreSQL),
// so every statement orders by the same columns the same way.
#pragma once

#include "dataset/DB.h"
#include "dataset/TableFilter.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace tableorder {

// One column of the order: its SQL, its direction, and whether it may hold
// NULLs.
struct TColumn {
    QString Sql;            // the quoted column, or rowid
    // The column is walked from its largest value down.
    bool Descending = false;
    // The column may hold NULLs (see above for where they stand).
    bool Nullable = true;
};

// One segment: its condition and, in placeholder order, the indexes of the
// key values it binds.
struct TSegment {
    // The condition, with a ? for each bound key value.
    QString Where;
    // The indexes of the key values the ?s take, in order.
    std::vector<int> Binds;
};

// The ORDER BY list of a walk through the columns: forward is the order
// itself, backward its reverse.
QString OrderBy(const std::vector<TColumn>& Columns, bool Forward);

// The segments of the records after (Forward) or before the key whose
// values are NULL where KeyNull says, nearest first. With Inclusive the
// record with the key itself comes first. NullsFirstAscending: the
// database puts NULLs first in an ascending order.
std::vector<TSegment> Segments(const std::vector<TColumn>& Columns, const std::vector<bool>& KeyNull, bool Forward,
                               bool Inclusive, bool NullsFirstAscending);

// A parameter of a filter, bound as a value of Type.
struct TParam {
    // The value to bind.
    TVariant Value;
    // The field type it is bound as.
    TFieldType Type = ftString;
};

// The condition of Filter ("(a = ?) AND (b LIKE ? ESCAPE '!')"), its
// parameters appended to Params. Column gives a field's quoted column and
// type, raising EDatabaseError for a field the table does not have.
QString FilterWhere(const TTableFilter& Filter,
                    const std::function<std::pair<QString, TFieldType>(const std::string& FieldName)>& Column,
                    bool SQLite, std::vector<TParam>& Params);

// One entry of an IndexFieldNames list: a field name, optionally followed
// by ASC or DESC. IsField tells whether a text names a field, so that a
// field whose own name ends in " desc" is still found.
using TOrderField = TIndexField;
// The entries of a ';'-separated IndexFieldNames list.
std::vector<TOrderField> ParseOrder(const std::string& IndexFieldNames,
                                    const std::function<bool(const std::string&)>& IsField);

// A value's place between the smallest and the largest value of a column,
// for a scroll bar's estimate of where a record lies in an order of that
// column, and the value at a place, for a drag of the bar. Numbers (dates
// and Booleans too) are placed by linear interpolation. Texts are read as
// numbers: the part both ends share is left out, and the next characters
// are digits in a base as wide as the class of characters the ends use
// (digits, small or capital letters, printable ASCII, any byte), so that
// "name 5" lies halfway between "name 0" and "name 9999". Texts are compared by
// their UTF-8 bytes, as SQLite's default collation does; in another
// collation the place is still a fair estimate, clamped to the ends.
class TValueScale {
public:
    // False when there is no scale: a Null end, or ends of different kinds
    // (SQLite may hold numbers and texts in one column).
    bool Set(const TVariant& Lo, const TVariant& Hi);
    // 0 at Lo, 1 at Hi, clamped. A value of another kind than the ends
    // lies where SQLite puts it: numbers before texts.
    double Fraction(const TVariant& V) const;
    // A value at Fraction of the way from Lo to Hi, of the ends' kind; it
    // need not be a value the column holds.
    TVariant At(double Fraction) const;

private:
    enum TKind { kNumber, kText };
    TKind FKind = kNumber;
    TVarType FType = varFloat;      // the ends' kind, for At
    double FLo = 0, FHi = 0;        // the ends as numbers
    std::string FPrefix;            // texts: the part both ends share
    int FFirst = 0, FLast = 0;      // texts: the smallest and largest character code used
    double TextNumber(const std::string& S) const;
    static int Rank(const TVariant& V);
};

} // namespace tableorder
