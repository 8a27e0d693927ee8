// Shared by the data-aware grid tests: a scratch SQLite file with a table
// made through Qt SQL directly, a TTable and a TDataSource on it, and a
// TDBGridView in a shown top-level window whose cells area holds a chosen
// number of whole rows.
#pragma once

#include "tests/dataset/DataSetFixture.h"

#include "dataset/Fields.h"
#include "dbgrid/DBGridScrollBar.h"
#include "dbgrid/DBGridView.h"
#include "grid/GridHeader.h"
#include "toolkit/ScrollBars.h"

#include <QApplication>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

// Key data of WM_KEYDOWN with the shift state the grid reads.
inline LPARAM DBKeyData(TShiftState Shift)
{
    uint32_t D = 1;
    if (Shift.Contains(ssShift)) D |= KF_SHIFTDOWN_BIT;
    if (Shift.Contains(ssCtrl)) D |= KF_CTRLDOWN_BIT;
    return static_cast<LPARAM>(D);
}

class DBGridTest : public SqliteTest {
protected:
    QWidget Host;
    std::unique_ptr<TTable> Table;
    std::unique_ptr<TDataSource> Source;
    std::unique_ptr<TDBGridView> Grid;

    // The height of a grid whose cells area holds Rows whole rows of 17
    // pixels and 8 pixels more (a partly visible row that must not count).
    static int HeightFor(int Rows) { return 17 + Rows * 17 + 8; }

    // A grid of 400 x Height on Source, not yet opened.
    void MakeGrid(int Height)
    {
        Host.resize(460, Height + 40);
        Host.show();
        QApplication::processEvents();
        Source = std::make_unique<TDataSource>(nullptr);
        Grid = std::make_unique<TDBGridView>(nullptr);
        Grid->SetBorderStyle(bsNone);
        Grid->SetBounds(0, 0, 400, Height);
        Grid->SetParentWidget(&Host);
        Grid->SetDataSource(Source.get());
    }

    // MakeNumbers(Rows) opened in a grid showing WindowRows whole rows.
    void OpenNumbers(int Rows, int WindowRows)
    {
        MakeNumbers(File(), Rows);
        if (Rows == 0) ExecSql(File(), {"DELETE FROM T"});
        MakeGrid(HeightFor(WindowRows));
        Table = std::make_unique<TTable>(nullptr);
        Table->SetDatabaseName(FileName());
        Table->SetTableName("T");
        Source->SetDataSet(Table.get());
        Table->Open();
    }

    void TearDown() override
    {
        // The grid and the source go before the table they show.
        Grid.reset();
        Source.reset();
        Table.reset();
    }

    void Key(uint16_t K, TShiftState Shift = {}) { Grid->Perform(WM_KEYDOWN, K, DBKeyData(Shift)); }

    void Click(int X, int Y)
    {
        Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
        Grid->Perform(WM_LBUTTONUP, 0, MAKELPARAM(X, Y));
    }

    void Paint()
    {
        Grid->Invalidate();
        Grid->Update();
    }

    // The ids the grid's rows show, read through its own cell texts.
    std::vector<int> RowIds()
    {
        std::vector<int> Ids;
        for (int R = 0; R < Grid->Rows()->Count(); ++R) Ids.push_back(std::stoi(Grid->Cells(0, R)));
        return Ids;
    }

    // The system bar's range maximum and position.
    std::pair<int, int> Bar()
    {
        TScrollInfo Info;
        Info.fMask = SIF_ALL;
        GetScrollInfo(Grid->Handle(), SB_VERT, Info);
        return {Info.nMax, Info.nPos};
    }
};

// Ids First..Last, in order.
inline std::vector<int> Ids(int First, int Last)
{
    std::vector<int> V;
    for (int I = First; I <= Last; ++I) V.push_back(I);
    return V;
}
