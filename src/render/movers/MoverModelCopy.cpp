/*
 * Turns a mover brush's polygons into a small BSP model of surfaces, points and vectors that takes
 * over the brush's lightmap records, light bits and lights, and collects the lights of one leaf
 * from a model's light list.
 */
#include "core/ScriptValues.h"
#include "geometry/BspModel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "render/movers/MoverRenderCache.h"
#include "vm/offsets/Offsets.h"

namespace hv {

namespace {

// Returns the index the vector landed at, which is how surfaces refer to their points and vectors.
int32_t append(std::vector<Vector>& pool, const Vector& v) {
    pool.push_back(v);
    return static_cast<int32_t>(pool.size() - 1);
}

} // namespace

std::shared_ptr<BspModel> makeMoverModelCopy(const UModel& brush) {
    auto copy = std::make_shared<BspModel>();
    copy->lightMaps = brush.lightMaps;
    copy->lightBits = brush.lightBits;
    copy->lights = brush.lights;
    // A brush without polygons still gives a model with the light data, just without surfaces.
    if (!brush.polys)
        return copy;
    const std::vector<Poly>& polys = brush.polys->polys;
    copy->surfs.reserve(polys.size());
    copy->points.reserve(polys.size());
    // Three vectors per polygon, the normal and two texture axes: polygon 2 gets point 2 and
    // vectors 6, 7 and 8.
    copy->vectors.reserve(polys.size() * 3);
    const size_t records = copy->lightMaps.size();
    for (size_t i = 0; i < polys.size(); ++i) {
        const Poly& poly = polys[i];
        BspSurf surf;
        surf.texture = poly.texture;
        surf.polyFlags = poly.polyFlags;
        surf.basePoint = append(copy->points, poly.base);
        surf.normalVector = append(copy->vectors, poly.normal);
        surf.textureUVector = append(copy->vectors, poly.textureU);
        surf.textureVVector = append(copy->vectors, poly.textureV);
        // A mover polygon keeps its lightmap record's index where a level poly keeps its brush poly.
        const int32_t lightMap = poly.brushPoly;
        surf.lightMap = lightMap >= 0 && static_cast<size_t>(lightMap) < records ? lightMap : -1;
        surf.brushPoly = static_cast<int32_t>(i);
        surf.panU = poly.panU;
        surf.panV = poly.panV;
        copy->surfs.push_back(surf);
    }
    return copy;
}

std::vector<UObject*> leafLightRun(const BspModel& model, int32_t leaf, bool specialLit) {
    std::vector<UObject*> run;
    if (leaf < 0 || static_cast<size_t>(leaf) >= model.leaves.size())
        return run;
    const int32_t first = model.leaves[static_cast<size_t>(leaf)].firstPermeating;
    if (first < 0)
        return run;
    // A start past the list's end never enters the loop; lights of the other bSpecialLit value are
    // skipped without ending the run.
    for (size_t i = static_cast<size_t>(first); i < model.lights.size() && model.lights[i]; ++i)
        if (scriptBoolAt(*model.lights[i], offsets::Actor::bSpecialLit) == specialLit)
            run.push_back(model.lights[i]);
    return run;
}

} // namespace hv
