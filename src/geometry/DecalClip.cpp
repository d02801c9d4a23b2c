/*
 * Clips polygons by the edges of a BSP node's polygon and finds which node of a coplanar chain
 * holds a point. The entry points first have nodePoints gather the node's vertices and surface
 * normal with the indices checked, then hand them to clipByEdges or holdsPoint. Both build their
 * edge planes with edgePlane, so the order of the node's vertices decides which side of an edge is
 * positive. The model is only read; the caller's points change in place.
 */
#include "geometry/DecalClip.h"

#include "geometry/BspModel.h"

#include <cstddef>

namespace hv {

namespace {

// The node's polygon points; false when an index of the node, its surface or its pool is out of range.
bool nodePoints(const BspModel& model, int32_t node, std::vector<Vector>& out, Vector& normal) {
    // `out` can hold part of a polygon when a later vertex fails, so callers must ignore it on
    // false. A node with no vertices gives true and an empty polygon.
    out.clear();
    if (node < 0 || static_cast<size_t>(node) >= model.nodes.size())
        return false;
    const BspNode& n = model.nodes[static_cast<size_t>(node)];
    if (n.surf < 0 || static_cast<size_t>(n.surf) >= model.surfs.size())
        return false;
    const int32_t normalIndex = model.surfs[static_cast<size_t>(n.surf)].normalVector;
    if (normalIndex < 0 || static_cast<size_t>(normalIndex) >= model.vectors.size())
        return false;
    normal = model.vectors[static_cast<size_t>(normalIndex)];
    const int64_t first = n.firstVert;
    if (first < 0 || first + n.vertexCount > static_cast<int64_t>(model.verts.size()))
        return false;
    for (int64_t i = 0; i < n.vertexCount; ++i) {
        const int32_t point = model.verts[static_cast<size_t>(first + i)].pointIndex;
        if (point < 0 || static_cast<size_t>(point) >= model.points.size())
            return false;
        out.push_back(model.points[static_cast<size_t>(point)]);
    }
    return true;
}

// The plane of the edge ending at point i: normal E and value E · p(i).
void edgePlane(const std::vector<Vector>& polygon, size_t i, const Vector& normal, float sign, Vector& e,
               float& e0) {
    const Vector& from = polygon[i == 0 ? polygon.size() - 1 : i - 1];
    // With normal (0,0,1), sign 1 and an edge from (0,0,0) to (1,0,0), e is (0,−1,0) and e0 is 0,
    // so the positive side is y < 0.
    e = cross(polygon[i] - from, normal) * sign;
    e0 = dot(polygon[i], e);
}

void clipByEdges(const std::vector<Vector>& nodePolygon, const Vector& normal, std::vector<Vector>& points,
                 float sign) {
    std::vector<Vector> next;
    std::vector<float> side;
    for (size_t i = 0; i < nodePolygon.size() && !points.empty(); ++i) {
        Vector e;
        float e0 = 0.0f;
        edgePlane(nodePolygon, i, normal, sign, e, e0);
        side.clear();
        for (const Vector& q : points)
            side.push_back(dot(e, q) - e0);
        next.clear();
        for (size_t j = 0; j < points.size(); ++j) {
            const size_t k = (j + 1) % points.size();
            // A kept point goes out before the crossing on its outgoing edge, which preserves the
            // winding. A point at distance exactly 0 is kept and yields no crossing, so it is not
            // doubled.
            if (side[j] >= 0.0f)
                next.push_back(points[j]);
            if ((side[j] > 0.0f && side[k] < 0.0f) || (side[j] < 0.0f && side[k] > 0.0f)) {
                const Vector d = points[k] - points[j];
                // Going from distance 2 to −1 gives t = −2 / −3 = 2/3 of the way to the next
                // point.
                const float t = (e0 - dot(e, points[j])) / dot(e, d);
                next.push_back(points[j] + d * t);
            }
        }
        points.swap(next);
    }
}

// Whether the point lies inside the polygon: no edge's distance has the strict opposite sign of the edge
// before it (the first is compared with 0).
bool holdsPoint(const std::vector<Vector>& polygon, const Vector& normal, const Vector& point) {
    float previous = 0.0f;
    for (size_t i = 0; i < polygon.size(); ++i) {
        Vector e;
        float e0 = 0.0f;
        edgePlane(polygon, i, normal, 1.0f, e, e0);
        const float s = dot(point, e) - e0;
        if ((s > 0.0f && previous < 0.0f) || (s < 0.0f && previous > 0.0f))
            return false;
        previous = s;
    }
    return true;
}

} // namespace

void clipPolygonToNodeEdges(const BspModel& model, int32_t node, std::vector<Vector>& points, float sign) {
    std::vector<Vector> polygon;
    Vector normal;
    if (nodePoints(model, node, polygon, normal))
        clipByEdges(polygon, normal, points, sign);
}

void clipDecalToNode(const BspModel& model, int32_t node, std::vector<Vector>& points) {
    std::vector<Vector> polygon;
    Vector normal;
    if (!nodePoints(model, node, polygon, normal) || polygon.empty())
        return;
    Vector centre;
    for (const Vector& p : polygon)
        centre = centre + p;
    centre = centre * (1.0f / static_cast<float>(polygon.size()));
    Vector e;
    float e0 = 0.0f;
    edgePlane(polygon, 0, normal, 1.0f, e, e0);
    // The polygon is convex, so one edge settles the sign for the rest. For the square (0,0),
    // (2,0), (2,2), (0,2) with normal +z, the closing edge gives e = (−2,0,0); the centre (1,1)
    // scores −2, so the sign becomes −1.
    clipByEdges(polygon, normal, points, dot(centre, e) - e0 < 0.0f ? -1.0f : 1.0f);
}

int32_t findSurfaceAtPoint(const BspModel& model, int32_t node, const Vector& point) {
    std::vector<Vector> polygon;
    Vector normal;
    // A chain visits each node at most once: a longer walk has come back on itself.
    for (size_t steps = 0; steps < model.nodes.size(); ++steps) {
        if (node < 0 || static_cast<size_t>(node) >= model.nodes.size())
            return -1;
        const BspNode& n = model.nodes[static_cast<size_t>(node)];
        // The vertex count is tested first because holdsPoint is true for an empty polygon.
        if (n.vertexCount > 0 && nodePoints(model, node, polygon, normal) && holdsPoint(polygon, normal, point))
            return n.surf;
        node = n.nextCoplanar;
    }
    return -1;
}

} // namespace hv
