#include "geometry/ZoneLights.h"

#include "geometry/BspModel.h"
#include "geometry/NodeWalk.h"
#include "geometry/ZoneWalkGuard.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// Cutting a portal by the planes through the light and the edges of the clip polygon stops while the
// portal has more than this many vertices.
constexpr size_t maxCutVertices = 13;

// The leaf holding p, walking to the front only when p lies strictly in front of a plane.
int32_t leafBehindTies(const BspModel& model, const Vector& p) {
    NodeWalk walk(model);
    int32_t a = 0;
    while (isNode(model, a) && walk.step()) {
        const BspNode& node = model.nodes[static_cast<size_t>(a)];
        const size_t side = planeDistance(node.plane, p) > 0.0f ? 1 : 0;
        const int32_t next = side == 1 ? node.front : node.back;
        if (next < 0)
            return node.leaf[side];
        a = next;
    }
    return -1;
}

bool hasVertexWithin(const Poly& poly, const Vector& p, float radius) {
    return std::any_of(poly.vertices.begin(), poly.vertices.end(),
                       [&](const Vector& v) { return std::sqrt(sizeSquared(v - p)) < radius; });
}

// Narrows `portal` to the part in front of every plane through the light and an edge of `clip`; false
// when it lies wholly behind one of them.
bool cutByClip(Poly& portal, const Poly& clip, const Vector& light) {
    const size_t n = clip.vertices.size();
    for (size_t i = 0; i < n && portal.vertices.size() <= maxCutVertices; ++i) {
        const Vector& current = clip.vertices[i];
        const Vector& previous = clip.vertices[i == 0 ? n - 1 : i - 1];
        const Vector normal = safeNormal(cross(current - light, previous - light));
        Poly front, back;
        const SplitResult side = portal.splitWithPlane(light, normal, &front, &back);
        if (side == SplitBack)
            return false;
        if (side == SplitBoth)
            portal = std::move(front);
    }
    return true;
}

} // namespace

float lightReach(uint8_t radius) { return (static_cast<float>(radius) + 1.0f) * 25.0f; }

void spreadStaticLight(ZoneBuildContext& context, UObject* light, const Vector& location, float radius,
                       int32_t leaf, const Poly* clip) {
    const BspModel& model = context.model;
    const bool ownLeaf = leaf == -1;
    if (ownLeaf)
        leaf = leafBehindTies(model, location);
    ZoneWalkGuard guard(context);
    if (leaf < 0 || static_cast<size_t>(leaf) >= context.staticLights.size() || !guard.entered())
        return;
    bool reached = false;
    for (LeafPortal* r = context.firstPortalOf(leaf); r != nullptr && !reached; r = r->nextOfLeaf(leaf))
        reached = hasVertexWithin(r->poly, location, radius);
    if (!reached && !ownLeaf)
        return;
    std::vector<UObject*>& list = context.staticLights[static_cast<size_t>(leaf)];
    if (std::find(list.begin(), list.end(), light) == list.end())
        list.push_back(light);
    if (!reached)
        return;

    for (LeafPortal* r = context.firstPortalOf(leaf); r != nullptr; r = r->nextOfLeaf(leaf)) {
        Poly portal = r->poly;
        if (r->frontLeaf == leaf)
            portal.reverse();
        // Only portals that face away from the light and lie within its reach lead on.
        const float o = dot(location - portal.base, portal.normal);
        if (!(-radius < o && o < 0.0f))
            continue;
        if (clip != nullptr && !clip->vertices.empty() && !cutByClip(portal, *clip, location))
            continue;
        if (portal.vertices.empty())
            continue;
        const int32_t other = r->frontLeaf == leaf ? r->backLeaf : r->frontLeaf;
        spreadStaticLight(context, light, location, radius, other, &portal);
    }
}

void addVolumetricLight(ZoneBuildContext& context, UObject* light, const Vector& location, float reach,
                        int32_t node, int32_t parent, int32_t side) {
    const BspModel& model = context.model;
    ZoneWalkGuard guard(context);
    if (!guard.entered())
        return;
    if (node < 0) {
        if (!isNode(model, parent))
            return;
        const int32_t leaf = model.nodes[static_cast<size_t>(parent)].leaf[side == 1 ? 1 : 0];
        if (leaf >= 0 && static_cast<size_t>(leaf) < context.volumetricLights.size())
            context.volumetricLights[static_cast<size_t>(leaf)].push_back(light);
        return;
    }
    if (!isNode(model, node))
        return;
    const BspNode& n = model.nodes[static_cast<size_t>(node)];
    const float d = planeDistance(n.plane, location);
    const int32_t front = n.front;
    const int32_t back = n.back;
    if (d > -reach)
        addVolumetricLight(context, light, location, reach, front, node, 1);
    if (d < reach)
        addVolumetricLight(context, light, location, reach, back, node, 0);
}

} // namespace hv
