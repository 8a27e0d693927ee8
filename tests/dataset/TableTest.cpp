// Tables through Qt SQL on SQLite: database names, identifier quoting and
// bound values, keyset reading, and posts the database refuses.
#include "DataSetFixture.h"
#include "tests/common/ReadBack.h"

#include "dataset/Database.h"
#include "dataset/SqlDatabase.h"
#include "dataset/SqlScript.h"

#include <QDir>

#include <QFile>

namespace {

// Runs TTable against real SQLite files: finding the database, quoting names, typing fields,
// moving by key and looking values up in a second table. The tests create their tables, work
// through the dataset and, where something was written, compare the file with it by way of
// ReadBack. The movement tests put a TDataSource and a TRecordingLink with a small buffer over the
// table, because the link's buffer count sets the window of records the dataset keeps.
class Tables : public SqliteTest {};

TEST_F(Tables, DatabaseNameIsAnAliasOrAFileThatExists)
{
    MakeNumbers(File(), 3);
    RegisterDatabaseAlias("TESTDB", FileName());
    TTable T(nullptr);
    T.SetDatabaseName("testdb");   // aliases ignore case
    T.SetTableName("t");
    T.Open();
    EXPECT_EQ(T.RecordCount(), 3);
    EXPECT_THROW(T.SetTableName("other"), EDatabaseError);   // only while closed
    T.Close();
    UnregisterDatabaseAlias("TESTDB");

    // A name that is neither an alias nor an existing file (a mistyped alias
    // among them) opens nothing and makes no file: the error names the path.
    const QString Here = QDir::current().absoluteFilePath(" TESTDB");
    const QString Fresh = Dir.filePath("fresh.sqlite");
    // The blank and the file: prefix make names that resemble the alias but are ordinary relative
    // paths; the third is an absolute path in the scratch directory.
    for (const QString& Name : {QString(" TESTDB"), QString("file: TESTDB"), Fresh}) {
        SCOPED_TRACE(Name.toStdString());
        TTable Missing(nullptr);
        Missing.SetDatabaseName(Name.toStdString());
        Missing.SetTableName("Nowhere");
        try {
            Missing.Open();
            FAIL() << "a missing database opened";
        } catch (const EDatabaseError& E) {
            const QString Path = Name == Fresh ? Fresh : QDir::current().absoluteFilePath(Name);
            EXPECT_NE(E.Message().find(Path.toStdString()), std::string::npos) << E.Message();
        }
        EXPECT_FALSE(Missing.Active());
    }
    EXPECT_FALSE(QFile::exists(Here)) << "a file made where the program runs";
    EXPECT_FALSE(QFile::exists(Fresh));

    // An alias's own file, and one a script makes, are created.
    const QString Made = Dir.filePath("made.sqlite");
    RegisterDatabaseAlias("MADEDB", Made.toStdString());
    TTable OnAlias(nullptr);
    OnAlias.SetDatabaseName("MADEDB");
    OnAlias.SetTableName("Nowhere");
    // The open fails because the table is absent, yet the database itself was opened, so the
    // alias's file now exists.
    EXPECT_THROW(OnAlias.Open(), EDatabaseError);
    EXPECT_TRUE(QFile::exists(Made));
    UnregisterDatabaseAlias("MADEDB");
    const QString Scripted = Dir.filePath("scripted.sqlite");
    ExecuteSQLScript(Scripted.toStdString(), {{"CREATE TABLE s (a INTEGER)", {}}});
    EXPECT_TRUE(QFile::exists(Scripted));
}

TEST_F(Tables, NamesAreQuotedAndValuesBound)
{
    // Inside a quoted SQL name a double quote is written twice, so this table is called we"ird
    // tab.le. Its dot must not be taken for a schema separator, and from is a keyword that works
    // as a column name only when quoted.
    ExecSql(File(), {R"(CREATE TABLE "we""ird tab.le" ("se lect" INTEGER PRIMARY KEY, "from" VARCHAR(40)))",
                     R"(INSERT INTO "we""ird tab.le" VALUES (1, 'a'))"});
    auto T = OpenTable("we\"ird tab.le");
    TField* From = T->FieldByName("FROM");
    ASSERT_NE(From, nullptr);
    // Pasted into a statement, the apostrophe would end the literal and leave the rest to be read
    // as SQL. Bound, the value is stored letter for letter, which the first read-back shows.
    const std::string Nasty = "O'Brien\"; DROP TABLE x; --";
    T->Edit();
    From->SetAsString(Nasty);
    T->Post();
    T->Append();
    T->FieldByName("se lect")->SetAsInteger(2);
    From->SetAsString("?");
    T->Post();
    EXPECT_EQ(ReadBack(File(), R"(SELECT "from" FROM "we""ird tab.le" WHERE "se lect" = 1)"), Nasty);
    EXPECT_EQ(ReadBack(File(), R"(SELECT COUNT(*) FROM "we""ird tab.le")"), "2");
    T->Last();
    EXPECT_EQ(From->AsString(), "?");
}

// Names that look quoted already, carry brackets or a comma: each must still
// reach exactly its own table and columns, never a neighbour or a broken
// statement.
TEST_F(Tables, NamesThatLookQuotedAreQuotedWhole)
{
    // Table is the bare name given to the dataset, Key the bare column name, and Created the table
    // name as SQL needs it: the name "q", quotes included, becomes """q""".
    struct Case { const char* Table; const char* Key; const char* Created; };
    const std::vector<Case> Cases = {
        {"\"q\"", "id", R"("""q""")"},
        {"a[b]", "id", R"("a[b]")"},
        {"[x]", "id", R"("[x]")"},
        {"\"open", "id", R"("""open")"},
        {"two keys", "k, 1", R"("two keys")"},
    };
    // Neighbours the quoted-looking names must not reach.
    ExecSql(File(), {"CREATE TABLE q (id INTEGER PRIMARY KEY, v TEXT)", "INSERT INTO q VALUES (1, 'neighbour')",
                     "CREATE TABLE x (id INTEGER PRIMARY KEY, v TEXT)", "INSERT INTO x VALUES (1, 'neighbour')"});
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Table);
        const std::string Key = std::string("\"") + C.Key + "\"";
        // The column k, 1 has a comma in its name, and b joins it in the key. A list of key fields
        // split at commas would see k and 1 instead of one column.
        const bool TwoKeys = std::string(C.Key) == "k, 1";
        ExecSql(File(), {std::string("CREATE TABLE ") + C.Created + " (" + Key + " INTEGER, " +
                             (TwoKeys ? "b INTEGER, " : "") + "v TEXT, PRIMARY KEY (" + Key + (TwoKeys ? ", b" : "") + "))",
                         std::string("INSERT INTO ") + C.Created + " VALUES (1, " + (TwoKeys ? "1, " : "") + "'own 1')",
                         std::string("INSERT INTO ") + C.Created + " VALUES (2, " + (TwoKeys ? "2, " : "") + "'own 2')"});
        auto T = OpenTable(C.Table);
        EXPECT_EQ(T->FieldByName("v")->AsString(), "own 1");
        T->Last();
        EXPECT_EQ(T->FieldByName("v")->AsString(), "own 2");
        // MoveBy returns the signed number of records moved. Landing on key 1 means the update
        // below has to change own 1 and leave own 2.
        EXPECT_EQ(T->MoveBy(-1), -1);
        T->Edit();
        T->FieldByName("v")->SetAsString("changed");
        T->Post();
        EXPECT_EQ(T->RecordCount(), 2);
        EXPECT_EQ(ReadBack(File(), std::string("SELECT v FROM ") + C.Created + " WHERE " + Key + " = 1"), "changed");
    }
    EXPECT_EQ(ReadBack(File(), "SELECT v FROM q"), "neighbour");
    EXPECT_EQ(ReadBack(File(), "SELECT v FROM x"), "neighbour");
}

