/*
 * Reads the load-game slot out of a map URL and chooses the stored level file that the next map
 * load takes.
 */
#include "world/SavedLevels.h"

#include "world/SaveDirectories.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace hv::savegame {

bool parseLoadGameOption(const std::string& url, int& slot) {
    const size_t question = url.find('?');
    if (question == std::string::npos)
        return false;
    // The '?' stays in the text because the key begins with it.
    std::string options = url.substr(question);
    for (char& c : options)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    static constexpr std::string_view key = "?loadgame=";
    const size_t at = options.find(key);
    if (at == std::string::npos)
        return false;
    const long number = std::strtol(options.c_str() + at + key.size(), nullptr, 10);
    // Matters where long is wider than int: 3000000000 becomes 2147483647.
    slot = static_cast<int>(number < INT_MIN ? INT_MIN : number > INT_MAX ? INT_MAX : number);
    return true;
}

bool setPendingSavedLevel(const std::string& url) {
    const std::filesystem::path file = currentSaveDirectory() / (mapBaseName(url) + ".hvs");
    // With an error code, a failed file query counts as no file instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) {
        setPendingLevelFile(file);
        return true;
    }
    // Clears an earlier choice, which this map's load would otherwise take.
    setPendingLevelFile({});
    return false;
}

} // namespace hv::savegame
