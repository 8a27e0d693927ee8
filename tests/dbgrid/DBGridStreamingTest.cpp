// Form descriptions of the data-aware grid: a default layout stores no
// columns, a column of a program's own stores every setting it would
// otherwise take from its field, defaults that differ from the plain grid's
// are not written, and a description read back binds the data source and
// rebuilds the columns once the table opens.
#include "DBGridFixture.h"

#include "dataset/DatasetStreaming.h"
#include "dbgrid/DBGridStreaming.h"
#include "toolkit/Streaming.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject ComponentNamed(const QJsonObject& Root, const QString& Name)
{
    for (const QJsonValue& V : Root["Components"].toArray())
        if (V.toObject()["Name"].toString() == Name) return V.toObject();
    return {};
}

class DBGridStreaming : public DBGridTest {
protected:
    static void SetUpTestSuite() { RegisterDBGridClasses(); }

    // A root owning a table on P, a source and a grid on it.
    std::unique_ptr<TComponent> MakeRoot()
    {
        auto Root = std::make_unique<TComponent>(nullptr);
        Root->SetName("Root");
        auto* T = new TTable(Root.get());
        T->SetName("Table1");
        T->SetDatabaseName(FileName());
        T->SetTableName("P");
        auto* S = new TDataSource(Root.get());
        S->SetName("DataSource1");
        S->SetDataSet(T);
        auto* G = new TDBGridView(Root.get());
        G->SetName("DBGridView1");
        G->SetDataSource(S);
        T->Open();
        return Root;
    }
};

} // namespace

TEST_F(DBGridStreaming, DefaultLayoutStoresNoColumnsAndOwnColumnsStoreAll)
{
    ExecSql(File(), {"CREATE TABLE P (id INTEGER PRIMARY KEY, name VARCHAR(20))", "INSERT INTO P VALUES (1, 'Fox')"});
    auto Root = MakeRoot();
    auto* G = dynamic_cast<TDBGridView*>(Root->FindComponent("DBGridView1"));
    ASSERT_EQ(G->Columns()->Count(), 2);
    QJsonObject Grid =
        ComponentNamed(QJsonDocument::fromJson(QByteArray::fromStdString(WriteComponentText(Root.get()))).object(),
                       "DBGridView1")["Properties"]
            .toObject();
    EXPECT_EQ(Grid["DataSource"].toString(), "DataSource1");
    EXPECT_FALSE(Grid.contains("Columns"));
    EXPECT_FALSE(Grid.contains("DefaultLayout"));
    EXPECT_FALSE(Grid.contains("CursorKeys"));   // the data-aware default
    EXPECT_FALSE(Grid.contains("AllowEdit"));
    EXPECT_FALSE(Grid.contains("ColumnClick"));
    EXPECT_FALSE(Grid["Rows"].toObject().contains("Count"));

    G->Columns()->Items(1)->SetCaption("Animal");
    Grid = ComponentNamed(QJsonDocument::fromJson(QByteArray::fromStdString(WriteComponentText(Root.get()))).object(),
                          "DBGridView1")["Properties"]
               .toObject();
    EXPECT_EQ(Grid["DefaultLayout"].toBool(true), false);
    const QJsonArray Cols = Grid["Columns"].toArray();
    ASSERT_EQ(Cols.size(), 2);
    const QJsonObject Default = Cols[0].toObject();
    const QJsonObject Own = Cols[1].toObject();
    EXPECT_EQ(Default["FieldName"].toString(), "id");
    for (const char* Key : {"Alignment", "Caption", "EditMask", "EditStyle", "MaxLength", "ReadOnly", "DefWidth"}) {
        SCOPED_TRACE(Key);
        EXPECT_FALSE(Default.contains(Key));
        EXPECT_TRUE(Own.contains(Key));
    }
    EXPECT_EQ(Own["Caption"].toString(), "Animal");
    EXPECT_EQ(Own["MaxLength"].toInt(), 20);
    EXPECT_EQ(Own["DefaultColumn"].toBool(true), false);

    // Read back: the columns keep their own settings and find their fields
    // when the table opens.
    const std::string Text = WriteComponentText(Root.get());
    Root.reset();
    std::unique_ptr<TComponent> Copy(CreateComponentFromText(nullptr, Text, "copy.json"));
    auto* G2 = dynamic_cast<TDBGridView*>(Copy->FindComponent("DBGridView1"));
    ASSERT_NE(G2, nullptr);
    EXPECT_NE(G2->DataSource(), nullptr);
    EXPECT_FALSE(G2->DefaultLayout());
    ASSERT_EQ(G2->Columns()->Count(), 2);
    EXPECT_EQ(G2->Columns()->Items(1)->Caption(), "Animal");
    EXPECT_FALSE(G2->Columns()->Items(1)->DefaultColumn());
    EXPECT_TRUE(G2->Columns()->Items(0)->DefaultColumn());
    auto* T2 = dynamic_cast<TTable*>(Copy->FindComponent("Table1"));
    T2->Open();
    EXPECT_EQ(G2->Columns()->Items(0)->Field(), T2->FieldByName("id"));
    EXPECT_EQ(G2->Cells(1, 0), "Fox");
}

