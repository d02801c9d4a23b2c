/*
 * Resets process-wide state through the functions of the modules that hold it.
 */
#include "core/CoreState.h"

#include "core/ConfigStore.h"
#include "core/ObjectConfig.h"
#include "core/StopSignals.h"

namespace hv {

void resetCoreState() {
    ConfigStore::clear();
    setLoadClassConfig(true);
    clearStopSignal();
}

} // namespace hv
