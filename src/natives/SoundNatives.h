#pragma once

namespace hv {
class UObject;
struct Frame;
} // namespace hv

// The actor natives that stop sounds, measure them and set the three global volumes, on the audio system.
namespace hv::natives {

void nativeStopSound(UObject* self, Frame& frame, void* result);       // 265
void nativeSetSoundVolume(UObject* self, Frame& frame, void* result);  // 268
void nativeSetSpeechVolume(UObject* self, Frame& frame, void* result); // 269
void nativeSetMusicVolume(UObject* self, Frame& frame, void* result);  // 270
void nativeSoundDuration(UObject* self, Frame& frame, void* result);   // Actor.GetSoundDuration

} // namespace hv::natives