TEST_F(Tables, FieldsFollowTheDeclaredTypesAndRoundTrip)
{
    ExecSql(File(), {"CREATE TABLE A (id INTEGER PRIMARY KEY, name VARCHAR(12) NOT NULL, weight REAL, alive BOOLEAN,"
                     " born DATE, fed TIME, seen DATETIME, photo BLOB, notes MEMO, extra TEXT)"});
    struct Expect { const char* Name; TFieldType Type; const char* Class; int Size; bool Required; };
    // VARCHAR(12) gives a size of 12 while TEXT gives 0, although both become string fields. The
    // id is a key but not required, since SQLite fills in an INTEGER PRIMARY KEY left empty.
    const std::vector<Expect> Expected = {
        {"id", ftInteger, "TIntegerField", 0, false}, {"name", ftString, "TStringField", 12, true},
        {"weight", ftFloat, "TFloatField", 0, false}, {"alive", ftBoolean, "TBooleanField", 0, false},
        {"born", ftDate, "TDateField", 0, false},     {"fed", ftTime, "TTimeField", 0, false},
        {"seen", ftDateTime, "TDateTimeField", 0, false}, {"photo", ftBlob, "TBlobField", 0, false},
        {"notes", ftMemo, "TMemoField", 0, false},    {"extra", ftString, "TStringField", 0, false},
    };
    auto T = OpenTable("A");
    ASSERT_EQ(T->FieldCount(), static_cast<int>(Expected.size()));
    EXPECT_TRUE(T->DefaultFields());
    for (size_t I = 0; I < Expected.size(); ++I) {
        TField* F = T->Fields(static_cast<int>(I));
        EXPECT_EQ(F->FieldName(), Expected[I].Name);
        EXPECT_EQ(F->DataType(), Expected[I].Type) << F->FieldName();
        EXPECT_EQ(F->ClassName(), Expected[I].Class);
        EXPECT_EQ(F->Size(), Expected[I].Size) << F->FieldName();
        EXPECT_EQ(F->Required(), Expected[I].Required) << F->FieldName();
        EXPECT_EQ(F->FieldNo(), static_cast<int>(I) + 1);
        EXPECT_EQ(F->IsBlob(), F->DataType() == ftBlob || F->DataType() == ftMemo);
    }

    // The length is given because the data begins with a zero byte, which would end a C string at
    // once. Eight covers three escaped bytes, a blank, png and the literal's closing zero.
    const std::string Bytes("\x00\x01\xff png", 8);
    // The id stays unset for SQLite to assign, and extra stays unset to come back as NULL.
    T->Append();
    T->FieldByName("name")->SetText("Rex");
    T->FieldByName("weight")->SetText("12.5");
    T->FieldByName("alive")->SetText("true");
    T->FieldByName("born")->SetText("2020-02-29");
    T->FieldByName("fed")->SetText("07:30:00");
    T->FieldByName("seen")->SetText("2024-01-31 13:45:10");
    T->FieldByName("photo")->SetAsString(Bytes);
    T->FieldByName("notes")->SetText("line 1\nline 2");
    T->Post();
    // Closing and opening again makes the checks below read from the file instead of the record
    // buffer.
    T->Close();
    T->Open();
    // Display text can differ from what was entered: alive was set as true and shows as True, and
    // the two blob kinds show a mark in place of their contents, which AsString and Text still
    // return.
    const std::vector<std::pair<const char*, const char*>> Texts = {
        {"name", "Rex"}, {"weight", "12.5"}, {"alive", "True"}, {"born", "2020-02-29"}, {"fed", "07:30:00"},
        {"seen", "2024-01-31 13:45:10"}, {"photo", "(BLOB)"}, {"notes", "(MEMO)"}, {"extra", ""}};
    for (const auto& [Name, Text] : Texts) EXPECT_EQ(T->FieldByName(Name)->DisplayText(), Text) << Name;
    EXPECT_EQ(T->FieldByName("photo")->AsString(), Bytes);
    EXPECT_EQ(T->FieldByName("notes")->Text(), "line 1\nline 2");
    EXPECT_TRUE(T->FieldByName("extra")->IsNull());
    EXPECT_EQ(ReadBack(File(), "SELECT born || '|' || seen FROM A"), "2020-02-29|2024-01-31 13:45:10");
}

