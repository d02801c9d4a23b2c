#include "core/UClass.h"
#include "package/ExportObjects.h"

namespace hv {

void UObject::initPropertyBlock() {
    UClass* cls = objectClass;
    if (!cls)
        return;
    if (!cls->defaultObject) {
        preloadObject(cls);
        cls->bind();
    }
    allocatePropertyBlock(cls->size);
    cls->initStruct(propertyBlock);
    UObject* defaults = cls->defaultObject.get();
    if (defaults && defaults != this && defaults->propertyBlockSize >= cls->size)
        cls->copyStruct(propertyBlock, defaults->propertyBlock);
    syncBuiltinProperties();
}

} // namespace hv
