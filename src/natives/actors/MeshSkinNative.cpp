// Which texture an actor's mesh draws in a skin slot: the actor's MultiSkins and Skin before the mesh's
// own textures.
#include "natives/actors/MovementNatives.h"

#include "package/resources/UMesh.h"
#include "vm/system/NativeParameters.h"
#include "world/actors/ActorState.h"

namespace hv::natives {

namespace {

constexpr int32_t multiSkinCount = 8;

UObject* skinAt(const UObject& self, int32_t slot) {
    using namespace offsets::Actor;
    // Without a mesh the answer is null, even when the actor has a Skin.
    const auto* mesh = dynamic_cast<const UMesh*>(actor::ref(self, Mesh));
    if (mesh == nullptr)
        return nullptr;
    UObject* skin = actor::ref(self, Skin);
    // A negative slot asks for Skin alone.
    if (slot < 0)
        return skin;
    const bool meshHasSlot = static_cast<size_t>(slot) < mesh->textures.size();
    UObject* meshTexture = meshHasSlot ? mesh->textures[static_cast<size_t>(slot)] : nullptr;
    // MultiSkins has no entry from slot 8 on, so this must return before the read below runs past
    // the array.
    if (slot >= multiSkinCount)
        return meshTexture != nullptr ? meshTexture : skin;
    if (UObject* multiSkin = actor::ref(self, MultiSkins + static_cast<uint64_t>(slot) * sizeof(UObject*)))
        return multiSkin;
    if (!meshHasSlot)
        return skin;
    // Slot 0 is the only one where Skin goes before the mesh's own texture. In the others Skin
    // only fills in where the mesh has none.
    if (slot == 0)
        return skin != nullptr ? skin : meshTexture;
    return meshTexture != nullptr ? meshTexture : skin;
}

} // namespace

// A call without a slot asks for slot 0.
void nativeMeshTexture(UObject* self, Frame& frame, void* result) {
    const int32_t slot = vm::readOptionalParameter<int32_t>(frame, 0);
    frame.endParameters();
    vm::storeResult(result, skinAt(*self, slot));
}

} // namespace hv::natives
