#include "world/lighting/LightBuild.h"

#include "core/ScriptValues.h"
#include "core/StopSignals.h"
#include "core/WorkerPool.h"
#include "geometry/LightMapAssign.h"
#include "geometry/LightRay.h"
#include "geometry/LightingModel.h"
#include "geometry/LightmapGrid.h"
#include "geometry/PolyFlags.h"
#include "geometry/SurfaceFrame.h"
#include "geometry/SurfaceNodes.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"
#include "world/build/MoverKeyPlacement.h"
#include "world/lighting/LightBuildSnapshot.h"
#include "world/lighting/LightGather.h"
#include "world/lighting/LightingMovers.h"
#include "world/lighting/ShadowBitmaps.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace hv {

namespace {

// A mover's WorldRaytraceKey of this value leaves it where it stands while the level is lit.
constexpr uint8_t keepPlace = 255;
// The texture-space search of a surface's extent starts from these.
constexpr float extentStart = 10000000.0f;

struct Extent {
    float minU = extentStart;
    float minV = extentStart;
    float maxU = -extentStart;
    float maxV = -extentStart;

    void add(const Vector& p, const SurfaceFrame& frame) {
        const Vector d = p - frame.base;
        const float u = dot(d, frame.textureU);
        const float v = dot(d, frame.textureV);
        minU = std::min(minU, u);
        minV = std::min(minV, v);
        maxU = std::max(maxU, u);
        maxV = std::max(maxV, v);
    }
};

std::vector<UObject*> moversOf(const ULevel& level) {
    std::vector<UObject*> movers;
    const UClass* moverClass = findClass("Engine.Mover");
    if (moverClass == nullptr)
        return movers;
    for (UObject* actor : level.actors)
        if (actor != nullptr && !actor->pendingKill && actor->propertyBlock != nullptr &&
            actor->isA(moverClass) && scriptValueAt<UObject*>(*actor, offsets::Actor::Brush) != nullptr)
            movers.push_back(actor);
    return movers;
}

// Clamps the mover's key property at `offset`, writes it back and returns it.
uint8_t clampedKey(UObject& mover, uint64_t offset) {
    const uint8_t key = clampMoverKey(scriptValueAt<uint8_t>(mover, offset));
    setScriptValueAt(mover, offset, key);
    return key;
}

// Puts the mover at its world-raytrace key and gives each lit poly of its brush a fresh lightmap record,
// its index kept in the poly's brushPoly.
void prepareMover(UObject& mover) {
    if (scriptValueAt<uint8_t>(mover, offsets::Mover::WorldRaytraceKey) != keepPlace)
        placeMoverAtKey(mover, clampedKey(mover, offsets::Mover::WorldRaytraceKey));
    UModel* brush = brushModelOf(mover);
    if (brush == nullptr)
        return;
    preloadObject(brush);
    preloadObject(brush->polys);
    if (brush->polys == nullptr)
        return;
    // Earlier runs are reached only through the records rewritten here.
    brush->lightMaps.clear();
    brush->lightBits.clear();
    brush->lights.clear();
    for (Poly& poly : brush->polys->polys) {
        if (poly.polyFlags & PolyFlags::LightBuildSkips) {
            poly.brushPoly = -1;
        } else {
            poly.brushPoly = static_cast<int32_t>(brush->lightMaps.size());
            brush->lightMaps.push_back(LightMapIndex{});
        }
    }
}

// One worker's ray context, on cache lines of its own: the workers write theirs for every ray, and a line
// shared between two would pass back and forth between their cores.
struct alignas(64) WorkerRay {
    LightRayContext context;
};

// A surface whose bitmaps are to be traced: its grid is laid out, its lights gathered.
struct TracedSurface {
    const BspModel* rays;
    LightMapIndex grid;    // the layout the bitmaps are traced over
    LightMapIndex* record; // where the bitmaps' place is stored
    BspModel* store;       // the model that receives them
    uint32_t polyFlags;
    const std::vector<UObject*>* lights;
    SurfaceFrame frame;
};

// A mover poly's grid, laid out again when the mover's bitmaps are stored: movers sharing a brush model
// lay out the same records, and each stores its bitmaps over its own layout.
struct MoverGrid {
    LightMapIndex* record;
    uint32_t polyFlags;
    Extent extent;
};

// What lighting one mover's polys stores, in the order it stores it.
struct MoverLighting {
    std::vector<MoverGrid> grids;
    size_t firstTraced = 0; // its surfaces in the traced list of its batch
    size_t tracedCount = 0;
};

class LightBuild {
public:
    LightBuild(ULevel& level, UModel& model, const std::unordered_set<const UObject*>* selected,
               WorkerPool& pool, const BuildObserver& observer)
        : level_(level), model_(model), selected_(selected), observer_(observer), movers_(moversOf(level)),
          pool_(pool), rays_(pool.size()) {}

