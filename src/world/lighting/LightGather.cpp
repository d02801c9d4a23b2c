#include "world/lighting/LightGather.h"

#include "core/ScriptValues.h"
#include "core/StopSignals.h"
#include "core/WorkerPool.h"
#include "geometry/LightRay.h"
#include "geometry/LightingModel.h"
#include "geometry/PolyFlags.h"
#include "geometry/SurfaceFrame.h"
#include "geometry/SurfaceNodes.h"
#include "package/resources/ULevel.h"
#include "vm/offsets/Offsets.h"
#include "world/lighting/ShadowBitmaps.h"

#include <cmath>

namespace hv {

namespace {

// A light may stand this far behind a one-sided surface's plane and still light it.
constexpr float behindTolerance = 1.0f;
// The corner test points lie this fraction of the way from a corner to the polygon's middle.
constexpr float cornerInset = 0.05f;
// Pairs of a surface and a light handed to a thread at a time: most are turned down at once by distance,
// and fetching them one by one would weigh more than testing them.
constexpr size_t pairsAnItem = 16;

bool isStaticLight(const UObject& actor) {
    if (actor.pendingKill || scriptValueAt<uint8_t>(actor, offsets::Actor::LightType) == 0)
        return false;
    return scriptBoolAt(actor, offsets::Actor::bStatic) || scriptBoolAt(actor, offsets::Actor::bNoDelete);
}

bool isSelected(const ULevel& level, const UObject& actor,
                const std::unordered_set<const UObject*>& selected) {
    if (selected.contains(&actor))
        return true;
    // The zone begins the actor's Region; the level's first actor stands for no zone.
    const UObject* zone = scriptValueAt<UObject*>(actor, offsets::Actor::Region);
    return zone != nullptr && (level.actors.empty() || zone != level.actors.front()) &&
           selected.contains(zone);
}

// A light taken by the build, read once before the surfaces are shared out.
struct GatheredLight {
    UObject* actor;
    Vector location;
    float reach;
    bool special;
};

// The scratch of one thread gathering lights, on cache lines of its own: the threads write theirs for
// every ray, and a line shared between two would pass back and forth between their cores.
struct alignas(64) GatherScratch {
    LightRayContext ray;
    std::vector<Vector> corners; // the corners of the node being tried
};

class Gatherer {
public:
    Gatherer(const LightingModel& model, const SurfaceNodes& nodesOfSurface)
        : model_(model), nodesOfSurface_(nodesOfSurface) {}

    // True when the light lights surface `s` from some node of it.
    bool reaches(GatherScratch& scratch, const GatheredLight& light, int32_t s) const {
        const BspSurf& surf = model_.surfs[static_cast<size_t>(s)];
        if (surf.lightMap == -1)
            return false;
        if (((surf.polyFlags & PolyFlags::SpecialLit) != 0) != light.special)
            return false;
        const SurfaceFrame frame = surfaceFrame(model_, surf);
        const float d = dot(light.location - frame.base, frame.normal);
        if (std::fabs(d) > light.reach)
            return false;
        if (d < -behindTolerance && (surf.polyFlags & (PolyFlags::TwoSided | PolyFlags::ZonePortal)) == 0)
            return false;
        for (const int32_t node : nodesOfSurface_.of(s))
            if (nodeSeesLight(scratch, model_.nodes[static_cast<size_t>(node)], light.location, frame.normal))
                return true;
        return false;
    }

private:
    bool clearRay(LightRayContext& ray, const Vector& location, const Vector& target) const {
        ray.reachedOpenSpace = false;
        return lightRayClear(ray, model_, 0, model_.rootOutside != 0, LightRayFlags::Passable, location,
                             target);
    }

    bool nodeSeesLight(GatherScratch& scratch, const BspNode& node, const Vector& location,
                       const Vector& normal) const {
        std::vector<Vector>& corners = scratch.corners;
        if (node.vertexCount <= 2 || !nodeCorners(model_, node, corners))
            return false;
        Vector sum;
        for (const Vector& v : corners)
            sum = sum + v;
        const float count = static_cast<float>(corners.size());
        const Vector middle{sum.x / count, sum.y / count, sum.z / count};
        const Vector side = dot(location - middle, normal) >= 0.0f ? normal : -normal;
        if (clearRay(scratch.ray, location, middle + side))
            return true;
        for (const Vector& v : corners)
            if (clearRay(scratch.ray, location, v + (middle - v) * cornerInset + side))
                return true;
        return false;
    }

    const LightingModel& model_;
    const SurfaceNodes& nodesOfSurface_;
};

} // namespace

SurfaceLights gatherLights(const ULevel& level, const LightingModel& model,
                           const std::unordered_set<const UObject*>* selected, LightingStats& stats,
                           WorkerPool& pool) {
    std::vector<GatheredLight> taken;
    for (UObject* actor : level.actors) {
        if (actor == nullptr || actor->propertyBlock == nullptr)
            continue;
        setScriptValueAt<uint32_t>(*actor, offsets::Actor::bLightChanged, 0);
        if (!isStaticLight(*actor) || (selected != nullptr && !isSelected(level, *actor, *selected)))
            continue;
        setScriptValueAt<uint32_t>(*actor, offsets::Actor::bNoDelete, 1);
        ++stats.lights;
        taken.push_back({actor, scriptValueAt<Vector>(*actor, offsets::Actor::Location), lightReach(*actor),
                         scriptBoolAt(*actor, offsets::Actor::bSpecialLit)});
    }

    SurfaceLights lights(model.surfs.size());
    const SurfaceNodes nodesOfSurface(model);
    const Gatherer gatherer(model, nodesOfSurface);
    std::vector<GatherScratch> scratch(pool.size());
    // One pair of a surface and a light an item, so that a surface of many nodes is shared out too; each
    // surface's list is then made in the lights' order.
    const size_t pairs = model.surfs.size() * taken.size();
    std::vector<uint8_t> reached(pairs);
    pool.run((pairs + pairsAnItem - 1) / pairsAnItem, [&](size_t item, size_t worker) {
        for (size_t pair = item * pairsAnItem; pair < pairs && pair < (item + 1) * pairsAnItem; ++pair) {
            throwIfStopRequested();
            const GatheredLight& light = taken[pair % taken.size()];
            const auto s = static_cast<int32_t>(pair / taken.size());
            reached[pair] = gatherer.reaches(scratch[worker], light, s) ? 1 : 0;
        }
    });
    for (size_t pair = 0; pair < pairs; ++pair)
        if (reached[pair] != 0)
            lights[pair / taken.size()].push_back(taken[pair % taken.size()].actor);
    return lights;
}

} // namespace hv
