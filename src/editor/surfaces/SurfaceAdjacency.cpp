#include "editor/surfaces/SurfaceSelection.h"

#include "package/resources/UModel.h"

#include <cmath>
#include <vector>

namespace hv::editor {

namespace {

// Wall and floor limits on the absolute z of a normal. They are compared with the stored float as
// floats: a normal stored with z = 0.85f is a slant, which a double 0.85 would make a floor.
constexpr float wallLimit = 0.1f;
constexpr float floorLimit = 0.85f;
// Coplanar: normals within this of the same direction, base points within this of the plane.
constexpr float coplanarNormalSlack = 0.02f;
constexpr float coplanarDistanceSlack = 0.1f;

template <class T> bool inArray(const std::vector<T>& array, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < array.size();
}

// Surfaces whose base point and normal can be read.
std::vector<uint8_t> soundSurfaces(const UModel& model) {
    std::vector<uint8_t> sound(model.surfs.size());
    for (size_t s = 0; s < model.surfs.size(); ++s)
        sound[s] = inArray(model.points, model.surfs[s].basePoint) &&
                   inArray(model.vectors, model.surfs[s].normalVector);
    return sound;
}

// A node whose surface is sound and whose vertex pool and point indices lie inside their arrays.
bool soundNode(const UModel& model, const BspNode& node, const std::vector<uint8_t>& soundSurf) {
    if (!inArray(model.surfs, node.surf) || !soundSurf[node.surf] || node.firstVert < 0 ||
        static_cast<int64_t>(node.firstVert) + node.vertexCount > static_cast<int64_t>(model.verts.size()))
        return false;
    for (int32_t k = 0; k < node.vertexCount; ++k)
        if (!inArray(model.points, model.verts[node.firstVert + k].pointIndex))
            return false;
    return true;
}

bool coplanar(const UModel& model, const BspSurf& s, const BspSurf& t) {
    const Vector& n = model.vectors[t.normalVector];
    const Vector& ns = model.vectors[s.normalVector];
    const Vector d = model.points[s.basePoint] - model.points[t.basePoint];
    return std::fabs(dot(n, ns) - 1.0f) <= coplanarNormalSlack &&
           std::fabs(dot(n, d)) <= coplanarDistanceSlack;
}

// The surfaces of the kind that the fill may take; all false for a kind it does not know.
std::vector<uint8_t> takeable(const UModel& model, const SurfaceSelection& start,
                              const std::vector<uint8_t>& sound, int32_t kind) {
    std::vector<uint8_t> take(model.surfs.size());
    if (kind == AdjacentCoplanars) {
        std::vector<const BspSurf*> planes;
        for (int32_t t : start)
            if (inArray(model.surfs, t) && sound[t])
                planes.push_back(&model.surfs[t]);
        for (size_t s = 0; s < model.surfs.size(); ++s)
            if (sound[s])
                for (const BspSurf* t : planes)
                    if (coplanar(model, model.surfs[s], *t)) {
                        take[s] = 1;
                        break;
                    }
        return take;
    }
    for (size_t s = 0; s < model.surfs.size(); ++s) {
        if (!sound[s])
            continue;
        const float z = std::fabs(model.vectors[model.surfs[s].normalVector].z);
        switch (kind) {
        case AdjacentAll:
            take[s] = 1;
            break;
        case AdjacentWalls:
            take[s] = z < wallLimit;
            break;
        case AdjacentFloors:
            take[s] = z > floorLimit;
            break;
        case AdjacentSlants:
            take[s] = z >= wallLimit && z <= floorLimit;
            break;
        default:
            break;
        }
    }
    return take;
}

// The point index of entry k of the node's vertex pool.
int32_t pointOf(const UModel& model, const BspNode& node, int32_t k) {
    return model.verts[node.firstVert + k].pointIndex;
}

// Compressed lists of nodes by key: those of key k are nodes[first[k]] .. nodes[first[k + 1] − 1]. Each
// node goes under the keys that `keysOf` (node, add) hands to `add`.
struct NodeLists {
    template <class KeysOf>
    NodeLists(size_t keys, const std::vector<int32_t>& all, KeysOf keysOf) : first(keys + 1) {
        for (int32_t n : all)
            keysOf(n, [&](int32_t key) { ++first[key + 1]; });
        for (size_t k = 1; k < first.size(); ++k)
            first[k] += first[k - 1];
        nodes.resize(first.back());
        std::vector<int32_t> next(first.begin(), first.end() - 1);
        for (int32_t n : all)
            keysOf(n, [&](int32_t key) { nodes[next[key]++] = n; });
    }
    std::vector<int32_t> first;
    std::vector<int32_t> nodes;
};

} // namespace

// One pass of the fill takes the takeable surfaces that touch the selection as it was when the pass
// began, and the fill ends with a pass that takes nothing: the result is every takeable surface joined
// to the start through takeable surfaces. A breadth-first walk over the touching reaches the same set
// in one go, looking at each shared point once.
void selectAdjacentSurfaces(const UModel& model, SurfaceSelection& selection, int32_t kind) {
    std::vector<uint8_t> selected(model.surfs.size());
    std::vector<int32_t> queue;
    for (int32_t s : selection)
        if (inArray(model.surfs, s)) {
            selected[s] = 1;
            queue.push_back(s);
        }
    if (queue.empty())
        return;
    const std::vector<uint8_t> sound = soundSurfaces(model);
    const std::vector<uint8_t> take = takeable(model, selection, sound, kind);

    // The sound nodes with a polygon, by surface and by point.
    std::vector<int32_t> nodes;
    for (size_t n = 0; n < model.nodes.size(); ++n)
        if (model.nodes[n].vertexCount != 0 && soundNode(model, model.nodes[n], sound))
            nodes.push_back(static_cast<int32_t>(n));
    const NodeLists bySurface(model.surfs.size(), nodes,
                              [&](int32_t n, auto add) { add(model.nodes[n].surf); });
    const NodeLists byPoint(model.points.size(), nodes, [&](int32_t n, auto add) {
        for (int32_t k = 0; k < model.nodes[n].vertexCount; ++k)
            add(pointOf(model, model.nodes[n], k));
    });

    std::vector<uint8_t> pointSeen(model.points.size());
    for (size_t q = 0; q < queue.size(); ++q) {
        const int32_t s = queue[q];
        for (int32_t i = bySurface.first[s]; i < bySurface.first[s + 1]; ++i) {
            const BspNode& node = model.nodes[bySurface.nodes[i]];
            for (int32_t k = 0; k < node.vertexCount; ++k) {
                const int32_t p = pointOf(model, node, k);
                if (pointSeen[p])
                    continue;
                pointSeen[p] = 1;
                for (int32_t j = byPoint.first[p]; j < byPoint.first[p + 1]; ++j) {
                    const int32_t t = model.nodes[byPoint.nodes[j]].surf;
                    if (selected[t] || !take[t])
                        continue;
                    selected[t] = 1;
                    queue.push_back(t);
                    selection.insert(t);
                }
            }
        }
    }
}

} // namespace hv::editor
