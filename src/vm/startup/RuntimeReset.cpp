#include "vm/startup/RuntimeReset.h"

#include "core/CoreState.h"
#include "geometry/GeometryState.h"
#include "package/ObjectSystemClear.h"
#include "vm/VmGlobals.h"
#include "vm/fast/PreparedCode.h"
#include "vm/procedural/ProceduralTables.h"
#include "vm/startup/LayerResets.h"
#include "vm/startup/RuntimeResetParts.h"
#include "vm/system/RandomSource.h"

namespace hv {

void resetVmState() {
    vm::preparedTable().clear();
    vm::preparedFormsChanged();
    clearStorageTypes();
    vmGlobals() = VmGlobals();
    nativeTableChanged();
    vmNameRecords() = VmNameRecords();
    unbindOffsets();
    vm::resetErrorReporting();
    forgetRuntimeStart();
    vm::randomSource().seed(vm::randomSeed);
    resetProceduralNoise();
}

void resetObjectSystem() {
    // Layer by layer from the top: a cache of a higher layer may name what a lower one frees, and the
    // caches that name objects go before the objects do (a later object may reuse an address).
    runLayerResets();
    resetVmState();
    resetGeometryState();
    clearObjectSystem();
    resetCoreState();
}

} // namespace hv
