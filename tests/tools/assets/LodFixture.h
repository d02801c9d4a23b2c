/*
 * Turns short literals into mesh triangles and vertices, runs the collapse builder on them, and
 * flattens what comes back into plain rows of integers. A test makes its input with the first
 * helpers, passes it through the builder wrapper, then compares a whole table with one EXPECT_EQ,
 * which shows the rows on a mismatch. No state is kept between calls.
 */
#pragma once

#include "assets/lod/LodCollapse.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

// Small meshes for the LOD collapse builder's tests, written out corner by corner.
namespace hv::test {

inline MeshTriangle lodTriangle(uint16_t a, uint16_t b, uint16_t c, uint32_t flags = 0, int32_t texture = 0,
                                std::array<uint8_t, 6> st = {}) {
    MeshTriangle t;
    t.vertex = {a, b, c};
    t.texCoords = {{{st[0], st[1]}, {st[2], st[3]}, {st[4], st[5]}}};
    t.polyFlags = flags;
    t.textureIndex = texture;
    return t;
}

inline compiler::MeshVertex at(int16_t x, int16_t y, int16_t z) {
    return {x, y, z, 0};
}

// Builds one frame's mesh and expects it to succeed.
inline compiler::LodCollapseResult buildLod(std::vector<MeshTriangle> triangles,
                                            const std::vector<compiler::MeshVertex>& frames,
                                            int32_t vertexCount, int32_t frameCount = 1,
                                            compiler::LodCollapseOptions options = {},
                                            compiler::LodCollapseCheck* check = nullptr) {
    std::string failure;
    auto result =
        compiler::buildLodCollapse(triangles, frames, vertexCount, frameCount, options, check, failure);
    // A failed build is reported but does not stop the test: the caller gets an empty result, so
    // the checks that follow see empty lists rather than an empty optional being read.
    EXPECT_TRUE(result.has_value()) << failure;
    return result.value_or(compiler::LodCollapseResult{});
}

inline std::vector<std::array<uint16_t, 4>> faceRows(const std::vector<LodFace>& faces) {
    std::vector<std::array<uint16_t, 4>> rows;
    for (const LodFace& f : faces)
        rows.push_back({f.wedge[0], f.wedge[1], f.wedge[2], f.material});
    return rows;
}

// Rows are int, so the vertex index and both coordinates fit one element type.
inline std::vector<std::array<int, 3>> wedgeRows(const std::vector<LodWedge>& wedges) {
    std::vector<std::array<int, 3>> rows;
    for (const LodWedge& w : wedges)
        rows.push_back({w.vertex, w.texU, w.texV});
    return rows;
}

inline std::vector<std::array<uint16_t, 3>> cornerRows(const std::vector<MeshTriangle>& triangles) {
    std::vector<std::array<uint16_t, 3>> rows;
    for (const MeshTriangle& t : triangles)
        rows.push_back(t.vertex);
    return rows;
}

// Frames follow one another: vertex i of frame f is row f × vertexCount + i.
inline std::vector<std::array<int16_t, 3>> positionRows(const std::vector<compiler::MeshVertex>& vertices) {
    std::vector<std::array<int16_t, 3>> rows;
    for (const compiler::MeshVertex& v : vertices)
        rows.push_back({v.x, v.y, v.z});
    return rows;
}

} // namespace hv::test
