// The lookup list over a real table: the items are the list field of every
// record, the key value follows the user's choice (click, keys, typed
// prefix) and selects its item when set, the dataset is left on the chosen
// record, and changes of the dataset fill the list again.
#include "../dataset/DataSetFixture.h"

#include "dbgrid/DBLookupList.h"
#include "tests/common/Keys.h"
#include "toolkit/Controls.h"

#include <gtest/gtest.h>

namespace {

// Fixture with a five-record table, a source and the list under test. Members are destroyed in
// reverse order of declaration: the list first, then the source, then the table, so neither the
// list nor the source outlives what it points to.
class LookupList : public SqliteTest {
protected:
    std::unique_ptr<TTable> Species;
    TDataSource Source{nullptr};
    TDBLookupList List{nullptr};

    void SetUp() override
    {
        // The codes go up in tens, so keys such as 31 and 99 match no record. Cat and Cow share a
        // first letter, as do Dog and Duck, so a second typed letter has to decide between them.
        ExecSql(File(), {"CREATE TABLE S (code INTEGER PRIMARY KEY, name TEXT)",
                         "INSERT INTO S VALUES (10, 'Cat'), (20, 'Cow'), (30, 'Dog'), (40, 'Duck'), (50, 'Eel')"});
        Species = OpenTable("S");
        Source.SetDataSet(Species.get());
        List.SetKeyField("code");
        List.SetListField("name");
        List.SetListSource(&Source);
        List.HandleNeeded();
    }
    // Runs before the members are destroyed, so the list leaves the source while both still exist.
    void TearDown() override { List.SetListSource(nullptr); }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> R;
        for (int I = 0; I < List.Items()->Count(); ++I) R.push_back(List.Items()->Get(I));
        return R;
    }
    void Type(const std::string& S)
    {
        // Sends one WM_CHAR per char straight to the list, so no focus is needed. Keep S to plain
        // ASCII: a multibyte character would arrive as several messages.
        for (char C : S) List.Perform(WM_CHAR, static_cast<WPARAM>(C), 0);
    }
    // Reads the dataset's current record, which can differ from the item the list has selected.
    int Current() { return static_cast<int>(Species->FieldByName("code")->AsInteger()); }
};

TEST_F(LookupList, ShowsTheListFieldAndSelectsByKeyValue)
{
    EXPECT_EQ(Texts(), std::vector<std::string>({"Cat", "Cow", "Dog", "Duck", "Eel"}));
    EXPECT_EQ(List.ItemIndex(), -1);
    struct Case {
        TVariant Key;
        int Index;
    };
    // 30 is the third item, so index 2. The text "50" has to match the integer code 50. The absent
    // 31 and the empty variant select nothing, yet the list must still return them as its key
    // value.
    for (const Case& C : std::vector<Case>{{TVariant(30), 2}, {TVariant("50"), 4}, {TVariant(31), -1}, {TVariant(), -1}}) {
        SCOPED_TRACE(C.Key.AsString());
        List.SetKeyValue(C.Key);
        EXPECT_EQ(List.ItemIndex(), C.Index);
        EXPECT_TRUE(SameKeyValue(List.KeyValue(), C.Key));
    }
    // The dataset stays where it was until it is walked for a key value.
    Species->MoveBy(3);
    List.SetKeyValue(TVariant(20));
    // Setting the key does not move the dataset; this refill walks the records and ends on code
    // 20.
    List.UpdateItems();
    EXPECT_EQ(Current(), 20) << "filling leaves the dataset on the key's record";
    List.SetKeyValue(TVariant(99));
    List.UpdateItems();
    EXPECT_EQ(Current(), 20) << "no record has the key: the dataset goes back where it was";
}

