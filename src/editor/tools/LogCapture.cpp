#include "editor/tools/LogCapture.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace hv::editor {

LogCapture::~LogCapture() {
    stop();
}

bool LogCapture::start() {
    if (savedStderrFd >= 0)
        return true;
    int ends[2];
    if (::pipe(ends) != 0)
        return false;
    // Without a copy of the old standard error nothing could be written through or restored.
    int saved = ::dup(2);
    if (saved < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    std::fflush(stderr);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    savedStderrFd = saved;
    // Descriptor 2 becomes the only reference to the write end, so restoring it ends the stream.
    ::dup2(ends[1], 2);
    ::close(ends[1]);
    readFd = ends[0];
    stopRequested = false;
    readerThread = std::thread([this] { readerLoop(); });
    return true;
}

void LogCapture::stop() {
    if (savedStderrFd < 0)
        return;
    std::fflush(stderr);
    ::dup2(savedStderrFd, 2);
    stopRequested.exchange(true);
    if (readerThread.joinable())
        readerThread.join();
    ::close(readFd);
    ::close(savedStderrFd);
    readFd = -1;
    savedStderrFd = -1;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex);
    capturedLines.clear();
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex);
    return capturedLines;
}

void LogCapture::append(const std::string& line) {
    std::lock_guard lock(mutex);
    capturedLines.push_back(line);
}

void LogCapture::readerLoop() {
    char buffer[4096];
    for (;;) {
        // Read before the wait: the thread ends only after a quiet wait that began with stop requested,
        // so everything written before the stop has been drained.
        bool stopping = stopRequested.load();
        pollfd ready{readFd, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0) {
            if (stopping)
                return;
            continue;
        }
        ssize_t got = readFunction ? readFunction(readFd, buffer, sizeof buffer)
                                   : ::read(readFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Nobody would drain the pipe any more: once it filled, every write to standard error would
            // block.
            ::dup2(savedStderrFd, 2);
            return;
        }
        if (got == 0)
            return;
        [[maybe_unused]] ssize_t written = ::write(savedStderrFd, buffer, static_cast<size_t>(got));
        splitChunk(buffer, static_cast<size_t>(got));
    }
}

void LogCapture::splitChunk(const char* bytes, size_t size) {
    std::lock_guard lock(mutex);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] == '\n') {
            capturedLines.push_back(std::move(pendingLine));
            pendingLine.clear();
        } else if (bytes[i] != '\r') {
            pendingLine.push_back(bytes[i]);
        }
    }
    if (capturedLines.size() > maxLines)
        capturedLines.erase(capturedLines.begin(),
                            capturedLines.begin() +
                                static_cast<std::ptrdiff_t>(capturedLines.size() - maxLines));
}

} // namespace hv::editor
