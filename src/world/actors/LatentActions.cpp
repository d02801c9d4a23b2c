#include "world/actors/LatentActions.h"

#include "core/UObject.h"
#include "world/WorldLayerState.h"

#include <unordered_map>

namespace hv {

namespace {

// The reset empties the table with the native tables; the registrars fill both again.
std::unordered_map<int32_t, LatentPoll>& latentPolls() {
    return worldLayerState().latentPolls;
}

} // namespace

void registerLatentPoll(int32_t latentAction, LatentPoll poll) {
    latentPolls()[latentAction] = poll;
}

void pollLatentAction(UObject* actor, float deltaSeconds) {
    if (actor == nullptr || !actor->stateFrame || actor->stateFrame->latentAction == 0)
        return;
    StateFrame& frame = *actor->stateFrame;
    const auto found = latentPolls().find(frame.latentAction);
    if (found == latentPolls().end() || found->second == nullptr)
        frame.latentAction = 0;
    else
        found->second(actor, frame, deltaSeconds);
}

} // namespace hv
