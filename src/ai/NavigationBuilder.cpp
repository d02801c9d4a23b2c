/*
 * Keeps an edited level and a temporary world over it in step while actors are made, moved and
 * removed. The constructor copies the level's actors into the world and files them in its hash;
 * creating and removing an actor then changes both lists, the hash and the list version together.
 * A Scout must be acquired before it is resized or dropped, since those steps use it unchecked.
 * New reach links go into the level's table, and the nodes hold only indices into it.
 */
#include "ai/NavigationBuilder.h"
#include "ai/PathLists.h"

#include "core/ObjectFlags.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "vm/offsets/Offsets.h"
#include "world/actors/ActorState.h"
#include "world/zones/ActorRegion.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hv {

using namespace offsets;

UClass* engineClass(const char* name) {
    return findClass(std::string("Engine.") + name);
}

bool isUsableOf(const UObject* actor, const char* name) {
    return actor::live(actor) && actor::isOf(actor, engineClass(name));
}

bool isUsableOf(const UObject* actor, const UClass* cls) {
    return actor::live(actor) && actor::isOf(actor, cls);
}

// savedWorld is declared before world in the class, so it is read before the new world makes
// itself current; swapping the two members would save the wrong one.
NavigationBuilder::NavigationBuilder(ULevel* forLevel) : level(forLevel), savedWorld(currentWorld) {
    // The world's constructor has made it current; put the previous one back if the set-up fails.
    try {
        world.level = level;
        world.levelInfo = level->actors.front();
        world.actors = level->actors;
        world.collisionHash.clear();
        world.collisionHash.refresh(world.actors);
        // A run moves actors only: the Scout's many trial moves ask for the zones of the same points.
        world.rememberPointZones(true);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the restore is needed here
        // too.
        currentWorld = savedWorld;
        throw;
    }
}

NavigationBuilder::~NavigationBuilder() {
    // Also after an exception: a Scout left behind would stand in the level until the next run.
    removeActor(scout);
    scout = nullptr;
    candidates = {};
    candidateCount = 0;
    // Restored while the member world still exists, so currentWorld is not left naming a destroyed
    // one.
    currentWorld = savedWorld;
}

UObject* NavigationBuilder::createActor(const char* className, const Vector& location) {
    UClass* cls = engineClass(className);
    if (cls == nullptr)
        return nullptr;
    UObject* actor = newObject(cls, level->outermost(), Name(), ObjectFlags::LevelObject);
    if (actor == nullptr)
        return nullptr;
    actor->loaded = 1;
    setScriptValueAt(*actor, Actor::Tag, cls->name);
    setScriptValueAt(*actor, Actor::Level, world.levelInfo);
    setScriptValueAt<UObject*>(*actor, Actor::XLevel, level);
    setScriptValueAt(*actor, Actor::Location, location);
    setScriptValueAt(*actor, Actor::OldLocation, location);
    // The actor, and a pawn's feet and head, start in the LevelInfo's region, so each has a zone
    // before updateZones looks at the location.
    const ActorRegion levelRegion{world.levelInfo, -1, 0};
    setRegionAt(*actor, Actor::Region, levelRegion);
    if (actor::isPawn(*actor)) {
        setRegionAt(*actor, Pawn::FootRegion, levelRegion);
        setRegionAt(*actor, Pawn::HeadRegion, levelRegion);
    }
    level->actors.push_back(actor);
    world.actors.push_back(actor);
    ++world.actorListVersion;
    world.collisionHash.update(actor);
    // Quietly: no script event runs for what the builder makes.
    world.updateZones(actor, location, true);
    return actor;
}

void NavigationBuilder::removeActor(UObject* actor) {
    if (actor == nullptr)
        return;
    world.collisionHash.remove(actor);
    for (std::vector<UObject*>* list : {&level->actors, &world.actors}) {
        const auto found = std::find(list->begin(), list->end(), actor);
        if (found != list->end())
            list->erase(found);
    }
    ++world.actorListVersion;
    actor->pendingKill = 1;
}

bool NavigationBuilder::acquireScout() {
    // Searched from the back; a Scout already held ends the loop at once, so a second call keeps
    // it.
    for (auto it = level->actors.rbegin(); it != level->actors.rend() && scout == nullptr; ++it)
        if (isUsableOf(*it, "Scout"))
            scout = *it;
    if (scout == nullptr)
        scout = createActor("Scout", Vector{});
    if (scout == nullptr)
        return false;
    for (const uint64_t flag :
         {Actor::bCollideActors, Actor::bBlockActors, Actor::bBlockPlayers, Actor::bCollideWorld})
        actor::setFlag(*scout, flag, true);
    // Filed again because the collision flags may have changed since it was last filed.
    world.collisionHash.update(scout);
    world.updateZones(scout, actor::location(*scout), true);
    return true;
}

