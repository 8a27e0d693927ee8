// The data-aware grid's lookup list on a lookup table of 10,000,000 rows:
// a grid on the benchmark table whose lookup column looks each record's id
// up in a second table on the same 10,000,000 rows, the current record the
// last one (so its key is the lookup table's last). Timed: the editor open on
// the lookup cell, Alt+Down as the keyboard sends it to the editor, until
// the screen shows the list with the current key's entry chosen.
//
// Keys:
//   lookup_dropdown_ms      the drop-down, shown; at most 30
//   lookup_dropdown_items   the entries the list holds (a window of them)
//   lookup_dropdown_chosen  the chosen entry's key (the last record's id)
#include "bench/BenchTables.h"
#include "bench/DBGridBench.h"

#include "dataset/Fields.h"
#include "dbgrid/DBGridEdit.h"
#include "toolkit/Messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QtGlobal>

#include <cstdio>

namespace dbgrid_bench {

namespace {

void SendKey(QWidget* W, int QtKey, Qt::KeyboardModifiers Mods)
{
    QKeyEvent Press(QEvent::KeyPress, QtKey, Mods);
    QApplication::sendEvent(W, &Press);
    QKeyEvent Release(QEvent::KeyRelease, QtKey, Mods);
    QApplication::sendEvent(W, &Release);
}

// The offscreen platform says on every drop-down that it cannot raise the
// pop-up window; said once per run it would bury the figures.
QtMessageHandler PreviousHandler = nullptr;

void QuietHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    if (Message.contains(QLatin1String("does not support raise()"))) return;
    if (PreviousHandler != nullptr) PreviousHandler(Type, Context, Message);
}

void PrintLookupBench()
{
    PreviousHandler = qInstallMessageHandler(QuietHandler);
    TTable Lookup(nullptr);
    Lookup.SetDatabaseName(BigTableFile().toStdString());
    Lookup.SetTableName("Big");
    Lookup.Open();
    TBenchDBGrid B(BigTableFile());
    auto Add = [&](TField* F, const std::string& Name) {
        F->SetFieldName(Name);
        F->SetDataSet(&B.Table);
        return F;
    };
    Add(new TIntegerField(&B.Table), "id");
    Add(new TStringField(&B.Table), "name")->SetSize(24);
    TField* Looked = new TStringField(&B.Table);
    Looked->SetFieldKind(fkLookup);
    Looked->SetKeyFields("id");
    Looked->SetLookupDataSet(&Lookup);
    Looked->SetLookupKeyFields("id");
    Looked->SetLookupResultField("name");
    Add(Looked, "Looked");
    B.G.SetCursorKeys(TGridCursorKeys{gkArrows, gkTabs, gkReturn, gkMouse});
    B.OpenAndFit();
    B.Key(VK_END, true);
    B.Host.activateWindow();
    QApplication::setActiveWindow(&B.Host);
    B.G.SetFocus();
    ShowOnScreen();
    B.G.SetCursor(GridCell(2, B.G.CellFocused().Row), true, true);
    B.G.SetEditing(true);
    ShowOnScreen();
    auto* Edit = dynamic_cast<TDBGridEdit*>(B.G.Edit());
    if (Edit == nullptr || !B.G.Editing()) {
        std::printf("lookup_dropdown_error: the lookup cell's editor did not open (cursor %d,%d, columns %d, editing %d)\n",
                    B.G.CellFocused().Col, B.G.CellFocused().Row, B.G.Columns()->Count(), B.G.Editing() ? 1 : 0);
        return;
    }
    // One drop-down first, untimed: it makes the list's window (and gives
    // the editor's window the keyboard, which a fresh editor may not have).
    for (int I = 0; I < 2 && !Edit->DropListVisible(); ++I) {
        SendKey(Edit->Widget(), Qt::Key_Down, Qt::AltModifier);
        ShowOnScreen();
    }
    std::vector<double> Ms;
    bool Painted = Edit->DropListVisible();
    for (int I = 0; I < 21; ++I) {
        if (Edit->DropListVisible()) SendKey(Edit->Widget(), Qt::Key_Escape, Qt::NoModifier);
        ShowOnScreen();
        TPaintCounter* Counter = nullptr;
        std::unique_ptr<TPaintCounter> Own;
        // The entries are painted by the list's Qt list widget.
        if (Edit->DataList() != nullptr)
            if (auto* L = Edit->DataList()->Widget()->findChild<QListWidget*>()) {
                Own = std::make_unique<TPaintCounter>(L->viewport());
                Counter = Own.get();
            }
        Ms.push_back(Millis([&] {
            SendKey(Edit->Widget(), Qt::Key_Down, Qt::AltModifier);
            ShowOnScreen();
        }));
        if (!Edit->DropListVisible() || Counter == nullptr || Counter->Count == 0) Painted = false;
    }
    TDBGridListBox* List = Edit->DataList();
    PrintMax("lookup_dropdown_ms", Median(Ms), 30);
    std::printf("lookup_dropdown_items: %d\n", List != nullptr ? List->Items()->Count() : -1);
    std::printf("lookup_dropdown_chosen: %s\n",
                List != nullptr && List->ItemIndex() >= 0 ? List->ItemKey(List->ItemIndex()).AsString().c_str() : "none");
    if (!Painted) std::printf("lookup_dropdown_error: a drop-down did not reach the list's painting\n");
    if (Edit->DropListVisible()) SendKey(Edit->Widget(), Qt::Key_Escape, Qt::NoModifier);
    B.G.SetEditing(false);
    B.Table.Close();
}

const TDBGridBenchSection LookupSection("the lookup list on a 10,000,000-row lookup table", PrintLookupBench);

} // namespace

} // namespace dbgrid_bench
