#pragma once

#include "package/Linker.h"

namespace hv {

// A stored object reference that must name a T: anything else, and none, reads as null.
template <typename T> T* readObjectOf(PackageReader& reader, Linker& linker) {
    return dynamic_cast<T*>(linker.readObject(reader));
}

} // namespace hv
