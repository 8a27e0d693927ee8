// Search by typing in a list: the characters typed in quick succession make
// a prefix the list looks its items up by. The grid's pick list and the
// lookup list of the data-aware controls search alike; each owns its prefix
// and its clock and only decides what finding an item means.
#pragma once

#include <string>

// Takes one typed character into a list's prefix. Backspace and Escape
// forget the prefix; any other printable character extends it, after
// forgetting a prefix older than two seconds, up to 32 characters (code
// points). Returns true when Key extended the search, so that the caller
// looks the prefix up and consumes the key; false for any other key, which
// the caller lets through.
bool TypeListSearch(std::string& Text, unsigned& Time, char32_t Key);
