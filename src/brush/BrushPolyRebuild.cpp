/*
 * Repairs a brush's polys after their corners have moved, and makes world-space copies of them.
 * snapBrushVertices rounds corners in world space and finishes with rebuildBrushPolys, which
 * filters, splits and relinks the list. brushWorldPolys only reads the model.
 */
#include "brush/BrushPolyRebuild.h"

#include "brush/BrushFrame.h"
#include "brush/CoplanarLinks.h"
#include "core/ScriptValues.h"
#include "core/VectorMath.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

#include <cmath>

namespace hv {

namespace {

// Flag bits of the build's working state (split marks and the like) that a brush poly never keeps.
constexpr uint32_t keptPolyFlags = 0x3fffffff;
// How far a corner may lie off the plane through the first one before the poly is cut into triangles.
constexpr float flatness = 0.1f;

// Needs at least one vertex, which the caller's corner count ensures. The negated comparison makes
// a distance that is not a number count as not flat.
bool isFlat(const Poly& poly) {
    const Vector& first = poly.vertices.front();
    for (const Vector& v : poly.vertices)
        if (!(std::fabs(dotProduct(poly.normal, v - first)) < flatness))
            return false;
    return true;
}

// With a step of 8, 13 / 8 = 1.625 rounds to 2 and gives 16, while -12 / 8 = -1.5 rounds to -2 and
// gives -16.
float snapped(float value, float step) {
    return step > 0.0f ? std::round(value / step) * step : value;
}

} // namespace

void rebuildBrushPolys(UModel& model) {
    if (model.polys == nullptr)
        return;
    std::vector<Poly> result;
    for (const Poly& source : model.polys->polys) {
        Poly poly = source;
        poly.polyFlags &= keptPolyFlags;
        // Corners are cleaned up before the normal is computed, and a poly with fewer than 3 left
        // never reaches that step.
        if (poly.fix() < 3 || !poly.calcNormal())
            continue;
        if (isFlat(poly)) {
            poly.base = poly.vertices.front();
            result.push_back(std::move(poly));
            continue;
        }
        // The fan starts at corner 0 and gives n - 2 triangles: four corners become (0,1,2) and
        // (0,2,3). Each is a copy of the poly, so it inherits texture and flags.
        for (size_t i = 2; i < poly.vertices.size(); ++i) {
            Poly triangle = poly;
            triangle.vertices = {poly.vertices[0], poly.vertices[i - 1], poly.vertices[i]};
            // Only the degenerate triangle is left out; the rest of the fan is kept.
            if (!triangle.calcNormal())
                continue;
            triangle.base = triangle.vertices.front();
            result.push_back(std::move(triangle));
        }
    }
    model.polys->polys = std::move(result);
    // Linking comes last because dropping and splitting polys has changed the indices.
    linkCoplanarPolys(model, true);
}

std::vector<Poly> brushWorldPolys(const UObject& actor) {
    const UModel* model = brushModelOf(actor);
    if (model == nullptr || model->polys == nullptr)
        return {};
    ModelCoords coords;
    const float orientation = brushCoords(actor, &coords, nullptr);
    const Vector pivot = scriptValueAt<Vector>(actor, offsets::Actor::PrePivot);
    const Vector location = scriptValueAt<Vector>(actor, offsets::Actor::Location);
    // A copy, so the transform leaves the model in brush space.
    std::vector<Poly> result = model->polys->polys;
    for (Poly& poly : result)
        poly.transform(coords, pivot, location, orientation);
    return result;
}

bool snapBrushVertices(UObject& actor, const Vector& grid) {
    UModel* model = brushModelOf(actor);
    if (model == nullptr || model->polys == nullptr || !brushFrameInvertible(actor))
        return false;
    for (Poly& poly : model->polys->polys)
        for (Vector& v : poly.vertices) {
            // Each corner makes the round trip on its own. Polys that hold identical copies of a
            // corner get identical results, so they stay joined.
            const Vector w = brushToWorld(actor, v);
            v = worldToBrush(actor, {snapped(w.x, grid.x), snapped(w.y, grid.y), snapped(w.z, grid.z)});
        }
    // Snapping can bend a face or collapse an edge, which the rebuild resolves.
    rebuildBrushPolys(*model);
    return true;
}

} // namespace hv