TEST_F(LookupList, UserChoicesSetTheKeyValue)
{
    int Changes = 0;
    // Hooked up before the first SetKeyValue, so a key set by code counts too. That first change
    // is the 1 in the final total of 7.
    List.OnKeyValueChange = [&](TObject*) { ++Changes; };
    List.SetKeyValue(TVariant(10));
    ASSERT_EQ(Changes, 1);
    struct Case {
        const char* Name;
        std::function<void()> Act;
        int Key;
        std::string Search;
    };
    // The cases run in order on one list, and each starts from the key and search text the one
    // before it left. "U" becomes "dU" only because "d" was typed before it, so reordering or
    // removing a case changes what later ones expect.
    const std::vector<Case> Cases = {
        {"Down", [&] { List.Perform(WM_KEYDOWN, VK_DOWN, 0); }, 20, ""},
        {"End", [&] { List.Perform(WM_KEYDOWN, VK_END, 0); }, 50, ""},
        {"typed prefix d", [&] { Type("d"); }, 30, "d"},
        {"typed prefix du, case ignored", [&] { Type("U"); }, 40, "dU"},
        {"a prefix no item has keeps the choice", [&] { Type("x"); }, 40, "dUx"},
        {"Escape forgets the prefix", [&] { Type("\x1b"); }, 40, ""},
        {"typing again starts over", [&] { Type("co"); }, 20, "co"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        C.Act();
        EXPECT_EQ(List.KeyValue().AsInteger(), C.Key);
        // Searching for the selected item's full text must lead back to the same index. This holds
        // because none of the five names begins another.
        EXPECT_EQ(List.ItemIndex(), List.FindPrefix(List.Items()->Get(List.ItemIndex()), -1));
        EXPECT_EQ(List.SearchText(), C.Search);
    }
    // 10, then 20, 50, 30, 40, and "c" (10) and "co" (20) of the last typing.
    EXPECT_EQ(Changes, 7) << "one change per different key";
}

TEST_F(LookupList, FollowsTheDatasetAndSizesToRowCount)
{
    List.SetRowCount(3);
    EXPECT_EQ(List.ClientHeight(), 3 * List.ItemHeight());
    // A row count of 0 is raised to 1, so the list keeps the height of one item.
    List.SetRowCount(0);
    EXPECT_EQ(List.RowCount(), 1);
    EXPECT_EQ(List.ClientHeight(), List.ItemHeight());

    List.SetKeyValue(TVariant(30));
    Species->Append();
    // Code 60 is above the existing keys, so Fox lands at the end and Dog, the chosen item, stays
    // at index 2.
    Species->FieldByName("code")->SetAsInteger(60);
    Species->FieldByName("name")->SetAsString("Fox");
    EXPECT_EQ(List.Items()->Count(), 5) << "a record being edited is not walked over";
    Species->Post();
    EXPECT_EQ(Texts(), std::vector<std::string>({"Cat", "Cow", "Dog", "Duck", "Eel", "Fox"}));
    EXPECT_EQ(List.ItemIndex(), 2) << "the key value keeps its item";
    Species->Close();
    EXPECT_EQ(List.Items()->Count(), 0);
    Species->Open();
    EXPECT_EQ(List.Items()->Count(), 6);
    List.SetListField("nothing");
    EXPECT_EQ(List.Items()->Count(), 0) << "a field the dataset lacks leaves the list empty";
    // Restores a valid field first, so the six items seen below show that the list really reads
    // through Gone.
    List.SetListField("name");
    {
        // Gone is destroyed at the end of this block while the list still points to it and the
        // table stays open.
        TDataSource Gone(nullptr);
        Gone.SetDataSet(Species.get());
        List.SetListSource(&Gone);
        EXPECT_EQ(List.Items()->Count(), 6);
    }
    EXPECT_EQ(List.ListSource(), nullptr) << "a destroyed source is let go";
    EXPECT_EQ(List.Items()->Count(), 0);
}

// A table T of Records rows in a lookup list keyed by id, listing name.
class LookupWindow : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    std::unique_ptr<TTable> T;
    TDataSource Source{nullptr};
    std::unique_ptr<TDBLookupList> List;

    int Files = 0;

    void Make(int Records, const TVariant& Key)
    {
        const QString File = Dir.filePath("window" + QString::number(++Files) + ".sqlite");
        MakeNumbers(File, Records);
        T = std::make_unique<TTable>(nullptr);
        T->SetDatabaseName(File.toStdString());
        T->SetTableName("T");
        T->Open();
        Source.SetDataSet(T.get());
        List = std::make_unique<TDBLookupList>(nullptr);
        List->SetKeyField("id");
        List->SetListField("name");
        List->SetKeyValue(Key);
        List->SetListSource(&Source);
        List->HandleNeeded();
    }
    void TearDown() override
    {
        if (List) List->SetListSource(nullptr);
        List.reset();
        Source.SetDataSet(nullptr);
    }
    // Items that are not the run of consecutive records from the first one.
    int OutOfOrder() const
    {
        int Wrong = 0;
        const int First = static_cast<int>(List->ItemKey(0).AsInteger());
        for (int I = 0; I < List->Items()->Count(); ++I)
            if (List->Items()->Get(I) != "n" + std::to_string(First + I) || List->ItemKey(I).AsInteger() != First + I)
                ++Wrong;
        return Wrong;
    }
    int Chosen() const { return static_cast<int>(List->KeyValue().AsInteger()); }
    void Press(uint16_t K) { List->Perform(WM_KEYDOWN, K, 0); }
};

