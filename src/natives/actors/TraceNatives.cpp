#include "natives/actors/TraceNatives.h"

#include "ai/PawnSenses.h"
#include "core/RotatorSine.h"
#include "core/UClass.h"
#include "core/VectorMath.h"
#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorState.h"

namespace hv::natives {

namespace {

using vm::readInPlace;
using vm::readOptionalParameter;
using vm::readParameter;
using vm::storeResult;

// Level geometry, pawns, movers and the actors that are projectile targets or block both actors and
// players; without actors, level geometry and movers only.
constexpr uint32_t traceWithActors = 183;
constexpr uint32_t traceWithoutActors = 134;

// The direction the player looks along, by the rotator sine of ViewRotation's pitch and yaw.
Vector viewDirection(const UObject& player) {
    const Rotator view = scriptValueAt<Rotator>(player, offsets::Pawn::ViewRotation);
    const float cosPitch = rotatorCosine(view.pitch);
    return {cosPitch * rotatorCosine(view.yaw), cosPitch * rotatorSine(view.yaw), rotatorSine(view.pitch)};
}

} // namespace

void nativeTrace(UObject* self, Frame& frame, void* result) {
    Vector* hitLocation = readInPlace<Vector>(frame);
    Vector* hitNormal = readInPlace<Vector>(frame);
    const Vector end = readParameter<Vector>(frame);
    const Vector start = readOptionalParameter(frame, actor::location(*self));
    const bool traceActors = readOptionalParameter(frame, actor::flag(*self, offsets::Actor::bCollideActors));
    const Vector extent = readOptionalParameter(frame, Vector{});
    frame.endParameters();
    TraceHit hit;
    World* world = worldOf(frame);
    const uint32_t flags = traceActors ? traceWithActors : traceWithoutActors;
    if (world != nullptr && world->singleLineCheck(hit, start, end, extent, self, flags)) {
        *hitLocation = hit.location;
        *hitNormal = hit.normal;
        storeResult(result, hit.actor);
        return;
    }
    // A miss zeroes both vectors rather than reporting the end point.
    *hitLocation = Vector{};
    *hitNormal = Vector{};
    storeResult(result, static_cast<UObject*>(nullptr));
}

// The spawn service tags a new actor with its class name; the tag parameter replaces it, None when left
// out.
void nativeSpawn(UObject* self, Frame& frame, void* result) {
    UClass* cls = dynamic_cast<UClass*>(readParameter<UObject*>(frame));
    UObject* owner = readOptionalParameter<UObject*>(frame, nullptr);
    const Name tag = readOptionalParameter(frame, Name());
    const Vector location = readOptionalParameter(frame, actor::location(*self));
    const Rotator rotation = readOptionalParameter(frame, actor::rotation(*self));
    frame.endParameters();
    UObject* spawned = nullptr;
    if (World* world = worldOf(frame); world != nullptr && cls != nullptr) {
        UObject* instigator = actor::ref(*self, offsets::Actor::Instigator);
        spawned = world->spawnActor(cls, owner, Name(), location, rotation, nullptr, false, instigator);
    }
    if (spawned != nullptr)
        setScriptValueAt(*spawned, offsets::Actor::Tag, tag);
    storeResult(result, spawned);
}

void nativeFastTrace(UObject* self, Frame& frame, void* result) {
    const Vector end = readParameter<Vector>(frame);
    const Vector start = readOptionalParameter(frame, actor::location(*self));
    frame.endParameters();
    const World* world = worldOf(frame);
    storeResult(result, world == nullptr || world->fastLineCheck(end, start));
}

void nativePlayerCanSeeMe(UObject* self, Frame& frame, void* result) {
    frame.endParameters();
    const World* world = worldOf(frame);
    UObject* player = world != nullptr ? world->player() : nullptr;
    if (player == nullptr) {
        storeResult(result, false);
        return;
    }
    // Whoever the player views through is seen, walls or not.
    if (actor::isOf(player, engineClasses().playerPawn) &&
        actor::ref(*player, offsets::PlayerPawn::ViewTarget) == self) {
        storeResult(result, true);
        return;
    }
    const Vector d = actor::location(*self) - actor::location(*player);
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    if (!actor::flag(*player, offsets::Pawn::bBehindView)) {
        // The square of the cosine's numerator: a point behind the viewer in the mirrored cone passes too.
        const float along = dotProduct(viewDirection(*player), d);
        if (0.25f * squared > along * along) {
            storeResult(result, false);
            return;
        }
    }
    const float radius = scriptValueAt<float>(*self, offsets::Actor::CollisionRadius);
    if (!(squared < 100000.0f * (radius + 3.6f))) {
        storeResult(result, false);
        return;
    }
    storeResult(result, pawnCanSee(player, self, false, false));
}

} // namespace hv::natives
