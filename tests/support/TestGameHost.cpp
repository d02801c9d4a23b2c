/*
 * Forwards the host's steps to a World it owns. Data handed over is moved into the world's fields,
 * and travelRequest copies the travel fields out without clearing them.
 */
#include "support/TestGameHost.h"

namespace hv::test {

TestGameHost::TestGameHost() : world_(std::make_unique<World>()) {}

TestGameHost::~TestGameHost() = default;

void TestGameHost::handOver(std::vector<std::pair<std::string, std::string>> info,
                            std::vector<TravelActorRecord> carried) {
    world_->travelInfo = std::move(info);
    // Set even for an empty list, so an empty hand-over still counts as one.
    world_->hasTravelInfo = true;
    world_->travelActors = std::move(carried);
}

void TestGameHost::installInputHook(std::function<void(UObject*, float)> hook) {
    world_->inputHook = std::move(hook);
}

void TestGameHost::tick(float frameSeconds) {
    world_->tick(frameSeconds);
}

TestGameHost::TravelRequest TestGameHost::travelRequest() const {
    return {world_->travelURL, world_->travelType, world_->travelPending, world_->travelItems};
}

} // namespace hv::test
