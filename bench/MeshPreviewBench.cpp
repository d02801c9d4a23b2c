// The Mesh Viewer's per-frame work on the processor: posing, turning, sorting and shading a mesh of about
// three thousand triangles.
#include "editor/browsers/MeshView.h"

#include "package/resources/UMesh.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A closed grid over a sphere, two frames of a breathing sequence.
void sphereMesh(hv::UMesh& mesh, int rings, int segments) {
    mesh.scale = {1.0f, 1.0f, 1.0f};
    // Both poles get a full ring of coinciding vertices, hence rings + 1: 30 rings of 50 segments
    // make 1550 vertices a frame.
    const int perFrame = (rings + 1) * segments;
    // Frames are stored one after the other, so vertex v of the second frame sits at perFrame + v.
    // The triangles index within a single frame and serve both.
    for (int frame = 0; frame < 2; ++frame) {
        const float radius = frame == 0 ? 100.0f : 110.0f;
        for (int r = 0; r <= rings; ++r) {
            const float theta = static_cast<float>(M_PI) * static_cast<float>(r) / static_cast<float>(rings);
            for (int s = 0; s < segments; ++s) {
                const float phi = 2.0f * static_cast<float>(M_PI) * static_cast<float>(s) / static_cast<float>(segments);
                mesh.vertices.push_back({radius * std::sin(theta) * std::cos(phi),
                                         radius * std::sin(theta) * std::sin(phi), radius * std::cos(theta)});
            }
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The segment wraps, so with 50 segments at(r, 50) is column 0 again and the seam
            // closes without duplicate vertices. Indices are 16 bits wide, which limits a frame to
            // 65,536 vertices.
            const auto at = [&](int ring, int segment) {
                return static_cast<uint16_t>(ring * segments + (segment % segments));
            };
            hv::MeshTriangle a;
            a.vertex = {at(r, s), at(r + 1, s), at(r + 1, s + 1)};
            a.textureIndex = -1;
            hv::MeshTriangle b;
            b.vertex = {at(r, s), at(r + 1, s + 1), at(r, s + 1)};
            b.textureIndex = -1;
            mesh.triangles.push_back(a);
            mesh.triangles.push_back(b);
        }
    mesh.frameVerts = perFrame;
    mesh.animFrames = 2;
    mesh.sequences.push_back(hv::MeshSequence{hv::Name("Breathe"), hv::Name(), 0, 2, 10.0f, {}});
}

void BM_MeshPreviewPoseAndSort(benchmark::State& state) {
    hv::UMesh mesh;
    sphereMesh(mesh, 30, 50); // 3000 triangles
    hv::editor::MeshView view;
    view.sequence = hv::Name("Breathe");
    view.pitch = hv::editor::openingPitch;
    for (auto _ : state) {
        // Yaw and position both change in each iteration, so no two successive calls get the same
        // view.
        view.yaw += 0.01f;
        // Keeps the position below 1: 0.99 + 0.013 wraps to about 0.003.
        view.position = std::fmod(view.position + 0.013f, 1.0f);
        benchmark::DoNotOptimize(hv::editor::previewTriangles(mesh, {}, view, ImVec2(0, 0), ImVec2(480, 400)));
    }
    // Counts triangles, two for each grid cell.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mesh.triangles.size()));
}
BENCHMARK(BM_MeshPreviewPoseAndSort);

} // namespace
