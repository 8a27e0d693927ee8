// sqlite-view: a table viewer for an SQLite file or a PostgreSQL database.
// Lists the tables (and views) there, shows the chosen one in a
// TDBGridView, and lets the user correct it in place (type over a cell,
// moving to another record, to another table or closing the window saves
// it, Escape takes it back; Insert
// adds a record, Delete removes the current one after asking). The grid
// reads only the records it shows, so a table of millions of rows opens and
// reaches its last row at once, from a file or from a server.
//
// A click on a column's header orders the records by it (again: reversed,
// a third time: key order again); the filter line above the grid shows only
// the records whose column contains a text (equals a number, for a number
// column). The line above the grid says what is shown ("sorted by NAME,
// filtered: NAME contains fox") and how many records match
// the filter of how many the table has ("1,234 of 10,000,000 records",
// counted once the first matching records show; Escape stops the count, and
// the line then says so). An order or a filter without an index reads the
// whole table: the window keeps painting, the status line says it is
// reading, and Escape stops the read, leaving the grid as it was. Ordered by
// a column without an index, the viewer offers to create one, saying how
// many records it will read, with a progress bar and a Cancel button.
//
//   sqlite-view FILE [TABLE]
//   sqlite-view postgresql://[USER@]HOST[:PORT]/DATABASE[?OPTION=VALUE...] [TABLE]
//   sqlite-view --screenshot PNG [--type TEXT] [--sort COLUMN] [--filter COLUMN=TEXT] FILE|URL [TABLE]
//       shows the window offscreen, goes to the last record with Ctrl+End,
//       prints how long that took; with --type, types TEXT over the cell
//       there, presses Return and Up, which posts it, and prints how long
//       that took; with --sort, clicks COLUMN's header first; with --filter,
//       filters by COLUMN first; saves a picture of the window and exits
//
// The password of a server is never an argument, where every user of the
// machine could read it in the process list: the PostgreSQL client library
// takes it from PGPASSWORD or ~/.pgpass (the URL's options go to it as
// connection parameters, sslmode=require for one).
//
// A missing file, a file that is not a database, a file without tables, a
// server that does not answer, a login the server refuses, a database it
// does not have, a password in the URL and a table that is not there end the
// program with a message on stderr (and in a message box when it runs on a
// display) and exit code 2. A file this user may not write, or a table the
// server lets this user only read, opens for browsing only and says so.
#include "dataset/DataSource.h"
#include "dataset/Database.h"
#include "dataset/SqlDatabase.h"
#include "dataset/Table.h"
#include "dataset/Fields.h"
#include "dataset/LongRead.h"
#include "dbgrid/DBGridColumns.h"
#include "dbgrid/DBGridView.h"
#include "grid/GridEdit.h"
#include "toolkit/Application.h"
#include "toolkit/BusyWait.h"
#include "toolkit/Forms.h"

#include "RecordCount.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QCloseEvent>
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
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSizeGrip>
#include <QStatusBar>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace {

// Where the tables are: what TTable opens (a file, or the alias of a
// server database), what the user is told it is, and what it holds.
struct TSource {
    QString Name;          // the file, or the URL (never with a password)
    std::string Database;  // TTable's DatabaseName
    QStringList Tables;    // tables, then views, each in name order
    QStringList Views;     // the views among Tables
    // Other objects of the catalogue by name and kind ("index", "trigger"),
    // to say what a name that is no table or view is.
    std::map<QString, QString> Others;
    QString Error;         // empty when the tables could be listed
    bool Locked = false;   // another program keeps the file locked
};

// The alias the viewer registers for a server database.
constexpr const char* ServerAlias = "sqlite-view-server";

