#pragma once

#include <cstdint>

namespace hv {

// The layers above the VM that take part in the runtime's start or keep process-wide state, in layer
// order. The VM knows them only by their place in the tower.
enum class UpperLayer : uint8_t { World, Audio, Ai, Natives, Extension, Tools, Brush, Render, Editor };

} // namespace hv
