// Statements of one's own on a database name: bound values, all or nothing.
#include "DataSetFixture.h"

#include "dataset/Database.h"
#include "dataset/SqlDatabase.h"
#include "dataset/SqlScript.h"

// Runs statement lists through ExecuteSQLScript and checks that a failing one leaves nothing
// behind and a good one stores its bound values. The same CREATE TABLE is used twice, so the
// second run can succeed only if the first was rolled back. A TTable then reads the row back.
TEST(SqlScript, BindsValuesAndRollsBackWhenAStatementFails)
{
    QTemporaryDir Dir;
    const std::string File = Dir.filePath("script.sqlite").toStdString();
    RegisterDatabaseAlias("SCRIPTTEST", File);
    const std::string Create = R"(CREATE TABLE "A.B" (s VARCHAR(20), n INTEGER, f FLOAT, d DATE, m MEMO))";
    const std::string Insert = R"(INSERT INTO "A.B" VALUES (?, ?, ?, ?, ?))";

    // The second statement fails: the table of the first is not left behind.
    EXPECT_THROW(ExecuteSQLScript("SCRIPTTEST", {{Create, {}}, {"INSERT INTO nowhere VALUES (1)", {}}}), EDatabaseError);
    EXPECT_FALSE(DatabaseHasTable("SCRIPTTEST", "a.b"));

    // The five values fill the question marks in order. The first holds a quote and a semicolon
    // that would break the statement if pasted into its text, and the empty TVariant is stored as
    // null.
    ExecuteSQLScript("SCRIPTTEST",
                     {{Create, {}},
                      {Insert, {TVariant("it's; DROP"), TVariant(7), TVariant(2.5),
                                TVariant::FromDateTime(EncodeDate(2020, 2, 29)), TVariant()}}});
    EXPECT_TRUE(DatabaseHasTable("SCRIPTTEST", "a.b"));
    EXPECT_FALSE(QSqlDatabase::contains(DatabaseConnectionName("SCRIPTTEST"))) << "the connection is released";

    TTable T(nullptr);
    T.SetDatabaseName("SCRIPTTEST");
    T.SetTableName("A.B");
    T.Open();
    ASSERT_EQ(T.RecordCount(), 1);
    EXPECT_EQ(T.FieldByName("s")->AsString(), "it's; DROP");
    EXPECT_EQ(T.FieldByName("n")->AsInteger(), 7);
    EXPECT_DOUBLE_EQ(T.FieldByName("f")->AsFloat(), 2.5);
    EXPECT_EQ(T.FieldByName("d")->DataType(), ftDate);
    EXPECT_EQ(T.FieldByName("d")->AsString(), "2020-02-29");
    EXPECT_TRUE(T.FieldByName("m")->IsNull());
    T.Close();
    UnregisterDatabaseAlias("SCRIPTTEST");
}
