/*
 * Script natives that stop sounds, set volumes and measure durations through the one AudioSystem
 * instance. Each reads its parameter from the frame and ends the parameter list before it touches
 * the audio system. The volume setters share one helper and differ only in the field their lambda
 * assigns.
 */
#include "natives/sound/SoundNatives.h"

#include "audio/AudioSystem.h"
#include "package/ExportObjects.h"
#include "package/resources/USound.h"
#include "vm/system/NativeParameters.h"

namespace hv::natives {

using audio::AudioSystem;
using audio::Volumes;

namespace {

using vm::readParameter;

// A volume level byte as a fraction: 255 is exactly 1.
float levelFraction(uint8_t level) {
    return static_cast<float>(level) / 255.0f;
}

// Reads the level and changes one of the three volumes, writing all three back.
template <class Change> void changeVolume(Frame& frame, const Change& change) {
    const float fraction = levelFraction(readParameter<uint8_t>(frame));
    frame.endParameters();
    AudioSystem& system = AudioSystem::instance();
    // The system takes all three volumes at once, so the current ones are fetched first to keep
    // the two that are not being changed.
    Volumes volumes = system.volumes();
    change(volumes, fraction);
    system.setVolumes(volumes.sound, volumes.music, volumes.speech);
}

} // namespace

void nativeStopSound(UObject*, Frame& frame, void*) {
    const int32_t id = readParameter<int32_t>(frame);
    frame.endParameters();
    // Script ints are signed; the cast keeps the bits, so an id with its top bit set arrives
    // unchanged.
    AudioSystem::instance().stopSound(static_cast<uint32_t>(id));
}

void nativeSetSoundVolume(UObject*, Frame& frame, void*) {
    changeVolume(frame, [](Volumes& v, float f) { v.sound = f; });
}

void nativeSetSpeechVolume(UObject*, Frame& frame, void*) {
    changeVolume(frame, [](Volumes& v, float f) { v.speech = f; });
}

void nativeSetMusicVolume(UObject*, Frame& frame, void*) {
    changeVolume(frame, [](Volumes& v, float f) { v.music = f; });
}

void nativeSoundDuration(UObject*, Frame& frame, void* result) {
    auto* sound = dynamic_cast<USound*>(readParameter<UObject*>(frame));
    frame.endParameters();
    float seconds = 0.0f;
    if (sound != nullptr) {
        // The sound is loaded before its length is asked for. Null or an object that is not a
        // sound skips this and returns 0 seconds.
        preloadObject(sound);
        seconds = AudioSystem::instance().soundDuration(sound);
    }
    vm::storeResult(result, seconds);
}

} // namespace hv::natives
