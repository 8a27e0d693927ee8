// Smoke test of sqlite-view: runs the program as a user would, on files made
// here, and checks its exit code and what it prints.
//
//   sqlite-view-smoke VIEWER WORKDIR          a table, its case-folded name,
//                                             and every refusal message
//   sqlite-view-smoke VIEWER WORKDIR FILE     the benchmark's big table: the
//                                             last record at once (exit 77,
//                                             a skip, when FILE is missing)
//   sqlite-view-smoke VIEWER WORKDIR --postgres
//                                             a table of 1,000,000 rows on the
//                                             server GRID_PG_HOST, _PORT,
//                                             _USER, _DB name (opened, its last
//                                             row, a post), and every refusal
//                                             of a server (exit 77 without one)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Drives the viewer as a child process and judges it by its exit code and printed text alone. The
// number of arguments picks one of two scenarios: one builds small databases and bad inputs in the
// work folder, the other takes a big file that already exists. Both launch the viewer through Run
// and hand each expectation to Check. Misses add up in this shared counter, so a failed check does
// not stop the ones after it, and each scenario turns the total into exit code 0 or 1 at its end.
int Failures = 0;

// Output is the viewer's text, printed only when the check fails, so a passing run stays one line
// per check.
void Check(bool Ok, const QString& What, const QString& Output = QString())
{
    std::printf("%s: %s\n", Ok ? "ok" : "FAILED", What.toLocal8Bit().constData());
    if (!Ok) {
        ++Failures;
        if (!Output.isEmpty()) std::printf("--- output ---\n%s\n--------------\n", Output.toLocal8Bit().constData());
    }
}

struct TRun {
    // -1 stays apart from the codes the viewer returns itself (0, 1 and 2), so a crash or a
    // timeout can't pass for a refusal.
    int Code = -1;
    QString Out;
};

TRun Run(const QString& Viewer, const QStringList& Args, const QString& AsUser = QString())
{
    QProcess P;
    // The viewer prints its check lines on stdout and its refusals on stderr; merging them lets
    // one text search cover both.
    P.setProcessChannelMode(QProcess::MergedChannels);
    QStringList A = Args;
    QString Program = Viewer;
    if (!AsUser.isEmpty()) {
        A.prepend(Viewer);
        // For AsUser "nobody" the command becomes: runuser -u nobody -- VIEWER --screenshot ...
        // The "--" keeps runuser from reading the viewer's options as its own.
        A = QStringList{"-u", AsUser, "--"} + A;
        Program = "runuser";
    }
    P.start(Program, A);
    // The limit is in milliseconds, two minutes. After the kill, the second wait lets the process
    // end before P is destroyed.
    if (!P.waitForFinished(120000)) {
        P.kill();
        P.waitForFinished();
        return {-1, "timed out"};
    }
    return {P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1, QString::fromLocal8Bit(P.readAll())};
}

bool Exec(const QString& File, const QStringList& Statements)
{
    bool Ok = true;
    {
        // The inner block destroys the query and the connection object before removeDatabase,
        // which needs the connection to be out of use.
        QSqlDatabase DB = QSqlDatabase::addDatabase("QSQLITE", "smoke");
        DB.setDatabaseName(File);
        Ok = DB.open();
        QSqlQuery Q(DB);
        // Once the open or a statement fails, the && skips the remaining statements and the result
        // stays false.
        for (const QString& S : Statements) Ok = Ok && Q.exec(S);
    }
    QSqlDatabase::removeDatabase("smoke");
    return Ok;
}

// The first value of Sql on File, as a number; -1 when it cannot be read.
long long Count(const QString& File, const QString& Sql)
{
    long long N = -1;
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QSQLITE", "smoke-count");
        DB.setDatabaseName(File);
        QSqlQuery Q(DB);
        if (DB.open() && Q.exec(Sql) && Q.next()) N = Q.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase("smoke-count");
    return N;
}

