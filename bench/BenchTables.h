// The benchmark tables shared by the benchmarks of the dataset and the
// data-aware grid: built once into a cache folder outside the repository
// ($XDG_CACHE_HOME/gridlib-bench or ~/.cache/gridlib-bench; GRIDLIB_BENCH_DIR
// overrides it), table Big (id INTEGER PRIMARY KEY, name, amount, day) with
// a row count the file records, so every benchmark reads the same file.
#pragma once

#include <QString>

#include <QtGlobal>

// The cache folder, created when missing.
QString BenchCacheDir();
// The 10,000,000-row and 1,000,000-row files.
QString BigTableFile();
QString MidTableFile();
// Makes File hold table Big with Rows records unless it already does; false
// (with a message on stderr) when it cannot.
bool EnsureBenchTable(const QString& File, qint64 Rows);
// The 1,000,000-row file whose table Big has an id and eleven more columns
// (texts, numbers, dates), as wide together as a 1920-pixel window.
QString WideTableFile();
bool EnsureWideBenchTable(const QString& File, qint64 Rows);
// The 10,000,000-row file of the sorted and filtered benchmarks: table Big
// as above plus a text column note, not indexed, that holds "fox" in one
// record of 1,000; name is a permutation of the ids ("name 4827100"...), so
// name order is not key order, and it has an index (Big_name).
QString SortedTableFile();
bool EnsureSortedBenchTable(const QString& File, qint64 Rows);
// The process's resident memory now, in KiB; -1 when unknown.
long RssKiB();
