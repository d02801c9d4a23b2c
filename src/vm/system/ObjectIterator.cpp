/*
 * Advances an index through the global object list, writing one matching object per call to the
 * loop variable.
 */
#include "vm/system/ObjectIterator.h"

#include "core/UObject.h"
#include "package/ExportObjects.h"
#include "package/LoadFailure.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"

namespace hv::vm {

bool AllObjectsIterator::operator()() {
    for (;;) {
        const auto& objects = allObjects();
        if (index_ >= objects.size()) {
            *variable_ = nullptr;
            return false;
        }
        // The index moves on before the tests, so a rejected entry is not tried again.
        UObject* object = objects[index_++];
        if (object && object->loaded && !loadFailed(object) && !object->pendingKill && (!class_ || object->isA(class_))) {
            *variable_ = object;
            return true;
        }
    }
}

} // namespace hv::vm