// A file as other programs leave them: columns of every declared type
// holding every kind of value, a name with an apostrophe, a table without
// row ids, a view and an index. Every table and view goes through the
// screenshot run with no error shown; names that are neither, and the file
// while another program keeps it locked, are refused saying why.
void RealFile(const QString& Viewer, const QDir& Dir)
{
    const QString File = Dir.filePath("stored.sqlite");
    QFile::remove(File);
    QStringList Make = {"CREATE TABLE \"values\" (id INTEGER PRIMARY KEY, i INTEGER, r REAL, d DATE, dt DATETIME, "
                        "ts TIMESTAMP, t TIME, b BOOLEAN, s TEXT)",
                        "CREATE TABLE \"it's\" (id INTEGER PRIMARY KEY, \"o'clock\" TEXT)",
                        "INSERT INTO \"it's\" VALUES (1, 'noon'), (2, NULL)",
                        "CREATE TABLE pairs (a TEXT, b INTEGER, v REAL, PRIMARY KEY (a, b)) WITHOUT ROWID",
                        "INSERT INTO pairs VALUES ('x', 1, 0.23604808973743452), ('x', 2, 138.714285714286)",
                        "CREATE VIEW recent AS SELECT d, s FROM \"values\"",
                        "CREATE INDEX values_d ON \"values\" (d)"};
    const QStringList Literals = {"NULL", "''", "'code 008'", "'2024-01-02T10:00:00Z'", "'2024-01-02 10:00:00.5+02:00'",
                                  "'2024-1-2'", "'01/02/2024'", "1704189600", "2460311.5", "0.23604808973743452",
                                  "'yes'", "x'00ff'"};
    int Id = 1;
    for (const QString& L : Literals) {
        QStringList Row{QString::number(Id++)};
        for (int K = 0; K < 8; ++K) Row << L;
        Make << "INSERT INTO \"values\" VALUES (" + Row.join(", ") + ")";
    }
    Check(Exec(File, Make), "made " + File);
    for (const QString& Name : {QString("values"), QString("it's"), QString("pairs"), QString("recent")}) {
        QElapsedTimer Timer;
        Timer.start();
        const TRun R = Run(Viewer, {"--screenshot", Dir.filePath("stored.png"), File, Name});
        Check(R.Code == 0 && !R.Out.contains("FAILED") && R.Out.contains("ok: Ctrl+End made the last record current"),
              Name + " is shown to its last record with no error", R.Out);
        Check(Timer.elapsed() < 20000, Name + " took its usual time (" + QString::number(Timer.elapsed()) + " ms)");
    }
    TRun R = Run(Viewer, {"--screenshot", Dir.filePath("stored.png"), File, "recent"});
    Check(R.Out.contains("recent is a view: browsing only") && R.Out.contains("editable: no"),
          "a view opens for browsing only and says so", R.Out);
    R = Run(Viewer, {"--screenshot", Dir.filePath("refused.png"), File, "values_d"});
    Check(R.Code == 2 && R.Out.contains("'values_d' in " + File + " is an index, not a table or a view"),
          "an index named as the table is said to be one", R.Out);
    R = Run(Viewer, {"--screenshot", Dir.filePath("refused.png"), File, "nope"});
    Check(R.Code == 2 && R.Out.contains("its tables: it's, pairs, values; its views: recent"),
          "a name that is neither lists the tables and the views", R.Out);

    // Another program writing: it holds the file's exclusive lock.
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QSQLITE", "smoke-lock");
        DB.setDatabaseName(File);
        QSqlQuery Q(DB);
        Check(DB.open() && Q.exec("BEGIN EXCLUSIVE") && Q.exec("UPDATE pairs SET v = 1"), "the file is locked");
        QElapsedTimer Timer;
        Timer.start();
        R = Run(Viewer, {"--screenshot", Dir.filePath("refused.png"), File, "pairs"});
        Check(R.Code == 2 && R.Out.contains("is locked by another program") && !R.Out.contains("not an SQLite database"),
              "a locked file is said to be locked by another program", R.Out);
        Check(Timer.elapsed() < 10000, "and said so at once (" + QString::number(Timer.elapsed()) + " ms)");
        Q.exec("ROLLBACK");
        DB.close();
    }
    QSqlDatabase::removeDatabase("smoke-lock");
}

