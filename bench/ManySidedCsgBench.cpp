// A cylinder of many sides added to the level, as the editor's "add" command does it (the CSG with bounds,
// points searched in the whole pool), at 4,096 and 16,384 sides in one run. The level holds the demo map's
// rooms: its cube brushes as Maps/Demo.txt carves and adds them. The counters give each size's median
// processor time and their ratio; a sound CSG grows about linearly, so four times the sides should take
// about four times as long.
#include "SideBySide.h"
#include "support/ModelDigest.h"

#include "brush/PrimitiveBrushes.h"
#include "geometry/BspModel.h"
#include "geometry/BuildContext.h"
#include "geometry/Csg.h"
#include "package/resources/UPolys.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct DemoCube {
    float breadth, width, height; // along X, Y and Z, centred on the location
    hv::Vector location;
    int32_t operation;
};

// The cube brushes of the demo map's action file, in its order.
const std::vector<DemoCube> demoCubes{
    {512, 512, 16, {0, 0, 8}, hv::CsgSubtract},        {512, 512, 224, {0, 0, 128}, hv::CsgSubtract},
    {512, 512, 16, {0, 0, 248}, hv::CsgSubtract},      {640, 128, 128, {512, 0, 64}, hv::CsgSubtract},
    {512, 512, 16, {1024, 0, 8}, hv::CsgSubtract},     {512, 512, 224, {1024, 0, 128}, hv::CsgSubtract},
    {512, 512, 16, {1024, 0, 248}, hv::CsgSubtract},   {416, 384, 16, {-432, 320, 8}, hv::CsgSubtract},
    {416, 384, 224, {-432, 320, 128}, hv::CsgSubtract}, {416, 384, 16, {-432, 320, 248}, hv::CsgSubtract},
    {64, 64, 256, {-128, 128, 128}, hv::CsgAdd},
};

void addPolys(hv::BuildContext& build, hv::BspModel& level, const std::vector<hv::Poly>& polys,
              hv::Vector location, int32_t operation) {
    hv::CsgBrushInput input;
    input.polys = &polys;
    input.location = location;
    hv::csgBrushPolys(build, input, level, 0, operation, true, {});
}

hv::BspModel demoRooms() {
    hv::BspModel level;
    hv::BuildContext build;
    for (const DemoCube& cube : demoCubes) {
        hv::UPolys polys;
        hv::makeCubeBrush(polys, nullptr, cube.breadth, cube.width, cube.height);
        addPolys(build, level, polys.polys, cube.location, cube.operation);
    }
    return level;
}

// The start room's floor gets a column of radius 96 and height 128 standing on it.
std::vector<hv::Poly> column(int32_t sides) {
    hv::UPolys polys;
    hv::makeCylinderBrush(polys, sides, nullptr, 96, 128);
    return polys.polys;
}

void BM_ManySidedCsgAdd(benchmark::State& state) {
    const hv::BspModel rooms = demoRooms();
    const std::vector<hv::Poly> smaller = column(static_cast<int32_t>(state.range(0)));
    const std::vector<hv::Poly> larger = column(static_cast<int32_t>(state.range(1)));
    // The add runs on this thread alone: its processor time is what a loaded machine stretches least.
    ::bench::SideBySide sides(::bench::SideBySide::Clock::ThreadCpu);
    uint64_t smallerDigest = 0;
    uint64_t largerDigest = 0;
    const auto add = [&](const std::vector<hv::Poly>& polys, uint64_t& digest) {
        hv::BspModel level = rooms;
        hv::BuildContext build;
        addPolys(build, level, polys, {0, 0, 64}, hv::CsgAdd);
        digest = hv::test::ModelDigest(level).value();
    };
    for (auto _ : state)
        sides.round([&] { add(smaller, smallerDigest); }, [&] { add(larger, largerDigest); });
    sides.report(state, "smaller", "larger");
    // The low 32 bits of each result's digest, to compare runs of different code.
    state.counters["smaller_digest"] = static_cast<double>(smallerDigest & 0xFFFFFFFFu);
    state.counters["larger_digest"] = static_cast<double>(largerDigest & 0xFFFFFFFFu);
}
BENCHMARK(BM_ManySidedCsgAdd)->Args({4096, 16384})->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
