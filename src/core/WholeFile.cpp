/*
 * Reads through a POSIX descriptor in 64 KiB chunks and reports failure in the result's flags.
 */
#include "core/WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace hv {

WholeFile readWholeFile(const std::filesystem::path& path) {
    WholeFile file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return file;
    file.opened = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt a read before any data arrives, so this case retries.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            file.complete = n == 0;
            break;
        }
        file.bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return file;
}

} // namespace hv
