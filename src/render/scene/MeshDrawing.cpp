/*
 * Draws one mesh for an actor, reusing cached work where it can. drawMesh collects the pose,
 * detail level, lighting inputs and texture slots, and compares them with the cache entry in two
 * stages. A change of frame, pose or detail rebuilds the geometry and therefore the lighting too;
 * a change of lights, textures or eye position only relights. The batches are submitted either
 * way. The slot tables and light selection are members shared between meshes, so they are
 * refreshed for each draw before the comparison and before relightMesh.
 */
#include "core/UObject.h"
#include "geometry/PolyFlags.h"
#include "package/resources/RenderDevice.h"
#include "package/resources/UMesh.h"
#include "package/resources/UTexture.h"
#include "render/meshes/MeshActors.h"
#include "render/meshes/MeshDetail.h"
#include "render/SceneNames.h"
#include "render/scene/SceneRenderer.h"
#include "render/surfaces/SurfaceTextures.h"
#include "render/textures/TextureProperties.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr size_t minimumSlots = 8;
constexpr uint8_t pulsingGlow = 255;
// Of a slot texture's flags, the lighting keeps masked (0x2) and unlit (0x400000).
constexpr uint32_t slotFlagMask = 0x400002;

MeshPose animationOf(const UObject& actor) {
    MeshPose pose;
    pose.sequence = scriptValueAt<Name>(actor, offsets::Actor::AnimSequence);
    pose.position = scriptValueAt<float>(actor, offsets::Actor::AnimFrame);
    pose.layerSequences = scriptValueAt<std::array<Name, 4>>(actor, offsets::Actor::BlendAnimSequence);
    pose.layerPositions = scriptValueAt<std::array<float, 4>>(actor, offsets::Actor::BlendAnimFrame);
    return pose;
}

// Exact comparisons: a NaN anywhere counts as a change.
bool samePose(const MeshPose& a, const MeshPose& b) {
    // Layer positions are compared one by one as floats, so that a pose with a NaN rebuilds the
    // geometry at every draw.
    return a.sequence == b.sequence && a.position == b.position && a.layerSequences == b.layerSequences &&
           a.layerPositions[0] == b.layerPositions[0] && a.layerPositions[1] == b.layerPositions[1] &&
           a.layerPositions[2] == b.layerPositions[2] && a.layerPositions[3] == b.layerPositions[3];
}

bool sameFrame(const Coords& a, const Coords& b) {
    return a.origin == b.origin && a.xAxis == b.xAxis && a.yAxis == b.yAxis && a.zAxis == b.zAxis;
}

uint32_t styleFlagOf(uint8_t style) {
    switch (style) {
    case 2:
        return PolyFlags::Masked;
    case 3:
        return PolyFlags::Translucent;
    case 4:
        return PolyFlags::Modulated;
    default:
        return 0;
    }
}

// While a world runs, a player pawn's Sprite stands in for every texture of the meshes drawn.
UTexture* playerSkin() {
    if (!currentWorld)
        return nullptr;
    UObject* player = currentWorld->player();
    if (!player || !player->propertyBlock || player->pendingKill || !player->isA(namePlayerPawn))
        return nullptr;
    // A Sprite that is unset or not a texture gives null, and the meshes then keep their own
    // skins.
    return dynamic_cast<UTexture*>(scriptValueAt<UObject*>(*player, offsets::Actor::Sprite));
}

} // namespace

// Fills the three parallel slot tables that relightMesh indexes by a face's texture index. The
// environment texture takes one extra slot at the end: a mesh with 3 textures has slots 0 to 7 and
// the environment at 8, one with 12 has it at 12.
void SceneRenderer::resolveMeshSlots(UObject* actor, const UMesh& mesh) {
    const size_t textureCount = mesh.textures.size();
    const size_t slots = std::max(minimumSlots, textureCount);
    UTexture* skin = playerSkin();
    meshSlotTextures.resize(slots + 1);
    for (size_t i = 0; i < slots; ++i)
        meshSlotTextures[i] =
            skin && i < textureCount ? skin : meshSkin(actor, mesh, static_cast<int32_t>(std::min<size_t>(i, INT32_MAX)));
    meshSlotTextures[slots] =
        environmentTexture(actor, mesh, zoneActorOf(actor), levelGeometry.levelInfo, skin);

    // Entries are cleared first, so a slot whose texture is missing or has no current frame stays
    // null and relightMesh drops the faces that end up there.
    meshSlotEntries.assign(slots + 1, nullptr);
    meshSlotFlags.assign(slots + 1, 0);
    for (size_t i = 0; i <= slots; ++i) {
        if (!meshSlotTextures[i])
            continue;
        preloadForDrawing(meshSlotTextures[i]);
        // An animated texture is resolved to its current frame, so a frame change alters the
        // entries that drawMesh compares and causes a relight.
        if (UTexture* frame = device->animationFrame(meshSlotTextures[i])) {
            meshSlotEntries[i] = device->textureEntry(frame);
            meshSlotFlags[i] = texturePolyFlags(frame) & slotFlagMask;
        }
    }
}