// Generated columns hold values of the file like any other: they are fields,
// read-only, and the table's own changes (an edit, an append) leave them to
// the database.
TEST_F(Tables, GeneratedColumnsAreReadOnlyFields)
{
    ExecSql(File(), {"CREATE TABLE G (id INTEGER PRIMARY KEY, a INTEGER NOT NULL,"
                     " twice INTEGER NOT NULL GENERATED ALWAYS AS (a * 2) VIRTUAL,"
                     " label TEXT GENERATED ALWAYS AS ('v' || a) STORED, note TEXT)",
                     "INSERT INTO G (id, a) VALUES (1, 1), (2, 21)"});
    auto T = OpenTable("G");
    std::vector<std::string> Names;
    for (int I = 0; I < T->FieldCount(); ++I) Names.push_back(T->Fields(I)->FieldName());
    EXPECT_EQ(Names, std::vector<std::string>({"id", "a", "twice", "label", "note"}));
    EXPECT_FALSE(T->FieldByName("a")->ReadOnly());
    EXPECT_TRUE(T->FieldByName("twice")->ReadOnly());
    EXPECT_TRUE(T->FieldByName("label")->ReadOnly());
    EXPECT_FALSE(T->FieldByName("twice")->Required());
    T->Last();
    EXPECT_EQ(T->FieldByName("twice")->DisplayText(), "42");
    EXPECT_EQ(T->FieldByName("label")->DisplayText(), "v21");

    T->Edit();
    T->FieldByName("a")->SetAsInteger(5);
    T->Post();
    T->Append();
    T->FieldByName("id")->SetAsInteger(3);
    T->FieldByName("a")->SetAsInteger(7);
    T->Post();
    EXPECT_EQ(ReadBack(File(), "SELECT group_concat(id || ':' || twice || ':' || label, ' ') FROM G"),
              "1:2:v1 2:10:v5 3:14:v7");
    T->Close();
    T->Open();
    T->Last();
    EXPECT_EQ(T->FieldByName("label")->DisplayText(), "v7");
}

