/*
 * Merges a BSP model's points, closes T-junctions and numbers the edges that nodes share.
 * optimizeGeometry runs the steps in an order they depend on: indices are remapped, repeated
 * vertices dropped, the model refreshed, and only then is the VertexRefTable built, which lists
 * the nodes and slots using each point. Edge ends that no second node has in common are sent down
 * the tree, and insertNodeVertex adds them to coplanar polygons they touch, keeping the table
 * current. shareSides then uses the rebuilt table to pair opposite edges.
 */
#include "geometry/ModelOptimize.h"

#include "geometry/BspModel.h"
#include "geometry/BuildContext.h"
#include "geometry/ModelRefresh.h"
#include "geometry/NodeWalk.h"
#include "geometry/PointMerge.h"
#include "geometry/Tolerances.h"

#include <cmath>

namespace hv {

namespace {

// A pool that already holds this many vertices takes no further one.
constexpr int32_t maxPoolBeforeInsert = 14;

bool hasPolygon(const BspModel& model, const BspNode& node) {
    // The sign is tested before the cast, since a negative firstVert would turn into a huge
    // unsigned value.
    return node.vertexCount != 0 && node.firstVert >= 0 &&
           static_cast<size_t>(node.firstVert) + node.vertexCount <= model.verts.size();
}

Vert& slotOf(BspModel& model, const BspNode& node, int32_t slot) {
    // There is no check here: hasPolygon must have accepted the node, and the slot must be below
    // its vertex count.
    return model.verts[static_cast<size_t>(node.firstVert) + static_cast<size_t>(slot)];
}

bool isPoint(const BspModel& model, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < model.points.size();
}

// Step 3 of the pass: drops every vertex that repeats its predecessor in the pool as it was.
void dropRepeats(BspModel& model) {
    for (BspNode& node : model.nodes) {
        if (!hasPolygon(model, node))
            continue;
        const size_t first = static_cast<size_t>(node.firstVert);
        // Compared from a copy, because compaction overwrites slots that later comparisons still
        // need.
        const std::vector<Vert> old(model.verts.begin() + static_cast<std::ptrdiff_t>(first),
                                    model.verts.begin() + static_cast<std::ptrdiff_t>(first + node.vertexCount));
        size_t kept = 0;
        for (size_t k = 0; k < old.size(); ++k) {
            // The first slot is compared with the last, as the polygon is closed: 5, 7, 9, 5 keeps
            // 7, 9, 5.
            const size_t previous = k == 0 ? old.size() - 1 : k - 1;
            if (old[k].pointIndex != old[previous].pointIndex)
                model.verts[first + kept++] = old[k];
        }
        // Fewer than three vertices enclose nothing, so the count becomes 0 and hasPolygon rejects
        // the node from then on. Points 5, 5, 7 keep only two and end this way.
        node.vertexCount = kept >= 3 ? static_cast<uint8_t>(kept) : 0;
    }
}

bool referencesBoth(const VertexRefTable& refs, int32_t a, int32_t b, int32_t exceptNode) {
    // Walks the users of `a` and looks for each among the users of `b`. The two points need not be
    // neighbours in that node. Both must be valid indices into `heads`, which the caller checks.
    for (int32_t e = refs.heads[static_cast<size_t>(a)]; e >= 0; e = refs.entries[static_cast<size_t>(e)].next) {
        const int32_t node = refs.entries[static_cast<size_t>(e)].node;
        if (node == exceptNode)
            continue;
        for (int32_t f = refs.heads[static_cast<size_t>(b)]; f >= 0; f = refs.entries[static_cast<size_t>(f)].next) {
            if (refs.entries[static_cast<size_t>(f)].node == node)
                return true;
        }
    }
    return false;
}

void fixTJunctionsStep(BuildContext& build, BspModel& model, VertexRefTable& refs, int32_t a, int32_t point,
                       NodeWalk& walk);

// Examines one coplanar node q for point p at position P.
void examineCoplanar(BuildContext& build, BspModel& model, VertexRefTable& refs, int32_t q, int32_t point,
                     const Vector& p) {
    const BspNode node = model.nodes[static_cast<size_t>(q)];
    if (!hasPolygon(model, node))
        return;
    // A point already in the polygon needs no insertion; this also stops the same vertex being
    // added twice.
    for (int32_t k = 0; k < node.vertexCount; ++k) {
        if (slotOf(model, node, k).pointIndex == point)
            return;
    }
    const float band = tolerance::tJunctionBand;
    const Vector normal = planeNormal(node.plane);
    int32_t insertAt = -1;
    bool insideOrNear = false;
    for (int32_t j = 0; j < node.vertexCount; ++j) {
        const int32_t from = slotOf(model, node, j == 0 ? node.vertexCount - 1 : j - 1).pointIndex;
        const int32_t to = slotOf(model, node, j).pointIndex;
        if (!isPoint(model, from) || !isPoint(model, to))
            return;
        const Vector& vFrom = model.points[static_cast<size_t>(from)];
        const Vector& vTo = model.points[static_cast<size_t>(to)];
        const Vector edge = vTo - vFrom;
        // This vector lies in the polygon's plane, at right angles to the edge, and is treated as
        // pointing outwards: a point at least a band beyond it on any usable edge ends the
        // examination.
        const Vector side = cross(edge, normal);
        const float sideSquared = sizeSquared(side);
        // Written as "not greater" so that a NaN also counts as degenerate. Skipping the edge
        // avoids dividing by a length near zero below.
        if (!(static_cast<double>(sideSquared) > tolerance::degenerateSideSquared)) {
            ++build.discardCount;
            continue;
        }
        const float delta = dot(p - vTo, side) / std::sqrt(sideSquared);
        if (delta >= band)
            return;
        if (delta > -band) {
            const Vector middle = (vTo + vFrom) * 0.5f;
            // Being near the edge's line is not enough, as the line runs on past both ends. The
            // point must also be close to the edge's middle, within a distance that grows with the
            // edge's length. If several edges qualify, the last one wins.
            if (sizeSquared(edge) * tolerance::onEdgeFactor >= sizeSquared(p - middle))
                insertAt = j;
            else
                insideOrNear = true;
        } else {
            insideOrNear = true;
        }
    }
    // Insertion waits until the loop is over, because a later edge can still show that the point
    // is outside.
    if (insertAt >= 0)
        insertNodeVertex(model, refs, q, insertAt, point);
    else if (insideOrNear)
        ++build.discardCount;
}

void fixTJunctionsStep(BuildContext& build, BspModel& model, VertexRefTable& refs, int32_t a, int32_t point,
                       NodeWalk& walk) {
    if (!isNode(model, a) || !walk.step())
        return;
    const Vector p = model.points[static_cast<size_t>(point)];
    const BspNode node = model.nodes[static_cast<size_t>(a)];
    // The band makes the two descents overlap. A point farther than the band from the plane
    // follows one side; at distance 0 it goes down the back, then the front, and then along this
    // node's coplanar chain.
    const float d = planeDistance(node.plane, p);
    const float band = tolerance::tJunctionBand;
    if (d < band && node.back >= 0)
        fixTJunctionsStep(build, model, refs, node.back, point, walk);
    if (d > -band) {
        if (node.front >= 0)
            fixTJunctionsStep(build, model, refs, node.front, point, walk);
        if (d < band) {
            // Chain steps draw on the same walk as the descent, so once step() refuses, this loop
            // stops as well.
            for (int32_t q = a; isNode(model, q) && walk.step(); q = model.nodes[static_cast<size_t>(q)].nextCoplanar)
                examineCoplanar(build, model, refs, q, point, p);
        }
    }
}

// Step 9: pairs each unshared edge with the edge of another node that runs the other way.
void shareSides(BuildContext& build, BspModel& model, const VertexRefTable& refs) {
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const BspNode node = model.nodes[i];
        if (!hasPolygon(model, node))
            continue;
        for (int32_t k = 0; k < node.vertexCount; ++k) {
            // A pairing made from an earlier node has already numbered this edge.
            if (slotOf(model, node, k).sharedSide != -1)
                continue;
            const int32_t a = slotOf(model, node, k).pointIndex;
            // Slot k stands for the edge that ends there, so this edge runs from b to a and its
            // partner must run from a to b.
            const int32_t b = slotOf(model, node, k == 0 ? node.vertexCount - 1 : k - 1).pointIndex;
            bool paired = false;
            if (isPoint(model, a) && isPoint(model, b)) {
                for (int32_t e = refs.heads[static_cast<size_t>(a)]; e >= 0 && !paired;
                     e = refs.entries[static_cast<size_t>(e)].next) {
                    const VertexRefTable::Entry& ea = refs.entries[static_cast<size_t>(e)];
                    if (ea.node == static_cast<int32_t>(i))
                        continue;
                    const BspNode& other = model.nodes[static_cast<size_t>(ea.node)];
                    const int32_t t = other.vertexCount;
                    for (int32_t f = refs.heads[static_cast<size_t>(b)]; f >= 0;
                         f = refs.entries[static_cast<size_t>(f)].next) {
                        const VertexRefTable::Entry& eb = refs.entries[static_cast<size_t>(f)];
                        // In the other node, b must come directly after a, allowing for the wrap:
                        // with t = 4, a in slot 3 and b in slot 0, (0 + 4 − 3) % 4 is 1. The table
                        // holds only nodes with a polygon, so t is not 0.
                        if (eb.node != ea.node || (eb.slot + t - ea.slot) % t != 1)
                            continue;
                        Vert& partner = slotOf(model, other, eb.slot);
                        // A partner that already has a number passes it on, so more than two edges
                        // can end up with the same one.
                        if (partner.sharedSide == -1)
                            partner.sharedSide = model.sharedSideCount++;
                        slotOf(model, node, k).sharedSide = partner.sharedSide;
                        paired = true;
                        break;
                    }
                }
            }
            // An edge without a partner keeps −1 and is only counted.
            if (!paired)
                ++build.discardCount;
        }
    }
}

} // namespace

