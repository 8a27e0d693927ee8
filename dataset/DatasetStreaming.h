// Form-description support of the dataset classes: TTable and TDataSource
// with their published properties and defaults in the toolkit's streaming
// registry.
#pragma once

// Registers TTable (Active, DatabaseName, TableName, ReadOnly) and
// TDataSource (DataSet, Enabled, AutoEdit). Call it before reading or
// writing a description that holds them; calling it again does no harm.
void RegisterDatasetClasses();
