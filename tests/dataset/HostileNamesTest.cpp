// Table and column names that break statements built carelessly: blanks,
// double quotes, apostrophes, mixed case and keywords, each opened, read,
// changed and added to on SQLite and on PostgreSQL (which skips, saying
// why, without a server).
#include "DataSetFixture.h"
#include "../common/PgServer.h"
#include "../common/ReadBack.h"

#include <QCoreApplication>

#include <functional>

namespace {

std::string Quoted(const std::string& Name)
{
    std::string Q = "\"";
    for (char C : Name) Q += C == '"' ? std::string("\"\"") : std::string(1, C);
    return Q + "\"";
}

// The names; each table has the key "id" and the text column "o'clock".
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> N = {"with space", "we\"ird", "MixedCase", "select", "it's", "a'b",
                                               "it's \"both\"", "x'); DROP TABLE t; --"};
    return N;
}

// One name opened, read, changed and appended to; Exec runs SQL beside the
// table, Scalar reads one value back.
void Exercise(const std::string& DatabaseName, const std::string& Name,
              const std::function<void(const std::string&)>& Exec,
              const std::function<std::string(const std::string&)>& Scalar)
{
    SCOPED_TRACE(Name);
    const std::string Q = Quoted(Name);
    Exec("CREATE TABLE " + Q + " (id INTEGER PRIMARY KEY, \"o'clock\" TEXT)");
    Exec("INSERT INTO " + Q + " VALUES (1, 'one')");
    TTable T(nullptr);
    T.SetDatabaseName(DatabaseName);
    T.SetTableName(Name);
    ASSERT_NO_THROW(T.Open());
    TField* F = T.FieldByName("o'clock");
    EXPECT_EQ(F->AsString(), "one");
    T.Edit();
    F->SetAsString("it's two");
    T.Post();
    T.Append();
    T.FieldByName("id")->SetAsInteger(2);
    F->SetAsString("three");
    T.Post();
    EXPECT_EQ(T.RecordCount(), 2);
    T.First();
    EXPECT_EQ(F->AsString(), "it's two");
    T.Last();
    EXPECT_EQ(F->AsString(), "three");
    T.Close();
    EXPECT_EQ(Scalar("SELECT \"o'clock\" FROM " + Q + " WHERE id = 1"), "it's two");
}

class HostileNames : public SqliteTest {};

TEST_F(HostileNames, OpenReadChangeAndAppendOnSQLite)
{
    for (const std::string& Name : Names())
        Exercise(
            FileName(), Name, [this](const std::string& Sql) { ExecSql(File(), {Sql}); },
            [this](const std::string& Sql) { return ReadBack(File(), Sql); });
    EXPECT_EQ(ReadBack(File(), "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"),
              std::to_string(Names().size()));
}

TEST(HostileNamesOnPostgres, OpenReadChangeAndAppend)
{
    TPgServer Pg;
    std::string Why;
    if (!Pg.Start(Why)) GTEST_SKIP() << Why;
    // Unique per process, so that tests running beside do not meet.
    const std::string Suffix = " " + std::to_string(QCoreApplication::applicationPid());
    std::vector<std::string> Made;
    for (const std::string& Name : Names()) {
        const std::string Full = Name + Suffix;
        Made.push_back(Full);
        Pg.Exec("DROP TABLE IF EXISTS " + Quoted(Full));
        Exercise(
            Pg.Alias(), Full, [&Pg](const std::string& Sql) { Pg.Exec(Sql); },
            [&Pg](const std::string& Sql) { return Pg.Scalar(Sql); });
    }
    for (const std::string& Full : Made) Pg.Exec("DROP TABLE IF EXISTS " + Quoted(Full));
}

} // namespace
