/*
 * Replaces a package file by writing a complete temporary file next to it and renaming that over
 * the target, so a failed write leaves the old target untouched.
 */
#include "package/PackageFileOutput.h"

#include "core/FileReplace.h"

#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace hv {

std::filesystem::path temporaryPackagePath(const std::filesystem::path& target) {
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    return temporary;
}

void writePackageBytes(const std::filesystem::path& target, const std::vector<uint8_t>& bytes) {
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    const std::filesystem::path temporary = temporaryPackagePath(target);
    // O_TRUNC discards the content of a temporary left by an earlier failure.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::runtime_error("cannot write " + temporary.string());
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A rename that lands before the data reaches the disk could leave an empty target after a crash.
    bool written = writeAllBytes(fd, view) && ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released even when the write
    // or fsync failed.
    written = ::close(fd) == 0 && written;
    if (!written)
        throw std::runtime_error("write failed for " + temporary.string());
    std::filesystem::rename(temporary, target);
}

} // namespace hv
