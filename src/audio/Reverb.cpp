/*
 * Runs stereo sound through three all-pass stages in series and adds the result to the output.
 * configure derives the coefficients and clears the delay memory, and process then advances that
 * memory frame by frame, so its state carries over from one block to the next. While the memory is
 * empty, process leaves the output untouched.
 */
#include "audio/Reverb.h"

#include <cmath>

namespace hv::audio {

void Reverb::configure(const ReverbParams& params, uint32_t sampleRate) {
    enabled_ = params.wet != 0.0f;
    if (!enabled_) {
        buffer_.clear();
        return;
    }
    // Coefficients of a one-pole low-pass whose response is 3 dB down at the cutoff; the two sum
    // to 1, so a constant signal passes unchanged.
    const float c = 1.0f - std::cos(params.cutoff * 6.282f / float(sampleRate));
    lowpassA_ = std::sqrt(c * (c + 2.0f)) - c;
    lowpassB_ = 1.0f - lowpassA_;
    wet_ = params.wet;
    for (size_t k = 0; k < 6; ++k) {
        // A delay of zero frames would read the slot about to be overwritten, which holds the
        // oldest frame rather than the newest.
        const float t = params.delay[k] == 0.0f ? 0.001f : params.delay[k];
        const float h = 1.0f - params.gain[k];
        // A gain of 0 would make the line a pure delay that never decays.
        const float g = h == 1.0f ? 0.999f : h;
        passGain_[k] = h == 1.0f ? 0.0019989742f : 1.0f - h * h;
        const float frames = float(sampleRate) * t;
        // Converting a NaN, negative or too large float to an integer is undefined, so those cases
        // are settled first.
        delay_[k] = std::isnan(frames) || frames <= 0.0f ? 0 : frames >= 1.8e19f ? UINT64_MAX : uint64_t(frames);
        negGain_[k] = -g;
        gain_[k] = g;
    }
    buffer_.assign(3 * stageFloats, 0.0f);
    writeIndex_ = 0;
    lowpass_.fill(0.0f);
    lastLeft_ = 0.0f;
    lastRight_ = 0.0f;
}

void Reverb::process(const float* in, float* out, uint64_t frames) {
    if (buffer_.size() != 3 * stageFloats)
        return;
    constexpr uint64_t mask = lineFrames - 1;
    for (uint64_t i = 0; i < frames; ++i) {
        const uint64_t j = writeIndex_;
        float x[2] = {(in[2 * i] + lastRight_) * 0.5f, (in[2 * i + 1] + lastLeft_) * 0.5f};
        for (size_t stage = 0; stage < 3; ++stage) {
            float* memory = buffer_.data() + stage * stageFloats;
            for (size_t side = 0; side < 2; ++side) {
                const size_t line = 2 * stage + side;
                // The mask also absorbs the unsigned wrap: slot 10 with a delay of 48 reads slot
                // 16346.
                const float d = memory[2 * ((j - delay_[line]) & mask) + side];
                lowpass_[line] = lowpassA_ * d + lowpassB_ * lowpass_[line];
                // The memory must take x[side] before the next line replaces it with the stage's
                // output.
                memory[2 * j + side] = lowpass_[line] * gain_[line] + x[side];
                x[side] = d * passGain_[line] + negGain_[line] * x[side];
            }
        }
        lastLeft_ = x[0];
        lastRight_ = x[1];
        out[2 * i] += x[0] * wet_;
        out[2 * i + 1] += x[1] * wet_;
        writeIndex_ = (j + 1) & mask;
    }
}

} // namespace hv::audio
