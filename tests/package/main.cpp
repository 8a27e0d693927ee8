// Uses the installed package the way a program would: a grid of a million
// rows in a Qt window, moved to its last row, and a table read through the
// dataset classes the data-aware grid is built on, shown in Qt's table view
// on a data source. Prints what it checked
// and exits with 1 when anything is not as expected.
#include "dataset/DataSource.h"
#include "dataset/SqlScript.h"
#include "dataset/Table.h"
#include "dbview/DBGrid.h"
#include "dbview/DBTableModel.h"
#include "grid/GridColumns.h"
#include "grid/GridView.h"
#include "toolkit/Application.h"
#include "toolkit/Messages.h"

#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <string>

namespace {

int Failures = 0;

void Check(bool Ok, const std::string& What)
{
    std::printf("%s: %s\n", Ok ? "ok" : "FAILED", What.c_str());
    if (!Ok) ++Failures;
}

} // namespace

int main(int argc, char** argv)
{
    InitToolkit(argc, argv, /*Headless=*/true);
    std::printf("GridControls %s\n", GRIDCONTROLS_FOUND_VERSION);

    QWidget Window;
    Window.resize(400, 300);
    TGridView Grid(nullptr);
    Grid.SetBounds(0, 0, 400, 300);
    for (int C = 0; C < 3; ++C) Grid.Columns()->Add()->SetWidth(100);
    Grid.Rows()->SetCount(1000000);
    int Asked = 0;
    Grid.OnGetCellText = [&Asked](TObject*, TGridCell Cell, std::string& Value) {
        ++Asked;
        Value = std::to_string(Cell.Row) + ":" + std::to_string(Cell.Col);
    };
    Grid.SetParentWidget(&Window);
    Window.show();
    Grid.Update();
    Check(Asked > 0, "the grid asked for the texts it painted");
    Grid.Perform(WM_KEYDOWN, VK_END, static_cast<LPARAM>(1u | KF_CTRLDOWN_BIT));
    Check(Grid.CellFocused().Row == 999999, "Ctrl+End moved the cursor to the last of a million rows");

    QTemporaryDir Dir;
    const std::string File = Dir.filePath("consumer.sqlite").toStdString();
    ExecuteSQLScript(File, {{"CREATE TABLE Pets (id INTEGER PRIMARY KEY, name TEXT)", {}},
                            {"INSERT INTO Pets VALUES (1, 'Rex'), (2, 'Tom')", {}}});
    TTable Table(nullptr);
    Table.SetDatabaseName(File);
    Table.SetTableName("Pets");
    Table.Open();
    Table.Last();
    Check(Table.RecordCount() == 2 && Table.FieldByName("name")->AsString() == "Tom",
          "a table opened through the dataset classes");
    TDataSource Source(nullptr);
    Source.SetDataSet(&Table);
    TDBGrid View(nullptr);
    View.SetBounds(0, 0, 300, 200);
    View.SetDataSource(&Source);
    View.SetParentWidget(&Window);
    View.Update();
    const QModelIndex Last = View.Model()->index(View.Model()->rowCount() - 1, 1);
    Check(View.Model()->data(Last).toString() == "Tom", "Qt's table view on the table shows its current record");
    View.SetDataSource(nullptr);
    Table.Close();
    return Failures == 0 ? 0 : 1;
}
