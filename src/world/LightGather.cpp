/*
 * Works out which static lights reach which surfaces of a lighting model. gatherLights filters the
 * level's actors, then asks a Gatherer about each remaining light and surface. The Gatherer makes
 * the cheap tests on flags and plane distance first and traces rays only for pairs that pass them.
 * The result has one list per surface, with lights in the order of the level's actors.
 */
#include "world/LightGather.h"

#include "core/StopSignals.h"
#include "geometry/LightRay.h"
#include "geometry/LightingModel.h"
#include "geometry/PolyFlags.h"
#include "geometry/SurfaceFrame.h"
#include "geometry/SurfaceNodes.h"
#include "package/resources/ULevel.h"
#include "vm/Offsets.h"
#include "vm/procedural/ScriptValues.h"
#include "world/ShadowBitmaps.h"

#include <cmath>

namespace hv {

namespace {

// A light may stand this far behind a one-sided surface's plane and still light it.
constexpr float behindTolerance = 1.0f;
// The corner test points lie this fraction of the way from a corner to the polygon's middle.
constexpr float cornerInset = 0.05f;

// A light counts as static when it has a light type and either flag that keeps it from being
// deleted.
bool isStaticLight(const UObject& actor) {
    if (actor.pendingKill || scriptValueAt<uint8_t>(actor, offsets::Actor::LightType) == 0)
        return false;
    return scriptBoolAt(actor, offsets::Actor::bStatic) || scriptBoolAt(actor, offsets::Actor::bNoDelete);
}

// An actor is selected by itself or through the zone it stands in.
bool isSelected(const ULevel& level, const UObject& actor,
                const std::unordered_set<const UObject*>& selected) {
    if (selected.contains(&actor))
        return true;
    // The zone begins the actor's Region; the level's first actor stands for no zone.
    const UObject* zone = scriptValueAt<UObject*>(actor, offsets::Actor::Region);
    return zone != nullptr && (level.actors.empty() || zone != level.actors.front()) &&
           selected.contains(zone);
}

// Keeps the surface-to-node lookup and the corner buffer across queries, so one instance serves
// all lights of a model. It refers to the model without owning it.
class Gatherer {
public:
    explicit Gatherer(const LightingModel& model) : model_(model), nodesOfSurface_(model) {}

    // True when the light at `location` lights surface `s` from some node of it.
    bool reaches(const Vector& location, float reach, bool specialLight, int32_t s) {
        const BspSurf& surf = model_.surfs[static_cast<size_t>(s)];
        if (surf.lightMap == -1)
            return false;
        // Special lights and special-lit surfaces pair only with each other, ordinary ones
        // likewise.
        if (((surf.polyFlags & PolyFlags::SpecialLit) != 0) != specialLight)
            return false;
        const SurfaceFrame frame = surfaceFrame(model_, surf);
        // Signed distance from the surface's plane, positive on the side the normal points to.
        // With d = -0.5 a one-sided surface can still be lit; with d = -3 only a two-sided one or
        // a zone portal can.
        const float d = dot(location - frame.base, frame.normal);
        if (std::fabs(d) > reach)
            return false;
        if (d < -behindTolerance && (surf.polyFlags & (PolyFlags::TwoSided | PolyFlags::ZonePortal)) == 0)
            return false;
        // The first node that sees the light settles it; a surface without nodes is never lit.
        for (const int32_t node : nodesOfSurface_.of(s))
            if (nodeSeesLight(model_.nodes[static_cast<size_t>(node)], location, frame.normal))
                return true;
        return false;
    }

private:
    bool clearRay(const Vector& location, const Vector& target) const {
        LightRayContext ray;
        return lightRayClear(ray, model_, 0, model_.rootOutside != 0, LightRayFlags::Passable, location,
                             target);
    }

    bool nodeSeesLight(const BspNode& node, const Vector& location, const Vector& normal) {
        // Fewer than three vertices enclose no area. nodeCorners fills corners_, which the rest of
        // this method reads.
        if (node.vertexCount <= 2 || !nodeCorners(model_, node, corners_))
            return false;
        Vector sum;
        for (const Vector& v : corners_)
            sum = sum + v;
        const float count = static_cast<float>(corners_.size());
        const Vector middle{sum.x / count, sum.y / count, sum.z / count};
        // Targets are moved off the plane by one normal towards the light, so that the ray does
        // not have to end in the surface itself.
        const Vector side = dot(location - middle, normal) >= 0.0f ? normal : -normal;
        if (clearRay(location, middle + side))
            return true;
        // The middle may be shadowed while an edge is lit, so points near the corners are tried
        // next. With a corner at x = 0 and the middle at x = 100 the point lies at x = 5, before
        // the step along the normal.
        for (const Vector& v : corners_)
            if (clearRay(location, v + (middle - v) * cornerInset + side))
                return true;
        return false;
    }

    const LightingModel& model_;
    SurfaceNodes nodesOfSurface_;
    std::vector<Vector> corners_; // scratch: the corners of the node being tried
};

} // namespace

SurfaceLights gatherLights(const ULevel& level, const LightingModel& model,
                           const std::unordered_set<const UObject*>* selected, LightingStats& stats) {
    SurfaceLights lights(model.surfs.size());
    Gatherer gatherer(model);
    for (UObject* actor : level.actors) {
        if (actor == nullptr || actor->propertyBlock == nullptr)
            continue;
        // Cleared before the light tests, so actors that are no lights or not selected are reset
        // as well.
        setScriptValueAt<uint32_t>(*actor, offsets::Actor::bLightChanged, 0);
        if (!isStaticLight(*actor) || (selected != nullptr && !isSelected(level, *actor, *selected)))
            continue;
        // Set only after isStaticLight has read the flag, so it cannot turn a non-static light
        // into a static one in this pass.
        setScriptValueAt<uint32_t>(*actor, offsets::Actor::bNoDelete, 1);
        ++stats.lights;
        const Vector location = scriptValueAt<Vector>(*actor, offsets::Actor::Location);
        const float reach = lightReach(*actor);
        const bool special = scriptBoolAt(*actor, offsets::Actor::bSpecialLit);
        // Every surface is tried for each light; the stop check inside lets a long run end by
        // exception, in which case no lists are returned.
        for (size_t s = 0; s < model.surfs.size(); ++s) {
            throwIfStopRequested();
            if (gatherer.reaches(location, reach, special, static_cast<int32_t>(s)))
                lights[s].push_back(actor);
        }
    }
    return lights;
}

} // namespace hv
