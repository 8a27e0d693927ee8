// Shared pieces of the dataset tests: a scratch SQLite database in a
// temporary folder, filled through Qt SQL directly, and a data link that
// writes every hook it receives as one short line.
#pragma once

#include "dataset/DataSet.h"
#include "dataset/DataSource.h"
#include "dataset/Table.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Runs SQL on the file through a connection of its own (not the tables').
inline void ExecSql(const QString& File, const std::vector<std::string>& Statements)
{
    const QString Conn = "test-seed";
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QSQLITE", Conn);
        DB.setDatabaseName(File);
        ASSERT_TRUE(DB.open()) << DB.lastError().text().toStdString();
        QSqlQuery Q(DB);
        Q.exec("BEGIN");
        for (const std::string& S : Statements)
            ASSERT_TRUE(Q.exec(QString::fromStdString(S))) << S << ": " << Q.lastError().text().toStdString();
        Q.exec("COMMIT");
    }
    QSqlDatabase::removeDatabase(Conn);
}

// A table "T" of Rows records: id Step, 2 Step, ... Rows Step, name "n<id>".
inline void MakeNumbers(const QString& File, int Rows, int Step = 1)
{
    ExecSql(File, {"CREATE TABLE T (id INTEGER PRIMARY KEY, name VARCHAR(20))",
                   "WITH RECURSIVE C(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM C WHERE x < " + std::to_string(Rows) +
                       ") INSERT INTO T SELECT x * " + std::to_string(Step) + ", 'n' || (x * " + std::to_string(Step) +
                       ") FROM C"});
}

class TRecordingLink : public TDataLink {
public:
    std::vector<std::string> Log;
    bool Quiet = false;

    void Take(std::vector<std::string>& Out) { Out.swap(Log); Log.clear(); }

protected:
    void Put(const std::string& S) { if (!Quiet) Log.push_back(S); }
    void NotifyActiveChange() override { Put(std::string("Active ") + (Active() ? "1" : "0")); }
    void NotifyDataChange() override { Put("Data"); }
    void NotifyScroll(int Distance) override { Put("Scroll " + std::to_string(Distance)); }
    void NotifyFocusField(TField*& Field) override { Put("Focus " + Field->FieldName()); }
    void NotifyEditingChange() override { Put(std::string("Editing ") + (Editing() ? "1" : "0")); }
    void NotifyLayoutChange() override { Put("Layout"); }
    void NotifyRecordChange(TField* Field) override { Put("Record " + (Field != nullptr ? Field->FieldName() : std::string("*"))); }
    void NotifyUpdateData() override { Put("UpdateData"); }
};

// A temporary folder with database.sqlite in it, and a table opened on it.
class SqliteTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString File() const { return Dir.filePath("database.sqlite"); }
    std::string FileName() const { return File().toStdString(); }

    std::unique_ptr<TTable> OpenTable(const std::string& Name = "T")
    {
        auto T = std::make_unique<TTable>(nullptr);
        T->SetDatabaseName(FileName());
        T->SetTableName(Name);
        T->Open();
        return T;
    }
};

// The current record's id, or -1 without one.
inline int CurrentId(TDataSet& DS)
{
    TField* F = DS.FindField("id");
    return F == nullptr || F->IsNull() ? -1 : static_cast<int>(F->AsInteger());
}

// The ids of a link's window, top to bottom, read the way a grid reads them.
inline std::vector<int> WindowIds(TDataLink& Link)
{
    std::vector<int> Ids;
    const int Saved = Link.ActiveRecord();
    for (int I = 0; I < Link.RecordCount(); ++I) {
        Link.SetActiveRecord(I);
        Ids.push_back(CurrentId(*Link.DataSet()));
    }
    Link.SetActiveRecord(Saved);
    return Ids;
}
