// What a table is keyed by and how its name is found: SQLite keys that may
// hold NULLs, and table names matched against the database's catalogue.
#include "DataSetFixture.h"
#include "tests/common/ReadBack.h"

#include <QFile>

namespace {

// Opens small SQLite tables through TTable and compares what the dataset shows with what the file
// holds. The first test reads each table in both directions and checks which fields serve as its
// key, the second changes records whose declared key is NULL, and the third opens tables by names
// in differing case. Scalar reads the fixture's file through ReadBack rather than through the open
// table, so a write that stayed in the dataset's buffers would show up as a difference.
class TableKeys : public SqliteTest {
protected:
    // The names of every record, walking forward from the first record and
    // then backward from the last, through a window of two records so that
    // every other step reads from the database by key.
    struct TWalk {
        std::vector<std::string> Forward, Backward;
    };

    // Eof and Bof turn true on a step that finds no further record, so the end records are
    // collected before either loop stops.
    static TWalk Walk(TTable& T)
    {
        TWalk W;
        T.First();
        // Twenty steps are far more than the five rows of the largest table here; a cursor that
        // went round in circles would end as a wrong list instead of a test that hangs.
        for (int Guard = 0; !T.Eof() && Guard < 20; ++Guard) {
            W.Forward.push_back(T.FieldByName("name")->AsString());
            T.Next();
        }
        T.Last();
        for (int Guard = 0; !T.Bof() && Guard < 20; ++Guard) {
            W.Backward.push_back(T.FieldByName("name")->AsString());
            T.Prior();
        }
        return W;
    }

    std::string Scalar(const std::string& Sql) { return ReadBack(File(), Sql); }
};

using Names = std::vector<std::string>;

TEST_F(TableKeys, KeyThatMayHoldNullsGivesWayToTheRowId)
{
    struct Case {
        const char* What;
        const char* Create;
        const char* Rows;   // values of (code, name) ...
        Names Order;        // the order the table is read in
        std::vector<std::string> Keys;
    };
    // SQL comparisons with NULL are never true, so stepping by code would lose n1 and n2 or stick
    // at them. Read by row id, the rows come in the order inserted here.
    const char* Rows = "('C', 'C'), ('A', 'A'), (NULL, 'n1'), ('B', 'B'), (NULL, 'n2')";
    const std::vector<Case> Cases = {
        {"text key holding NULLs", "CREATE TABLE N (code TEXT PRIMARY KEY, name TEXT)", Rows,
         {"C", "A", "n1", "B", "n2"}, {"rowid"}},
        {"two-column key with NULLs in one column", "CREATE TABLE N (k INTEGER DEFAULT 1, code TEXT, name TEXT, PRIMARY KEY (k, code))",
         Rows, {"C", "A", "n1", "B", "n2"}, {"rowid"}},
        {"key declared NOT NULL keeps key order", "CREATE TABLE N (code TEXT NOT NULL PRIMARY KEY, name TEXT)",
         "('C', 'C'), ('A', 'A'), ('B', 'B')", {"A", "B", "C"}, {"code"}},
        {"table without row id keeps key order", "CREATE TABLE N (code TEXT PRIMARY KEY, name TEXT) WITHOUT ROWID",
         "('C', 'C'), ('A', 'A'), ('B', 'B')", {"A", "B", "C"}, {"code"}},
        {"integer key is the row id", "CREATE TABLE N (code INTEGER PRIMARY KEY, name TEXT)",
         "(3, 'C'), (1, 'A'), (2, 'B')", {"A", "B", "C"}, {"code"}},
    };
    int N = 0;
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // A new file for each case, because all of them create a table named N.
        const QString F = Dir.filePath(QString("keys%1.sqlite").arg(N++));
        // Naming the columns lets k take its default of 1 in the two-column case.
        ExecSql(F, {C.Create, std::string("INSERT INTO N (code, name) VALUES ") + C.Rows});
        TTable T(nullptr);
        T.SetDatabaseName(F.toStdString());
        T.SetTableName("N");
        TDataSource Source(nullptr);
        Source.SetDataSet(&T);
        TRecordingLink Link;
        Link.Quiet = true;
        Link.SetBufferCount(2);
        Link.SetDataSource(&Source);
        T.Open();
        EXPECT_EQ(T.KeyFieldNames(), C.Keys);
        EXPECT_EQ(T.RecordCount(), static_cast<int>(C.Order.size()));
        const TWalk W = Walk(T);
        EXPECT_EQ(W.Forward, C.Order);
        EXPECT_EQ(W.Backward, Names(C.Order.rbegin(), C.Order.rend()));
        Link.SetDataSource(nullptr);
    }
}

