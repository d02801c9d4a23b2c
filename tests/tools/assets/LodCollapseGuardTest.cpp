// The LOD builder's input checks: frames, vertex indices and the 16-bit limits of its output, each refused
// with its reason before anything is sized by the count it tests.
#include "LodFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace hv::test {
namespace {

using compiler::lodCollapseInputFault;
using compiler::LodCollapseOptions;
using compiler::MeshVertex;

std::string refusal(std::vector<MeshTriangle> triangles, const std::vector<MeshVertex>& frames,
                    int32_t vertexCount, int32_t frameCount, LodCollapseOptions options = {}) {
    const std::vector<MeshTriangle> before = triangles;
    std::string failure;
    const auto result =
        compiler::buildLodCollapse(triangles, frames, vertexCount, frameCount, options, nullptr, failure);
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(cornerRows(triangles), cornerRows(before)); // left as it was
    return failure;
}

TEST(LodCollapseGuard, NoVerticesReadsNothingAndBuildsEmpty) {
    for (const int32_t frames : {0, 3}) {
        LodCollapseOptions options;
        options.lodFrame = 7;
        const auto r = buildLod({}, {}, 0, frames, options);
        EXPECT_EQ(r.vertexCount, 0);
        EXPECT_TRUE(r.frameVertices.empty());
    }
    EXPECT_EQ(refusal({lodTriangle(0, 0, 0)}, {}, 0, 0), "vertex index out of range");
}

TEST(LodCollapseGuard, FrameOutsideTheFramesOrShortData) {
    const std::vector<MeshVertex> three = {at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)};
    for (const int32_t frame : {-1, 1, std::numeric_limits<int32_t>::max()}) {
        LodCollapseOptions options;
        options.lodFrame = frame;
        EXPECT_EQ(refusal({lodTriangle(0, 1, 2)}, three, 3, 1, options), "LODFRAME outside the frames")
            << frame;
    }
    // Two frames claimed, one given; a vertex count no data backs (nothing is sized by it first).
    EXPECT_EQ(refusal({lodTriangle(0, 1, 2)}, three, 3, 2), "LODFRAME outside the frames");
    EXPECT_EQ(refusal({}, three, std::numeric_limits<int32_t>::max(), 1), "LODFRAME outside the frames");
    EXPECT_EQ(refusal({}, three, 3, -1), "negative vertex or frame count");
    EXPECT_EQ(refusal({}, three, -3, 1), "negative vertex or frame count");
}

TEST(LodCollapseGuard, CornerAtOrAboveTheVertexCount) {
    const std::vector<MeshVertex> three = {at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)};
    EXPECT_EQ(refusal({lodTriangle(0, 1, 3)}, three, 3, 1), "vertex index out of range");
    EXPECT_EQ(refusal({lodTriangle(0, 1, 2), lodTriangle(3, 1, 2, 0x1)}, three, 3, 1),
              "vertex index out of range");
}

// Normal triangles over vertices 0 to last, and optionally one special triangle on vertices 0, 1, 2.
std::vector<MeshTriangle> fan(uint16_t last, bool special) {
    std::vector<MeshTriangle> triangles;
    for (uint32_t v = 0; v + 2 <= last; v += 2)
        triangles.push_back(lodTriangle(static_cast<uint16_t>(v), static_cast<uint16_t>(v + 1),
                                        static_cast<uint16_t>(v + 2)));
    if (special)
        triangles.push_back(lodTriangle(0, 1, 2, 0x1));
    return triangles;
}

TEST(LodCollapseGuard, SixteenBitVertexLimitsBindTheOutput) {
    const std::vector<MeshVertex> frames(65535);
    // Without special triangles every vertex is a model vertex: 65535 is one too many (0xFFFF is "none").
    EXPECT_EQ(lodCollapseInputFault({}, frames, 65535, 1, {}), "too many vertices");
    EXPECT_EQ(lodCollapseInputFault({}, frames, 65534, 1, {}), "");
    // With them, unused vertices do not count, but the special copies do: 3 + 65533 is over.
    EXPECT_EQ(lodCollapseInputFault(fan(65532, true), frames, 65535, 1, {}), "too many vertices");
    EXPECT_EQ(lodCollapseInputFault(fan(65530, true), frames, 65535, 1, {}), "");
    EXPECT_EQ(lodCollapseInputFault(fan(65532, false), frames, 65535, 1, {}), "too many vertices");
}

TEST(LodCollapseGuard, SixteenBitWedgeLimit) {
    const std::vector<MeshVertex> frames(3);
    // Every triangle gives its three corners a coordinate of their own: three new wedges each.
    std::vector<MeshTriangle> triangles;
    for (uint32_t i = 0; i < 21845; ++i) {
        const auto s = static_cast<uint8_t>(i & 0xFF);
        const auto t = static_cast<uint8_t>(i >> 8);
        triangles.push_back(lodTriangle(0, 1, 2, 0, 0, {s, t, s, t, s, t}));
    }
    EXPECT_EQ(lodCollapseInputFault(triangles, frames, 3, 1, {}), "");
    triangles.push_back(lodTriangle(0, 1, 2, 0, 1)); // a new material: 65538 wedges
    EXPECT_EQ(refusal(triangles, frames, 3, 1), "too many wedges");
    // Without texture coordinates they are three wedges per material.
    LodCollapseOptions options;
    options.lodNoTex = 1;
    EXPECT_EQ(lodCollapseInputFault(triangles, frames, 3, 1, options), "");
    // Materials alone: every texture index its own.
    std::vector<MeshTriangle> textured;
    for (int32_t i = 0; i < 65536; ++i)
        textured.push_back(lodTriangle(0, 1, 2, 0, i));
    EXPECT_EQ(lodCollapseInputFault(textured, frames, 3, 1, options), "too many wedges");
}

} // namespace
} // namespace hv::test