// Lists what the database of Conn holds. SQL names the catalogue of either
// kind; the tables of the server are those its search path reaches.
void ListTables(QSqlDatabase& DB, bool Server, TSource& R)
{
    QSqlQuery Q(DB);
    const QString Sql = Server
        ? "SELECT table_name, table_type = 'VIEW' FROM information_schema.tables "
          "WHERE table_schema = ANY (current_schemas(false)) ORDER BY table_type = 'VIEW', table_name"
        : "SELECT name, type = 'view' FROM sqlite_master WHERE type IN ('table', 'view') "
          "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type = 'view', name";
    if (!Q.exec(Sql)) {
        R.Error = Q.lastError().databaseText().isEmpty() ? Q.lastError().text() : Q.lastError().databaseText();
        R.Locked = !Server && IsLockedError(Q.lastError());
        return;
    }
    while (Q.next()) {
        R.Tables << Q.value(0).toString();
        if (Q.value(1).toBool()) R.Views << Q.value(0).toString();
    }
    if (!Server && Q.exec("SELECT name, type FROM sqlite_master WHERE type NOT IN ('table', 'view')"))
        while (Q.next()) R.Others[Q.value(0).toString()] = Q.value(1).toString();
}

// Why Wanted is not there, and what there is.
QString NotThere(const TSource& R, const QString& Wanted)
{
    for (const auto& [Name, Kind] : R.Others)
        if (Name.compare(Wanted, Qt::CaseInsensitive) == 0)
            return "'" + Name + "' in " + R.Name + " is " + (Kind.startsWith('i') ? "an " : "a ") + Kind +
                   ", not a table or a view";
    QStringList Tables;
    for (const QString& T : R.Tables)
        if (!R.Views.contains(T)) Tables << T;
    QString Message = "no table or view '" + Wanted + "' in " + R.Name + "; its tables: " +
                      (Tables.isEmpty() ? QString("none") : Tables.join(", "));
    if (!R.Views.isEmpty()) Message += "; its views: " + R.Views.join(", ");
    return Message;
}

// What the file holds, read through a read-only connection of its own so
// that looking never changes or creates anything.
TSource ReadFile(const QString& File)
{
    TSource R;
    R.Name = File;
    R.Database = File.toStdString();
    const QString Conn = "sqlite-view-probe";
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QSQLITE", Conn);
        DB.setDatabaseName(File);
        // A file another program keeps locked is said to be so after the
        // library's short wait, not Qt's five seconds.
        DB.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=" + QString::number(SQLiteBusyTimeout()));
        if (!DB.open()) R.Error = DB.lastError().text();
        else ListTables(DB, false, R);
    }
    QSqlDatabase::removeDatabase(Conn);
    return R;
}

bool IsServerUrl(const QString& Arg)
{
    return Arg.startsWith("postgresql://", Qt::CaseInsensitive) || Arg.startsWith("postgres://", Qt::CaseInsensitive);
}

// A server URL the user may see: the password, if one was given, masked.
QString Shown(const QUrl& Url)
{
    QUrl U = Url;
    if (!U.password().isEmpty()) U.setPassword("***");
    return U.toString(QUrl::RemoveQuery);
}

// Why a connection failed, in the words a user acts on. The client
// library's own text goes along; a FATAL line means the server answered.
QString ConnectProblem(const QString& Name, const QSqlError& E, const QUrl& Url)
{
    const QString Text = (E.databaseText().isEmpty() ? E.text() : E.databaseText()).simplified();
    const bool Answered = Text.contains("FATAL") || Text.contains("fe_sendauth");
    if (!Answered) return Name + ": the server does not answer (" + Text + ")";
    if (Text.contains(QRegularExpression("database \"[^\"]*\" does not exist")))
        return Name + ": the server has no database '" + Url.path().mid(1) + "' (" + Text + ")";
    return Name + ": the server refused the login" +
           (Url.userName().isEmpty() ? QString() : " of user '" + Url.userName() + "'") + " (" + Text +
           "); the password comes from PGPASSWORD or ~/.pgpass";
}

