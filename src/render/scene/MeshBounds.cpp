/*
 * Computes the spheres used to decide whether an actor can be skipped, and the bounds of a point
 * set. actorCullRadius estimates a radius from the draw type, using the mesh's or brush's bounding
 * box where there is a valid one and fixed sizes otherwise. pointBounds measures actual vertices,
 * and drawMesh stores its result in the mesh cache. cachedMeshBounds turns that stored result into
 * a sphere around the actor's current place, and answers false when the entry is absent or unfit.
 */
#include "package/resources/UMesh.h"
#include "package/resources/UModel.h"
#include "render/meshes/MeshActors.h"
#include "render/scene/SceneRenderer.h"
#include "render/textures/TextureProperties.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr uint8_t drawTypeMesh = 2;
constexpr uint8_t drawTypeBrush = 3;
constexpr float cullMargin = 32.0f;
constexpr float noBrushModelRadius = 4096.0f;
// A cached mesh is trusted for culling only once it has this many positions or more.
constexpr size_t minCachedPositions = 64;

float length(const Vector& v) {
    return std::sqrt(sizeSquared(v));
}

float meshCullRadius(UObject* object, float s) {
    auto* mesh = dynamic_cast<UMesh*>(object);
    // Without a valid box the radius is a plain 256 units times the scale.
    if (!mesh || !mesh->boundingBox.isValid)
        return s * 256.0f;
    const Box& box = mesh->boundingBox;
    const Vector half = (box.max - box.min) * 0.5f;
    const float k = std::max({std::fabs(mesh->scale.x), std::fabs(mesh->scale.y), std::fabs(mesh->scale.z)});
    // Half the box diagonal is stretched by the largest axis scale, which covers uneven scaling. A
    // half diagonal of 50 with a mesh scale of 2 and s of 1 gives 50 * 2 + 32 = 132.
    return length(half) * k * s + cullMargin;
}

float brushCullRadius(UObject& actor) {
    UObject* brush = scriptValueAt<UObject*>(actor, offsets::Actor::Brush);
    if (!brush)
        return noBrushModelRadius;
    preloadForDrawing(brush);
    auto* model = dynamic_cast<UModel*>(brush);
    if (!model || !model->boundingBox.isValid)
        return noBrushModelRadius;
    Vector scale = scriptValueAt<Vector>(actor, offsets::Brush::MainScale);
    // An all-zero scale counts as no scaling; otherwise all corners would fall on one point and
    // leave only the margin.
    if (scale.x == 0.0f && scale.y == 0.0f && scale.z == 0.0f)
        scale = {1.0f, 1.0f, 1.0f};
    const Vector pivot = scriptValueAt<Vector>(actor, offsets::Actor::PrePivot);
    const Box& box = model->boundingBox;
    float largest = 0.0f;
    // The three bits of the counter choose minimum or maximum per axis: corner 5 takes the maximum
    // x, minimum y and maximum z. Distances are measured from the pivot, so a box lying off to one
    // side gets a larger radius.
    for (int corner = 0; corner < 8; ++corner) {
        const Vector c{(corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                       (corner & 4) ? box.max.z : box.min.z};
        const Vector v{(c.x - pivot.x) * scale.x, (c.y - pivot.y) * scale.y, (c.z - pivot.z) * scale.z};
        const float d = length(v);
        // A NaN first corner starts the maximum at 0; later NaN distances fail the comparison and
        // are passed over.
        if (corner == 0)
            largest = std::isnan(d) ? 0.0f : d;
        else if (d > largest)
            largest = d;
    }
    return largest + cullMargin;
}

} // namespace

float actorCullRadius(UObject* actor) {
    // The same value that an actor with the smallest scale gets from the last line: 1.28 + 32 =
    // 33.28.
    if (!actor)
        return 0.01f * 128.0f + cullMargin;
    // The sign of the scale is dropped and 0.01 is the floor. A NaN scale also ends up as 0.01,
    // since std::max returns its first argument when the comparison fails.
    const float s = std::max(0.01f, std::fabs(scriptValueAt<float>(*actor, offsets::Actor::DrawScale)));
    const uint8_t drawType = scriptValueAt<uint8_t>(*actor, offsets::Actor::DrawType);
    if (drawType == drawTypeMesh) {
        if (UObject* mesh = scriptValueAt<UObject*>(*actor, offsets::Actor::Mesh)) {
            preloadForDrawing(mesh);
            return meshCullRadius(mesh, s);
        }
    } else if (drawType == drawTypeBrush) {
        return brushCullRadius(*actor);
    }
    // Also reached by mesh actors that have no mesh set. A scale of 2 gives 2 * 128 + 32 = 288.
    return s * 128.0f + cullMargin;
}

Box pointBox(const std::vector<Vector>& points) {
    Box box;
    if (points.empty())
        return box;
    // Starts from the first point rather than from zero, which would pull the origin into the box.
    box = {points[0], points[0], 1};
    for (const Vector& p : points) {
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
    return box;
}

void pointBounds(const std::vector<Vector>& points, Vector& centre, float& radius) {
    if (points.empty()) {
        centre = {};
        radius = 0.0f;
        return;
    }
    const Box box = pointBox(points);
    centre = (box.min + box.max) * 0.5f;
    float largest = 0.0f;
    // Squared distances are compared so that one square root at the end is enough. Points at x = 0
    // and x = 10 give the centre 5 and the radius 5 + 1 = 6.
    for (const Vector& p : points)
        largest = std::max(largest, sizeSquared(p - centre));
    radius = std::sqrt(largest) + 1.0f;
}

bool SceneRenderer::cachedMeshBounds(UObject* actor, Vector& centre, float& radius) const {
    if (!actor)
        return false;
    const UObject* mesh = scriptValueAt<UObject*>(*actor, offsets::Actor::Mesh);
    // Finds only entries drawn with the actor as its own owner, not a weapon's mesh drawn for a
    // pawn.
    const auto found = meshCache.find({actor, mesh, actor});
    if (found == meshCache.end())
        return false;
    const MeshRenderCache& entry = found->second;
    if (!entry.geometryValid || entry.positions.size() < minCachedPositions)
        return false;
    // The cache holds the positions at the scale it was built with: another scale makes it stale. Written
    // so that a NaN scale or axis answers false.
    const float axisLength = length(entry.transform.xAxis);
    const float drawScale = std::fabs(scriptValueAt<float>(*actor, offsets::Actor::DrawScale));
    // The scale may differ by one percent of the axis length: for an axis of length 2, a scale
    // from 1.98 to 2.02 passes.
    if (!(axisLength > 0.0f) || !(std::fabs(drawScale - axisLength) <= 0.01f * axisLength))
        return false;
    centre = scriptValueAt<Vector>(*actor, offsets::Actor::Location) +
             scriptValueAt<Vector>(*actor, offsets::Actor::PrePivot);
    // Adding the distance from the origin to the stored centre keeps the sphere large enough
    // whichever way the actor has turned since. A stored radius of 40 with its centre 10 units off
    // gives 50.
    radius = entry.boundsRadius + length(entry.boundsCentre - entry.transform.origin);
    return true;
}

} // namespace hv
