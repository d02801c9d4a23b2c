// Replays every file of the given directories (or the given files) through a
// fuzz entry point once: the fixtures that a fuzzer found stay regression tests.
// A path that does not exist, a directory without a single file or a file that
// cannot be read fails the run, so that a lost corpus cannot pass unnoticed.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool replayFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return true;
}

// Replays the path's inputs; false, with a message, when there are none or one cannot be read.
bool replayPath(const std::filesystem::path& path, int& count) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        int found = 0;
        bool ok = true;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
            if (entry.is_regular_file()) {
                ok = replayFile(entry.path()) && ok;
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
        return replayFile(path);
    }
    std::fprintf(stderr, "replay: no such input file or directory: %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <input file or corpus directory>...\n", argv[0]);
        return 2;
    }
    int count = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i)
        ok = replayPath(argv[i], count) && ok;
    std::printf("replayed %d inputs\n", count);
    return ok ? 0 : 1;
}