TEST_F(Tables, FindFieldIgnoresCaseAndFieldByNameNamesTheMissingField)
{
    MakeNumbers(File(), 2);
    auto T = OpenTable();
    EXPECT_EQ(T->FindField("NAME"), T->Fields(1));
    EXPECT_EQ(T->FindField("nope"), nullptr);
    try {
        T->FieldByName("nope");
        FAIL();
    } catch (const EDatabaseError& E) {
        EXPECT_NE(E.Message().find("'nope'"), std::string::npos) << E.Message();
    }
}

// A table that counts the records it reads from the database.
class CountingTable : public TTable {
public:
    using TTable::TTable;
    int Fetched = 0;
    int Queries = 0;

protected:
    std::vector<TRecordBuffer> FetchRecords(const std::vector<TVariant>* FromKey, bool Forward, bool Inclusive, int Skip,
                                            int Count) override
    {
        // Counts the records that came back, which may be fewer than Count near an end of the
        // table. The result passes through unchanged, so the dataset behaves as a plain TTable.
        auto R = TTable::FetchRecords(FromKey, Forward, Inclusive, Skip, Count);
        Fetched += static_cast<int>(R.size());
        ++Queries;
        return R;
    }
};

TEST_F(Tables, NavigationReadsOnlyTheWindowWhateverTheTableSize)
{
    struct Case { const char* Key; const char* Create; };
    const std::vector<Case> Cases = {
        {"row id", "CREATE TABLE T (name TEXT)"},
        {"primary key", "CREATE TABLE T (id INTEGER PRIMARY KEY, name TEXT)"},
        {"two-column key", "CREATE TABLE T (a INTEGER, b TEXT, name TEXT, PRIMARY KEY (a, b))"},
    };
    int N = 0;
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Key);
        const QString F = Dir.filePath(QString("k%1.sqlite").arg(N++));
        // The recursive query yields x from 1 to 20000, and each case names its rows r1 to r20000
        // in key order. For two columns, 2 and 3 become (1, k0) and (1, k1): a alone is not
        // unique, so a step has to compare b as well.
        std::string Fill = "WITH RECURSIVE C(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM C WHERE x < 20000) ";
        if (std::string(C.Key) == "two-column key")
            Fill += "INSERT INTO T SELECT x / 2, 'k' || (x % 2), 'r' || x FROM C";
        else if (std::string(C.Key) == "row id")
            Fill += "INSERT INTO T SELECT 'r' || x FROM C";
        else
            Fill += "INSERT INTO T SELECT x, 'r' || x FROM C";
        ExecSql(F, {C.Create, Fill});
        CountingTable T(nullptr);
        T.SetDatabaseName(F.toStdString());
        T.SetTableName("T");
        TDataSource Source(nullptr);
        Source.SetDataSet(&T);
        TRecordingLink Link;
        Link.SetBufferCount(10);
        Link.SetDataSource(&Source);
        T.Open();
        EXPECT_EQ(T.FieldByName("name")->AsString(), "r1");
        T.Last();
        EXPECT_EQ(T.FieldByName("name")->AsString(), "r20000");
        // 20000 less 9999 is 10001. The records jumped over must not be fetched, or the limit
        // below would be passed at once.
        EXPECT_EQ(T.MoveBy(-9999), -9999);
        EXPECT_EQ(T.FieldByName("name")->AsString(), "r10001");
        EXPECT_EQ(T.MoveBy(3), 3);
        T.Edit();
        T.FieldByName("name")->SetAsString("changed");
        T.Post();
        EXPECT_EQ(T.FieldByName("name")->AsString(), "changed");
        T.Refresh();
        T.First();
        EXPECT_EQ(T.RecordCount(), 20000);
        // The sum covers everything since Open: both ends, the long jump, the post and the
        // refresh. With a window of 10, a few refills stay well under 100, while a single full
        // read would add 20000.
        EXPECT_LT(T.Fetched, 100) << "records read for a window of 10";
        EXPECT_EQ(ReadBack(F, "SELECT COUNT(*) FROM T WHERE name = 'changed'"), "1");
    }
}

