#pragma once

#include "core/Vector.h"

#include <functional>

namespace hv::editor {

// The editor's way to the audio system: opened for the first preview, given the camera as the listener
// each frame once open, and closed with the editor. Tests replace the calls.
struct EditorAudio {
    EditorAudio();

    std::function<bool()> init;
    std::function<void(const Vector&, const Rotator&, float)> update;
    std::function<void()> shutdown;
};

} // namespace hv::editor
