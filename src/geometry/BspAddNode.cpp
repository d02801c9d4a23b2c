#include "geometry/BspBuild.h"
#include "geometry/BspModel.h"
#include "geometry/BuildContext.h"
#include "geometry/ModelQueries.h"
#include "geometry/NodeWalk.h"
#include "geometry/PointGrid.h"
#include "geometry/PointPool.h"
#include "geometry/PolyFlags.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cstddef>

namespace hv {

namespace {

// Most vertices a node polygon takes from one poly.
constexpr size_t maxNodeVertices = 16;

// A point index for p: the tree's nearest point within `tolerance`, else the pool (unless the build's
// fastPointMode), else a new point.
int32_t sharedPoint(const BuildContext& build, BspModel& model, const Vector& p, float tolerance) {
    // The tree offers only points of the pool, and only those nearer than `tolerance`, which lie inside the
    // box the grid searches: with none there, both searches come back empty.
    if (build.poolSearch != nullptr &&
        build.poolSearch->firstMatch(model.points, p, tolerance, PointGrid::pointCell) < 0) {
        model.points.push_back(p);
        return static_cast<int32_t>(model.points.size() - 1);
    }
    if (!model.nodes.empty()) {
        Vector found;
        int32_t index = -1;
        NodeBoxes* boxes = build.poolSearch != nullptr ? &build.poolSearch->nodeBoxesOf(model) : nullptr;
        const float d = nearestVertex(model, p, found, 0, index, tolerance, boxes);
        if (d >= 0.0f && d <= tolerance)
            return index;
    }
    if (build.poolSearch != nullptr && !build.fastPointMode)
        return build.poolSearch->findOrAppend(model.points, p, tolerance, PointGrid::pointCell);
    return PointPool::find(model.points, p, !build.fastPointMode, tolerance);
}

int32_t sharedVector(const BuildContext& build, BspModel& model, const Vector& v, bool exact) {
    if (build.poolSearch == nullptr)
        return addVector(model, v, exact);
    return build.poolSearch->findOrAppend(
        model.vectors, v, exact ? tolerance::exactVector : tolerance::nearVector, PointGrid::vectorCell);
}

int32_t appendSurface(const BuildContext& build, BspModel& model, const Poly& poly) {
    BspSurf surf;
    surf.basePoint = sharedPoint(build, model, poly.base, tolerance::exactPoint);
    surf.normalVector = sharedVector(build, model, poly.normal, true);
    surf.textureUVector = sharedVector(build, model, poly.textureU, false);
    surf.textureVVector = sharedVector(build, model, poly.textureV, false);
    surf.texture = poly.texture;
    surf.brushPoly = poly.brushPoly;
    surf.panU = poly.panU;
    surf.panV = poly.panV;
    surf.actor = poly.actor;
    surf.polyFlags = poly.polyFlags & PolyFlags::SurfaceKeeps;
    surf.lightMap = -1;
    model.surfs.push_back(surf);
    return static_cast<int32_t>(model.surfs.size() - 1);
}

} // namespace

uint8_t surfaceNodeFlags(uint32_t polyFlags) {
    uint8_t flags = 0;
    if (polyFlags & PolyFlags::NotSolid)
        flags |= NodeFlags::NotSolid;
    if (polyFlags & (PolyFlags::Invisible | PolyFlags::ZonePortal))
        flags |= NodeFlags::Passable;
    if (polyFlags & PolyFlags::Masked)
        flags |= NodeFlags::Masked;
    return flags;
}

int32_t addNode(BuildContext& build, BspModel& model, int32_t parent, BspNodePlace place, uint8_t nodeFlags,
                const Poly& poly) {
    if (place == Coplanar && isNode(model, parent)) {
        if (build.poolSearch != nullptr) {
            // A CSG step appends many pieces to one long chain: walked from where it ended last time.
            parent = build.poolSearch->nodeBoxesOf(model).chainEndFrom(model, parent);
        } else {
            NodeWalk walk(model);
            while (isNode(model, model.nodes[static_cast<size_t>(parent)].nextCoplanar) && walk.step())
                parent = model.nodes[static_cast<size_t>(parent)].nextCoplanar;
        }
    }
    if (place != Root && !isNode(model, parent))
        place = Root;

    // A link past the surfaces (a damaged Polys list) makes a new surface rather than a node that names
    // none.
    int32_t surf = poly.link;
    if (surf < 0 || static_cast<size_t>(surf) >= model.surfs.size())
        surf = appendSurface(build, model, poly);
    const uint8_t flags = nodeFlags | surfaceNodeFlags(model.surfs[static_cast<size_t>(surf)].polyFlags);

    const size_t n = poly.vertices.size();
    if (n > maxNodeVertices) {
        // A fan of nodes: the first takes the first maxNodeVertices corners, each further one corner 0 and
        // the next corners from the last one taken, coplanar after the one before it, until the rest fits
        // one node. Built piece by piece: a copy of the remaining corners per piece would cost the square
        // of the corner count.
        Poly piece = poly;
        piece.link = surf;
        piece.vertices.assign(poly.vertices.begin(), poly.vertices.begin() + maxNodeVertices);
        const int32_t index = addNode(build, model, parent, place, flags, piece);
        int32_t last = index;
        for (size_t from = maxNodeVertices - 1;;) {
            const size_t left = n - from;
            const size_t taken = std::min(left, maxNodeVertices - 1);
            piece.vertices.assign(1, poly.vertices[0]);
            piece.vertices.insert(piece.vertices.end(), poly.vertices.begin() + static_cast<ptrdiff_t>(from),
                                  poly.vertices.begin() + static_cast<ptrdiff_t>(from + taken));
            last = addNode(build, model, last, Coplanar, flags, piece);
            if (taken == left)
                return index;
            from += taken - 1;
        }
    }

    BspNode node;
    node.plane = {poly.normal.x, poly.normal.y, poly.normal.z, dot(poly.normal, poly.base)};
    node.nodeFlags = flags;
    node.surf = surf;
    node.firstVert = static_cast<int32_t>(model.verts.size());
    node.collisionBound = -1;
    node.renderBound = -1;
    if (place == Root) {
        node.zoneMask = ~uint64_t{0};
        node.leaf = {-1, -1};
    } else {
        const BspNode& above = model.nodes[static_cast<size_t>(parent)];
        node.zoneMask = above.zoneMask;
        if (place == Coplanar) {
            const bool flipped = dot(poly.normal, planeNormal(above.plane)) < 0.0f;
            node.zone = flipped ? std::array<uint8_t, 2>{above.zone[1], above.zone[0]} : above.zone;
            node.leaf = flipped ? std::array<int32_t, 2>{above.leaf[1], above.leaf[0]} : above.leaf;
        } else {
            const size_t side = place == Front ? 1 : 0;
            node.zone = {above.zone[side], above.zone[side]};
            node.leaf = {above.leaf[side], above.leaf[side]};
        }
    }
    const int32_t index = static_cast<int32_t>(model.nodes.size());
    model.nodes.push_back(node);
    if (place != Root) {
        BspNode& above = model.nodes[static_cast<size_t>(parent)];
        (place == Front ? above.front : place == Back ? above.back : above.nextCoplanar) = index;
    }

    model.verts.resize(model.verts.size() + n);
    for (const Vector& vertex : poly.vertices) {
        const int32_t point = sharedPoint(build, model, vertex, tolerance::nearPoint);
        BspNode& added = model.nodes[static_cast<size_t>(index)];
        const size_t slot = static_cast<size_t>(added.firstVert) + added.vertexCount;
        if (added.vertexCount > 0 && model.verts[slot - 1].pointIndex == point)
            continue;
        model.verts[slot] = {point, -1};
        ++added.vertexCount;
    }

    BspNode& added = model.nodes[static_cast<size_t>(index)];
    if (added.vertexCount <= 1) {
        added.vertexCount = 0;
        ++build.discardCount;
    } else {
        const size_t first = static_cast<size_t>(added.firstVert);
        if (model.verts[first + added.vertexCount - 1].pointIndex == model.verts[first].pointIndex)
            --added.vertexCount;
        if (added.vertexCount <= 2) {
            added.vertexCount = 0;
            ++build.discardCount;
        }
    }
    return index;
}

} // namespace hv
