// Smoke test of sqlite-view: runs the program as a user would, on files made
// here, and checks its exit code and what it prints.
//
//   sqlite-view-smoke VIEWER WORKDIR          a table, its case-folded name,
//                                             and every refusal message
//   sqlite-view-smoke VIEWER WORKDIR FILE     the benchmark's big table: the
//                                             last record at once (exit 77,
//                                             a skip, when FILE is missing)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>

#include <cstdio>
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

int Small(const QString& Viewer, const QDir& Dir)
{
    const QString Pets = Dir.filePath("pets.sqlite");
    // A file left by an earlier run would make CREATE TABLE fail.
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
    // No table is spelled KINDS, so this reaches the viewer's second, case-insensitive search,
    // which finds Kinds.
    R = Run(Viewer, {"--screenshot", Dir.filePath("kinds.png"), Pets, "KINDS"});
    Check(R.Code == 0 && R.Out.contains("(1 records)"), "a table named in another case opens", R.Out);
    // The viewer sorts table names, so Kinds comes before Pets; its single row, against 5000 in
    // Pets, shows which one opened.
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
    // It must be absent before the run, or the later check that the viewer did not create it would
    // prove nothing.
    QFile::remove(Missing);
    {
        QFile F(Text);
        F.open(QIODevice::WriteOnly);
        F.write("These are notes, not a database.\nSecond line of them, long enough to fill a page header.\n");
    }
    QFile::remove(Empty);
    // Setting user_version makes SQLite write a database header, so the file is a valid database
    // without tables.
    Check(Exec(Empty, {"PRAGMA user_version = 1"}), "made an empty database");
    const std::vector<Case> Cases = {
        {"a missing file", {Missing}, "no such file"},
        {"a text file", {Text}, "is not an SQLite database"},
        {"a database without tables", {Empty}, "holds no tables"},
        {"a missing table", {Pets, "Nope"}, "no table 'Nope' in"},
        {"a folder", {Dir.path()}, "not a file"},
        {"no arguments", {}, "usage: sqlite-view"},
    };
    for (const Case& C : Cases) {
        // With --screenshot the viewer reports on stderr only; a message box would wait for a
        // click until the timeout.
        R = Run(Viewer, QStringList{"--screenshot", Dir.filePath("refused.png")} + C.Args);
        Check(R.Code == 2 && R.Out.contains(C.Message), QString(C.What) + " is refused with \"" + C.Message + "\"", R.Out);
    }
    Check(!QFile::exists(Missing), "a missing file is not created");
    R = Run(Viewer, {"--screenshot", Dir.filePath("refused.png"), Pets, "Nope"});
    Check(R.Out.contains("Kinds, Pets"), "a missing table's message lists the tables there are", R.Out);

    // A file this user may not write: the superuser may write any, so the
    // check runs the viewer as nobody then.
    const QString ReadOnly = Dir.filePath("read-only.sqlite");
    // QFile::copy does not overwrite an existing file.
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
        // Others get read and enter rights on the work folder, so nobody can reach the database
        // there but cannot write beside it.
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication App(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: sqlite-view-smoke VIEWER WORKDIR [BIGFILE]\n");
        return 2;
    }
    QDir Dir(QString::fromLocal8Bit(argv[2]));
    // Creates the work folder itself, with any missing parents.
    Dir.mkpath(".");
    const QString Viewer = QString::fromLocal8Bit(argv[1]);
    return argc > 3 ? Big(Viewer, Dir, QString::fromLocal8Bit(argv[3])) : Small(Viewer, Dir);
}
