#include "demo/SampleData.h"

#include "dataset/DB.h"
#include "dataset/Database.h"
#include "dataset/SqlScript.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

const char* const SampleDatabaseAlias = "DBDEMOS";
const char* const SampleTableName = "ANIMALS.DBF";

namespace {

struct TAnimal {
    const char* Name;
    int Size;        // centimetres
    double Weight;   // kilograms
    const char* Area;
    int Year, Month, Day;
    const char* Notes;
};

// A handful of rows is enough to show every kind of field; the notes are a
// memo (one with several lines, one empty) and BORN a date.
const std::vector<TAnimal>& Animals()
{
    static const std::vector<TAnimal> A{
        {"Red Fox", 70, 6.5, "Northern forests", 2019, 4, 12, "Hunts at dusk.\nHears a mouse under the snow."},
        {"Barn Owl", 35, 0.5, "Farmland", 2021, 6, 3, "Flies without a sound."},
        {"Snow Leopard", 120, 45.0, "High mountains", 2016, 5, 20, "Its tail is nearly as long as its body."},
        {"Sea Otter", 130, 30.0, "Kelp forests", 2018, 3, 9, "Floats on its back.\nCracks shells on a stone.\nSleeps holding hands."},
        {"Hedgehog", 25, 0.9, "Gardens", 2022, 9, 14, ""},
        {"Emperor Penguin", 115, 28.5, "Antarctic ice", 2017, 7, 1, "Keeps its egg on its feet through the winter."},
        {"Koala", 75, 11.0, "Eucalyptus woods", 2020, 1, 25, "Sleeps most of the day."},
    };
    return A;
}

std::string QuotedTableName()
{
    // One identifier with a dot in it, not a schema and a table.
    return std::string("\"") + SampleTableName + "\"";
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

void CreateSampleTable(const std::string& DatabaseName)
{
    if (DatabaseHasTable(DatabaseName, SampleTableName)) return;
    std::vector<TSqlStatement> Script;
    Script.push_back({"CREATE TABLE " + QuotedTableName() +
                          " (NAME VARCHAR(20) NOT NULL, SIZE INTEGER, WEIGHT FLOAT, AREA VARCHAR(30),"
                          " BORN DATE, NOTES MEMO)",
                      {}});
    const std::string Insert =
        "INSERT INTO " + QuotedTableName() + " (NAME, SIZE, WEIGHT, AREA, BORN, NOTES) VALUES (?, ?, ?, ?, ?, ?)";
    for (const TAnimal& A : Animals())
        Script.push_back({Insert,
                          {TVariant(A.Name), TVariant(A.Size), TVariant(A.Weight), TVariant(A.Area),
                           TVariant::FromDateTime(EncodeDate(A.Year, A.Month, A.Day)),
                           *A.Notes != '\0' ? TVariant(A.Notes) : TVariant()}});
    ExecuteSQLScript(DatabaseName, Script);
}

TSampleDatabase::TSampleDatabase(const std::string& Dir, const std::string& Alias) : FAlias(Alias)
{
    namespace fs = std::filesystem;
    std::string Failure;
    if (Dir.empty()) {
        Failure = "no data folder is known (neither XDG_DATA_HOME nor HOME is set)";
    } else {
        const fs::path File = fs::path(Dir) / "dbdemos.sqlite";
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
                CreateSampleTable(FAlias);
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
