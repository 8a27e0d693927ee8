// Form-description support of the data-aware grid classes.
#pragma once

// Registers TDBGridView (and TCustomDBGridView), TDBGridColumn,
// TDBGridColumns, TDBGridRows, TDBGridFixed and TDBGridScrollBar, together
// with the plain grid's and the dataset's classes they build on. Call it
// before reading or writing a description that holds a data-aware grid;
// calling it again does no harm.
void RegisterDBGridClasses();
