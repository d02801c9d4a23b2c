/*
 * Takes process-wide state back in three stages: caches and records that may refer to objects are
 * emptied, the object system is cleared, and then settings that stand apart from objects, such as
 * configuration, offsets and error reporting, are put back. A new cache that holds object
 * addresses belongs in the first stage.
 */
#include "vm/RuntimeReset.h"

#include "core/ConfigStore.h"
#include "core/ObjectConfig.h"
#include "geometry/GeometryState.h"
#include "package/ObjectSystemClear.h"
#include "vm/RuntimeResetParts.h"
#include "vm/RuntimeStartHooks.h"
#include "vm/VmGlobals.h"
#include "vm/fast/PreparedCode.h"
#include "vm/procedural/ProceduralTables.h"
#include "vm/system/RandomSource.h"

namespace hv {

void resetObjectSystem() {
    // The caches that name objects go before the objects do: a later object may reuse an address.
    if (runtimeStartHooks().clearEngineClasses)
        runtimeStartHooks().clearEngineClasses();
    if (runtimeStartHooks().clearBrushBuilders)
        runtimeStartHooks().clearBrushBuilders();
    if (runtimeStartHooks().clearConversationExports)
        runtimeStartHooks().clearConversationExports();
    if (runtimeStartHooks().clearInputBindings)
        runtimeStartHooks().clearInputBindings();
    runWorldResetSteps();
    vm::preparedTable().clear();
    vm::preparedFormsChanged();
    clearStorageTypes();
    vmGlobals() = VmGlobals();
    nativeTableChanged();
    vmNameRecords() = VmNameRecords();
    resetGeometryState();

    clearObjectSystem();

    ConfigStore::clear();
    setLoadClassConfig(true);
    unbindOffsets();
    vm::resetErrorReporting();
    forgetRuntimeStart();
    // Seeding restarts the sequence, so the numbers drawn after a reset do not depend on how many
    // were drawn before it.
    vm::randomSource().seed(vm::randomSeed);
    resetProceduralNoise();
}

} // namespace hv
