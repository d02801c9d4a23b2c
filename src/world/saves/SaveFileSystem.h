#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace hv::savegame {

// The file operations that replace and remove save slots, through which tests make them fail; each
// reports an error as the std::filesystem call of its name does.
struct SaveFileSystem {
    std::uintmax_t (*removeAll)(const std::filesystem::path& path, std::error_code& code);
    void (*rename)(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& code);
    bool (*copyFile)(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::error_code& code);
};

// The process-wide operations, the std::filesystem ones unless a test replaced them.
SaveFileSystem& saveFileSystem();
// The std::filesystem operations (copies overwrite).
SaveFileSystem standardSaveFileSystem();

} // namespace hv::savegame
