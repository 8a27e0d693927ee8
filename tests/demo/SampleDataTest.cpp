// The demo's sample table: created once with fields of every kind it shows,
// kept across runs, and put in memory when its folder cannot be written.
#include "demo/SampleData.h"

#include "dataset/DB.h"
#include "dataset/Database.h"
#include "dataset/SqlScript.h"
#include "dataset/Table.h"
#include "resources/DemoSamples.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh directory of its own, so a database file left by one test cannot be found
// by another and "first use" really is the first.
class SampleData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters in place, so this has to be a
        // writable array and not a pointer to a literal.
        char Template[] = "/tmp/demo-sample-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        Dir = Template;
    }
    // Runs after the test body has returned, so the databases and tables local to it are already
    // destroyed when their folder goes.
    void TearDown() override { std::filesystem::remove_all(Dir); }

    // The table reaches its database only through the alias, so a TSampleDatabase made with the
    // same alias must be alive before this is called. The callers read fields straight afterwards
    // and expect the first record to be current.
    static void OpenSample(TTable& T)
    {
        T.SetDatabaseName("SAMPLETEST");
        T.SetTableName(SampleTableName);
        T.Open();
    }

    std::string Dir;
};

}   // namespace

TEST_F(SampleData, CreatedOnFirstUseWithFieldsOfEachKindAndKeptAfterwards)
{
    // Neither "data" nor "gridlib-demo" exists yet, so the database has to make both levels.
    const std::string Folder = Dir + "/data/gridlib-demo";
    {
        // Declared before the tables so that it is destroyed after them when the block ends.
        TSampleDatabase Sample(Folder, "SAMPLETEST");
        EXPECT_EQ(Sample.Problem(), "");
        EXPECT_EQ(Sample.FileName(), Folder + "/dbdemos.sqlite");
        EXPECT_TRUE(std::filesystem::exists(Sample.FileName()));

        TTable T(nullptr);
        OpenSample(T);
        struct TKind {
            std::string Name;
            TFieldType Type;
        };
        const std::vector<TKind> Kinds{{"NAME", ftString},    {"SIZE", ftInteger}, {"WEIGHT", ftFloat},
                                       {"AREA_ID", ftInteger}, {"BORN", ftDate},    {"NOTES", ftMemo},
                                       {"PICTURE", ftBlob}};
        // Stops the test on a mismatch, because the loop below indexes the fields by the size of
        // Kinds.
        ASSERT_EQ(T.FieldCount(), static_cast<int>(Kinds.size()));
        for (size_t I = 0; I < Kinds.size(); ++I) {
            SCOPED_TRACE(Kinds[I].Name);
            EXPECT_EQ(T.Fields(static_cast<int>(I))->FieldName(), Kinds[I].Name);
            EXPECT_EQ(T.Fields(static_cast<int>(I))->DataType(), Kinds[I].Type);
        }
        EXPECT_EQ(T.RecordCount(), SampleAnimalCount());
        EXPECT_GE(SampleAnimalCount(), 24);
        EXPECT_EQ(T.FieldByName("NAME")->AsString(), "Red Fox");
        // The picture is a whole BMP file; the area is a key of AREAS.
        const std::string Picture = T.FieldByName("PICTURE")->AsString();
        EXPECT_EQ(Picture, SamplePictureBmp(0));
        EXPECT_EQ(Picture.substr(0, 2), "BM");
        EXPECT_EQ(T.FieldByName("AREA_ID")->AsInteger(), 1);
        TTable Areas(nullptr);
        Areas.SetDatabaseName("SAMPLETEST");
        Areas.SetTableName(SampleAreasTableName);
        Areas.Open();
        EXPECT_EQ(Areas.RecordCount(), static_cast<int>(SampleAreas().size()));
        EXPECT_EQ(T.Lookup("AREA_ID", {TVariant(1)}, "NAME").AsString(), "Red Fox");
        EXPECT_EQ(Areas.Lookup("AREA_ID", {TVariant(1)}, "AREA").AsString(), "Northern forests");
        EXPECT_EQ(T.FieldByName("SIZE")->AsInteger(), 70);
        EXPECT_DOUBLE_EQ(T.FieldByName("WEIGHT")->AsFloat(), 6.5);
        EXPECT_EQ(T.FieldByName("BORN")->AsString(), "2019-04-12");
        EXPECT_EQ(T.FieldByName("NOTES")->AsString(), "Hunts at dusk.\nHears a mouse under the snow.");
        // A change the user makes must survive the next start.
        T.Delete();
        T.Close();
    }
    TDatabaseParams Params;
    // The alias must go with the database that made it; the same name is used again just below.
    EXPECT_FALSE(FindDatabaseAlias("SAMPLETEST", Params));

    TSampleDatabase Again(Folder, "SAMPLETEST");
    EXPECT_EQ(Again.Problem(), "");
    TTable T(nullptr);
    OpenSample(T);
    EXPECT_EQ(Again.Notice(), "");
    // One fewer than the full sample shows that the file was reused: a table made anew would hold
    // the deleted first record again.
    EXPECT_EQ(T.RecordCount(), SampleAnimalCount() - 1);
    EXPECT_EQ(T.FieldByName("NAME")->AsString(), "Barn Owl");
}

