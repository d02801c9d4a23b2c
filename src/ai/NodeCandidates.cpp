/*
 * Recording works on a fixed array with a separate count, so a full array gives up an old
 * candidate for a new one.
 */
#include "ai/NodeCandidates.h"

namespace hv::nodes {

void clearCandidates(std::vector<NodeCandidate>& candidates, int32_t& count) {
    candidates.assign(static_cast<size_t>(slots), NodeCandidate{});
    count = 0;
}

int32_t recordCandidate(std::vector<NodeCandidate>& candidates, int32_t& count, Kind kind, const Vector& position,
                        const Vector& direction) {
    if (candidates.size() < static_cast<size_t>(slots))
        candidates.resize(static_cast<size_t>(slots));
    int32_t at = count;
    // A full array keeps its count at 2999: the newest candidate goes to index 2998, and the one
    // there may first move to a freed slot.
    if (count >= capacity) {
        at = capacity - 1;
        for (int32_t i = 0; i < capacity - 1; ++i) {
            if ((candidates[static_cast<size_t>(i)].flags & kindBits) == 0) {
                candidates[static_cast<size_t>(i)] = candidates[static_cast<size_t>(at)];
                break;
            }
        }
        count = capacity;
    } else {
        ++count;
    }
    NodeCandidate& slot = candidates[static_cast<size_t>(at)];
    slot.position = position;
    slot.direction = direction;
    slot.weight = 1.0f;
    // A reused slot keeps its sight bit; its old kind bits are replaced.
    slot.flags = (slot.flags & inSight) | static_cast<uint32_t>(kind);
    return at;
}

} // namespace hv::nodes
