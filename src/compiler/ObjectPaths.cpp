/*
 * Turns the text of an object reference into a live object by searching the global object list.
 * The text is first split into known Names, and one unknown part ends the search at once. A single
 * part collects candidates directly, while a longer path narrows them level by level through their
 * outers; isPreferredObject then decides between the candidates that remain.
 */
#include "compiler/ObjectPaths.h"

#include "core/Name.h"
#include "core/UClass.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"

#include <optional>
#include <unordered_set>
#include <vector>

namespace hv::compiler {

namespace {

bool isLive(const UObject* object) {
    return object && !object->pendingKill;
}

std::optional<int64_t> serialOf(const UObject* object) {
    if (!object->linker)
        return std::nullopt;
    return static_cast<int64_t>(object->linker->serial);
}

// A null class puts no limit on the search.
bool isOfClass(const UObject* object, const UClass* cls) {
    return !cls || object->isA(cls);
}

UObject* preferred(const std::vector<UObject*>& candidates) {
    UObject* best = nullptr;
    for (UObject* candidate : candidates) {
        // Replaced just by a strictly preferred candidate, so list order decides a draw; an empty
        // list gives null.
        if (!best || isPreferredObject(candidate, best))
            best = candidate;
    }
    return best;
}

std::optional<std::vector<Name>> splitPath(std::string_view text) {
    std::vector<Name> parts;
    for (;;) {
        size_t dot = text.find('.');
        Name part = Name::find(text.substr(0, dot));
        if (part.isNone())
            return std::nullopt;
        parts.push_back(part);
        if (dot == std::string_view::npos)
            return parts;
        text.remove_prefix(dot + 1);
    }
}

} // namespace

bool isPreferredObject(const UObject* candidate, const UObject* current) {
    std::optional<int64_t> candidateSerial = serialOf(candidate);
    std::optional<int64_t> currentSerial = serialOf(current);
    // The serial outranks the export index: serial 2 with index 90 beats serial 5 with index 1,
    // and equal serials leave the choice to the index.
    if (candidateSerial && currentSerial) {
        if (*candidateSerial != *currentSerial)
            return *candidateSerial < *currentSerial;
        return candidate->exportIndex < current->exportIndex;
    }
    if (candidateSerial)
        return *candidateSerial != -1 || candidate->exportIndex < current->exportIndex;
    if (currentSerial && *currentSerial != -1)
        return false;
    return candidate->objectIndex < current->objectIndex;
}

UObject* findObjectByPath(const UClass* cls, std::string_view text) {
    std::optional<std::vector<Name>> parts = splitPath(text);
    if (!parts)
        return nullptr;
    const std::vector<UObject*>& objects = allObjects();
    UObject* found = nullptr;
    if (parts->size() == 1) {
        std::vector<UObject*> candidates;
        for (UObject* object : objects) {
            if (isLive(object) && object->outer && object->name == parts->front() && isOfClass(object, cls))
                candidates.push_back(object);
        }
        found = preferred(candidates);
    } else {
        // For A.B.C the first round keeps objects named A without an outer, the second those named
        // B whose outer was kept, the third those named C below these. Since last is cleared each
        // round, it ends up with the matches of the final part alone.
        std::unordered_set<const UObject*> previous;
        std::vector<UObject*> last;
        for (size_t i = 0; i < parts->size(); ++i) {
            std::unordered_set<const UObject*> current;
            last.clear();
            for (UObject* object : objects) {
                if (!isLive(object) || object->name != (*parts)[i])
                    continue;
                if (i == 0 ? object->outer != nullptr : !previous.count(object->outer))
                    continue;
                current.insert(object);
                last.push_back(object);
            }
            previous = std::move(current);
        }
        // The class is tested on the final part alone, as the parts above it may be of other
        // classes.
        std::vector<UObject*> ofClass;
        for (UObject* object : last) {
            if (isOfClass(object, cls))
                ofClass.push_back(object);
        }
        found = preferred(ofClass);
        // Here list order decides instead of isPreferredObject, and the leading parts of the path
        // no longer matter.
        for (size_t i = 0; !found && i < objects.size(); ++i) {
            UObject* object = objects[i];
            if (isLive(object) && object->outer && object->name == parts->back() && isOfClass(object, cls))
                found = object;
        }
    }
    preloadObject(found);
    return found;
}

// The whole text is taken as one Name, dots included, and the object is returned without being
// preloaded.
UObject* findPackageObject(std::string_view text) {
    Name name = Name::find(text);
    if (name.isNone())
        return nullptr;
    for (UObject* object : allObjects()) {
        if (isLive(object) && !object->outer && object->name == name)
            return object;
    }
    return nullptr;
}

} // namespace hv::compiler
