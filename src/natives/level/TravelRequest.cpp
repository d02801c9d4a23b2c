// A player's request to travel to another level: recorded in the world for the game host, and announced
// to the actors.
#include "natives/level/UrlNatives.h"

#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/calls/ScriptCall.h"
#include "vm/offsets/Offsets.h"
#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"

#include <string>
#include <vector>

namespace hv::natives {

namespace {

const Name namePreClientTravel("PreClientTravel");
const Name namePreTravel("PreTravel");

} // namespace

void nativeClientTravel(UObject* self, Frame& frame, void*) {
    const std::string url = vm::readParameter<std::string>(frame);
    const auto travelType = vm::readParameter<uint8_t>(frame);
    const bool keepItems = vm::readParameter<bool>(frame);
    frame.endParameters();
    World* world = worldOf(frame);
    if (world == nullptr || self == nullptr || scriptValueAt<UObject*>(*self, offsets::PlayerPawn::Player) == nullptr)
        return;
    vm::callEvent(self, namePreClientTravel);
    world->travelURL = url;
    world->travelItems = keepItems;
    world->travelPending = true;
    world->travelType = travelType;
    // A copy: actors the events spawn are not told, and one an earlier event destroyed is passed over.
    const std::vector<UObject*> actors = world->actors;
    for (UObject* actor : actors) {
        if (actor == nullptr || actor->pendingKill)
            continue;
        vm::ScriptCall call;
        call.prepareEvent(actor, namePreTravel);
        if (call.isValid())
            call.invoke();
    }
}

} // namespace hv::natives
