#pragma once

#include <functional>

namespace hv::editor {

// The editor's way to the playback device. Opening answers false until the editor has an audio system.
struct EditorAudio {
    std::function<bool()> init = [] { return false; };
};

} // namespace hv::editor
