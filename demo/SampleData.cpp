#include "demo/SampleData.h"

#include "dataset/DB.h"
#include "dataset/Database.h"
#include "dataset/SqlScript.h"
#include "dataset/Table.h"
#include "resources/DemoSamples.h"
#include "toolkit/Types.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

const char* const SampleDatabaseAlias = "DBDEMOS";
const char* const SampleTableName = "ANIMALS.DBF";
const char* const SampleAreasTableName = "AREAS";

namespace {

struct TAnimal {
    const char* Name;
    int Size;        // centimetres
    double Weight;   // kilograms
    int Area;        // AREA_ID in AREAS
    int Year, Month, Day;
    const char* Notes;
    int Picture;     // index of the sample picture; -1 for none
};

// A few dozen rows show every kind of field and give the grid something to
// scroll: the notes are a memo (some with several lines, some empty), BORN
// a date, PICTURE a blob and AREA_ID a key into the small AREAS table.
const std::vector<TAnimal>& Animals()
{
    static const std::vector<TAnimal> A{
        {"Red Fox", 70, 6.5, 1, 2019, 4, 12, "Hunts at dusk.\nHears a mouse under the snow.", 0},
        {"Barn Owl", 35, 0.5, 2, 2021, 6, 3, "Flies without a sound.", 1},
        {"Snow Leopard", 120, 45.0, 3, 2016, 5, 20, "Its tail is nearly as long as its body.", 4},
        {"Sea Otter", 130, 30.0, 4, 2018, 3, 9, "Floats on its back.\nCracks shells on a stone.\nSleeps holding hands.", 2},
        {"Hedgehog", 25, 0.9, 5, 2022, 9, 14, "", 4},
        {"Emperor Penguin", 115, 28.5, 6, 2017, 7, 1, "Keeps its egg on its feet through the winter.", 3},
        {"Koala", 75, 11.0, 7, 2020, 1, 25, "Sleeps most of the day.", 5},
        {"Lion", 210, 190.0, 8, 2015, 2, 11, "Rests up to twenty hours a day.", 4},
        {"Giraffe", 520, 800.0, 8, 2014, 8, 30, "Sleeps standing, a few minutes at a time.", 5},
        {"Beaver", 100, 25.0, 9, 2019, 5, 5, "Builds dams that can be seen from the air.", 5},
        {"Brown Trout", 60, 4.0, 9, 2023, 3, 2, "", 2},
        {"Blue Whale", 2500, 150000.0, 10, 2001, 1, 1, "The largest animal known to have lived.", 2},
        {"Moose", 300, 600.0, 1, 2013, 10, 9, "A good swimmer.", 5},
        {"Lynx", 110, 22.0, 1, 2018, 12, 24, "Its ear tufts help it hear.", 4},
        {"Kestrel", 35, 0.2, 2, 2022, 4, 18, "Hovers in the wind before it dives.", 1},
        {"Field Mouse", 10, 0.02, 2, 2024, 6, 6, "", 4},
        {"Ibex", 150, 90.0, 3, 2017, 6, 21, "Climbs walls that look bare.", 4},
        {"Golden Eagle", 90, 5.0, 3, 2012, 3, 15, "Sees a hare from two kilometres.", 1},
        {"Sea Urchin", 8, 0.1, 4, 2021, 11, 11, "", -1},
        {"Garibaldi", 30, 0.5, 4, 2020, 7, 7, "Guards its nest fiercely.", 2},
        {"Robin", 14, 0.02, 5, 2023, 2, 14, "Sings through the winter.", 1},
        {"Toad", 12, 0.08, 5, 2022, 5, 1, "Comes back to the pond it was born in.", -1},
        {"Leopard Seal", 320, 400.0, 6, 2011, 9, 19, "Hunts penguins at the ice edge.", 2},
        {"Snow Petrel", 40, 0.4, 6, 2019, 11, 2, "", 1},
        {"Wombat", 100, 30.0, 7, 2016, 4, 4, "Its droppings are cube shaped.", 4},
        {"Kookaburra", 45, 0.4, 7, 2021, 10, 10, "Laughs at dawn and dusk.", 1},
        {"Zebra", 240, 350.0, 8, 2015, 12, 12, "No two have the same stripes.", 5},
        {"Cheetah", 140, 60.0, 8, 2018, 8, 8, "Reaches 100 km/h in three seconds.", 4},
        {"Kingfisher", 17, 0.04, 9, 2023, 6, 30, "Dives head first after fish.", 1},
        {"Otter", 90, 9.0, 9, 2020, 3, 3, "Juggles pebbles for fun.", 2},
        {"Albatross", 115, 9.0, 10, 2005, 1, 20, "Glides for hours without a wing beat.", 1},
        {"Dolphin", 250, 200.0, 10, 2010, 7, 14, "Calls its friends by name.", 2},
    };
    return A;
}


// The columns the current demo expects, in order. A table that lacks one
// was made by an older demo.
const std::vector<std::string>& ExpectedColumns()
{
    static const std::vector<std::string> C{"NAME", "SIZE", "WEIGHT", "AREA_ID", "BORN", "NOTES", "PICTURE"};
    return C;
}

std::string QuotedTableName()
{
    // One identifier with a dot in it, not a schema and a table.
    return std::string("\"") + SampleTableName + "\"";
}

std::string Hex(const std::string& Bytes)
{
    static const char* Digits = "0123456789ABCDEF";
    std::string H;
    H.reserve(Bytes.size() * 2);
    for (unsigned char C : Bytes) {
        H.push_back(Digits[C >> 4]);
        H.push_back(Digits[C & 15]);
    }
    return H;
}

// Whether the database's sample tables are those of this demo: the animals
// with every expected column and the areas they look up.
bool SampleIsCurrent(const std::string& DatabaseName)
{
    if (!DatabaseHasTable(DatabaseName, SampleAreasTableName)) return false;
    try {
        TTable T(nullptr);
        T.SetDatabaseName(DatabaseName);
        T.SetTableName(SampleTableName);
        T.Open();
        for (const std::string& Name : ExpectedColumns())
            if (T.FindField(Name) == nullptr) return false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::string DemoDataDir()
{
    namespace fs = std::filesystem;
    const char* Xdg = std::getenv("XDG_DATA_HOME");
    if (Xdg != nullptr && fs::path(Xdg).is_absolute()) return (fs::path(Xdg) / "gridlib-demo").string();
    const char* Home = std::getenv("HOME");
    if (Home != nullptr && fs::path(Home).is_absolute())
        return (fs::path(Home) / ".local" / "share" / "gridlib-demo").string();
    return std::string();
}

std::string SampleDatabaseFile(const std::string& Dir)
{
    return (std::filesystem::path(Dir) / "dbdemos.sqlite").string();
}

std::string ResetSampleDatabase(const std::string& Dir)
{
    namespace fs = std::filesystem;
    if (Dir.empty()) return std::string();
    const std::string File = SampleDatabaseFile(Dir);
    bool Removed = false;
    // The journals first: a journal left without its database would be
    // taken for the new file's by SQLite.
    for (const char* Suffix : {"-journal", "-wal", "-shm", ""}) {
        std::error_code Err;
        const bool Gone = fs::remove(File + Suffix, Err);
        if (Err) throw Exception("cannot remove " + File + Suffix + ": " + Err.message());
        if (*Suffix == '\0') Removed = Gone;
    }
    return Removed ? File : std::string();
}

TSampleTableState CreateSampleTable(const std::string& DatabaseName)
{
    const bool Exists = DatabaseHasTable(DatabaseName, SampleTableName);
    if (Exists && SampleIsCurrent(DatabaseName)) return stKept;
    // Made again in one transaction: an old table and its rows go only when
    // the new ones are in.
    std::vector<TSqlStatement> Script;
    Script.push_back({"DROP TABLE IF EXISTS " + QuotedTableName(), {}});
    Script.push_back({std::string("DROP TABLE IF EXISTS ") + SampleAreasTableName, {}});
    Script.push_back({std::string("CREATE TABLE ") + SampleAreasTableName + " (AREA_ID INTEGER PRIMARY KEY, AREA VARCHAR(30) NOT NULL)", {}});
    for (const TSampleArea& A : SampleAreas())
        Script.push_back({std::string("INSERT INTO ") + SampleAreasTableName + " (AREA_ID, AREA) VALUES (?, ?)",
                          {TVariant(A.Id), TVariant(A.Name)}});
    Script.push_back({"CREATE TABLE " + QuotedTableName() +
                          " (NAME VARCHAR(20) NOT NULL, SIZE INTEGER, WEIGHT FLOAT, AREA_ID INTEGER, BORN DATE,"
                          " NOTES MEMO, PICTURE BLOB)",
                      {}});
    for (const TAnimal& A : Animals()) {
        // The picture goes in as a literal of its bytes: bound values are
        // texts, which a picture is not.
        const std::string Picture = A.Picture >= 0 ? "X'" + Hex(SamplePictureBmp(A.Picture)) + "'" : "NULL";
        Script.push_back({"INSERT INTO " + QuotedTableName() +
                              " (NAME, SIZE, WEIGHT, AREA_ID, BORN, NOTES, PICTURE) VALUES (?, ?, ?, ?, ?, ?, " +
                              Picture + ")",
                          {TVariant(A.Name), TVariant(A.Size), TVariant(A.Weight), TVariant(A.Area),
                           TVariant::FromDateTime(EncodeDate(A.Year, A.Month, A.Day)),
                           *A.Notes != '\0' ? TVariant(A.Notes) : TVariant()}});
    }
    ExecuteSQLScript(DatabaseName, Script);
    return Exists ? stRemade : stCreated;
}

int SampleAnimalCount()
{
    return static_cast<int>(Animals().size());
}

TSampleDatabase::TSampleDatabase(const std::string& Dir, const std::string& Alias) : FAlias(Alias)
{
    namespace fs = std::filesystem;
    std::string Failure;
    if (Dir.empty()) {
        Failure = "no data folder is known (neither XDG_DATA_HOME nor HOME is set)";
    } else {
        const fs::path File = SampleDatabaseFile(Dir);
        std::error_code Err;
        fs::create_directories(Dir, Err);
        if (Err) {
            Failure = "cannot create the folder " + Dir + ": " + Err.message();
        } else {
            RegisterDatabaseAlias(FAlias, File.string());
            try {
                // One connection serves the check, the creation and the
                // form's table, rather than opening the file for each.
                FHold = std::make_unique<TDatabaseHold>(FAlias);
                if (CreateSampleTable(FAlias) == stRemade)
                    FNotice = "The sample table in " + File.string() +
                              " was made by an older version of the demo; it has been made again, and changes"
                              " made to the old one are gone.";
                FFileName = File.string();
                return;
            } catch (const std::exception& E) {
                // The alias keeps its connection name: the file's must be
                // gone before the one in memory is made under it.
                FHold.reset();
                Failure = "cannot create the sample table in " + File.string() + ": " + E.what();
            }
        }
    }
    // The form opens its table while it is created; a database in memory
    // lets the program start and show its data pages all the same.
    TDatabaseParams Memory;
    Memory.DatabaseName = ":memory:";
    RegisterDatabaseAlias(FAlias, Memory);
    try {
        FHold = std::make_unique<TDatabaseHold>(FAlias);
        CreateSampleTable(FAlias);
    } catch (const std::exception& E) {
        FHold.reset();
        UnregisterDatabaseAlias(FAlias);
        throw Exception("The sample table cannot be made: " + Failure + "; nor in memory: " + E.what());
    }
    FProblem = "The sample table is not stored: " + Failure +
               ". The data pages show a copy in memory; changes to it are lost when the program ends.";
}

TSampleDatabase::~TSampleDatabase()
{
    FHold.reset();
    UnregisterDatabaseAlias(FAlias);
}