    LightingStats run() {
        const LightBuildSnapshot before(level_, model_, movers_);
        try {
            build();
        } catch (...) {
            before.restore();
            throw;
        }
        for (UObject* actor : level_.actors)
            if (actor != nullptr && actor->propertyBlock != nullptr)
                setScriptValueAt<uint32_t>(*actor, offsets::Actor::bDynamicLight, 0);
        for (UObject* mover : movers_)
            restoreMoverToKeyNum(*mover);
        return stats_;
    }

private:
    void build() {
        // The light list also holds the leaves' runs of permeating lights: it is only appended to.
        model_.lightMaps.clear();
        model_.lightBits.clear();
        for (BspSurf& surf : model_.surfs)
            surf.lightMap = -1;
        for (UObject* mover : movers_)
            prepareMover(*mover);

        LightingModel world(model_);
        for (UObject* mover : movers_)
            addMover(world, *mover, true);
        assignLightMaps(model_, 0);
        for (size_t s = 0; s < model_.surfs.size(); ++s)
            world.surfs[s].lightMap = model_.surfs[s].lightMap;
        const SurfaceLights lights = gatherLights(level_, world, selected_, stats_, pool_);

        for (LightMapIndex& record : model_.lightMaps)
            record.firstLight = -1;
        lightLevelSurfaces(world, lights);
        if (observer_)
            observer_(BuildStage::LevelSurfacesLit);
        lightMovers(world, lights);
    }

    // Traces the surfaces' bitmaps on the pool, one light's bitmap of one surface an item, so that a large
    // surface lit by many lights is shared out too. Returns for each surface its lit lights and their
    // bitmaps, in its lights' order, as tracing one surface after the other would.
    std::vector<SurfaceBitmaps> trace(const std::vector<TracedSurface>& surfaces) {
        struct Item {
            const TracedSurface* surface;
            const UObject* light;
            size_t offset; // of its bitmap in `bits`
        };
        std::vector<Item> items;
        size_t total = 0;
        for (const TracedSurface& s : surfaces) {
            const size_t size = shadowBitmapSize(s.grid);
            for (const UObject* light : *s.lights) {
                if (light == nullptr)
                    continue;
                items.push_back({&s, light, total});
                total += size;
            }
        }
        // The largest bitmaps first, so that none of them is left to run alone at the end.
        std::vector<size_t> order(items.size());
        for (size_t item = 0; item < order.size(); ++item)
            order[item] = item;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return shadowBitmapSize(items[a].surface->grid) > shadowBitmapSize(items[b].surface->grid);
        });
        std::vector<uint8_t> bits(total);
        std::vector<uint8_t> lit(items.size());
        pool_.run(items.size(), [&](size_t next, size_t worker) {
            throwIfStopRequested();
            const size_t item = order[next];
            const Item& at = items[item];
            const TracedSurface& s = *at.surface;
            lit[item] = traceLightBitmap(rays_[worker].context, *s.rays, s.grid, s.polyFlags, *at.light,
                                         s.frame, bits.data() + at.offset)
                            ? 1
                            : 0;
        });

