// Tables and data sources in form descriptions: read back, opened after
// loading, written with only what differs, and a table that cannot open
// failing the whole read.
#include "DataSetFixture.h"

#include "dataset/DatasetStreaming.h"
#include "dataset/SqlDatabase.h"
#include "toolkit/Streaming.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class DatasetStreaming : public SqliteTest {
protected:
    static void SetUpTestSuite() { RegisterDatasetClasses(); }

    // A root holding a data source listed before the table it names, and the
    // table itself; Active comes first in the table's properties.
    std::string Description(const std::string& TableName, const std::string& Active = "\"Active\": true,") const
    {
        return R"({ "Class": "TComponent", "Name": "Root", "Components": [
            { "Class": "TDataSource", "Name": "DataSource1", "Properties": { "DataSet": "Table1" } },
            { "Class": "TTable", "Name": "Table1", "Properties": { )" +
               Active + R"( "DatabaseName": ")" + FileName() + R"(", "TableName": ")" + TableName +
               R"(" } } ] })";
    }
};

// The properties a description holds for the named component.
QJsonObject PropertiesOf(const std::string& Text, const std::string& Name)
{
    const QJsonDocument Doc = QJsonDocument::fromJson(QByteArray::fromStdString(Text));
    for (const auto& C : Doc.object().value("Components").toArray())
        if (C.toObject().value("Name").toString().toStdString() == Name) return C.toObject().value("Properties").toObject();
    return {};
}

}   // namespace

TEST_F(DatasetStreaming, ReadsBackOpensInLoadedAndWritesOnlyWhatDiffers)
{
    MakeNumbers(File(), 3);
    TComponent Owner(nullptr);
    CreateComponentFromText(&Owner, Description("T"), "data.json");
    ASSERT_EQ(Owner.ComponentCount(), 1);
    TComponent* Root = Owner.Components(0);
    auto* Table = dynamic_cast<TTable*>(Root->FindComponent("Table1"));
    auto* Source = dynamic_cast<TDataSource*>(Root->FindComponent("DataSource1"));
    ASSERT_NE(Table, nullptr);
    ASSERT_NE(Source, nullptr);
    // Active was read before the names; the table opened once they were in.
    EXPECT_TRUE(Table->Active());
    EXPECT_FALSE(Table->ComponentState().Contains(csLoading));
    EXPECT_EQ(Table->RecordCount(), 3);
    EXPECT_EQ(Source->DataSet(), Table);
    EXPECT_EQ(Source->State(), dsBrowse);

    const std::string Written = WriteComponentText(Root);
    const QJsonObject TableProps = PropertiesOf(Written, "Table1");
    EXPECT_EQ(TableProps.keys(), (QStringList{"Active", "DatabaseName", "TableName"})) << Written;
    EXPECT_TRUE(TableProps.value("Active").toBool());
    EXPECT_EQ(PropertiesOf(Written, "DataSource1"), (QJsonObject{{"DataSet", "Table1"}})) << Written;

    // What was written reads again into the same open table.
    TComponent Again(nullptr);
    CreateComponentFromText(&Again, Written, "written.json");
    auto* Table2 = dynamic_cast<TTable*>(Again.Components(0)->FindComponent("Table1"));
    ASSERT_NE(Table2, nullptr);
    EXPECT_TRUE(Table2->Active());
    EXPECT_EQ(Table2->TableName(), "T");

    // Without Active the table stays closed, and so does its source.
    TComponent Closed(nullptr);
    CreateComponentFromText(&Closed, Description("T", ""), "closed.json");
    auto* Table3 = dynamic_cast<TTable*>(Closed.Components(0)->FindComponent("Table1"));
    ASSERT_NE(Table3, nullptr);
    EXPECT_FALSE(Table3->Active());
    EXPECT_EQ(dynamic_cast<TDataSource*>(Closed.Components(0)->FindComponent("DataSource1"))->State(), dsInactive);
}

TEST_F(DatasetStreaming, TableThatCannotOpenFailsTheReadAndLeavesNothing)
{
    MakeNumbers(File(), 3);
    TComponent Owner(nullptr);
    try {
        CreateComponentFromText(&Owner, Description("Nowhere"), "data.json");
        FAIL() << "a description with a missing table was read";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.FileName(), "data.json");
        EXPECT_EQ(E.Path(), "Table1");
        EXPECT_NE(E.Reason().find("'Nowhere'"), std::string::npos) << E.what();
    }
    EXPECT_EQ(Owner.ComponentCount(), 0);
    // The table's connection went with it.
    EXPECT_FALSE(QSqlDatabase::contains(DatabaseConnectionName(FileName())));
}
