// What the AI layer puts into the hooks of the layers below it, at static initialisation: the runtime
// links the layer whole, so this runs in every program that has a world.
#include "ai/AIEvents.h"
#include "ai/PawnSenses.h"

#include "world/WorldHooks.h"

namespace hv {

namespace {

const bool hooksInstalled = [] {
    worldHooks().actorDestroyed = [](UObject* manager, UObject* actor) {
        if (auto* events = dynamic_cast<UEventManager*>(manager))
            events->actorDestroyed(actor);
    };
    worldHooks().tickEventManager = [](UObject* manager) {
        if (auto* events = dynamic_cast<UEventManager*>(manager))
            events->tick();
    };
    worldHooks().updatePawnSight = &updatePawnSight;
    return true;
}();

} // namespace

} // namespace hv
