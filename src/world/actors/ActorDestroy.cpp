#include "world/World.h"

#include "core/StateFrame.h"
#include "package/ObjectSystem.h"
#include "vm/calls/ScriptCall.h"
#include "world/WorldHooks.h"
#include "world/WorldOf.h"
#include "world/actors/ActorEvents.h"
#include "world/actors/ActorRelations.h"
#include "world/actors/ActorState.h"

#include <algorithm>
#include <vector>

namespace hv {

namespace {

using namespace offsets;

constexpr int touchSlots = 4;

// The actors whose destroy is sending its events, innermost last. Destroys nest only through the events
// they send on the main thread, so the list is empty between them.
std::vector<const UObject*>& destroysUnderWay() {
    static std::vector<const UObject*> actors;
    return actors;
}

bool isBeingDestroyed(const UObject* actor) {
    const std::vector<const UObject*>& actors = destroysUnderWay();
    return std::find(actors.begin(), actors.end(), actor) != actors.end();
}

class DestroyUnderWay {
public:
    explicit DestroyUnderWay(const UObject* actor) { destroysUnderWay().push_back(actor); }
    ~DestroyUnderWay() { destroysUnderWay().pop_back(); }
    DestroyUnderWay(const DestroyUnderWay&) = delete;
    DestroyUnderWay& operator=(const DestroyUnderWay&) = delete;
};

} // namespace

bool World::destroyActor(UObject* actor) {
    const WorldRunScope run(*this);
    if (actor == nullptr || actor::flag(*actor, Actor::bStatic) || actor::flag(*actor, Actor::bNoDelete))
        return false;
    if (actor::flag(*actor, Actor::bDeleteMe) || actor->pendingKill != 0 || isBeingDestroyed(actor))
        return true;
    // A handler that destroys its own receiver (its Destroyed, an owner's LostChild) would otherwise
    // start this destroy again and again.
    const DestroyUnderWay underWay(actor);
    if (actor->stateFrame != nullptr && actor->stateFrame->state != nullptr) {
        vm::callEvent(actor, Name("EndState"));
        if (actor->pendingKill != 0)
            return true;
    }

    if (actor::base(*actor) != nullptr)
        setBase(actor, nullptr, true);
    // Events may spawn or destroy: the walks go by index and read the length each time.
    if (actor::standingCount(*actor) != 0)
        for (size_t i = 0; i < actors.size(); ++i)
            if (UObject* other = actors[i]; other != nullptr && actor::base(*other) == actor)
                setBase(other, nullptr, true);
    collisionHash.remove(actor);
    vm::callEvent(actor, Name("Destroyed"));
    if (actor->pendingKill != 0)
        return true;

    for (size_t i = 0; i < actors.size(); ++i) {
        UObject* other = actors[i];
        if (!actor::live(other) || other == actor)
            continue;
        if (actor::ref(*other, Actor::Owner) == actor) {
            setOwner(other, nullptr);
            continue;
        }
        for (int slot = 0; slot < touchSlots; ++slot)
            if (actor::ref(*other, actor::touchingSlot(slot)) == actor)
                endTouch(actor, other, true);
    }
    if (UObject* owner = actor::ref(*actor, Actor::Owner))
        sendActorEvent(owner, "LostChild", actor);
    // A destroy of this actor from those events has done the rest already.
    if (actor->pendingKill != 0)
        return true;

    if (const auto entry = std::find(actors.begin(), actors.end(), actor); entry != actors.end())
        *entry = nullptr;
    ++actorListVersion;
    actor::setFlag(*actor, Actor::bDeleteMe, true);
    if (UObject* render = actor::ref(*actor, Actor::RenderInterface)) {
        setScriptValueAt<UObject*>(*actor, Actor::RenderInterface, nullptr);
        if (render->pendingKill == 0)
            markObjectDeleted(render);
    }
    markObjectDeleted(actor);
    collisionHash.remove(actor);
    if (worldHooks().stopActorSounds != nullptr)
        worldHooks().stopActorSounds(actor);
    if (player_ == actor)
        player_ = nullptr;
    destroyed.push_back(actor);
    hasDestroyed = true;
    return true;
}

} // namespace hv
