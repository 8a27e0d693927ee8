// The viewer's "N records" text: how many records the grid can show.
//
// Without a filter that is the table's count ("10,000,000 records"), which
// the table keeps up to date through its own posts and deletes. Under a
// filter it is the count of the matching records beside the table's
// ("1,234 of 10,000,000 records"). Counting under a filter reads every
// record the filter has to look at, so it runs as a long read: the windows
// keep painting and Escape stops it (see dataset/LongRead.h). A stopped
// count is said to be stopped; no number stands in for it, since any
// number shown then would be wrong.
#pragma once

#include "dataset/LongRead.h"
#include "dataset/Table.h"

#include <QLocale>
#include <QString>

namespace sqliteview {

// What the count line says while the count under a filter runs.
inline QString CountingText(int TableRecords)
{
    return QString("counting the matching records of %L1... Escape stops").arg(TableRecords);
}

// The text for Table as it is shown now. TableRecords: the table's own
// count, as last known without a filter (it is not counted again: a whole
// table's count cannot be stopped). Counts under the filter unless the
// table kept its count since the filter was set; a database error
// propagates.
inline QString RecordCountText(TTable& Table, int TableRecords)
{
    if (Table.Filter().empty())
        return QString("%L1 records").arg(Table.RecordCountKept() ? Table.KeptRecordCount() : TableRecords);
    try {
        const int Matching = Table.KeptRecordCount();
        return QString("%L1 of %L2 records").arg(Matching).arg(TableRecords);
    } catch (const EDatabaseStopped&) {
        return QString("count stopped (Escape); the table has %L1 records").arg(TableRecords);
    }
}

} // namespace sqliteview
