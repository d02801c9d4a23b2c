// The audio system's hot paths: mixing a block of voices, the reverb, and decoding a minute of WAVE, FLAC
// and MP3 data beside the Debian tools that decode the same files.
#include "audio/AudioSystem.h"
#include "audio/Reverb.h"
#include "core/ConfigStore.h"
#include "core/IniFile.h"
#include "package/resources/USound.h"
#include "runtime/audio/WaveBytes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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
    audio.update({}, {}, 0.0f, nullptr);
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

// A minute of stereo sine at 44100 Hz written by sox, encoded by flac and by lame at 128 kbit/s, in a folder
// of the program's own that goes with it.
struct EncodedMinute {
    std::filesystem::path dir;
    hv::audio::Bytes flac;
    hv::audio::Bytes mp3;

    EncodedMinute() {
        char pattern[] = "/tmp/hv-audio-bench-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        dir = pattern;
        if (run("sox -n -r 44100 -c 2 -b 16 minute.wav synth 60 sine 440 && flac --silent minute.wav && "
                "lame --quiet -b 128 --cbr minute.wav minute.mp3")) {
            flac = read("minute.flac");
            mp3 = read("minute.mp3");
        }
    }
    ~EncodedMinute() {
        std::error_code ignored;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ignored);
    }

    bool run(const std::string& command) const {
        return std::system(("cd '" + dir.string() + "' && " + command).c_str()) == 0;
    }
    hv::audio::Bytes read(const char* name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return hv::audio::Bytes(std::istreambuf_iterator<char>(in), {});
    }
};

const EncodedMinute& encodedMinute() {
    static EncodedMinute minute;
    return minute;
}

void decodeEncoded(benchmark::State& state, const hv::audio::Bytes& bytes) {
    if (bytes.empty()) {
        state.SkipWithError("sox, flac or lame did not make the file");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(hv::audio::decodeSound(bytes));
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

void decodeFlac(benchmark::State& state) { decodeEncoded(state, encodedMinute().flac); }
BENCHMARK(decodeFlac)->Unit(benchmark::kMillisecond);

void decodeMp3(benchmark::State& state) { decodeEncoded(state, encodedMinute().mp3); }
BENCHMARK(decodeMp3)->Unit(benchmark::kMillisecond);

// The Debian tools decoding the same files, process start included, for scale: flac -d for FLAC, lame
// --decode for MP3 (sox here reads no MP3), sox for the WAVE source.
void toolDecode(benchmark::State& state, const std::string& command) {
    const EncodedMinute& minute = encodedMinute();
    if (minute.flac.empty()) {
        state.SkipWithError("sox, flac or lame did not make the file");
        return;
    }
    for (auto _ : state)
        if (!minute.run(command))
            state.SkipWithError(("failed: " + command).c_str());
}
BENCHMARK_CAPTURE(toolDecode, flacD, std::string("flac --silent -d -c minute.flac > /dev/null"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(toolDecode, lameDecode, std::string("lame --quiet --decode minute.mp3 /dev/null"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(toolDecode, soxWave, std::string("sox minute.wav -t null -"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
