/*
 * Picks the user's data directory from environment variables and tries to create it.
 */
#include "core/UserData.h"

#include <cstdlib>

namespace hv {

std::filesystem::path userDataHome() {
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty XDG_DATA_HOME counts as unset.
    if (xdg && *xdg)
        base = xdg;
    else if (home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = std::filesystem::temp_directory_path();

    std::filesystem::path dir = base / "halvan";
    std::error_code ignored;
    // The error_code overload reports failure without throwing a filesystem_error.
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

} // namespace hv