int Small(const QString& Viewer, const QDir& Dir)
{
    const QString Pets = Dir.filePath("pets.sqlite");
    QFile::remove(Pets);
    Check(Exec(Pets, {"CREATE TABLE Pets (id INTEGER PRIMARY KEY, name TEXT, weight REAL)",
                      "WITH RECURSIVE C(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM C WHERE x < 5000) "
                      "INSERT INTO Pets SELECT x, 'pet ' || x, x / 4.0 FROM C",
                      "CREATE TABLE Kinds (code TEXT PRIMARY KEY, label TEXT)", "INSERT INTO Kinds VALUES ('d', 'dog')"}),
          "made " + Pets);

    TRun R = Run(Viewer, {"--screenshot", Dir.filePath("sqlite-view.png"), Pets, "Pets"});
    Check(R.Code == 0 && R.Out.contains("ok: Ctrl+End made the last record current") && R.Out.contains("(5000 records)"),
          "the viewer shows Pets and reaches its last record", R.Out);
    Check(R.Out.contains("editable: yes"), "a writable file is editable", R.Out);
    Check(QFileInfo(Dir.filePath("sqlite-view.png")).size() > 0, "the window's picture was saved");
    Check(R.Out.contains(QRegularExpression("records: 5,?000 records\n")), "the count line says the table's count", R.Out);
    // Under a filter the count line says how many match, of how many.
    R = Run(Viewer, {"--screenshot", Dir.filePath("filtered.png"), "--sort", "weight", "--filter", "name=99", Pets, "Pets"});
    const QString Matching = QString::number(Count(Pets, "SELECT COUNT(*) FROM Pets WHERE name LIKE '%99%'"));
    const QRegularExpressionMatch Shown = QRegularExpression("records: ([0-9,]+) of ([0-9,]+) records\n").match(R.Out);
    Check(R.Code == 0 && Shown.hasMatch() && Shown.captured(1).remove(',') == Matching &&
              Shown.captured(2).remove(',') == "5000",
          "under a filter the count line says " + Matching + " of 5,000 records", R.Out);
    R = Run(Viewer, {"--screenshot", Dir.filePath("kinds.png"), Pets, "KINDS"});
    Check(R.Code == 0 && R.Out.contains("(1 records)"), "a table named in another case opens", R.Out);
    R = Run(Viewer, {"--screenshot", Dir.filePath("first.png"), Pets});
    Check(R.Code == 0 && R.Out.contains("(1 records)"), "without a table name the first table opens", R.Out);

    struct Case {
        const char* What;
        QStringList Args;
        const char* Message;
    };
    const QString Missing = Dir.filePath("missing.sqlite");
    const QString Text = Dir.filePath("notes.txt");
    const QString Empty = Dir.filePath("empty.sqlite");
    QFile::remove(Missing);
    {
        QFile F(Text);
        F.open(QIODevice::WriteOnly);
        F.write("These are notes, not a database.\nSecond line of them, long enough to fill a page header.\n");
    }
    QFile::remove(Empty);
    Check(Exec(Empty, {"PRAGMA user_version = 1"}), "made an empty database");
    const std::vector<Case> Cases = {
        {"a missing file", {Missing}, "no such file"},
        {"a text file", {Text}, "is not an SQLite database"},
        {"a database without tables", {Empty}, "holds no tables or views"},
        {"a missing table", {Pets, "Nope"}, "no table or view 'Nope' in"},
        {"a folder", {Dir.path()}, "not a file"},
        {"no arguments", {}, "usage: sqlite-view"},
        // A server URL is refused before any connection when it is not one
        // or holds a password; a closed port is a server that does not answer.
        {"a password in the URL", {"postgresql://someone:secret@127.0.0.1/db"}, "put it in PGPASSWORD or ~/.pgpass"},
        {"a password among the URL's options", {"postgresql://someone@127.0.0.1/db?password=secret"},
         "a password on the command line"},
        {"a URL without a database", {"postgresql://someone@127.0.0.1"}, "not a database URL"},
        {"a server that does not answer", {"postgresql://someone@127.0.0.1:1/db"}, "the server does not answer"},
    };
    for (const Case& C : Cases) {
        R = Run(Viewer, QStringList{"--screenshot", Dir.filePath("refused.png")} + C.Args);
        Check(R.Code == 2 && R.Out.contains(C.Message), QString(C.What) + " is refused with \"" + C.Message + "\"", R.Out);
        Check(!R.Out.contains("secret"), QString(C.What) + ": no password is shown", R.Out);
    }
    Check(!QFile::exists(Missing), "a missing file is not created");
    R = Run(Viewer, {"--screenshot", Dir.filePath("refused.png"), Pets, "Nope"});
    Check(R.Out.contains("Kinds, Pets"), "a missing table's message lists the tables there are", R.Out);

    RealFile(Viewer, Dir);

    // A file this user may not write: the superuser may write any, so the
    // check runs the viewer as nobody then.
    const QString ReadOnly = Dir.filePath("read-only.sqlite");
    QFile::remove(ReadOnly);
    QFile::copy(Pets, ReadOnly);
    QFile::setPermissions(ReadOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QString AsUser;
    if (geteuid() == 0) {
        if (QStandardPaths::findExecutable("runuser").isEmpty()) {
            std::printf("skipped: the read-only case (running as root without runuser)\n");
            return Failures == 0 ? 0 : 1;
        }
        AsUser = "nobody";
        QFile::setPermissions(Dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup);
    }
    // The picture goes where that user may write.
    const QString Picture = QDir::temp().filePath(QString("sqlite-view-read-only-%1.png").arg(getpid()));
    R = Run(Viewer, {"--screenshot", Picture, ReadOnly, "Pets"}, AsUser);
    QFile::remove(Picture);
    Check(R.Out.contains("editable: no") && R.Out.contains("is read-only for you"),
          "a read-only file opens for browsing only and says so", R.Out);
    Check(R.Out.contains("ok: Ctrl+End made the last record current"), "a read-only file is still browsed", R.Out);
    return Failures == 0 ? 0 : 1;
}

int Big(const QString& Viewer, const QDir& Dir, const QString& File)
{
    if (!QFileInfo::exists(File)) {
        std::printf("skipped: %s is missing (bench/dataset_bench makes it)\n", File.toLocal8Bit().constData());
        return 77;
    }
    const TRun R = Run(Viewer, {"--screenshot", Dir.filePath("sqlite-view-big.png"), File});
    // Printed whether or not the checks pass, so the measured time is always in the log.
    std::printf("%s", R.Out.toLocal8Bit().constData());
    Check(R.Code == 0 && R.Out.contains("ok: Ctrl+End made the last record current"), "the viewer reaches the last record");
    // Matches the viewer's timing line: "last record reached in 12.3 ms (10000000 records)" yields
    // "12.3" and "10000000". Without a match the captures are empty and convert to 0, which would
    // pass the time limit, so both checks test hasMatch first.
    const QRegularExpressionMatch M = QRegularExpression("last record reached in ([0-9.]+) ms \\(([0-9]+) records\\)").match(R.Out);
    Check(M.hasMatch() && M.captured(2).toLongLong() >= 10000000, "the table has its 10,000,000 records");
    // At once: well under the time a user notices, whatever the table size.
    Check(M.hasMatch() && M.captured(1).toDouble() < 500, "the last record is shown in under 500 ms");
    return Failures == 0 ? 0 : 1;
}

// The server of the PostgreSQL tests, from the same variables.
struct TPg {
    QString Host, Port, User, Db;
    QString Url(const QString& AUser, const QString& ADb) const
    {
        return "postgresql://" + AUser + "@" + Host + ":" + Port + "/" + ADb;
    }
};

bool PgExec(const TPg& Pg, const QStringList& Statements, QString* Value = nullptr)
{
    bool Ok = true;
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QPSQL", "smoke-pg");
        DB.setHostName(Pg.Host);
        DB.setPort(Pg.Port.toInt());
        DB.setUserName(Pg.User);
        DB.setDatabaseName(Pg.Db);
        Ok = DB.open();
        QSqlQuery Q(DB);
        for (const QString& S : Statements) Ok = Ok && Q.exec(S);
        if (Ok && Value != nullptr && Q.next()) *Value = Q.value(0).toString();
    }
    QSqlDatabase::removeDatabase("smoke-pg");
    return Ok;
}

