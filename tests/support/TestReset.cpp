/*
 * Clears both helper caches before the object system is reset.
 */
#include "support/TestReset.h"

#include "vm/startup/RuntimeReset.h"

namespace hv::test {

void resetTestState() {
    forgetScriptClasses();
    forgetBuiltPackages();
    resetObjectSystem();
}

} // namespace hv::test
