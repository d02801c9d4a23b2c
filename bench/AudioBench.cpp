// The audio system's hot paths: mixing a block of voices, the reverb, and decoding a minute of WAVE data.
#include "audio/AudioSystem.h"
#include "audio/Reverb.h"
#include "core/ConfigStore.h"
#include "core/IniFile.h"
#include "package/resources/USound.h"
#include "runtime/audio/WaveBytes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

std::vector<int16_t> sine(size_t frames, uint32_t channels) {
    std::vector<int16_t> samples(frames * channels);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(12000 * std::sin(double(i / channels) * 0.05));
    return samples;
}

// A block of 512 frames from `voices` looping voices at 22050 Hz played at 44100.
void mixVoices(benchmark::State& state) {
    const int64_t voices = state.range(0);
    hv::ConfigStore::systemIni().set("Nimbrel.NimbrelAudioSubsystem", "EffectsChannels", "64");
    auto& audio = hv::audio::AudioSystem::instance();
    audio.reset(44100);
    hv::USound sound;
    sound.data = hv::audio::wave(1, 2, 22050, hv::audio::pcm(sine(22050, 2)),
                                 {hv::audio::chunk("smpl", hv::audio::smplBody(1, 0, 22049))});
    for (int64_t i = 0; i < voices; ++i)
        audio.playSound(&sound, nullptr, 0, {}, false, false, 1.0f, 4096, 1.0f + float(i) * 0.01f);
    audio.update({}, {}, 0.0f);
    std::vector<float> out(2 * 512);
    audio.render(out.data(), 512); // grows the send bus once
    for (auto _ : state) {
        audio.render(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 512);
    audio.shutdown();
}
BENCHMARK(mixVoices)->Arg(16)->Arg(64);

// One second at 44100 Hz through the three stages; at least 500 times real time is the aim.
void reverbProcess(benchmark::State& state) {
    hv::audio::Reverb reverb;
    hv::audio::ReverbParams params;
    params.wet = 0.5f;
    params.cutoff = 4000.0f;
    params.delay = {0.03f, 0.031f, 0.05f, 0.051f, 0.07f, 0.071f};
    params.gain = {0.3f, 0.3f, 0.4f, 0.4f, 0.5f, 0.5f};
    reverb.configure(params, 44100);
    std::vector<float> in(2 * 44100), out(2 * 44100);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(std::sin(double(i) * 0.01));
    for (auto _ : state) {
        reverb.process(in.data(), out.data(), 44100);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 44100);
}
BENCHMARK(reverbProcess);

// Sixty seconds of 16-bit stereo at 44100 Hz.
void decodeWave(benchmark::State& state) {
    const auto bytes = hv::audio::wave(1, 2, 44100, hv::audio::pcm(sine(60 * 44100, 2)));
    for (auto _ : state)
        benchmark::DoNotOptimize(hv::audio::decodeSound(bytes));
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(decodeWave)->Unit(benchmark::kMillisecond);

} // namespace
