// Running statements of one's own on a database name (an alias or an
// SQLite file, as a TTable's DatabaseName): creating and filling a table, for
// programs that bring their own sample data.
#pragma once

#include "dataset/Variant.h"

#include <memory>
#include <string>
#include <vector>

// One statement with its ? placeholders and the values bound to them, in
// order. Strings bind as text, date/times as their ISO text.
struct TSqlStatement {
    // The statement, with a ? for each parameter.
    std::string Text;
    // The values of the ?s, in order.
    std::vector<TVariant> Params;
};

// Runs Script in one transaction: either every statement takes effect or,
// when one fails, none does and EDatabaseError names the failing statement
// and the database's message.
void ExecuteSQLScript(const std::string& DatabaseName, const std::vector<TSqlStatement>& Script);

// Whether the database holds a table of that name (ignoring case). Raises
// EDatabaseError when the database cannot be opened.
bool DatabaseHasTable(const std::string& DatabaseName, const std::string& TableName);

// Keeps the connection of a database name open for as long as it lives, so
// that a database that lives only while connected (SQLite in memory) stays
// between the tables that open and close on it.
class TDatabaseHold {
public:
    // Raises EDatabaseError when the database cannot be opened.
    explicit TDatabaseHold(const std::string& DatabaseName);
    ~TDatabaseHold();
    TDatabaseHold(const TDatabaseHold&) = delete;
    TDatabaseHold& operator=(const TDatabaseHold&) = delete;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