void SceneRenderer::drawMesh(UObject* actor, UObject* owner, UMesh& mesh, UObject* animationActor,
                             const Coords& transform, const View& view, std::vector<Vector>* positionsOut) {
    // Returning here leaves positionsOut untouched, so a caller must not take old contents for a
    // result.
    if (!actor || !actor->propertyBlock || !owner || !owner->propertyBlock || !animationActor ||
        !animationActor->propertyBlock)
        return;
    // The key holds actor, mesh and owner, so an actor drawn for another owner or with another
    // mesh gets an entry of its own.
    MeshRenderCache& entry = meshCache[{actor, &mesh, owner}];

    const MeshPose pose = animationOf(*animationActor);
    const auto* lodMesh = dynamic_cast<const ULodMesh*>(&mesh);
    const Vector location = scriptValueAt<Vector>(*actor, offsets::Actor::Location);
    // Distance is measured along the view's x axis, not straight to the actor.
    const MeshDetail detail = meshDetail(lodMesh, view.fov, dot(location - view.location, view.coords.xAxis),
                                         width, scriptValueAt<float>(*actor, offsets::Actor::DrawScale),
                                         scriptValueAt<float>(*actor, offsets::Actor::LODBias));
    const bool geometryUnchanged = entry.geometryValid && sameFrame(entry.transform, transform) &&
                                   samePose(entry.animation, pose) && detail.target == entry.lodTarget;

    // Lights and zone ambient follow the owner, while glow, style and scale come from the drawn
    // actor. The two differ for a held weapon.
    selectActorLights(owner);

    MeshLighting lighting;
    const RgbColour zoneAmbient = zoneAmbientColour(zoneActorOf(owner));
    const uint8_t glowByte = scriptValueAt<uint8_t>(*actor, offsets::Actor::AmbientGlow);
    // The pulsing glow swings between 0.25 - 0.2 = 0.05 and 0.25 + 0.2 = 0.45; other bytes map
    // evenly onto 0 to 1. As the pulse depends on time, its lighting is marked as not cacheable
    // below.
    const float glow = glowByte == pulsingGlow
                           ? static_cast<float>(std::sin(8.0 * animationTime) * 0.2 + 0.25)
                           : static_cast<float>(glowByte) / 255.0f;
    lighting.ambient = {zoneAmbient.r + glow, zoneAmbient.g + glow, zoneAmbient.b + glow};
    lighting.styleFlag = styleFlagOf(scriptValueAt<uint8_t>(*actor, offsets::Actor::Style));
    lighting.unlit = scriptValueAt<uint32_t>(*actor, offsets::Actor::bUnlit) != 0;
    lighting.scaleGlow = scriptValueAt<float>(*actor, offsets::Actor::ScaleGlow);
    // A ScaleGlow of 1 with a glow byte of 64 gives 0.5 + 0.25 = 0.75.
    lighting.unlitBrightness =
        std::clamp(lighting.scaleGlow * 0.5f + static_cast<float>(glowByte) * 0.00390625f, 0.0f, 1.0f);
    lighting.cacheable = glowByte != pulsingGlow;

    resolveMeshSlots(actor, mesh);

    if (!geometryUnchanged) {
        LodState lod{lodMesh, detail.useLod, detail.lodVertices, detail.morph, detail.morphVertices,
                     detail.target};
        buildLodMeshGeometry(mesh, detail.useLod ? &lod : nullptr, pose, actor, transform);
        // The address tells which list the build chose. Reduced faces are moved into the entry
        // because the next reduced mesh overwrites lodFaces; full triangles stay in their shared
        // cache and are fetched again when relighting.
        entry.ownsLodFaces = meshFaces == &lodFaces;
        if (entry.ownsLodFaces)
            entry.lodFaces.swap(lodFaces);
        // Swapping avoids a copy and hands the entry's old storage back as scratch space, which
        // the next build resizes and overwrites completely.
        entry.positions.swap(meshWorldPositions);
        entry.normals.swap(meshWorldNormals);
        pointBounds(entry.positions, entry.boundsCentre, entry.boundsRadius);
        entry.geometryValid = true;
        entry.transform = transform;
        entry.animation = pose;
        entry.lodTarget = detail.target;
    }
    // Runs for cached geometry as well, since the caller needs the positions even when nothing was
    // rebuilt.
    if (positionsOut)
        *positionsOut = entry.positions;

    const bool lightingUnchanged =
        geometryUnchanged && entry.litValid && view.location == entry.eye &&
        entry.textureEntries == meshSlotEntries && entry.slotFlags == meshSlotFlags &&
        entry.styleFlag == lighting.styleFlag && entry.unlit == lighting.unlit &&
        entry.scaleGlow == lighting.scaleGlow && entry.unlitBrightness == lighting.unlitBrightness &&
        entry.ambient == lighting.ambient && sameLightSet(entry.lightSet);
    // Takes the faces from the entry and not through meshFaces, which after the swap refers to the
    // entry's previous list or, if nothing was rebuilt, to another mesh's faces.
    if (!lightingUnchanged)
        relightMesh(entry, entry.ownsLodFaces ? entry.lodFaces : meshTriangles(mesh), owner, lighting, view);
    submitBatches(entry.batches, meshBatches);
}

} // namespace hv