TEST_F(DBGridStreaming, FixedCountIsTheRequestedOne)
{
    ExecSql(File(), {"CREATE TABLE P (id INTEGER PRIMARY KEY, name VARCHAR(20))"});
    auto Root = MakeRoot();
    auto* G = dynamic_cast<TDBGridView*>(Root->FindComponent("DBGridView1"));
    auto* T = dynamic_cast<TTable*>(Root->FindComponent("Table1"));
    T->Close();
    G->Fixed()->SetCount(3);
    const QJsonObject Grid =
        ComponentNamed(QJsonDocument::fromJson(QByteArray::fromStdString(WriteComponentText(Root.get()))).object(),
                       "DBGridView1")["Properties"]
            .toObject();
    EXPECT_EQ(Grid["Fixed"].toObject()["Count"].toInt(), 3);
    EXPECT_FALSE(Grid["Fixed"].toObject().contains("Flat"));   // raised is the data-aware default
}

TEST_F(DBGridStreaming, RecordPositionBarIsStoredOnlyWhenOn)
{
    ExecSql(File(), {"CREATE TABLE P (id INTEGER PRIMARY KEY, name VARCHAR(20))"});
    auto Root = MakeRoot();
    auto* G = dynamic_cast<TDBGridView*>(Root->FindComponent("DBGridView1"));
    auto BarOf = [](const std::string& Text) {
        return ComponentNamed(QJsonDocument::fromJson(QByteArray::fromStdString(Text)).object(),
                              "DBGridView1")["Properties"]
            .toObject()["VertScrollBar"]
            .toObject();
    };
    EXPECT_FALSE(BarOf(WriteComponentText(Root.get())).contains("ShowRecordPosition"));
    G->DBVertScrollBar()->SetShowRecordPosition(true);
    const std::string Text = WriteComponentText(Root.get());
    EXPECT_TRUE(BarOf(Text)["ShowRecordPosition"].toBool());
    Root.reset();
    std::unique_ptr<TComponent> Copy(CreateComponentFromText(nullptr, Text, "copy.json"));
    auto* G2 = dynamic_cast<TDBGridView*>(Copy->FindComponent("DBGridView1"));
    ASSERT_NE(G2, nullptr);
    EXPECT_TRUE(G2->DBVertScrollBar()->ShowRecordPosition());
}

// A description of a data-aware grid is read with nothing registered first
// (this case runs in a process of its own, as every case does under CTest):
// the library's classes are there when the library is.
TEST_F(DBGridTest, ADescriptionIsReadWithoutRegisteringFirst)
{
    ExecSql(File(), {"CREATE TABLE P (id INTEGER PRIMARY KEY, name VARCHAR(20))", "INSERT INTO P VALUES (1, 'Fox')"});
    const std::string Text = R"({"Class": "TComponent", "Name": "Root", "Components": [
        {"Class": "TTable", "Name": "Table1", "Properties": {"DatabaseName": ")" + FileName() + R"(", "TableName": "P"}},
        {"Class": "TDataSource", "Name": "DataSource1", "Properties": {"DataSet": "Table1"}},
        {"Class": "TDBGridView", "Name": "DBGridView1", "Properties": {"DataSource": "DataSource1", "Fixed": {"Count": 1}}}]})";
    std::unique_ptr<TComponent> Root(CreateComponentFromText(nullptr, Text, "form.json"));
    auto* G = dynamic_cast<TDBGridView*>(Root->FindComponent("DBGridView1"));
    auto* T = dynamic_cast<TTable*>(Root->FindComponent("Table1"));
    ASSERT_NE(G, nullptr);
    ASSERT_NE(T, nullptr);
    T->Open();
    ASSERT_EQ(G->Columns()->Count(), 2);
    EXPECT_EQ(G->Cells(1, 0), "Fox");
    EXPECT_EQ(G->Fixed()->Count(), 1);
}

// A grid whose data source has no name: the description names the source,
// so that the grid read back shows the same table; a source outside the
// description is refused with the grid's property named.
TEST_F(DBGridStreaming, ADataSourceWithoutANameReadsBack)
{
    ExecSql(File(), {"CREATE TABLE P (id INTEGER PRIMARY KEY, name VARCHAR(20))", "INSERT INTO P VALUES (1, 'Fox')"});
    auto Root = MakeRoot();
    Root->FindComponent("DataSource1")->SetName("");
    const std::string Text = WriteComponentText(Root.get());
    std::unique_ptr<TComponent> Copy(CreateComponentFromText(nullptr, Text, "copy.json"));
    auto* G = dynamic_cast<TDBGridView*>(Copy->FindComponent("DBGridView1"));
    ASSERT_NE(G, nullptr);
    ASSERT_NE(G->DataSource(), nullptr);
    EXPECT_EQ(G->DataSource()->Owner(), Copy.get());
    dynamic_cast<TTable*>(Copy->FindComponent("Table1"))->Open();
    EXPECT_EQ(G->Cells(1, 0), "Fox");

    TDataSource Outside(nullptr);
    dynamic_cast<TDBGridView*>(Root->FindComponent("DBGridView1"))->SetDataSource(&Outside);
    try {
        WriteComponentText(Root.get());
        ADD_FAILURE() << "written";
    } catch (const EWriteError& E) {
        EXPECT_NE(std::string(E.what()).find("DBGridView1.DataSource"), std::string::npos) << E.what();
    }
    dynamic_cast<TDBGridView*>(Root->FindComponent("DBGridView1"))->SetDataSource(nullptr);
}
