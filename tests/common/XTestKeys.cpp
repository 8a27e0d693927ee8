#include "XTestKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

std::vector<std::string> Split(const std::string& Chord)
{
    std::vector<std::string> Parts;
    size_t Start = 0;
    for (;;) {
        const size_t Plus = Chord.find('+', Start);
        Parts.push_back(Chord.substr(Start, Plus == std::string::npos ? std::string::npos : Plus - Start));
        if (Plus == std::string::npos) return Parts;
        Start = Plus + 1;
    }
}

} // namespace

bool TypeThroughXServer(const std::vector<std::string>& Keys, std::string& Problem)
{
    Display* D = XOpenDisplay(nullptr);
    if (D == nullptr) {
        Problem = "the X display cannot be opened";
        return false;
    }
    int EventBase = 0, ErrorBase = 0, Major = 0, Minor = 0;
    bool Ok = XTestQueryExtension(D, &EventBase, &ErrorBase, &Major, &Minor) != 0;
    if (!Ok) Problem = "the X server has no XTEST extension";
    // Every key code first, so that nothing is sent for a sequence that
    // cannot be typed whole.
    std::vector<std::vector<KeyCode>> Codes;
    for (const std::string& Chord : Keys) {
        if (!Ok) break;
        std::vector<KeyCode> Chord_;
        for (const std::string& Name : Split(Chord)) {
            const KeySym Sym = XStringToKeysym(Name.c_str());
            const KeyCode Code = Sym == NoSymbol ? 0 : XKeysymToKeycode(D, Sym);
            if (Code == 0) {
                Problem = "no key code for '" + Name + "'";
                Ok = false;
                break;
            }
            Chord_.push_back(Code);
        }
        Codes.push_back(Chord_);
    }
    if (Ok) {
        for (const std::vector<KeyCode>& Chord : Codes) {
            for (KeyCode C : Chord) XTestFakeKeyEvent(D, C, True, CurrentTime);
            for (auto It = Chord.rbegin(); It != Chord.rend(); ++It) XTestFakeKeyEvent(D, *It, False, CurrentTime);
        }
        // One flush for the whole sequence: the server gets it in one go.
        XSync(D, False);
    }
    XCloseDisplay(D);
    return Ok;
}

std::vector<std::string> KeysOf(const std::string& Word)
{
    std::vector<std::string> Keys;
    for (char C : Word) Keys.emplace_back(1, C);
    return Keys;
}
