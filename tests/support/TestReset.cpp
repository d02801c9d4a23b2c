#include "support/TestReset.h"

#include "core/StopSignals.h"
#include "vm/RuntimeReset.h"

namespace hv::test {

void resetTestState() {
    forgetScriptClasses();
    forgetBuiltPackages();
    resetObjectSystem();
    // A stop a case asked for and left behind would stop every build of the cases after it.
    clearStopSignal();
}

} // namespace hv::test
