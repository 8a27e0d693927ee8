#include "dataset/DatasetStreaming.h"

#include "dataset/DataSource.h"
#include "dataset/Table.h"
#include "toolkit/Streaming.h"

void RegisterDatasetClasses()
{
    TStreamRegistry& R = StreamRegistry();
    // Active comes first in stream order on purpose: a table read from a
    // description only notes it and opens in Loaded, after its names are
    // read (see TDataSet::SetActive), so the order of the properties never
    // decides whether it can open.
    R.RegisterClass<TTable>("TTable", "TComponent")
        .Boolean("Active", &TTable::Active, &TTable::SetActive, false)
        .String("DatabaseName", &TTable::DatabaseName, &TTable::SetDatabaseName)
        .String("TableName", &TTable::TableName, &TTable::SetTableName)
        .Boolean("ReadOnly", &TTable::ReadOnly, &TTable::SetReadOnly, false);
    R.RegisterClass<TDataSource>("TDataSource", "TComponent")
        .Boolean("AutoEdit", &TDataSource::AutoEdit, &TDataSource::SetAutoEdit, true)
        .Reference<TDataSet>("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet)
        .Boolean("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled, true);
}
