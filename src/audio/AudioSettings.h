#pragma once

#include <cstdint>

namespace hv {
class IniFile;
}

namespace hv::audio {

// The audio system's settings from the system ini file; a key that is absent keeps its value.
struct AudioSettings {
    int64_t effectsChannels = 16; // channels voices compete for, 1..64
    float ambientFactor = 0.7f;
    float dopplerSpeed = 6500.0f;
    bool useReverb = true;
    bool useDigitalMusic = true;
    float latency = 40.0f; // milliseconds
};

// Reads the section that "AudioDevice" of "Engine.Engine" names ("Nimbrel.NimbrelAudioSubsystem" without
// the key) into settings.
void readAudioSettings(const IniFile& ini, AudioSettings& settings);

// The channel count of an "EffectsChannels" value: its leading decimal integer cut to 32 bits, held to 1..64.
int64_t effectsChannelsValue(const char* text);
// The leading decimal number of a value, 0 when there is none.
float settingNumber(const char* text);
// True when the value begins with 'T', 't' or '1'.
bool settingFlag(const char* text);

} // namespace hv::audio
