/*
 * Follows object references through travel properties from a starting object, to describe or
 * collect what goes along to the next level. Both walks take their objects from Walk and their
 * elements from forEachTravelElement. travelText writes each object it reaches and follows changed
 * references only; collectTravelData starts at the player, follows unchanged ones too, and keeps
 * the actors flagged to travel with their changed values.
 */
#include "world/World.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"
#include "world/travel/TravelElements.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_set>
#include <utility>

namespace hv {

namespace {

// The header went through a 512-byte buffer: longer ones are cut to 511 characters.
constexpr size_t headerBufferSize = 512;

// Copied out bytewise, because the block is raw bytes and a cast pointer would presume alignment.
UObject* referenceAt(const uint8_t* element) {
    UObject* object;
    std::memcpy(&object, element, sizeof object);
    return object;
}

// Breadth-first order from the root, each object once.
class Walk {
public:
    // The root counts as visited from the start, so a reference back to it does not queue it
    // again.
    explicit Walk(UObject* root) : queue_{root}, visited_{root} {}

    bool empty() const { return queue_.empty(); }
    // Needs a non-empty queue, as front() on an empty deque is undefined; the loops test empty()
    // first.
    UObject* next() {
        UObject* object = queue_.front();
        queue_.pop_front();
        return object;
    }
    void follow(UObject* object) {
        // Objects are marked when queued, not when taken out, so two references to one object
        // queue it once and a cycle such as A to B to A ends.
        if (object && visited_.insert(object).second)
            queue_.push_back(object);
    }

private:
    std::deque<UObject*> queue_;
    std::unordered_set<UObject*> visited_;
};

void appendHeader(std::string& text, const UObject& object) {
    const std::string classPath = object.objectClass ? object.objectClass->pathName() : "None";
    char header[headerBufferSize];
    // snprintf ends the text within the buffer. A header that is cut loses its tail, the opening
    // brace included, while the closing brace is still written by travelText.
    std::snprintf(header, sizeof header, "Class=%s Name=%s Ptr=%08x\r\n{\r\n", classPath.c_str(),
                  object.name.c_str(), object.objectIndex);
    text += header;
}

std::string referenceText(const UObject* object) {
    if (!object)
        return "None";
    char index[16];
    // Eight hex digits, a space and the terminator take 10 of the 16 bytes: index 26 gives
    // "0000001a ".
    std::snprintf(index, sizeof index, "%08x ", object->objectIndex);
    return index + object->name.str();
}

std::string valueText(const UProperty& property, const uint8_t* element) {
    std::string text = property.exportText(element);
    // A line feed would split the element's line, so each becomes a backslash; carriage returns
    // are left as they are.
    for (char& c : text) {
        if (c == '\n')
            c = '\\';
    }
    return text;
}

// One changed element; a reference written is followed.
void appendValueLine(std::string& text, Walk& walk, const UProperty& property, int32_t index,
                     const uint8_t* element) {
    text += property.name.str();
    // An arrayDim of 3 gives names such as Ammo[2], while a single element is written as plain
    // Ammo.
    if (property.arrayDim > 1)
        text += "[" + std::to_string(index) + "]";
    text += '=';
    if (property.kind == PropertyKind::Object) {
        UObject* target = referenceAt(element);
        text += referenceText(target);
        walk.follow(target);
    } else {
        text += valueText(property, element);
    }
    text += "\r\n";
}

} // namespace

std::string World::travelText(UObject* root) const {
    std::string text;
    if (!root)
        return text;
    Walk walk(root);
    while (!walk.empty()) {
        UObject* object = walk.next();
        appendHeader(text, *object);
        // References are queued while this block is being written, so the blocks of newly found
        // objects come after it and never inside it.
        forEachTravelElement(*object,
                             [&](UProperty& property, int32_t index, const uint8_t* element, bool changed) {
                                 if (changed)
                                     appendValueLine(text, walk, property, index, element);
                             });
        text += "}\r\n";
    }
    return text;
}

std::vector<TravelObject> World::collectTravelData() const {
    UObject* root = player_;
    if (!root || root->pendingKill)
        return {};
    const UClass* actorClass = engineClasses().actor;
    std::vector<UObject*> travellers;
    Walk walk(root);
    while (!walk.empty()) {
        UObject* object = walk.next();
        // An actor without the flag ends its branch: it is not collected, and neither is what only
        // it refers to. The root is held to this too, so an unflagged player gives an empty
        // result.
        if (actorClass && object->isA(actorClass)) {
            if (!scriptBoolAt(*object, offsets::Actor::bTravel))
                continue;
            // An actor pending destruction is left out, but its references are still followed.
            if (!object->pendingKill)
                travellers.push_back(object);
        }
        forEachTravelElement(*object, [&](UProperty& property, int32_t, const uint8_t* element, bool) {
            if (property.kind == PropertyKind::Object)
                walk.follow(referenceAt(element));
        });
    }

    // The travellers are in breadth-first order, so a player that travels is the first entry.
    std::vector<TravelObject> result;
    for (UObject* traveller : travellers) {
        TravelObject entry;
        entry.objectClass = traveller->objectClass;
        entry.object = traveller;
        entry.isRoot = traveller == root;
        forEachTravelElement(*traveller,
                             [&](UProperty& property, int32_t index, const uint8_t* element, bool changed) {
                                 if (changed)
                                     entry.values.emplace_back(&property, index, element);
                             });
        result.push_back(std::move(entry));
    }
    return result;
}

} // namespace hv
