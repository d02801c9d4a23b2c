/*
 * Replaces a file by way of a temporary one. replaceFile settles the destination, gets a new file
 * from createTemporary, fills it through writeAllBytes and flushes it before the rename. A failure
 * after the temporary exists removes it again.
 */
#include "core/FileReplace.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace hv {

namespace {

// Opens a fresh file in the directory, named after the target so that a
// leftover from a crash can be told apart.
int createTemporary(const std::filesystem::path& destination, std::filesystem::path& tempPath) {
    static std::atomic<unsigned> counter{0};
    // The temporary must share the target's directory, since rename cannot cross file systems.
    const std::filesystem::path dir = destination.has_parent_path() ? destination.parent_path() : ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = dir / ("." + destination.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                          std::to_string(counter++));
        // O_EXCL refuses a name already taken, and only that error leads to another try with the
        // next counter value.
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool writeAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // After a short write of 4 out of 10 bytes, the next call starts at the fifth.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool replaceFile(const std::filesystem::path& target, std::string_view bytes) {
    if (target.empty())
        return false;
    std::error_code ec;
    std::filesystem::path destination = target;
    // Renaming onto the link itself would replace the link and leave its file untouched.
    if (std::filesystem::is_symlink(target, ec)) {
        destination = std::filesystem::weakly_canonical(target, ec);
        if (ec)
            return false;
    }

    // A file that could not be opened for writing in place is not replaced either.
    struct stat existing {};
    const bool exists = ::stat(destination.c_str(), &existing) == 0;
    if (exists && ::access(destination.c_str(), W_OK) != 0)
        return false;

    std::filesystem::path tempPath;
    int fd = createTemporary(destination, tempPath);
    if (fd < 0)
        return false;
    // The umask narrows the mode given to open, but not the one set by fchmod.
    if (exists)
        ::fchmod(fd, existing.st_mode & 07777);

    bool ok = writeAllBytes(fd, bytes) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tempPath.c_str(), destination.c_str()) == 0;
    if (!ok)
        ::unlink(tempPath.c_str());
    return ok;
}

} // namespace hv
