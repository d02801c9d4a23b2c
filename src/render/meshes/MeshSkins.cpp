/*
 * Chooses the texture of a mesh slot or of environment-mapped faces by walking a fixed order of
 * sources until one gives a texture, and computes the reflection coordinates such faces use.
 * environmentTexture falls back on meshSkin, slot by slot, when nothing else is set. The sky zone
 * lookup stands apart from both.
 */
#include "core/ScriptValues.h"
#include "core/VectorMath.h"
#include "package/resources/UMesh.h"
#include "package/resources/UTexture.h"
#include "render/SceneNames.h"
#include "render/meshes/MeshActors.h"
#include "vm/offsets/Offsets.h"

namespace hv {

namespace {

constexpr int32_t multiSkinCount = 8;

// Null for an empty property or an object that is no texture, so callers move on to their next
// source.
UTexture* textureAt(const UObject& object, uint64_t offset) {
    return dynamic_cast<UTexture*>(scriptValueAt<UObject*>(object, offset));
}

} // namespace

UTexture* meshSkin(UObject* actor, const UMesh& mesh, int32_t slot) {
    // The bound keeps the offset inside the MultiSkins array; slots from 8 up start at the mesh's
    // own texture.
    if (actor && slot >= 0 && slot < multiSkinCount)
        if (UTexture* skin = textureAt(*actor, offsets::Actor::MultiSkins + sizeof(UObject*) * slot))
            return skin;
    UTexture* own = slot >= 0 && static_cast<size_t>(slot) < mesh.textures.size()
                        ? dynamic_cast<UTexture*>(mesh.textures[static_cast<size_t>(slot)])
                        : nullptr;
    if (slot != 0 && own)
        return own;
    if (actor)
        if (UTexture* skin = textureAt(*actor, offsets::Actor::Skin))
            return skin;
    return own;
}

UTexture* environmentTexture(UObject* actor, const UMesh& mesh, UObject* zone, UObject* level,
                             UTexture* fallback) {
    if (actor)
        if (UTexture* texture = textureAt(*actor, offsets::Actor::Texture))
            return texture;
    if (zone && zone->propertyBlock && zone->isA(nameZoneInfo))
        if (UTexture* texture = textureAt(*zone, offsets::ZoneInfo::EnvironmentMap))
            return texture;
    if (level && level->propertyBlock)
        if (UTexture* texture = textureAt(*level, offsets::ZoneInfo::EnvironmentMap))
            return texture;
    // Tested before the fallback, so a mesh without slots gets null even when a fallback is given.
    if (mesh.textures.empty())
        return nullptr;
    if (fallback)
        return fallback;
    UTexture* last = nullptr;
    for (size_t i = 0; i < mesh.textures.size(); ++i)
        if (UTexture* t = meshSkin(actor, mesh, static_cast<int32_t>(i)))
            last = t;
    return last;
}

void environmentMapUV(const Vector& direction, const Vector& normal, float& tu, float& tv) {
    const Vector d = unitVector(direction);
    // Looking along (0, 0, −1) at a normal of (0, 0, 1) reflects to (0, 0, 1), which lands at 0.5,
    // 0.5 in the middle of the texture.
    const Vector r = d - normal * (2.0f * dot(d, normal));
    tu = (r.x + 1.0f) * 0.5f;
    tv = (r.y + 1.0f) * 0.5f;
}

UObject* skyZoneOf(UObject* zone) {
    if (!zone || !zone->propertyBlock || !zone->isA(nameZoneInfo))
        return nullptr;
    UObject* sky = scriptValueAt<UObject*>(*zone, offsets::ZoneInfo::SkyZone);
    if (sky && sky->propertyBlock && !sky->pendingKill && sky->isA(nameSkyZoneInfo))
        return sky;
    return nullptr;
}

} // namespace hv
