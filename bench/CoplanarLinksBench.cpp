#include "brush/CoplanarLinks.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

// The faces of a 256 × 256 sphere, inside and out: 131,072 polys, each a plane of its own, which the
// linking must tell apart from every other.
void linkSphereFaces(benchmark::State& state) {
    hv::UPolys polys;
    for (const float side : {1.0f, -1.0f})
        for (int i = 0; i < 256; ++i)
            for (int j = 0; j < 256; ++j) {
                const double a = 2 * std::numbers::pi * (i + 0.5) / 256,
                             b = std::numbers::pi * (j + 0.5) / 256;
                hv::Poly p;
                p.normal = {static_cast<float>(side * std::cos(a) * std::sin(b)),
                            static_cast<float>(side * std::sin(a) * std::sin(b)),
                            static_cast<float>(side * std::cos(b))};
                p.base = p.normal * (side * 512.0f);
                p.vertices = {p.base};
                polys.polys.push_back(p);
            }
    hv::UModel model;
    model.polys = &polys;
    for (auto _ : state)
        hv::linkCoplanarPolys(model, true);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(polys.polys.size()));
}
BENCHMARK(linkSphereFaces)->Unit(benchmark::kMillisecond);

} // namespace
