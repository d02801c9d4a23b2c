// Reading the event manager's and its events' own data, stored after their tagged properties. A
// reference that resolves to an object of another class reads as null.
#include "ai/AIEvents.h"

#include "package/Linker.h"
#include "package/PackageReader.h"
#include "package/resources/ULevel.h"

namespace hv {

namespace {

// The cast follows the read, so a reference to an object of the wrong class is still consumed and
// the fields after it stay in step.
template <class T> T* readRef(PackageReader& reader, Linker& linker) {
    return dynamic_cast<T*>(linker.readObject(reader));
}

Emission readEmission(PackageReader& reader) {
    Emission e;
    e.visual = reader.readFloat();
    e.volume = reader.readFloat();
    e.radius = reader.readFloat();
    e.smell = reader.readFloat();
    return e;
}

} // namespace

void UEventManager::serialize(PackageReader& reader, Linker& linker) {
    level = readRef<ULevel>(reader, linker);
    reader.readI32(); // the depth of the cycle that saved it; a loaded manager is between cycles
    cycleDepth = 0;
    removedCount = reader.readI32();
    // The mask works because kHistorySlots is a power of two: 16 becomes 0, 19 becomes 3 and -1
    // becomes 15.
    historySlot = reader.readI32() & (kHistorySlots - 1);
    receiverCursor = readRef<UAIReceiverEvent>(reader, linker);
    for (UAIEventType*& head : buckets)
        head = readRef<UAIEventType>(reader, linker);
}

void UAIEventType::serialize(PackageReader& reader, Linker& linker) {
    eventName = linker.readName(reader);
    // Kept as stored, not worked out again from eventName.
    nameHash = reader.readU32();
    senders = readRef<UAIEvent>(reader, linker);
    receivers = readRef<UAIEvent>(reader, linker);
    next = readRef<UAIEventType>(reader, linker);
}

void UAIEvent::serialize(PackageReader& reader, Linker& linker) {
    type = readRef<UAIEventType>(reader, linker);
    // No cast here: an actor may be of any class, and so may lastActor of a receiver.
    actor = linker.readObject(reader);
    removed = reader.readI32();
    next = readRef<UAIEvent>(reader, linker);
}

void UAISenderEvent::serialize(PackageReader& reader, Linker& linker) {
    // The common fields come first, as writeEventFields puts them ahead of the emissions.
    UAIEvent::serialize(reader, linker);
    // Slots return to the index they were saved from. The score is not in the stream, so it keeps
    // the value it had.
    for (Emission& slot : emissionHistory)
        slot = readEmission(reader);
    emissionCurrent = readEmission(reader);
}

void UAIReceiverEvent::serialize(PackageReader& reader, Linker& linker) {
    UAIEvent::serialize(reader, linker);
    callbackName = linker.readName(reader);
    scoreFunctionName = linker.readName(reader);
    notifyPending = reader.readI32();
    // One byte among four-byte flags: reading it with another width would shift every field after
    // it.
    notifyState = reader.readU8();
    checkLighting = reader.readI32();
    checkDirection = reader.readI32();
    checkCylinder = reader.readI32();
    checkLineOfSight = reader.readI32();
    notified = reader.readI32();
    lastScore = reader.readFloat();
    lastActor = linker.readObject(reader);
    // Reduced to 0..15 like the manager's slot, so that it can index a sender's emissionHistory.
    historySlot = reader.readI32() & (kHistorySlots - 1);
    ringNext = readRef<UAIReceiverEvent>(reader, linker);
    ringPrev = readRef<UAIReceiverEvent>(reader, linker);
}

} // namespace hv
