// A file as other programs leave them: one table whose columns are declared
// INTEGER, REAL, DATE, DATETIME, TIMESTAMP, TIME, BOOLEAN and TEXT, and one
// record per kind of value, the same value in every column (SQLite keeps it
// in whatever class the column's affinity gives it). With the text a grid
// shows for each cell.
#pragma once

#include <string>
#include <vector>

namespace StoredValues {

// The columns after the key, in table order.
inline const std::vector<std::string>& Columns()
{
    static const std::vector<std::string> C = {"i", "r", "d", "dt", "ts", "t", "b", "s"};
    return C;
}

inline std::string CreateTable()
{
    return "CREATE TABLE v (id INTEGER PRIMARY KEY, i INTEGER, r REAL, d DATE, dt DATETIME, ts TIMESTAMP, t TIME, "
           "b BOOLEAN, s TEXT)";
}

struct TCase {
    const char* Literal;   // the SQL literal stored in every column
    const char* Stored;    // its text as stored ("=" below stands for it)
    // The text shown per column of Columns(); "=" is Stored.
    std::vector<const char*> Shown;
};

// NULL is shown as the grid's null text, an empty text as nothing.
inline const std::vector<TCase>& Cases()
{
    static const std::vector<TCase> C = {
        //  literal                         stored                        i    r    d             dt                         ts                         t    b    s
        {"NULL", "NULL", {"NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}},
        {"''", "", {"=", "=", "=", "=", "=", "=", "=", "="}},
        {"'code 008'", "code 008", {"=", "=", "=", "=", "=", "=", "=", "="}},
        {"'2024-01-02T10:00:00Z'", "2024-01-02T10:00:00Z",
         {"=", "=", "2024-01-02", "2024-01-02 10:00:00", "2024-01-02 10:00:00", "=", "=", "="}},
        {"'2024-01-02T10:00:00.123456+02:00'", "2024-01-02T10:00:00.123456+02:00",
         {"=", "=", "2024-01-02", "2024-01-02 10:00:00.123", "2024-01-02 10:00:00.123", "=", "=", "="}},
        {"'2024-1-2'", "2024-1-2", {"=", "=", "2024-01-02", "2024-01-02 00:00:00", "2024-01-02 00:00:00", "=", "=", "="}},
        {"'01/02/2024'", "01/02/2024", {"=", "=", "=", "=", "=", "=", "=", "="}},
        {"'9:05'", "9:05", {"=", "=", "=", "=", "=", "09:05:00", "=", "="}},
        // A Unix time; a REAL column holds it as a real.
        {"1704189600", "1704189600",
         {"=", "=", "2024-01-02", "2024-01-02 10:00:00", "2024-01-02 10:00:00", "=", "=", "="}},
        // Too large for a Unix time of the years 1 to 9999; a REAL column holds
        // the double nearest to it.
        {"9223372036854775807", "9223372036854775807", {"=", "9223372036854775808", "=", "=", "=", "=", "=", "="}},
        // A Julian day number, as SQLite's date functions read a REAL.
        {"2460311.5", "2460311.5", {"=", "=", "2024-01-02", "2024-01-02 00:00:00", "2024-01-02 00:00:00", "=", "=", "="}},
        // A TEXT column keeps the 15 digits SQLite writes a real as.
        {"0.23604808973743452", "0.23604808973743452", {"=", "=", "=", "=", "=", "=", "=", "0.236048089737435"}},
        {"1", "1", {"=", "=", "1970-01-01", "1970-01-01 00:00:01", "1970-01-01 00:00:01", "=", "True", "="}},
        {"'yes'", "yes", {"=", "=", "=", "=", "=", "=", "True", "="}},
        // Bytes that are no text show as the literal that writes them.
        {"x'00ff'", "x'00ff'", {"=", "=", "=", "=", "=", "=", "=", "="}},
    };
    return C;
}

// The statements that make the table: record I + 1 holds Cases()[I].
inline std::vector<std::string> Statements()
{
    std::vector<std::string> S = {CreateTable()};
    int Id = 1;
    for (const TCase& C : Cases()) {
        std::string Values = std::to_string(Id++);
        for (size_t K = 0; K < Columns().size(); ++K) Values += std::string(", ") + C.Literal;
        S.push_back("INSERT INTO v VALUES (" + Values + ")");
    }
    return S;
}

inline std::string Expected(const TCase& C, size_t Column)
{
    const std::string E = C.Shown[Column];
    return E == "=" ? C.Stored : E;
}

} // namespace StoredValues
