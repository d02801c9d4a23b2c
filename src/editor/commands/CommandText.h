#pragma once

#include <filesystem>
#include <span>
#include <sstream>
#include <string>

namespace hv::editor {

// A copy with every byte passed through tolower (ASCII letters only in the POSIX locale); the editor's
// case-insensitive matching of actor, preset and key names.
std::string toLower(const std::string& text);

// The label of a menu item, button or tab: the icon glyph, two spaces, the text.
std::string iconLabel(const char* icon, const char* text);

// The UTF-8 text of one icon font code point, for iconLabel.
std::string iconGlyph(unsigned codepoint);

// The "Maps" directory under the user data directory; not created here.
std::filesystem::path userMapsDirectory();

// One command line: the first word by stream extraction, and the rest of the line after it (up to the
// first newline) with its leading ' ' removed, tabs kept.
struct CommandLine {
    std::string verb;
    std::string rest;
};
CommandLine splitCommandLine(const std::string& line);

// Reads the next argument of a verb by stream extraction. A missing one keeps the default; a malformed
// one reads as 0 and fails the stream, so that every later argument keeps its default too.
template <typename T> T readArgument(std::istringstream& in, T fallback) {
    if (!in)
        return fallback;
    in >> std::ws;
    if (in.eof())
        return fallback;
    T value{};
    in >> value;
    return in.fail() ? T{} : value;
}

// Reads the next number argument as readArgument does for a double, except that a word strtod reads whole
// as not-a-number or an infinity ("nan", "inf", "-infinity") gives that value rather than a malformed 0:
// for the verbs that refuse such values and say so.
double readNumberArgument(std::istringstream& in, double fallback);

// Reads numbers as readNumberArgument does (a missing one is 0) into floats. False when one is not a finite
// float (not a number, an infinity, or beyond the float range), with the refusal "<verb>: <value> is not a
// finite number".
bool readFiniteFloats(std::istringstream& in, std::span<float> out, const std::string& verb, std::string& refusal);

// The status refusing a size the geometry cannot hold (not a number above 0 and at most the world
// extent): "<owner>: <name> <size> must be > 0 and ≤ <extent>"; empty for a size it can.
std::string worldSizeRefusal(const std::string& owner, const std::string& name, double size);

} // namespace hv::editor