void NavigationBuilder::setScoutSize(float radius, float height) {
    setScriptValueAt(*scout, Actor::CollisionRadius, radius);
    setScriptValueAt(*scout, Actor::CollisionHeight, height);
    world.collisionHash.update(scout);
}

// Each pass falls 50 units, then tries up to two slides with what is left of the move. A floor has
// a normal with z of at least 0.7, a slope of up to about 45 degrees; landing is noticed at the
// start of the next pass.
bool NavigationBuilder::dropToFloor() {
    constexpr float floorZ = 0.7f;
    const Vector delta{0, 0, -50};
    TraceHit hit;
    hit.normal = Vector{};
    for (int move = 0; move < 50; ++move) {
        if (hit.normal.z >= floorZ)
            return true;
        const Rotator rotation = actor::rotation(*scout);
        world.moveActor(scout, delta, rotation, hit, true, true, false, false);
        if (hit.time >= 1.0f || hit.normal.z >= floorZ)
            continue;
        // Kept because the next move overwrites hit, and the crease needs both normals.
        const Vector oldNormal = hit.normal;
        // Removes the part of the fall that goes into the slope and keeps the unused share. With
        // normal (0.8, 0, 0.6) and time 0.4, the fall (0, 0, -50) becomes (24, 0, -32), times 0.6
        // is (14.4, 0, -19.2).
        Vector slide = (delta - hit.normal * dot(delta, hit.normal)) * (1.0f - hit.time);
        if (dot(slide, delta) < 0)
            continue;
        world.moveActor(scout, slide, rotation, hit, true, true, false, false);
        if (hit.time >= 1.0f || hit.normal.z >= floorZ)
            continue;
        const float lengthSquared = sizeSquared(delta);
        const Vector direction = lengthSquared < 1e-8f ? Vector{} : delta * (1.0f / std::sqrt(lengthSquared));
        slideAlongCrease(direction, slide, hit.normal, oldNormal, hit.time);
        world.moveActor(scout, slide, rotation, hit, true, true, false, false);
    }
    return false;
}

void slideAlongCrease(const Vector& direction, Vector& delta, const Vector& hitNormal,
                      const Vector& oldHitNormal, float hitTime) {
    // Normals at 90 degrees or more leave only the line both walls share. The sign of the cross
    // product does not matter, as crease enters the new delta twice.
    if (dot(hitNormal, oldHitNormal) <= 0) {
        Vector crease = cross(hitNormal, oldHitNormal);
        const float lengthSquared = sizeSquared(crease);
        // Directly opposed walls have a zero cross product; the zero crease avoids the division
        // and stops the move.
        crease = lengthSquared < 1e-8f ? Vector{} : crease * (1.0f / std::sqrt(lengthSquared));
        delta = crease * (dot(delta, crease) * (1.0f - hitTime));
        if (dot(delta, direction) < 0)
            delta = -delta;
        return;
    }
    delta = (delta - hitNormal * dot(delta, hitNormal)) * (1.0f - hitTime);
    // A move square to the direction is stopped as well, not just one that leads back.
    if (dot(delta, direction) <= 0)
        delta = Vector{};
}

// The refusal comes before the table grows, so a refused link changes nothing. The index is the
// table's size before the push: with 12 links present, the new one is 12. The link passed in must
// not be an element of reachSpecs, because the push may move the table and its distance is read
// again afterwards.
void NavigationBuilder::insertReachSpec(UObject* start, UObject* end, const ReachSpec& link) {
    const std::vector<ReachSpec>& links = level->reachSpecs;
    const int startAt = paths::insertPosition(*start, NavigationPoint::Paths, links, link.distance);
    if (paths::isFull(*start, NavigationPoint::Paths) && startAt == 0)
        return;
    const auto index = static_cast<int32_t>(links.size());
    level->reachSpecs.push_back(link);
    paths::enter(*start, NavigationPoint::Paths, startAt, index);
    const int endAt =
        paths::insertPosition(*end, NavigationPoint::upstreamPaths, level->reachSpecs, link.distance);
    paths::enter(*end, NavigationPoint::upstreamPaths, endAt, index);
}

} // namespace hv
