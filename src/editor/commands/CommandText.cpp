#include "editor/commands/CommandText.h"

#include "core/UserData.h"

#include <cctype>

namespace hv::editor {

std::string toLower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string iconLabel(const char* icon, const char* text) {
    return std::string(icon) + "  " + text;
}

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
    size_t start = rest.find_first_not_of(' ');
    result.rest = start == std::string::npos ? std::string() : rest.substr(start);
    return result;
}

} // namespace hv::editor
