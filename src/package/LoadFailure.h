#pragma once

#include "core/UObject.h"

#include <cstdint>

namespace hv {

// An export object whose data could not be read is marked failed: its `loaded` holds loadFailedMark, so
// that it is never read again, and lookups, references and objectFromIndex give None in its place. Its
// load printed "warning: failed loading <full name>: <reason>" once.
inline constexpr uint8_t loadFailedMark = 2;

inline bool loadFailed(const UObject* object) {
    return object != nullptr && object->loaded == loadFailedMark;
}

// preloadObject with its answer: false when the object's load failed, now or before; true otherwise (null
// and objects not made from an export included). Throws what preloadObject throws, the object marked
// failed first.
[[nodiscard]] bool tryPreloadObject(UObject* object);

} // namespace hv
