// Nothing typed into the data-aware grid is lost when the database refuses
// the post: for each way a real database refuses (a constraint, a locked
// file, a database turned read-only, a PostgreSQL server that dropped the
// connection) the driver's message is shown once, the editor keeps the typed
// text, the record stays in its edit state on the same row, the database
// holds nothing of the attempt, and after the user's correction (or once
// the database takes writes again) moving on posts the values, which a
// second connection then reads back.
#include "DBEditFixture.h"

#include "../common/PgServer.h"

#include <QCoreApplication>

#include <functional>
#include <optional>

namespace {

class DBGridPostRefused : public DBEditTest {};

TEST_F(DBGridPostRefused, KeepsTheTypedTextAndPostsAfterTheCorrection)
{
    std::unique_ptr<QSqlDatabase> Locker;
    std::optional<TPgServer> Pg;
    const std::string PgPets = "Edit Pets " + std::to_string(QCoreApplication::applicationPid());
    const std::string PgSpecies = "Edit Species " + std::to_string(QCoreApplication::applicationPid());
    auto SqliteConnection = [] { return QSqlDatabase::database(DatabaseConnectionName("REFUSING"), false); };
    auto Alias = [this](const char* Options) {
        TDatabaseParams P;
        P.DatabaseName = FileName();
        P.ConnectOptions = Options;
        RegisterDatabaseAlias("REFUSING", P);
        return std::string("REFUSING");
    };
    struct Case {
        const char* Name;
        // Registers the database and returns its name; empty: the case
        // cannot run here (Skip says why).
        std::function<std::string(std::string& Skip)> Database;
        int Col;
        const char* Typed;
        std::function<void()> Break;   // makes the database refuse (none: the value does)
        std::function<void()> Mend;    // lets it accept again
        const char* Fix;               // what the user types to correct the text
        const char* DriverText;
        const char* Column;            // the database column and its final value
        const char* Final;
    };
    const std::vector<Case> Cases = {
        {"unique constraint", [&](std::string&) { return Alias(""); }, cName, "Tom", nullptr, nullptr, "my",
         "UNIQUE constraint failed", "name", "Tommy"},
        {"check constraint", [&](std::string&) { return Alias(""); }, cQty, "-5", nullptr, nullptr, "\b\b5",
         "CHECK constraint failed", "qty", "5"},
        {"locked file", [&](std::string&) { return Alias("QSQLITE_BUSY_TIMEOUT=0"); }, cName, "Max",
         [&] {
             Locker = std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase("QSQLITE", "test-locker"));
             Locker->setDatabaseName(File());
             ASSERT_TRUE(Locker->open());
             ASSERT_TRUE(QSqlQuery(*Locker).exec("BEGIN EXCLUSIVE"));
         },
         [&] {
             QSqlQuery(*Locker).exec("ROLLBACK");
             Locker->close();
             Locker.reset();
             QSqlDatabase::removeDatabase("test-locker");
         },
         "", "database is locked", "name", "Max"},
        {"database turned read-only", [&](std::string&) { return Alias(""); }, cName, "Max",
         [&] { ASSERT_TRUE(QSqlQuery(SqliteConnection()).exec("PRAGMA query_only = 1")); },
         [&] { ASSERT_TRUE(QSqlQuery(SqliteConnection()).exec("PRAGMA query_only = 0")); }, "", "readonly database",
         "name", "Max"},
        {"PostgreSQL connection lost",
         [&](std::string& Skip) {
             Pg.emplace();
             if (!Pg->Start(Skip)) return std::string();
             Pg->Tables = {PgPets, PgSpecies};
             Pg->Exec("CREATE TABLE \"" + PgSpecies + "\" (code INTEGER PRIMARY KEY, name TEXT)");
             Pg->Exec("INSERT INTO \"" + PgSpecies + "\" VALUES (1, 'Cat'), (2, 'Dog'), (3, 'Eel')");
             Pg->Exec("CREATE TABLE \"" + PgPets + "\" (id INTEGER PRIMARY KEY, name VARCHAR(20) UNIQUE, "
                      "qty INTEGER CHECK (qty >= 0), species INTEGER)");
             Pg->Exec("INSERT INTO \"" + PgPets + "\" VALUES (1, 'Rex', 1, 2), (2, 'Tom', 2, 1), (3, 'Nemo', 3, 3)");
             return Pg->Alias();
         },
         cName, "Max", [&] { Pg->EndTableSessions(); }, nullptr, "", "terminat", "name", "Max"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::string Skip;
        const std::string Database = C.Database(Skip);
        if (Database.empty()) {
            std::cout << "[ SKIPPED  ] " << C.Name << ": " << Skip << "\n";
            Pg.reset();
            continue;
        }
        const bool OnPg = Pg.has_value();
        auto Read = [&](const std::string& Column) {
            const std::string Sql = "SELECT " + Column + " FROM " + (OnPg ? "\"" + PgPets + "\"" : "pets") + " WHERE id = 1";
            return OnPg ? Pg->Scalar(Sql) : Db(Sql);
        };
        OnPg ? Open(Database, PgPets, PgSpecies) : Open(Database);
        const std::string Before = Read(C.Column);
        GoTo(C.Col);
        Type(C.Typed);
        if (C.Break) C.Break();
        Down();
        ASSERT_EQ(Errors.size(), 1u) << "the refusal is shown once";
        EXPECT_NE(Errors[0].find(C.DriverText), std::string::npos) << Errors[0];
        EXPECT_EQ(EditorText(), C.Typed) << "the editor keeps the typed text";
        EXPECT_EQ(Table->State(), dsEdit);
        EXPECT_EQ(CurrentId(), 1);
        EXPECT_EQ(Grid->CellFocused(), GridCell(C.Col, 0));

        if (C.Mend) C.Mend();
        EXPECT_EQ(Read(C.Column), Before) << "nothing of the attempt was written";
        Type(C.Fix);
        Down();
        EXPECT_EQ(Errors.size(), 1u) << (Errors.size() > 1 ? Errors[1] + " after " + Errors[0] : std::string());
        EXPECT_EQ(Table->State(), dsBrowse);
        EXPECT_EQ(CurrentId(), 2);
        EXPECT_EQ(Read(C.Column), C.Final);
        TearDown();
        Errors.clear();
        UnregisterDatabaseAlias("REFUSING");
        Pg.reset();
        if (!OnPg) ExecSql(File(), {"UPDATE pets SET name = 'Rex', qty = 1 WHERE id = 1"});
        Application->OnException = [this](TObject*, const std::exception& E) { Errors.push_back(E.what()); };
    }
}

} // namespace
