#include "editor/surfaces/SurfaceSelection.h"
#include "package/resources/UModel.h"

#include <benchmark/benchmark.h>

namespace {

// A floor of 224 × 224 quads, each its own surface with one node, neighbours sharing their corner points:
// 50,176 nodes. The fill from one corner crosses the whole floor, 447 quads corner to corner.
void quadFloor(hv::UModel& model, int32_t side) {
    const int32_t corners = side + 1;
    for (int32_t y = 0; y < corners; ++y)
        for (int32_t x = 0; x < corners; ++x)
            model.points.push_back({x * 64.0f, y * 64.0f, 0.0f});
    model.vectors.push_back({0, 0, 1});
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            const int32_t p = y * corners + x;
            hv::BspSurf surf;
            surf.normalVector = 0;
            surf.basePoint = p;
            hv::BspNode node;
            node.surf = static_cast<int32_t>(model.surfs.size());
            node.firstVert = static_cast<int32_t>(model.verts.size());
            node.vertexCount = 4;
            for (int32_t corner : {p, p + 1, p + corners + 1, p + corners})
                model.verts.push_back({corner, -1});
            model.surfs.push_back(surf);
            model.nodes.push_back(node);
        }
}

void adjacentFill(benchmark::State& state) {
    hv::UModel model;
    quadFloor(model, 224);
    for (auto _ : state) {
        hv::SurfaceSelection selection{0};
        hv::editor::selectAdjacentSurfaces(model, selection, static_cast<int32_t>(state.range(0)));
        benchmark::DoNotOptimize(selection.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(model.nodes.size()));
}
// All, coplanars (whose candidates are looked for among all surfaces first) and floors.
BENCHMARK(adjacentFill)
    ->Arg(hv::editor::AdjacentAll)
    ->Arg(hv::editor::AdjacentCoplanars)
    ->Arg(hv::editor::AdjacentFloors)
    ->Unit(benchmark::kMillisecond);

} // namespace
