#pragma once

#include "core/Name.h"
#include "core/UObject.h"

#include <array>
#include <cstdint>

namespace hv {

class UAIEventType;
class UAIReceiverEvent;

// One sender's emission values, in stored order.
struct Emission {
    float visual = 0.0f;
    float volume = 0.0f;
    float radius = 0.0f;
    float smell = 0.0f;
};

// Emission kinds of emit and endEmission.
inline constexpr uint8_t kEmissionVisual = 0;
inline constexpr uint8_t kEmissionAudio = 1;
inline constexpr uint8_t kEmissionSmell = 2;

inline constexpr int kHistorySlots = 16;
inline constexpr int kEventBuckets = 256;

// A sender's or a receiver's registration for one event name.
class UAIEvent : public UObject {
public:
    void serialize(PackageReader& reader, Linker& linker) override;

    UAIEventType* type = nullptr;
    UObject* actor = nullptr;
    int32_t removed = 0;
    UAIEvent* next = nullptr;
};

class UAISenderEvent : public UAIEvent {
public:
    void serialize(PackageReader& reader, Linker& linker) override;

    float score = 0.0f; // scratch of the cycle, not stored
    std::array<Emission, kHistorySlots> emissionHistory{};
    Emission emissionCurrent;
};

// What a receiver perceived of its best sender this cycle.
struct Perception {
    float score = 0.0f;
    float visibility = 0.0f;
    float volume = 0.0f;
    float smell = 0.0f;
};

class UAIReceiverEvent : public UAIEvent {
public:
    void serialize(PackageReader& reader, Linker& linker) override;

    Name callbackName;
    Name scoreFunctionName;
    int32_t notifyPending = 0;
    uint8_t notifyState = 0;
    int32_t checkLighting = 0;
    int32_t checkDirection = 0;
    int32_t checkCylinder = 0;
    int32_t checkLineOfSight = 0;
    int32_t notified = 0;
    float lastScore = 0.0f;
    UObject* lastActor = nullptr;
    int32_t historySlot = 0;
    UObject* bestActor = nullptr; // not stored
    Perception perception;        // not stored
    UAIReceiverEvent* ringNext = nullptr;
    UAIReceiverEvent* ringPrev = nullptr;
};

// All senders and receivers of one event name; made on first use, never removed.
class UAIEventType : public UObject {
public:
    void serialize(PackageReader& reader, Linker& linker) override;

    Name eventName;
    uint32_t nameHash = 0;
    UAIEvent* senders = nullptr;
    UAIEvent* receivers = nullptr;
    UAIEventType* next = nullptr;
};

// The level's AI event manager: event types bucketed by name hash, the ring of receivers, and the cycle
// that tells receivers what they perceive of the senders.
class UEventManager : public UObject {
public:
    // Stored slots and depths are untrusted: the slot is reduced to 0..15, and a loaded manager is never
    // mid-cycle, so its depth starts at 0 (a save made from a callback stores 1, which would stop
    // compaction for good).
    void serialize(PackageReader& reader, Linker& linker) override;

    // The live event of the actor for the name in the receiver or sender list, or null. With both out
    // pointers the type is made when missing, `typeOut` receives it and `linkOut` the link at which a new
    // event is appended.
    UAIEvent* findEvent(bool receiverRole, Name name, const UObject* actor, UAIEventType** typeOut = nullptr,
                        UAIEvent*** linkOut = nullptr);

    UAIReceiverEvent* setReceiver(UObject* actor, Name name, Name callback, Name scoreFunction, bool lighting,
                                  bool direction, bool cylinder, bool lineOfSight);
    void clearReceiver(const UObject* actor, Name name);
    void emit(UObject* actor, Name name, uint8_t kind, bool oneShot, float value, float radius);
    void endEmission(const UObject* actor, Name name, uint8_t kind);
    void clearEmissions(const UObject* actor, Name name);

    // Sets the removed flag and returns the previous one; a newly removed event counts in removedCount.
    int32_t markRemoved(UAIEvent* event);
    UAIReceiverEvent* firstLiveReceiver();

    void cycle();
    // Unlinks removed events, outside a cycle only.
    void compact();
    void actorDestroyed(const UObject* actor);
    void cycleIfAttached();
    void tick();

    UObject* level = nullptr;
    int32_t cycleDepth = 0;
    int32_t removedCount = 0;
    int32_t historySlot = 0;
    UAIReceiverEvent* receiverCursor = nullptr;
    std::array<UAIEventType*, kEventBuckets> buckets{};
};

} // namespace hv
