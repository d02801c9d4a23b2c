#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <string>
#include <string_view>

// The pieces of T3D text that the writer and the reader share: the vector form, the words of structure
// lines, the keywords and attributes of polygon lists, and lenient integers.
namespace hv {

// "%+013.6f,%+013.6f,%+013.6f": explicit sign, zero-padded, six decimals, in the C locale.
std::string formatT3DVector(float x, float y, float z);

// The first number as strtod reads it, the second after the first comma, the third after the next one;
// a missing component is 0.
Vector parseT3DVector(std::string_view text);

// The value of a key such as "Class=" found without letter case at the start of a word (the line's start
// or after white space; the first such place wins), up to the next white space; empty when absent.
std::string t3dLineValue(std::string_view line, std::string_view key);

// Trims the line; when it then starts with the word (without letter case) followed by white space or its
// end, moves past the word and the white space after it and returns true; otherwise leaves it unchanged.
bool consumeT3DWord(std::string_view& line, std::string_view word);

// The two words of a structure line ("Begin" "Actor"), with any white space between them; on a match the
// line is left at the rest after them.
bool consumeT3DPair(std::string_view& line, std::string_view first, std::string_view second);

// The polygon-list form: skips spaces and tabs; when the upper-cased text starts with the keyword (given
// in upper case) and no letter, digit or "_" follows, moves past it and the spaces and tabs after it.
bool consumePolyKeyword(std::string_view& line, std::string_view keyword);

// Finds the key (given in upper case) anywhere in the upper-cased line; the value runs from after it to
// the next space, tab, CR, LF, "," or ")". True when the key was found (the value may be empty).
bool polyLineValue(std::string_view line, std::string_view key, std::string& out);

// An optional sign and the decimal digits after it as a 64-bit value that saturates instead of wrapping;
// 0 when no digit follows. Anything after the digits is ignored.
int64_t parseT3DInteger(std::string_view text);

// The low 32 bits of parseT3DInteger: flags written as signed decimals read back as the same bits.
uint32_t parseT3DBits(std::string_view text);

// The text without leading and trailing blanks, tabs, CRs, LFs, vertical tabs and form feeds.
std::string_view trimT3D(std::string_view text);

} // namespace hv