void VertexRefTable::rebuild() {
    // Each point gets a list head, with −1 marking an empty list. The table covers the points
    // present now, so a rebuild is needed after points are added.
    heads.assign(model.points.size(), -1);
    entries.clear();
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const BspNode& node = model.nodes[n];
        if (!hasPolygon(model, node))
            continue;
        for (int32_t k = 0; k < node.vertexCount; ++k) {
            const Vert& vert = model.verts[static_cast<size_t>(node.firstVert) + static_cast<size_t>(k)];
            push(vert.pointIndex, static_cast<int32_t>(n), k);
        }
    }
}

void VertexRefTable::push(int32_t point, int32_t node, int32_t slot) {
    if (point < 0 || static_cast<size_t>(point) >= heads.size())
        return;
    // New entries go in at the head, so a list runs from the newest entry to the oldest. Entries
    // link by index rather than by pointer, so growth of the vector does not break them.
    entries.push_back({node, slot, heads[static_cast<size_t>(point)]});
    heads[static_cast<size_t>(point)] = static_cast<int32_t>(entries.size() - 1);
}

void VertexRefTable::unlink(int32_t point, int32_t node) {
    if (point < 0 || static_cast<size_t>(point) >= heads.size())
        return;
    // Following the link itself, not the entry, lets the head and later entries be removed in the
    // same way. All of the node's entries for the point go, so a second call for it does nothing.
    // Removed entries stay in the vector, unreachable, until the next rebuild.
    int32_t* link = &heads[static_cast<size_t>(point)];
    while (*link >= 0) {
        Entry& entry = entries[static_cast<size_t>(*link)];
        if (entry.node == node)
            *link = entry.next;
        else
            link = &entry.next;
    }
}

