/*
 * Creates script objects from a class path for the factory natives, and turns byte counts into the
 * int kilobytes that the save natives return.
 */
#include "natives/game/GameObjects.h"

#include "core/Name.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace hv::natives {

namespace {

const Name nameTransient("Transient");

} // namespace

UObject* newGameObject(const char* path, UObject* outer) {
    UClass* cls = findClass(path);
    if (cls == nullptr) {
        std::fprintf(stderr, "missing class %s\n", path);
        return nullptr;
    }
    return newObject(cls, outer ? outer : findOrCreatePackage(nameTransient), Name(), 0);
}

// Rounds down: 1023 bytes give 0 and 2048 give 2. The limit is applied before the cast, so a huge
// count cannot turn negative.
int32_t kilobytes(uintmax_t bytes) {
    constexpr uintmax_t largest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::min(bytes >> 10, largest));
}

} // namespace hv::natives
