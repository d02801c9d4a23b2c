/*
 * Points descriptor 2 at a temporary file and restores it on destruction, so output that bypasses
 * stdio is caught too.
 */
#include "support/StderrCapture.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace hv::test {

StderrCapture::StderrCapture() {
    // Text buffered earlier still belongs to the old destination.
    std::fflush(stderr);
    char path[] = "/tmp/hv-stderr-XXXXXX";
    captureFd_ = mkstemp(path);
    if (captureFd_ < 0)
        throw std::runtime_error("cannot create stderr capture file");
    // The open descriptor keeps the file usable without its name.
    unlink(path);
    savedFd_ = dup(2);
    dup2(captureFd_, 2);
}

StderrCapture::~StderrCapture() {
    std::fflush(stderr);
    dup2(savedFd_, 2);
    close(savedFd_);
    close(captureFd_);
}

std::string StderrCapture::text() const {
    std::fflush(stderr);
    std::string out;
    char buffer[4096];
    off_t offset = 0;
    for (;;) {
        // Reads by position, because moving the offset shared with descriptor 2 would misplace
        // later writes.
        ssize_t n = pread(captureFd_, buffer, sizeof buffer, offset);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<size_t>(n));
        offset += n;
    }
    return out;
}

} // namespace hv::test
