// The module player against an independent one: openmpt123 renders the same modules at 44100 Hz with
// linear interpolation; notes must start within a tick of its onsets and held notes must peak within 1 %
// of its frequencies. Skipped where openmpt123 is not installed (scripts/install-deps.sh installs it).
#include "audio/DecodedSound.h"
#include "audio/ItPlayer.h"
#include "support/ItModuleWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <optional>
#include <vector>

namespace hv::audio {
namespace {

using test::ItCellSpec;
using test::ItModuleContents;
using E = std::pair<uint8_t, uint8_t>;

constexpr uint32_t rate = 44100;
constexpr uint64_t tick = 882;

bool haveOpenmpt() { return std::system("command -v openmpt123 > /dev/null 2>&1") == 0; }

// Left channel of openmpt123's rendering of the module, which plays it once to its end.
std::optional<std::vector<float>> openmptLeft(const std::vector<uint8_t>& module) {
    test::TempDir dir;
    const auto file = dir.path() / "song.it";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(module.data()), std::streamsize(module.size()));
    const std::string command = "openmpt123 --quiet --force --render --samplerate 44100 --filter 2 '" + file.string() +
                                "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    const std::string wav = test::readFile(dir.path() / "song.it.wav");
    const auto sound = decodeSound(std::span(reinterpret_cast<const uint8_t*>(wav.data()), wav.size()));
    if (!sound || sound->channels != 2 || sound->sampleRate != rate)
        return std::nullopt;
    std::vector<float> left;
    for (uint64_t i = 0; i < sound->frames(); ++i)
        left.push_back(sound->samples[2 * i]);
    return left;
}

struct Rendered {
    std::vector<float> left;
    uint64_t songEnd = 0; // the frame at which the player went back to order 0, within 441 frames
};

Rendered ourLeft(const std::vector<uint8_t>& bytes, uint64_t frames) {
    auto module = std::make_shared<ItModule>();
    EXPECT_TRUE(module->load(bytes));
    ItPlayer player(module, rate);
    Rendered rendered{{}, frames};
    std::vector<float> out(2 * 441);
    int32_t furthest = 0;
    for (uint64_t done = 0; done < frames; done += 441) {
        player.render(out.data(), 441);
        for (uint64_t i = 0; i < 441; ++i)
            rendered.left.push_back(out[2 * i]);
        if (player.order() < furthest && rendered.songEnd == frames)
            rendered.songEnd = done;
        furthest = std::max(furthest, player.order());
    }
    rendered.left.resize(frames);
    return rendered;
}

// The onsets before the frame.
std::vector<uint64_t> before(std::vector<uint64_t> found, uint64_t frame) {
    std::erase_if(found, [&](uint64_t f) { return f >= frame; });
    return found;
}

// Frames where sound starts after at least 200 frames of silence.
std::vector<uint64_t> onsets(const std::vector<float>& left) {
    std::vector<uint64_t> found;
    uint64_t quiet = 200;
    for (uint64_t i = 0; i < left.size(); ++i) {
        if (std::abs(left[i]) > 1e-3f) {
            if (quiet >= 200)
                found.push_back(i);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return found;
}

double peakFrequency(const std::vector<float>& left, size_t start, size_t frames) {
    double best = 0.0;
    size_t bestBin = 0;
    for (size_t bin = 1; bin < frames / 2; ++bin) {
        std::complex<double> sum;
        for (size_t i = 0; i < frames; ++i)
            sum += double(left[start + i]) * std::polar(1.0, -2.0 * std::numbers::pi * double(bin * i) / double(frames));
        if (std::abs(sum) > best) {
            best = std::abs(sum);
            bestBin = bin;
        }
    }
    return double(bestBin) * rate / double(frames);
}

TEST(ItPlayerOracle, NotesStartWithinATickOfOpenmpt) {
    if (!haveOpenmpt())
        GTEST_SKIP() << "openmpt123 is not installed";
    // A blip of 300 frames (C-5 at 44100 Hz) under speed changes, a break, a forward jump, a pattern
    // loop, a note delay, the volume column and a volume slide.
    ItModuleContents contents;
    contents.samples = {{.c5Speed = rate, .frames = std::vector<int16_t>(300, 16384)}};
    const auto blip = [](int row, int channel = 0, std::optional<E> effect = {}, std::optional<uint8_t> volume = {}) {
        return ItCellSpec{.row = row, .channel = channel, .note = 60, .instrument = 1, .volume = volume, .effect = effect};
    };
    contents.patterns = {
        {.rows = 16,
         .cells = {blip(0), blip(1, 0, E{1, 3}), blip(3, 0, {}, 40), blip(4, 1, E{19, 0xB0}), blip(5),
                   {.row = 6, .channel = 1, .effect = E{19, 0xB1}}, blip(8, 0, E{4, 0x0F}), blip(9, 0, E{19, 0xD2}),
                   {.row = 10, .channel = 1, .effect = E{3, 0x04}}}},
        {.rows = 8, .cells = {blip(0), blip(4), {.row = 5, .channel = 1, .effect = E{2, 3}}}},
        {.rows = 8, .cells = {blip(2, 0, E{1, 6})}},
        {.rows = 8, .cells = {blip(2), blip(6)}},
    };
    contents.orders = {0, 1, 2, 3, 255};
    const auto bytes = test::writeItModule(contents);
    const auto theirs = openmptLeft(bytes);
    ASSERT_TRUE(theirs) << "openmpt123 could not render the module";
    // Our player loops the song; openmpt123 plays it once and stops.
    const Rendered ours = ourLeft(bytes, theirs->size());
    ASSERT_LT(ours.songEnd, theirs->size());
    const auto expected = before(onsets(*theirs), ours.songEnd);
    const auto got = before(onsets(ours.left), ours.songEnd);
    ASSERT_EQ(got.size(), expected.size()) << ::testing::PrintToString(got) << " against "
                                           << ::testing::PrintToString(expected);
    ASSERT_GE(expected.size(), 10u);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(double(got[i]), double(expected[i]), double(tick)) << i;
}

TEST(ItPlayerOracle, HeldNotesPeakAtOpenmptsFrequencies) {
    if (!haveOpenmpt())
        GTEST_SKIP() << "openmpt123 is not installed";
    // A looped sine of period 40 frames at 22050 Hz, with instruments: C-5, C-6 by the note map's shift,
    // then a tone portamento down to G-4 held to the end.
    ItModuleContents contents;
    contents.flags |= 4;
    contents.samples = {{.flags = 1 | 2 | 0x10, .loopBegin = 0, .loopEnd = 400, .c5Speed = 22050,
                     .frames = test::sineFrames(400, 40)}};
    test::ItInstrumentSpec plain;
    plain.sampleMap.fill(1);
    test::ItInstrumentSpec octaveUp = plain;
    for (size_t n = 0; n < 120; ++n)
        octaveUp.noteMap[n] = uint8_t(std::min<size_t>(n + 12, 119));
    contents.instruments = {plain, octaveUp};
    contents.patterns = {{.rows = 32,
                      .cells = {{.row = 0, .note = 60, .instrument = 1},
                                {.row = 8, .note = 60, .instrument = 2},
                                {.row = 16, .note = 60, .instrument = 1},
                                {.row = 20, .note = 55, .effect = E{7, 0xFF}},
                                {.row = 31, .note = 254}}}};
    contents.orders = {0, 255};
    const auto bytes = test::writeItModule(contents);
    const auto theirs = openmptLeft(bytes);
    ASSERT_TRUE(theirs) << "openmpt123 could not render the module";
    const auto ours = ourLeft(bytes, theirs->size()).left;
    // Windows in the middle of rows 2..6, 10..14 and 26..30 (rows of 5292 frames).
    for (size_t row : {size_t(2), size_t(10), size_t(26)}) {
        const size_t start = row * 5292;
        ASSERT_LT(start + 4096, theirs->size());
        const double expected = peakFrequency(*theirs, start, 4096);
        EXPECT_NEAR(peakFrequency(ours, start, 4096), expected, expected * 0.01) << "row " << row;
    }
}

} // namespace
} // namespace hv::audio
