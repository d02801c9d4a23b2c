#pragma once

#include "core/UObject.h"
#include "vm/interpreter/FrameOperations.h"
#include "world/World.h"
#include "world/WorldOf.h"

#include <cstdint>

namespace hv::natives {

// Runs the caller's foreach loop over the actor list of the frame's world: each pass takes the next entry
// that is set, not pending kill and passes the filter, and puts it in `out`. The list is indexed afresh on
// every pass, so actors the loop body spawns are visited when they lie past the cursor; at the end, and
// without a world, `out` becomes None.
template <class Filter> void liveIterator(Frame& frame, UObject** out, const Filter& filter) {
    uint64_t cursor = 0;
    runIterator(frame, [&]() {
        for (;;) {
            const World* world = worldOf(frame);
            if (world == nullptr || cursor >= world->actors.size()) {
                *out = nullptr;
                return false;
            }
            UObject* actor = world->actors[cursor++];
            if (actor != nullptr && actor->pendingKill == 0 && filter(actor)) {
                *out = actor;
                return true;
            }
        }
    });
}

} // namespace hv::natives
