// A waypoint that needs special treatment (a door, a lift) names, through its "SpecialHandling" event,
// what the pawn should head for instead.
#include "ai/NavigationMarks.h"
#include "ai/PathSearch.h"
#include "ai/Reachability.h"

#include "core/UFunction.h"
#include "vm/calls/ScriptCall.h"
#include "world/World.h"

namespace hv {

using namespace offsets;

namespace {

// Only a function marked as an event (flag 0x2) counts.

UFunction* specialHandler(UObject& node) {
    UFunction* f = vm::findEventFunction(&node, Name("SpecialHandling"));
    return f != nullptr && (f->functionFlags & FunctionFlags::Defined) != 0 ? f : nullptr;
}

// Runs the handler on the node with the pawn as its one argument and reads the return slot as an
// object reference. A missing return slot counts as a null answer.
UObject* callHandler(UObject& node, UFunction* handler, UObject& pawn) {
    vm::ScriptCall call;
    call.prepareFunction(&node, handler);
    call.pushObject(&pawn);
    call.invoke();
    const void* result = call.returnValue();
    return result != nullptr ? *static_cast<UObject* const*>(result) : nullptr;
}

UObject* handle(World& world, UObject& pawn, UObject* waypoint) {
    if (waypoint == nullptr)
        return nullptr;
    UFunction* handler = specialHandler(*waypoint);
    if (handler == nullptr)
        return waypoint;
    UObject* r = callHandler(*waypoint, handler, pawn);
    // Null means no waypoint at all, and the waypoint itself means carry on as routed. Neither
    // needs a reach test or touches SpecialGoal.
    if (r == nullptr || r == waypoint)
        return r;
    if (!moves::flag(pawn, Pawn::bCanDoSpecial))
        return nullptr;
    // Set before the reach tests, so SpecialGoal still names this actor when the pawn is sent to
    // something else on the way to it.
    nav::setRef(pawn, Pawn::SpecialGoal, r);
    if (canReachActor(world, pawn, r, false) != 0) {
        // The substitute may have a handler of its own. It is followed one level deep, so two
        // nodes that name each other cannot loop.
        UFunction* next = specialHandler(*r);
        if (next == nullptr)
            return r;
        UObject* r2 = callHandler(*r, next, pawn);
        if (r2 == nullptr || r2 == r)
            return r2;
        return canReachActor(world, pawn, r2, false) != 0 ? r2 : nullptr;
    }
    UObject* p = nullptr;
    // A route whose first step is the original waypoint is refused, since that node's handler has
    // just sent the pawn elsewhere.
    if (routeToActor(world, pawn, r, false, p, true) && p != nullptr && p != waypoint) {
        nav::setRef(pawn, Pawn::SpecialGoal, p == r ? nullptr : r);
        return p;
    }
    return nullptr;
}

} // namespace

UObject* applySpecialHandling(World& world, UObject& pawn, UObject* waypoint) {
    // Both are reset before the handler runs, so that what a handler sets in them survives this
    // call.
    moves::setF(pawn, Pawn::SpecialPause, 0.0f);
    moves::setFlag(pawn, Pawn::bShootSpecial, false);
    UObject* result = handle(world, pawn, waypoint);
    // A pawn already heading straight for its special goal needs no reminder of it.
    if (result != nullptr && result == moves::ref(pawn, Pawn::SpecialGoal))
        nav::setRef(pawn, Pawn::SpecialGoal, nullptr);
    return result;
}

} // namespace hv
