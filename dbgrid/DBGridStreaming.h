// Form-description support of the data-aware grid classes.
#pragma once

// Registers TDBGridView (and TCustomDBGridView), TDBGridColumn,
// TDBGridColumns, TDBGridRows, TDBGridFixed and TDBGridScrollBar, together
// with the plain grid's and the dataset's classes they build on. The
// library runs it itself before the first description is read or written;
// calling it again does no harm.
void RegisterDBGridClasses();
