#pragma once

#include <string>

namespace hv::test {

// Redirects file descriptor 2 into a temporary file for its lifetime;
// text() returns what was written so far (stdio's stderr is flushed first).
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string text() const;

private:
    int savedFd_ = -1;
    int captureFd_ = -1;
};

} // namespace hv::test
