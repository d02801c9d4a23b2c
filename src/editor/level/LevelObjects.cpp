#include "editor/level/LevelObjects.h"

#include "core/UObject.h"

namespace hv::editor {

bool isLiveActor(const UObject* object) {
    return object != nullptr && object->pendingKill == 0 && object->propertyBlock != nullptr &&
           object->isA(Name("Actor"));
}

} // namespace hv::editor
