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
#pragma once

#include "dataset/DataSet.h"

#include <memory>
#include <string>
#include <vector>

class TTable : public TDataSet {
public:
    explicit TTable(TComponent* AOwner);
    ~TTable() override;
    std::string ClassName() const override { return "TTable"; }

    // Both only while the table is closed.
    const std::string& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const std::string& Value);
    const std::string& TableName() const { return FTableName; }
    void SetTableName(const std::string& Value);
    // A read-only table refuses Edit, Insert, Append and Delete.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);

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
    // reads of the key's index. False for any other key.
    bool EstimatePosition(const std::vector<TVariant>& Key, double& Fraction) override;
    bool KeyAtPosition(double Fraction, std::vector<TVariant>& Key) override;

private:
    // The smallest and the largest value of the single integer key; false
    // for an empty table.
    bool KeyRange(double& Lo, double& Hi);

    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    std::string FDatabaseName;
    std::string FTableName;
    bool FReadOnly = false;
};
