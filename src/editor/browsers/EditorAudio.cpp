#include "editor/browsers/EditorAudio.h"

#include "audio/AudioSystem.h"

namespace hv::editor {

EditorAudio::EditorAudio()
    : init([] { return audio::AudioSystem::instance().init(); }),
      update([](const Vector& location, const Rotator& rotation, float frameTime) {
          audio::AudioSystem::instance().update(location, rotation, frameTime);
      }),
      shutdown([] { audio::AudioSystem::instance().shutdown(); }) {}

} // namespace hv::editor
