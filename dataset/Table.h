// TTable: one table of a database, opened by a database name (Database.h)
// and a table name through Qt SQL.
//
// The table name is looked up in the database's catalogue: the table of
// exactly that name, else the one whose name differs only in case.
//
// The table is read in key order (its primary key, or SQLite's row id when it
// has none or when its key may hold NULLs) and only a window at a time: every move away from the window is
// a keyset query ("the next n records after this key"), the record count is
// the database's COUNT. A scroll bar's position is estimated from the
// key's range (EstimatePosition), never counted. Statements name tables and columns through the
// driver's identifier quoting and bind every value.
//
// An SQLite view opens read-only, read by keyset in the order of all its
// columns like a table in an order of its fields (so a move costs what the
// view's ORDER BY of the rows shown costs: a range of an index where the
// view's first column is one); a view of another database is refused.
//
// Values come in the kind of their field's type where they convert without
// loss and otherwise as they are stored (a text in an INTEGER column stays
// that text; see FromQVariant in Table.cpp), so that what is shown is what
// the file holds.
#pragma once

#include "dataset/DataSet.h"
#include "dataset/TableFilter.h"

#include <memory>
#include <string>
#include <vector>

// The text a date, time or date-and-time field holds for a server value the
// Qt driver could not read (PostgreSQL's infinity, years before 1 or after
// 9999): the driver keeps nothing of it, so this is all that can be shown.
inline constexpr const char* UnreadableDateText = "(date out of range)";

// One table or view of a database, as a dataset.
class TTable : public TDataSet {
public:
    // A closed table; set DatabaseName and TableName, then Open.
    explicit TTable(TComponent* AOwner);
    ~TTable() override;
    std::string ClassName() const override { return "TTable"; }

    // Both only while the table is closed.
    const std::string& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const std::string& Value);
    // The table or view to open: the one of exactly that name, else the one
    // whose name differs only in case.
    const std::string& TableName() const { return FTableName; }
    void SetTableName(const std::string& Value);
    // A read-only table refuses Edit, Insert, Append and Delete.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);

    // The order the records are read in: field names separated by ';', each
    // optionally followed by ASC or DESC ("NAME;AMOUNT DESC"); empty for key
    // order. The key (or the row id) follows the fields, in the direction of
    // the last of them, so that no two records tie; NULLs stand where the
    // database puts them. Every read is still a keyset read, now on the
    // whole tuple; an index on the fields makes it as fast as key order.
    // Set while open, the window is read again around the current record;
    // when that read fails or is stopped, the order stays as it was and the
    // error propagates.
    const std::string& IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const std::string& Value);
    // IndexFieldNames as a list, each name as the table spells it while open.
    std::vector<TIndexField> IndexFields() const;
    // Whether an index of the table starts with the field, so that an order
    // by it reads from the index (a key that is the row id counts).
    bool HasIndexOn(const std::string& FieldName);
    // Creates an index on the fields. Building it reads the whole table: it
    // runs as a long read (LongRead.h), so the windows keep painting and the
    // wait handler can stop it, which leaves the table without the index.
    void CreateIndex(const std::vector<std::string>& FieldNames);
    // Only the records for which every condition holds are read, counted
    // and moved through. Set while open as IndexFieldNames is.
    const TTableFilter& Filter() const { return FFilter; }
    void SetFilter(const TTableFilter& Value);

    // False while closed, while ReadOnly, and when the database would refuse
    // every write from this connection: an SQLite file opened read-only (by
    // its options, or because the file or its folder cannot be written by
    // this user), a server session in read-only mode, or a server user
    // without insert, update or delete rights on the table. Decided when the
    // table opens.
    bool CanModify() const override;
    std::vector<std::string> KeyFieldNames() const override;
    TVariant Lookup(const std::string& KeyFields, const std::vector<TVariant>& KeyValues,
                    const std::string& ResultField) override;
    // One statement: the first key in key order whose column equals Value
    // (found by the column's index when it has one) or, with Prefix, whose
    // text begins with it (LIKE with its wildcards escaped, so a prefix
    // holding % or _ means itself; a read of the table up to the first match).
    bool FindRecord(const std::string& FieldName, const TVariant& Value, bool Prefix,
                    std::vector<TVariant>& Bookmark) override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    std::vector<TRecordBuffer> FetchRecords(const std::vector<TVariant>* FromKey, bool Forward, bool Inclusive,
                                            int Skip, int Count) override;
    int CountRecords(const std::vector<TVariant>* FromKey, bool Forward) override;
    void InternalPost(TRecordBuffer& Buffer, bool Inserting) override;
    void InternalDelete(const TRecordBuffer& Buffer) override;
    // With a single integer key (an integer primary key or SQLite's row
    // id), by interpolating between the smallest and the largest key: two
    // reads of the key's index. With a single key of another type on
    // PostgreSQL, by the server's histogram of the key column, once the
    // table has been analysed. In an order of fields, by the first field's
    // value between its smallest and largest value (see OrderRange). False
    // otherwise.
    bool EstimatePosition(const std::vector<TVariant>& Key, double& Fraction) override;
    // The key of the record estimated to lie at Fraction, for MoveToPosition.
    // In an order of fields, the first record in the order whose first
    // field is at or past the value at Fraction: one keyset read.
    bool KeyAtPosition(double Fraction, std::vector<TVariant>& Key) override;

