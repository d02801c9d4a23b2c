// A file of the core layer that includes a header of the package layer above it. Compiled with the core
// layer's include path it must fail; with the package layer's path it compiles.
#include "package/ObjectSystem.h"

int coreIncludesPackage() {
    return static_cast<int>(hv::allObjects().size());
}
