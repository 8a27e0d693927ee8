#include "bench/BenchTables.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

QString BenchCacheDir()
{
    QString Dir;
    if (const char* D = std::getenv("GRIDLIB_BENCH_DIR")) Dir = QString::fromLocal8Bit(D);
    else if (const char* X = std::getenv("XDG_CACHE_HOME"); X != nullptr && *X != '\0')
        Dir = QString::fromLocal8Bit(X) + "/gridlib-bench";
    else
        Dir = QDir::homePath() + "/.cache/gridlib-bench";
    QDir().mkpath(Dir);
    return Dir;
}

QString BigTableFile()
{
    return BenchCacheDir() + "/big-10m.sqlite";
}

QString MidTableFile()
{
    return BenchCacheDir() + "/mid-1m.sqlite";
}

long RssKiB()
{
    std::ifstream In("/proc/self/status");
    std::string Line;
    // The prefix is six characters, hence the offset; atol skips the blanks after it and stops at
    // the unit.
    while (std::getline(In, Line))
        if (Line.rfind("VmRSS:", 0) == 0) return std::atol(Line.c_str() + 6);
    return -1;
}

namespace {

// File's table Big, with Rows rows, made by Build (statements run in one
// transaction) unless bench_meta says the file already holds them: each
// file is built once and kept in the cache.
bool EnsureBuiltTable(const QString& File, const QString& Conn, qint64 Rows, const char* What,
                      const QStringList& Build)
{
    bool Ok = true;
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QSQLITE", Conn);
        DB.setDatabaseName(File);
        if (!DB.open()) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(File), qPrintable(DB.lastError().text()));
            Ok = false;
        } else {
            QSqlQuery Q(DB);
            if (!(Q.exec("SELECT rows FROM bench_meta") && Q.next() && Q.value(0).toLongLong() == Rows)) {
                std::fprintf(stderr, "building %lld %s in %s (once)...\n", static_cast<long long>(Rows), What,
                             qPrintable(File));
                Q.exec("PRAGMA journal_mode = OFF");
                Q.exec("PRAGMA synchronous = OFF");
                Q.exec("DROP TABLE IF EXISTS Big");
                Q.exec("DROP TABLE IF EXISTS bench_meta");
                Ok = Q.exec("BEGIN");
                for (const QString& Statement : Build) Ok = Ok && Q.exec(Statement);
                Ok = Ok && Q.exec("CREATE TABLE bench_meta (rows INTEGER)") &&
                     Q.exec(QString("INSERT INTO bench_meta VALUES (%1)").arg(Rows)) && Q.exec("COMMIT");
                if (!Ok) std::fprintf(stderr, "building failed: %s\n", qPrintable(Q.lastError().text()));
            }
        }
    }
    QSqlDatabase::removeDatabase(Conn);
    return Ok;
}

const char* const Counter = "WITH RECURSIVE C(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM C WHERE x < %1) ";

} // namespace

bool EnsureBenchTable(const QString& File, qint64 Rows)
{
    return EnsureBuiltTable(File, "bench-build", Rows, "rows",
                            QStringList{"CREATE TABLE Big (id INTEGER PRIMARY KEY, name VARCHAR(24), amount REAL, day DATE)",
                             QString(Counter) + "INSERT INTO Big SELECT x, 'name ' || x, x * 0.25, "
                                                "date('2000-01-01', '+' || (x % 9000) || ' days') FROM C"}
                                .replaceInStrings("%1", QString::number(Rows)));
}

QString WideTableFile()
{
    return BenchCacheDir() + "/wide-1m.sqlite";
}

bool EnsureWideBenchTable(const QString& File, qint64 Rows)
{
    return EnsureBuiltTable(
        File, "bench-build-wide", Rows, "rows",
        QStringList{"CREATE TABLE Big (id INTEGER PRIMARY KEY, name VARCHAR(24), city VARCHAR(24), "
                    "street VARCHAR(32), amount REAL, price REAL, qty INTEGER, day DATE, due DATE, "
                    "code VARCHAR(12), note VARCHAR(40), state VARCHAR(12))",
                    QString(Counter) + "INSERT INTO Big SELECT x, 'name ' || x, 'city ' || (x % 977), "
                                       "(x % 311) || ' long street name', x * 0.25, x * 1.5, x % 1000, "
                                       "date('2000-01-01', '+' || (x % 9000) || ' days'), "
                                       "date('2001-01-01', '+' || (x % 7000) || ' days'), 'C-' || (x % 99991), "
                                       "'a note of some length ' || x, 'state ' || (x % 7) FROM C"}
            .replaceInStrings("%1", QString::number(Rows)));
}

QString SortedTableFile()
{
    return BenchCacheDir() + "/sorted-10m.sqlite";
}

bool EnsureSortedBenchTable(const QString& File, qint64 Rows)
{
    // 48271 is prime and so shares no factor with a row count of powers of
    // 2 and 5: x * 48271 % Rows runs through every id.
    return EnsureBuiltTable(
        File, "bench-build-sorted", Rows, "sorted rows",
        QStringList{"CREATE TABLE Big (id INTEGER PRIMARY KEY, name VARCHAR(24), amount REAL, day DATE, note TEXT)",
                    QString(Counter) +
                        "INSERT INTO Big SELECT x, 'name ' || (x * 48271 % %1), x * 0.25, "
                        "date('2000-01-01', '+' || (x % 9000) || ' days'), "
                        "CASE WHEN x % 1000 = 500 THEN 'a quick brown fox ' || x ELSE 'note ' || x END FROM C",
                    "CREATE INDEX Big_name ON Big (name)"}
            .replaceInStrings("%1", QString::number(Rows)));
}