// The keyset statements stay prepared while the table is open; every move
// must still read the table as it is then: records the dataset posted or
// deleted, and records another connection wrote between two moves, which
// the resting statements must not keep from being committed.
TEST_F(Tables, MovesSeeRecordsWrittenSinceTheLastMove)
{
    struct Step {
        const char* Do;   // "by N", "other SQL", "insert N", "delete"
        std::vector<int> Window;
        int Current;
    };
    // A write from outside leaves the window as it was; the next move meets it. After 65 is
    // inserted, a step from 60 reaches 65 rather than 70, and once 70 is gone the step from 65
    // reaches 80. Deleting 45 makes the record after it, 50, current and draws 85 in at the end.
    const std::vector<Step> Steps = {
        {"by 4", {10, 20, 30, 40, 50}, 50},
        {"by 1", {20, 30, 40, 50, 60}, 60},
        {"other INSERT INTO T VALUES (65, 'n65')", {20, 30, 40, 50, 60}, 60},
        {"by 1", {30, 40, 50, 60, 65}, 65},
        {"other DELETE FROM T WHERE id = 70", {30, 40, 50, 60, 65}, 65},
        {"by 1", {40, 50, 60, 65, 80}, 80},
        {"insert 85", {50, 60, 65, 80, 85}, 85},
        {"by 1", {60, 65, 80, 85, 90}, 90},
        {"by -4", {60, 65, 80, 85, 90}, 60},
        {"other INSERT INTO T VALUES (45, 'n45')", {60, 65, 80, 85, 90}, 60},
        {"by -1", {50, 60, 65, 80, 85}, 50},
        {"by -1", {45, 50, 60, 65, 80}, 45},
        {"delete", {50, 60, 65, 80, 85}, 50},
        {"other DELETE FROM T WHERE id = 40", {50, 60, 65, 80, 85}, 50},
        {"by -1", {30, 50, 60, 65, 80}, 30},
        {"by -1", {20, 30, 50, 60, 65}, 20},
    };
    MakeNumbers(File(), 20, 10);
    TTable T(nullptr);
    T.SetDatabaseName(FileName());
    T.SetTableName("T");
    TDataSource Source(nullptr);
    Source.SetDataSet(&T);
    TRecordingLink Link;
    Link.SetBufferCount(5);
    Link.SetDataSource(&Source);
    T.Open();
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Do);
        const std::string Do = S.Do;
        if (Do.rfind("by ", 0) == 0) {
            T.MoveBy(std::stoi(Do.substr(3)));
        } else if (Do.rfind("other ", 0) == 0) {
            ExecSql(File(), {Do.substr(6)});
        } else if (Do.rfind("insert ", 0) == 0) {
            T.Insert();
            T.FieldByName("id")->SetAsInteger(std::stoi(Do.substr(7)));
            T.FieldByName("name")->SetAsString("new");
            T.Post();
        } else {
            T.Delete();
        }
        EXPECT_EQ(WindowIds(Link), S.Window);
        EXPECT_EQ(CurrentId(T), S.Current);
    }
    // Twenty records, plus 65, 85 and 45, less 70, 45 and 40, make 20 again.
    EXPECT_EQ(ReadBack(File(), "SELECT COUNT(*) FROM T"), "20");
}

