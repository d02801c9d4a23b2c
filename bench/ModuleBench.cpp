// The module player and loader: a minute of a 64-channel module rendered by the player, beside the
// same minute rendered by openmpt123 when it is installed (the time ratio is reported), and the loader's
// rate on a module of some 5 MB.
#include "audio/ItModule.h"
#include "audio/ItPlayer.h"
#include "support/ItModuleWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using hv::test::ItCellSpec;
using hv::test::ItModuleContents;

// 64 columns each holding a looping note, a new note on every channel every 8 rows, vibrato and
// volume slides between: every channel sounds all the time.
ItModuleContents busyModule() {
    ItModuleContents contents;
    contents.samples = {{.flags = 1 | 2 | 0x10, .loopBegin = 0, .loopEnd = 2000, .c5Speed = 22050,
                     .frames = hv::test::sineFrames(2000, 50)}};
    hv::test::ItPatternSpec pattern{.rows = 64};
    for (int channel = 0; channel < 64; ++channel)
        for (int row = 0; row < 64; row += 8) {
            pattern.cells.push_back({.row = row, .channel = channel, .note = uint8_t(36 + (channel + row) % 48),
                                     .instrument = 1, .volume = 32});
            pattern.cells.push_back({.row = row + 2, .channel = channel, .effect = std::pair<uint8_t, uint8_t>{8, 0x44}});
            pattern.cells.push_back({.row = row + 5, .channel = channel, .effect = std::pair<uint8_t, uint8_t>{4, 0x01}});
        }
    contents.patterns = {pattern};
    contents.orders = {0, 255};
    return contents;
}

constexpr uint32_t rate = 44100;
constexpr uint64_t minute = 60 * rate;

void renderMinute(benchmark::State& state) {
    auto module = std::make_shared<hv::audio::ItModule>();
    if (!module->load(hv::test::writeItModule(busyModule()))) {
        state.SkipWithError("the module does not load");
        return;
    }
    std::vector<float> out(2 * 512);
    for (auto _ : state) {
        hv::audio::ItPlayer player(module, rate);
        for (uint64_t done = 0; done < minute; done += 512) {
            player.render(out.data(), 512);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["audio seconds"] =
        benchmark::Counter(60.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(renderMinute)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same minute through openmpt123 at the same rate with linear interpolation; the ratio of the two
// times is the counter "openmpt123 / ours". Skipped without openmpt123.
void renderMinuteAgainstOpenmpt(benchmark::State& state) {
    if (std::system("command -v openmpt123 > /dev/null 2>&1") != 0) {
        state.SkipWithError("openmpt123 is not installed");
        return;
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hv-module-bench";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "busy.it";
    const std::vector<uint8_t> bytes = hv::test::writeItModule(busyModule());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const std::string command = "openmpt123 --quiet --force --render --samplerate 44100 --filter 2 --repeat -1 "
                                "--end-time 60 '" + file.string() + "' > /dev/null 2>&1";
    auto module = std::make_shared<hv::audio::ItModule>();
    module->load(bytes);
    std::vector<float> out(2 * 512);
    double ours = 0.0, theirs = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        hv::audio::ItPlayer player(module, rate);
        for (uint64_t done = 0; done < minute; done += 512) {
            player.render(out.data(), 512);
            benchmark::DoNotOptimize(out.data());
        }
        const auto middle = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("openmpt123 failed");
            break;
        }
        const auto end = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(middle - start).count();
        theirs += std::chrono::duration<double>(end - middle).count();
    }
    std::filesystem::remove_all(dir);
    if (ours > 0.0)
        state.counters["openmpt123 / ours"] = theirs / ours;
}
BENCHMARK(renderMinuteAgainstOpenmpt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// About 5 MB: 40 patterns of 64 full rows and 4 MB of 16-bit samples.
void loadModule(benchmark::State& state) {
    ItModuleContents contents = busyModule();
    for (int i = 0; i < 40; ++i)
        contents.patterns.push_back(contents.patterns[0]);
    for (int i = 0; i < 8; ++i)
        contents.samples.push_back({.frames = hv::test::sineFrames(1 << 18, 40)});
    const std::vector<uint8_t> bytes = hv::test::writeItModule(contents);
    for (auto _ : state) {
        hv::audio::ItModule module;
        benchmark::DoNotOptimize(module.load(bytes));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(loadModule)->Unit(benchmark::kMillisecond);

} // namespace
