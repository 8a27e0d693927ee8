// The record window a data link sees: buffer count, record count, active
// record and the distance of each scroll notification, at the start, middle
// and end of a table and after inserts and deletes.
#include "DataSetFixture.h"

#include <sstream>

namespace {

// Plays short scripts of text steps against a fresh SQLite table and compares what a recording
// link and the dataset report at the end with expected values. Each WindowCase holds the table's
// shape, the script and the expected end state, and one loop turns the words into dataset calls.
// The log is cleared after the table opens, so it holds only what the script causes. The later
// cases give one dataset two links of different sizes, and set a link's active record directly.
struct WindowCase {
    const char* Name;
    int Rows;
    int Step;                        // ids are Step, 2 Step, ...
    int BufferCount;
    std::vector<std::string> Steps;  // "by N", "first", "last", "insert", "append", "cancel", "post", "delete", "id N", "bc N"
    int RecordCount;                 // the link's
    // Index into Window counted from 0, so with ids 1 to 5 shown and the cursor on 4 it is 3.
    int ActiveRecord;
    std::vector<int> Window;         // ids, -1 for a record not posted yet
    std::string Scrolls;             // distances of the scroll notifications, in order
    int LastMoved;                   // what the last "by" returned
    // These depend on how the cursor got there and not only on where it is. After the last record
    // is deleted the cursor rests on the new last one, id 190, with Eof false; a "by 1" that finds
    // no further record sets Eof.
    bool Bof, Eof;
    int TableCount;                  // the dataset's RecordCount (the database's count)
};

class RecordWindow : public SqliteTest {};

TEST_F(RecordWindow, TableOfCases)
{
    // The window shifts just far enough to show the cursor. From 1 to 5, "by 12" goes to id 13 and
    // the window to 9 to 13, a distance of 8; "by -6" then goes to id 7, two above the top, so the
    // distance is -2. Moves inside the window log 0, while First and Last add no distance.
    // Resizing can: growing from 5 to 8 rows at the end takes the top from 16 to 13, logged as -3.
    const std::vector<WindowCase> Cases = {
        {"opened", 20, 1, 5, {}, 5, 0, {1, 2, 3, 4, 5}, "", 0, true, false, 20},
        {"inside the window", 20, 1, 5, {"by 3"}, 5, 3, {1, 2, 3, 4, 5}, "0", 3, false, false, 20},
        {"one past the bottom", 20, 1, 5, {"by 4", "by 1"}, 5, 4, {2, 3, 4, 5, 6}, "0 1", 1, false, false, 20},
        {"a window further", 20, 1, 5, {"by 9"}, 5, 4, {6, 7, 8, 9, 10}, "5", 9, false, false, 20},
        {"far into the middle", 20, 1, 5, {"by 12"}, 5, 4, {9, 10, 11, 12, 13}, "8", 12, false, false, 20},
        {"back inside", 20, 1, 5, {"by 12", "by -2"}, 5, 2, {9, 10, 11, 12, 13}, "8 0", -2, false, false, 20},
        {"back past the top", 20, 1, 5, {"by 12", "by -6"}, 5, 0, {7, 8, 9, 10, 11}, "8 -2", -6, false, false, 20},
        {"first from the middle", 20, 1, 5, {"by 12", "first"}, 5, 0, {1, 2, 3, 4, 5}, "8", 12, true, false, 20},
        {"last", 20, 1, 5, {"last"}, 5, 4, {16, 17, 18, 19, 20}, "", 0, false, true, 20},
        {"next at the end", 20, 1, 5, {"last", "by 1"}, 5, 4, {16, 17, 18, 19, 20}, "0", 0, false, true, 20},
        {"far back from the end", 20, 1, 5, {"last", "by -10"}, 5, 0, {10, 11, 12, 13, 14}, "-6", -10, false, false, 20},
        {"prior at the start", 20, 1, 5, {"by -1"}, 5, 0, {1, 2, 3, 4, 5}, "0", 0, true, false, 20},
        {"beyond the end", 20, 1, 5, {"by 100"}, 5, 4, {16, 17, 18, 19, 20}, "15", 19, false, true, 20},
        {"beyond the start", 20, 1, 5, {"by 12", "by -100"}, 5, 0, {1, 2, 3, 4, 5}, "8 -8", -12, true, false, 20},
        {"fewer records than rows", 3, 1, 5, {"by 2", "by 1"}, 3, 2, {1, 2, 3}, "0 0", 0, false, true, 3},
        {"insert in the middle", 20, 10, 5, {"by 2", "insert"}, 5, 2, {10, 20, -1, 30, 40}, "0", 2, false, false, 20},
        {"inserted record posted in key order", 20, 10, 5, {"by 2", "insert", "id 25", "post"}, 5, 2,
         {10, 20, 25, 30, 40}, "0", 2, false, false, 21},
        {"insert at the start", 20, 10, 5, {"insert"}, 5, 0, {-1, 10, 20, 30, 40}, "", 0, false, false, 20},
        {"insert cancelled", 20, 10, 5, {"by 2", "insert", "cancel"}, 5, 2, {10, 20, 30, 40, 50}, "0", 2, false, false, 20},
        {"append", 20, 10, 5, {"append"}, 5, 4, {170, 180, 190, 200, -1}, "", 0, false, true, 20},
        {"append cancelled", 20, 10, 5, {"by 1", "append", "cancel"}, 5, 1, {10, 20, 30, 40, 50}, "0", 1, false, false, 20},
        {"append posted", 20, 10, 5, {"append", "id 500", "post"}, 5, 4, {170, 180, 190, 200, 500}, "", 0, false, false, 21},
        {"delete in the middle", 20, 10, 5, {"by 2", "delete"}, 5, 2, {10, 20, 40, 50, 60}, "0", 2, false, false, 19},
        {"delete the first", 20, 10, 5, {"delete"}, 5, 0, {20, 30, 40, 50, 60}, "", 0, false, false, 19},
        {"delete the last", 20, 10, 5, {"last", "delete"}, 5, 4, {150, 160, 170, 180, 190}, "", 0, false, false, 19},
        {"delete the only one", 1, 1, 5, {"delete"}, 0, 0, {}, "", 0, true, true, 0},
        {"window grows at the end", 20, 1, 5, {"last", "bc 8"}, 8, 7, {13, 14, 15, 16, 17, 18, 19, 20}, "-3", 0, false, true, 20},
        {"window shrinks below the cursor", 20, 1, 8, {"by 7", "bc 5"}, 5, 4, {4, 5, 6, 7, 8}, "0 3", 7, false, false, 20},
    };
    int N = 0;
    for (const WindowCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case has its own numbered file, so inserts and deletes do not carry over.
        const QString F = Dir.filePath(QString("w%1.sqlite").arg(N++));
        MakeNumbers(F, C.Rows, C.Step);
        TTable Table(nullptr);
        Table.SetDatabaseName(F.toStdString());
        Table.SetTableName("T");
        TDataSource Source(nullptr);
        Source.SetDataSet(&Table);
        TRecordingLink Link;
        Link.SetBufferCount(C.BufferCount);
        Link.SetDataSource(&Source);
        Table.Open();
        Link.Log.clear();
        // Keeps the result of the last "by" and stays 0 in a script without one. It is the
        // distance really moved: "by 100" from id 1 of 20 gives 19.
        int Moved = 0;
        for (const std::string& S : C.Steps) {
            std::istringstream In(S);
            std::string Op;
            int Arg = 0;
            In >> Op >> Arg;
            if (Op == "by") Moved = Table.MoveBy(Arg);
            else if (Op == "first") Table.First();
            else if (Op == "last") Table.Last();
            else if (Op == "insert") Table.Insert();
            else if (Op == "append") Table.Append();
            else if (Op == "cancel") Table.Cancel();
            else if (Op == "post") Table.Post();
            else if (Op == "delete") Table.Delete();
            else if (Op == "id") Table.FieldByName("id")->SetAsInteger(Arg);
            else if (Op == "bc") Link.SetBufferCount(Arg);
            else FAIL() << "unknown step " << S;
        }
        // Only entries that start with "Scroll " count; those 7 characters are cut off and the
        // numbers joined, so "Scroll 8" and "Scroll -2" become "8 -2".
        std::string Scrolls;
        for (const std::string& L : Link.Log)
            if (L.rfind("Scroll ", 0) == 0) {
                if (!Scrolls.empty()) Scrolls += ' ';
                Scrolls += L.substr(7);
            }
        // A later "bc" overrides the case's count. With a single link attached, the dataset's
        // buffer must have the same size as the link's.
        int BufferCount = C.BufferCount;
        for (const std::string& S : C.Steps)
            if (S.rfind("bc ", 0) == 0) BufferCount = std::stoi(S.substr(3));
        EXPECT_EQ(Link.BufferCount(), BufferCount);
        EXPECT_EQ(Table.BufferCount(), BufferCount);
        EXPECT_EQ(Link.RecordCount(), C.RecordCount);
        EXPECT_EQ(Link.ActiveRecord(), C.ActiveRecord);
        EXPECT_EQ(WindowIds(Link), C.Window);
        EXPECT_EQ(Scrolls, C.Scrolls);
        EXPECT_EQ(Moved, C.LastMoved);
        EXPECT_EQ(Table.Bof(), C.Bof);
        EXPECT_EQ(Table.Eof(), C.Eof);
        EXPECT_EQ(Table.RecordCount(), C.TableCount);
    }
}

TEST_F(RecordWindow, LinksOfDifferentSizesKeepTheirOwnWindows)
{
    MakeNumbers(File(), 20);
    auto Table = OpenTable();
    TDataSource Source(nullptr);
    Source.SetDataSet(Table.get());
    TRecordingLink Big, Small;
    Big.SetBufferCount(5);
    Small.SetBufferCount(3);
    Big.SetDataSource(&Source);
    Small.SetDataSource(&Source);
    EXPECT_EQ(Table->BufferCount(), 5);
    Big.Log.clear();
    Small.Log.clear();

    Table->MoveBy(4);   // inside the big window, past the small one
    EXPECT_EQ(Big.Log, std::vector<std::string>({"Scroll 0"}));
    // The small window showed 1 to 3; putting id 5 on its last row takes a shift of 2, while the
    // big one shows id 5 already.
    EXPECT_EQ(Small.Log, std::vector<std::string>({"Scroll 2"}));
    EXPECT_EQ(WindowIds(Big), std::vector<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(WindowIds(Small), std::vector<int>({3, 4, 5}));
    EXPECT_EQ(Small.ActiveRecord(), 2);

    Big.Log.clear();
    Small.Log.clear();
    Table->MoveBy(-3);
    EXPECT_EQ(Big.Log, std::vector<std::string>({"Scroll 0"}));
    // Up past its top: the small window moves just far enough to show id 2.
    EXPECT_EQ(Small.Log, std::vector<std::string>({"Scroll -1"}));
    EXPECT_EQ(WindowIds(Small), std::vector<int>({2, 3, 4}));
    EXPECT_EQ(Small.ActiveRecord(), 0);

    // Without the big link the dataset buffers only what the small one needs.
    Big.SetDataSource(nullptr);
    EXPECT_EQ(Table->BufferCount(), 3);
    EXPECT_EQ(Table->WindowRecordCount(), 3);
}

TEST_F(RecordWindow, ActiveRecordSelectsWhatFieldsReadAndSetKeyShowsOneRecord)
{
    MakeNumbers(File(), 10);
    auto Table = OpenTable();
    TDataSource Source(nullptr);
    Source.SetDataSet(Table.get());
    TRecordingLink Link;
    Link.SetBufferCount(4);
    Link.SetDataSource(&Source);
    Link.Log.clear();
    // Index 3 of the window 1 to 4 is id 4; the fields read that record although no move has taken
    // place.
    Link.SetActiveRecord(3);
    EXPECT_EQ(Table->FieldByName("name")->AsString(), "n4");
    Link.SetActiveRecord(9);   // outside the window: ignored
    EXPECT_EQ(Link.ActiveRecord(), 3);
    Link.SetActiveRecord(0);
    EXPECT_TRUE(Link.Log.empty()) << "setting the active record is silent";
    EXPECT_EQ(Table->State(), dsBrowse);

    // While a key is being entered the link shows one record, so index 2 is outside the window and
    // ignored like the 9 above.
    Table->SetKey();
    EXPECT_EQ(Link.RecordCount(), 1);
    EXPECT_EQ(Link.ActiveRecord(), 0);
    Link.SetActiveRecord(2);
    EXPECT_EQ(Link.ActiveRecord(), 0);
    Table->FieldByName("id")->SetAsInteger(7);
    EXPECT_TRUE(Table->GotoKey());
    EXPECT_EQ(CurrentId(*Table), 7);
    Table->SetKey();
    // Only ids 1 to 10 exist, so the search fails, the cursor stays on 7 and the table is back to
    // browsing.
    Table->FieldByName("id")->SetAsInteger(70);
    EXPECT_FALSE(Table->GotoKey());
    EXPECT_EQ(CurrentId(*Table), 7);
    EXPECT_EQ(Table->State(), dsBrowse);
}

} // namespace
