// Text to number conversions with the toolkit's conversion error.
#pragma once

#include <cstdint>
#include <string>

// Reads a 32-bit signed integer: optional blanks, an optional sign, then
// decimal digits or a hexadecimal number after "$" or "0x"; nothing may
// follow. False (Value unchanged) for anything else, an overflow included.
bool TryStrToInt(const std::string& S, int32_t& Value);
// As TryStrToInt; raises EConvertError "'S' is not a valid integer value"
// when S is not one.
int32_t StrToInt(const std::string& S);
