/*
 * Copies a level's BSP and merges mover polys into the copy. addPoly records the surface, then
 * filterPoly carries the poly down the tree, splitting it at node planes and tracking whether the
 * current side is open; a piece that runs out of tree in open space goes to addNode, which links
 * it in. The surface index and normal of the poly in progress travel in members, so one poly is
 * filtered at a time. finishMover must follow a mover's last poly and come before the next mover's
 * first.
 */
#include "geometry/LightingModel.h"

#include "geometry/BspFilter.h"
#include "geometry/NodePolygon.h"
#include "geometry/NodeWalk.h"
#include "geometry/PolyFlags.h"

namespace hv {

namespace {

int32_t appendEntry(std::vector<Vector>& pool, const Vector& v) {
    pool.push_back(v);
    return static_cast<int32_t>(pool.size() - 1);
}

uint64_t zoneBit(uint8_t zone) {
    // The mask keeps the shift below 64, beyond which it would be undefined; zone 3 gives the
    // value 8.
    return uint64_t{1} << (zone & 63);
}

} // namespace

namespace {

// A copy of `from` with room to grow: the movers' polys are appended to the copies, and a copy made to its
// size would be moved whole to new memory at the first of them.
template <class T> void copyWithRoom(std::vector<T>& to, const std::vector<T>& from) {
    // Room for a quarter more plus 256: 1000 entries reserve 1506. The assignment then fits
    // without another allocation.
    to.reserve(from.size() + from.size() / 4 + 256);
    to.assign(from.begin(), from.end());
}

} // namespace

LightingModel::LightingModel(const BspModel& level) {
    copyWithRoom(vectors, level.vectors);
    copyWithRoom(points, level.points);
    copyWithRoom(nodes, level.nodes);
    copyWithRoom(surfs, level.surfs);
    copyWithRoom(verts, level.verts);
    rootOutside = level.rootOutside;
}

int32_t LightingModel::addPoly(UObject* actor, int32_t polyIndex, const Poly& worldPoly,
                               uint32_t extraSurfaceFlags, bool filterIntoBsp) {
    BspSurf surf;
    surf.texture = worldPoly.texture;
    // The extra flags are added after the mask, so they stay even where SurfaceKeeps lacks them.
    surf.polyFlags = (worldPoly.polyFlags & PolyFlags::SurfaceKeeps) | extraSurfaceFlags;
    surf.basePoint = appendEntry(points, worldPoly.base);
    surf.normalVector = appendEntry(vectors, worldPoly.normal);
    surf.textureUVector = appendEntry(vectors, worldPoly.textureU);
    surf.textureVVector = appendEntry(vectors, worldPoly.textureV);
    surf.lightMap = worldPoly.brushPoly;
    surf.brushPoly = polyIndex;
    surf.panU = worldPoly.panU;
    surf.panV = worldPoly.panV;
    surf.actor = actor;
    surfs.push_back(surf);
    const auto surfIndex = static_cast<int32_t>(surfs.size() - 1);
    polyMap.push_back({actor, polyIndex, surfIndex});

    if (filterIntoBsp && !nodes.empty() && worldPoly.vertices.size() > 2) {
        currentNormal = worldPoly.normal;
        currentSurf = surfIndex;
        // Filtering cuts the poly up in place, so it works on a copy and leaves the caller's
        // whole.
        Poly work = worldPoly;
        filterPoly(0, -1, work, true);
    }
    return surfIndex;
}

void LightingModel::finishMover() {
    for (BspNode& node : nodes)
        node.nodeFlags &= static_cast<uint8_t>(~NodeFlags::NewThisStep);
}

void LightingModel::filterPoly(int32_t node, int32_t coplanar, Poly& poly, bool outside) {
    NodeWalk walk(*this);
    while (isNode(*this, node) && walk.step()) {
        if (poly.vertices.size() > maxFilteredVertices) {
            Poly second;
            poly.splitInHalf(second);
            filterPoly(node, coplanar, second, outside);
        }
        // Held by value, because the recursive calls and addNode append to `nodes` and can move
        // it. It is read after the second half was filtered, so links made for that half are seen.
        const BspNode n = nodes[static_cast<size_t>(node)];
        Vector base, normal;
        nodeSurfacePlane(*this, n, base, normal);
        Poly front, back;
        SplitResult side =
            poly.splitWithPlaneFast({normal.x, normal.y, normal.z, dot(base, normal)}, &front, &back);
        if (side == SplitCoplanar) {
            // Only a node facing the poly's way becomes the chain to join, and a later match
            // replaces an earlier one. Facing either way, the poly goes on down the front side.
            if (dot(normal, currentNormal) >= 0.0f)
                coplanar = node;
            side = SplitFront;
        }
        // A solid node makes its front open and its back closed whatever the state above; a node
        // that is not solid passes the state on to both sides.
        const bool frontState = outside || n.isSolid();
        const bool backState = outside && !n.isSolid();
        if (side == SplitFront) {
            if (isNode(*this, n.front)) {
                node = n.front;
                outside = frontState;
                continue;
            }
            if (frontState)
                addNode(node, coplanar, Front, poly);
            return;
        }
        if (side == SplitBoth) {
            if (isNode(*this, n.front))
                filterPoly(n.front, coplanar, front, frontState);
            else if (frontState)
                addNode(node, coplanar, Front, front);
            // The front part is finished by now, so the loop carries on with the back part alone.
            poly = std::move(back);
        }
        if (isNode(*this, n.back)) {
            node = n.back;
            outside = backState;
            continue;
        }
        if (backState)
            addNode(node, coplanar, Back, poly);
        return;
    }
}

void LightingModel::addNode(int32_t parent, int32_t coplanar, BspNodePlace place, const Poly& poly) {
    if (!isNode(*this, parent))
        return;
    // The node whose link takes the new one: the end of the coplanar chain, or the parent itself.
    int32_t last = parent;
    if (isNode(*this, coplanar)) {
        last = coplanar;
        NodeWalk walk(*this);
        while (isNode(*this, nodes[static_cast<size_t>(last)].nextCoplanar) && walk.step())
            last = nodes[static_cast<size_t>(last)].nextCoplanar;
    }
    // This reference is good only until the push_back into `nodes` below, which is why the node is
    // looked up again for linking.
    const BspNode& above = nodes[static_cast<size_t>(last)];

    BspNode node;
    node.plane = {poly.normal.x, poly.normal.y, poly.normal.z, dot(poly.base, poly.normal)};
    node.zoneMask = above.zoneMask;
    node.nodeFlags = NodeFlags::NewThisStep | surfaceNodeFlags(poly.polyFlags);
    node.firstVert = static_cast<int32_t>(verts.size());
    node.surf = currentSurf;
    node.vertexCount = static_cast<uint8_t>(poly.vertices.size());
    node.collisionBound = -1;
    node.renderBound = -1;
    // A piece resting in the parent's own plane borders both of its sides, so it takes both zones
    // and leaves, swapped when it faces the other way: {1, 2} becomes {2, 1}.
    if (coplanar == parent) {
        const bool flipped = dot(poly.normal, planeNormal(above.plane)) < 0.0f;
        node.zone = flipped ? std::array<uint8_t, 2>{above.zone[1], above.zone[0]} : above.zone;
        node.leaf = flipped ? std::array<int32_t, 2>{above.leaf[1], above.leaf[0]} : above.leaf;
    } else {
        const BspNode& p = nodes[static_cast<size_t>(parent)];
        // Index 1 is the front side and 0 the back. The piece lies wholly within one side of the
        // parent, so both its own sides get that side's zone and leaf.
        const size_t side = place == Front ? 1 : 0;
        node.zone = {p.zone[side], p.zone[side]};
        node.leaf = {p.leaf[side], p.leaf[side]};
    }
    for (const Vector& vertex : poly.vertices) {
        points.push_back(vertex);
        verts.push_back({static_cast<int32_t>(points.size() - 1), -1});
    }
    const int32_t masked = isNode(*this, coplanar) ? coplanar : parent;
    nodes[static_cast<size_t>(masked)].zoneMask |= zoneBit(node.zone[0]) | zoneBit(node.zone[1]);

    const auto index = static_cast<int32_t>(nodes.size());
    nodes.push_back(node);
    BspNode& linked = nodes[static_cast<size_t>(last)];
    if (isNode(*this, coplanar))
        linked.nextCoplanar = index;
    else
        (place == Front ? linked.front : linked.back) = index;
}

} // namespace hv
