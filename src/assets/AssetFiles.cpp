/*
 * Gives asset handlers their file access: bounded whole-file reads, whole-file replacement, and
 * the splitting of path names. Reading reports failure as an empty optional and writing as false,
 * while making folders throws.
 */
#include "assets/AssetFiles.h"

#include "core/FileReplace.h"
#include "core/WholeFile.h"

#include <system_error>

namespace hv::compiler {

namespace fs = std::filesystem;

std::optional<std::string> readAssetFile(const fs::path& path, uint64_t maxSize) {
    // Opening a FIFO or a device would wait for a writer or read without end.
    std::error_code error;
    if (!fs::is_regular_file(fs::status(path, error)) || error)
        return std::nullopt;
    // Checked before reading so that an oversized file is never loaded. The size is tested again
    // afterwards because the file may grow in between.
    const uintmax_t size = fs::file_size(path, error);
    if (error || size > maxSize)
        return std::nullopt;
    WholeFile file = readWholeFile(path);
    if (!file.opened || !file.complete || file.bytes.size() > maxSize)
        return std::nullopt;
    return std::move(file.bytes);
}

namespace {

std::string_view lastComponent(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string_view fileStem(std::string_view path) {
    const std::string_view name = lastComponent(path);
    // Without a dot rfind gives npos and the whole name is kept; "a/b.c.pcx" gives "b.c".
    return name.substr(0, name.rfind('.'));
}

std::string_view fileExtension(std::string_view path) {
    // Dropping the folders first keeps a dot in a folder name from counting: "v1.2/readme" has no
    // extension.
    const std::string_view name = lastComponent(path);
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

void makeParentFolders(const fs::path& file) {
    // A bare file name has no folder to make.
    if (file.has_parent_path())
        fs::create_directories(file.parent_path());
}

bool writeAssetFile(const fs::path& file, std::string_view bytes) {
    return replaceFile(file, bytes);
}

} // namespace hv::compiler
