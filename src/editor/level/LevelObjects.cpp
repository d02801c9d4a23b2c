#include "editor/level/LevelObjects.h"

#include "core/UClass.h"
#include "core/UObject.h"

namespace hv::editor {

bool isLiveActor(const UObject* object) {
    return object != nullptr && object->pendingKill == 0 && object->propertyBlock != nullptr &&
           object->isA(Name("Actor"));
}

bool isPlaceableClass(const UClass* cls, const UClass* actorClass) {
    constexpr uint32_t abstractClassFlag = 0x1;
    return cls != nullptr && (cls->classFlags & abstractClassFlag) == 0 && actorClass != nullptr &&
           cls->isChildOf(actorClass);
}

} // namespace hv::editor
