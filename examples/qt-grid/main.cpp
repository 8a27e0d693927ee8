// A grid in an ordinary Qt program: a QMainWindow whose central widget lays
// out Qt's own controls above a TGridView, which is put into the layout like
// any other widget. The grid stores nothing: it asks for each text as it
// paints, so 100,000,000 rows cost what the visible ones cost.
//
//   qt-grid                      opens the window
//   qt-grid --screenshot FILE    shows it offscreen, jumps to the last row
//                                through the Qt controls, saves a picture of
//                                the window and exits (1 when something is
//                                not as expected)
#include "grid/GridColumns.h"
#include "grid/GridHeader.h"
#include "grid/GridView.h"
#include "toolkit/Application.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int RowCount = 100000000;

// The cell text of the computed source: the row's number (from 1), its
// square modulo 1,000,000, its hexadecimal form and its parity.
std::string CellText(TGridCell Cell)
{
    const long long N = Cell.Row + 1LL;
    switch (Cell.Col) {
    case 0: return std::to_string(N);
    case 1: return std::to_string(N * N % 1000000);
    case 2: {
        char Buf[32];
        std::snprintf(Buf, sizeof Buf, "0x%llX", N);
        return Buf;
    }
    default: return N % 2 == 0 ? "even" : "odd";
    }
}

class TMainWindow : public QMainWindow {
public:
    TGridView Grid{nullptr};
    QSpinBox* RowBox = new QSpinBox;
    QPushButton* GoButton = new QPushButton("Go to row");
    QLabel* Position = new QLabel;

    TMainWindow()
    {
        setWindowTitle("A grid in a Qt window");
        auto* Central = new QWidget;
        auto* Layout = new QVBoxLayout(Central);
        auto* Bar = new QHBoxLayout;
        RowBox->setRange(1, RowCount);
        RowBox->setGroupSeparatorShown(true);
        Bar->addWidget(new QLabel("Row:"));
        Bar->addWidget(RowBox);
        Bar->addWidget(GoButton);
        Bar->addStretch(1);
        Bar->addWidget(Position);
        Layout->addLayout(Bar);

        Grid.Columns()->BeginUpdate();
        const struct { const char* Caption; int Width; TAlignment Alignment; } Columns[] = {
            {"Row", 90, taRightJustify}, {"Square mod 10^6", 120, taRightJustify},
            {"Hexadecimal", 110, taLeftJustify}, {"Parity", 70, taCenter}};
        for (const auto& C : Columns) {
            TCustomGridColumn* Col = Grid.Columns()->Add();
            Col->SetCaption(C.Caption);
            Col->SetWidth(C.Width);
            Col->SetAlignment(C.Alignment);
        }
        Grid.Columns()->EndUpdate();
        Grid.Header()->SetFullSynchronizing(true);
        Grid.Header()->SetSynchronized(true);
        Grid.Fixed()->SetCount(1);
        Grid.Rows()->SetCount(RowCount);
        Grid.SetRowSelect(true);
        Grid.OnGetCellText = [](TObject*, TGridCell Cell, std::string& Value) { Value = CellText(Cell); };
        Grid.OnChange = [this](TObject*, TGridCell Cell, bool) { ShowPosition(Cell); };
        Layout->addWidget(Grid.Widget(), 1);
        setCentralWidget(Central);
        statusBar()->showMessage(QString("%L1 rows, computed as they are painted").arg(RowCount));

        connect(GoButton, &QPushButton::clicked, this, [this] { GoToRow(RowBox->value()); });
        connect(RowBox, &QSpinBox::editingFinished, this, [this] { GoToRow(RowBox->value()); });
        resize(560, 420);
    }

    void GoToRow(int Row)
    {
        Grid.SetCursor(GridCell(Grid.Col() < 1 ? 1 : Grid.Col(), Row - 1), true, true);
        Grid.Widget()->setFocus();
    }

    void ShowPosition(TGridCell Cell)
    {
        Position->setText(Cell.Row < 0 ? QString() : QString("Row %L1 of %L2").arg(Cell.Row + 1).arg(RowCount));
    }
};

int Screenshot(TMainWindow& W, const char* File)
{
    W.show();
    QApplication::processEvents();
    int Failures = 0;
    auto Check = [&Failures](bool Ok, const char* What) {
        std::printf("%s: %s\n", Ok ? "ok" : "FAILED", What);
        if (!Ok) ++Failures;
    };
    W.RowBox->setValue(RowCount);
    W.GoButton->click();
    QApplication::processEvents();
    W.Grid.Update();
    Check(W.Grid.Row() == RowCount - 1, "the button moved the grid's cursor to the last row");
    Check(W.Position->text() == QString("Row %L1 of %L1").arg(RowCount), "the grid's change event reached the label");
    Check(W.Grid.VisOrigin().Row + W.Grid.VisSize().Row >= RowCount, "the last row is on screen");
    Check(W.Grid.Widget()->parentWidget() == W.centralWidget(), "the grid sits in the Qt layout");
    Check(W.Grid.Widget()->width() > 400 && W.Grid.Widget()->height() > 250, "the layout gave the grid the room left");
    const QPixmap Picture = W.grab();
    Check(!Picture.isNull() && Picture.save(File), "the window's picture was saved");
    std::printf("picture: %s\n", File);
    return Failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const char* Shot = nullptr;
    for (int I = 1; I + 1 < argc; ++I)
        if (std::strcmp(argv[I], "--screenshot") == 0) Shot = argv[I + 1];
    InitToolkit(argc, argv, /*Headless=*/Shot != nullptr);
    TMainWindow W;
    if (Shot != nullptr) return Screenshot(W, Shot);
    W.show();
    return QApplication::exec();
}
