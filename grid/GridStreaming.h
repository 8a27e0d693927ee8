// Form-description support of the grid classes: their published properties,
// defaults and stored rules in the toolkit's streaming registry.
#pragma once

// Registers TGridView, TGridColumn, TGridRows, TGridFixed, TGridHeader,
// TGridHeaderSection, TGridScrollBar (and their TCustom bases, which the
// data-aware classes derive from), together with the toolkit's control
// classes they build on. Call it once before reading or writing a
// description that holds a grid; calling it again does no harm.
void RegisterGridClasses();
