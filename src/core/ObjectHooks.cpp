/*
 * Keeps one process-wide table of function pointers and forwards the object model's calls through
 * it. Each call tests its pointer first, so a slot left null means no action, a plain UObject or
 * an empty list.
 */
#include "core/ObjectHooks.h"

#include "core/UObject.h"

namespace hv {

namespace {

ObjectHooks& installed() {
    static ObjectHooks hooks;
    return hooks;
}

} // namespace

void setObjectHooks(const ObjectHooks& hooks) {
    installed() = hooks;
}

const ObjectHooks& objectHooks() {
    return installed();
}

void preloadThroughHooks(UObject* object) {
    if (installed().preload)
        installed().preload(object);
}

std::unique_ptr<UObject> constructThroughHooks(const UClass* cls) {
    if (installed().constructNative)
        return installed().constructNative(cls);
    return std::make_unique<UObject>();
}

void registerThroughHooks(UObject* object) {
    if (installed().registerObject)
        installed().registerObject(object);
}

// Returns a reference, so the fallback is a static empty vector that outlives the call.
const std::vector<UObject*>& objectsThroughHooks() {
    static const std::vector<UObject*> none;
    return installed().allObjects ? installed().allObjects() : none;
}

void syncBuiltinThroughHooks(UObject& object) {
    if (installed().syncBuiltinProperties)
        installed().syncBuiltinProperties(object);
}

} // namespace hv
