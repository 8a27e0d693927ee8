// Keys typed through the X server's test extension (XTEST), as a fast
// typist, a barcode scanner or an input tool sends them: every press and
// release of the sequence is queued on the server with no pause and flushed
// at once, so that the program reads them as one burst from its connection.
// Declared apart from the X headers, whose macros would clash with Qt's.
#pragma once

#include <string>
#include <vector>

// Presses and releases each key of Keys, named as X names its key symbols
// ("k", "Return", "Down"); "Alt_L+Down" holds the keys before the last one
// down around it. Uses the display in DISPLAY. False, with Problem set,
// when there is no display, no XTEST or a key without a key code.
bool TypeThroughXServer(const std::vector<std::string>& Keys, std::string& Problem);

// The keys of a word, one a character (letters and digits).
std::vector<std::string> KeysOf(const std::string& Word);
