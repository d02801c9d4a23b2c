#pragma once

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hv::editor {

// Turns the process's standard error into the editor's log: descriptor 2 becomes a pipe whose reader
// thread writes every byte through to the standard error saved at start and splits the same bytes into
// lines (carriage returns dropped, the newest 10000 kept). The reader holds this object's address, so
// it never moves while capturing.
class LogCapture {
public:
    // How the reader reads the pipe; tests put a failing read in its place.
    using ReadFunction = ssize_t (*)(int fd, void* buffer, size_t size);

    static constexpr size_t maxLines = 10000;

    LogCapture() = default;
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // True when capturing afterwards (also when already capturing); false, with nothing changed, when
    // the pipe or the copy of descriptor 2 cannot be made.
    bool start();
    // Restores descriptor 2, drains the pipe and joins the reader; nothing when no capture runs.
    void stop();
    // The standard error saved at start, -1 when no capture runs.
    int writeFd() const { return savedStderrFd; }

    void clear();
    std::vector<std::string> lines() const;
    // Adds one line as it is: no splitting, no cap (the next chunk applies the cap).
    void append(const std::string& line);

    // Set before start.
    void setReadFunction(ReadFunction read) { readFunction = read; }

private:
    void readerLoop();
    void splitChunk(const char* bytes, size_t size);

    mutable std::mutex mutex;
    std::thread readerThread;
    std::vector<std::string> capturedLines;
    std::string pendingLine;
    std::atomic<bool> stopRequested{false};
    int readFd = -1;
    int savedStderrFd = -1;
    ReadFunction readFunction = nullptr;
};

} // namespace hv::editor
