/*
 * Checks a capture that puts a pipe in place of standard error, splits what arrives into lines and
 * passes the bytes on to the earlier target. In these tests a StderrCapture is set up first and
 * plays the terminal, so its text shows what was passed through. Bytes written to fd 2 after
 * start() are taken up by a reader running alongside the test, and stop() must come before the
 * lines or the terminal text are compared in full. Replaceable read functions force one-byte
 * chunks, an interrupted read and a failing read.
 */
#include "editor/tools/LogCapture.h"

#include "support/StderrCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace hv::editor {
namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

// Writes to the descriptor itself, past any stdio buffer, and counts a short write as a failure.
// The ASSERT leaves only this helper, so the calling test runs on after it fails.
void writeRaw(const std::string& bytes) {
    ASSERT_EQ(::write(2, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Descriptor 2 keeps its number while its target changes, so comparing inodes tells whether it now
// leads to the terminal or to the pipe.
ino_t inodeOf(int fd) {
    struct stat info {};
    ::fstat(fd, &info);
    return info.st_ino;
}

// Waits, without asserting any time, until the condition holds or a generous bound passes.
template <typename Condition> bool eventually(Condition condition) {
    // 1000 rounds of 10 ms give up after about ten seconds.
    for (int i = 0; i < 1000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// One byte per read: every byte arrives as a chunk of its own.
ssize_t readOneByte(int fd, void* buffer, size_t) {
    // The given size is ignored, so the CR and LF of one line come in separate reads and the
    // splitter has to carry its state over.
    return ::read(fd, buffer, 1);
}

TEST(LogCapture, SplitsLinesAndWritesEveryByteThrough) {
    struct Case {
        const char* label;
        std::vector<std::string> writes;
        Lines lines;
    };
    const Case cases[] = {
        {"CR LF ends a line", {"a\r\nb\n"}, {"a", "b"}},
        {"a lone CR is dropped", {"a\rb\n"}, {"ab"}},
        {"a line over two writes", {"ab", "c\n"}, {"abc"}},
        {"two LFs give two empty lines", {"\n\n"}, {"", ""}},
        {"text without LF is no line", {"x\ntail"}, {"x"}},
    };
    for (const Case& c : cases) {
        // The cast gives both elements one type, without which the braced list could not be
        // deduced.
        for (LogCapture::ReadFunction read : {LogCapture::ReadFunction(nullptr), &readOneByte}) {
            SCOPED_TRACE(std::string(c.label) + (read ? ", byte by byte" : ""));
            hv::test::StderrCapture terminal;
            std::string all;
            {
                LogCapture capture;
                capture.setReadFunction(read);
                ASSERT_TRUE(capture.start());
                for (const std::string& bytes : c.writes) {
                    writeRaw(bytes);
                    all += bytes;
                }
                capture.stop();
                EXPECT_EQ(capture.lines(), c.lines);
            }
            // The terminal gets the raw bytes: a dropped CR and the unfinished "tail" are here
            // although lines() leaves them out.
            EXPECT_EQ(terminal.text(), all);
        }
    }
}

TEST(LogCapture, StopDrainsEverythingWrittenBefore) {
    hv::test::StderrCapture terminal;
    LogCapture capture;
    ASSERT_TRUE(capture.start());
    std::string all;
    for (int i = 0; i < 3000; ++i)
        all += "message " + std::to_string(i) + "\n";
    writeRaw(all);
    // stderr is unbuffered by default, so this text is in fd 2 before stop() runs and has to be
    // drained too.
    std::fprintf(stderr, "through stdio\n");
    capture.stop();
    Lines lines = capture.lines();
    ASSERT_EQ(lines.size(), 3001u);
    EXPECT_EQ(lines[2999], "message 2999");
    EXPECT_EQ(lines[3000], "through stdio");
    EXPECT_EQ(terminal.text(), all + "through stdio\n");
}

TEST(LogCapture, KeepsTheNewestLinesPerChunk) {
    hv::test::StderrCapture terminal;
    LogCapture capture;
    for (size_t i = 0; i < LogCapture::maxLines + 5; ++i)
        capture.append("appended " + std::to_string(i));
    EXPECT_EQ(capture.lines().size(), LogCapture::maxLines + 5); // append alone never cuts
    ASSERT_TRUE(capture.start());
    // This makes maxLines + 6 lines, and taking in the chunk cuts the six oldest, "appended 0" to
    // "appended 5".
    writeRaw("written\n");
    capture.stop();
    Lines lines = capture.lines();
    ASSERT_EQ(lines.size(), LogCapture::maxLines);
    EXPECT_EQ(lines.front(), "appended 6");
    EXPECT_EQ(lines.back(), "written");
}

TEST(LogCapture, CapAcrossManyChunks) {
    hv::test::StderrCapture terminal;
    LogCapture capture;
    ASSERT_TRUE(capture.start());
    for (int i = 0; i <= 10000; ++i)
        writeRaw("line " + std::to_string(i) + "\n");
    capture.stop();
    Lines lines = capture.lines();
    ASSERT_EQ(lines.size(), LogCapture::maxLines);
    EXPECT_EQ(lines.front(), "line 1");
    EXPECT_EQ(lines.back(), "line 10000");
}

TEST(LogCapture, ClearKeepsTheHalfLine) {
    hv::test::StderrCapture terminal;
    LogCapture capture;
    ASSERT_TRUE(capture.start());
    writeRaw("old\nha");
    // Without this wait, clear() could run before the reader has taken "old", which would then
    // show up afterwards.
    ASSERT_TRUE(eventually([&] { return !capture.lines().empty(); }));
    // The half line may still be in the pipe or already pending: either way it survives the clear.
    capture.clear();
    EXPECT_TRUE(capture.lines().empty());
    writeRaw("lf\n");
    capture.stop();
    EXPECT_THAT(capture.lines(), ElementsAre("half"));
}

TEST(LogCapture, SecondStartChangesNothingAndStopWithoutStartDoesNothing) {
    hv::test::StderrCapture terminal;
    ino_t terminalInode = inodeOf(2);
    LogCapture idle;
    idle.stop();
    EXPECT_EQ(idle.writeFd(), -1);
    EXPECT_EQ(inodeOf(2), terminalInode);

    LogCapture capture;
    ASSERT_TRUE(capture.start());
    int saved = capture.writeFd();
    ASSERT_GE(saved, 0);
    EXPECT_EQ(inodeOf(saved), terminalInode);
    ino_t pipeInode = inodeOf(2);
    EXPECT_NE(pipeInode, terminalInode);
    // A repeated start reports success but must not redirect again: fd 2 is the pipe by now, and
    // saving it would lose the way back to the terminal.
    EXPECT_TRUE(capture.start());
    EXPECT_EQ(capture.writeFd(), saved);
    EXPECT_EQ(inodeOf(2), pipeInode);
    capture.stop();
    EXPECT_EQ(capture.writeFd(), -1);
    EXPECT_EQ(inodeOf(2), terminalInode);
}

TEST(LogCapture, RestartKeepsEarlierLines) {
    hv::test::StderrCapture terminal;
    LogCapture capture;
    ASSERT_TRUE(capture.start());
    writeRaw("one\n");
    capture.stop();
    ASSERT_TRUE(capture.start());
    writeRaw("two\n");
    capture.stop();
    EXPECT_THAT(capture.lines(), ElementsAre("one", "two"));
}

// Atomic because the reader increments it while the test runs on its own thread.
std::atomic<int> interruptedReads{0};

ssize_t interruptFirstRead(int fd, void* buffer, size_t size) {
    // The old value is compared, so just the first call in the process fails and later ones really
    // read.
    if (interruptedReads++ == 0) {
        errno = EINTR;
        return -1;
    }
    return ::read(fd, buffer, size);
}

TEST(LogCapture, InterruptedReadKeepsCapturing) {
    hv::test::StderrCapture terminal;
    LogCapture capture;
    capture.setReadFunction(&interruptFirstRead);
    ASSERT_TRUE(capture.start());
    writeRaw("after\n");
    capture.stop();
    // One read was interrupted and at least one more had to deliver "after".
    EXPECT_GE(interruptedReads.load(), 2);
    EXPECT_THAT(capture.lines(), ElementsAre("after"));
    EXPECT_EQ(terminal.text(), "after\n");
}

ssize_t failRead(int, void*, size_t) {
    errno = EIO;
    return -1;
}

TEST(LogCapture, FailedReadPutsStandardErrorBack) {
    hv::test::StderrCapture terminal;
    ino_t terminalInode = inodeOf(2);
    LogCapture capture;
    capture.setReadFunction(&failRead);
    ASSERT_TRUE(capture.start());
    writeRaw("wakes the reader\n");
    // With nobody draining the pipe, writes beyond its size would block: the reader must hand fd 2 back.
    ASSERT_TRUE(eventually([&] { return inodeOf(2) == terminalInode; }));
    // More than a default Linux pipe of 65536 bytes holds, so finishing this write shows that fd 2
    // no longer leads to the undrained pipe.
    writeRaw(std::string(100000, 'x'));
    capture.stop();
    EXPECT_EQ(inodeOf(2), terminalInode);
    // The wake-up line is absent because failRead never takes it out of the pipe.
    EXPECT_EQ(terminal.text(), std::string(100000, 'x'));
}

} // namespace
} // namespace hv::editor