        std::vector<SurfaceBitmaps> traced(surfaces.size());
        size_t item = 0;
        for (size_t s = 0; s < surfaces.size(); ++s) {
            const size_t size = shadowBitmapSize(surfaces[s].grid);
            for (UObject* light : *surfaces[s].lights) {
                if (light == nullptr)
                    continue;
                if (lit[item] != 0) {
                    traced[s].lights.push_back(light);
                    const auto from = bits.begin() + static_cast<std::ptrdiff_t>(items[item].offset);
                    traced[s].bits.insert(traced[s].bits.end(), from,
                                          from + static_cast<std::ptrdiff_t>(size));
                }
                ++item;
            }
        }
        return traced;
    }

    void lightLevelSurfaces(const LightingModel& world, const SurfaceLights& lights) {
        const SurfaceNodes nodesOfSurface(model_);
        std::vector<Vector> corners;
        std::vector<TracedSurface> surfaces;
        for (size_t i = 0; i < model_.surfs.size(); ++i) {
            throwIfStopRequested();
            const BspSurf& surf = model_.surfs[i];
            if (surf.lightMap < 0 || static_cast<size_t>(surf.lightMap) >= model_.lightMaps.size())
                continue;
            const SurfaceFrame frame = surfaceFrame(model_, surf);
            Extent extent;
            for (const int32_t node : nodesOfSurface.of(static_cast<int32_t>(i)))
                if (nodeCorners(model_, model_.nodes[static_cast<size_t>(node)], corners))
                    for (const Vector& p : corners)
                        extent.add(p, frame);
            LightMapIndex& record = model_.lightMaps[static_cast<size_t>(surf.lightMap)];
            lightmapGrid(record, surf.polyFlags, extent.minU, extent.minV, extent.maxU, extent.maxV);
            record.firstLight = -1;
            ++stats_.lightMaps;
            stats_.texels += static_cast<uint64_t>(record.samplesU) * static_cast<uint64_t>(record.samplesV);
            if (!lights[i].empty())
                surfaces.push_back({&world, record, &record, &model_, surf.polyFlags, &lights[i], frame});
        }
        const std::vector<SurfaceBitmaps> traced = trace(surfaces);
        for (size_t s = 0; s < surfaces.size(); ++s)
            storeShadowBitmaps(model_, *surfaces[s].record, traced[s], stats_);
    }

    // Lights the movers' polys, each mover with it at its brush-raytrace key, where it then stays for the
    // rest of the build. A batch of movers, one a worker, is placed one after the other; their ray models
    // are built and their bitmaps traced on the pool, and stored mover after mover.
    void lightMovers(const LightingModel& world, const SurfaceLights& lights) {
        for (size_t first = 0; first < movers_.size(); first += pool_.size()) {
            const size_t end = std::min(movers_.size(), first + pool_.size());
            // Each lit mover's view of every mover, taken right after it is placed.
            std::vector<std::vector<PlacedMover>> placed(end - first);
            for (size_t m = first; m < end; ++m) {
                UObject& mover = *movers_[m];
                const UModel* brush = brushModelOf(mover);
                if (brush == nullptr || brush->polys == nullptr)
                    continue;
                throwIfStopRequested();
                placeMoverAtKey(mover, clampedKey(mover, offsets::Mover::BrushRaytraceKey));
                for (UObject* other : movers_)
                    placed[m - first].push_back(placeMoverPolys(*other));
            }
            // The mover's own polys become surfaces of its model but no nodes: a mover does not shadow
            // itself.
            std::vector<std::unique_ptr<LightingModel>> rays(end - first);
            pool_.run(end - first, [&](size_t m, size_t) {
                if (placed[m].empty())
                    return;
                throwIfStopRequested();
                auto model = std::make_unique<LightingModel>(model_);
                for (const PlacedMover& other : placed[m])
                    addPlacedMover(*model, other, other.mover != movers_[first + m]);
                rays[m] = std::move(model);
            });

            std::vector<MoverLighting> lighting(end - first);
            std::vector<TracedSurface> surfaces;
            for (size_t m = 0; m < end - first; ++m) {
                if (rays[m] == nullptr)
                    continue;
                lighting[m].firstTraced = surfaces.size();
                lighting[m].grids = layOutMoverPolys(*movers_[first + m], world, *rays[m], lights, surfaces);
                lighting[m].tracedCount = surfaces.size() - lighting[m].firstTraced;
            }
            const std::vector<SurfaceBitmaps> traced = trace(surfaces);
            for (const MoverLighting& mover : lighting) {
                for (const MoverGrid& grid : mover.grids) {
                    const Extent& e = grid.extent;
                    lightmapGrid(*grid.record, grid.polyFlags, e.minU, e.minV, e.maxU, e.maxV);
                    ++stats_.lightMaps;
                }
                for (size_t s = mover.firstTraced; s < mover.firstTraced + mover.tracedCount; ++s)
                    storeShadowBitmaps(*surfaces[s].store, *surfaces[s].record, traced[s], stats_);
            }
        }
    }

    // The grids of the mover's lit polys, in the order they are laid out, and the surfaces of those lit
    // by a gathered light, appended to `surfaces` with their layout. Changes no record.
    std::vector<MoverGrid> layOutMoverPolys(UObject& mover, const LightingModel& world,
                                            const LightingModel& rays, const SurfaceLights& lights,
                                            std::vector<TracedSurface>& surfaces) {
        UModel* brush = brushModelOf(mover);
        const uint32_t extra =
            scriptBoolAt(mover, offsets::Mover::bDynamicLightMover) ? PolyFlags::LightmapSizeLow : 0;

        std::map<int32_t, int32_t> surfaceInWorld; // the mover's poly index → its surface in `world`
        for (const LightingPolyRef& ref : world.polyMap)
            if (ref.actor == &mover)
                surfaceInWorld.emplace(ref.polyIndex, ref.surfIndex);

        const std::vector<Poly>& polys = brush->polys->polys;
        std::vector<MoverGrid> grids;
        for (const LightingPolyRef& ref : rays.polyMap) {
            if (ref.actor != &mover)
                continue;
            throwIfStopRequested();
            const Poly& poly = polys[static_cast<size_t>(ref.polyIndex)];
            if (poly.brushPoly < 0 || static_cast<size_t>(poly.brushPoly) >= brush->lightMaps.size())
                continue;
            const SurfaceFrame own{poly.base, poly.normal, poly.textureU, poly.textureV};
            MoverGrid grid{
                &brush->lightMaps[static_cast<size_t>(poly.brushPoly)], poly.polyFlags | extra, {}};
            for (const Vector& p : poly.vertices)
                grid.extent.add(p, own);
            grids.push_back(grid);
            if (extra != 0)
                continue;
            const auto found = surfaceInWorld.find(ref.polyIndex);
            if (found == surfaceInWorld.end() || lights[static_cast<size_t>(found->second)].empty())
                continue;
            LightMapIndex layout = *grid.record;
            const Extent& e = grid.extent;
            lightmapGrid(layout, grid.polyFlags, e.minU, e.minV, e.maxU, e.maxV);
            const BspSurf& surf = rays.surfs[static_cast<size_t>(ref.surfIndex)];
            surfaces.push_back({&rays, layout, grid.record, brush, surf.polyFlags,
                                &lights[static_cast<size_t>(found->second)], surfaceFrame(rays, surf)});
        }
        return grids;
    }

    ULevel& level_;
    UModel& model_;
    const std::unordered_set<const UObject*>* selected_;
    const BuildObserver& observer_;
    std::vector<UObject*> movers_;
    WorkerPool& pool_;
    std::vector<WorkerRay> rays_; // one a worker
    LightingStats stats_;
};

} // namespace

LightingStats buildLighting(ULevel* level, const std::unordered_set<const UObject*>* selected,
                            WorkerPool* pool, const BuildObserver& observer) {
    if (level == nullptr || level->model == nullptr)
        return {};
    for (UObject* actor : level->actors)
        preloadObject(actor);
    flushLoadQueue();
    if (level->model->nodes.empty())
        return {};
    if (pool != nullptr)
        return LightBuild(*level, *level->model, selected, *pool, observer).run();
    WorkerPool callerOnly(1);
    return LightBuild(*level, *level->model, selected, callerOnly, observer).run();
}

} // namespace hv
