/*
 * Narrows lists of actors by visibility, class, selection state, position and search text. The
 * list filters pass a predicate to one shared loop, which drops null entries first, so the
 * predicates can take references. The text search rests on a single matcher, used both for the
 * full result list and for stepping from one match to the next. Location, tag, event and the
 * hidden flag are read from the actor by property offset.
 */
#include "editor/selection/ActorFilters.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/Vector.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cctype>

namespace hv {

namespace {

template <class Keep> std::vector<UObject*> keepActors(const std::vector<UObject*>& actors, Keep keep) {
    std::vector<UObject*> kept;
    for (UObject* actor : actors)
        if (actor && keep(*actor))
            kept.push_back(actor);
    return kept;
}

float locationAxis(const UObject& actor, int axis) {
    const Vector location = scriptValueAt<Vector>(actor, offsets::Actor::Location);
    const float coordinates[3] = {location.x, location.y, location.z};
    // The clamp keeps the index inside the array: axis -1 reads x and axis 5 reads z.
    return coordinates[std::clamp(axis, 0, 2)];
}

// Takes the bounds in either order, so a box may be given from any corner: a = 10 and b = -10
// still accept v = 0.
bool between(float v, float a, float b) {
    return std::min(a, b) <= v && v <= std::max(a, b);
}

// A name property read by its index, checked against the name table; None never matches.
bool nameMatches(const UObject& actor, std::uint64_t offset, const std::string& pattern) {
    const Name name = Name::fromIndex(scriptValueAt<uint32_t>(actor, offset));
    return !name.isNone() && containsNoCase(name.str(), pattern);
}

} // namespace

bool isHiddenInEditor(const UObject& actor) {
    return scriptBoolAt(actor, offsets::Actor::bHiddenEd);
}

std::vector<UObject*> visibleActors(const std::vector<UObject*>& actors) {
    return keepActors(actors, [](const UObject& actor) { return !isHiddenInEditor(actor); });
}

std::vector<UObject*> hiddenActors(const std::vector<UObject*>& actors) {
    return keepActors(actors, [](const UObject& actor) {
        if (!isHiddenInEditor(actor))
            return false;
        // An actor without a class or default object has nothing to compare with, so it stays in
        // the list once it is hidden.
        const UObject* defaults = actor.objectClass ? actor.objectClass->defaultObject.get() : nullptr;
        return defaults == nullptr || !isHiddenInEditor(*defaults);
    });
}

std::vector<UObject*> actorsOfClass(const std::vector<UObject*>& actors, const UClass* cls) {
    return keepActors(actors, [cls](const UObject& actor) {
        return actor.objectClass == cls && !isHiddenInEditor(actor);
    });
}

std::vector<UObject*> unselectedActors(const std::vector<UObject*>& actors,
                                       const std::unordered_set<UObject*>& selected, const UObject* excluded) {
    return keepActors(actors, [&](const UObject& actor) {
        // A null excluded rules nobody out, since the address of a reference is never null. The
        // cast only fits the set's key type; nothing is written through it.
        return !isHiddenInEditor(actor) && &actor != excluded &&
               !selected.contains(const_cast<UObject*>(&actor));
    });
}

std::vector<UObject*> actorsInBox(const std::vector<UObject*>& actors, int i, int j, float a1, float b1,
                                  float a2, float b2) {
    return keepActors(actors, [=](const UObject& actor) {
        return !isHiddenInEditor(actor) && between(locationAxis(actor, i), a1, a2) &&
               between(locationAxis(actor, j), b1, b2);
    });
}

std::vector<UObject*> findActors(const std::vector<UObject*>& actors, const SearchFilter& filter) {
    return keepActors(actors, [&filter](const UObject& actor) { return actorMatchesSearch(actor, filter); });
}

bool containsNoCase(const std::string& text, const std::string& pattern) {
    auto lowerEqual = [](char a, char b) {
        // std::tolower is undefined for negative values other than EOF, so bytes above 127 must be
        // made unsigned first.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    // Empty text never matches, not even an empty pattern, while an empty pattern is found in any
    // other text.
    if (text.empty())
        return false;
    return std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), lowerEqual) != text.end();
}

// The filled-in fields must all match, and the first that fails ends the test; with four empty
// fields each actor matches.
bool actorMatchesSearch(const UObject& actor, const SearchFilter& filter) {
    if (!filter.name.empty() && !containsNoCase(actor.name.str(), filter.name))
        return false;
    if (!filter.className.empty() &&
        !(actor.objectClass && containsNoCase(actor.objectClass->name.str(), filter.className)))
        return false;
    if (!filter.tag.empty() && !nameMatches(actor, offsets::Actor::Tag, filter.tag))
        return false;
    if (!filter.event.empty() && !nameMatches(actor, offsets::Actor::Event, filter.event))
        return false;
    return true;
}

UObject* findNextActor(const std::vector<UObject*>& actors, const SearchFilter& filter, const UObject* current) {
    if (actors.empty())
        return nullptr;
    // A current actor that is null or no longer in the list leaves the start at the first entry.
    size_t start = 0;
    if (current != nullptr) {
        const auto at = std::find(actors.begin(), actors.end(), current);
        if (at != actors.end())
            start = static_cast<size_t>(at - actors.begin()) + 1;
    }
    // With four actors and current at index 2, start is 3 and the walk visits 3, 0, 1, 2. When
    // current is the last entry, start equals the size and the modulo brings it back to 0.
    for (size_t step = 0; step < actors.size(); ++step) {
        UObject* actor = actors[(start + step) % actors.size()];
        if (actor && actorMatchesSearch(*actor, filter))
            return actor;
    }
    return nullptr;
}

} // namespace hv
