#include "world/World.h"

#include "core/UFunction.h"
#include "core/UProperty.h"
#include "vm/calls/ScriptCall.h"
#include "world/WorldOf.h"
#include "world/actors/ActorState.h"

#include <cstring>

namespace hv {

namespace {

// Reads parameter i back when the function declares one large enough for the value.
template <class T> void readBack(const vm::ScriptCall& call, uint64_t i, T& value) {
    const auto& parameters = call.function()->parameters;
    if (i >= parameters.size() || parameters[i]->elementSize() < static_cast<int64_t>(sizeof value))
        return;
    if (const void* at = call.parameterAddress(i))
        std::memcpy(&value, at, sizeof value);
}

} // namespace

bool World::playerCalcView(Vector& location, Rotator& rotation, float& fieldOfView) {
    const WorldRunScope run(*this);
    UObject* pawn = player_;
    if (!actor::live(pawn))
        return false;
    location = actor::location(*pawn);
    rotation = actor::rotation(*pawn);
    fieldOfView = scriptValueAt<float>(*pawn, offsets::Pawn::FovAngle);
    vm::ScriptCall call;
    call.prepareEvent(pawn, Name("PlayerCalcView"));
    if (!call.isValid())
        return true;
    call.pushObject(pawn).pushVector(location).pushRotator(rotation);
    call.invoke();
    // The event's field of view is not taken back.
    readBack(call, 1, location);
    readBack(call, 2, rotation);
    return true;
}

} // namespace hv
