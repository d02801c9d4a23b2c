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
    object.allocatePropertyBlock(cls->size);
    cls->initStruct(object.propertyBlock);
    UObject* defaults = cls->defaultObject.get();
    if (defaults && defaults != &object && defaults->propertyBlockSize >= cls->size)
        cls->copyStruct(object.propertyBlock, defaults->propertyBlock);
    syncBuiltinProperties(object);
}

} // namespace hv
