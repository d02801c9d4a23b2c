// The component tools on a floor brush of 32,768 polys: the overlay's occlusion of every vertex handle by
// the linear scan against a tree of bounding boxes, and the brush work of one drag frame (the polys put
// back from the snapshot, the selected vertices moved, the component cache rebuilt) against a 60 Hz frame.
#include "HillFloor.h"
#include "PolyBoxTree.h"

#include "brush/BrushQueries.h"
#include "brush/RayHitPoly.h"
#include "editor/brushtools/BrushTools.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using hv::Poly;
using hv::Vector;

const std::vector<Poly>& floorPolys() {
    static const std::vector<Poly> polys = hv::bench::hillFloorPolys(128);
    return polys;
}

// One handle per distinct corner, taken on a grid so that the run stays short: every 8th corner each way.
std::vector<Vector> handles() {
    std::vector<Vector> points;
    const std::vector<Poly>& polys = floorPolys();
    for (size_t i = 0; i < polys.size(); i += 2 * 8)
        if ((i / 256) % 8 == 0)
            points.push_back(polys[i].vertices[0]);
    return points;
}

const Vector eye{-300, -200, 150};

void BM_HandleOcclusionScan(benchmark::State& state) {
    const std::vector<Vector> points = handles();
    for (auto _ : state)
        for (const Vector& p : points)
            benchmark::DoNotOptimize(hv::pointOccluded(floorPolys(), eye, p));
    state.counters["handles"] = static_cast<double>(points.size());
}

void BM_HandleOcclusionTree(benchmark::State& state) {
    const std::vector<Vector> points = handles();
    for (auto _ : state) {
        // The tree is built again in every frame in which the brush changes: counted in.
        const hv::bench::PolyBoxTree tree(floorPolys());
        for (const Vector& p : points)
            benchmark::DoNotOptimize(tree.occluded(eye, p));
    }
    state.counters["handles"] = static_cast<double>(points.size());
}

struct FloorModel {
    hv::UModel model;
    hv::UPolys polys;
    FloorModel() {
        polys.polys = floorPolys();
        model.polys = &polys;
    }
};

// The polys restored and one cell's corner moved, as every frame of an orthographic vertex drag does.
void BM_DragFrameBrushEdit(benchmark::State& state) {
    FloorModel floor;
    const std::vector<Vector> selection{floorPolys()[2 * (64 * 128 + 64)].vertices[0]};
    float step = 0.0f;
    for (auto _ : state) {
        floor.polys.polys = floorPolys();
        step = step > 32.0f ? 0.0f : step + 1.0f;
        benchmark::DoNotOptimize(hv::moveBrushVertices(floor.model, selection, {step, 0, 0}));
    }
}

// What the next overlay does after such a frame in Vertex mode: the component cache made again.
void BM_DragFrameComponentCache(benchmark::State& state) {
    FloorModel floor;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            hv::editor::brushComponents(floor.model, hv::editor::EditMode::Vertex).size());
}

} // namespace

BENCHMARK(BM_HandleOcclusionScan)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_HandleOcclusionTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFrameBrushEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFrameComponentCache)->Unit(benchmark::kMillisecond)->Iterations(1);
