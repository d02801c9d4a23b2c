#pragma once

#include "core/Vector.h"
#include "render/surfaces/LevelGeometry.h"
#include "render/lighting/LightColour.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace hv {

struct BspModel;
class UTexture;

// The collections of one level build: each node polygon's triangles and records filed under its batch
// key, the mirror polygons by (surface, zone), and the texture sizes. Made empty at the start of a build
// and dropped at its end.

struct PolygonRecord {
    int32_t firstVertex = 0; // in the key's vertex list
    int32_t vertexCount = 0;
    int32_t surf = 0;
    int32_t backZone = 0;
    int32_t frontZone = 0;
    int32_t node = 0;
};

// Detail polygons of one key lie back to back in list order.
struct DetailPolygon {
    int32_t vertexCount = 0;
    int32_t surf = 0;
    int32_t node = 0;
};

struct MirrorNode {
    int32_t node = 0;
    int32_t surf = 0;
    uint8_t zone = 0;
};

struct KeyedPolygons {
    std::vector<WorldVertex> vertices; // triangle list
    std::vector<PolygonRecord> records;
    std::vector<PolygonRange> ranges;
    std::vector<WorldVertex> detailVertices;
    std::vector<DetailPolygon> detailPolygons;
};

struct LevelBuild {
    std::map<BatchKey, KeyedPolygons> batches;
    std::map<std::pair<int32_t, uint8_t>, std::vector<WorldVertex>> mirrorTriangles;
    std::vector<MirrorNode> mirrorNodes;
    std::map<const UObject*, std::pair<float, float>> textureSizes;
};

// One node polygon ready to be emitted: its surface's frame, texture and points.
struct SurfaceContext {
    int32_t node = 0;
    int32_t surf = 0;
    uint32_t surfaceFlags = 0; // the surface's own poly flags
    uint32_t textureFlags = 0; // texturePolyFlags of the resolved texture
    std::array<uint8_t, 2> zone{};
    Vector normal;
    Vector base;
    Vector axisU;
    Vector axisV;
    float panU = 0.0f;
    float panV = 0.0f;
    UTexture* texture = nullptr;
    float width = 64.0f;
    float height = 64.0f;
    float scale = 1.0f;
    bool unlit = false;
    std::vector<Vector> points; // at least three
};

// The points of a node's polygon; false when its vertex pool or a point index lies outside its table.
bool nodePolygonPoints(const BspModel& model, int32_t node, std::vector<Vector>& points);

// The surface's unit normal, base point and texture axes; false when one of their indices is out of range.
bool surfacePlaneAndAxes(const BspModel& model, int32_t surf, SurfaceContext& context);

// A lit vertex colour component without a lightmap: min(1, floor(64 c) × 4/255).
float unlightmappedColour(float c);

// The convex outline, in the plane of `normal`, of every position of the triangle list (repeats
// included); corners whose turn value is at most 0.01 are dropped.
std::vector<Vector> mirrorOutline(const std::vector<WorldVertex>& triangles, const Vector& normal);

// The outline's in-plane axes for a unit normal.
struct MirrorBasis {
    Vector tangent;
    Vector bitangent;
};
MirrorBasis mirrorBasis(const Vector& normal);

} // namespace hv
