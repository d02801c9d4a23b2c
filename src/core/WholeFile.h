#pragma once

#include <filesystem>
#include <string>

namespace hv {

struct WholeFile {
    bool opened = false;   // the path could be opened for reading
    bool complete = false; // read to its end without an error
    std::string bytes;     // everything read before the end or the error
};

// Reads a file whole in binary. A directory opens but does not read, so it
// comes back opened and incomplete; nothing here throws on a read error.
WholeFile readWholeFile(const std::filesystem::path& path);

} // namespace hv
