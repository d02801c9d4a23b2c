/*
 * Answers read-only questions about a BSP model: the vertex nearest to a point, whether a segment
 * stays in empty space, the zone and leaf of a point, and the nodes with open links. The first
 * three choose branches by signed distance to the node planes, while the link collection visits
 * the whole subtree. One NodeWalk serves a whole query, recursion included, and ends its loops
 * once step() returns false.
 */
#include "geometry/ModelQueries.h"

#include "geometry/BspModel.h"
#include "geometry/NodeBoxes.h"
#include "geometry/NodeWalk.h"
#include "geometry/Tolerances.h"

#include <cmath>

namespace hv {

namespace {

// The state of one search. found and foundIndex refer to the caller's variables and are written
// only when a point is taken, so they keep their old values when nothing is in range.
struct NearestSearch {
    const BspModel& model;
    const Vector& p;
    Vector& found;
    int32_t& foundIndex;
    NodeWalk walk;
    NodeBoxes* boxes;

    // Takes the point at `index` when it is closer than r, shrinking r.
    void consider(int32_t index, float& r, float& result) {
        if (index < 0 || static_cast<size_t>(index) >= model.points.size())
            return;
        const Vector& x = model.points[static_cast<size_t>(index)];
        const float s = sizeSquared(p - x);
        // With r = 10 and a point 6 away, 100 > 36 holds and r becomes 6; a later point at 6 fails
        // 36 > 36.
        if (r * r > s) {
            foundIndex = index;
            found = x;
            r = std::sqrt(s);
            result = r;
        }
    }

    // The surface base point of node c, then its corners unless their box lies too far.
    void considerMember(int32_t c, float& r, float& result) {
        const BspNode& node = model.nodes[static_cast<size_t>(c)];
        if (node.surf >= 0 && static_cast<size_t>(node.surf) < model.surfs.size())
            consider(model.surfs[static_cast<size_t>(node.surf)].basePoint, r, result);
        // The box speaks only for the corners, so the base point has to be tried before this
        // return.
        if (fartherThanBest(c, r))
            return;
        for (int32_t k = 0; k < node.vertexCount; ++k) {
            const size_t slot = static_cast<size_t>(node.firstVert) + static_cast<size_t>(k);
            // A negative firstVert yields no corners, and a pool running past the end of verts
            // yields only those before the end.
            if (node.firstVert < 0 || slot >= model.verts.size())
                break;
            consider(model.verts[slot].pointIndex, r, result);
        }
    }

    // The members of run `index` of `level` in chain order, passing over those whose points all lie too
    // far: nothing there could be taken, so the answer is the one a visit of every member gives.
    void considerRun(const ChainRuns& runs, size_t level, size_t index, float& r, float& result) {
        // The doubling below can ask for a second half that the level does not have.
        if (index >= runs.runCount(level))
            return;
        const PointBox& box = runs.run(level, index);
        // An unusable box proves nothing, so its run is opened; a usable one without points lets
        // the run be skipped.
        if (box.usable && (!box.any || fartherThan(box.low, box.high, r)))
            return;
        if (level == 0) {
            considerMember(runs.member(index), r, result);
            return;
        }
        // Taking the lower half first keeps chain order, on which ties depend, and lets the second
        // half profit from a smaller r.
        considerRun(runs, level - 1, 2 * index, r, result);
        considerRun(runs, level - 1, 2 * index + 1, r, result);
    }

    void considerChain(int32_t start, float& r, float& result) {
        if (boxes != nullptr) {
            const ChainRuns& runs = boxes->chainRunsOf(model, start);
            if (runs.levels() > 0)
                considerRun(runs, runs.levels() - 1, 0, r, result);
            return;
        }
        for (int32_t c = start; isNode(model, c) && walk.step();
             c = model.nodes[static_cast<size_t>(c)].nextCoplanar)
            considerMember(c, r, result);
    }

    // True when no point in the box can be taken: its squared distance from p, reckoned with the same
    // roundings as a point's, is not below r².
    bool fartherThan(const Vector& low, const Vector& high, float r) const {
        // Per axis, the distance from p to the box, 0 where p lies between its sides.
        const Vector gap{p.x < low.x    ? low.x - p.x
                         : p.x > high.x ? p.x - high.x
                                        : 0.0f,
                         p.y < low.y    ? low.y - p.y
                         : p.y > high.y ? p.y - high.y
                                        : 0.0f,
                         p.z < low.z    ? low.z - p.z
                         : p.z > high.z ? p.z - high.z
                                        : 0.0f};
        // Negates the test in consider. A box 5 away with r = 5 gives 25 > 25, which is false, so
        // it is skipped just as a point at 5 would be.
        return !(r * r > sizeSquared(gap));
    }

    // True when no corner of node c's polygon can be taken. Never with boxes off.
    bool fartherThanBest(int32_t c, float r) {
        Vector low;
        Vector high;
        return boxes != nullptr && boxes->boxOf(model, c, low, high) && fartherThan(low, high, r);
    }

