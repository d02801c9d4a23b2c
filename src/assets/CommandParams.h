#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reading asset command lines: command words first, then KEY=value parameters in any order. Keys are
// passed with their '=' ("FILE=") and found ASCII case-insensitively anywhere in the text, the first
// occurrence winning even inside a longer key or another value. Nothing here throws or reports; a
// parameter function leaves its output alone when the key is absent.
namespace hv::compiler {

// The text after the first occurrence of the key, to the end.
bool findParam(std::string_view text, std::string_view key, std::string_view& rest);

// Consumes the blanks before the word (even when it then fails), the word and the blanks after it. A
// letter or digit right after the word refuses it.
bool takeCommandWord(std::string_view& cursor, std::string_view word);

// A quoted value up to the next quote (or the end), else up to the first blank, CR, LF, tab or comma.
bool parseStringParam(std::string_view text, std::string_view key, std::string& out);
// The leading decimal number after the key, as strtol / strtod read it (0 when there is none).
bool parseIntParam(std::string_view text, std::string_view key, int32_t& out);
bool parseFloatParam(std::string_view text, std::string_view key, float& out);
// Writes the low 8 bits whenever the key is present, but reports the key found only for a non-zero
// value or for a zero whose text starts with a digit.
bool parseByteParam(std::string_view text, std::string_view key, uint8_t& out);
// True for "On", "True" or "1" in any case, false for any other value.
bool parseBoolParam(std::string_view text, std::string_view key, bool& out);

} // namespace hv::compiler
