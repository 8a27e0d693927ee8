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
#include <QMouseEvent>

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
        // With the library's own short busy wait.
        {"locked file", [&](std::string&) { return Alias(""); }, cName, "Max",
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
         "", "locked by another program", "name", "Max"},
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

// Every way of leaving a record the user can take: the refusal leaves the
// editor open on the cell that was typed into, with the typed text and the
// caret where the user left it, however far the action got before the post
// (Return in the last column applies the edit and closes the editor before
// it moves on; a click into another column moves the column first).
class DBGridPostRefusedTriggers : public DBEditTest {
protected:
    // A real button press and release at a client point of the grid.
    void ClickAt(TGridCell Cell)
    {
        const TRect R = Grid->GetCellRect(Cell);
        const QPointF P(R.Left + 5, R.Top + 5);
        const QPointF G = Grid->Widget()->mapToGlobal(P);
        QMouseEvent Press(QEvent::MouseButtonPress, P, G, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Grid->Widget(), &Press);
        QMouseEvent Release(QEvent::MouseButtonRelease, P, G, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Grid->Widget(), &Release);
        QApplication::processEvents();
    }
};

TEST_F(DBGridPostRefusedTriggers, EditorStaysOnTheTypedCellAndTheCorrectionPosts)
{
    // The grid shows id, name and qty only, so that qty (its value checked
    // by the table) is the last column.
    enum { cLast = cQty };
    struct Case {
        const char* Name;
        bool NewRecord;                // typed into a record made by Insert there
        int Row;                       // the record typed into (0 is id 1)
        int Col;
        const char* Typed;
        std::function<void()> Post;    // the user's action that posts
        const char* Fix;               // typed to correct the text
        std::function<void()> Repost;  // posts the corrected record
        const char* Column;            // the database column and its final value
        const char* Final;
    };
    const std::vector<Case> Cases = {
        // The field holds "-5" once the edit is applied; the editor shows what was typed.
        {"Return in the last column", false, 0, cLast, "-05", [] { Return(); }, "\b\b\b5", [] { Return(); }, "qty",
         "5"},
        {"Down from the last column", false, 0, cLast, "-5", [] { Down(); }, "\b\b5", [] { Return(); }, "qty", "5"},
        {"Down from a middle column", false, 0, cName, "Tom", [] { Down(); }, "my", [] { Down(); }, "name", "Tommy"},
        {"Up from a middle column", false, 1, cName, "Rex", [] { Up(); }, "y", [] { Up(); }, "name", "Rexy"},
        {"click on another row, same column", false, 0, cLast, "-5", [this] { ClickAt(GridCell(cLast, 2)); }, "\b\b5",
         [] { Return(); }, "qty", "5"},
        {"click on another row and column", false, 0, cLast, "-5", [this] { ClickAt(GridCell(cName, 2)); }, "\b\b5",
         [] { Return(); }, "qty", "5"},
        {"Return in the last column of a new record", true, 0, cLast, "-5", [] { Return(); }, "\b\b5",
         [] { Return(); }, "qty", "5"},
        {"Tab out of the last column", false, 0, cLast, "-5", [] { Key(Qt::Key_Tab); }, "\b\b5", [] { Return(); }, "qty",
         "5"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Open();
        while (Grid->Columns()->Count() > cQty + 1) Grid->Columns()->Delete(Grid->Columns()->Count() - 1);
        ASSERT_EQ(Grid->Columns()->Count(), cLast + 1);
        if (C.Row > 0) Table->MoveBy(C.Row);
        if (C.NewRecord) Key(Qt::Key_Insert);
        const int Id = CurrentId();
        // A new record gets the next id from the database when it posts.
        const std::string Where = " FROM pets WHERE id = " + std::to_string(C.NewRecord ? 4 : Id);
        const TDataSetState Editing = C.NewRecord ? dsInsert : dsEdit;
        const std::string Before = Db(std::string("SELECT ") + C.Column + Where);
        GoTo(C.Col);
        Type(C.Typed);
        ASSERT_EQ(EditorText(), C.Typed);
        const TGridCell Typed = Grid->CellFocused();

        C.Post();
        ASSERT_EQ(Errors.size(), 1u) << "the refusal is shown once";
        EXPECT_NE(Errors[0].find("constraint failed"), std::string::npos) << Errors[0];
        EXPECT_EQ(EditorText(), C.Typed) << "the editor is open with the typed text";
        EXPECT_EQ(Grid->CellFocused(), Typed);
        EXPECT_EQ(Grid->EditCell(), Typed) << "on the cell typed into";
        ASSERT_NE(Grid->Edit(), nullptr);
        EXPECT_TRUE(Grid->Edit()->Focused()) << "with the keyboard";
        EXPECT_EQ(Grid->Edit()->SelStart(), static_cast<int>(std::string(C.Typed).size()));
        EXPECT_EQ(Grid->Edit()->SelLength(), 0) << "the caret where the user left it";
        EXPECT_EQ(Table->State(), Editing);
        EXPECT_EQ(CurrentId(), Id);
        EXPECT_EQ(Db(std::string("SELECT ") + C.Column + Where), Before) << "nothing of the attempt was written";

        Type(C.Fix);
        EXPECT_EQ(EditorText(), C.Final);
        C.Repost();
        EXPECT_EQ(Errors.size(), 1u) << (Errors.size() > 1 ? Errors[1] : std::string());
        EXPECT_EQ(Db(std::string("SELECT ") + C.Column + Where), C.Final);
        if (C.NewRecord) {
            // Posted, the new record takes its place by its id, the last
            // one: Return in the last column of the last record appends.
            EXPECT_EQ(Table->State(), dsInsert);
            EXPECT_TRUE(Table->FieldByName("qty")->IsNull()) << "a fresh record";
            EXPECT_EQ(Db("SELECT COUNT(*) FROM pets"), "4");
        } else {
            EXPECT_EQ(Table->State(), dsBrowse);
            EXPECT_NE(CurrentId(), Id) << "moved on";
        }

        TearDown();
        Errors.clear();
        ExecSql(File(), {"UPDATE pets SET name = 'Rex', qty = 1 WHERE id = 1", "UPDATE pets SET name = 'Tom' WHERE id = 2",
                         "DELETE FROM pets WHERE id > 3"});
        Application->OnException = [this](TObject*, const std::exception& E) { Errors.push_back(E.what()); };
    }
}

// Return in a column before the last one applies the edit and goes on to
// the next cell without posting: nothing is refused then, and the later
// post that is refused leaves the applied text in the field and the cell.
TEST_F(DBGridPostRefusedTriggers, ReturnInAMiddleColumnAppliesWithoutPosting)
{
    Open();
    GoTo(cName);
    Type("Tom");
    Return();
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(Table->State(), dsEdit);
    EXPECT_EQ(Table->FieldByName("name")->AsString(), "Tom");
    EXPECT_EQ(Grid->CellFocused(), GridCell(cQty, 0));
    Down();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("UNIQUE constraint failed"), std::string::npos) << Errors[0];
    EXPECT_EQ(Table->State(), dsEdit);
    EXPECT_EQ(CurrentId(), 1);
    EXPECT_EQ(Grid->Cells(cName, 0), "Tom") << "the applied text stays in the cell";
    EXPECT_EQ(Grid->CellFocused(), GridCell(cQty, 0));
    EXPECT_EQ(Db("SELECT name FROM pets WHERE id = 1"), "Rex");
}
