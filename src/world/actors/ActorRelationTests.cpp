/*
 * Answers yes-or-no questions about pairs of actors from their current properties, without sending
 * events. Blocking is decided by the kinds of the two actors, in the order level, brush, plain
 * actor; standing follows the Base links; overlap compares upright cylinders. Only
 * playerPawnWithPlayer and the first argument of isBasedOn may be null.
 */
#include "world/actors/ActorRelationTests.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"
#include "world/World.h"
#include "world/WorldOf.h"

namespace hv {

namespace {

// The limit ends the walk even if the Base links form a loop.
constexpr int maxBaseLinks = 63;

// A class missing from the engine class cache matches nothing.
bool isOf(const UObject* actor, const UClass* cls) { return cls != nullptr && actor->isA(cls); }

bool isPlayer(UObject* actor) { return playerPawnWithPlayer(actor) == actor; }

bool flag(const UObject& actor, uint64_t offset) { return scriptBoolAt(actor, offset); }

bool isLevelInfo(const UObject* actor) {
    const World* world = worldOf(actor);
    return world != nullptr && world->levelInfo != nullptr && actor == world->levelInfo;
}

// What a brush (or mover) does to the actor meeting it: its blocking of players or of other actors.
bool brushBlocks(const UObject& brush, UObject* actor) {
    return flag(*actor, offsets::Actor::bCollideWorld) &&
           flag(brush, isPlayer(actor) ? offsets::Actor::bBlockPlayers : offsets::Actor::bBlockActors);
}

// The blocking flag of `blocker` that applies to `met`: players and projectiles meet bBlockPlayers.
bool blocksFor(const UObject& blocker, UObject* met) {
    const bool playerLike = isOf(met, engineClasses().projectile) || isPlayer(met);
    return flag(blocker, playerLike ? offsets::Actor::bBlockPlayers : offsets::Actor::bBlockActors);
}

} // namespace

UObject* playerPawnWithPlayer(UObject* actor) {
    if (actor == nullptr || !isOf(actor, engineClasses().playerPawn))
        return nullptr;
    return scriptValueAt<UObject*>(*actor, offsets::PlayerPawn::Player) != nullptr ? actor : nullptr;
}

bool actorsBlock(UObject* source, UObject* other) {
    if (isLevelInfo(other))
        return flag(*source, offsets::Actor::bCollideWorld);
    // The order matters when both are brushes: `other` is then taken as the brush, and its
    // blocking flags decide.
    const UClass* brush = engineClasses().brush;
    if (isOf(other, brush))
        return brushBlocks(*other, source);
    if (isOf(source, brush))
        return brushBlocks(*source, other);
    // Each side is asked with the flag that fits the one it meets. When a projectile meets a plain
    // actor, the actor needs bBlockPlayers and the projectile needs bBlockActors.
    return blocksFor(*other, source) && blocksFor(*source, other);
}

bool isBasedOn(UObject* actor, UObject* base) {
    if (actor == nullptr)
        return false;
    if (actor == base)
        return true;
    const UObject* at = actor;
    for (int link = 0; link < maxBaseLinks; ++link) {
        at = scriptValueAt<UObject*>(*at, offsets::Actor::Base);
        // The end of the chain is tested before the match, so a null `base` gives false for a live
        // actor.
        if (at == nullptr)
            return false;
        if (at == base)
            return true;
    }
    return false;
}

bool actorsOverlap(UObject* a, UObject* b) {
    const UClass* brush = engineClasses().brush;
    if (isOf(a, brush) || isOf(b, brush) || isLevelInfo(b))
        return false;
    const Vector la = scriptValueAt<Vector>(*a, offsets::Actor::Location);
    const Vector lb = scriptValueAt<Vector>(*b, offsets::Actor::Location);
    const float r = scriptValueAt<float>(*a, offsets::Actor::CollisionRadius) +
                    scriptValueAt<float>(*b, offsets::Actor::CollisionRadius);
    const float dx = la.x - lb.x;
    const float dy = la.y - lb.y;
    // Radii of 20 and 30 give 2500 for r * r; centres 30 and 40 apart on the two axes also give
    // 2500, so the cylinders only touch. The negated form makes a NaN count as no overlap.
    if (!(r * r > dx * dx + dy * dy))
        return false;
    // CollisionHeight reaches from the centre to one end, so the sum of both is compared with the
    // distance between the centres.
    const float h = scriptValueAt<float>(*a, offsets::Actor::CollisionHeight) +
                    scriptValueAt<float>(*b, offsets::Actor::CollisionHeight);
    const float dz = la.z - lb.z;
    return h * h > dz * dz;
}

} // namespace hv
