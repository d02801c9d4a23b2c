/*
 * Turns a posed mesh into world-space positions and normals, at full or reduced detail.
 * buildLodMeshGeometry fills lodPositions, lets blendLodLevel shift vertices and rebuild the faces
 * while a LOD state is active, then sums face normals per vertex and carries both through the
 * given frame. meshFaces points at the face list in use, either the cached triangles of the mesh
 * or the scratch list lodFaces. The results lie in scratch members that the next build overwrites,
 * so a caller must take them over first.
 */
#include "core/VectorMath.h"
#include "package/resources/UMesh.h"
#include "render/scene/SceneRenderer.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// Keeps a face of two equal corners from dividing by zero; such a face adds a zero normal.
constexpr float normalLengthBias = 0.001f;

bool inside(int32_t index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}

} // namespace

// The triangles are derived once per mesh and kept under its address, so an entry has to go before
// another mesh can occupy that address.
const std::vector<MeshDrawTriangle>& SceneRenderer::meshTriangles(const UMesh& mesh) {
    auto found = meshTriangleCache.find(&mesh);
    if (found == meshTriangleCache.end())
        found = meshTriangleCache.emplace(&mesh, mesh.renderTriangles()).first;
    return found->second;
}

// Reduces the positions to the LOD state's vertex count: moves the vertices of a running transition
// towards their collapse parents and builds the faces of that detail level.
void SceneRenderer::blendLodLevel(LodState& lod, int32_t n) {
    const ULodMesh& d = *lod.mesh;
    collapseWeights.assign(d.modelVerts, 0.0f);
    if (lod.transition) {
        // The weight grows linearly with the distance past the transition start and stops at 1. If
        // target * lodMorph is 50 and the start is 200, vertex 210 moves 0.2 of the way and
        // vertices from 250 up move all the way.
        const float k = 1.0f / (lod.target * d.lodMorph);
        const int32_t c0 = lod.transitionStart;
        // Runs downwards so that a collapse parent with a lower index still has its unmoved
        // position when its child is blended towards it.
        for (int32_t i = n - 1; i > c0; --i) {
            const float v = std::min(1.0f, static_cast<float>(i - c0) * k);
            float weight = 0.0f;
            // A collapse entry of 0 means no parent: the vertex stays put and its weight remains
            // 0.
            if (static_cast<size_t>(i) < d.pointCollapse.size() &&
                d.pointCollapse[static_cast<size_t>(i)] != 0) {
                const int32_t a = d.remapVertex(i);
                const int32_t b = d.remapVertex(d.pointCollapse[static_cast<size_t>(i)]);
                if (inside(a, lodPositions.size()) && inside(b, lodPositions.size())) {
                    Vector& pa = lodPositions[static_cast<size_t>(a)];
                    pa = pa + (lodPositions[static_cast<size_t>(b)] - pa) * v;
                    weight = v;
                }
            }
            if (static_cast<size_t>(i) < collapseWeights.size())
                collapseWeights[static_cast<size_t>(i)] = weight;
        }
    }
    d.buildLodFaces(n, lod.transition, lod.transitionStart, collapseWeights, lodFaces);
    meshFaces = &lodFaces;
}

void SceneRenderer::buildLodMeshGeometry(const UMesh& mesh, LodState* lod, const MeshPose& pose,
                                         const void* ownerKey, const Coords& frame) {
    auto found = lodGeometryCache.find({ownerKey, &mesh});
    if (found == lodGeometryCache.end())
        found = lodGeometryCache.emplace(std::make_pair(ownerKey, &mesh), std::array<MeshChannel, 5>{}).first;

    const bool reduced = lod && lod->mesh && lod->active;
    // The special vertices come on top of the LOD vertex count. With 4 special vertices and a
    // saved count of 300 the budget is 304; a returned 304 becomes 300 again below. The sum is
    // taken in 64 bits so that it cannot overflow before the clamp.
    const int64_t budget = reduced ? int64_t{lod->mesh->specialVerts} + lod->savedCount : mesh.frameVerts;
    int32_t n = ULodMesh::lodGeometry(mesh, pose, found->second, lodPositions,
                                      static_cast<int32_t>(std::clamp<int64_t>(budget, 0, INT32_MAX)));
    // The full triangles are the default; blendLodLevel replaces them when it runs.
    meshFaces = &meshTriangles(mesh);

    if (reduced) {
        const ULodMesh& d = *lod->mesh;
        n = static_cast<int32_t>(std::max<int64_t>(0, int64_t{n} - int64_t{d.specialVerts}));
        lod->savedCount = n;
        // A transition starting at or beyond the vertex count has no vertex left to move.
        if (lod->transition && lod->transitionStart >= n)
            lod->transition = false;
        // With all model vertices present and no transition running, the full triangles already
        // fit, so no faces are rebuilt.
        if (!lod->transition && static_cast<int64_t>(n) >= static_cast<int64_t>(d.modelVerts))
            lod->active = false;
        else
            blendLodLevel(*lod, n);
    }

    // Face normals, unnormalised sums per vertex.
    lodNormalSums.assign(lodPositions.size(), Vector{});
    const size_t count = lodPositions.size();
    for (const MeshDrawTriangle& face : *meshFaces) {
        if (!inside(face.vertex[0], count) || !inside(face.vertex[1], count) ||
            !inside(face.vertex[2], count))
            continue;
        const Vector& p0 = lodPositions[static_cast<size_t>(face.vertex[0])];
        const Vector nv = cross(lodPositions[static_cast<size_t>(face.vertex[1])] - p0,
                                lodPositions[static_cast<size_t>(face.vertex[2])] - p0);
        // Each face is normalised before it is added, so large and small faces weigh nearly the
        // same in a vertex normal.
        const float l = std::sqrt(sizeSquared(nv) + normalLengthBias);
        const Vector unit{nv.x / l, nv.y / l, nv.z / l};
        for (int32_t v : face.vertex)
            lodNormalSums[static_cast<size_t>(v)] = lodNormalSums[static_cast<size_t>(v)] + unit;
    }

    meshWorldPositions.resize(count);
    meshWorldNormals.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Vector& p = lodPositions[i];
        const Vector& s = lodNormalSums[i];
        meshWorldPositions[i] = frame.origin + frame.xAxis * p.x + frame.yAxis * p.y + frame.zAxis * p.z;
        // Normals take the axes but not the origin, since they are directions; the sum is
        // normalised only here.
        meshWorldNormals[i] = unitVector(frame.xAxis * s.x + frame.yAxis * s.y + frame.zAxis * s.z);
    }
}

} // namespace hv
