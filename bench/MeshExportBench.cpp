// The export of a LOD mesh of about 5k vertices: the collapse builder runs again along the stored order,
// then the order constraints and both files. The mesh is the builder's own output, stored as an import
// stores it.
#include "LodSphere.h"

#include "assets/lod/LodCollapse.h"
#include "assets/meshes/MeshExport.h"
#include "assets/meshes/MeshFiles.h"
#include "package/resources/UMesh.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// 50 × 100 vertices and the poles.
void fillLodMesh(hv::ULodMesh& mesh) {
    hv::bench::Sphere s = hv::bench::sphere(50, 100);
    std::string failure;
    auto result =
        hv::compiler::buildLodCollapse(s.triangles, s.frames, s.vertexCount, 1, {}, nullptr, failure);
    if (!result)
        std::abort();
    mesh.triangles = std::move(result->triangles);
    for (const hv::compiler::MeshVertex& v : result->frameVertices)
        mesh.vertices.push_back({float(v.x), float(v.y), float(v.z)});
    mesh.frameVerts = result->vertexCount;
    mesh.animFrames = 1;
    mesh.textures.assign(3, nullptr);
    mesh.faces = std::move(result->faces);
    mesh.wedges = std::move(result->wedges);
    mesh.materials = std::move(result->materials);
    mesh.specialFaces = std::move(result->specialFaces);
    mesh.modelVerts = uint32_t(result->modelVertexCount);
    mesh.specialVerts = uint32_t(result->specialVertexCount);
}

void lodMeshExport(benchmark::State& state) {
    hv::ULodMesh mesh;
    fillLodMesh(mesh);
    std::string pattern = (fs::temp_directory_path() / "hv-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    const hv::compiler::AssetCommandContext context{nullptr, pattern, [](const std::string&) {}};
    hv::compiler::MeshExportRecord record{
        {.meshName = "Ball", .animFile = "ball_a.3d", .dataFile = "ball_d.3d"},
        &mesh,
        hv::compiler::packMeshVertices(mesh),
        {},
        "bench"};
    for (auto _ : state)
        if (!hv::compiler::writeMeshFiles(context, {record}))
            state.SkipWithError("export refused");
    state.counters["vertices"] = double(mesh.frameVerts);
    fs::remove_all(pattern);
}
BENCHMARK(lodMeshExport)->Unit(benchmark::kMillisecond);

} // namespace
