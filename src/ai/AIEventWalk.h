#pragma once

#include "ai/AIEvents.h"
#include "package/ObjectSystem.h"

#include <cstddef>
#include <unordered_set>

namespace hv {

// Lists, buckets and the receiver ring come from packages and script: a walk takes at most this many
// steps, one per object in existence, so a loop in stored links cannot make it endless.
inline size_t aiWalkLimit() {
    return allObjects().size() + 1;
}

// Visits the receivers in ring order from `start` while `visit` returns true. The walk ends at a null
// link, back at `start`, or at a receiver met before (a ring that does not return). The next link is read
// after the visit, so receivers inserted meanwhile before `start` are still reached.
template <class Visit> void forEachInRing(UAIReceiverEvent* start, Visit&& visit) {
    std::unordered_set<const UAIReceiverEvent*> seen;
    for (UAIReceiverEvent* receiver = start; receiver != nullptr && seen.insert(receiver).second;) {
        if (!visit(receiver))
            return;
        receiver = receiver->ringNext;
        if (receiver == start)
            return;
    }
}

} // namespace hv
