/*
 * Rebuilds an object's property block from a class that is loaded and bound first; the built-in
 * properties go in last, over the copied defaults.
 */
#include "package/PropertyBlock.h"

#include "core/UClass.h"
#include "package/ExportObjects.h"

namespace hv {

void initPropertyBlock(UObject& object) {
    UClass* cls = object.objectClass;
    if (!cls)
        return;
    if (!cls->defaultObject) {
        preloadObject(cls);
        cls->bind();
    }
    cls->initObjectBlock(object);
    syncBuiltinProperties(object);
}

} // namespace hv
