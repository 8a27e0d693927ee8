// The demo's sample table: a few animals in an SQLite database that the
// program creates on its first run, in a per-user data folder (never beside
// the program), under the alias its form description names.
#pragma once

#include <memory>
#include <string>

class TDatabaseHold;

// The alias and the table the form's Table1 opens.
extern const char* const SampleDatabaseAlias;   // "DBDEMOS"
extern const char* const SampleTableName;       // "ANIMALS.DBF"

// $XDG_DATA_HOME/gridlib-demo when that variable holds an absolute path,
// else $HOME/.local/share/gridlib-demo; "" when neither is known.
std::string DemoDataDir();

// The animals look up their area in a second table.
extern const char* const SampleAreasTableName;   // "AREAS"

enum TSampleTableState { stKept = 0, stCreated = 1, stRemade = 2 };

// Creates the sample tables (the animals with a picture each and the areas
// they look up), with their rows, in the database DatabaseName (an alias or
// an SQLite file) unless the database holds them already in the current
// form; tables made by an older version of the demo are made again. All or
// nothing. Raises EDatabaseError when the database refuses.
TSampleTableState CreateSampleTable(const std::string& DatabaseName);
// The number of animals a new sample table holds.
int SampleAnimalCount();

// The file the sample tables live in, in the data folder Dir.
std::string SampleDatabaseFile(const std::string& Dir);

// Removes the sample database of the data folder Dir (with the journal files
// SQLite may have left beside it), so that the next start makes the tables
// again from the original rows. Returns the file removed, "" when there was
// none. Raises Exception when the file is there but cannot be removed.
std::string ResetSampleDatabase(const std::string& Dir);

// Registers the alias for as long as it lives.
class TSampleDatabase {
public:
    // Points the alias at Dir/dbdemos.sqlite, creating the folder, the file
    // and the table when missing. When that fails (no folder known, or one
    // that cannot be written), the alias points at a database in memory
    // with the same rows, and Problem says what failed and what that means.
    // Either way the connection stays open for the object's life, so the
    // tables opened on the alias share it. Raises Exception only when not
    // even that database can be made.
    explicit TSampleDatabase(const std::string& Dir, const std::string& Alias = SampleDatabaseAlias);
    ~TSampleDatabase();
    TSampleDatabase(const TSampleDatabase&) = delete;
    TSampleDatabase& operator=(const TSampleDatabase&) = delete;

    // The file the alias names; "" while it names the database in memory.
    const std::string& FileName() const { return FFileName; }
    // "" when the file serves.
    const std::string& Problem() const { return FProblem; }
    // What the start changed in the file the user may have edited ("" for
    // nothing): an old sample table made again.
    const std::string& Notice() const { return FNotice; }

private:
    std::string FAlias;
    std::string FFileName;
    std::string FProblem;
    std::string FNotice;
    std::unique_ptr<TDatabaseHold> FHold;   // the alias's connection, open while this lives
};
