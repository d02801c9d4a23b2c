/*
 * Keeps the links between actors (owner, base, touches) and the settings tied to them consistent
 * while script events run in between. A handler may change the same relations again, so fields are
 * written at fixed points around the events and some are read again afterwards. A change of
 * physics leads to findFloor or to a cleared base, and a found floor gets SupportActor, whose
 * handler is left to call for the new base.
 */
#include "world/actors/ActorRelations.h"

#include "core/Name.h"
#include "vm/calls/ScriptCall.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorEvents.h"
#include "world/actors/ActorRelationTests.h"
#include "world/actors/ActorState.h"

namespace hv {

using namespace offsets::Actor;

namespace {

constexpr int touchSlots = 4;
constexpr uint32_t floorTraceFlags = 0x97;
constexpr float floorProbe = 8;

// The LevelInfo of the actor's world; null without one.
UObject* levelInfoOf(const UObject* actor) {
    const World* world = worldOf(actor);
    return world != nullptr ? world->levelInfo : nullptr;
}

// The count is one byte, so the sum is cut to eight bits. destroyActor looks for actors standing
// on its victim only when this is not zero, so each base gained needs one added and each base lost
// needs one taken away.
void addStanding(UObject& actor, int change) {
    setScriptValueAt<uint8_t>(actor, StandingCount, static_cast<uint8_t>(actor::standingCount(actor) + change));
}

UObject* touching(UObject& actor, int slot) { return actor::ref(actor, actor::touchingSlot(slot)); }
void setTouching(UObject& actor, int slot, UObject* other) {
    setScriptValueAt<UObject*>(actor, actor::touchingSlot(slot), other);
}

bool isPlayerPawn(const UObject& a) { return scriptBoolAt(a, offsets::Pawn::bIsPlayer); }

// The first slot whose toucher fails `keeps`, removed with its events; −1 when every toucher passes.
template <class Keeps> int removeFirstToucher(UObject* actor, Keeps keeps) {
    for (int slot = 0; slot < touchSlots; ++slot) {
        UObject* toucher = touching(*actor, slot);
        if (toucher != nullptr && !keeps(*toucher)) {
            endTouch(actor, toucher, false);
            return slot;
        }
    }
    return -1;
}

} // namespace

void setOwner(UObject* actor, UObject* owner) {
    // The old owner hears of the loss while Owner still names it; the new one hears of the gain
    // after the field has changed.
    if (UObject* old = actor::ref(*actor, Owner))
        sendActorEvent(old, "LostChild", actor);
    setScriptValueAt<UObject*>(*actor, Owner, owner);
    if (owner != nullptr)
        sendActorEvent(owner, "GainedChild", actor);
}

void setBase(UObject* actor, UObject* base, bool notify) {
    // Basing on itself or on what stands on it (within 63 links) would close a loop.
    if (base != nullptr && isBasedOn(base, actor))
        return;
    UObject* old = actor::base(*actor);
    // An unchanged base ends here, without BaseChange even when `notify` is set.
    if (base == old)
        return;
    UObject* levelActor = levelInfoOf(actor);
    // During Detach the actor's Base still names the old base, although the old count is already
    // lowered. Attach comes when both Base and the new count are in place.
    if (old != nullptr && old != levelActor) {
        addStanding(*old, -1);
        sendActorEvent(old, "Detach", actor);
    }
    setScriptValueAt<UObject*>(*actor, Base, base);
    if (base != nullptr && base != levelActor) {
        addStanding(*base, 1);
        sendActorEvent(base, "Attach", actor);
    }
    if (notify)
        vm::callEvent(actor, Name("BaseChange"));
}

bool addTouching(UObject* actor, UObject* other) {
    int freeSlot = -1;
    for (int slot = 0; slot < touchSlots; ++slot) {
        UObject* held = touching(*actor, slot);
        // An existing touch is left alone and sends no second Touch.
        if (held == other)
            return true;
        // The last free slot wins: with slots 0 and 1 taken, the newcomer goes into 3.
        if (held == nullptr)
            freeSlot = slot;
    }
    if (freeSlot < 0) {
        // Make room: every toucher that does not move goes, else one that ranks below the newcomer.
        for (int slot = 0; slot < touchSlots; ++slot) {
            UObject* toucher = touching(*actor, slot);
            if (toucher != nullptr && actor::physics(*toucher) == 0) {
                endTouch(actor, toucher, false);
                freeSlot = slot;
            }
        }
        if (freeSlot < 0) {
            // Rank runs from other actors through pawns to player pawns. A newcomer that is no
            // pawn is refused here; a pawn may push out the first toucher that is none, and a
            // player pawn may also push out the first pawn that is no player. Four player pawns
            // keep their places against anyone. A refusal returns true, so beginTouch still tries
            // the other side.
            if (!actor::isPawn(*other))
                return true;
            freeSlot = removeFirstToucher(actor, [](const UObject& t) { return actor::isPawn(t); });
            if (freeSlot < 0) {
                if (!isPlayerPawn(*other))
                    return true;
                freeSlot = removeFirstToucher(actor, [](const UObject& t) { return isPlayerPawn(t); });
                if (freeSlot < 0)
                    return true;
            }
        }
    }
    setTouching(*actor, freeSlot, other);
    sendActorEvent(actor, "Touch", other);
    // The Touch handler may have ended the touch or refilled the slot; beginTouch then leaves the
    // other side out.
    return touching(*actor, freeSlot) == other;
}

void beginTouch(UObject* a, UObject* b) {
    if (a == b || a->pendingKill != 0 || b->pendingKill != 0)
        return;
    if (addTouching(a, b))
        addTouching(b, a);
}

// The two sides are searched separately because a refusal for room can leave the touch on one side
// only. Each slot is emptied before its UnTouch, so the handler no longer finds the other actor
// there.
void endTouch(UObject* actor, UObject* other, bool quiet) {
    for (int slot = 0; slot < touchSlots; ++slot) {
        if (touching(*actor, slot) == other) {
            setTouching(*actor, slot, nullptr);
            if (!quiet)
                sendActorEvent(actor, "UnTouch", other);
            break;
        }
    }
    for (int slot = 0; slot < touchSlots; ++slot) {
        if (touching(*other, slot) == actor) {
            setTouching(*other, slot, nullptr);
            sendActorEvent(other, "UnTouch", actor);
            break;
        }
    }
}

void setCollision(UObject* actor, bool collideActors, bool blockActors, bool blockPlayers) {
    actor::setFlag(*actor, bCollideActors, collideActors);
    actor::setFlag(*actor, bBlockActors, blockActors);
    actor::setFlag(*actor, bBlockPlayers, blockPlayers);
    // The hash is handed only the actor, so the new flags are stored before this call.
    if (World* world = worldOf(actor))
        world->collisionHash.update(actor);
}

void contactFloor(UObject* actor, UObject* floor) {
    if (floor == nullptr)
        setBase(actor, nullptr, true);
    else
        sendActorEvent(floor, "SupportActor", actor);
}

void findFloor(UObject* actor) {
    World* world = worldOf(actor);
    if (world == nullptr)
        return;
    const Vector from = actor::location(*actor);
    TraceHit hit;
    // The actor's own cylinder is swept, not a thin line: from a height of 100 it goes down to 92.
    world->singleLineCheck(hit, from, from - Vector{0, 0, floorProbe}, actor::cylinderExtent(*actor), actor,
                           floorTraceFlags);
    UObject* floor = hit.actor;
    if (floor == actor::base(*actor))
        return;
    if (floor == nullptr) {
        setBase(actor, nullptr, true);
        return;
    }
    // Something that stands on this actor cannot carry it; setBase would refuse the loop as well.
    if (isBasedOn(floor, actor))
        return;
    sendActorEvent(floor, "SupportActor", actor);
}

void setPhysics(UObject* actor, uint8_t mode, UObject* floor) {
    // Setting the current mode again has no effect: no floor search, no events and no stop.
    if (actor::physics(*actor) == mode)
        return;
    setScriptValueAt<uint8_t>(*actor, Physics, mode);
    // These modes keep a base or look for one; a change to another mode drops the base with a
    // BaseChange.
    const bool standing = mode == 0 || mode == 1 || mode == 5 || mode == 7 || mode == 10;
    if (standing) {
        if (floor == nullptr)
            findFloor(actor);
        else if (floor != actor::base(*actor))
            sendActorEvent(floor, "SupportActor", actor);
    } else if (actor::base(*actor) != nullptr) {
        setBase(actor, nullptr, true);
    }
    // The events may have changed the mode again.
    const uint8_t now = actor::physics(*actor);
    // The test uses the mode found after the events: if SupportActor changes a requested 0 to 2,
    // the velocity is kept.
    if (now == 0 || now == 5) {
        setScriptValueAt(*actor, Velocity, Vector{});
        setScriptValueAt(*actor, Acceleration, Vector{});
    }
}

} // namespace hv