// Connects to the server database of Url, lists its tables and registers
// the alias the table opens on. R.Error says what went wrong.
TSource ReadServer(const QUrl& Url)
{
    TSource R;
    R.Name = Shown(Url);
    // No host is the client library's default, the local server's socket.
    if (!Url.isValid() || Url.path().size() < 2) {
        R.Error = R.Name + ": not a database URL; the form is postgresql://user@host:port/database";
        return R;
    }
    if (!Url.password().isEmpty()) {
        R.Error = R.Name + ": a password on the command line can be read by every user of this machine; "
                           "leave it out of the URL and put it in PGPASSWORD or ~/.pgpass";
        return R;
    }
    TDatabaseParams P;
    P.DriverName = "QPSQL";
    P.DatabaseName = Url.path().mid(1).toStdString();
    P.HostName = Url.host().toStdString();
    P.Port = Url.port(-1);
    P.UserName = Url.userName().toStdString();
    // A server that does not answer is reported within seconds, not after
    // the operating system's connect timeout; options of the URL are
    // connection parameters of the client library.
    QStringList Options{"connect_timeout=10"};
    for (const auto& [Key, Value] : QUrlQuery(Url).queryItems(QUrl::FullyDecoded)) {
        if (Key.compare("password", Qt::CaseInsensitive) == 0) {
            R.Error = R.Name + ": a password on the command line can be read by every user of this machine; "
                               "leave it out of the URL and put it in PGPASSWORD or ~/.pgpass";
            return R;
        }
        if (Key.contains(QRegularExpression("[^A-Za-z_]")) || Value.contains(';')) {
            R.Error = R.Name + ": '" + Key + "' is not a connection option";
            return R;
        }
        Options << Key + "=" + Value;
    }
    P.ConnectOptions = Options.join(';').toStdString();
    R.Database = ServerAlias;
    if (!QSqlDatabase::isDriverAvailable("QPSQL")) {
        R.Error = R.Name + ": Qt's PostgreSQL driver is not installed (Debian package libqt6sql6-psql)";
        return R;
    }
    const QString Conn = "sqlite-view-probe";
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QPSQL", Conn);
        DB.setDatabaseName(QString::fromStdString(P.DatabaseName));
        DB.setHostName(Url.host());
        DB.setPort(P.Port);
        DB.setUserName(Url.userName());
        DB.setConnectOptions(QString::fromStdString(P.ConnectOptions));
        if (!DB.open()) R.Error = ConnectProblem(R.Name, DB.lastError(), Url);
        else ListTables(DB, true, R);
    }
    QSqlDatabase::removeDatabase(Conn);
    if (R.Error.isEmpty()) RegisterDatabaseAlias(ServerAlias, P);
    return R;
}

// Hears the table's changes, so that the count line follows the table's own
// inserts and deletes (from the count the table keeps: no query).
class TCountLink : public TDataLink {
public:
    std::function<void()> OnChange;

protected:
    void NotifyDataChange() override
    {
        if (OnChange) OnChange();
    }
};

class TViewer : public QMainWindow {
public:
    TDBGridView Grid{nullptr};
    TDataSource Source{nullptr};
    TTable Table{nullptr};
    TCountLink CountLink;
    QListWidget* List = new QListWidget;
    QLabel* Info = new QLabel;
    QComboBox* FilterColumn = new QComboBox;
    QLineEdit* FilterText = new QLineEdit;
    QPushButton* IndexButton = new QPushButton;
    QLabel* Shown = new QLabel;
    QString Name;
    QStringList Views;
    QString Hint;   // what the status bar says of the table when nothing else
    // The table's own count, from when it opened (without a filter).
    int TableRecords = 0;
    // What the status bar says while a long read runs.
    QString BusyText = "Reading the whole table for this order or filter... Escape stops";

