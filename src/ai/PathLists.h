#pragma once

// The 16-slot path lists of navigation points (Paths, upstreamPaths, PrunedPaths) as the navigation
// builder writes them: contiguous from slot 0, the first -1 ending the list, full when slot 15 is used.
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "package/resources/ULevel.h"

#include <cstdint>
#include <vector>

namespace hv::paths {

inline constexpr int slots = 16;

inline uint64_t slotOffset(uint64_t list, int i) {
    return list + static_cast<uint64_t>(i) * sizeof(int32_t);
}
inline int32_t slot(const UObject& node, uint64_t list, int i) {
    return scriptValueAt<int32_t>(node, slotOffset(list, i));
}
inline void setSlot(UObject& node, uint64_t list, int i, int32_t index) {
    setScriptValueAt<int32_t>(node, slotOffset(list, i), index);
}
inline bool isFull(const UObject& node, uint64_t list) {
    return slot(node, list, slots - 1) != -1;
}

// Where a link of `distance` goes in a list kept longest first: the first empty slot or the first slot
// whose link is not longer (an index outside the table counts as not longer); 16 past a full list of
// longer links.
inline int insertPosition(const UObject& node, uint64_t list, const std::vector<ReachSpec>& links,
                          int32_t distance) {
    for (int i = 0; i < slots; ++i) {
        const int32_t index = slot(node, list, i);
        if (index < 0 || static_cast<size_t>(index) >= links.size() ||
            links[static_cast<size_t>(index)].distance <= distance)
            return i;
    }
    return slots;
}

// Enters the index at the position: the entries from there move up a slot; in a full list the entries
// before it move down instead, slot 0 leaving the list, and the index goes just before the position. A
// full list whose position is slot 0 is left as it is.
inline void enter(UObject& node, uint64_t list, int position, int32_t index) {
    if (!isFull(node, list)) {
        for (int i = slots - 1; i > position; --i)
            setSlot(node, list, i, slot(node, list, i - 1));
        setSlot(node, list, position, index);
        return;
    }
    if (position == 0)
        return;
    for (int i = 0; i + 1 < position; ++i)
        setSlot(node, list, i, slot(node, list, i + 1));
    setSlot(node, list, position - 1, index);
}

// Takes the first occurrence of the index out; later entries move down and slot 15 becomes -1.
inline void erase(UObject& node, uint64_t list, int32_t index) {
    int at = 0;
    while (at < slots && slot(node, list, at) != index)
        ++at;
    if (at == slots)
        return;
    for (int i = at; i + 1 < slots; ++i)
        setSlot(node, list, i, slot(node, list, i + 1));
    setSlot(node, list, slots - 1, -1);
}

// Puts the index into the first empty slot, or over slot 15 when there is none.
inline void append(UObject& node, uint64_t list, int32_t index) {
    int at = 0;
    while (at < slots - 1 && slot(node, list, at) != -1)
        ++at;
    setSlot(node, list, at, index);
}

// Every slot -1.
inline void clear(UObject& node, uint64_t list) {
    for (int i = 0; i < slots; ++i)
        setSlot(node, list, i, -1);
}

} // namespace hv::paths
