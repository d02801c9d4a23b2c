#pragma once

// The node placer's candidate spots: the bits that tell their kinds apart and the recording of one under
// the array's capacity.
#include "ai/NavigationBuilder.h"

#include <cstdint>
#include <vector>

namespace hv::nodes {

inline constexpr uint32_t inSight = 0x01;  // a clear line, closer than 800, from the exploring Scout
inline constexpr uint32_t pending = 0x02;  // still to be explored from
inline constexpr uint32_t landmark = 0x08; // watched by the lost-sight rule
inline constexpr uint32_t node = 0x10;     // becomes a path node
inline constexpr uint32_t existing = 0x20; // a path node the level already had
inline constexpr uint32_t kindBits = pending | landmark | node | existing;

inline constexpr int32_t slots = 3000;
inline constexpr int32_t capacity = slots - 1;

enum class Kind : uint32_t {
    ExistingNode = pending | landmark | node | existing,
    NodeMarker = pending | landmark | node,
    StepNode = landmark | node,
    PendingMarker = pending,
    CornerMarker = landmark,
};

// All slots zeroed, none used.
void clearCandidates(std::vector<NodeCandidate>& candidates, int32_t& count);

// Records a candidate of the kind (weight 1, the sight bit kept from the slot) and returns its index. With
// the array full, the first candidate of no kind bit takes a copy of the last one and the new candidate
// the last slot; without such a candidate the last one is overwritten.
int32_t recordCandidate(std::vector<NodeCandidate>& candidates, int32_t& count, Kind kind, const Vector& position,
                        const Vector& direction);

} // namespace hv::nodes
