#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace hv::audio {

// A zone's reverb: wet gain, low-pass cutoff in Hz, then per line L0, R0, L1, R1, L2, R2 the delay in
// seconds and the gain (the line's all-pass coefficient is 1 − gain).
struct ReverbParams {
    float wet = 0.0f;
    float cutoff = 0.0f;
    std::array<float, 6> delay{};
    std::array<float, 6> gain{};

    bool operator==(const ReverbParams&) const = default;
};

// Three stereo all-pass stages with damped feedback, the last output fed back across the channels.
class Reverb {
public:
    // Starts from silence with the new parameters; a wet gain of 0 disables the reverb and empties the
    // delay memory, keeping its allocation.
    void configure(const ReverbParams& params, uint32_t sampleRate);
    // Adds the reverb of frames stereo input frames to out (both interleaved).
    void process(const float* in, float* out, uint64_t frames);

    bool enabled() const { return enabled_; }

private:
    static constexpr uint64_t lineFrames = 16384; // a power of two: read indices are masked
    static constexpr uint64_t stageFloats = 2 * lineFrames;

    bool enabled_ = false;
    uint64_t writeIndex_ = 0;
    std::array<uint64_t, 6> delay_{};
    std::array<float, 6> negGain_{};
    std::array<float, 6> gain_{};
    std::array<float, 6> passGain_{};
    std::array<float, 6> lowpass_{};
    float lastLeft_ = 0.0f;
    float lastRight_ = 0.0f;
    float lowpassA_ = 0.0f;
    float lowpassB_ = 0.0f;
    float wet_ = 0.0f;
    std::vector<float> buffer_;
};

} // namespace hv::audio
