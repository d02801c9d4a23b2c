// Replays every file of the given directories (or the given files) through the
// named fuzz entry point once: the fixtures that a fuzzer found stay regression tests.
// A path that does not exist, a directory without a single file or a file that
// cannot be read fails the run, so that a lost corpus cannot pass unnoticed.
#include "replay/ReplayEntries.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace {

using Run = int (*)(const uint8_t* data, size_t size);

const ReplayEntry* entryNamed(const char* name) {
    for (size_t i = 0; i < replayEntryCount; ++i)
        if (std::strcmp(replayEntries[i].name, name) == 0)
            return &replayEntries[i];
    return nullptr;
}

bool replayFile(Run run, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return true;
}

// Replays the path's inputs; false, with a message, when there are none or one cannot be read.
bool replayPath(Run run, const std::filesystem::path& path, int& count) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        int found = 0;
        bool ok = true;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
            if (entry.is_regular_file()) {
                ok = replayFile(run, entry.path()) && ok;
                ++found;
            }
        }
        if (found == 0) {
            std::fprintf(stderr, "replay: no input files in %s\n", path.c_str());
            return false;
        }
        count += found;
        return ok;
    }
    if (std::filesystem::is_regular_file(path, error)) {
        ++count;
        return replayFile(run, path);
    }
    std::fprintf(stderr, "replay: no such input file or directory: %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <entry point> <input file or corpus directory>...\n", argv[0]);
        return 2;
    }
    const ReplayEntry* entry = entryNamed(argv[1]);
    if (!entry) {
        std::fprintf(stderr, "replay: no entry point named %s; the entry points are:\n", argv[1]);
        for (size_t i = 0; i < replayEntryCount; ++i)
            std::fprintf(stderr, "  %s\n", replayEntries[i].name);
        return 2;
    }
    int count = 0;
    bool ok = true;
    for (int i = 2; i < argc; ++i)
        ok = replayPath(entry->run, argv[i], count) && ok;
    std::printf("replayed %d inputs\n", count);
    return ok ? 0 : 1;
}
