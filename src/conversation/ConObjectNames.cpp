/*
 * Finds conversation objects by exact identity, orders generated names by their trailing number,
 * and translates between package names and the shorter prefix used for generated packages. The two
 * package functions work in opposite directions and share the same pair of constants, so a change
 * to either constant affects both.
 */
#include "conversation/ConObjectNames.h"

#include "core/AsciiCase.h"
#include "core/UObject.h"
#include "package/ObjectNameIndex.h"
#include "package/ObjectSystem.h"

#include <limits>

namespace hv::compiler {

namespace {

constexpr std::string_view generatedPrefix = "HalvanCon";
constexpr std::string_view conversationsPackage = "HalvanConversations";

} // namespace

UObject* findObjectInOuter(const UObject* outer, Name name, const UClass* cls) {
    const std::vector<UObject*>& objects = allObjects();
    // The name index lists the positions in ascending order, so the first match is the first in the list.
    for (uint32_t position : objectsNamed(name)) {
        // Skips index positions that lie beyond the current object list.
        if (position >= objects.size())
            continue;
        UObject* object = objects[position];
        if (object && !object->pendingKill && object->name == name && object->outer == outer &&
            object->objectClass == cls)
            return object;
    }
    return nullptr;
}

uint64_t naturalNameKey(std::string_view name) {
    size_t start = name.size();
    // Walks back over trailing digits only: "Event2Part15" gives 15, and "Event2Part" gives 0.
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9')
        --start;
    constexpr uint64_t most = std::numeric_limits<uint64_t>::max();
    uint64_t key = 0;
    for (char digit : name.substr(start)) {
        const auto value = static_cast<uint64_t>(digit - '0');
        // Tests against the limit before multiplying; once the key reaches the maximum, further
        // digits leave it there.
        key = key > (most - value) / 10 ? most : key * 10 + value;
    }
    return key;
}

// Compares the numbers alone, so names such as "A7" and "B7" are equivalent and their order
// depends on the sort used.
bool naturalNameLess(const UObject* a, const UObject* b) {
    return naturalNameKey(a->name.isNone() ? "" : a->name.str()) <
           naturalNameKey(b->name.isNone() ? "" : b->name.str());
}

std::string conPackagePrefix(const UObject* package) {
    const std::string name = package->name.isNone() ? std::string() : package->name.str();
    return equalsIgnoreCase(name, conversationsPackage) ? std::string(generatedPrefix) : name;
}

std::string conAudioPackageName(std::string_view audioPackageName, std::string_view audioName) {
    const std::string suffix = "Audio" + std::string(audioName);
    std::string result(generatedPrefix);
    // With audio name "Intro", "HalvanConAudioIntro" is cut to "HalvanCon", which becomes
    // "HalvanConversations" below. A name without the suffix, or made up of nothing else, keeps
    // the default prefix and ends up the same.
    if (suffix.size() < audioPackageName.size() &&
        equalsIgnoreCase(audioPackageName.substr(audioPackageName.size() - suffix.size()), suffix))
        result = audioPackageName.substr(0, audioPackageName.size() - suffix.size());
    if (equalsIgnoreCase(result, generatedPrefix))
        result = conversationsPackage;
    return result;
}

} // namespace hv::compiler
