#pragma once

#include "core/Vector.h"
#include "package/resources/RenderDeviceTypes.h"

#include <cstdint>
#include <map>
#include <vector>

namespace hv {

class UModel;
class ULevel;
class UObject;

// What the scene renderer keeps of a level's BSP geometry between level changes: the static buffers, the
// batches that say which range of a buffer holds which texture, flags, lightmap page and zone, an index
// from nodes to their ranges, CPU copies for the special view modes and the per-surface, per-node and
// per-leaf tables the frame code writes into. Every first vertex is absolute in its buffer.

// Poly flags the level build looks at.
namespace SurfaceFlags {
inline constexpr uint32_t Invisible = 0x1;
inline constexpr uint32_t Masked = 0x2;
inline constexpr uint32_t Translucent = 0x4;
inline constexpr uint32_t Modulated = 0x40;
inline constexpr uint32_t FakeBackdrop = 0x80;
inline constexpr uint32_t TwoSided = 0x100;
inline constexpr uint32_t Unlit = 0x400000;
inline constexpr uint32_t Portal = 0x4000000;
inline constexpr uint32_t Mirrored = 0x8000000;
} // namespace SurfaceFlags

// The identity of a batch, ordered by texture address, flags, page (signed) and zone.
struct BatchKey {
    UObject* texture = nullptr;
    uint32_t polyFlags = 0;
    int32_t lightmapPage = -1;
    uint8_t zone = 0;
};
bool operator<(const BatchKey& a, const BatchKey& b);

struct PolygonRange {
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    int32_t node = 0;
};

// A polygon of a batch whose zones may hold fog; the flags say which side's zone does.
struct FogRange {
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    int32_t surf = 0;
    int32_t backFog = 0;
    int32_t frontFog = 0;
    int32_t node = 0;
};

// A polygon's copy in the detail buffer.
struct DetailRange {
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    int32_t surf = 0;
    int32_t node = 0;
};

// One entry of the per-node index: a node polygon's range in a batch.
struct NodeBatchRange {
    int32_t batch = 0;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
};

struct LevelBatch {
    UObject* texture = nullptr;
    uint32_t polyFlags = 0;
    int32_t lightmapPage = -1;
    uint8_t zone = 0;
    float textureSize[2]{}; // width and height × DrawScale, world units
    UObject* detailTexture = nullptr;
    std::vector<DetailRange> detailRanges;
    std::vector<FogRange> fogRanges; // only when fog is set
    std::vector<PolygonRange> ranges;
    bool fog = false;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    float boundsMin[3]{};
    float boundsMax[3]{};
};

// The polygons of one mirror surface in one zone: its plane, its triangles in the mirror buffer and the
// convex outline of their corners.
struct MirrorSurface {
    float normal[3]{};
    float distance = 0.0f;
    uint8_t zone = 0;
    uint32_t polyFlags = 0;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    std::vector<Vector> outline;
};

// What a surface's last fog map was computed from.
struct FogCache {
    uint8_t valid = 0;
    uint8_t hasFog = 0;
    uint64_t lightSetHash = 0;
    float eye[3]{};
    float centre[3]{};
    float radius = -1.0f; // below 0 until computed
    int32_t lightCount = 0;
};

struct LevelGeometry {
    ULevel* level = nullptr;
    UModel* model = nullptr;
    StaticBufferHandle surfaceBuffer = 0;
    StaticBufferHandle detailBuffer = 0;
    std::vector<Vector> detailPositions;
    std::vector<LevelBatch> batches;
    bool hasSkySurfaces = false;
    StaticBufferHandle mirrorBuffer = 0;
    std::vector<MirrorSurface> mirrors;
    std::vector<std::vector<int32_t>> surfaceNodes;
    std::vector<int32_t> nodeVolumetricCounts;
    std::vector<int32_t> leafVolumetricCounts;
    bool hasVolumetricLeaves = false;
    std::vector<uint64_t> fogStamps;
    std::vector<FogCache> fogCaches;
    std::vector<uint8_t> fogFlags;
    std::map<int32_t, std::vector<Vector>> fogTexels;
    std::vector<uint32_t> surfaceFlags;
    std::vector<int32_t> nodeMirror;
    std::vector<int32_t> nodeRangeStart;
    std::vector<NodeBatchRange> nodeRanges;
    std::vector<uint32_t> nodeFrameStamps;
    std::vector<uint32_t> surfaceFrameStamps;
    std::vector<uint32_t> leafFrameStamps;
    std::vector<uint32_t> nodeListStamps;
    std::vector<int32_t> nodeListKeys;
    std::vector<std::vector<PolygonRange>> batchVisibleRanges;
    UObject* levelInfo = nullptr;
    std::vector<WorldVertex> surfaceVertices;
    std::vector<WorldVertex> edgeLines;
    std::vector<WorldVertex> portalTriangles;
    StaticBufferHandle zonePortalBuffer = 0;
    StaticBufferHandle bspCutsBuffer = 0;
};

} // namespace hv
