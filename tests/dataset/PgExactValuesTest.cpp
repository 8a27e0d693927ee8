// PostgreSQL values that Qt's driver types cannot hold (a numeric of 30
// digits, a date BC, the time 24:00:00, a timestamp BC, with or without
// zone, a time with zone) show as the server
// keeps them, an edit of them reaches the server as typed, and an edit of
// another field leaves them as they were; the ordinary values of the same
// types keep their field types. Over the configured server; skips without
// one, like the other PostgreSQL cases.
#include "DataSetFixture.h"
#include "../common/PgServer.h"

#include <QCoreApplication>
#include <QTimeZone>

namespace {

TEST(PgExactValues, ShowAsStoredAndEditAsTyped)
{
    TPgServer Server;
    std::string Why;
    if (!Server.Start(Why)) GTEST_SKIP() << Why;
    // A timestamp with zone shows in the program's zone, and is written and
    // read back there.
    const std::string Zone = "'" + QTimeZone::systemTimeZoneId().toStdString() + "'";
    const std::string LocalText = "CAST(v AT TIME ZONE " + Zone + " AS TEXT)";
    struct Case {
        std::string Type;
        std::string Stored;    // as an SQL expression
        TFieldType Field;
        std::string Shown;
        std::string Typed;     // the edit
        std::string OnServer;  // the column's text after the edit
        std::string Read = "v::text";   // how the server writes the column's text
    };
    const std::vector<Case> Cases = {
        {"NUMERIC(30,10)", "12345678901234567890.0123456789", ftString, "12345678901234567890.0123456789",
         "98765432109876543210.0000000001", "98765432109876543210.0000000001"},
        {"NUMERIC", "0.1000000000000000055511151231257827", ftString, "0.1000000000000000055511151231257827",
         "3.14159265358979323846264338327950288", "3.14159265358979323846264338327950288"},
        {"DATE", "'2020-02-03 BC'", ftDate, "2020-02-03 BC", "2021-03-04", "2021-03-04"},
        {"TIME", "'24:00:00'", ftTime, "24:00:00", "23:59:58", "23:59:58"},
        {"TIMESTAMP", "'0044-03-15 12:00:00 BC'", ftDateTime, "0044-03-15 12:00:00 BC", "2024-05-06 07:08:09",
         "2024-05-06 07:08:09"},
        {"TIMESTAMPTZ", "TIMESTAMP '0044-03-15 12:00:00 BC' AT TIME ZONE " + Zone, ftDateTime, "0044-03-15 12:00:00 BC",
         "2024-05-06 07:08:09", "2024-05-06 07:08:09", LocalText},
        {"TIMESTAMPTZ", "'-infinity'", ftDateTime, "-infinity", "2024-05-06 07:08:09", "2024-05-06 07:08:09", LocalText},
        // A time with zone is its text, offset and all.
        {"TIMETZ", "'24:00:00+00'", ftString, "24:00:00+00", "11:30:00+02", "11:30:00+02"},
        {"TIMETZ", "'10:00:00.5-03:30'", ftString, "10:00:00.5-03:30", "23:59:59+14", "23:59:59+14"},
        // What the driver's types hold stays in them.
        {"NUMERIC(10,2)", "12.50", ftFloat, "12.5", "7.25", "7.25"},
        {"DOUBLE PRECISION", "0.1", ftFloat, "0.1", "2.5", "2.5"},
        {"DATE", "'2024-01-02'", ftDate, "2024-01-02", "2024-02-29", "2024-02-29"},
        {"TIME", "'10:00:00'", ftTime, "10:00:00", "11:30:00", "11:30:00"},
        {"TIMESTAMP", "'2024-01-02 10:00:00.5'", ftDateTime, "2024-01-02 10:00:00.500", "2024-01-03 04:05:06",
         "2024-01-03 04:05:06"},
        {"TIMESTAMPTZ", "TIMESTAMP '2024-01-02 10:00:00.5' AT TIME ZONE " + Zone, ftDateTime, "2024-01-02 10:00:00.500",
         "2024-07-03 04:05:06", "2024-07-03 04:05:06", LocalText},
    };
    const std::string Table = "exact values " + std::to_string(QCoreApplication::applicationPid());
    const std::string Quoted = "\"" + Table + "\"";
    Server.Tables.push_back(Table);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Type + " " + C.Stored);
        Server.Exec("DROP TABLE IF EXISTS " + Quoted);
        Server.Exec("CREATE TABLE " + Quoted + " (id INTEGER PRIMARY KEY, v " + C.Type + ", note TEXT)");
        Server.Exec("INSERT INTO " + Quoted + " VALUES (1, " + C.Stored + ", 'n')");
        const std::string Before = Server.Scalar("SELECT " + C.Read + " FROM " + Quoted);
        TTable T(nullptr);
        T.SetDatabaseName(Server.Alias());
        T.SetTableName(Table);
        T.Open();
        TField* V = T.FieldByName("v");
        EXPECT_EQ(V->DataType(), C.Field);
        // Numbers stand on the right, held as text or not.
        EXPECT_EQ(V->Alignment() == taRightJustify, C.Field == ftFloat || C.Type.starts_with("NUMERIC"));
        EXPECT_EQ(V->DisplayText(), C.Shown);
        // Another field's edit leaves the value alone.
        T.Edit();
        T.FieldByName("note")->SetAsString("edited");
        T.Post();
        EXPECT_EQ(Server.Scalar("SELECT " + C.Read + " FROM " + Quoted), Before);
        EXPECT_EQ(V->DisplayText(), C.Shown);
        T.Edit();
        V->SetAsString(C.Typed);
        T.Post();
        EXPECT_EQ(Server.Scalar("SELECT " + C.Read + " FROM " + Quoted), C.OnServer);
        T.Close();
        T.Open();
        EXPECT_EQ(T.FieldByName("v")->AsString(), C.Typed);
        T.Close();
    }
}

} // namespace
