#pragma once

#include <cstdint>

namespace hv {
class UClass;
class UObject;
} // namespace hv

namespace hv::editor {

// Object flags of what a map holds, and of the editor-only builder brush and its model.
inline constexpr uint32_t mapObjectFlags = 0x70001;
inline constexpr uint32_t editorOnlyObjectFlags = 0x370001;

// An entry of a level's actor list that the editor works on: present, not deleted, with a property
// block, an Actor.
bool isLiveActor(const UObject* object);

// A class the editor can place in a level: known, not abstract, the actor class or below it.
bool isPlaceableClass(const UClass* cls, const UClass* actorClass);

} // namespace hv::editor