TEST_F(Tables, LookupFieldShowsTheOtherTablesValue)
{
    ExecSql(File(), {"CREATE TABLE Kinds (code INTEGER PRIMARY KEY, label VARCHAR(10))",
                     "INSERT INTO Kinds VALUES (1, 'cat'), (2, 'dog')",
                     "CREATE TABLE Pets (id INTEGER PRIMARY KEY, kind INTEGER)",
                     "INSERT INTO Pets VALUES (1, 2), (2, 1), (3, NULL)"});
    auto Kinds = OpenTable("Kinds");
    TTable Pets(nullptr);
    Pets.SetDatabaseName(FileName());
    Pets.SetTableName("Pets");
    // The fields are made before Open, so the table uses these objects instead of creating its
    // own. Each is given Pets as its owner, and nothing here deletes them.
    auto* Id = new TIntegerField(&Pets);
    Id->SetFieldName("id");
    Id->SetDataSet(&Pets);
    auto* Kind = new TIntegerField(&Pets);
    Kind->SetFieldName("kind");
    Kind->SetDataSet(&Pets);
    auto* KindName = new TStringField(&Pets);
    KindName->SetFieldName("KindName");
    // The field takes kind from the current pet, finds the Kinds record with that code and shows
    // its label: pet 1 has kind 2, hence dog.
    KindName->SetFieldKind(fkLookup);
    KindName->SetKeyFields("kind");
    KindName->SetLookupDataSet(Kinds.get());
    KindName->SetLookupKeyFields("code");
    KindName->SetLookupResultField("label");
    KindName->SetDataSet(&Pets);
    Pets.Open();
    EXPECT_TRUE(KindName->Lookup());
    EXPECT_FALSE(KindName->CanModify());
    EXPECT_EQ(KindName->FieldNo(), 0);
    EXPECT_EQ(KindName->DisplayText(), "dog");
    // Key lists take blanks around their names, as key fields do.
    EXPECT_EQ(Kinds->Lookup("code ; label", {TVariant(1), TVariant(std::string("cat"))}, "label").AsString(), "cat");
    Pets.Next();
    EXPECT_EQ(KindName->DisplayText(), "cat");
    // Pet 3 has a NULL kind, which matches no code, so the text is empty.
    Pets.Next();
    EXPECT_EQ(KindName->DisplayText(), "");
    Pets.Edit();
    Kind->SetAsInteger(2);
    EXPECT_EQ(KindName->DisplayText(), "dog") << "a new key looks up at once";
    EXPECT_THROW(KindName->SetAsString("cat"), EDatabaseError);
    Pets.Post();
    // Without its lookup dataset the field is empty rather than stale.
    Kinds.reset();
    EXPECT_EQ(KindName->LookupDataSet(), nullptr);
    // Pet 3 was posted with kind 2, so an empty text now comes from the missing lookup dataset and
    // not from a NULL key.
    Pets.Refresh();
    EXPECT_EQ(KindName->DisplayText(), "");
}

} // namespace
