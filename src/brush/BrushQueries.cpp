/*
 * Finds and moves a brush's corners, edges and faces by position. Each poly stores its own copies
 * of its corners, so sameBrushPoint decides which copies belong together, and the other functions
 * rest on that test. The move functions change vertices only; normals and bases stay as they were
 * until the caller runs rebuildBrushPolys.
 */
#include "brush/BrushQueries.h"

#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

#include <algorithm>

namespace hv {

namespace {

constexpr float samePointDistance = 0.1f;

const std::vector<Poly>* polysOf(const UModel& model) {
    return model.polys != nullptr ? &model.polys->polys : nullptr;
}

bool inSelection(const std::vector<Vector>& selection, const Vector& v) {
    return std::any_of(selection.begin(), selection.end(),
                       [&](const Vector& s) { return sameBrushPoint(s, v); });
}

} // namespace

// Compares squared distances with 0.01: offsets of 0.06 on two axes give 0.0072 and match, 0.08 on
// two give 0.0128 and do not. Matching does not chain: points at 0, 0.08 and 0.16 match their
// neighbours, but the ends do not match each other.
bool sameBrushPoint(const Vector& a, const Vector& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < samePointDistance * samePointDistance;
}

// The first copy met represents the corner, so the order follows the polys. A plain cube's 24 poly
// corners give 8 results.
std::vector<Vector> brushUniqueVertices(const UModel& model) {
    std::vector<Vector> result;
    if (const std::vector<Poly>* polys = polysOf(model))
        for (const Poly& poly : *polys)
            for (const Vector& v : poly.vertices)
                if (!inSelection(result, v))
                    result.push_back(v);
    return result;
}

std::vector<BrushEdge> brushUniqueEdges(const UModel& model) {
    std::vector<BrushEdge> result;
    const std::vector<Poly>* polys = polysOf(model);
    if (polys == nullptr)
        return result;
    for (const Poly& poly : *polys) {
        const size_t n = poly.vertices.size();
        for (size_t i = 0; i < n; ++i) {
            const Vector& a = poly.vertices[i];
            const Vector& b = poly.vertices[(i + 1) % n];
            // Both directions are compared because neighbouring polys run along a shared edge in
            // opposite senses; a cube's 24 poly edges come down to 12.
            const bool known = std::any_of(result.begin(), result.end(), [&](const BrushEdge& e) {
                return (sameBrushPoint(e.first, a) && sameBrushPoint(e.second, b)) ||
                       (sameBrushPoint(e.first, b) && sameBrushPoint(e.second, a));
            });
            if (!known)
                result.emplace_back(a, b);
        }
    }
    return result;
}

// The selection is compared while vertices are being changed, so it must not refer to a vertex
// list inside this model; extrudeBrushFaces passes a copy for that reason.
uint64_t transformBrushVertices(UModel& model, const std::vector<Vector>& selection,
                                const std::function<Vector(const Vector&)>& transform) {
    if (model.polys == nullptr || selection.empty())
        return 0;
    uint64_t count = 0;
    for (Poly& poly : model.polys->polys)
        for (Vector& v : poly.vertices)
            if (inSelection(selection, v)) {
                // Called once for each stored copy, so the function must give equal results for
                // equal input or joined polys come apart. The count follows the copies too: one
                // cube corner counts 3.
                v = transform(v);
                ++count;
            }
    return count;
}

uint64_t moveBrushVertices(UModel& model, const std::vector<Vector>& selection, const Vector& delta) {
    return transformBrushVertices(model, selection, [&](const Vector& v) { return v + delta; });
}

int32_t findBrushFace(const UModel& model, const std::vector<Vector>& face) {
    const std::vector<Poly>* polys = polysOf(model);
    if (polys == nullptr)
        return -1;
    // Keeps the index within the signed 32-bit result.
    const size_t count = std::min<size_t>(polys->size(), INT32_MAX);
    for (size_t i = 0; i < count; ++i) {
        const Poly& poly = (*polys)[i];
        if (poly.vertices.size() != face.size())
            continue;
        // The order of corners is ignored, so a face matches whatever its starting corner or
        // winding. If two polys share the same corners, the lower index is returned.
        if (std::all_of(face.begin(), face.end(),
                        [&](const Vector& v) { return inSelection(poly.vertices, v); }))
            return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace hv
