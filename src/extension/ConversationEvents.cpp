/*
 * Walks a conversation's events and fills or clears their actor references by matching names. The
 * actorFields table drives both ways of binding: a row ties an event type to a name field and the
 * actor field it fills. applyBindTable looks names up in a table that addToBindTable built, while
 * bindEventToActor compares them with the two names of a single actor. Events of a type without a
 * row stay untouched.
 */
#include "extension/ConversationEvents.h"

#include "core/AsciiCase.h"
#include "core/ScriptValues.h"
#include "package/ExportObjects.h"
#include "vm/offsets/Offsets.h"
#include "world/ScriptStrings.h"

#include <unordered_set>

namespace hv::extension {

namespace {

namespace off = offsets;

// Whether a name field is compared with the actor's BarkBindName, and whether a BindName match binds
// always or only in a first-person conversation.
enum class BarkMatch { compared, notCompared };
enum class BindMatch { always, firstPersonOnly };

// The slots point at the offset variables and are read at the moment of binding, so a row follows
// their current values.
struct ActorField {
    uint8_t eventType;
    const uint64_t* nameSlot;
    const uint64_t* actorSlot;
    BarkMatch bark;
    BindMatch bind;
};

// Types 0 and 5 have two rows each, so the loops over this table must not stop at the first match.
const ActorField actorFields[] = {
    {0, &off::ConEventSpeech::speakerName, &off::ConEventSpeech::speaker, BarkMatch::compared,
     BindMatch::always},
    {0, &off::ConEventSpeech::speakingToName, &off::ConEventSpeech::speakingTo, BarkMatch::compared,
     BindMatch::always},
    {5, &off::ConEventTransferObject::fromName, &off::ConEventTransferObject::fromActor, BarkMatch::compared,
     BindMatch::firstPersonOnly},
    {5, &off::ConEventTransferObject::toName, &off::ConEventTransferObject::toActor, BarkMatch::compared,
     BindMatch::firstPersonOnly},
    {6, &off::ConEventMoveCamera::cameraActorName, &off::ConEventMoveCamera::cameraActor,
     BarkMatch::notCompared, BindMatch::always},
    {7, &off::ConEventAnimation::eventOwnerName, &off::ConEventAnimation::eventOwner, BarkMatch::compared,
     BindMatch::firstPersonOnly},
    {8, &off::ConEventTrade::eventOwnerName, &off::ConEventTrade::eventOwner, BarkMatch::notCompared,
     BindMatch::always},
};

uint8_t eventTypeOf(const UObject& event) {
    return scriptValueAt<uint8_t>(event, off::ConEvent::eventType);
}

} // namespace

std::vector<UObject*> conversationEvents(UObject& conversation) {
    std::vector<UObject*> events;
    std::unordered_set<UObject*> seen;
    UObject* event = scriptValueAt<UObject*>(conversation, off::Conversation::eventList);
    while (event && seen.insert(event).second) {
        // Loading comes before nextEvent is read, since the link is itself a property of the
        // event.
        preloadObject(event);
        events.push_back(event);
        event = scriptValueAt<UObject*>(*event, off::ConEvent::nextEvent);
    }
    return events;
}

void addToBindTable(BindTable& table, UObject* object) {
    if (!object || object->pendingKill || !object->propertyBlock || !object->isA(Name("Actor")))
        return;
    const std::string bindName = scriptStringValue(*object, offsets::Actor::BindName);
    if (!bindName.empty())
        table[foldedCopy(bindName)] = object;
}

void applyBindTable(UObject& event, const BindTable& table, bool clear) {
    const uint8_t type = eventTypeOf(event);
    for (const ActorField& field : actorFields) {
        if (field.eventType != type)
            continue;
        UObject* actor = nullptr;
        if (!clear) {
            const std::string name = scriptStringValue(event, *field.nameSlot);
            // The key is folded the same way as in addToBindTable; otherwise names differing only
            // in case would miss.
            const auto found = name.empty() ? table.end() : table.find(foldedCopy(name));
            if (found != table.end())
                actor = found->second;
        }
        // Written even without a match, so a reference left by an earlier binding does not
        // survive.
        setScriptValueAt(event, *field.actorSlot, actor);
    }
}

void bindEventToActor(UObject& event, UObject& actor, bool firstPerson) {
    const std::string bindName = scriptStringValue(actor, offsets::Actor::BindName);
    const std::string barkBindName = scriptStringValue(actor, offsets::Actor::BarkBindName);
    const uint8_t type = eventTypeOf(event);
    for (const ActorField& field : actorFields) {
        if (field.eventType != type)
            continue;
        const std::string name = scriptStringValue(event, *field.nameSlot);
        // Without this, an unnamed field would match an actor whose own bind name is empty.
        if (name.empty())
            continue;
        // A bark match binds whatever the view. For a type 5 event, a name equal to BarkBindName
        // always binds, while one equal only to BindName needs first person. Type 6 never looks at
        // BarkBindName.
        const bool bark = field.bark == BarkMatch::compared && equalsIgnoreCase(name, barkBindName);
        const bool bind =
            !bark && equalsIgnoreCase(name, bindName) && (field.bind == BindMatch::always || firstPerson);
        if (bark || bind)
            setScriptValueAt(event, *field.actorSlot, &actor);
    }
}

} // namespace hv::extension
