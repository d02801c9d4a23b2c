#pragma once

#include "EngineClassesScope.h"
#include "LevelFixture.h"

#include "core/Name.h"
#include "core/UObject.h"
#include "world/World.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hv::test {

// What the spawn classes' events noted, in order: "<actor>.<event>", with " <other>" for the events that
// name another actor ("None" when it is null).
extern std::vector<std::string> spawnLog;

// A world over a LevelFixture level (LevelInfo and builder brush as entries 0 and 1), the engine class
// cache filled, and recording actor classes whose events note themselves and then run the reaction set
// for the event.
class SpawnWorld : public LevelFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A recording subclass of the Engine class, with a state "Idle"; its defaults may be changed.
    UClass* recordingClass(const std::string& engineClass, const std::string& name);
    // Runs after `event` is noted on any actor; a bool event (EncroachingOn) returns the result.
    void react(const std::string& event, std::function<bool(UObject* self, UObject* other)> reaction);

    UObject* spawn(UClass* cls, Vector at, UObject* owner = nullptr, bool noCollisionFail = true,
                   UObject* templateActor = nullptr, Name tag = Name());

    static std::string nameOf(const UObject* object) {
        return object != nullptr ? object->name.str() : "None";
    }

    std::optional<EngineClassesScope> classes;
    std::unique_ptr<World> world;
};

} // namespace hv::test
