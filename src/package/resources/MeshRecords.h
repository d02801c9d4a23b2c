#pragma once

#include "core/Name.h"
#include "core/Vector.h"

#include <array>
#include <cstdint>
#include <vector>

namespace hv {

class UMesh;

// A plain mesh's triangle: three vertex indices into a frame, texel coordinates per corner (horizontal,
// vertical) and its texture slot.
struct MeshTriangle {
    std::array<uint16_t, 3> vertex{};
    std::array<std::array<uint8_t, 2>, 3> texCoords{};
    uint32_t polyFlags = 0;
    int32_t textureIndex = 0;
};

// A function the animation code calls when the sequence's position passes `time`.
struct SequenceNotify {
    float time = 0.0f;
    Name function;
};

struct MeshSequence {
    Name name;
    Name group;
    int32_t startFrame = 0;
    int32_t numFrames = 0;
    float rate = 0.0f;
    std::vector<SequenceNotify> notifies; // sorted by time, stably
};

// The triangles using one vertex: `count` entries of triangleRefs from `first`.
struct VertexTriangles {
    int32_t count = 0;
    int32_t first = 0;
};

struct LodFace {
    std::array<uint16_t, 3> wedge{};
    uint16_t material = 0;
};

// A LOD vertex with its texel coordinates.
struct LodWedge {
    uint16_t vertex = 0;
    uint8_t texU = 0;
    uint8_t texV = 0;
};

struct LodMaterial {
    uint32_t polyFlags = 0;
    int32_t textureIndex = 0;
};

// What both kinds of mesh draw: indices into one frame's vertices (not tested against its size: the
// caller tests them) and raw texel coordinates 0 to 255.
struct MeshDrawTriangle {
    std::array<int32_t, 3> vertex{};
    std::array<float, 3> texU{};
    std::array<float, 3> texV{};
    uint32_t polyFlags = 0;
    int32_t textureIndex = 0;
};

// The animation state of one channel, kept by the caller from frame to frame.
struct MeshChannel {
    const UMesh* mesh = nullptr;
    Name sequence;
    float lastPosition = 0.0f;
    float progress = 1.0f; // the fraction of the current tween done
    int32_t validCount = 0;
    std::vector<Vector> pose; // one frame of untransformed vertices
};

// What to show: the base animation and up to four layers (None for an empty one).
struct MeshPose {
    Name sequence;
    float position = 0.0f;
    std::array<Name, 4> layerSequences{};
    std::array<float, 4> layerPositions{};
};

} // namespace hv
