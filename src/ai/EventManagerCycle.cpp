// The cycle: each receiver is matched against the senders of its event, the senders are scored, and the
// best one the receiver perceives decides the notification sent at the end of the cycle.
#include "ai/AIEventClock.h"
#include "ai/AIEventWalk.h"
#include "ai/AIEvents.h"
#include "ai/PawnSenses.h"

#include "core/UFunction.h"
#include "core/UProperty.h"
#include "core/PropertyText.h"
#include "core/UStruct.h"
#include "vm/ErrorReporting.h"
#include "vm/offsets/Offsets.h"
#include "vm/calls/ScriptCall.h"
#include "core/ScriptValues.h"
#include "world/EngineClasses.h"
#include "world/World.h"
#include "world/WorldOf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace hv {

namespace {

// Walks the receiver ring from receiverCursor, scoring the senders of each receiver's event and
// testing them from the lowest score up until one is perceived. The outcome is stored on the
// receiver, and scripts are notified only after the history has moved to its next slot. A time
// budget can end the walk early, in which case the next cycle resumes behind the last receiver
// handled. The candidate table and the senders' scores are shared, so they hold for one receiver
// at a time and perceiveBest must directly follow scoreSenders.
constexpr int kCandidateSlots = 256;
// Compared with squared distances: 160000 is 400 × 400.
constexpr float kFarReceiverDistSq = 160000.0f;
// 2,000,000 ns is 2 ms.
constexpr int64_t kCycleBudgetNs = 2000000;

// One table for every cycle: scoring allocates nothing.
std::array<UAISenderEvent*, kCandidateSlots> candidateTable{};

Vector locationOf(const UObject& actor) {
    return scriptValueAt<Vector>(actor, offsets::Actor::Location);
}

float distSq(const UObject& a, const UObject& b) {
    const Vector d = locationOf(b) - locationOf(a);
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

bool deleting(const UObject& actor) {
    return scriptBoolAt(actor, offsets::Actor::bDeleteMe);
}

// Near means rendered within the last 5 seconds or at most 1200 from the player. Without a world,
// or in stasis, the actor counts as far and considers only senders within 400 units.
bool isNear(const World* world, const UObject& actor) {
    if (world == nullptr)
        return false;
    if (world->isInStasis(actor))
        return false;
    return world->timeSeconds - scriptValueAt<float>(actor, offsets::Actor::LastRenderTime) <= 5.0f ||
           scriptValueAt<float>(actor, offsets::Actor::DistanceFromPlayer) <= 1200.0f;
}

// Lets the receiver's own function replace the distance score. If the function isn't found the
// distance score stands; if the call gives no return value the score is 0, which drops the sender.
float scriptScore(UObject* receiverActor, Name function, UObject* senderActor, float distanceScore) {
    UFunction* found = vm::findFunction(receiverActor, function, false);
    if (found == nullptr) {
        vm::raiseCriticalError("Failed to find function " + function.str() + " in " + receiverActor->fullName());
        return distanceScore;
    }
    vm::ScriptCall call;
    call.prepareFunction(receiverActor, found);
    call.pushObject(receiverActor).pushObject(senderActor).pushFloat(distanceScore);
    call.invoke();
    const void* result = call.returnValue();
    float score = 0.0f;
    if (result != nullptr)
        std::memcpy(&score, result, sizeof score);
    return score;
}

// Scores the senders of the receiver's type into the candidate table; the count of candidates.
int scoreSenders(UAIReceiverEvent& receiver, UObject& actor, bool near) {
    int count = 0;
    size_t steps = aiWalkLimit();
    for (UAIEvent* event = receiver.type->senders; event != nullptr && steps > 0; event = event->next, --steps) {
        auto* sender = dynamic_cast<UAISenderEvent*>(event);
        if (sender == nullptr || sender->removed != 0 || sender->actor == nullptr || sender->actor == &actor)
            continue;
        const float d2 = distSq(actor, *sender->actor);
        if (!near && d2 > kFarReceiverDistSq)
            continue;
        // The added 1 keeps the score positive for a sender at the very same spot, since only
        // scores above 0 become candidates. At a distance of 10 the score is 101.
        float score = d2 + 1.0f;
        if (!receiver.scoreFunctionName.isNone())
            score = scriptScore(&actor, receiver.scoreFunctionName, sender->actor, score);
        sender->score = score;
        if (score > 0.0f) {
            candidateTable[static_cast<size_t>(count++)] = sender;
            // Stops as soon as the table is full, before another write could pass its end. The
            // senders left out are the later ones in the list, not the farthest.
            if (count == kCandidateSlots) {
                std::fprintf(stderr,
                             "*** WARNING: Greater than %d objects emitting event \"%s\"! (Some events will be "
                             "dropped)\n",
                             kCandidateSlots - 1, receiver.type->eventName.c_str());
                break;
            }
        }
    }
    return count;
}

struct Unread {
    float visual = 0.0f, volume = 0.0f, radius = 0.0f, smell = 0.0f;
};

// The largest values of the slots the receiver has not read, up to the manager's slot.
Unread unreadMaxima(const UAISenderEvent& sender, int from, int to) {
    Unread u;
    // Both ends are included and the index wraps; with 4 slots, from 3 to 1 would read 3, 0 and 1.
    // The end test sits at the bottom so that equal ends still read one slot.
    for (int slot = from & (kHistorySlots - 1);; slot = (slot + 1) & (kHistorySlots - 1)) {
        const Emission& e = sender.emissionHistory[static_cast<size_t>(slot)];
        u.visual = std::max(u.visual, e.visual);
        u.volume = std::max(u.volume, e.volume);
        u.radius = std::max(u.radius, e.radius);
        u.smell = std::max(u.smell, e.smell);
        if (slot == (to & (kHistorySlots - 1)))
            break;
    }
    return u;
}

float product(const UObject& a) {
    return scriptValueAt<float>(a, offsets::Actor::CollisionHeight) *
           scriptValueAt<float>(a, offsets::Actor::CollisionRadius);
}

// Tests the candidates in order; true with the receiver's result set when one is perceived.
bool perceiveBest(UAIReceiverEvent& receiver, UObject& actor, int count, int managerSlot) {
    // The lowest score comes first, so by default the nearest sender wins. Ties are broken by
    // address through std::less, which gives pointers a strict total order.
    std::sort(candidateTable.begin(), candidateTable.begin() + count, [](UAISenderEvent* a, UAISenderEvent* b) {
        if (a->score != b->score)
            return a->score < b->score;
        return std::less<>()(a, b);
    });
    World* world = worldOf(&actor);
    const bool pawn = scriptBoolAt(actor, offsets::Actor::bIsPawn);
    for (int i = 0; i < count; ++i) {
        UAISenderEvent& sender = *candidateTable[static_cast<size_t>(i)];
        UObject* x = sender.actor;
        if (x == nullptr)
            continue;
        UObject* tested = x;
        float factor = 1.0f;
        UObject* owner = scriptValueAt<UObject*>(*x, offsets::Actor::Owner);
        const UClass* inventory = engineClasses().inventory;
        if (inventory != nullptr && x->isA(inventory) && owner != nullptr) {
            // An owned inventory item is sensed through its owner, yet the item itself is still
            // reported as the best actor.
            tested = owner;
            const float ownerProduct = product(*owner);
            // Scales sight by the item's size relative to its owner: products of 100 and 1600 give
            // sqrt(1/16) = 0.25, so a visual of 0.8 becomes 0.2. An owner product of 0 would
            // divide by zero, so the item's product is then used alone.
            factor = std::sqrt(ownerProduct != 0.0f ? product(*x) / ownerProduct : product(*x));
        }
        // Reads from the receiver's own slot, so one that missed earlier cycles catches up on all
        // the slots since.
        Unread u = unreadMaxima(sender, receiver.historySlot, managerSlot);
        u.visual *= factor;
        if (pawn) {
            if (u.visual > 0.0f)
                u.visual = visibilityScore(&actor, tested, receiver.checkLighting != 0, receiver.checkDirection != 0,
                                           receiver.checkCylinder != 0, receiver.checkLineOfSight != 0, u.visual);
            if (u.volume > 0.0f)
                u.volume = audibilityScore(&actor, tested, u.volume, u.radius);
        } else {
            TraceHit hit;
            // Actors other than pawns use a plain line check to the sender, and the receiver's
            // four check flags play no part. Without a world the check is skipped and the visual
            // value stands.
            if (u.visual > 0.0f && world != nullptr &&
                world->singleLineCheck(hit, locationOf(actor), locationOf(*x), Vector{}, &actor, 6))
                u.visual = 0.0f;
            // Hearing here is all or nothing: at distance 300 with radius 300, 90000 >= 90000
            // silences the sound.
            if (u.volume > 0.0f && distSq(actor, *x) >= u.radius * u.radius)
                u.volume = 0.0f;
        }
        u.smell = std::min(u.smell, 0.0f); // smell never decides and is reported as 0
        if (u.visual <= 0.0f && u.volume <= 0.0f)
            continue;
        receiver.bestActor = x;
        receiver.perception = Perception{sender.score, u.visual, u.volume, u.smell};
        // A receiver already notified hears again only when the best actor changes, as state 3.
        // The same actor going on sends nothing.
        if (receiver.notified != 0) {
            if (x != receiver.lastActor) {
                receiver.notifyPending = 1;
                receiver.notifyState = 3;
            }
        } else {
            const Emission& current = sender.emissionCurrent;
            receiver.notifyPending = 1;
            // Nothing lasting is behind what was perceived, such as a one-shot. State 2 leaves
            // notified at 0, so no ending notification follows.
            if (current.visual <= 0.0f && current.volume <= 0.0f && current.smell <= 0.0f) {
                receiver.notifyState = 2;
            } else {
                // A lasting emission begins with state 0. Setting notified makes perceiveNothing
                // send state 1 once it's gone.
                receiver.notifyState = 0;
                receiver.notified = 1;
            }
        }
        receiver.lastActor = x;
        receiver.lastScore = sender.score;
        return true;
    }
    return false;
}

// Sends the ending only if a beginning was sent, and clearing notified keeps it from repeating
// each cycle.
void perceiveNothing(UAIReceiverEvent& receiver) {
    if (receiver.notified != 0) {
        receiver.notifyPending = 1;
        receiver.notifyState = 1;
        receiver.notified = 0;
    }
    receiver.lastScore = 0.0f;
    receiver.lastActor = nullptr;
}

// Finds the member by name, so the script struct may order its members freely or lack some. A
// member smaller than T is skipped, as the copy would run past it.
template <class T> void setMember(const UStruct& structType, uint8_t* value, const char* name, const T& member) {
    const UProperty* property = structType.findProperty(Name(name));
    if (property == nullptr)
        return;
    if (uint8_t* at = const_cast<uint8_t*>(structMemberElement(structType, *property, value, 0));
        at != nullptr && property->elementSize() >= static_cast<int64_t>(sizeof(T)))
        std::memcpy(at, &member, sizeof(T));
}

// Calls the receiver's callback, or AIEvent when none was set; an actor without that function is
// passed over silently.
void notify(UAIReceiverEvent& receiver) {
    const Name function = receiver.callbackName.isNone() ? Name("AIEvent") : receiver.callbackName;
    UFunction* found = vm::findFunction(receiver.actor, function, false);
    if (found == nullptr)
        return;
    vm::ScriptCall call;
    call.prepareFunction(receiver.actor, found);
    call.pushInt32(receiver.type->eventName.index()).pushByte(receiver.notifyState);
    // The perception is filled in only when the function declares a struct as its third parameter,
    // so callbacks with fewer parameters work too.
    if (found->parameters.size() > 2 && found->parameters[2]->kind == PropertyKind::Struct &&
        found->parameters[2]->structType != nullptr) {
        if (auto* value = static_cast<uint8_t*>(call.parameterAddress(2))) {
            const UStruct& structType = *found->parameters[2]->structType;
            setMember(structType, value, "BestActor", receiver.bestActor);
            setMember(structType, value, "Score", receiver.perception.score);
            setMember(structType, value, "Visibility", receiver.perception.visibility);
            setMember(structType, value, "Volume", receiver.perception.volume);
            setMember(structType, value, "Smell", receiver.perception.smell);
        }
    }
    call.invoke();
}

} // namespace

// Scripts run inside this method, so cycleDepth stays raised until they are done; otherwise a
// nested compact could delete receivers that are still held in the list below.
void UEventManager::cycle() {
    ++cycleDepth;
    const int64_t start = aiEventClockNow();
    historySlot &= kHistorySlots - 1;
    const int newSlot = (historySlot + 1) & (kHistorySlots - 1);

    std::vector<UAIReceiverEvent*> handled;
    forEachInRing(receiverCursor, [&](UAIReceiverEvent* receiver) {
        // Removed receivers are recorded too, because the last entry decides where the next cycle
        // resumes.
        handled.push_back(receiver);
        UObject* actor = receiver->actor;
        if (receiver->removed != 0)
            return true;
        if (actor == nullptr || deleting(*actor)) {
            markRemoved(receiver);
            return true;
        }
        // Clears the previous result, so that a receiver perceiving nothing reports no actor and
        // zero values.
        receiver->notifyPending = 0;
        receiver->bestActor = nullptr;
        receiver->perception = Perception{};
        int count = 0;
        if (receiver->type != nullptr && receiver->type->senders != nullptr)
            count = scoreSenders(*receiver, *actor, isNear(worldOf(actor), *actor));
        if (count == 0 || !perceiveBest(*receiver, *actor, count, historySlot))
            perceiveNothing(*receiver);
        // The budget is checked only after a receiver that had candidates, so idle ones never end
        // the walk. The receiver that overruns it is still finished, which means each cycle makes
        // progress.
        return count == 0 || aiEventClockNow() - start <= kCycleBudgetNs;
    });

    // The slot moves on after matching and before the notifications, so whatever a callback emits
    // lands in the new slot and is left for the next cycle.
    historySlot = newSlot;
    for (UAIEventType* head : buckets) {
        size_t typeSteps = aiWalkLimit();
        for (UAIEventType* type = head; type != nullptr && typeSteps > 0; type = type->next, --typeSteps) {
            size_t steps = aiWalkLimit();
            for (UAIEvent* event = type->senders; event != nullptr && steps > 0; event = event->next, --steps) {
                auto* sender = dynamic_cast<UAISenderEvent*>(event);
                if (sender == nullptr || sender->removed != 0)
                    continue;
                if (sender->actor == nullptr || deleting(*sender->actor))
                    sender->emissionCurrent = Emission{};
                // Overwrites the oldest slot with the lasting values, which is how one-shots
                // expire and lasting emissions carry on.
                sender->emissionHistory[static_cast<size_t>(newSlot)] = sender->emissionCurrent;
                // A silent sender is kept while any slot still holds a positive value, because
                // receivers that lag behind may not have read it yet.
                const bool alive = std::any_of(sender->emissionHistory.begin(), sender->emissionHistory.end(),
                                               [](const Emission& e) {
                                                   return e.visual > 0.0f || e.volume > 0.0f || e.smell > 0.0f;
                                               });
                if (!alive)
                    markRemoved(sender);
            }
        }
    }

    int starved = 0;
    forEachInRing(receiverCursor, [&](UAIReceiverEvent* receiver) {
        // This receiver's oldest unread slot is the one just overwritten. Moving it on by one
        // loses that slot but keeps the remaining ones in order.
        if (receiver->removed == 0 && receiver->historySlot == newSlot) {
            receiver->historySlot = (receiver->historySlot + 1) & (kHistorySlots - 1);
            ++starved;
        }
        return true;
    });
    if (starved > 0) {
        std::fprintf(stderr, "*** WARNING: Event manager not cycling quickly enough.  %d events have been dropped.\n",
                     starved);
        std::fprintf(stderr, "             There may be too many events occurring on this level.\n");
    }

    for (UAIReceiverEvent* r : handled) {
        // Checked again here because an earlier callback in this loop may have removed the
        // receiver.
        if (r->removed != 0)
            continue;
        if (r->notifyPending != 0 && r->type != nullptr && r->actor != nullptr && !r->type->eventName.isNone())
            notify(*r);
        r->notifyPending = 0;
        // Everything up to the old slot has been read, so the next read starts at the new one.
        r->historySlot = newSlot;
    }

    // Compaction is allowed again from here. The cursor then moves behind the last receiver
    // handled: in a ring A, B, C, D where the budget ran out after B, the next cycle starts at C,
    // so every receiver gets its turn.
    --cycleDepth;
    // A ring cut short by a null link starts again where this cycle began.
    if (!handled.empty() && handled.back()->ringNext != nullptr)
        receiverCursor = handled.back()->ringNext;
}

} // namespace hv