    // Returns the best distance in the subtree of a, or −1. r is a copy, so a recursive call hands
    // its smaller radius back only through the return value.
    float search(int32_t a, float r) {
        float result = -1.0f;
        while (isNode(model, a) && walk.step()) {
            const BspNode& node = model.nodes[static_cast<size_t>(a)];
            const float d = planeDistance(node.plane, p);
            const int32_t back = node.back;
            if (d >= -r && node.front >= 0) {
                const float inFront = search(node.front, r);
                if (inFront >= 0.0f) {
                    result = inFront;
                    r = inFront;
                }
            }
            // r may have shrunk in the front subtree. With d = 3 and r = 8, a front point found at
            // 2 makes 3 <= 2 fail and 3 > 2 end the loop, so the chain and the back subtree are
            // not visited.
            if (-r < d && d <= r)
                considerChain(a, r, result);
            if (d > r)
                break;
            a = back;
        }
        return result;
    }
};

struct LineWalk {
    const BspModel& model;
    Vector& hit;
    NodeWalk walk;

    // Traces the piece from s to e. outside carries the state of the region entered so far and
    // becomes the verdict when a is no longer a node.
    bool check(int32_t a, bool outside, Vector s, const Vector& e) {
        const float t = tolerance::lineCheckPlane;
        while (isNode(model, a) && walk.step()) {
            const BspNode& node = model.nodes[static_cast<size_t>(a)];
            const bool solid = node.isSolid();
            // A solid node makes its front empty and its back solid; any other node passes the
            // state on unchanged.
            const bool frontOutside = outside || solid;
            const bool backOutside = outside && !solid;
            const float dS = planeDistance(node.plane, s);
            const float dE = planeDistance(node.plane, e);
            // A piece with both ends within t of the plane passes this test and the next, so it
            // goes to the front.
            if (dS > -t && dE > -t) {
                outside = frontOutside;
                a = node.front;
            } else if (dS < t && dE < t) {
                outside = backOutside;
                a = node.back;
            } else {
                // With dS = 6 and dE = −2 the factor is 6 / −8 = −0.75, which puts m three
                // quarters of the way from s to e.
                const Vector m = s + (s - e) * (dS / (dE - dS));
                const int32_t front = node.front;
                const int32_t back = node.back;
                // The half holding s goes first, so that hit is the first solid entry along the
                // segment; the loop then carries on with the other half from m.
                if (dS > 0.0f) {
                    if (!check(front, frontOutside, s, m))
                        return false;
                    a = back;
                    outside = backOutside;
                } else {
                    if (!check(back, backOutside, s, m))
                        return false;
                    a = front;
                    outside = frontOutside;
                }
                s = m;
            }
        }
        if (outside)
            return true;
        // s is where this piece begins: the last crossing, or the segment's own start if no plane
        // has split it.
        hit = s;
        return false;
    }
};

} // namespace

float nearestVertex(const BspModel& model, const Vector& p, Vector& found, int32_t startNode,
                    int32_t& foundIndex, float radius, NodeBoxes* boxes) {
    NearestSearch search{model, p, found, foundIndex, NodeWalk(model), boxes};
    return search.search(startNode, radius);
}

bool lineCheck(const BspModel& model, int32_t node, bool outside, const Vector& start, const Vector& end,
               Vector& hit) {
    LineWalk line{model, hit, NodeWalk(model)};
    return line.check(node, outside, start, end);
}

uint8_t pointRegion(const BspModel& model, const Vector& p, int32_t* leaf) {
    if (leaf != nullptr)
        *leaf = -1;
    if (model.nodes.empty())
        return 0;
    NodeWalk walk(model);
    int32_t a = 0;
    while (walk.step()) {
        const BspNode& node = model.nodes[static_cast<size_t>(a)];
        // Index 1 of leaf and zone belongs to the front side, index 0 to the back.
        const size_t side = planeDistance(node.plane, p) >= 0.0f ? 1 : 0;
        const int32_t next = side == 1 ? node.front : node.back;
        if (!isNode(model, next)) {
            if (leaf != nullptr)
                *leaf = node.leaf[side];
            return node.zone[side];
        }
        a = next;
    }
    // Reached when step() returns false before a leaf is found; the leaf index is still −1 then.
    return 0;
}

void collectOpenLinks(const BspModel& model, std::vector<int32_t>& noFront, std::vector<int32_t>& noBack,
                      int32_t node) {
    NodeWalk walk(model);
    auto collect = [&](auto& self, int32_t a) -> void {
        while (isNode(model, a) && walk.step()) {
            const BspNode& n = model.nodes[static_cast<size_t>(a)];
            // Only −1 counts as open: another link that isNode rejects is neither listed nor
            // followed.
            if (n.front == -1)
                noFront.push_back(a);
            else
                self(self, n.front);
            const BspNode& again = model.nodes[static_cast<size_t>(a)];
            if (again.back == -1) {
                noBack.push_back(a);
                return;
            }
            a = again.back;
        }
    };
    collect(collect, node);
}

} // namespace hv
