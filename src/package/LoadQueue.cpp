#include "package/ExportObjects.h"

#include "core/UObject.h"
#include "package/LoadFailure.h"
#include "package/ObjectSystem.h"

#include <cstdio>
#include <exception>

namespace hv {

void flushLoadQueue() {
    std::deque<UObject*>& queue = objectSystem().loadQueue;
    while (!queue.empty()) {
        UObject* object = queue.front();
        queue.pop_front();
        // An error that leaves one object's load (a broken state-frame record, an outer or class out of
        // range) must not leave the rest of the queue unloaded.
        try {
            preloadObject(object);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "warning: failed loading %s: %s\n", object->fullName().c_str(),
                         error.what());
        }
    }
}

UObject* objectFromIndex(uint32_t index) {
    const std::vector<UObject*>& objects = objectSystem().objects;
    if (index == 0 || index >= objects.size())
        return nullptr;
    UObject* object = objects[index];
    if (object && !tryPreloadObject(object))
        return nullptr;
    return object;
}

} // namespace hv
