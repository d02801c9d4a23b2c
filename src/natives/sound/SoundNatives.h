#pragma once

namespace hv {
class UObject;
struct Frame;
} // namespace hv

// The actor natives that play sounds for the player to hear, and that stop sounds, measure them and set
// the three global volumes on the audio system.
namespace hv::natives {

void nativePlaySound(UObject* self, Frame& frame, void* result);       // 264
void nativePlayOwnedSound(UObject* self, Frame& frame, void* result);  // Actor.PlayOwnedSound, DemoPlaySound
void nativeStopSound(UObject* self, Frame& frame, void* result);       // 265
void nativeSetSoundVolume(UObject* self, Frame& frame, void* result);  // 268
void nativeSetSpeechVolume(UObject* self, Frame& frame, void* result); // 269
void nativeSetMusicVolume(UObject* self, Frame& frame, void* result);  // 270
void nativeSoundDuration(UObject* self, Frame& frame, void* result);   // Actor.GetSoundDuration

} // namespace hv::natives