int Postgres(const QString& Viewer, const QDir& Dir)
{
    TPg Pg;
    Pg.Host = qEnvironmentVariable("GRID_PG_HOST");
    Pg.Port = qEnvironmentVariable("GRID_PG_PORT");
    Pg.User = qEnvironmentVariable("GRID_PG_USER");
    Pg.Db = qEnvironmentVariable("GRID_PG_DB");
    if (Pg.Host.isEmpty() || Pg.Port.isEmpty() || Pg.User.isEmpty() || Pg.Db.isEmpty()) {
        std::printf("skipped: no PostgreSQL server configured: GRID_PG_HOST/PORT/USER/DB are unset (see .ci/postgres.sh)\n");
        return 77;
    }
    // Made once and kept: a million rows take the server a second.
    QString Rows;
    PgExec(Pg, {"SELECT COUNT(*) FROM viewer_million"}, &Rows);
    if (Rows != "1000000")
        Check(PgExec(Pg, {"DROP TABLE IF EXISTS viewer_million",
                          "CREATE TABLE viewer_million (id integer PRIMARY KEY, n integer, label text)",
                          "INSERT INTO viewer_million SELECT g, g % 1000, 'row ' || g FROM generate_series(1, 1000000) g"}),
              "made viewer_million with 1,000,000 rows");
    Check(PgExec(Pg, {"UPDATE viewer_million SET label = 'row 1000000' WHERE id = 1000000"}), "the last row as made");

    const QString Url = Pg.Url(Pg.User, Pg.Db);
    TRun R = Run(Viewer, {"--screenshot", Dir.filePath("sqlite-view-pg.png"), "--type", "posted", Url, "viewer_million"});
    std::printf("%s", R.Out.toLocal8Bit().constData());
    Check(R.Code == 0 && R.Out.contains("ok: Ctrl+End made the last record current"), "the viewer reaches the last row", R.Out);
    const QRegularExpressionMatch M =
        QRegularExpression("last record reached in ([0-9.]+) ms \\(([0-9]+) records\\)").match(R.Out);
    Check(M.hasMatch() && M.captured(2) == "1000000", "the table shows its 1,000,000 rows");
    Check(M.hasMatch() && M.captured(1).toDouble() < 1000, "the last row is shown in under a second");
    Check(R.Out.contains("ok: the last record holds the typed text") && R.Out.contains("editable: yes"),
          "a text typed over the last row's cell is posted", R.Out);
    QString Label;
    PgExec(Pg, {"SELECT label FROM viewer_million WHERE id = 1000000"}, &Label);
    Check(Label == "posted", "the server holds the posted text (\"" + Label + "\")");
    // A filter on a column without an index: the server reads the whole
    // table for the records and again for their count, while the window
    // keeps painting; the count line says how many match.
    R = Run(Viewer, {"--screenshot", Dir.filePath("sqlite-view-pg-filtered.png"), "--filter", "label=row 99999", Url,
                     "viewer_million"});
    const QRegularExpressionMatch Shown = QRegularExpression("records: ([0-9,]+) of ([0-9,]+) records\n").match(R.Out);
    Check(R.Code == 0 && Shown.hasMatch() && Shown.captured(1).remove(',') == "11" &&
              Shown.captured(2).remove(',') == "1000000",
          "filtered by label contains 'row 99999', the count line says 11 of 1,000,000 records", R.Out);

    struct Case {
        const char* What;
        QStringList Args;
        QString Message;
    };
    const std::vector<Case> Cases = {
        {"a login the server refuses", {Pg.Url("no_such_viewer_user", Pg.Db)}, "the server refused the login of user 'no_such_viewer_user'"},
        {"a database the server does not have", {Pg.Url(Pg.User, "no_such_viewer_db")}, "the server has no database 'no_such_viewer_db'"},
        {"a missing table", {Url, "Nope"}, "no table or view 'Nope' in " + Url},
        {"a server that does not answer", {Pg.Url(Pg.User, Pg.Db).replace(":" + Pg.Port + "/", ":1/")}, "the server does not answer"},
    };
    for (const Case& C : Cases) {
        R = Run(Viewer, QStringList{"--screenshot", Dir.filePath("refused.png")} + C.Args);
        Check(R.Code == 2 && R.Out.contains(C.Message),
              QString(C.What) + " is refused with \"" + C.Message + "\"", R.Out);
    }
    R = Run(Viewer, {"--screenshot", Dir.filePath("refused.png"), Url, "Nope"});
    Check(R.Out.contains("viewer_million"), "a missing table's message lists the server's tables", R.Out);
    return Failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication App(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: sqlite-view-smoke VIEWER WORKDIR [BIGFILE]\n");
        return 2;
    }
    QDir Dir(QString::fromLocal8Bit(argv[2]));
    Dir.mkpath(".");
    const QString Viewer = QString::fromLocal8Bit(argv[1]);
    if (argc > 3 && std::strcmp(argv[3], "--postgres") == 0) return Postgres(Viewer, Dir);
    return argc > 3 ? Big(Viewer, Dir, QString::fromLocal8Bit(argv[3])) : Small(Viewer, Dir);
}
