// A post the database refuses loses nothing: the error carries the driver's
// message, the dataset keeps its edit or insert state and the user's values,
// the database holds nothing of the attempt, and a later post can succeed.
#include "DataSetFixture.h"
#include "tests/common/ReadBack.h"

#include "dataset/Database.h"
#include "dataset/SqlDatabase.h"

#include <functional>

namespace {

// The table's own constraints supply the first refusals: name must be unique and qty must not be
// negative. Records 1 and 2 are the starting state that every case must leave behind.
class PostRefused : public SqliteTest {
protected:
    void SetUp() override
    {
        ExecSql(File(), {"CREATE TABLE T (id INTEGER PRIMARY KEY, name VARCHAR(20) UNIQUE, qty INTEGER CHECK (qty >= 0))",
                         "INSERT INTO T VALUES (1, 'one', 1), (2, 'two', 2)"});
    }
    // The whole table becomes one string, "1:one:1 2:two:2" at the start, so one comparison covers
    // every record. A record with a null name or qty would be missing from it, since || with NULL
    // gives NULL and group_concat skips that.
    std::string Snapshot() { return ReadBack(File(), "SELECT group_concat(id || ':' || name || ':' || qty, ' ') FROM T"); }
};

TEST_F(PostRefused, KeepsStateValuesAndDatabase)
{
    struct Case {
        const char* Name;
        const char* Options;                    // connection options of the alias
        bool Insert;
        std::function<void(TTable&)> Values;     // what the user typed
        std::function<void()> Break;             // makes the database refuse
        std::function<void()> Mend;              // lets it accept again (none: cancel)
        const char* DriverText;                  // part of the error message
    };
    // It lives outside the list because one action opens this connection and another closes it.
    std::unique_ptr<QSqlDatabase> Locker;
    // An update works on record 1, so "two" collides with record 2. The insert with -5 breaks the
    // check on qty. The other cases leave the values valid and change the connection or the file
    // instead.
    const std::vector<Case> Cases = {
        {"unique constraint on update", "", false,
         [](TTable& T) { T.FieldByName("name")->SetAsString("two"); }, nullptr, nullptr, "UNIQUE constraint failed"},
        {"check constraint on insert", "", true,
         [](TTable& T) { T.FieldByName("name")->SetAsString("three"); T.FieldByName("qty")->SetAsInteger(-5); },
         nullptr, nullptr, "CHECK constraint failed"},
        // A database opened read-only is refused at Edit already (CanModify);
        // one that turns read-only while the record is edited refuses the post.
        {"database turned read-only", "", false, [](TTable& T) { T.FieldByName("name")->SetAsString("uno"); },
         [] { QSqlQuery(QSqlDatabase::database(DatabaseConnectionName("REFUSING"), false)).exec("PRAGMA query_only = 1"); },
         nullptr, "readonly database"},
        {"locked file", "QSQLITE_BUSY_TIMEOUT=0", true,
         [](TTable& T) { T.FieldByName("name")->SetAsString("three"); T.FieldByName("qty")->SetAsInteger(3); },
         [&] {
             // SQLite needs a second connection here, as a lock does not shut out the connection
             // that holds it.
             Locker = std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase("QSQLITE", "test-locker"));
             Locker->setDatabaseName(File());
             ASSERT_TRUE(Locker->open());
             QSqlQuery Q(*Locker);
             // The exclusive transaction stays open after this function returns and keeps the
             // table from writing. With the busy timeout of 0 in the case's options, the post
             // fails at once instead of waiting.
             ASSERT_TRUE(Q.exec("BEGIN EXCLUSIVE"));
         },
         [&] {
             QSqlQuery(*Locker).exec("ROLLBACK");
             Locker->close();
             // Qt wants no QSqlDatabase object left on a connection when it is removed, so the
             // handle goes first.
             Locker.reset();
             QSqlDatabase::removeDatabase("test-locker");
         },
         "database is locked"},
        {"connection gone", "", false, [](TTable& T) { T.FieldByName("qty")->SetAsInteger(7); },
         [] { QSqlDatabase::database(DatabaseConnectionName("REFUSING"), false).close(); }, nullptr, "closed"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TDatabaseParams P;
        P.DatabaseName = FileName();
        P.ConnectOptions = C.Options;
        // The alias carries the case's connection options and gives the actions above a fixed name
        // by which to find the table's connection.
        RegisterDatabaseAlias("REFUSING", P);
        const std::string Before = Snapshot();
        {
            // The inner block ends the table, source and link before the last snapshot and before
            // the alias is unregistered.
            TTable T(nullptr);
            T.SetDatabaseName("REFUSING");
            T.SetTableName("T");
            TDataSource Source(nullptr);
            Source.SetDataSet(&T);
            TRecordingLink Link;
            Link.SetDataSource(&Source);
            T.Open();
            if (C.Insert) T.Append(); else T.Edit();
            C.Values(T);
            // The values are copied before anything breaks, to compare with what the fields hold
            // after the refusal.
            const std::string Name = T.FieldByName("name")->AsString();
            const std::string Qty = T.FieldByName("qty")->AsString();
            // This comes after Edit or Append and the typing, so that it is Post that gets refused
            // and not an earlier step.
            if (C.Break) C.Break();
            // Opening and editing have logged lines too; the check below is about Post alone.
            Link.Log.clear();
            try {
                T.Post();
                ADD_FAILURE() << "the post was accepted";
            } catch (const EDatabaseError& E) {
                EXPECT_NE(E.Message().find(C.DriverText), std::string::npos) << E.Message();
                EXPECT_NE(E.Message().find("'T'"), std::string::npos) << E.Message();
            }
            EXPECT_EQ(T.State(), C.Insert ? dsInsert : dsEdit);
            EXPECT_TRUE(T.Modified());
            EXPECT_EQ(T.FieldByName("name")->AsString(), Name);
            EXPECT_EQ(T.FieldByName("qty")->AsString(), Qty);
            // Post asks the links for their data before it writes. After the refusal neither
            // "Editing 0" nor "Data" may follow, or controls would drop what the user typed.
            EXPECT_EQ(Link.Log, std::vector<std::string>({"UpdateData"})) << "no state change was announced";
            EXPECT_TRUE(Link.Editing());
            if (C.Mend) {
                C.Mend();
                // Nothing is typed again: the values kept from the refused attempt are the ones
                // written.
                T.Post();
                EXPECT_EQ(T.State(), dsBrowse);
                EXPECT_EQ(T.FieldByName("name")->AsString(), Name);
                EXPECT_EQ(ReadBack(File(), "SELECT COUNT(*) FROM T WHERE name = '" + Name + "'"), "1");
                // The accepted insert got id 3, one above the highest. Removing it restores the
                // two starting records for the snapshot after the block and for the next case.
                ExecSql(File(), {"DELETE FROM T WHERE id > 2"});
            } else {
                // The record is still being edited at this point, so this shows that the attempt
                // itself left no trace, before Cancel has run.
                EXPECT_EQ(Snapshot(), Before) << "nothing of the refused record was written";
                T.Cancel();
            }
            Link.SetDataSource(nullptr);
        }
        EXPECT_EQ(Snapshot(), Before);
        // The next case registers the same name with options of its own.
        UnregisterDatabaseAlias("REFUSING");
    }
}

TEST_F(PostRefused, MovingAwayFromARefusedRecordKeepsItToo)
{
    auto T = OpenTable();
    T->Edit();
    // Record 2 already has this name, so each attempt to post is refused until it changes.
    T->FieldByName("name")->SetAsString("two");
    // Moving posts the modified record first, and the exception stops the move, so the cursor
    // stays on record 1.
    EXPECT_THROW(T->Next(), EDatabaseError);
    EXPECT_EQ(T->State(), dsEdit);
    EXPECT_EQ(CurrentId(*T), 1);
    EXPECT_EQ(T->FieldByName("name")->AsString(), "two");
    // Close posts as well, and a refusal leaves the table open with the edit intact.
    EXPECT_THROW(T->Close(), EDatabaseError);
    EXPECT_TRUE(T->Active()) << "closing does not throw the edit away";
    T->FieldByName("name")->SetAsString("uno");
    // The name is now free, so the post inside Close succeeds and the table can close.
    T->Close();
    EXPECT_EQ(ReadBack(File(), "SELECT name FROM T WHERE id = 1"), "uno");
}

TEST_F(PostRefused, RequiredFieldAndReadOnlyTable)
{
    ExecSql(File(), {"CREATE TABLE R (id INTEGER PRIMARY KEY, must TEXT NOT NULL)"});
    auto R = OpenTable("R");
    // Nothing is assigned, so must is still null when the record is posted.
    R->Append();
    try {
        R->Post();
        FAIL();
    } catch (const EDatabaseError& E) {
        // The message has to name the field, so that the user can tell which value is lacking.
        EXPECT_NE(E.Message().find("'must'"), std::string::npos) << E.Message();
    }
    EXPECT_EQ(R->State(), dsInsert);
    R->Cancel();

    TTable T(nullptr);
    T.SetDatabaseName(FileName());
    T.SetTableName("T");
    T.SetReadOnly(true);
    T.Open();
    EXPECT_FALSE(T.CanModify());
    // The table's setting reaches its fields: the field was not made read-only itself.
    EXPECT_FALSE(T.FieldByName("name")->CanModify());
    EXPECT_THROW(T.Edit(), EDatabaseError);
    EXPECT_THROW(T.Append(), EDatabaseError);
    EXPECT_THROW(T.Delete(), EDatabaseError);
    EXPECT_THROW(T.FieldByName("name")->SetAsString("x"), EDatabaseError);
    // None of the refused calls may leave the table half way into an edit or insert.
    EXPECT_EQ(T.State(), dsBrowse);
}

} // namespace
