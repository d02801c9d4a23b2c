#pragma once

// The directory an entry point's inputs read and write their files in: made once per process, in memory
// (/dev/shm) where the system has one, and removed at exit. On a disk every file the code under test saves
// waits for its fsync, which took the mesh entry points nineteen twentieths of their time; a directory
// made and removed per input cost more again. Whatever an input writes, the next input writes anew before
// it reads it. Header-only: each entry point is its own program.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace hv::fuzz {

class ScratchDirectory {
public:
    ScratchDirectory() {
        std::error_code error;
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path parent =
            std::filesystem::is_directory(memory, error) ? memory : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "hv-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace hv::fuzz
