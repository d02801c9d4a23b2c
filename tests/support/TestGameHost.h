#pragma once

#include "world/World.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hv::test {

// Drives a world as the game program does, for tests of what the world fixes about its host. The calls
// come in the host's order: construct the world (it becomes current), hand over what the previous level
// left, install the input hook, tick, read the travel request after a tick, and destroy the world. The map
// load, the saved-level and travel-storage calls and the input feed join here as they are built.
class TestGameHost {
public:
    // What the player asked for through the travel native.
    struct TravelRequest {
        std::string url;
        int32_t type = -1;
        bool pending = false;
        bool items = false;
    };

    TestGameHost();
    ~TestGameHost();
    TestGameHost(const TestGameHost&) = delete;
    TestGameHost& operator=(const TestGameHost&) = delete;

    // Before the map load: the travel pairs for the level's list and the actors carried over.
    void handOver(std::vector<std::pair<std::string, std::string>> info,
                  std::vector<TravelActorRecord> carried);
    void installInputHook(std::function<void(UObject*, float)> hook);
    // One frame of `frameSeconds`, as the game program runs it once per frame.
    void tick(float frameSeconds);
    TravelRequest travelRequest() const;

    World& world() { return *world_; }

private:
    std::unique_ptr<World> world_;
};

} // namespace hv::test
