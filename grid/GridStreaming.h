// Form-description support of the grid classes: their published properties,
// defaults and stored rules in the toolkit's streaming registry.
#pragma once

// Registers TGridView, TGridColumn, TGridRows, TGridFixed, TGridHeader,
// TGridHeaderSection, TGridScrollBar (and their TCustom bases, which the
// data-aware classes derive from), together with the toolkit's control
// classes they build on. The library runs it itself before the first
// description is read or written; calling it again does no harm.
void RegisterGridClasses();