void insertNodeVertex(BspModel& model, VertexRefTable& refs, int32_t node, int32_t slot, int32_t point) {
    if (!isNode(model, node))
        return;
    const BspNode old = model.nodes[static_cast<size_t>(node)];
    // A full pool or a bad slot leaves model and table untouched. A slot equal to the vertex count
    // is allowed and means the end.
    if (old.vertexCount > maxPoolBeforeInsert || !hasPolygon(model, old) || slot < 0 || slot > old.vertexCount)
        return;
    // The old pool's entries must go first, because the insertion shifts the slot numbers they
    // hold.
    for (int32_t k = 0; k < old.vertexCount; ++k)
        refs.unlink(slotOf(model, old, k).pointIndex, node);
    // Points 5, 7, 9 with point 8 at slot 1 become 5, 8, 7, 9, which splits the edge ending at 7.
    // The new vertex starts with no shared side.
    std::vector<Vert> pool;
    pool.reserve(static_cast<size_t>(old.vertexCount) + 1);
    for (int32_t k = 0; k < old.vertexCount; ++k) {
        if (k == slot)
            pool.push_back({point, -1});
        pool.push_back(slotOf(model, old, k));
    }
    if (slot == old.vertexCount)
        pool.push_back({point, -1});
    const size_t first = model.verts.size();
    // The longer pool goes to the end of `verts`, since growing in place would run into whatever
    // follows. The old slots remain there, but this node no longer uses them.
    model.verts.insert(model.verts.end(), pool.begin(), pool.end());
    BspNode& grown = model.nodes[static_cast<size_t>(node)];
    grown.firstVert = static_cast<int32_t>(first);
    ++grown.vertexCount;
    for (int32_t k = 0; k < grown.vertexCount; ++k)
        refs.push(model.verts[first + static_cast<size_t>(k)].pointIndex, node, k);
}