    TViewer(const QString& AName, const std::string& Database, bool Server) : Name(AName)
    {
        setWindowTitle((Server ? Name : QFileInfo(Name).fileName()) + " - sqlite-view");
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
        // What is shown stands beside the count, not in the status bar,
        // where it would stand over the end of a long message. It takes
        // the room between the buttons and the count and never widens the
        // window; a text too long for that room shows whole as its tip.
        Shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        Shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Bar->addWidget(Shown, 1);
        Bar->addSpacing(12);
        Bar->addWidget(Info);
        Layout->addLayout(Bar);
        auto* FilterBar = new QHBoxLayout;
        FilterBar->addWidget(new QLabel("Filter"));
        FilterBar->addWidget(FilterColumn);
        FilterText->setPlaceholderText("text the column contains, or the number it equals; Return applies");
        FilterText->setClearButtonEnabled(true);
        FilterBar->addWidget(FilterText, 1);
        IndexButton->hide();
        FilterBar->addWidget(IndexButton);
        Layout->addLayout(FilterBar);
        Source.SetDataSet(&Table);
        CountLink.SetDataSource(&Source);
        CountLink.OnChange = [this] {
            if (!Table.Active() || !Table.RecordCountKept()) return;
            if (Table.Filter().empty()) TableRecords = Table.KeptRecordCount();
            Info->setText(sqliteview::RecordCountText(Table, TableRecords));
        };
        Grid.SetSortOnHeaderClick(true);
        Grid.SetDataSource(&Source);
        // A value too wide for its column is shown rounded or cut: its tip
        // shows it whole.
        Grid.SetShowCellTips(true);
        Layout->addWidget(Grid.Widget(), 1);
        Split->addWidget(Right);
        Split->setStretchFactor(1, 1);
        Split->setSizes({150, 650});
        setCentralWidget(Split);
        resize(820, 520);

        // The order changes after the click's own handler: the line is
        // brought up to date once the click is done.
        Grid.OnHeaderClick = [this](TObject*, TGridHeaderSection*) {
            QMetaObject::invokeMethod(this, [this] { OrderChanged(); }, Qt::QueuedConnection);
        };
        connect(FilterText, &QLineEdit::returnPressed, this, [this] { ApplyFilter(); });
        connect(FilterText, &QLineEdit::textChanged, this, [this](const QString& T) {
            if (T.isEmpty() && !Table.Filter().empty()) ApplyFilter();
        });
        connect(IndexButton, &QPushButton::clicked, this, [this] { OfferIndex(); });
        SetBusyChangeHandler([this](bool Busy) {
            if (Busy) statusBar()->showMessage(BusyText);
            else statusBar()->showMessage(Hint);
        });

        Table.SetDatabaseName(Database);
        connect(First, &QPushButton::clicked, this, [this] { Move(true); });
        connect(Last, &QPushButton::clicked, this, [this] { Move(false); });
        // An item's text may carry a mark; its data is the table's name.
        connect(List, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* Item) {
            if (Item != nullptr) OpenTable(Item->data(Qt::UserRole).toString());
        });
    }

    void AddTables(const QStringList& Tables, const QStringList& AViews)
    {
        Views = AViews;
        for (const QString& T : Tables) {
            auto* Item = new QListWidgetItem(Views.contains(T) ? T + " (view)" : T, List);
            Item->setData(Qt::UserRole, T);
        }
    }

    // Shows the table; false, with the reason in the status bar, when it
    // cannot be opened.
    bool OpenTable(const QString& TableName)
    {
        if (TableName.isEmpty()) return false;
        if (!SavePending()) {
            // The list goes back to the table still shown, with its edit.
            const QSignalBlocker Quiet(List);
            for (int I = 0; I < List->count(); ++I)
                if (List->item(I)->data(Qt::UserRole).toString().toStdString() == Table.TableName())
                    List->setCurrentRow(I);
            return false;
        }
        try {
            Table.Close();
            Table.SetIndexFieldNames("");
            Table.SetFilter({});
            FilterText->clear();
            Table.SetTableName(TableName.toStdString());
            Table.Open();
        } catch (const Exception& E) {
            Info->clear();
            statusBar()->showMessage((Views.contains(TableName) ? "Cannot open view " : "Cannot open table ") +
                                     TableName + ": " + QString::fromStdString(E.Message()));
            return false;
        }
        TableRecords = Table.KeptRecordCount();
        ShowCount();
        FilterColumn->clear();
        for (int F = 0; F < Table.FieldCount(); ++F)
            if (Table.Fields(F)->FieldKind() == fkData && !Table.Fields(F)->IsBlob())
                FilterColumn->addItem(QString::fromStdString(Table.Fields(F)->FieldName()));
        if (Views.contains(TableName))
            Hint = TableName + " is a view: browsing only, its rows in the order of all its columns";
        else
            Hint = Table.CanModify() ? "Type over a cell to change it; another record, another table or closing saves it, Escape takes it back"
                                     : Name + " is read-only for you: browsing only, no changes";
        statusBar()->showMessage(Hint);
        OrderChanged();
        Grid.Widget()->setFocus();
        return true;
    }

    // "sorted by NAME, filtered: NAME contains fox", and the offer of an
    // index when the order has none.
    void OrderChanged()
    {
        QStringList Parts;
        const std::vector<TIndexField> Order = Table.IndexFields();
        if (!Order.empty()) {
            QStringList Fields;
            for (const TIndexField& F : Order)
                Fields << QString::fromStdString(F.FieldName) + (F.Descending ? " descending" : "");
            Parts << "sorted by " + Fields.join(", ");
        }
        if (!Table.Filter().empty()) Parts << "filtered: " + QString::fromStdString(::FilterText(Table.Filter()));
        Shown->setText(Parts.join(", "));
        Shown->setToolTip(Shown->text());
        bool Offer = false;
        if (Table.Active() && !Order.empty() && !Views.contains(QString::fromStdString(Table.TableName()))) {
            try {
                Offer = !Table.HasIndexOn(Order[0].FieldName);
            } catch (const Exception&) {
                Offer = false;
            }
        }
        IndexButton->setVisible(Offer && Table.CanModify());
        if (Offer) IndexButton->setText("Index " + QString::fromStdString(Order[0].FieldName) + "...");
    }

    // The filter line as a filter: contains for text, = for numbers.
    void ApplyFilter()
    {
        if (!Table.Active()) return;
        const QString Text = FilterText->text().trimmed();
        TTableFilter F;
        if (!Text.isEmpty()) {
            const std::string Field = FilterColumn->currentText().toStdString();
            const TField* Col = Table.FindField(Field);
            if (Col == nullptr) return;
            if (Col->DataType() == ftInteger || Col->DataType() == ftFloat) {
                bool Ok = false;
                const double V = QLocale::c().toDouble(Text, &Ok);
                if (!Ok) {
                    statusBar()->showMessage("'" + Text + "' is not a number; " + FilterColumn->currentText() +
                                             " holds numbers");
                    return;
                }
                if (Col->DataType() == ftInteger && V == static_cast<double>(static_cast<int64_t>(V)))
                    F.push_back({Field, foEqual, TVariant(static_cast<int64_t>(V)), {}});
                else
                    F.push_back({Field, foEqual, TVariant(V), {}});
            } else {
                F.push_back({Field, foContains, TVariant(Text.toStdString()), {}});
            }
        }
        try {
            Table.SetFilter(F);
            statusBar()->showMessage(Hint);
        } catch (const EDatabaseStopped&) {
            statusBar()->showMessage("Stopped: the grid shows what it showed before");
        } catch (const Exception& E) {
            statusBar()->showMessage(QString::fromStdString(E.Message()));
        }
        OrderChanged();
        // The matching records are counted once the grid shows the first of
        // them: the count may read the whole table.
        if (!Table.Filter().empty() && !Table.RecordCountKept()) Info->setText(sqliteview::CountingText(TableRecords));
        QMetaObject::invokeMethod(this, [this] { ShowCount(); }, Qt::QueuedConnection);
    }

    // The count line: the table's records, or those matching the filter
    // beside them (counted as a long read, which Escape stops).
    void ShowCount()
    {
        if (!Table.Active()) return;
        if (Table.Filter().empty() && Table.RecordCountKept()) TableRecords = Table.KeptRecordCount();
        if (!Table.Filter().empty() && !Table.RecordCountKept()) Info->setText(sqliteview::CountingText(TableRecords));
        BusyText = "Counting the records that match the filter... Escape stops";
        try {
            Info->setText(sqliteview::RecordCountText(Table, TableRecords));
        } catch (const Exception& E) {
            Info->setText("not counted");
            statusBar()->showMessage("Cannot count the matching records: " + QString::fromStdString(E.Message()));
        }
        BusyText = "Reading the whole table for this order or filter... Escape stops";
    }

    // Says how big the table is, then builds the index with a progress bar
    // and a Cancel button.
    void OfferIndex()
    {
        const std::vector<TIndexField> Order = Table.IndexFields();
        if (Order.empty()) return;
        const QString Field = QString::fromStdString(Order[0].FieldName);
        // The table's own count: under a filter the kept count is the matching
        // records', and counting them again would be a read of its own.
        const int Records = TableRecords;
        if (QMessageBox::question(this, "sqlite-view",
                                  QString("Ordering by %1 reads all %L2 records of %3 each time. An index on %1 "
                                          "makes this order immediate; building it reads them all once and makes "
                                          "the database bigger. Build it now?")
                                      .arg(Field)
                                      .arg(Records)
                                      .arg(QString::fromStdString(Table.TableName()))) != QMessageBox::Yes)
            return;
        QProgressDialog Progress("Building the index on " + Field + " over " + QString("%L1").arg(Records) + " records...",
                                 "Cancel", 0, 0, this);
        Progress.setWindowModality(Qt::ApplicationModal);
        Progress.setMinimumDuration(0);
        Progress.show();
        // The dialog's own Cancel button stops the build; the other windows
        // are blocked by it meanwhile.
        SetLongReadHandler(
            [&Progress](double) {
                QApplication::processEvents();
                return !Progress.wasCanceled();
            },
            {}, 0);
        try {
            Table.CreateIndex({Order[0].FieldName});
            statusBar()->showMessage("The index on " + Field + " is built");
        } catch (const EDatabaseStopped&) {
            statusBar()->showMessage("Cancelled: no index was built");
        } catch (const Exception& E) {
            statusBar()->showMessage(QString::fromStdString(E.Message()));
        }
        SetLongReadHandler(BusyWaitPump, BusyWaitEnd);
        Progress.close();
        OrderChanged();
    }

    // Saves the record being edited, as moving to another record would.
    // A post the database refuses is shown and leaves the edit where it is,
    // to be corrected or taken back with Escape: false.
    bool SavePending()
    {
        if (!Table.Active()) return true;
        try {
            Table.CheckBrowseMode();
        } catch (const Exception& E) {
            statusBar()->showMessage("The changed record is not saved: " + QString::fromStdString(E.Message()) +
                                     " (Escape takes the change back)");
            return false;
        }
        return true;
    }

    // Closing saves the record being edited; a refused post keeps the
    // window open, so that nothing typed goes with it unseen.
    void closeEvent(QCloseEvent* E) override
    {
        if (SavePending()) {
            E->accept();
            return;
        }
        E->ignore();
        QMessageBox::warning(this, "sqlite-view", statusBar()->currentMessage());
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
    std::fprintf(stderr, "usage: sqlite-view [--screenshot PNG [--type TEXT] [--sort COLUMN] [--filter COLUMN=TEXT]] "
                         "FILE|postgresql://user@host:port/db [TABLE]\n");
    return 2;
}

