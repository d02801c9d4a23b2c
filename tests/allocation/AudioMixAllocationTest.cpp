// Mixing allocates nothing once the send bus has grown to the block size, whether voices play on or end
// within the block: counted by the operator new of CallAllocationTest.cpp, which this program shares.

#include "audio/AudioSystem.h"
#include "core/ConfigStore.h"
#include "core/IniFile.h"
#include "package/resources/USound.h"
#include "runtime/audio/WaveBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

extern std::atomic<long> allocationCount;

namespace hv::audio {
namespace {

std::vector<int16_t> sine(size_t samples) {
    std::vector<int16_t> values(samples);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = int16_t(12000 * std::sin(double(i) * 0.05));
    return values;
}

TEST(AudioMixAllocation, AWarmMixAllocatesNothing) {
    IniFile& ini = ConfigStore::systemIni();
    ini.set("Nimbrel.NimbrelAudioSubsystem", "EffectsChannels", "64");
    AudioSystem& audio = AudioSystem::instance();
    for (int voices : {16, 64}) {
        SCOPED_TRACE(voices);
        ASSERT_TRUE(audio.reset(44100));
        USound looping, shortSound;
        looping.data = wave(1, 2, 22050, pcm(sine(2 * 22050)), {chunk("smpl", smplBody(1, 0, 22049))});
        shortSound.data = wave(1, 1, 44100, pcm(sine(700)));
        for (int i = 0; i < voices; ++i)
            ASSERT_NE(audio.playSound(i % 2 ? &looping : &shortSound, nullptr, 0, {}, false, false, 1.0f,
                                      4096, 1.0f + float(i) * 0.01f),
                      0u);
        audio.update({}, {}, 0.0f, nullptr);
        std::vector<float> out(2 * 512);
        audio.render(out.data(), 512);
        const long before = allocationCount.load();
        // The short voices end in the second block and are removed.
        for (int block = 0; block < 8; ++block)
            audio.render(out.data(), 512);
        EXPECT_EQ(allocationCount.load() - before, 0);
        EXPECT_EQ(audio.activeVoices().size(), size_t(voices / 2));
        audio.shutdown();
    }
}

} // namespace
} // namespace hv::audio
