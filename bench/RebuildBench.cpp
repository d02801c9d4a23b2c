/*
 * Times the stages that turn a list of brushes into a finished level model: carving, building the
 * tree, dividing it into zones, and optimising it with bounds. syntheticBrushes makes the input
 * and csgLevel applies it brush by brush to an empty model. The benchmarks of later stages run the
 * earlier ones once, untimed, and pass the result to runPhase, which gives every iteration its own
 * copy because the stages change the model in place.
 */
#include "geometry/BspBounds.h"
#include "geometry/BspBuild.h"
#include "geometry/BspModel.h"
#include "geometry/BuildContext.h"
#include "geometry/Coords.h"
#include "geometry/CoplanarMerge.h"
#include "geometry/Csg.h"
#include "geometry/ModelOptimize.h"
#include "geometry/ModelRefresh.h"
#include "geometry/PolyFlags.h"
#include "geometry/TreePolys.h"
#include "geometry/ZoneGeometry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// The phases of a full level rebuild over synthetic brushes: rooms carved on a grid, each joined to the
// next by a corridor, every third room with a pillar added back and every fifth corridor closed by a
// zone-portal sheet. Each phase starts from what the one before it made.

namespace {

struct Brush {
    std::vector<hv::Poly> polys;
    uint32_t flags;
    int32_t operation;
};

// The order of the corners sets which way the face points. finalize() runs last, once the vertices
// and base are in place.
hv::Poly quad(hv::Vector a, hv::Vector b, hv::Vector c, hv::Vector d) {
    hv::Poly poly;
    poly.vertices = {a, b, c, d};
    poly.base = a;
    poly.finalize();
    return poly;
}

// The six faces are wound so that their normals point out of the box: on the face at x1 the first
// two edges run along +y and +z, whose cross product is +x. A changed corner order would turn a
// face inward.
std::vector<hv::Poly> boxFaces(hv::Vector lo, hv::Vector hi) {
    const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    return {quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}),
            quad({x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}),
            quad({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}),
            quad({x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {x0, y0, z0}),
            quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}),
            quad({x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {x0, y0, z0})};
}

std::vector<Brush> syntheticBrushes(size_t count) {
    std::vector<Brush> brushes;
    // A room brings about 2.5 brushes with its corridor, pillar and sheet, so this keeps the grid
    // near square. For 500 brushes, sqrt(200) is about 14.1, giving 15 rooms a row; for 2000 it is
    // 29.
    const size_t side = static_cast<size_t>(std::sqrt(static_cast<double>(count) / 2.5)) + 1;
    for (size_t i = 0; brushes.size() < count; ++i) {
        const float x = 256.0f * static_cast<float>(i % side);
        const float y = 256.0f * static_cast<float>(i / side);
        // Rooms are 192 wide at a spacing of 256, which leaves a wall of 64 for the corridor to
        // cut through.
        brushes.push_back({boxFaces({x, y, 0}, {x + 192, y + 192, 160}), 0, hv::CsgSubtract});
        if (i % 3 == 0)
            brushes.push_back({boxFaces({x + 80, y + 80, 0}, {x + 112, y + 112, 160}), 0, hv::CsgAdd});
        // The last room of a row gets no corridor, as it has no neighbour at +x. Corridors run
        // along x only, so the rows are not joined to each other.
        if (i % side + 1 < side) {
            brushes.push_back({boxFaces({x + 192, y + 64, 0}, {x + 256, y + 128, 96}), 0, hv::CsgSubtract});
            if (i % 5 == 0) {
                // Halfway through the corridor, which spans x + 192 to x + 256; the sheet fills
                // its whole 64 by 96 opening.
                const float s = x + 224;
                brushes.push_back({{quad({s, y + 64, 0}, {s, y + 128, 0}, {s, y + 128, 96}, {s, y + 64, 96})},
                                   hv::PolyFlags::ZonePortal | hv::PolyFlags::NotSolid,
                                   hv::CsgAdd});
            }
        }
    }
    // One room can add up to four brushes, so the last may overshoot by as many as three; the
    // surplus is cut to give exactly count.
    brushes.resize(count);
    return brushes;
}

