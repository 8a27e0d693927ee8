// String helpers with the locale's rules, and the exit procedures that
// modules register for the toolkit's shutdown.
#pragma once

#include <functional>
#include <string>

// Locale-aware comparison of UTF-8 strings: < 0, 0 or > 0. AnsiCompareStr
// tells letter case apart, AnsiCompareText does not.
int AnsiCompareStr(const std::string& S1, const std::string& S2);
int AnsiCompareText(const std::string& S1, const std::string& S2);
// Letter case conversion by the locale's rules (every script, not only ASCII).
std::string AnsiUpperCase(const std::string& S);
std::string AnsiLowerCase(const std::string& S);

// Equality of names (components, classes, properties, fields) without regard
// to the letter case of ASCII letters.
bool SameText(const std::string& A, const std::string& B);

// The number of code points of a UTF-8 text: its length as a user counts
// characters, and an edit's caret positions.
int Utf8Length(const std::string& S);

// Registers a procedure that runs once at shutdown. Procedures run in the
// reverse order of their registration, from RunExitProcs or, if nobody calls
// it, when the program exits.
void AddExitProc(std::function<void()> Proc);
// Runs and forgets every registered procedure; later registrations run at
// the next call (or at program exit).
void RunExitProcs();
