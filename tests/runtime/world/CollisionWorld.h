#pragma once

#include "EngineClassesScope.h"
#include "LevelFixture.h"

#include "world/World.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hv::test {

// What the recording classes' events noted, in order.
extern std::vector<std::string> eventLog;

// A running world on a LevelFixture level, the engine class cache filled, and actors of recording
// classes: each of their events notes "<actor>.<event> <other>" (the other actor's name, "None" when
// none; no other for BaseChange, Falling, MayFall and Landed) in eventLog, then runs the reaction set for that actor and event.
class CollisionWorld : public LevelFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the world's model in place after a rebuild (LevelFixture's level model stays the same object).
    void attachLevel();

    // An actor of a recording subclass of the Engine class, in the world's actor list and the collision
    // hash, with the collision cylinder and the bool properties given set.
    UObject* spawn(const std::string& engineClass, Vector at, float radius, float height,
                   std::vector<uint64_t> setFlags = {});
    // A mover (recording Engine.Mover) whose model is the box [lo, hi] about its location.
    UObject* spawnMover(Vector lo, Vector hi, Vector at, std::vector<uint64_t> setFlags = {});
    // Files the actor in the hash again after its properties changed.
    void refile(UObject* actor);

    // A reaction to an event of one actor; a bool event returns its result.
    void react(UObject* actor, const std::string& event, std::function<bool(UObject* other)> reaction);

    std::optional<EngineClassesScope> classes;
    std::unique_ptr<World> world;
};

} // namespace hv::test
