#pragma once

#include <cstdint>

namespace hv {
class UObject;
} // namespace hv

namespace hv::editor {

// Object flags of what a map holds, and of the editor-only builder brush and its model.
inline constexpr uint32_t mapObjectFlags = 0x70001;
inline constexpr uint32_t editorOnlyObjectFlags = 0x370001;

// An entry of a level's actor list that the editor works on: present, not deleted, with a property
// block, an Actor.
bool isLiveActor(const UObject* object);

} // namespace hv::editor
