#pragma once

#include "core/Name.h"
#include "core/Vector.h"
#include "package/resources/MeshRecords.h"
#include "package/resources/UPrimitive.h"

#include <array>
#include <cstdint>
#include <vector>

namespace hv {

// A vertex-animated mesh: every animation frame stores a full set of vertex positions (vertex j of frame
// k is vertices[k · frameVerts + j]), sequences name ranges of frames. Texture pointers are not owned.
class UMesh : public UPrimitive {
public:
    // The primitive part, then the mesh arrays; four of them are checked against the end position stored
    // in front of them.
    void serialize(PackageReader& reader, Linker& linker) override;

    // The whole mesh at full detail: one record per triangle.
    virtual std::vector<MeshDrawTriangle> renderTriangles() const;
    // The first sequence of that name, in stored order, or null.
    const MeshSequence* findSequence(Name sequenceName) const;

    // Animation (MeshAnimation.cpp). interpolateFrame blends the two frames of the sequence (or of frame 0
    // when there is none) around `position` into `out`, one frame long; false, with `out` all zero, when
    // even frame 0 does not fit the vertices.
    bool interpolateFrame(const MeshSequence* sequence, std::vector<Vector>& out, float position) const;
    // Origin subtracted, scaled, then rotated; no translation.
    void transformVertices(const std::vector<Vector>& in, std::vector<Vector>& out) const;
    // interpolateFrame, transformed when it succeeded.
    void frameVertices(const MeshSequence* sequence, std::vector<Vector>& out, float position) const;
    // frameVertices of the named sequence, else of the first one, else of none.
    void frameVerticesByName(Name sequenceName, std::vector<Vector>& out, float position) const;

    std::vector<Vector> vertices; // all frames, frame after frame
    std::vector<MeshTriangle> triangles;
    std::vector<MeshSequence> sequences;
    std::vector<VertexTriangles> vertexTriangles;
    Box meshBox;
    Sphere meshSphere;
    std::vector<int32_t> triangleRefs; // triangle indices listed by vertexTriangles
    std::vector<UObject*> textures;    // texture slots, indexed by triangles and materials
    std::vector<Box> boxes;
    std::vector<Sphere> spheres;
    int32_t frameVerts = 0; // vertices per frame
    int32_t animFrames = 0;
    uint32_t andFlags = 0;
    uint32_t orFlags = 0;
    Vector scale;
    Vector origin;
    Rotator rotation;
    std::array<int32_t, 2> reserved{};
    std::vector<float> textureLod; // per texture slot
};

// A mesh with progressive level of detail: dropping the highest-numbered LOD vertices collapses edges,
// faces know the vertex count below which they are not drawn, and texture coordinates live on wedges
// that collapse with their vertices. LOD vertex i is vertex specialVerts + i of a frame, remapped.
class ULodMesh : public UMesh {
public:
    // The mesh's stored form, then the LOD arrays and settings.
    void serialize(PackageReader& reader, Linker& linker) override;

    // One record per face whose material and wedges exist; nothing collapses or morphs.
    std::vector<MeshDrawTriangle> renderTriangles() const override;
    // The frame vertex of LOD vertex i: animVertRemap[specialVerts + i] when the table holds that entry,
    // else specialVerts + i.
    int32_t remapVertex(int32_t i) const;

    // Level of detail (LodAnimation.cpp, LodFaces.cpp). lodFrameVertices updates one animation channel of
    // any mesh, tweening towards a new sequence while position is negative, and returns its count of valid
    // pose vertices; `limit` counts frame vertices.
    static int32_t lodFrameVertices(const UMesh& mesh, Name sequenceName, MeshChannel& channel, int32_t limit,
                                    float position);
    // The animated, layered and transformed vertices of any mesh; the base channel's count.
    static int32_t lodGeometry(const UMesh& mesh, const MeshPose& pose, std::array<MeshChannel, 5>& channels,
                               std::vector<Vector>& out, int32_t limit);
    // The draw triangles at a detail of n LOD vertices, texture coordinates morphing from LOD vertex
    // `morphStart` on by the per-vertex `weights` when `morph` is set.
    void buildLodFaces(int32_t n, bool morph, int32_t morphStart, const std::vector<float>& weights,
                       std::vector<MeshDrawTriangle>& out) const;

    std::vector<uint16_t> pointCollapse; // LOD vertex i collapses into this one
    std::vector<uint16_t> faceLevel;     // face i is drawn from this vertex count on
    std::vector<LodFace> faces;
    std::vector<uint16_t> wedgeCollapse; // wedge i collapses into this one
    std::vector<LodWedge> wedges;
    std::vector<LodMaterial> materials;
    std::vector<LodFace> specialFaces;
    uint32_t modelVerts = 0;   // LOD vertices
    uint32_t specialVerts = 0; // special vertices ahead of the LOD vertices in each frame
    float meshScaleMax = 0.0f;
    float lodHysteresis = 0.0f;
    float lodStrength = 0.0f;
    uint32_t lodMinVerts = 0;
    float lodMorph = 0.0f;
    float lodZDisplace = 0.0f;
    std::vector<uint16_t> animVertRemap;
    uint32_t oldFrameVerts = 0;
};

} // namespace hv
