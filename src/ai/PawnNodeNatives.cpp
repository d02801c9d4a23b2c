// The natives that show scripts the navigation points around a pawn.
#include "ai/MoveProperties.h"
#include "ai/NavigationMarks.h"
#include "ai/PathSearch.h"
#include "ai/PawnNativeHandlers.h"
#include "ai/ReachableNodes.h"
#include "ai/Reachability.h"

#include "vm/interpreter/FrameOperations.h"
#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"

#include <cstddef>
#include <vector>

namespace hv::pawnnatives {

using vm::readInPlace;
using vm::readOptionalParameter;
using vm::readParameter;

// 1004: foreach ReachablePathnodes(class, node, start, distance, optional pruned).
void nativeReachablePathnodes(UObject* self, Frame& frame, void*) {
    readParameter<UObject*>(frame); // evaluated for its side effects only
    // node and distance are pointers to the script's own variables, not copies; the iterator
    // callback writes each round's answer through them.
    UObject** node = readInPlace<UObject*>(frame);
    UObject* start = readParameter<UObject*>(frame);
    float* distance = readInPlace<float>(frame);
    const bool includePruned = readOptionalParameter<bool>(frame, false);
    frame.endParameters();
    World* world = worldOf(frame);
    std::vector<ReachableNode> nodes;
    // The list is gathered once, before the first round, so what the loop body does to the pawn or
    // the nodes doesn't change which nodes follow. If the world, level or pawn check fails, the
    // list stays empty and the first callback ends the loop.
    if (world != nullptr && world->level != nullptr && isPawnObject(self))
        nodes = collectReachableNodes(*world, *self, start, includePruned, true);
    // Captured by reference, so the position survives from one callback to the next: two nodes
    // give true, true, then false.
    std::size_t next = 0;
    runIterator(frame, [&] {
        // At the end node is set to null while distance keeps the last node's value.
        if (next >= nodes.size()) {
            *node = nullptr;
            return false;
        }
        *node = nodes[next].node;
        *distance = nodes[next].distance;
        ++next;
        return true;
    });
}

// 1020: SpreadPathWeights(optional start).
void nativeSpreadPathWeights(UObject* self, Frame& frame, void*) {
    UObject* start = readOptionalParameter<UObject*>(frame, nullptr);
    frame.endParameters();
    World* world = worldOf(frame);
    if (world == nullptr || world->level == nullptr || !isPawnObject(self))
        return;
    // The reset has to come before the loop, which compares distances with the weights stored on
    // the nodes.
    resetPathMarks(*world, *self);
    // The casts drop the fraction, so a radius of 17.9 is passed on as 17.
    const auto radius = static_cast<int32_t>(moves::radius(*self));
    const auto height = static_cast<int32_t>(moves::height(*self));
    const int32_t flags = pawnReachFlags(*self);
    for (const ReachableNode& c : collectReachableNodes(*world, *self, start, false, false)) {
        // A node that already holds an equal or lower weight is left alone and starts no spread.
        // With a distance of 300.7, a stored weight of 250 is kept, while 400 is replaced by 300
        // and spread onward.
        if (c.distance < static_cast<float>(nav::weight(*c.node))) {
            nav::setWeight(*c.node, static_cast<int32_t>(c.distance));
            spreadPathWeight(*world, *c.node, radius, height, flags);
        }
    }
}

} // namespace hv::pawnnatives
