// The system clipboard as plain text. Controls copy and paste through it
// rather than through Qt, so that code above the toolkit stays free of Qt.
#pragma once

#include <string>

// Text in and out of the clipboard, converted between UTF-8 and Qt's strings.
class TClipboard {
public:
    // The clipboard's text in UTF-8; empty when it holds no text.
    std::string AsText() const;
    // Replaces what the clipboard holds by Value.
    void SetAsText(const std::string& Value);
    // Whether the clipboard holds text.
    bool HasText() const;
};

// The one clipboard of the application (needs the application object).
TClipboard* Clipboard();