private:
    // The smallest and the largest value of the single integer key; false
    // for an empty table.
    bool KeyRange(double& Lo, double& Hi);
    // A server's histogram of a single key column of another type.
    bool KeyHistogram();
    bool HistogramPosition(const TVariant& Key, double& Fraction);
    // In an order of fields: the smallest and the largest value of the
    // order's first field, as the order compares them. Only where an index
    // starts with that field, so that each is one seek of the index; false
    // without one (a MIN or MAX would then read the whole table on every
    // move, and the bar keeps its five positions), for an empty table, and
    // for NULL ends.
    bool OrderRange(TVariant& Lo, TVariant& Hi);
    // On a server that has analysed the table, the histogram of the order's
    // first field when it holds text (see KeyHistogram): a place between
    // two of its bounds, read as OrderRange reads the ends, is much closer
    // to the record's than one between the ends when the texts do not
    // spread evenly. False without one.
    bool OrderHistogram();
    bool OrderHistogramPosition(const TVariant& Value, double& Fraction);
    TVariant OrderHistogramValue(double Fraction);
    bool OrderPosition(const std::vector<TVariant>& Key, double& Fraction);
    bool OrderKeyAt(double Fraction, std::vector<TVariant>& Key);

    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    // The reads in an order of the table's own fields or under a filter.
    void BuildOrder();
    void ChangeOrder(const std::string& Names, const TTableFilter& Filter);
    std::vector<TVariant> OrderedKey(const std::vector<TVariant>& Key);
    std::vector<TVariant> KeyPart(const std::vector<TVariant>& Key) const;
    std::vector<TRecordBuffer> FetchOrdered(const std::vector<TVariant>* FromKey, bool Forward, bool Inclusive,
                                            int Skip, int Count);
    int CountOrdered(const std::vector<TVariant>* FromKey, bool Forward);
    // The reads of an SQLite view, by keyset on the order's tuple, which
    // ends with every column. A record's key is that tuple as stored, then
    // its count among the rows alike in all of it (1 for the first), then
    // which of the tuple's values are bytes (a text of 'b' and '.').
    std::vector<TRecordBuffer> FetchView(const std::vector<TVariant>* FromKey, bool Forward, bool Inclusive,
                                         int Skip, int Count);
    int CountView(const std::vector<TVariant>* FromKey, bool Forward);
    std::vector<TVariant> ViewOrderedKey(const std::vector<TVariant>& Key) const;
    std::string FIndexFieldNames;
    TTableFilter FFilter;
    std::string FDatabaseName;
    std::string FTableName;
    bool FReadOnly = false;
};
