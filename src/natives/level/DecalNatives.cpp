/*
 * Passes a decal's attach and detach calls from script on to the world found from the frame;
 * without a world, attaching answers false and detaching does nothing.
 */
#include "natives/level/LevelNatives.h"

#include "core/Frame.h"
#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"

namespace hv::natives {

void nativeAttachDecal(UObject* self, Frame& frame, void* result) {
    const float distance = vm::readParameter<float>(frame);
    // When the script leaves the orientation out, a zero vector is passed on.
    const Vector orientation = vm::readOptionalParameter(frame, Vector{0, 0, 0});
    frame.endParameters();
    World* world = worldOf(frame);
    vm::storeResult(result, world != nullptr && world->attachDecal(self, distance, orientation));
}

// The decal's address is the key of its squares.
void nativeDetachDecal(UObject* self, Frame& frame, void*) {
    frame.endParameters();
    if (World* world = worldOf(frame))
        world->detachDecal(self);
}

} // namespace hv::natives