void fixTJunctions(BuildContext& build, BspModel& model, VertexRefTable& refs, int32_t node, int32_t point) {
    if (!isPoint(model, point))
        return;
    // One walk serves the whole descent, so its step limit applies to the recursion as a whole.
    NodeWalk walk(model);
    fixTJunctionsStep(build, model, refs, node, point, walk);
}

void fixTJunctionsAtRoot(BuildContext& build, BspModel& model, VertexRefTable& refs, int32_t point) {
    fixTJunctions(build, model, refs, 0, point);
}

void optimizeGeometry(BuildContext& build, BspModel& model) {
    const std::vector<int32_t> merge = pointMergeMap(model.points);
    auto remap = [&](int32_t& index) {
        if (isPoint(model, index))
            index = merge[static_cast<size_t>(index)];
    };
    for (Vert& vert : model.verts)
        remap(vert.pointIndex);
    for (BspSurf& surf : model.surfs)
        remap(surf.basePoint);
    // Merged points can leave neighbouring slots with the same index, so this has to follow the
    // remap.
    dropRepeats(model);
    refresh(model, false);

    VertexRefTable refs(model);
    refs.rebuild();
    // shareSides takes −1 to mean unpaired, so numbers from before must be wiped.
    for (Vert& vert : model.verts)
        vert.sharedSide = -1;
    // shareSides hands out numbers from this counter, so the first new side is 4.
    model.sharedSideCount = 4;

    for (size_t i = 0; i < model.nodes.size(); ++i) {
        for (int32_t j = 0; j < model.nodes[i].vertexCount; ++j) {
            const BspNode node = model.nodes[i];
            if (!hasPolygon(model, node))
                break;
            const int32_t a = slotOf(model, node, j).pointIndex;
            const int32_t b = slotOf(model, node, j == 0 ? node.vertexCount - 1 : j - 1).pointIndex;
            if (!isPoint(model, a) || !isPoint(model, b))
                continue;
            // An edge whose two ends also occur together in another node is taken as matched and
            // sends nothing down the tree.
            if (referencesBoth(refs, a, b, static_cast<int32_t>(i)))
                continue;
            // Node i already holds both points, so examineCoplanar leaves it alone while its own
            // edges are visited; only other nodes can grow. `verts` may still move, which is why a
            // and b are kept as indices.
            fixTJunctionsAtRoot(build, model, refs, a);
            fixTJunctionsAtRoot(build, model, refs, b);
        }
    }
    // Clears out the entries left behind by unlink and puts the lists back in node order before
    // pairing.
    refs.rebuild();
    shareSides(build, model, refs);
}

} // namespace hv