// A key pressed and released where the keyboard focus is (the grid when
// the offscreen window has none), and what it posted.
void SendKey(QWidget* Grid, int Key, Qt::KeyboardModifiers Mods, const QString& Text = QString())
{
    QWidget* Target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : Grid;
    QKeyEvent Press(QEvent::KeyPress, Key, Mods, Text);
    QApplication::sendEvent(Target, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Key, Mods, Text);
    QApplication::sendEvent(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : Target, &Release);
    QApplication::processEvents();
}

// Whether the status bar's message fits left of every widget the bar holds
// (a permanent widget stands over the end of a message too long for the room).
bool StatusTextIsWhole(TViewer& W)
{
    QStatusBar* Bar = W.statusBar();
    int Room = Bar->width();
    for (QWidget* Child : Bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (Child->isVisible() && qobject_cast<QSizeGrip*>(Child) == nullptr) Room = std::min(Room, Child->x());
    // The bar draws its message a few pixels in from its left edge.
    return Bar->fontMetrics().horizontalAdvance(Bar->currentMessage()) + 8 <= Room;
}

int Screenshot(TViewer& W, const char* Png, const char* Type, const char* Sort, const char* Filter)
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
    if (Sort != nullptr) {
        // A click on the column's header, as the mouse makes it.
        int Col = -1;
        for (int C = 0; C < W.Grid.Columns()->Count(); ++C)
            if (W.Grid.Columns()->Items(C)->Field() != nullptr &&
                SameText(W.Grid.Columns()->Items(C)->Field()->FieldName(), Sort))
                Col = C;
        Check(Col >= 0, std::string("a column ") + Sort);
        if (Col >= 0) {
            W.Grid.MakeCellVisible(GridCell(Col, W.Grid.Row()), false);
            const TRect R = W.Grid.GetColumnRect(Col);
            const QPoint At((R.Left + R.Right) / 2, W.Grid.GetHeaderRect().Top + 5);
            QWidget* Target = W.Grid.Widget();
            QMouseEvent Down(QEvent::MouseButtonPress, At, Target->mapToGlobal(At), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Target, &Down);
            QMouseEvent Up(QEvent::MouseButtonRelease, At, Target->mapToGlobal(At), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(Target, &Up);
            QApplication::processEvents();
            Check(!W.Table.IndexFields().empty() && SameText(W.Table.IndexFields()[0].FieldName, Sort),
                  std::string("the header click ordered by ") + Sort);
        }
    }
    if (Filter != nullptr) {
        const QString F = QString::fromLocal8Bit(Filter);
        W.FilterColumn->setCurrentText(F.section('=', 0, 0));
        W.FilterText->setText(F.section('=', 1));
        W.ApplyFilter();
        QApplication::processEvents();
        Check(!W.Table.Filter().empty(), std::string("the filter line filtered by ") + Filter);
    }
    std::printf("shown: %s\n", W.Shown->text().toLocal8Bit().constData());
    Check(StatusTextIsWhole(W), "the status line's text is not covered: " +
                                    W.statusBar()->currentMessage().toStdString());
    std::printf("records: %s\n", W.Info->text().toLocal8Bit().constData());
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
    if (Type != nullptr) {
        // Typed over the cell as the user types, then Return: the edit
        // goes to the database before the grid shows the record again.
        const QString Text = QString::fromLocal8Bit(Type);
        QElapsedTimer PostTimer;
        PostTimer.start();
        for (const QChar C : Text) SendKey(W.Grid.Widget(), 0, Qt::NoModifier, QString(C));
        // Return puts the text into the field; moving to another record
        // posts the record, as it does for the user.
        SendKey(W.Grid.Widget(), Qt::Key_Return, Qt::NoModifier, "\r");
        SendKey(W.Grid.Widget(), Qt::Key_Up, Qt::NoModifier);
        W.Grid.Update();
        QApplication::processEvents();
        const double PostMs = static_cast<double>(PostTimer.nsecsElapsed()) / 1e6;
        Check(W.Table.State() == dsBrowse && !W.Table.Eof(), "Return and Up posted the record and left it");
        SendKey(W.Grid.Widget(), Qt::Key_End, Qt::ControlModifier);
        const TField* Field = W.Grid.Columns()->Items(W.Grid.Col())->Field();
        Check(Field != nullptr && Field->AsString() == Text.toStdString(), "the last record holds the typed text");
        std::printf("typed and posted in %.1f ms\n", PostMs);
    }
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
    const char* Type = nullptr;
    const char* Sort = nullptr;
    const char* Filter = nullptr;
    QStringList Args;
    for (int I = 1; I < argc; ++I) {
        if (std::strcmp(argv[I], "--screenshot") == 0 && I + 1 < argc) Png = argv[++I];
        else if (std::strcmp(argv[I], "--type") == 0 && I + 1 < argc) Type = argv[++I];
        else if (std::strcmp(argv[I], "--sort") == 0 && I + 1 < argc) Sort = argv[++I];
        else if (std::strcmp(argv[I], "--filter") == 0 && I + 1 < argc) Filter = argv[++I];
        else Args << QString::fromLocal8Bit(argv[I]);
    }
    InitToolkit(argc, argv, /*Headless=*/Png != nullptr);
    const bool Interactive = Png == nullptr && QGuiApplication::platformName() != "offscreen" &&
                             QGuiApplication::platformName() != "minimal";
    if (Args.isEmpty() || Args.size() > 2 || ((Type != nullptr || Sort != nullptr || Filter != nullptr) && Png == nullptr))
        return Usage();

    const bool Server = IsServerUrl(Args[0]);
    TSource Content;
    if (Server) {
        Content = ReadServer(QUrl(Args[0]));
        if (!Content.Error.isEmpty()) return Fail(Content.Error, Interactive);
        if (Content.Tables.isEmpty()) return Fail(Content.Name + " holds no tables or views", Interactive);
    } else {
        const QString File = Args[0];
        const QFileInfo Info(File);
        if (!Info.exists()) return Fail(File + ": no such file", Interactive);
        if (!Info.isFile()) return Fail(File + ": not a file", Interactive);
        if (!Info.isReadable()) return Fail(File + ": you may not read this file", Interactive);
        Content = ReadFile(File);
        if (Content.Locked)
            return Fail(File + " is locked by another program, which is writing to it; try again when it has finished (" +
                            Content.Error + ")",
                        Interactive);
        if (!Content.Error.isEmpty()) return Fail(File + " is not an SQLite database (" + Content.Error + ")", Interactive);
        if (Content.Tables.isEmpty()) return Fail(File + " holds no tables or views", Interactive);
    }

    QString Wanted = Content.Tables[0];
    if (Args.size() == 2) {
        std::optional<QString> Found;
        for (const QString& T : Content.Tables)
            if (T == Args[1]) Found = T;
        if (!Found)
            for (const QString& T : Content.Tables)
                if (T.compare(Args[1], Qt::CaseInsensitive) == 0) Found = T;
        if (!Found) return Fail(NotThere(Content, Args[1]), Interactive);
        Wanted = *Found;
    }

    // Unattended, an error shown from a paint or a key would wait for a
    // click that never comes: it is printed and fails the run instead.
    int Shown = 0;
    if (Png != nullptr) {
        Application->OnException = [&Shown](TObject*, const std::exception& E) {
            std::printf("FAILED: an error was shown: %s\n", E.what());
            ++Shown;
        };
        Application->SetMessageBoxFunc([&Shown](const std::string& Text, const std::string&, unsigned) {
            std::printf("FAILED: a message box was shown: %s\n", Text.c_str());
            ++Shown;
            return IDNO;
        });
    }
    TViewer W(Content.Name, Content.Database, Server);
    W.AddTables(Content.Tables, Content.Views);
    // Shown before the table opens: a read that runs long (a large view
    // is ordered by all its columns) keeps the window painting through the
    // event loop, which must not run inside show() itself.
    W.show();
    QApplication::processEvents();
    W.List->setCurrentRow(static_cast<int>(Content.Tables.indexOf(Wanted)));   // opens it
    if (!W.Table.Active()) {
        if (Png != nullptr) return Fail(W.statusBar()->currentMessage(), false);
    }
    if (Png != nullptr) {
        const int Code = Screenshot(W, Png, Type, Sort, Filter);
        return Shown > 0 ? 1 : Code;
    }
    // Where no window manager activates the window, the first click into the
    // grid would find it inactive and be lost.
    W.activateWindow();
    return QApplication::exec();
}
