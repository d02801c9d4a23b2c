/*
 * Holds the list steps of a map load: merging default options into the URL, taking over the
 * level's actors, tying them to the level and sorting them for the tick. Both steps that replace
 * the actor list end in storeActorList, which keeps the world's list, the level's list, the
 * version counter and the collision hash in agreement. The level must be set before the actors are
 * adopted, and the LevelInfo before they are attached. Sorting also sets firstTickedIndex.
 */
#include "world/load/MapLoadSteps.h"

#include "core/UObject.h"
#include "package/resources/ULevel.h"
#include "world/World.h"
#include "world/actors/ActorState.h"

#include <algorithm>

namespace hv {

namespace {

// Entries 0 and 1 of the actor list keep their places even when null.
constexpr size_t fixedEntries = 2;

void storeActorList(World& world, std::vector<UObject*> list) {
    world.actors = std::move(list);
    ++world.actorListVersion;
    world.level->actors = world.actors;
    world.collisionHash.refresh(world.actors);
}

} // namespace

void addDefaultPlayerOptions(MapUrl& url, const std::vector<std::pair<std::string, std::string>>& entries) {
    // Collected apart so that each entry is tested against the URL's own options alone. With
    // options {"Team=1"} and entries Team=0 and Skin=2, the result is {"Skin=2", "Team=1"}.
    std::vector<std::string> added;
    for (const auto& [key, value] : entries)
        if (std::none_of(url.options.begin(), url.options.end(), urlOptionHasKey(key)))
            added.push_back(key + "=" + value);
    url.options.insert(url.options.begin(), added.begin(), added.end());
}

void adoptLevelActors(World& world) {
    world.actors.clear();
    ++world.actorListVersion;
    std::vector<UObject*> adopted;
    // The test uses the size of the new list: [A, null, null, B] becomes [A, null, B].
    for (UObject* actor : world.level->actors)
        if (actor != nullptr || adopted.size() < fixedEntries)
            adopted.push_back(actor);
    world.collisionHash.clear();
    storeActorList(world, std::move(adopted));
}

void attachActorsToLevel(World& world) {
    const bool begunPlay = scriptBoolAt(*world.levelInfo, offsets::LevelInfo::bBegunPlay);
    for (UObject* actor : world.actors) {
        if (actor == nullptr)
            continue;
        setScriptValueAt<UObject*>(*actor, offsets::Actor::XLevel, world.level);
        setScriptValueAt<UObject*>(*actor, offsets::Actor::Level, world.levelInfo);
        // A level already in play keeps its touching slots, so touches under way when it was
        // stored carry on.
        if (!begunPlay)
            for (int i = 0; i < 4; ++i)
                setScriptValueAt<UObject*>(*actor, actor::touchingSlot(i), nullptr);
    }
}

void putActorsInTickOrder(World& world) {
    const std::vector<UObject*>& list = world.actors;
    // With nothing past the fixed entries, firstTickedIndex is the list's size, and the list is
    // stored again unchanged.
    if (list.size() <= fixedEntries) {
        world.firstTickedIndex = list.size();
        storeActorList(world, list);
        return;
    }
    // For [I, B, m1, s1, null, s2] with s1 and s2 static, the result is [I, B, s1, s2, m1] and
    // firstTickedIndex is 4.
    std::vector<UObject*> ordered(list.begin(), list.begin() + fixedEntries);
    std::vector<UObject*> moving;
    for (size_t i = fixedEntries; i < list.size(); ++i) {
        UObject* actor = list[i];
        if (actor == nullptr)
            continue;
        (actor::flag(*actor, offsets::Actor::bStatic) ? ordered : moving).push_back(actor);
    }
    world.firstTickedIndex = ordered.size();
    ordered.insert(ordered.end(), moving.begin(), moving.end());
    storeActorList(world, std::move(ordered));
}

} // namespace hv