TEST_F(SampleData, FileOfAnOlderDemoIsMadeAgainAndSaysSo)
{
    // The table as the first demo made it: no pictures, the area as text,
    // no areas table.
    const std::string Folder = Dir + "/old";
    std::filesystem::create_directories(Folder);
    const std::string File = Folder + "/dbdemos.sqlite";
    // The one row, "Old Fox", is a marker: finding "Red Fox" first and the full count later proves
    // that the old table was replaced, not extended.
    ExecuteSQLScript(File, {{"CREATE TABLE \"ANIMALS.DBF\" (NAME VARCHAR(20) NOT NULL, SIZE INTEGER, WEIGHT FLOAT,"
                             " AREA VARCHAR(30), BORN DATE, NOTES MEMO)",
                             {}},
                            {"INSERT INTO \"ANIMALS.DBF\" (NAME) VALUES ('Old Fox')", {}}});
    {
        TSampleDatabase Sample(Folder, "SAMPLETEST");
        EXPECT_EQ(Sample.Problem(), "");
        EXPECT_NE(Sample.Notice().find("older version"), std::string::npos) << Sample.Notice();
        EXPECT_NE(Sample.Notice().find(File), std::string::npos) << Sample.Notice();
        TTable T(nullptr);
        OpenSample(T);
        EXPECT_EQ(T.RecordCount(), SampleAnimalCount());
        EXPECT_NE(T.FindField("PICTURE"), nullptr);
        EXPECT_EQ(T.FieldByName("NAME")->AsString(), "Red Fox");
    }
    // Made once: the next start keeps it.
    TSampleDatabase Again(Folder, "SAMPLETEST");
    // An empty notice means the remade file was recognised as current; a second replacement would
    // be announced again.
    EXPECT_EQ(Again.Notice(), "");
}

TEST_F(SampleData, FolderThatCannotBeWrittenGivesACopyInMemoryAndSaysSo)
{
    // A folder below a plain file cannot be made, whoever runs the test.
    const std::string Blocker = Dir + "/file";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // folder below it is tried.
    std::ofstream(Blocker) << "x";
    const std::string Folder = Blocker + "/gridlib-demo";
    {
        TSampleDatabase Sample(Folder, "SAMPLETEST");
        // The empty file name marks the copy in memory. Problem() is filled as well, yet the
        // database stays usable, as the rounds below show.
        EXPECT_EQ(Sample.FileName(), "");
        EXPECT_NE(Sample.Problem().find(Folder), std::string::npos) << Sample.Problem();
        EXPECT_NE(Sample.Problem().find("memory"), std::string::npos) << Sample.Problem();

        // Tables open and close on it and it stays, as the form's does.
        for (int Round = 0; Round < 2; ++Round) {
            TTable T(nullptr);
            OpenSample(T);
            // Round 0 expects the full count and round 1 one fewer, for example 24 and then 23.
            // The deletion must therefore outlive the table that made it, although no table is
            // open between the rounds.
            EXPECT_EQ(T.RecordCount(), SampleAnimalCount() - Round);
            T.Delete();
        }
    }
    // A path that runs through a plain file counts as not found, so this returns false and does
    // not throw.
    EXPECT_FALSE(std::filesystem::exists(Folder));
    TDatabaseParams Params;
    EXPECT_FALSE(FindDatabaseAlias("SAMPLETEST", Params));
}

TEST_F(SampleData, ResetRemovesTheFileSoTheNextStartHasTheOriginalRows)
{
    const std::string Folder = Dir + "/reset";
    EXPECT_EQ(ResetSampleDatabase(Folder), "") << "nothing to remove before the first start";
    {
        TSampleDatabase Sample(Folder, "SAMPLETEST");
        TTable T(nullptr);
        OpenSample(T);
        T.Delete();
        T.Edit();
        T.FieldByName("NAME")->SetAsString("Changed");
        T.Post();
        T.Close();
    }
    // A journal a crashed run left must not be taken for the new file's.
    std::ofstream(SampleDatabaseFile(Folder) + "-journal") << "stale";
    EXPECT_EQ(ResetSampleDatabase(Folder), Folder + "/dbdemos.sqlite");
    EXPECT_FALSE(std::filesystem::exists(SampleDatabaseFile(Folder)));
    EXPECT_FALSE(std::filesystem::exists(SampleDatabaseFile(Folder) + "-journal"));

    TSampleDatabase Again(Folder, "SAMPLETEST");
    EXPECT_EQ(Again.Problem(), "");
    EXPECT_EQ(Again.Notice(), "");
    TTable T(nullptr);
    OpenSample(T);
    EXPECT_EQ(T.RecordCount(), SampleAnimalCount());
    EXPECT_EQ(T.FieldByName("NAME")->AsString(), "Red Fox");
}
