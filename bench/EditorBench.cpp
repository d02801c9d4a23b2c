// The editor's standard-error capture against plain writes to /dev/null, and the editor program's
// start-up to its first frame (the budget is half a second).
#include "BuildPaths.h"
#include "editor/tools/LogCapture.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

const std::string line(79, 'w');
const std::string chunk = [] {
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += line + "\n";
    return text;
}();

// Descriptor 2 points at /dev/null for the benchmark's lifetime.
struct QuietStderr {
    int saved = ::dup(2);
    QuietStderr() {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(null);
    }
    ~QuietStderr() {
        ::dup2(saved, 2);
        ::close(saved);
    }
};

void writeChunks(benchmark::State& state) {
    for (auto _ : state) {
        ssize_t written = ::write(2, chunk.data(), chunk.size());
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chunk.size()));
}

void BM_StderrToDevNull(benchmark::State& state) {
    QuietStderr quiet;
    writeChunks(state);
}
BENCHMARK(BM_StderrToDevNull);

// The reader drains, writes through to /dev/null and splits into lines; the pipe's back pressure makes
// the writer's rate the capture's rate.
void BM_StderrCaptured(benchmark::State& state) {
    QuietStderr quiet;
    hv::editor::LogCapture capture;
    capture.start();
    writeChunks(state);
    capture.stop();
    benchmark::DoNotOptimize(capture.lines().size());
}
BENCHMARK(BM_StderrCaptured);

// The program from its start to the end of one frame on the built game data, hidden display.
void BM_EditorStartupToFirstFrame(benchmark::State& state) {
    const std::string command =
        "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy HALVAN_GAME_DATA='" HV_GAME_DATA_TREE
        "' '" HV_QUARNELED "' --frames 1 --width 640 --height 480 > /dev/null 2>&1";
    double total = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        int status = std::system(command.c_str());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (status != 0) {
            state.SkipWithError("quarneled failed");
            break;
        }
    }
    if (state.iterations() > 0)
        state.counters["of_budget"] = total / static_cast<double>(state.iterations()) / 0.5;
}
BENCHMARK(BM_EditorStartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