// A context as the full rebuild runs its phases in: points shared through the tree only.
hv::BuildContext fastBuild() {
    hv::BuildContext build;
    build.fastPointMode = true;
    return build;
}

hv::BspModel csgLevel(hv::BuildContext& build, const std::vector<Brush>& brushes) {
    hv::BspModel level;
    hv::CsgBrushInput input;
    // One frame serves all brushes, since their vertices are already in level coordinates.
    input.orientation = hv::brushFrames(hv::Scale{}, hv::Scale{}, {}, &input.toWorld, &input.toLocal);
    // A named object, so that it lives until the function returns and spans every brush of the
    // loop.
    const hv::CsgStepRun run(build);
    // The order matters: a pillar or sheet is added after the room or corridor it stands in has
    // been carved.
    for (const Brush& brush : brushes) {
        input.polys = &brush.polys;
        hv::csgBrushPolys(build, input, level, brush.flags, brush.operation, false, {});
    }
    return level;
}

// Takes the polygons out of the level first, because buildBsp then builds the new tree into that
// same level. Merging coplanar polygons in between gives it the merged list to work from.
void rebuildTree(hv::BuildContext& build, hv::BspModel& level) {
    std::vector<hv::Poly> polys;
    hv::polysFromBsp(build, level, &polys, true, 0);
    hv::mergeCoplanars(&polys, false, false);
    hv::buildBsp(build, level, &polys, hv::Good, 12, hv::Rebuild);
    hv::refresh(level, true);
}

// Runs `phase` on a fresh copy of `input` each iteration; the copy is not timed.
template <typename Phase> void runPhase(benchmark::State& state, const hv::BspModel& input, Phase phase) {
    // One context serves all iterations of the run, apart from the one the caller prepared the
    // input with.
    hv::BuildContext build = fastBuild();
    for (auto _ : state) {
        state.PauseTiming();
        hv::BspModel level = input;
        state.ResumeTiming();
        phase(build, level);
        benchmark::DoNotOptimize(level.nodes.data());
    }
}

// Needs no runPhase, as csgLevel starts from an empty model on each call.
void BM_RebuildCsg(benchmark::State& state) {
    const std::vector<Brush> brushes = syntheticBrushes(static_cast<size_t>(state.range(0)));
    hv::BuildContext build = fastBuild();
    for (auto _ : state) {
        hv::BspModel level = csgLevel(build, brushes);
        benchmark::DoNotOptimize(level.nodes.data());
    }
}
BENCHMARK(BM_RebuildCsg)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_RebuildTree(benchmark::State& state) {
    hv::BuildContext build = fastBuild();
    const hv::BspModel carved = csgLevel(build, syntheticBrushes(static_cast<size_t>(state.range(0))));
    runPhase(state, carved, rebuildTree);
}
BENCHMARK(BM_RebuildTree)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_RebuildZones(benchmark::State& state) {
    hv::BuildContext build = fastBuild();
    hv::BspModel tree = csgLevel(build, syntheticBrushes(static_cast<size_t>(state.range(0))));
    rebuildTree(build, tree);
    runPhase(state, tree, [](hv::BuildContext& phaseBuild, hv::BspModel& level) {
        // Made inside the phase because it is bound to this iteration's copy of the level; its
        // construction is therefore part of the time.
        hv::ZoneBuildContext context(phaseBuild, level);
        hv::buildZoneGeometry(context);
        hv::clearUnusedZones(level);
    });
}
BENCHMARK(BM_RebuildZones)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_RebuildOptimize(benchmark::State& state) {
    hv::BuildContext build = fastBuild();
    hv::BspModel zoned = csgLevel(build, syntheticBrushes(static_cast<size_t>(state.range(0))));
    rebuildTree(build, zoned);
    hv::ZoneBuildContext context(build, zoned);
    hv::buildZoneGeometry(context);
    runPhase(state, zoned, [](hv::BuildContext& phaseBuild, hv::BspModel& level) {
        hv::optimizeGeometry(phaseBuild, level);
        // Follows the optimisation so that the bounds are built for the geometry it leaves behind.
        hv::buildBounds(level);
    });
}
BENCHMARK(BM_RebuildOptimize)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
