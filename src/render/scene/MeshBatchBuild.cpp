/*
 * Lights a mesh's cached world-space vertices and sorts its faces into draw batches by texture
 * slot and blend class. relightMesh first records in the cache entry the inputs that drawMesh
 * later compares, then prepares fog, then walks the faces and appends three vertices for each one
 * kept. It relies on the slot tables and the light selection having been set up for this mesh
 * beforehand. Finally litValid tells whether the batches may be reused while those inputs stay the
 * same.
 */
#include "core/ScriptValues.h"
#include "geometry/PolyFlags.h"
#include "package/resources/UMesh.h"
#include "render/PointRegionLayout.h"
#include "render/meshes/MeshActors.h"
#include "render/scene/SceneRenderer.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>

namespace hv {

namespace {

constexpr size_t blendClasses = 4;
// Texel coordinates of mesh faces span 0 to 256.
constexpr float texelScale = 0.00390625f;
constexpr uint32_t batchFlagMask = PolyFlags::Translucent | PolyFlags::Modulated | PolyFlags::Masked;
constexpr uint32_t sortedMask = PolyFlags::Translucent | PolyFlags::Modulated;
constexpr uint8_t pulsingEffects[] = {5, 6};

// Translucent wins over modulated and modulated over masked, so a face with several of these flags
// still lands in a single class.
uint32_t blendClass(uint32_t flags) {
    if (flags & PolyFlags::Translucent)
        return 1;
    if (flags & PolyFlags::Modulated)
        return 2;
    if (flags & PolyFlags::Masked)
        return 3;
    return 0;
}

// The face's three corners inside the positions; a face with one outside is dropped whole, before any of
// its corners reaches a batch.
bool cornersInside(const MeshDrawTriangle& face, size_t count) {
    return std::all_of(face.vertex.begin(), face.vertex.end(),
                       [count](int32_t v) { return v >= 0 && static_cast<size_t>(v) < count; });
}

bool inside(int32_t index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}

} // namespace

void SceneRenderer::relightMesh(MeshRenderCache& entry, const std::vector<MeshDrawTriangle>& faces,
                                UObject* owner, const MeshLighting& lighting, const View& view) {
    bool cacheable = lighting.cacheable;
    // Lights with these effects change with time although their records may not, so a result that
    // includes one must not be reused.
    for (const LightRecord& record : currentLightRecords)
        if (std::find(std::begin(pulsingEffects), std::end(pulsingEffects), record.effect) !=
            std::end(pulsingEffects))
            cacheable = false;
    const bool useFog = view.volumetric && !volumetricLights.empty();
    if (useFog)
        cacheable = false;

    // These copies must match the comparison in drawMesh: an input that affects the colours but is
    // missing here would leave stale lighting on screen.
    entry.textureEntries = meshSlotEntries;
    entry.slotFlags = meshSlotFlags;
    entry.styleFlag = lighting.styleFlag;
    entry.unlit = lighting.unlit;
    entry.scaleGlow = lighting.scaleGlow;
    entry.unlitBrightness = lighting.unlitBrightness;
    entry.ambient = lighting.ambient;
    entry.eye = view.location;
    storeLightSet(entry.lightSet);

    const std::vector<Vector>& positions = entry.positions;
    const std::vector<Vector>& normals = entry.normals;
    // The smaller size bounds both arrays, so a corner accepted by cornersInside can index either.
    const size_t vertexCount = std::min(positions.size(), normals.size());
    const size_t slots = meshSlotEntries.size() - 1; // the environment slot is the last
    entry.batches.clear();
    // Each slot has four entries, one per blend class: slot 2 with masked class 3 uses entry 11.
    // An entry holds the batch's position plus one, so 0 means no batch yet.
    meshBatchIndex.assign((slots + 1) * blendClasses, 0);
    // Neighbouring faces share vertices; this mark keeps vertexLight from running more than once
    // for the same vertex in a pass.
    meshVertexLit.assign(vertexCount, 0);
    meshVertexColours.resize(vertexCount);

    if (useFog) {
        // The volumetric lights listed up to the owner's leaf, when the visibility pass reached it.
        const int32_t ownLeaf = scriptValueAt<int32_t>(*owner, offsets::Actor::Region + regionLeaf);
        const int32_t leaf =
            ownLeaf >= 0 ? ownLeaf : leafAt(scriptValueAt<Vector>(*owner, offsets::Actor::Location));
        // All volumetric lights count unless the leaf carries the stamp of the current visibility
        // frame; a count from an earlier frame is not used. A negative count becomes 0.
        size_t count = volumetricLights.size();
        if (inside(leaf, levelGeometry.leafFrameStamps.size()) &&
            inside(leaf, levelGeometry.leafVolumetricCounts.size()) &&
            levelGeometry.leafFrameStamps[static_cast<size_t>(leaf)] == visibilityFrame)
            count = static_cast<size_t>(
                std::max(0, levelGeometry.leafVolumetricCounts[static_cast<size_t>(leaf)]));
        meshVertexFog.resize(vertexCount);
        for (size_t v = 0; v < vertexCount; ++v)
            meshVertexFog[v] = volumetricColourAt(positions[v], view, count);
    }

    const RgbColour white{1.0f, 1.0f, 1.0f};
    const float u = lighting.unlitBrightness;
    for (const MeshDrawTriangle& face : faces) {
        uint32_t flags = face.polyFlags | lighting.styleFlag;
        if ((flags & PolyFlags::Invisible) || !inside(face.textureIndex, slots))
            continue;
        size_t slot = static_cast<size_t>(face.textureIndex);
        // Faces without a texture of their own borrow the environment slot too, but without the
        // Environment flag they keep their own texture coordinates.
        if ((flags & PolyFlags::Environment) || !meshSlotTextures[slot])
            slot = slots;
        const GLTextureEntry* texture = meshSlotEntries[slot];
        if (!texture || !cornersInside(face, vertexCount))
            continue;
        // The texture's masked and unlit flags join in before the blend class and the unlit test
        // are worked out, because both depend on them.
        flags |= meshSlotFlags[slot];
        const bool environment = (flags & PolyFlags::Environment) != 0;
        // Reflected coordinates depend on the eye and are baked into the vertices, so these
        // batches are rebuilt at every draw.
        if (environment)
            cacheable = false;
        const bool faceUnlit = lighting.unlit || (flags & PolyFlags::Unlit);
        const uint32_t blend = blendClass(flags);
        int32_t& index = meshBatchIndex[slot * blendClasses + blend];
        if (index == 0) {
            ActorBatch batch;
            // The blend class sits in the low eight bits under the texture name: texture 5 with
            // class 2 gives 5 * 256 + 2 = 1282.
            batch.key = uint64_t{texture->name} << 8 | blend;
            batch.polyFlags = flags & batchFlagMask;
            batch.texture = texture->name;
            batch.translucent = (flags & sortedMask) != 0;
            entry.batches.push_back(std::move(batch));
            index = static_cast<int32_t>(entry.batches.size());
        }
        // Looked up anew for each face, because adding a batch can move the vector's elements and
        // leave an older reference dangling.
        std::vector<WorldVertex>& out = entry.batches[static_cast<size_t>(index - 1)].vertices;

        for (size_t k = 0; k < 3; ++k) {
            const size_t v = static_cast<size_t>(face.vertex[k]);
            const Vector& p = positions[v];
            if (!meshVertexLit[v]) {
                meshVertexColours[v] = faceUnlit ? white
                                                 : vertexLight(owner, p, normals[v], lighting.ambient,
                                                               &view.location, lighting.scaleGlow);
                meshVertexLit[v] = 1;
            }
            RgbColour c = faceUnlit ? RgbColour{u, u, u} : meshVertexColours[v];
            // Modulated faces ignore light and stay white, so the texture alone decides how they
            // alter the background.
            if (flags & PolyFlags::Modulated)
                c = white;
            else
                c = {std::min(c.r, 1.0f), std::min(c.g, 1.0f), std::min(c.b, 1.0f)};

            WorldVertex w;
            w.position[0] = p.x;
            w.position[1] = p.y;
            w.position[2] = p.z;
            if (environment) {
                environmentMapUV(p - view.location, normals[v], w.uv[0], w.uv[1]);
            } else {
                // Texel 128 becomes 0.5.
                w.uv[0] = face.texU[k] * texelScale;
                w.uv[1] = face.texV[k] * texelScale;
            }
            w.color[0] = c.r;
            w.color[1] = c.g;
            w.color[2] = c.b;
            w.color[3] = 1.0f;
            w.normal[2] = 1.0f;
            if (useFog) {
                w.fog[0] = meshVertexFog[v].r;
                w.fog[1] = meshVertexFog[v].g;
                w.fog[2] = meshVertexFog[v].b;
            }
            out.push_back(w);
        }
    }
    entry.litValid = cacheable;
}

} // namespace hv
