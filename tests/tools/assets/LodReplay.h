#pragma once

#include "assets/lod/LodCollapse.h"

#include <cstring>
#include <string>
#include <vector>

// What every LOD build must satisfy, whatever its input: collapse targets never point to a vertex collapsed
// earlier (unless a target was already gone), face levels at most the model vertex count, and the build's
// own collapse order, replayed in check mode, gives the same result with no step off the cheapest. The
// order is read back from a label frame appended to the input (vertex j at x = j), which the build copies
// in output order. Shared by the tests and the fuzz entry point.
namespace hv::test {

inline bool sameLodResult(const compiler::LodCollapseResult& a, const compiler::LodCollapseResult& b) {
    const auto same = [](const auto& x, const auto& y) {
        using T = typename std::decay_t<decltype(x)>::value_type;
        return x.size() == y.size() &&
               (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(T)) == 0);
    };
    return same(a.triangles, b.triangles) && same(a.frameVertices, b.frameVertices) &&
           a.vertexCount == b.vertexCount && same(a.collapseTargets, b.collapseTargets) &&
           same(a.faceLevels, b.faceLevels) && same(a.faces, b.faces) &&
           same(a.wedgeCollapseTargets, b.wedgeCollapseTargets) && same(a.wedges, b.wedges) &&
           same(a.materials, b.materials) && same(a.specialFaces, b.specialFaces) &&
           a.modelVertexCount == b.modelVertexCount && a.specialVertexCount == b.specialVertexCount;
}

// Empty when the build is refused or keeps every rule; else what went wrong. Vertex counts up to 32767.
inline std::string lodBuildProblem(const std::vector<MeshTriangle>& triangles,
                                   const std::vector<compiler::MeshVertex>& frames, int32_t vertexCount,
                                   int32_t frameCount, const compiler::LodCollapseOptions& options) {
    if (vertexCount < 0 || vertexCount > 32767 || frameCount < 0 ||
        frames.size() < static_cast<size_t>(vertexCount) * static_cast<size_t>(frameCount))
        return {};
    std::vector<compiler::MeshVertex> labelled(
        frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(vertexCount) * frameCount);
    for (int32_t j = 0; j < vertexCount; ++j)
        labelled.push_back({static_cast<int16_t>(j), 0, 0, 0});
    const int32_t labelFrame = frameCount;

    std::vector<MeshTriangle> input = triangles;
    std::string failure;
    compiler::LodCollapseCheck free;
    const auto built =
        compiler::buildLodCollapse(input, labelled, vertexCount, frameCount + 1, options, &free, failure);
    if (!built)
        return {};
    const compiler::LodCollapseResult& r = *built;
    const auto models = static_cast<size_t>(r.modelVertexCount);
    const auto specials = static_cast<size_t>(r.specialVertexCount);
    if (free.notCheapest != 0 || !free.tiePairs.empty())
        return "a free build counted check steps";
    if (r.collapseTargets.size() != models || r.faces.size() != r.faceLevels.size() ||
        r.wedges.size() != r.wedgeCollapseTargets.size() ||
        r.frameVertices.size() != (models + specials) * static_cast<size_t>(frameCount + 1))
        return "list sizes disagree";
    for (size_t p = 0; p < models; ++p)
        if (free.goneTargets == 0 && r.collapseTargets[p] >= p && r.collapseTargets[p] != 0)
            return "collapse target " + std::to_string(p) + " points upward";
    for (const uint16_t level : r.faceLevels)
        if (level > models)
            return "face level above the model vertex count";
    for (const LodWedge& wedge : r.wedges)
        if (wedge.vertex >= models)
            return "wedge vertex beyond the model";
    for (size_t w = 0; w < r.wedges.size(); ++w)
        if (r.wedges[r.wedgeCollapseTargets[w]].vertex > r.wedges[w].vertex)
            return "wedge target at a later vertex";

    std::vector<int32_t> sequence;
    const size_t labels = static_cast<size_t>(labelFrame) * (models + specials);
    for (size_t p = models; p-- > 0;)
        sequence.push_back(r.frameVertices[labels + specials + p].x);
    compiler::LodCollapseCheck check;
    check.sequence = &sequence;
    input = triangles;
    const auto replayed =
        compiler::buildLodCollapse(input, labelled, vertexCount, frameCount + 1, options, &check, failure);
    if (!replayed)
        return "the replay was refused: " + failure;
    if (check.notCheapest != 0)
        return "the replay left the cheapest vertex " + std::to_string(check.notCheapest) + " times";
    if (check.goneTargets != free.goneTargets)
        return "the replay counted other gone targets";
    if (!sameLodResult(r, *replayed))
        return "the replay built another result";
    return {};
}

} // namespace hv::test
