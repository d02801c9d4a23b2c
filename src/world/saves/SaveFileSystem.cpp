/*
 * Binds the table of replaceable file operations to std::filesystem's error_code overloads and
 * keeps one mutable copy for the process, so an assignment through the returned reference changes
 * what later callers run.
 */
#include "world/saves/SaveFileSystem.h"

namespace hv::savegame {

namespace fs = std::filesystem;

SaveFileSystem standardSaveFileSystem() {
    return {
        [](const fs::path& path, std::error_code& code) { return fs::remove_all(path, code); },
        [](const fs::path& from, const fs::path& to, std::error_code& code) { fs::rename(from, to, code); },
        [](const fs::path& from, const fs::path& to, std::error_code& code) {
            return fs::copy_file(from, to, fs::copy_options::overwrite_existing, code);
        },
    };
}

SaveFileSystem& saveFileSystem() {
    static SaveFileSystem operations = standardSaveFileSystem();
    return operations;
}

} // namespace hv::savegame
