/*
 * Turns command text into words and numbers, and builds some of the editor's labels, paths and
 * refusal texts. A line is first split into verb and rest; a verb handler then wraps the rest in a
 * stream and reads its arguments in order. The stream's state links those reads: after a malformed
 * argument the fail bit stays set, and later reads return their defaults.
 */
#include "editor/commands/CommandText.h"

#include "core/UserData.h"
#include "geometry/WorldExtent.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace hv::editor {

std::string toLower(const std::string& text) {
    std::string lower = text;
    // tolower is defined only for unsigned char values and EOF, so bytes above 0x7F are cast
    // before the call.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string iconLabel(const char* icon, const char* text) {
    return std::string(icon) + "  " + text;
}

// Forms one to three bytes, so the code point must be at most 0xFFFF. For example, 0xF0C7 becomes
// EF 83 87.
std::string iconGlyph(unsigned codepoint) {
    std::string glyph;
    if (codepoint < 0x80) {
        glyph += static_cast<char>(codepoint);
    } else if (codepoint < 0x800) {
        glyph += static_cast<char>(0xC0 | (codepoint >> 6));
        glyph += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else {
        glyph += static_cast<char>(0xE0 | (codepoint >> 12));
        glyph += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        glyph += static_cast<char>(0x80 | (codepoint & 0x3F));
    }
    return glyph;
}

std::filesystem::path userMapsDirectory() {
    return userDataHome() / "Maps";
}

CommandLine splitCommandLine(const std::string& line) {
    std::istringstream in(line);
    CommandLine result;
    in >> result.verb;
    std::string rest;
    std::getline(in, rest);
    // For "grid  32 1" the remainder is "  32 1" and rest becomes "32 1". A remainder of spaces
    // alone finds nothing and gives an empty rest.
    size_t start = rest.find_first_not_of(' ');
    result.rest = start == std::string::npos ? std::string() : rest.substr(start);
    return result;
}

double readNumberArgument(std::istringstream& in, double fallback) {
    if (!in)
        return fallback;
    in >> std::ws;
    // Skipping whitespace first separates a missing argument from a malformed one: at the end of
    // the text nothing is left to parse.
    if (in.eof())
        return fallback;
    const std::streampos start = in.tellg();
    double value = 0;
    if (in >> value)
        return value;
    // The fail bit has to be cleared before seekg, which does nothing on a failed stream; the same
    // word is then read again as text.
    in.clear();
    in.seekg(start);
    std::string word;
    in >> word;
    char* end = nullptr;
    const double special = std::strtod(word.c_str(), &end);
    // The end pointer must reach the terminator, so "inf" passes and "infx" does not. A number too
    // large for a double, such as 1e999, also comes back here as an infinity.
    if (end != word.c_str() && *end == '\0' && (std::isnan(special) || std::isinf(special)))
        return special;
    // Sets again the failure that clear() removed, so that later arguments keep their defaults.
    in.setstate(std::ios::failbit);
    return 0;
}

bool readFiniteFloats(std::istringstream& in, std::span<float> out, const std::string& verb, std::string& refusal) {
    for (float& value : out) {
        const double read = readNumberArgument(in, 0.0);
        value = static_cast<float>(read);
        // The narrowed float is tested but the double is printed, so 1e39 is reported as 1e+39.
        // Elements before the refused one have already been written.
        if (!std::isfinite(value)) {
            char text[64];
            std::snprintf(text, sizeof text, "%g is not a finite number", read);
            refusal = verb + ": " + text;
            return false;
        }
    }
    return true;
}

std::string worldSizeRefusal(const std::string& owner, const std::string& name, double size) {
    if (isWorldSize(size))
        return {};
    char value[64];
    std::snprintf(value, sizeof value, "%g must be > 0 and \xE2\x89\xA4 %g", size, static_cast<double>(worldExtent));
    return owner + ": " + name + " " + value;
}

} // namespace hv::editor
