/*
 * Checks the module player by the sound it renders and the channel state it leaves. The song tests
 * build module contents in memory, have them written and parsed by load(), render a set number of
 * frames, then compare the frames where sound begins or the fields of a channel. A player goes on
 * where its last render stopped, so the lengths of the render calls decide which tick has run when
 * state is read. The envelope and ping-pong tests call the player's functions directly instead.
 */
#include "audio/ItPlayer.h"
#include "support/ItModuleWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace hv::audio {
namespace {

using test::ItCellSpec;
using test::ItModuleContents;
using E = std::pair<uint8_t, uint8_t>;

constexpr uint32_t playRate = 44100;
// Effect letters by their place in the alphabet. An effect pairs that number with its parameter
// byte, so E{A, 3} is A03, and the 24 used further down is X.
constexpr uint8_t A = 1, B = 2, C = 3, G = 7, S = 19, T = 20;

// Goes through the writer and the real parser. EXPECT is used because ASSERT needs a function
// returning void; after a failed load the test is marked failed but runs on.
std::shared_ptr<const ItModule> load(const ItModuleContents& contents) {
    auto module = std::make_shared<ItModule>();
    EXPECT_TRUE(module->load(test::writeItModule(contents)));
    return module;
}

// Sample mode, sample 1 a blip of 100 frames of 0.5 played one frame per output frame at C-5, so each
// note is heard from the frame its row starts for 100 frames, then silence.
ItModuleContents blips(std::vector<test::ItPatternSpec> patterns, std::vector<uint8_t> orders = {0, 255}) {
    ItModuleContents contents;
    // 100 frames end well inside the shortest tick used with blips, 882 frames, so even at one
    // tick a row there is silence between two blips and noteOnsets() finds both.
    contents.samples = {{.c5Speed = playRate, .frames = std::vector<int16_t>(100, 16384)}};
    contents.patterns = std::move(patterns);
    contents.orders = std::move(orders);
    return contents;
}

ItCellSpec blip(int row, int channel = 0, std::optional<E> effect = {}) {
    return {.row = row, .channel = channel, .note = 60, .instrument = 1, .effect = effect};
}

std::vector<float> render(ItPlayer& player, uint64_t frames) {
    // Two floats a frame, left then right. The buffer starts at 7 rather than 0, so a frame the
    // player left unwritten would count as sound instead of passing for silence.
    std::vector<float> out(2 * frames, 7.0f);
    player.render(out.data(), frames);
    return out;
}

// The frames at which sound starts after silence (or at frame 0).
std::vector<uint64_t> noteOnsets(const std::vector<float>& out) {
    std::vector<uint64_t> found;
    bool sounding = false;
    for (uint64_t i = 0; i < out.size() / 2; ++i) {
        // Either side counts, so a hard-panned note is found too. A note that starts while another
        // still sounds gives no onset of its own.
        const bool now = out[2 * i] != 0.0f || out[2 * i + 1] != 0.0f;
        if (now && !sounding)
            found.push_back(i);
        sounding = now;
    }
    return found;
}

std::vector<uint64_t> onsetsOf(const ItModuleContents& contents, uint64_t frames) {
    ItPlayer player(load(contents), playRate);
    return noteOnsets(render(player, frames));
}

// Frequency in Hz of the strongest bin of the left channel's spectrum over frames from start.
double peakFrequencyOf(const std::vector<float>& out, size_t start, size_t frames) {
    double best = 0.0;
    size_t bestBin = 0;
    // Bin 0 is left out, since a constant offset is no pitch. A bin is playRate / frames wide,
    // 21.5 Hz for 2048 frames, so the result can be off by half of that, about 10.8 Hz.
    for (size_t bin = 1; bin < frames / 2; ++bin) {
        std::complex<double> sum;
        for (size_t i = 0; i < frames; ++i)
            sum += double(out[2 * (start + i)]) * std::polar(1.0, -2.0 * std::numbers::pi * double(bin * i) / double(frames));
        if (std::abs(sum) > best) {
            best = std::abs(sum);
            bestBin = bin;
        }
    }
    return double(bestBin) * playRate / double(frames);
}

// Row 2 of the first pattern is empty, and the gap from 5292 to 3 × 5292 shows that it still takes
// its full time. With A03 the second row comes at 3 × 882 = 2646, so a new speed already holds for
// the row that carries it.
TEST(ItPlayer, TicksAndRowsFollowSpeedAndTempo) {
    // Tempo 125 at 44100: ticks of 882 frames, rows of six ticks.
    EXPECT_EQ(onsetsOf(blips({{.cells = {blip(0), blip(1), blip(3)}}}), 4 * 5292),
              (std::vector<uint64_t>{0, 5292, 3 * 5292}));
    // A03 on the first row: rows of three ticks from there.
    EXPECT_EQ(onsetsOf(blips({{.cells = {blip(0, 0, E{A, 3}), blip(1)}}}), 2 * 2646), (std::vector<uint64_t>{0, 2646}));
    // A00 leaves the speed.
    EXPECT_EQ(onsetsOf(blips({{.cells = {blip(0, 0, E{A, 0}), blip(1)}}}), 2 * 5292), (std::vector<uint64_t>{0, 5292}));
}

TEST(ItPlayer, T20GivesTicksOf3445Point3125Frames) {
    // Speed 1: one tick a row; the tick at k × 3445.3125 frames plays from the next whole frame.
    ItModuleContents contents = blips({{.cells = {blip(0, 0, E{T, 0x20}), blip(1), blip(2), blip(3), blip(4)}}});
    // A tick lasts 2.5 × rate / tempo frames, here 2.5 × 44100 / 32. The fraction has to be
    // carried from tick to tick: 4 × 3445.3125 = 13781.25 gives 13782, where rounding each tick up
    // by itself would give 4 × 3446 = 13784.
    contents.speed = 1;
    ItPlayer player(load(contents), playRate);
    const auto out = render(player, 14000);
    EXPECT_EQ(player.tempo(), 32);
    EXPECT_EQ(noteOnsets(out), (std::vector<uint64_t>{0, 3446, 6891, 10336, 13782}));
}

TEST(ItPlayer, RendersTheSameInAnyBlockSize) {
    ItPlayer whole(load(test::kitchenSinkItModule()), playRate);
    ItPlayer pieces(load(test::kitchenSinkItModule()), playRate);
    const auto expected = render(whole, 20000);
    std::vector<float> got;
    // The blocks add up to 20000. 881 and 883 lie on either side of the 882-frame tick of tempo
    // 125, so block and tick borders drift apart. The comparison below has no tolerance: whatever
    // the player keeps between calls must not depend on where a call ended.
    for (uint64_t block : {1, 7, 512, 881, 883, 4096, 13620}) {
        const auto part = render(pieces, block);
        got.insert(got.end(), part.begin(), part.end());
    }
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_EQ(got, expected);
}

TEST(ItPlayer, PatternLoopPlaysItsRowsThreeTimes) {
    // SB0 marks the loop's start and SB2 sends play back twice. These effects sit on channel 1,
    // leaving channel 0 to the blips that show which row is playing.
    ItModuleContents contents = blips({{.rows = 10,
                                .cells = {{.row = 4, .channel = 1, .effect = E{S, 0xB0}},
                                          {.row = 7, .channel = 1, .effect = E{S, 0xB2}}, blip(4), blip(7), blip(8)}}});
    contents.speed = 1;
    // Rows 0..3, 4..7 three times, then 8.
    EXPECT_EQ(onsetsOf(contents, 17 * 882 + 200), (std::vector<uint64_t>{4 * 882, 7 * 882, 8 * 882, 11 * 882, 12 * 882,
                                                                      15 * 882, 16 * 882}));
}

TEST(ItPlayer, BreakGoesToItsDecimalRowOrRowZero) {
    // The parameter is read as two decimal digits: 0x12 is row 12, not 18. The first break row
    // lasts 882 frames, rows 12 to 31 take 20 more rows, the second break row comes at 21 × 882
    // and the last pattern at 22 × 882.
    ItModuleContents contents = blips({{.rows = 4, .cells = {{.row = 0, .channel = 1, .effect = E{C, 0x12}}}},
                               {.rows = 32, .cells = {blip(12)}},
                               {.rows = 8, .cells = {blip(0)}}},
                              {0, 1, 0, 2, 255});
    contents.speed = 1;
    // Row 12 of the next pattern; after its 20 rows the break again, into a pattern of 8 rows: row 0.
    EXPECT_EQ(onsetsOf(contents, 23 * 882), (std::vector<uint64_t>{1 * 882, 22 * 882}));
}

TEST(ItPlayer, PositionJumpStopsAtTheFirstEndMarker) {
    // B03 would jump past the 255 at order 2: it is ignored. B01 jumps.
    ItModuleContents contents = blips({{.rows = 2, .cells = {{.row = 0, .channel = 1, .effect = E{B, 3}}}},
                               {.rows = 2, .cells = {blip(0), {.row = 1, .channel = 1, .effect = E{B, 1}}}}},
                              {0, 1, 255, 1, 1});
    contents.speed = 1;
    ItPlayer player(load(contents), playRate);
    EXPECT_EQ(noteOnsets(render(player, 8 * 882)), (std::vector<uint64_t>{2 * 882, 4 * 882, 6 * 882}));
}

TEST(ItPlayer, NoteCutAndNoteDelay) {
    // A looping sample for the cut: SC0 sets the volume to 0 on tick 1.
    ItModuleContents contents = blips({{.cells = {{.row = 0, .channel = 0, .note = 60, .instrument = 2, .effect = E{S, 0xC0}}}}});
    // Becomes sample 2. Flag 0x10 turns its loop on; a blip would fall silent after 100 frames by
    // itself and hide whether the cut worked.
    contents.samples.push_back({.flags = 1 | 2 | 0x10,
                                .loopBegin = 0,
                                .loopEnd = 100,
                                .c5Speed = playRate,
                                .frames = std::vector<int16_t>(100, 16384)});
    ItPlayer player(load(contents), playRate);
    // Exactly one tick, so the cut has not acted yet and the note stands at full volume.
    render(player, 882);
    EXPECT_EQ(player.channel(0).volume, 32767);
    // Tick 1 starts with the first of these frames. The channel's gain is 0 from then on, but the
    // sound follows over a ramp, so only the last frame is checked for silence.
    const auto after = render(player, 1000);
    EXPECT_EQ(player.channel(0).volume, 0);
    EXPECT_EQ(player.channel(0).gainLeft, 0.0f);
    EXPECT_LT(std::abs(after[2 * 999]), 1e-7f) << "the gain ramps down to silence";

    // SD3: the note and its volume on tick 3, the cell's effect not run.
    ItModuleContents delayed = blips({{.cells = {{.row = 0, .channel = 0, .note = 60, .instrument = 1, .volume = 10,
                                              .effect = E{S, 0xD3}}}}});
    ItPlayer later(load(delayed), playRate);
    const auto out = render(later, 5292);
    EXPECT_EQ(noteOnsets(out), (std::vector<uint64_t>{3 * 882}));
    EXPECT_EQ(later.channel(0).volume, 10 * 512);
}

TEST(ItPlayer, TheOrderListWrapsAndRestoresTheSongDefaults) {
    // Without the reset at the wrap the third row would keep three ticks, and the fourth onset
    // would come at 7938 + 2646 = 10584 instead of 7938 + 5292 = 13230.
    ItModuleContents contents = blips({{.rows = 1, .cells = {blip(0)}}, {.rows = 1, .cells = {blip(0, 0, E{A, 3})}}},
                              {0, 1, 255});
    // Order 0 at speed 6, order 1 at speed 3, order 0 at 6 again.
    EXPECT_EQ(onsetsOf(contents, 2 * 5292 + 2 * 2646), (std::vector<uint64_t>{0, 5292, 5292 + 2646, 2 * 5292 + 2646}));
    // A 254 skip and a pattern that does not exist are stepped over.
    contents.orders = {254, 9, 0, 1};
    // The onset at frame 0 shows that stepping over the first two orders takes no time, not even a
    // tick.
    EXPECT_EQ(onsetsOf(contents, 5292 + 2646), (std::vector<uint64_t>{0, 5292}));
}

TEST(ItPlayer, ADisabledColumnDoesNothing) {
    ItModuleContents contents = blips({{.cells = {blip(0, 0, E{A, 1}), blip(1, 1)}}});
    // Adding 128 to a channel's pan disables its column. Had the A01 been run, rows would last one
    // tick and the other note would come at 882.
    contents.channelPan[0] = 128 + 32;
    ItPlayer player(load(contents), playRate);
    // Its note never sounds and its speed change never happens: the other column's note comes a row of
    // six ticks later.
    EXPECT_EQ(noteOnsets(render(player, 2 * 5292)), (std::vector<uint64_t>{5292}));
}

TEST(ItPlayer, AnInstrumentWithoutANoteRestoresTheDefaultVolume) {
    ItModuleContents contents = blips({{.cells = {{.row = 0, .note = 60, .instrument = 1, .volume = 64},
                                          {.row = 1, .instrument = 1},
                                          {.row = 2, .note = 255, .instrument = 1, .volume = 8}}}});
    contents.samples[0].defaultVolume = 32;
    ItPlayer player(load(contents), playRate);
    // One frame is enough to run a row's first tick. Each render of 5292 after it ends one frame
    // into the next row, just after that row's cell was handled.
    render(player, 1);
    // Column volume 64 gives 32512, although 64 × 512 would be 32768. The lower volumes checked
    // here are plain multiples of 512, such as 32 × 512 = 16384.
    EXPECT_EQ(player.channel(0).volume, 32512);
    render(player, 5292);
    EXPECT_EQ(player.channel(0).volume, 16384);
    render(player, 5292);
    EXPECT_EQ(player.channel(0).volume, 8 * 512) << "the volume column comes after";
}

TEST(ItPlayer, TonePortamentoOnlySetsTheTarget) {
    // The two samples differ in rate, so the values below tell which one they came from: note 72
    // is an octave up, 9000 × 2 = 18000, where sample 1 would give 88200.
    ItModuleContents contents = blips({{.cells = {{.row = 0, .note = 60, .instrument = 2},
                                          {.row = 1, .note = 72, .instrument = 1, .effect = E{G, 0}}}}});
    contents.samples.push_back({.flags = 1 | 2 | 0x10, .defaultVolume = 20, .loopBegin = 0, .loopEnd = 100,
                            .c5Speed = 9000, .frames = std::vector<int16_t>(100, 16384)});
    ItPlayer player(load(contents), playRate);
    render(player, 5292 + 10);
    const ItChannel& channel = player.channel(0);
    EXPECT_DOUBLE_EQ(channel.targetFrequency, 18000.0) << "at the playing sample's playRate";
    EXPECT_DOUBLE_EQ(channel.frequency, 9000.0) << "no speed: the slide does not move";
    EXPECT_EQ(channel.sample->c5Speed, 9000u) << "the playing sample stays";
    EXPECT_EQ(channel.volume, 20 * 512) << "the instrument number still restores the volume";
    // 5302 frames at 9000 / 44100 a frame, looped over 100 frames: not restarted at the row.
    EXPECT_NEAR(channel.position, std::fmod(5302 * 9000.0 / 44100, 100.0), 1e-6);
}

TEST(ItPlayer, TonePortamentoSlidesToItsTarget) {
    ItModuleContents contents = blips({{.cells = {{.row = 0, .note = 60, .instrument = 1},
                                          {.row = 1, .note = 61, .effect = E{G, 0x40}}}}});
    contents.samples[0] = {.flags = 1 | 2 | 0x10, .loopBegin = 0, .loopEnd = 100, .c5Speed = 10000,
                       .frames = std::vector<int16_t>(100, 16384)};
    ItPlayer player(load(contents), playRate);
    // Ends one frame into row 1's second tick. The full step would reach about 12599 Hz, while the
    // target is 10594.6.
    render(player, 5292 + 882 + 1);
    // One tick of G40: a factor 2^(256 / 768), past the target of a semitone, so it stops there.
    EXPECT_DOUBLE_EQ(player.channel(0).frequency, 10000.0 * std::exp2(1.0 / 12.0));
}

TEST(ItPlayer, EnvelopeValuesByIntegerInterpolation) {
    // A node is a value, then its tick. Each call gives the value at the channel's position times
    // the last argument, then moves that position on by a tick. At tick 5, halfway from 64 to 0,
    // that is 32 × 512 = 16384. The third argument picks which of the channel's envelope positions
    // is used.
    ItEnvelope envelope{.flags = 1, .nodes = {{64, 0}, {0, 10}}};
    ItChannel channel;
    std::vector<int32_t> values;
    for (int i = 0; i < 13; ++i)
        values.push_back(ItPlayer::envelopeValue(envelope, channel, 0, 32767, 512));
    // 64 × 512 = 32768 is held to 32767.
    EXPECT_EQ(values[0], 32767);
    EXPECT_EQ(values[5], 16384);
    EXPECT_EQ(values[10], 0);
    EXPECT_EQ(values[12], 0);
    EXPECT_EQ(channel.envelopePosition[0], 11) << "held one past the last node";

    // No lower clamp; a disabled envelope gives the default and does not move.
    ItEnvelope negative{.flags = 1, .nodes = {{-20, 0}}};
    ItChannel other;
    EXPECT_EQ(ItPlayer::envelopeValue(negative, other, 1, 0, 1024), -20480);
    negative.flags = 0;
    EXPECT_EQ(ItPlayer::envelopeValue(negative, other, 2, 7, 1024), 7);
    EXPECT_EQ(other.envelopePosition[2], 0);
}

TEST(ItPlayer, EnvelopeSustainHoldsUntilKeyOffThenTheLoop) {
    // Sustain over nodes 1..2 (ticks 2..4), loop over nodes 0..1 (ticks 0..2).
    ItEnvelope envelope{.flags = 1 | 2 | 4, .loopBegin = 0, .loopEnd = 1, .sustainBegin = 1, .sustainEnd = 2,
                        .nodes = {{0, 0}, {10, 2}, {20, 4}, {30, 6}}};
    ItChannel channel;
    // The step from tick 4 to 5 leaves the sustain range and goes back to 2. The loop, ending at
    // tick 2, would have given 0, so sustain comes before the loop while the key is held.
    channel.envelopePosition[0] = 4;
    ItPlayer::envelopeValue(envelope, channel, 0, 0, 1);
    EXPECT_EQ(channel.envelopePosition[0], 2) << "past the sustain end: back to its begin";
    channel.keyReleased = true;
    // Tick 2 is the loop's last, so the step to 3 wraps to 0. Under the sustain, position 3 would
    // have stood.
    channel.envelopePosition[0] = 2;
    ItPlayer::envelopeValue(envelope, channel, 0, 0, 1);
    EXPECT_EQ(channel.envelopePosition[0], 0) << "released: the loop takes over";
}

TEST(ItPlayer, KeyOffFadesWithAVolumeEnvelopeElseStops) {
    ItModuleContents contents;
    // Selects instrument mode: a cell's number now names an instrument, whose map leads each note
    // to sample 1.
    contents.flags |= 4;
    contents.samples = {{.flags = 1 | 2 | 0x10,
                         .loopBegin = 0,
                         .loopEnd = 100,
                         .c5Speed = playRate,
                         .frames = std::vector<int16_t>(100, 16384)}};
    test::ItInstrumentSpec withEnvelope{.fadeOut = 256};
    withEnvelope.sampleMap.fill(1);
    withEnvelope.volume = {.flags = 1, .nodes = {{64, 0}}};
    // Copied before the envelope is cleared, so the two instruments differ in that alone and share
    // the same fade. The envelope's single node is a steady 64, so only the fade lowers the level.
    test::ItInstrumentSpec without = withEnvelope;
    without.volume = {};
    contents.instruments = {withEnvelope, without};
    contents.patterns = {{.cells = {{.row = 0, .channel = 0, .note = 60, .instrument = 1},
                                {.row = 0, .channel = 1, .note = 60, .instrument = 2},
                                {.row = 1, .channel = 0, .note = 255},
                                {.row = 1, .channel = 1, .note = 255}}}};
    ItPlayer player(load(contents), playRate);
    render(player, 5292 + 1);
    EXPECT_TRUE(player.channel(0).fading);
    // A fadeOut of 256 takes 8192 a tick, the first on the key off's own tick. Three steps leave
    // 32767 − 24576 = 8191; the fourth would pass below 0, so the volume is held at 0 and the
    // channel ends.
    EXPECT_EQ(player.channel(0).fadeVolume, 32767 - 8192);
    EXPECT_FALSE(player.channel(1).active);
    render(player, 2 * 882);
    EXPECT_EQ(player.channel(0).fadeVolume, 32767 - 3 * 8192);
    EXPECT_TRUE(player.channel(0).active);
    render(player, 882);
    EXPECT_FALSE(player.channel(0).active) << "8192 is more than is left";
    EXPECT_EQ(player.channel(0).fadeVolume, 0);
}

TEST(ItPlayer, PingPongLoopsReflect) {
    ItSample sample{.flags = 1 | 0x10 | 0x40, .loopBegin = 100, .loopEnd = 200, .data = std::vector<float>(300, 0.5f)};
    // An empty module will do, because renderChannel() gets a channel made here. That channel
    // points to sample, so changing the sample's flags further down changes the kind of loop in
    // mid-play.
    ItModule module;
    ItPlayer player(std::make_shared<ItModule>(module), playRate);
    ItChannel channel{.sample = &sample, .position = 200.5, .active = true, .outputFrequency = playRate};
    float out[2] = {};
    player.renderChannel(channel, out, 1);
    // A step from 200.5 gives 201.5, which reflects to 2 × 200 − 1 − 201.5. The lower end reflects
    // about loopBegin itself, without the 1.
    EXPECT_DOUBLE_EQ(channel.position, 197.5);
    EXPECT_EQ(channel.direction, -1);
    channel.position = 100.25;
    player.renderChannel(channel, out, 1);
    EXPECT_DOUBLE_EQ(channel.position, 100.75) << "2 × 100 − 99.25";
    EXPECT_EQ(channel.direction, 1);

    // A plain loop wraps by the remainder; without a loop the end stops the channel.
    sample.flags = 1 | 0x10;
    channel.position = 199.5;
    channel.outputFrequency = 2.5 * playRate;
    player.renderChannel(channel, out, 1);
    // 199.5 + 2.5 = 202, two past the loop's end, becomes two past its begin.
    EXPECT_DOUBLE_EQ(channel.position, 102.0);
    sample.flags = 1;
    channel.position = 299.5;
    channel.outputFrequency = playRate;
    player.renderChannel(channel, out, 2);
    EXPECT_FALSE(channel.active);
}

TEST(ItPlayer, NotesPlayAtTheirPitch) {
    // A sine of period 32 frames at c5Speed 44100: 1378.125 Hz at C-5, twice that at C-6.
    ItModuleContents contents;
    // 320 frames are ten whole periods, so the loop joins without a jump that would add other
    // frequencies.
    contents.samples = {{.flags = 1 | 2 | 0x10,
                         .loopBegin = 0,
                         .loopEnd = 320,
                         .c5Speed = playRate,
                         .frames = test::sineFrames(320, 32)}};
    for (uint8_t note : {uint8_t(60), uint8_t(72), uint8_t(55)}) {
        contents.patterns = {{.cells = {{.row = 0, .note = note, .instrument = 1}}}};
        ItPlayer player(load(contents), playRate);
        const auto out = render(player, 3000);
        const double expected = 1378.125 * std::exp2((note - 60) / 12.0);
        // For the lowest note, 1032.4 Hz, the tolerance is 15.5 Hz, a little more than the half
        // bin of 10.8 Hz. Analysing fewer frames would widen the bins and could break this.
        EXPECT_NEAR(peakFrequencyOf(out, 952, 2048), expected, expected * 0.015) << int(note);
    }
}

TEST(ItPlayer, PansAndSurround) {
    ItModuleContents contents = blips({{.cells = {blip(0, 0, E{24, 0}), blip(0, 1, E{24, 0x7F}), blip(0, 2, E{S, 0x91}),
                                          blip(0, 3, E{S, 0x8F})}}});
    contents.samples[0].frames.assign(2000, 16384);
    ItPlayer player(load(contents), playRate);
    render(player, 1);
    EXPECT_EQ(player.channel(0).pan, 0);
    EXPECT_GT(player.channel(0).gainLeft, 0.0f);
    EXPECT_EQ(player.channel(0).gainRight, 0.0f);
    // X multiplies its parameter by 256. S91 below gives 0xC000, beyond the range X can reach, so
    // surround is kept in the pan value itself.
    EXPECT_EQ(player.channel(1).pan, 0x7F00);
    EXPECT_EQ(player.channel(2).pan, 0xC000);
    EXPECT_LT(player.channel(2).gainRight, 0.0f) << "surround inverts the right side";
    EXPECT_NEAR(-player.channel(2).gainRight, player.channel(2).gainLeft, 1e-4f);
    // S8 has sixteen places 2048 apart, each in the middle of its step.
    EXPECT_EQ(player.channel(3).pan, 15 * 2048 + 1024);
}

TEST(ItPlayer, JumpToSectionStartsThere) {
    ItModuleContents contents = blips({{.rows = 2, .cells = {blip(0)}}, {.rows = 2, .cells = {blip(1)}}}, {0, 1, 255});
    ItPlayer player(load(contents), playRate);
    // Lets the first blip end, so the render after the jump hears only what the jump started. The
    // rest of the tick is dropped: row 1 comes exactly 5292 frames after the jump.
    render(player, 100);
    player.jumpToSection(1);
    // The new place is reported before anything is rendered.
    EXPECT_EQ(player.order(), 1);
    EXPECT_EQ(player.row(), 0);
    EXPECT_EQ(noteOnsets(render(player, 2 * 5292)), (std::vector<uint64_t>{5292}));
    // A section outside the list starts at order 0.
    player.jumpToSection(40);
    EXPECT_EQ(player.order(), 0);
}

} // namespace
} // namespace hv::audio
