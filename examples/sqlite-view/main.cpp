// sqlite-view: a table viewer for any SQLite file. Lists the file's tables,
// shows the chosen one in a TDBGridView, and lets the user correct it in
// place (type over a cell, Return or moving to another record posts it,
// Escape takes it back; Insert adds a record, Delete removes the current one
// after asking). The grid reads only the records it shows, so a table of
// millions of rows opens and reaches its last row at once.
//
//   sqlite-view FILE [TABLE]
//   sqlite-view --screenshot PNG FILE [TABLE]
//       shows the window offscreen, goes to the last record with Ctrl+End,
//       prints how long that took, saves a picture of the window and exits
//
// A missing file, a file that is not a database, a table that is not there
// and a file without tables end the program with a message on stderr (and
// in a message box when it runs on a display) and exit code 2. A file this
// user may not write opens for browsing only, and says so.
#include "dataset/DataSource.h"
#include "dataset/Table.h"
#include "dbgrid/DBGridView.h"
#include "toolkit/Application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// What the file holds, read through a read-only connection of its own so
// that looking never changes or creates anything.
struct TFileInfo {
    QStringList Tables;
    QString Error;   // empty when the file is a readable database
};

TFileInfo ReadFile(const QString& File)
{
    TFileInfo R;
    const QString Conn = "sqlite-view-probe";
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QSQLITE", Conn);
        DB.setDatabaseName(File);
        DB.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (!DB.open()) {
            R.Error = DB.lastError().text();
        } else {
            QSqlQuery Q(DB);
            if (!Q.exec("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                        "ORDER BY name"))
                R.Error = Q.lastError().databaseText().isEmpty() ? Q.lastError().text() : Q.lastError().databaseText();
            while (Q.next()) R.Tables << Q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(Conn);
    return R;
}

class TViewer : public QMainWindow {
public:
    TDBGridView Grid{nullptr};
    TDataSource Source{nullptr};
    TTable Table{nullptr};
    QListWidget* List = new QListWidget;
    QLabel* Info = new QLabel;
    QString File;

    explicit TViewer(const QString& AFile) : File(AFile)
    {
        setWindowTitle(QFileInfo(File).fileName() + " - sqlite-view");
        auto* Split = new QSplitter;
        List->setSelectionMode(QAbstractItemView::SingleSelection);
        Split->addWidget(List);
        auto* Right = new QWidget;
        auto* Layout = new QVBoxLayout(Right);
        Layout->setContentsMargins(0, 0, 0, 0);
        auto* Bar = new QHBoxLayout;
        auto* First = new QPushButton("First");
        auto* Last = new QPushButton("Last");
        Bar->addWidget(First);
        Bar->addWidget(Last);
        Bar->addStretch(1);
        Bar->addWidget(Info);
        Layout->addLayout(Bar);
        Source.SetDataSet(&Table);
        Grid.SetDataSource(&Source);
        Layout->addWidget(Grid.Widget(), 1);
        Split->addWidget(Right);
        Split->setStretchFactor(1, 1);
        Split->setSizes({150, 650});
        setCentralWidget(Split);
        resize(820, 520);

        Table.SetDatabaseName(File.toStdString());
        connect(First, &QPushButton::clicked, this, [this] { Move(true); });
        connect(Last, &QPushButton::clicked, this, [this] { Move(false); });
        connect(List, &QListWidget::currentTextChanged, this, [this](const QString& Name) { OpenTable(Name); });
    }

    // Shows the table; false, with the reason in the status bar, when it
    // cannot be opened.
    bool OpenTable(const QString& Name)
    {
        if (Name.isEmpty()) return false;
        try {
            Table.Close();
            Table.SetTableName(Name.toStdString());
            Table.Open();
        } catch (const Exception& E) {
            Info->clear();
            statusBar()->showMessage("Cannot open table " + Name + ": " + QString::fromStdString(E.Message()));
            return false;
        }
        Info->setText(QString("%L1 records").arg(Table.RecordCount()));
        statusBar()->showMessage(Table.CanModify()
                                     ? "Type over a cell to change it; Return or another record posts, Escape takes it back"
                                     : File + " is read-only for you: browsing only, no changes");
        Grid.Widget()->setFocus();
        return true;
    }

    void Move(bool ToFirst)
    {
        if (!Table.Active()) return;
        try {
            if (ToFirst) Table.First();
            else Table.Last();
        } catch (const Exception& E) {
            statusBar()->showMessage(QString::fromStdString(E.Message()));
        }
        Grid.Widget()->setFocus();
    }
};

int Fail(const QString& Message, bool Interactive)
{
    std::fprintf(stderr, "sqlite-view: %s\n", Message.toLocal8Bit().constData());
    if (Interactive) QMessageBox::critical(nullptr, "sqlite-view", Message);
    return 2;
}

int Usage()
{
    std::fprintf(stderr, "usage: sqlite-view [--screenshot PNG] FILE [TABLE]\n");
    return 2;
}

int Screenshot(TViewer& W, const char* Png)
{
    W.show();
    QApplication::processEvents();
    W.Grid.Update();
    int Failures = 0;
    auto Check = [&Failures](bool Ok, const std::string& What) {
        std::printf("%s: %s\n", Ok ? "ok" : "FAILED", What.c_str());
        if (!Ok) ++Failures;
    };
    Check(W.Table.Active() && W.Grid.Rows()->Count() > 0, "the table is shown in the grid");
    // Ctrl+End as the user presses it, until the grid has painted the end.
    QElapsedTimer Timer;
    Timer.start();
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(W.Grid.Widget(), &Press);
    QKeyEvent Release(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(W.Grid.Widget(), &Release);
    W.Grid.Update();
    QApplication::processEvents();
    const double Ms = static_cast<double>(Timer.nsecsElapsed()) / 1e6;
    Check(W.Table.Eof(), "Ctrl+End made the last record current");
    Check(W.Grid.Row() == W.Grid.Rows()->Count() - 1, "the grid's cursor is on its last row");
    std::printf("last record reached in %.1f ms (%d records)\n", Ms, W.Table.RecordCount());
    std::printf("editable: %s\nstatus: %s\n", W.Table.CanModify() ? "yes" : "no",
                W.statusBar()->currentMessage().toLocal8Bit().constData());
    const QPixmap Picture = W.grab();
    Check(!Picture.isNull() && Picture.save(Png), std::string("picture saved: ") + Png);
    return Failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const char* Png = nullptr;
    QStringList Args;
    for (int I = 1; I < argc; ++I) {
        if (std::strcmp(argv[I], "--screenshot") == 0 && I + 1 < argc) Png = argv[++I];
        else Args << QString::fromLocal8Bit(argv[I]);
    }
    InitToolkit(argc, argv, /*Headless=*/Png != nullptr);
    const bool Interactive = Png == nullptr && QGuiApplication::platformName() != "offscreen" &&
                             QGuiApplication::platformName() != "minimal";
    if (Args.isEmpty() || Args.size() > 2) return Usage();
    const QString File = Args[0];
    const QFileInfo Info(File);
    if (!Info.exists()) return Fail(File + ": no such file", Interactive);
    if (!Info.isFile()) return Fail(File + ": not a file", Interactive);
    if (!Info.isReadable()) return Fail(File + ": you may not read this file", Interactive);
    const TFileInfo Content = ReadFile(File);
    if (!Content.Error.isEmpty()) return Fail(File + " is not an SQLite database (" + Content.Error + ")", Interactive);
    if (Content.Tables.isEmpty()) return Fail(File + " holds no tables", Interactive);

    QString Wanted = Content.Tables[0];
    if (Args.size() == 2) {
        std::optional<QString> Found;
        for (const QString& T : Content.Tables)
            if (T == Args[1]) Found = T;
        if (!Found)
            for (const QString& T : Content.Tables)
                if (T.compare(Args[1], Qt::CaseInsensitive) == 0) Found = T;
        if (!Found)
            return Fail("no table '" + Args[1] + "' in " + File + "; its tables: " + Content.Tables.join(", "), Interactive);
        Wanted = *Found;
    }

    TViewer W(File);
    W.List->addItems(Content.Tables);
    W.List->setCurrentRow(static_cast<int>(Content.Tables.indexOf(Wanted)));   // opens it
    if (!W.Table.Active()) {
        if (Png != nullptr) return Fail(W.statusBar()->currentMessage(), false);
    }
    if (Png != nullptr) return Screenshot(W, Png);
    W.show();
    return QApplication::exec();
}
