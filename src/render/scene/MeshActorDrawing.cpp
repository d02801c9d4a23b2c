/*
 * Draws an actor's mesh and, for a pawn, the weapon it holds. The body goes through drawMesh
 * first, which also hands back its world positions when a weapon may follow. Three of those
 * positions, picked by the first special face of the LOD mesh, give the frame in which the weapon
 * mesh is then drawn, so the body has to come first.
 */
#include "core/UObject.h"
#include "package/resources/UMesh.h"
#include "render/meshes/MeshFrames.h"
#include "render/SceneNames.h"
#include "render/scene/SceneRenderer.h"
#include "render/textures/TextureProperties.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

namespace hv {

namespace {

// The object as a mesh with at least one vertex per frame, loaded first; null otherwise.
UMesh* drawableMesh(UObject* object) {
    if (!object)
        return nullptr;
    // Loading comes before the cast and the frameVerts test, which read the object's contents.
    preloadForDrawing(object);
    auto* mesh = dynamic_cast<UMesh*>(object);
    return mesh && mesh->frameVerts > 0 ? mesh : nullptr;
}

bool usable(const UObject* object) {
    return object && object->propertyBlock && !object->pendingKill;
}

// The corner of the weapon triangle through the remap table, or −1 outside the positions.
int64_t weaponCorner(const ULodMesh& mesh, uint16_t index, size_t positionCount) {
    // An index past the end of the table is used as it is. With a table of {5, 6, 7}, index 1
    // gives 6 and index 3 stays 3.
    size_t v = index;
    if (v < mesh.animVertRemap.size())
        v = mesh.animVertRemap[v];
    return v < positionCount ? static_cast<int64_t>(v) : -1;
}

} // namespace

void SceneRenderer::drawMeshActor(UObject* actor, View& view) {
    if (!actor || !actor->propertyBlock)
        return;
    UMesh* mesh = drawableMesh(scriptValueAt<UObject*>(*actor, offsets::Actor::Mesh));
    if (!mesh)
        return;
    UObject* animationActor = actor;
    if (scriptValueAt<uint32_t>(*actor, offsets::Actor::bAnimByOwner) != 0) {
        UObject* owner = scriptValueAt<UObject*>(*actor, offsets::Actor::Owner);
        // An owner without a property block cannot supply a pose, so the actor then animates
        // itself.
        if (owner && owner->propertyBlock)
            animationActor = owner;
    }
    // A pawn holds its weapon's third-person mesh on the first special face of its LOD mesh.
    const auto* lod = dynamic_cast<const ULodMesh*>(mesh);
    const bool holdsWeapon = lod && !lod->specialFaces.empty() && actor->isA(namePawn);
    std::vector<Vector>& positions = meshActorPositions;
    // drawMesh can return before it writes any positions. Cleared here, the list is then empty,
    // the corner lookup answers −1 and no weapon is placed on the positions of an earlier actor.
    positions.clear();
    drawMesh(actor, actor, *mesh, animationActor, meshActorFrame(*actor), view, holdsWeapon ? &positions : nullptr);
    if (!holdsWeapon)
        return;
    UObject* weapon = scriptValueAt<UObject*>(*actor, offsets::Pawn::Weapon);
    if (!usable(weapon))
        return;
    UMesh* weaponMesh = drawableMesh(scriptValueAt<UObject*>(*weapon, offsets::Inventory::ThirdPersonMesh));
    if (!weaponMesh)
        return;
    const LodFace& face = lod->specialFaces.front();
    int64_t corner[3];
    for (size_t k = 0; k < 3; ++k) {
        corner[k] = weaponCorner(*lod, face.wedge[k], positions.size());
        if (corner[k] < 0)
            return;
    }
    const Coords frame = weaponFrame(positions[static_cast<size_t>(corner[0])],
                                     positions[static_cast<size_t>(corner[1])],
                                     positions[static_cast<size_t>(corner[2])],
                                     scriptValueAt<float>(*weapon, offsets::Inventory::ThirdPersonScale));
    // The weapon plays its own animation but is drawn with the pawn as owner, so its lights and
    // zone ambient are the pawn's.
    drawMesh(weapon, actor, *weaponMesh, weapon, frame, view, nullptr);
}

} // namespace hv