TEST_F(TableKeys, RecordsWithNullKeysAreEditedAppendedAndDeletedOneByOne)
{
    ExecSql(File(), {"CREATE TABLE N (code TEXT PRIMARY KEY, name TEXT)",
                     "INSERT INTO N VALUES ('A', 'A'), (NULL, 'n1'), (NULL, 'n2'), ('B', 'B')"});
    auto T = OpenTable("N");
    // From A the cursor moves over n1 to n2, the third row. Both have a NULL code, so the post has
    // to tell them apart by row id.
    T->MoveBy(2);
    ASSERT_EQ(T->FieldByName("name")->AsString(), "n2");
    T->Edit();
    T->FieldByName("name")->SetAsString("second null");
    T->Post();
    EXPECT_EQ(T->FieldByName("name")->AsString(), "second null");
    EXPECT_EQ(Scalar("SELECT group_concat(name, ',') FROM (SELECT name FROM N ORDER BY rowid)"), "A,n1,second null,B");

    T->Append();
    T->FieldByName("name")->SetAsString("n3");   // code stays NULL
    T->Post();
    // SQLite assigns the new row its id during the insert, and the dataset must find the record by
    // it to stay there.
    EXPECT_EQ(T->FieldByName("name")->AsString(), "n3");
    EXPECT_EQ(T->RecordCount(), 5);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM N WHERE code IS NULL"), "3");

    T->First();
    T->MoveBy(1);
    ASSERT_EQ(T->FieldByName("name")->AsString(), "n1");
    T->Delete();
    EXPECT_EQ(T->FieldByName("name")->AsString(), "second null");
    EXPECT_EQ(T->RecordCount(), 4);
    EXPECT_EQ(Scalar("SELECT group_concat(name, ',') FROM (SELECT name FROM N ORDER BY rowid)"), "A,second null,B,n3");
}

TEST_F(TableKeys, TableNameIsTheExactOneElseTheOneThatDiffersInCase)
{
    ExecSql(File(), {R"(CREATE TABLE "Äsche Pets" (id INTEGER PRIMARY KEY, name TEXT))",
                     R"(INSERT INTO "Äsche Pets" VALUES (1, 'fish'))",
                     "CREATE TABLE AudPets (id INTEGER PRIMARY KEY, name TEXT)",
                     "INSERT INTO AudPets VALUES (1, 'dog')"});
    struct Case { const char* Asked; const char* Name; };
    const std::vector<Case> Cases = {
        {"AudPets", "dog"}, {"AUDPETS", "dog"}, {"audpets", "dog"},
        // SQLite folds ASCII letters only; the catalogue match folds the rest.
        {"Äsche Pets", "fish"}, {"äSCHE PETS", "fish"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Asked);
        auto T = OpenTable(C.Asked);
        EXPECT_EQ(T->FieldByName("name")->AsString(), C.Name);
        // Two posts, fish to fish! and back, send updates under the asked name too and leave the
        // value as the next case expects it.
        T->Edit();
        T->FieldByName("name")->SetAsString(std::string(C.Name) + "!");
        T->Post();
        T->Edit();
        T->FieldByName("name")->SetAsString(C.Name);
        T->Post();
    }
    EXPECT_EQ(Scalar(R"(SELECT name FROM "Äsche Pets")"), "fish");
    // Asche and Äsche differ in a letter, not in case, so the open must fail with a message that
    // holds the name asked for.
    try {
        OpenTable("Asche Pets");
        FAIL() << "a table that differs by more than case opened";
    } catch (const EDatabaseError& E) {
        EXPECT_NE(E.Message().find("Asche Pets"), std::string::npos) << E.Message();
    }
}

} // namespace
