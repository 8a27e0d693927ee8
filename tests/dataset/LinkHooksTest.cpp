// The hooks a data link receives, in order, for each kind of dataset change,
// and what a link and a data source decide (Edit, ReadOnly, the refusal of a
// change of source during the link's own update).
#include "DataSetFixture.h"

#include <functional>

namespace {

using Lines = std::vector<std::string>;

// The link is wired to a table that is still closed, so a test can record the opening itself. Run
// returns the lines one action causes, and a test compares them with the expected list.
class LinkHooks : public SqliteTest {
protected:
    std::unique_ptr<TTable> Table;
    TDataSource Source{nullptr};
    TRecordingLink Link;

    void SetUp() override
    {
        MakeNumbers(File(), 10);
        Table = std::make_unique<TTable>(nullptr);
        Table->SetDatabaseName(FileName());
        Table->SetTableName("T");
        Source.SetDataSet(Table.get());
        // The window shows three of the ten records; the scroll distances expected below depend on
        // this size.
        Link.SetBufferCount(3);
        Link.SetDataSource(&Source);
    }
    // The link lets go while the source and the table still exist.
    void TearDown() override { Link.SetDataSource(nullptr); }

    Lines Run(const std::function<void()>& Action)
    {
        // Lines logged by earlier steps are dropped, so the result holds only what Action caused.
        Link.Log.clear();
        Action();
        Lines Out;
        Link.Take(Out);
        return Out;
    }
};

TEST_F(LinkHooks, OrderForEachKindOfChange)
{
    struct Case {
        const char* Name;
        std::function<void()> Action;
        Lines Expected;
    };
    TTable& T = *Table;
    // The field does not exist until the first case opens the table. The actions capture this
    // variable by reference, so later cases see the value set there.
    TField* Name = nullptr;
    // The cases share one table, and each starts where the one before ended, so their order
    // matters. Next goes to record 2 inside the window 1 to 3, giving Scroll 0. MoveBy(3) then
    // reaches record 5, so the window must shift by 2 to show 3 to 5. A move out of an edit asks
    // for UpdateData once by itself, and Post asks again, which is why a modified record gives two
    // such lines and an untouched one, which is cancelled, gives one.
    const std::vector<Case> Cases = {
        {"open", [&] { T.Open(); Name = T.FieldByName("name"); }, {"Active 1"}},
        {"scroll", [&] { T.Next(); }, {"Scroll 0"}},
        {"scroll past the window", [&] { T.MoveBy(3); }, {"Scroll 2"}},
        {"first", [&] { T.First(); }, {"Data"}},
        {"edit", [&] { T.Edit(); }, {"Editing 1"}},
        {"field change", [&] { Name->SetAsString("x"); }, {"Record name"}},
        {"post", [&] { T.Post(); }, {"UpdateData", "Editing 0", "Data"}},
        {"edit and cancel", [&] { T.Edit(); Name->SetAsString("y"); T.Cancel(); },
         {"Editing 1", "Record name", "Editing 0", "Data"}},
        {"moving posts a modified record", [&] { T.Edit(); Name->SetAsString("z"); T.Next(); },
         {"Editing 1", "Record name", "UpdateData", "UpdateData", "Editing 0", "Data", "Scroll 0"}},
        {"moving cancels an untouched record", [&] { T.Edit(); T.Prior(); },
         {"Editing 1", "UpdateData", "Editing 0", "Data", "Scroll 0"}},
        {"insert", [&] { T.Insert(); }, {"Editing 1", "Data"}},
        {"cancel the insert", [&] { T.Cancel(); }, {"Editing 0", "Data"}},
        {"append and post", [&] { T.Append(); Name->SetAsString("new"); T.Post(); },
         {"Editing 1", "Data", "Record name", "UpdateData", "Editing 0", "Data"}},
        {"delete", [&] { T.Delete(); }, {"Data"}},
        {"refresh", [&] { T.Refresh(); }, {"Data"}},
        {"focus a field", [&] { Name->FocusControl(); }, {"Focus name"}},
        {"close", [&] { T.Close(); }, {"Active 0"}},
    };
    for (const Case& C : Cases) EXPECT_EQ(Run(C.Action), C.Expected) << C.Name;
}

TEST_F(LinkHooks, FieldListChangeOnAnOpenDataset)
{
    // Persistent fields: the dataset shows these and no others.
    auto* Id = new TIntegerField(Table.get());
    Id->SetFieldName("id");
    // Attaching a field before Open is what turns default fields off: the name column gets no
    // field and the count stays at 1.
    Id->SetDataSet(Table.get());
    Table->Open();
    EXPECT_FALSE(Table->DefaultFields());
    EXPECT_EQ(Table->FieldCount(), 1);

    auto* Twice = new TIntegerField(Table.get());
    Twice->SetFieldName("twice");
    // The value of a calculated field comes from OnCalcFields, not from a column of the table.
    Twice->SetFieldKind(fkCalculated);
    Table->OnCalcFields = [&](TDataSet*) { Twice->SetAsInteger(Id->AsInteger() * 2); };
    EXPECT_EQ(Run([&] { Twice->SetDataSet(Table.get()); }), Lines({"Layout"}));
    EXPECT_EQ(Table->FieldCount(), 2);
    // From record 1 this goes to record 3, so the handler computes 3 * 2 = 6.
    Table->MoveBy(2);
    EXPECT_EQ(Twice->AsInteger(), 6);

    // The table is open, and deleting the field takes it out of the field list by itself, with the
    // same Layout notice as adding it.
    EXPECT_EQ(Run([&] { delete Twice; }), Lines({"Layout"}));
    EXPECT_EQ(Table->FieldCount(), 1);
    // The handler uses the field just deleted, so it must not run again.
    Table->OnCalcFields = nullptr;
}

TEST_F(LinkHooks, AttachDetachAndSourceChanges)
{
    // Detaching is reported even though the table was never opened.
    EXPECT_EQ(Run([&] { Link.SetDataSource(nullptr); }), Lines({"Active 0"}));
    Table->Open();
    // The link does not wait for the next change: joining a source whose dataset is open reports
    // Active at once.
    EXPECT_EQ(Run([&] { Link.SetDataSource(&Source); }), Lines({"Active 1"}));
    EXPECT_TRUE(Link.Active());

    TDataSource Other(nullptr);
    // One line is for leaving the open dataset, the other for Other, which has no dataset yet.
    EXPECT_EQ(Run([&] { Link.SetDataSource(&Other); }), Lines({"Active 0", "Active 0"}));
    EXPECT_EQ(Run([&] { Other.SetDataSet(Table.get()); }), Lines({"Active 1"}));
    // To the link, a disabled source looks like a closed dataset, though the table stays open.
    EXPECT_EQ(Run([&] { Other.SetEnabled(false); }), Lines({"Active 0"}));
    EXPECT_EQ(Run([&] { Other.SetEnabled(true); }), Lines({"Active 1"}));
    // Destroying the dataset leaves the source without one.
    EXPECT_EQ(Run([&] { Table.reset(); }), Lines({"Active 0", "Active 0"}));
    EXPECT_EQ(Other.DataSet(), nullptr);
    // The link had already left this source, but it still named the table, so it must be cleared
    // as well.
    EXPECT_EQ(Source.DataSet(), nullptr);
    // Other is local to this test while the link belongs to the fixture and outlives it.
    Link.SetDataSource(nullptr);
}

TEST_F(LinkHooks, EditThroughTheLinkHonoursReadOnlyAndAutoEdit)
{
    Table->Open();
    Link.SetReadOnly(true);
    EXPECT_FALSE(Link.Edit());
    EXPECT_EQ(Table->State(), dsBrowse);

    // ReadOnly is lifted next, so the second refusal can come only from AutoEdit.
    Source.SetAutoEdit(false);
    Link.SetReadOnly(false);
    EXPECT_FALSE(Link.Edit());
    EXPECT_EQ(Table->State(), dsBrowse);

    Source.SetAutoEdit(true);
    EXPECT_TRUE(Link.Edit());
    EXPECT_EQ(Table->State(), dsEdit);
    EXPECT_EQ(Source.State(), dsEdit);
    // A read-only link is never editing, whatever the dataset does.
    EXPECT_EQ(Run([&] { Link.SetReadOnly(true); }), Lines({"Editing 0"}));
    Table->Cancel();

    // The handlers are set after the Cancel above, so its changes are not counted. Next accounts
    // for the one data change and Edit for the one state change.
    int StateChanges = 0, DataChanges = 0;
    Source.OnStateChange = [&](TObject*) { ++StateChanges; };
    Source.OnDataChange = [&](TObject*, TField*) { ++DataChanges; };
    Table->Next();
    Table->Edit();
    EXPECT_EQ(StateChanges, 1);
    EXPECT_EQ(DataChanges, 1);
    Table->Cancel();
}

// A link that tries to leave its source from inside its own record update.
class SwitchingLink : public TRecordingLink {
public:
    // Not owned; the test sets it before attaching the link, so it is ready when the hook runs.
    TDataSource* Target = nullptr;
    std::string Error;

protected:
    // The exception is caught and kept here. If it left the hook, it would pass into the Post that
    // called it, and the test could not show that the post still succeeds.
    void NotifyUpdateData() override
    {
        try {
            SetDataSource(Target);
        } catch (const EDatabaseError& E) {
            Error = E.Message();
        }
    }
};

TEST_F(LinkHooks, ChangeOfSourceDuringTheLinksOwnUpdateIsRefused)
{
    Table->Open();
    TDataSource Other(nullptr);
    SwitchingLink Switcher;
    Switcher.Target = &Other;
    Switcher.SetDataSource(&Source);
    Table->Edit();
    // The change makes Post write a record, and Post runs the hook that tries to switch.
    Table->FieldByName("name")->SetAsString("kept");
    Table->Post();
    EXPECT_NE(Switcher.Error.find("data source"), std::string::npos) << Switcher.Error;
    // The refusal costs nothing else: the link stays on its source and the record is posted.
    EXPECT_EQ(Switcher.DataSource(), &Source);
    EXPECT_EQ(Table->FieldByName("name")->AsString(), "kept");
    // Outside its update the same change is accepted.
    Switcher.SetDataSource(&Other);
    EXPECT_EQ(Switcher.DataSource(), &Other);
}

} // namespace
