// The Qt model over values as other programs store them: the same texts as
// the data grid shows (NULL as the null text in grey, an empty text as
// nothing), and an editor committed unchanged writes nothing back.
#include "tests/common/ReadBack.h"
#include "tests/common/StoredValues.h"
#include "tests/dataset/DataSetFixture.h"

#include "dataset/Fields.h"
#include "dbview/DBTableModel.h"

#include <QColor>

namespace {

class DBTableModelStoredValues : public SqliteTest {
protected:
    TTable Table{nullptr};
    TDataSource Source{nullptr};
    TDBTableModel Model;

    void SetUp() override
    {
        ExecSql(File(), StoredValues::Statements());
        Table.SetDatabaseName(FileName());
        Table.SetTableName("v");
        Source.SetDataSet(&Table);
        Model.SetWindowRows(static_cast<int>(StoredValues::Cases().size()));
        Model.SetDataSource(&Source);
        Table.Open();
    }

    void TearDown() override
    {
        Model.SetDataSource(nullptr);
        if (Table.Active()) Table.Cancel();
    }

    std::string Contents() const
    {
        return ReadBack(File(), "SELECT group_concat(quote(i) || quote(r) || quote(d) || quote(dt) || quote(ts) || "
                                "quote(t) || quote(b) || typeof(i) || typeof(d), '|') FROM v");
    }
};

TEST_F(DBTableModelStoredValues, EveryKindInEveryDeclaredTypeShowsAsInTheDataGrid)
{
    using namespace StoredValues;
    ASSERT_EQ(Model.rowCount(), static_cast<int>(Cases().size()));
    for (size_t R = 0; R < Cases().size(); ++R) {
        const TCase& C = Cases()[R];
        for (size_t K = 0; K < Columns().size(); ++K) {
            SCOPED_TRACE(std::string(C.Literal) + " in column " + Columns()[K]);
            const QModelIndex I = Model.index(static_cast<int>(R), static_cast<int>(K) + 1);
            EXPECT_EQ(Model.data(I, Qt::DisplayRole).toString().toStdString(), Expected(C, K));
            // Only NULL is grey; the editor starts empty on it.
            const bool Null = std::string(C.Literal) == "NULL";
            EXPECT_EQ(Model.data(I, Qt::ForegroundRole).isValid(), Null);
            if (Null) EXPECT_EQ(Model.data(I, Qt::EditRole).toString().toStdString(), "");
        }
    }
    Model.SetNullText("");
    EXPECT_EQ(Model.data(Model.index(0, 1), Qt::DisplayRole).toString().toStdString(), "");
    EXPECT_FALSE(Model.data(Model.index(0, 1), Qt::ForegroundRole).isValid());
}

// Each record has one text changed first, so the unchanged ones are
// committed while it is being edited.
TEST_F(DBTableModelStoredValues, AnEditorCommittedUnchangedWritesNothing)
{
    using namespace StoredValues;
    const std::string Before = Contents();
    const int Text = static_cast<int>(Columns().size());   // column s
    for (size_t R = 0; R < Cases().size(); ++R) {
        Model.MoveToRow(static_cast<int>(R));
        ASSERT_TRUE(Model.setData(Model.index(static_cast<int>(R), Text), QString("edited"), Qt::EditRole));
        for (size_t K = 0; K + 1 < Columns().size(); ++K) {
            SCOPED_TRACE(std::string(Cases()[R].Literal) + " in column " + Columns()[K]);
            const QModelIndex I = Model.index(static_cast<int>(R), static_cast<int>(K) + 1);
            EXPECT_TRUE(Model.setData(I, Model.data(I, Qt::EditRole), Qt::EditRole)) << Model.TakeLastError();
        }
        Table.CheckBrowseMode();
    }
    EXPECT_EQ(Contents(), Before);
    EXPECT_EQ(ReadBack(File(), "SELECT COUNT(*) FROM v WHERE s = 'edited'"), std::to_string(Cases().size()));
}

} // namespace
