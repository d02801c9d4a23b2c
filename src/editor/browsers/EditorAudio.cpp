#include "editor/browsers/EditorAudio.h"

#include "audio/AudioSystem.h"
#include "package/resources/USound.h"

namespace hv::editor {

EditorAudio::EditorAudio()
    : init([] { return audio::AudioSystem::instance().init(); }),
      update([](const Vector& location, const Rotator& rotation, float frameTime) {
          audio::AudioSystem::instance().update(location, rotation, frameTime);
      }),
      shutdown([] { audio::AudioSystem::instance().shutdown(); }),
      playSound([](const SoundStart& start) {
          return audio::AudioSystem::instance().playSound(dynamic_cast<USound*>(start.sound), start.actor,
                                                          start.slot, start.location, start.positional,
                                                          start.noOverride, start.volume, start.radius,
                                                          start.pitch);
      }),
      stopSound([](uint32_t voice) { audio::AudioSystem::instance().stopSound(voice); }),
      soundDuration([](UObject* sound) {
          USound* asSound = dynamic_cast<USound*>(sound);
          return asSound ? audio::AudioSystem::instance().soundDuration(asSound) : 0.0f;
      }) {}

} // namespace hv::editor
