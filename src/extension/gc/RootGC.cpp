/*
 * Creates the shared root graphics context when it is first asked for and keeps it in the GUI
 * state.
 */
#include "core/ObjectFlags.h"
#include "extension/GuiState.h"
#include "extension/gc/UGC.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"

namespace hv::extension {

UGC* rootGC() {
    GuiState& state = guiState();
    // If the class cannot be loaded, the pointer stays null and the next call tries again.
    if (!state.rootGC) {
        UClass* cls = loadClassByName("Extension.GC");
        if (cls)
            state.rootGC = dynamic_cast<UGC*>(newObject(cls, findOrCreatePackage(Name("Transient")),
                                                        Name("RootGC"), ObjectFlags::Transient));
    }
    return state.rootGC;
}

} // namespace hv::extension
