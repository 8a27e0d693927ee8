// Form-description support of the inspector: its published properties with
// their defaults and stored rules in the toolkit's streaming registry.
#pragma once

// Registers TCustomInspector and TInspector, together with the grid and
// control classes they build on. Call it once before reading or writing a
// description that holds an inspector; calling it again does no harm.
void RegisterInspectorClasses();
