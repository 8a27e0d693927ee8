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
