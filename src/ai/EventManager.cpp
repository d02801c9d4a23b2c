// Registering receivers and senders, their emissions, removal and compaction.
#include "ai/AIEventNameHash.h"
#include "ai/AIEventWalk.h"
#include "ai/AIEvents.h"

#include "core/ScriptValues.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectLookup.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <vector>

namespace hv {

namespace {

// Keeps event types in hash buckets, each type with one list of receivers and one of senders; the
// receivers of all types also form a single ring entered at receiverCursor. setReceiver and emit
// find or create their entry through findEvent, while the clearing and ending methods only look
// one up. Removal takes two stages: markRemoved flags and counts an event, and compact unlinks it
// later, when no cycle is running. Emissions are written to the history slot chosen by
// historySlot, which the cycle started by tick reads and then advances.
template <class T> T* makeEvent(UEventManager* manager, const char* className) {
    return dynamic_cast<T*>(newObject(intrinsicClass(Name(className)), manager, Name(), 0));
}

// The link of the type of that name in its bucket: the type's own when it exists, else where a new one
// is inserted to keep the bucket sorted. Null when the bucket does not end within the walk limit.
UAIEventType** typeLink(UEventManager& manager, Name name, uint32_t hash) {
    const std::string& text = name.str();
    // The low 8 bits of the hash pick the bucket: a hash of 0x1234 goes to bucket 0x34.
    UAIEventType** link = &manager.buckets[hash & 0xFF];
    for (size_t steps = aiWalkLimit(); *link != nullptr; link = &(*link)->next) {
        if (steps-- == 0)
            return nullptr;
        // Because the bucket is sorted by upper-cased text, the walk can stop at the first name
        // that sorts after the wanted one. The link returned may therefore lead to another type,
        // so the caller has to compare the name again.
        if ((*link)->eventName == name || compareUpperCase((*link)->eventName.str(), text) > 0)
            return link;
    }
    return link;
}

} // namespace

// With both out-pointers given, a missing type is created and the end of the chosen list is handed
// back for appending; without them nothing is changed. The event itself is never created here.
// When the bucket walk or the creation of a type fails, the out-pointers stay untouched, so
// callers must set them to null first.
UAIEvent* UEventManager::findEvent(bool receiverRole, Name name, const UObject* actor, UAIEventType** typeOut,
                                   UAIEvent*** linkOut) {
    const bool create = typeOut != nullptr && linkOut != nullptr;
    const uint32_t hash = aiEventNameHash(name.str());
    UAIEventType** place = typeLink(*this, name, hash);
    if (place == nullptr)
        return nullptr;
    UAIEventType* type = *place != nullptr && (*place)->eventName == name ? *place : nullptr;
    if (type == nullptr) {
        if (!create)
            return nullptr;
        type = makeEvent<UAIEventType>(this, "AIEventType");
        if (type == nullptr)
            return nullptr;
        type->eventName = name;
        type->nameHash = hash;
        // The new type takes over the rest of the bucket before the link is pointed at it; in the
        // other order the types behind it would be lost.
        type->next = *place;
        *place = type;
    }
    UAIEvent* found = nullptr;
    UAIEvent** link = receiverRole ? &type->receivers : &type->senders;
    for (size_t steps = aiWalkLimit(); *link != nullptr && steps > 0; link = &(*link)->next, --steps) {
        UAIEvent* event = *link;
        // Removed events don't match, so an actor that registers again after removal gets a fresh
        // event even while the old one is still linked.
        if (found == nullptr && event->removed == 0 && event->actor == actor) {
            found = event;
            // A plain lookup ends at the match, but a creating one walks on because it needs the
            // list's last link.
            if (!create)
                return found;
        }
    }
    if (create) {
        *typeOut = type;
        // A list that does not end within the limit takes no new event.
        *linkOut = *link == nullptr ? link : nullptr;
    }
    return found;
}

// Registering the same actor and name again updates the existing receiver in place, keeping its
// ring position, history slot and notified state. Null means that nothing was registered.
UAIReceiverEvent* UEventManager::setReceiver(UObject* actor, Name name, Name callback, Name scoreFunction,
                                             bool lighting, bool direction, bool cylinder, bool lineOfSight) {
    if (actor == nullptr || name.isNone())
        return nullptr;
    UAIEventType* type = nullptr;
    UAIEvent** link = nullptr;
    auto* receiver = dynamic_cast<UAIReceiverEvent*>(findEvent(true, name, actor, &type, &link));
    if (receiver == nullptr) {
        if (type == nullptr || link == nullptr)
            return nullptr;
        receiver = makeEvent<UAIReceiverEvent>(this, "AIReceiverEvent");
        if (receiver == nullptr)
            return nullptr;
        receiver->type = type;
        receiver->actor = actor;
        // Reading starts at the manager's present slot, so the new receiver doesn't perceive what
        // older slots still hold.
        receiver->historySlot = historySlot;
        if (receiverCursor == nullptr) {
            receiver->ringNext = receiver->ringPrev = receiver;
            receiverCursor = receiver;
        } else {
            // A cursor without a link back (broken stored links) takes the new receiver as its only neighbour.
            UAIReceiverEvent* previous = receiverCursor->ringPrev != nullptr ? receiverCursor->ringPrev : receiverCursor;
            // The receiver goes in just before the cursor, which makes it last in the round: with
            // the cursor on A in the ring A, B, a new C gives A, B, C.
            receiver->ringNext = receiverCursor;
            receiver->ringPrev = previous;
            previous->ringNext = receiver;
            receiverCursor->ringPrev = receiver;
        }
        *link = receiver;
    }
    receiver->callbackName = callback;
    receiver->scoreFunctionName = scoreFunction;
    receiver->checkLighting = lighting ? 1 : 0;
    receiver->checkDirection = direction ? 1 : 0;
    receiver->checkCylinder = cylinder ? 1 : 0;
    receiver->checkLineOfSight = lineOfSight ? 1 : 0;
    return receiver;
}

void UEventManager::clearReceiver(const UObject* actor, Name name) {
    if (UAIEvent* receiver = findEvent(true, name, actor))
        markRemoved(receiver);
}

// A lasting emission sets both the history slot and the current values, which each cycle copies
// into the next slot. A one-shot touches only the history slot and so isn't carried forward.
void UEventManager::emit(UObject* actor, Name name, uint8_t kind, bool oneShot, float value, float radius) {
    if (actor == nullptr || name.isNone())
        return;
    // An actor being deleted may still call this, but it can add nothing new, and a lasting
    // emission then ends.
    if (scriptBoolAt(*actor, offsets::Actor::bDeleteMe))
        value = radius = 0.0f;
    UAIEventType* type = nullptr;
    UAIEvent** link = nullptr;
    auto* sender = dynamic_cast<UAISenderEvent*>(findEvent(false, name, actor, &type, &link));
    if (sender == nullptr) {
        if (type == nullptr || link == nullptr)
            return;
        sender = makeEvent<UAISenderEvent>(this, "AISenderEvent");
        if (sender == nullptr)
            return;
        sender->type = type;
        sender->actor = actor;
        *link = sender;
    }
    // Masking wraps the index, which needs kHistorySlots to be a power of two.
    Emission& slot = sender->emissionHistory[static_cast<size_t>(historySlot & (kHistorySlots - 1))];
    Emission& current = sender->emissionCurrent;
    switch (kind) {
    case kEmissionVisual:
        // The slot keeps the strongest value until the cycle moves on: 0.8 followed by 0.5 stays
        // 0.8. The current value is overwritten instead, so a lasting emission can also get
        // weaker.
        slot.visual = std::max(slot.visual, value);
        if (!oneShot)
            current.visual = value;
        break;
    case kEmissionAudio:
        slot.volume = std::max(slot.volume, value);
        // Volume and radius are raised separately, so the pair in a slot may come from two
        // emissions.
        slot.radius = std::max(slot.radius, radius);
        if (!oneShot) {
            current.volume = value;
            current.radius = radius;
        }
        break;
    case kEmissionSmell:
        slot.smell = std::max(slot.smell, value);
        if (!oneShot)
            current.smell = value;
        break;
    default:
        break;
    }
}

namespace {

// Only the current value is cleared. What the slot has already recorded stays, so a sound started
// and ended between two cycles can still be heard.
void endValue(float& slotValue, float& currentValue) {
    slotValue = std::max(slotValue, 0.0f);
    currentValue = 0.0f;
}

void endKind(UAISenderEvent& sender, int slotIndex, uint8_t kind) {
    Emission& slot = sender.emissionHistory[static_cast<size_t>(slotIndex & (kHistorySlots - 1))];
    Emission& current = sender.emissionCurrent;
    switch (kind) {
    case kEmissionVisual:
        endValue(slot.visual, current.visual);
        break;
    case kEmissionAudio:
        endValue(slot.volume, current.volume);
        endValue(slot.radius, current.radius);
        break;
    case kEmissionSmell:
        endValue(slot.smell, current.smell);
        break;
    default:
        break;
    }
}

} // namespace

void UEventManager::endEmission(const UObject* actor, Name name, uint8_t kind) {
    if (auto* sender = dynamic_cast<UAISenderEvent*>(findEvent(false, name, actor)))
        endKind(*sender, historySlot, kind);
}

void UEventManager::clearEmissions(const UObject* actor, Name name) {
    if (auto* sender = dynamic_cast<UAISenderEvent*>(findEvent(false, name, actor)))
        for (uint8_t kind : {kEmissionVisual, kEmissionAudio, kEmissionSmell})
            endKind(*sender, historySlot, kind);
}

// Counts an event only on its first removal, so that removedCount matches what compact will
// unlink. The earlier flag is returned.
int32_t UEventManager::markRemoved(UAIEvent* event) {
    const int32_t previous = event->removed;
    if (previous == 0)
        ++removedCount;
    event->removed = 1;
    return previous;
}

UAIReceiverEvent* UEventManager::firstLiveReceiver() {
    UAIReceiverEvent* live = nullptr;
    forEachInRing(receiverCursor, [&](UAIReceiverEvent* receiver) {
        if (receiver->removed == 0)
            live = receiver;
        return live == nullptr;
    });
    return live;
}

// Flags the actor's events as sender and as receiver in every bucket. They stay linked until
// compact, so this can be called while a cycle is walking the lists.
void UEventManager::actorDestroyed(const UObject* actor) {
    for (UAIEventType* head : buckets) {
        size_t typeSteps = aiWalkLimit();
        for (UAIEventType* type = head; type != nullptr && typeSteps > 0; type = type->next, --typeSteps) {
            size_t steps = aiWalkLimit();
            for (UAIEvent* sender = type->senders; sender != nullptr && steps > 0; sender = sender->next, --steps)
                if (sender->removed == 0 && sender->actor == actor)
                    markRemoved(sender);
            steps = aiWalkLimit();
            for (UAIEvent* event = type->receivers; event != nullptr && steps > 0; event = event->next, --steps) {
                auto* receiver = dynamic_cast<UAIReceiverEvent*>(event);
                if (receiver == nullptr || receiver->removed != 0)
                    continue;
                // Other receivers must forget the actor too, since lastActor is compared with the
                // best sender in later cycles.
                if (receiver->lastActor == actor)
                    receiver->lastActor = nullptr;
                if (receiver->actor == actor)
                    markRemoved(receiver);
            }
        }
    }
}

namespace {

// Unlinks the removed events of one list, marking each deleted; returns how many went.
int32_t unlinkRemoved(UAIEvent*& head) {
    int32_t gone = 0;
    UAIEvent** link = &head;
    for (size_t steps = aiWalkLimit(); *link != nullptr && steps > 0; --steps) {
        UAIEvent* event = *link;
        // After unlinking, the link stays where it is because it already leads to the next event;
        // moving on as well would skip that one.
        if (event->removed != 0) {
            *link = event->next;
            event->next = nullptr;
            // A list that loops meets an event again after unlinking it: it counts once.
            if (event->pendingKill == 0) {
                markObjectDeleted(event);
                ++gone;
            }
        } else {
            link = &event->next;
        }
    }
    return gone;
}

} // namespace

// Does nothing during a cycle, which holds plain pointers to receivers while scripts run.
void UEventManager::compact() {
    if (cycleDepth != 0 || removedCount <= 0)
        return;
    std::vector<UAIReceiverEvent*> live;
    UAIReceiverEvent* first = firstLiveReceiver();
    forEachInRing(first, [&](UAIReceiverEvent* receiver) {
        if (receiver->removed == 0)
            live.push_back(receiver);
        return true;
    });
    // The ring is rebuilt from the live receivers before any event is marked deleted. With three
    // of them, index 0 gets 1 as next and (0 + 3 - 1) % 3 = 2 as previous; a single one links to
    // itself. With none, the loop is skipped and the cursor becomes null.
    for (size_t i = 0; i < live.size(); ++i) {
        live[i]->ringNext = live[(i + 1) % live.size()];
        live[i]->ringPrev = live[(i + live.size() - 1) % live.size()];
    }
    receiverCursor = first;
    for (UAIEventType* head : buckets) {
        size_t steps = aiWalkLimit();
        for (UAIEventType* type = head; type != nullptr && steps > 0; type = type->next, --steps) {
            // Subtracting what was really unlinked leaves a remainder when a walk hits its limit,
            // and the next call then tries again.
            removedCount -= unlinkRemoved(type->senders);
            removedCount -= unlinkRemoved(type->receivers);
        }
    }
}

void UEventManager::cycleIfAttached() {
    if (level != nullptr)
        cycle();
}

// Compaction comes after the cycle so that events removed during it go in the same tick; it also
// runs when no level is attached.
void UEventManager::tick() {
    cycleIfAttached();
    compact();
}

} // namespace hv
