// The route natives: the next waypoint toward an actor or a point, and resetting the search marks.
#include "ai/InventoryRoute.h"
#include "ai/PathSearch.h"
#include "ai/PawnNativeHandlers.h"

#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"

namespace hv::pawnnatives {

using vm::readInPlace;
using vm::readOptionalParameter;
using vm::readParameter;
using vm::storeResult;

namespace {

// The defaults match the ones readRouteOptions uses for omitted parameters: no limit, and marks
// reset.
struct RouteOptions {
    bool limited = false;
    bool reset = true;
};

// Reads the shared tail of natives 517 and 518 and closes the parameter list. Parameters are
// consumed in order, so the target or point must be read before this call and nothing may be read
// after it.
RouteOptions readRouteOptions(Frame& frame) {
    RouteOptions options;
    options.limited = readOptionalParameter<bool>(frame, false);
    options.reset = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    return options;
}

// The waypoint after special handling, also when no route was found (which still clears SpecialPause
// and bShootSpecial).
UObject* handedOver(World& world, UObject& pawn, bool routed, UObject* waypoint) {
    // A failed search passes null whatever it left in waypoint.
    return applySpecialHandling(world, pawn, routed ? waypoint : nullptr);
}

} // namespace

// 517
void nativeRouteToActor(UObject* self, Frame& frame, void* result) {
    UObject* target = readParameter<UObject*>(frame);
    const RouteOptions options = readRouteOptions(frame);
    World* world = worldOf(frame);
    UObject* answer = nullptr;
    // The parameters are read before this test so that the frame has moved past the call even when
    // the native does nothing; the answer is then null.
    if (world != nullptr && target != nullptr && isPawnObject(self)) {
        UObject* waypoint = nullptr;
        const bool routed = routeToActor(*world, *self, target, options.limited, waypoint, options.reset);
        answer = handedOver(*world, *self, routed, waypoint);
    }
    storeResult(result, answer);
}

// 518
void nativeRouteToPoint(UObject* self, Frame& frame, void* result) {
    const Vector point = readParameter<Vector>(frame);
    const RouteOptions options = readRouteOptions(frame);
    World* world = worldOf(frame);
    UObject* answer = nullptr;
    // Unlike native 517 there is no target to test for null, because the point is a plain value.
    if (world != nullptr && isPawnObject(self)) {
        UObject* waypoint = nullptr;
        const bool routed = routeToPoint(*world, *self, point, options.limited, waypoint, options.reset);
        answer = handedOver(*world, *self, routed, waypoint);
    }
    storeResult(result, answer);
}

// 522
void nativeResetPathMarks(UObject* self, Frame& frame, void*) {
    frame.endParameters();
    if (World* world = worldOf(frame); world != nullptr && isPawnObject(self))
        resetPathMarks(*world, *self);
}

// 525
void nativeResetPathMarksOptional(UObject* self, Frame& frame, void*) {
    // An omitted parameter counts as true, so a bare call resets the marks; only an explicit false
    // skips it.
    const bool reset = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    if (World* world = worldOf(frame); reset && world != nullptr && isPawnObject(self))
        resetPathMarks(*world, *self);
}

// 540
void nativeBestInventoryRoute(UObject* self, Frame& frame, void* result) {
    // Points at the caller's variable, which is both the threshold going in and the best rating
    // coming out.
    float* minimum = readInPlace<float>(frame);
    const bool includeReturning = readParameter<bool>(frame);
    frame.endParameters();
    World* world = worldOf(frame);
    UObject* answer = nullptr;
    if (world != nullptr && world->level != nullptr && isPawnObject(self)) {
        UObject* waypoint = nullptr;
        const float rating = bestInventoryRoute(*world, *self, waypoint, includeReturning, *minimum);
        // The rating must be strictly better. With a minimum of 0.5, a rating of 0.7 raises the
        // variable to 0.7 and returns the waypoint; a rating of 0.5 leaves it alone and returns
        // null. A second call with the same variable therefore has to beat the first. Special
        // handling is skipped when nothing better is found, whereas natives 517 and 518 run it
        // even without a route.
        if (rating > *minimum) {
            *minimum = rating;
            answer = applySpecialHandling(*world, *self, waypoint);
        }
    }
    storeResult(result, answer);
}

} // namespace hv::pawnnatives
