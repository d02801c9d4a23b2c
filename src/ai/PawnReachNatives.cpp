// Whether a pawn can reach an actor or a point: through the level's reach links when it stands at a
// navigation point, else by the reach tests.
#include "ai/MoveProperties.h"
#include "ai/PawnNativeHandlers.h"
#include "ai/Reachability.h"

#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hv::pawnnatives {

using namespace moves;
using namespace offsets;

namespace {

// Whether the pawn stands at the node: within its height vertically and max(radius, 48) horizontally.
bool standsAt(const UObject& pawn, const UObject& node) {
    const Vector d = location(node) - location(pawn);
    const float reach = std::max(radius(pawn), 48.0f);
    return std::abs(d.z) < height(pawn) && d.x * d.x + d.y * d.y < reach * reach;
}

// The node answer of native 520: 1 yes, 0 no, -1 ask the reach test.
int nodeReach(World& world, const UObject& pawn, const UObject* node) {
    const bool isNode = actor::isOf(node, engineClasses().navigationPoint);
    if (!isNode || world.level->reachSpecs.empty() || radius(pawn) > 115)
        return -1;
    bool stoodAtOne = false;
    const UObject* moveTarget = ref(pawn, Pawn::MoveTarget);
    if (actor::live(moveTarget) && actor::isOf(moveTarget, engineClasses().navigationPoint) &&
        standsAt(pawn, *moveTarget)) {
        stoodAtOne = true;
        if (moveTarget == node || hasUsableSpec(world, pawn, moveTarget, node))
            return 1;
    }
    // The list is level data: a cycle in it must not hold the game, so the walk takes at most one step
    // per object in existence.
    const size_t maxSteps = allObjects().size();
    const UObject* n = world.levelInfo != nullptr ? ref(*world.levelInfo, LevelInfo::NavigationPointList) : nullptr;
    for (size_t steps = 0; steps < maxSteps && actor::isOf(n, engineClasses().navigationPoint); ++steps) {
        if (standsAt(pawn, *n)) {
            stoodAtOne = true;
            if (n == node || hasUsableSpec(world, pawn, n, node))
                return 1;
        }
        n = ref(*n, NavigationPoint::nextNavigationPoint);
    }
    if (stoodAtOne && physicsMode(pawn) != modeFlying)
        return 0;
    return -1;
}

} // namespace

using vm::readParameter;
using vm::storeResult;

// 520
void nativeCanReachActor(UObject* self, Frame& frame, void* result) {
    UObject* target = readParameter<UObject*>(frame);
    frame.endParameters();
    World* world = worldOf(frame);
    if (target == nullptr || world == nullptr || world->level == nullptr || !isPawnObject(self)) {
        storeResult(result, false);
        return;
    }
    UObject* node = target;
    if (actor::isOf(target, engineClasses().inventory)) {
        const uint8_t* marker = target->propertyValue(Name("myMarker"));
        UObject* markerObject = nullptr;
        if (marker != nullptr)
            std::memcpy(&markerObject, marker, sizeof markerObject);
        if (markerObject != nullptr)
            node = markerObject;
    }
    const int answer = nodeReach(*world, *self, node);
    storeResult(result, answer >= 0 ? answer == 1 : canReachActor(*world, *self, target, false) != 0);
}

// 521
void nativeCanReachPoint(UObject* self, Frame& frame, void* result) {
    const Vector point = readParameter<Vector>(frame);
    frame.endParameters();
    World* world = worldOf(frame);
    storeResult(result, world != nullptr && world->level != nullptr && isPawnObject(self) &&
                            canReachPoint(*world, *self, false, point) != 0);
}

} // namespace hv::pawnnatives
