/*
 * Runs short interleaved stereo buffers through a configured reverb and checks the samples that
 * come out. The impulse tests build a fresh reverb for each response, so no tail of an earlier run
 * can leak in, while the last test reconfigures one reverb to switch it off.
 */
#include "audio/Reverb.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv::audio {
namespace {

std::vector<float> impulseResponse(const ReverbParams& params, uint64_t frames) {
    Reverb reverb;
    reverb.configure(params, 44100);
    std::vector<float> in(2 * frames, 0.0f), out(2 * frames, 0.0f);
    in[0] = 1.0f;
    reverb.process(in.data(), out.data(), frames);
    return out;
}

TEST(Reverb, ImpulseRunsThroughTheThreeStages) {
    ReverbParams params;
    params.wet = 0.5f;
    params.cutoff = 5000.0f;
    // The shortest delay, 0.01 s, is 441 frames at 44100 Hz, far beyond the 4 frames rendered.
    params.delay = {0.01f, 0.01f, 0.02f, 0.02f, 0.03f, 0.03f};
    params.gain = {0.5f, 0.5f, 0.75f, 0.75f, 0.0f, 0.0f}; // g = 0.5, 0.25, and 0.999 for a gain of 0
    const std::vector<float> out = impulseResponse(params, 4);
    EXPECT_FLOAT_EQ(out[0], -0.5f * 0.5f * 0.25f * 0.999f * 0.5f);
    EXPECT_EQ(out[1], 0.0f); // the right side hears it only through the cross feedback
    EXPECT_NE(out[3], 0.0f);
}

TEST(Reverb, ZeroDelayIsOneMillisecond) {
    ReverbParams params;
    params.wet = 1.0f;
    params.cutoff = 2000.0f;
    params.gain.fill(0.5f);
    // 400 frames last about 9 ms, enough for delays of 1 ms (44 frames) and 2 ms (88 frames) to
    // show.
    const std::vector<float> zero = impulseResponse(params, 400);
    params.delay.fill(0.001f);
    EXPECT_EQ(impulseResponse(params, 400), zero);
    params.delay.fill(0.002f);
    EXPECT_NE(impulseResponse(params, 400), zero);
}

TEST(Reverb, WetZeroDisables) {
    Reverb reverb;
    ReverbParams params;
    params.wet = 1.0f;
    reverb.configure(params, 44100);
    EXPECT_TRUE(reverb.enabled());
    params.wet = 0.0f;
    reverb.configure(params, 44100);
    EXPECT_FALSE(reverb.enabled());
    // The filled output shows that a disabled reverb leaves the buffer alone, neither clearing it
    // nor copying the input.
    std::vector<float> in(8, 1.0f), out(8, 0.25f);
    reverb.process(in.data(), out.data(), 4);
    EXPECT_EQ(out, std::vector<float>(8, 0.25f));
}

} // namespace
} // namespace hv::audio
