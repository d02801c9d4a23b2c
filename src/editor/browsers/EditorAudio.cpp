/*
 * Fills the editor's audio calls with lambdas that forward to the one AudioSystem instance. The
 * instance is fetched inside each lambda, so constructing an EditorAudio does not touch it. Sounds
 * and music come in as plain UObject pointers and are narrowed here.
 */
#include "editor/browsers/EditorAudio.h"

#include "audio/AudioSystem.h"
#include "package/resources/UMusic.h"
#include "package/resources/USound.h"
#include "world/World.h"

namespace hv::editor {

EditorAudio::EditorAudio()
    : init([] { return audio::AudioSystem::instance().init(); }),
      update([](const Vector& location, const Rotator& rotation, float frameTime) {
          // The editor plays no world of its own: it hears the one running, if any.
          audio::AudioSystem::instance().update(location, rotation, frameTime, currentWorld);
      }),
      shutdown([] { audio::AudioSystem::instance().shutdown(); }),
      playSound([](const SoundStart& start) {
          // An object of another class reaches playSound as null.
          return audio::AudioSystem::instance().playSound(dynamic_cast<USound*>(start.sound), start.actor,
                                                          start.slot, start.location, start.positional,
                                                          start.noOverride, start.volume, start.radius,
                                                          start.pitch);
      }),
      stopSound([](uint32_t voice) { audio::AudioSystem::instance().stopSound(voice); }),
      playMusic([](UObject* music, int32_t section, int32_t transition) {
          // The casts keep the low eight bits: section 256 arrives as 0 and -1 as 255.
          audio::AudioSystem::instance().playMusic(dynamic_cast<UMusic*>(music), uint8_t(section),
                                                   uint8_t(transition));
      }),
      musicStatus([] {
          // Copied by position into the editor's own struct, so the order must match its
          // declaration.
          const audio::MusicStatus status = audio::AudioSystem::instance().musicStatus();
          return MusicStatus{status.music, status.section, status.order, status.row, status.switchPending};
      }),
      soundDuration([](UObject* sound) {
          // Anything but a USound has length 0, without asking the audio system.
          USound* asSound = dynamic_cast<USound*>(sound);
          return asSound ? audio::AudioSystem::instance().soundDuration(asSound) : 0.0f;
      }) {}

} // namespace hv::editor
