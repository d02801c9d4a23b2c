#include "core/Steam.h"

#include "core/WholeFile.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads one token from the position on: blanks are skipped; a token in double
// quotes runs to the closing quote, a backslash taking the next character
// literally; any other token is a run of non-blank characters. Nothing when
// the line has no further token or the quote is never closed.
std::optional<std::string> readToken(std::string_view line, size_t& pos) {
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    if (pos >= line.size())
        return std::nullopt;
    std::string token;
    if (line[pos] != '"') {
        while (pos < line.size() && !isBlank(line[pos]))
            token += line[pos++];
        return token;
    }
    ++pos;
    while (pos < line.size()) {
        char c = line[pos++];
        if (c == '"')
            return token;
        if (c == '\\') {
            if (pos >= line.size())
                break;
            c = line[pos++];
        }
        token += c;
    }
    return std::nullopt;
}

} // namespace

std::vector<std::filesystem::path> steamRoots() {
    const char* home = std::getenv("HOME");
    if (!home)
        return {};
    const std::filesystem::path h(home);
    return {
        h / "Library" / "Application Support" / "Steam",
        h / ".steam" / "steam",
        h / ".local" / "share" / "Steam",
        h / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam",
    };
}

std::vector<std::filesystem::path> steamLibraryFolders(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> libraries{root};
    const WholeFile list = readWholeFile(root / "steamapps" / "libraryfolders.vdf");
    const std::string_view text = list.bytes;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // A line cut short by a read error is not used.
        if (end == std::string_view::npos && !list.complete)
            break;
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        size_t pos = 0;
        const std::optional<std::string> key = readToken(line, pos);
        if (!key)
            continue;
        const std::optional<std::string> value = readToken(line, pos);
        if (value && *key == "path")
            libraries.emplace_back(*value);
    }
    return libraries;
}

} // namespace hv