// The items are a window of consecutive records around the key's record,
// whatever the table's size and whatever window another control keeps on
// the same dataset; the dataset ends on the key's record, or where it was.
TEST_F(LookupWindow, HoldsTheRecordsAroundTheKey)
{
    struct Case {
        int Records;
        int Key;
        int OtherWindow;   // buffer count of another link on the dataset (0: none)
    };
    const std::vector<Case> Cases = {{1, 1, 0},       {64, 40, 0},      {65, 65, 0},     {130, 65, 5},
                                     {130, 1, 200},   {20050, 20050, 0}, {20050, 10040, 0}, {20050, 7, 0}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Records) + " records, key " + std::to_string(C.Key));
        Make(C.Records, TVariant(C.Key));
        TRecordingLink Other;
        if (C.OtherWindow > 0) {
            Other.SetBufferCount(C.OtherWindow);
            Other.SetDataSource(&Source);
            List->UpdateItems();
        }
        EXPECT_EQ(List->Items()->Count(), std::min(C.Records, List->WindowItems()));
        EXPECT_EQ(OutOfOrder(), 0);
        ASSERT_GE(List->ItemIndex(), 0);
        EXPECT_EQ(List->ItemKey(List->ItemIndex()).AsInteger(), C.Key);
        // The list may not know that it holds the first record (a window
        // moved to it finds out), but it never claims it wrongly.
        if (List->AtFirstRecord()) {
            EXPECT_EQ(List->ItemKey(0).AsInteger(), 1);
        }
        EXPECT_EQ(CurrentId(*T), C.Key);
        List->SetKeyValue(TVariant(-1));
        T->First();
        T->MoveBy(5);
        List->UpdateItems();
        EXPECT_EQ(CurrentId(*T), std::min(6, C.Records)) << "no record has the key: the dataset stays";
        EXPECT_EQ(List->ItemIndex(), -1);
        Other.SetDataSource(nullptr);
        TearDown();
    }
}

// Keys, the wheel and Home/End reach every record; the window moves on
// under the selection and the scrolled rows.
TEST_F(LookupWindow, EveryRecordIsReachable)
{
    Make(1000, TVariant(1));
    int Skipped = 0;
    for (int Want = 2; Want <= 1000; ++Want) {
        Press(VK_DOWN);
        if (Chosen() != Want) ++Skipped;
    }
    EXPECT_EQ(Skipped, 0);
    EXPECT_TRUE(List->AtLastRecord());
    EXPECT_EQ(OutOfOrder(), 0);
    Press(VK_HOME);
    EXPECT_EQ(Chosen(), 1);
    Press(VK_END);
    EXPECT_EQ(Chosen(), 1000);
    EXPECT_EQ(List->Items()->Get(List->Items()->Count() - 1), "n1000");
    Press(VK_PRIOR);
    EXPECT_EQ(Chosen(), 1000 - (List->RowCount() - 1));
    // The wheel scrolls the rows (three a notch) and the window with them.
    Press(VK_HOME);
    for (int Notch = 0; Notch < 100; ++Notch) List->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<uint16_t>(-120)), 0);
    EXPECT_EQ(List->ItemKey(List->TopIndex()).AsInteger(), 301);
    EXPECT_EQ(OutOfOrder(), 0);
    for (int Notch = 0; Notch < 100; ++Notch) List->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(List->ItemKey(List->TopIndex()).AsInteger(), 1);
    EXPECT_EQ(Chosen(), 1) << "scrolling chooses nothing";
}

// Typing searches the dataset, not the items: a prefix whose first record
// lies past item 10,000 selects it. Real key presses at the list's window.
TEST_F(LookupWindow, TypingFindsRecordsBeyondTheItems)
{
    Make(20050, TVariant(3));
    auto Type = [&](char C) {
        const int QtKey = C >= '0' && C <= '9' ? Qt::Key_0 + (C - '0') : C == '%' ? Qt::Key_Percent : Qt::Key_A + (C - 'a');
        KeyAt(List->Widget(), QtKey, Qt::NoModifier, QString(QChar(C)));
    };
    struct Case {
        char Typed;
        int Key;
    };
    for (const Case& C : std::vector<Case>{{'n', 1}, {'1', 1}, {'0', 10}, {'0', 100}, {'4', 1004}, {'0', 10040},
                                           {'9', 10040}}) {
        SCOPED_TRACE(C.Typed);
        Type(C.Typed);
        EXPECT_EQ(Chosen(), C.Key);
        EXPECT_EQ(List->ItemKey(List->ItemIndex()).AsInteger(), C.Key);
    }
    EXPECT_EQ(List->SearchText(), "n100409");
    EXPECT_EQ(OutOfOrder(), 0);
    // A prefix that holds a wildcard of LIKE means itself.
    KeyAt(List->Widget(), Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    Type('%');
    EXPECT_EQ(List->SearchText(), "%");
    EXPECT_EQ(Chosen(), 10040);
}

} // namespace
