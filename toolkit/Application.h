// Start-up of the toolkit: the one Qt application object of the process.
#pragma once

// Creates the toolkit's Qt application when none exists yet. Headless selects
// Qt's offscreen platform unless QT_QPA_PLATFORM names another one, so tests
// and screenshot runs need no display. argc and argv must outlive the
// application (Qt keeps references to them).
void InitToolkit(int& argc, char** argv, bool Headless);

// True once InitToolkit has run.
bool ToolkitInitialized();
