/*
 * Supplies the two passes a save makes over AI event objects: one reports the objects they refer
 * to, the other appends their own fields to a stream. Both find the class through a chain of
 * dynamic casts and compact a manager before looking at its links. The fields are written in the
 * order in which the event classes' serialize methods read them, so the two sides must change
 * together.
 */
#include "ai/AIEventSaveHooks.h"

#include "ai/AIEvents.h"
#include "package/PackageWriter.h"

namespace hv {

namespace {

void writeEmission(Writer& out, const Emission& e) {
    out.writeFloat(e.visual);
    out.writeFloat(e.volume);
    out.writeFloat(e.radius);
    out.writeFloat(e.smell);
}

// The common head of sender and receiver records. UAIEvent::serialize reads these four first, so
// they have to precede the fields of the derived class.
void writeEventFields(PackageWriter& writer, Writer& out, const UAIEvent& event) {
    writer.writeObjectRef(out, event.type);
    writer.writeObjectRef(out, event.actor);
    out.writeI32(event.removed);
    writer.writeObjectRef(out, event.next);
}

// Null links are passed on as they are, so the visitor has to accept null.
void collectEventFields(UAIEvent& event, const std::function<void(UObject*)>& visitor) {
    visitor(event.type);
    visitor(event.actor);
    visitor(event.next);
}

} // namespace

bool collectAIEventReferences(UObject* object, const std::function<void(UObject*)>& visitor) {
    if (auto* manager = dynamic_cast<UEventManager*>(object)) {
        manager->compact();
        visitor(manager->level);
        visitor(manager->receiverCursor);
        // Only the head of each bucket is reported; a later type in the chain is reported as the
        // next of the type before it.
        for (UAIEventType* head : manager->buckets)
            visitor(head);
        return true;
    }
    if (auto* type = dynamic_cast<UAIEventType*>(object)) {
        visitor(type->senders);
        visitor(type->receivers);
        visitor(type->next);
        return true;
    }
    // Has to be tested before UAIEvent: a receiver is one too, and that branch would leave out its
    // last actor and ring links.
    if (auto* receiver = dynamic_cast<UAIReceiverEvent*>(object)) {
        collectEventFields(*receiver, visitor);
        visitor(receiver->lastActor);
        visitor(receiver->ringNext);
        visitor(receiver->ringPrev);
        return true;
    }
    // Senders end here as well, since their emissions hold no object references.
    if (auto* event = dynamic_cast<UAIEvent*>(object)) {
        collectEventFields(*event, visitor);
        return true;
    }
    return false;
}

bool serializeAIEvents(UObject* object, PackageWriter& writer, Writer& out) {
    if (auto* manager = dynamic_cast<UEventManager*>(object)) {
        manager->compact();
        writer.writeObjectRef(out, manager->level);
        // Written as it stands, even when a cycle is running; loading reads it only to step over
        // it.
        out.writeI32(manager->cycleDepth);
        out.writeI32(manager->removedCount);
        out.writeI32(manager->historySlot);
        writer.writeObjectRef(out, manager->receiverCursor);
        for (UAIEventType* head : manager->buckets)
            writer.writeObjectRef(out, head);
        return true;
    }
    if (auto* type = dynamic_cast<UAIEventType*>(object)) {
        writer.writeName(out, type->eventName);
        out.writeU32(type->nameHash);
        writer.writeObjectRef(out, type->senders);
        writer.writeObjectRef(out, type->receivers);
        writer.writeObjectRef(out, type->next);
        return true;
    }
    // After the common head come 16 history slots and the current emission, 17 x 4 = 68 floats.
    // The score is left out.
    if (auto* sender = dynamic_cast<UAISenderEvent*>(object)) {
        writeEventFields(writer, out, *sender);
        for (const Emission& slot : sender->emissionHistory)
            writeEmission(out, slot);
        writeEmission(out, sender->emissionCurrent);
        return true;
    }
    // bestActor and perception are left out, so a loaded receiver does not get them back.
    if (auto* receiver = dynamic_cast<UAIReceiverEvent*>(object)) {
        writeEventFields(writer, out, *receiver);
        writer.writeName(out, receiver->callbackName);
        writer.writeName(out, receiver->scoreFunctionName);
        out.writeI32(receiver->notifyPending);
        out.writeU8(receiver->notifyState);
        out.writeI32(receiver->checkLighting);
        out.writeI32(receiver->checkDirection);
        out.writeI32(receiver->checkCylinder);
        out.writeI32(receiver->checkLineOfSight);
        out.writeI32(receiver->notified);
        out.writeFloat(receiver->lastScore);
        writer.writeObjectRef(out, receiver->lastActor);
        out.writeI32(receiver->historySlot);
        writer.writeObjectRef(out, receiver->ringNext);
        writer.writeObjectRef(out, receiver->ringPrev);
        return true;
    }
    return false;
}

} // namespace hv
