/*
 * Turns a mesh file pair into a mesh object in the context's package. The work runs in two stages:
 * the files are read and checked and, for a LOD mesh, the collapse is built, and only then is a
 * mesh looked up, reset or made. The filling steps share state through the mesh itself: counts and
 * vertices go in first, since the vertex-to-triangle lists and the bounds are computed from them.
 * For a LOD mesh the collapse result then replaces the plain triangles and vertices, while the
 * bounds stay those of the file's frames.
 */
#include "assets/lod/LodCollapse.h"
#include "assets/meshes/MeshFileRead.h"
#include "assets/meshes/MeshFiles.h"

#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "package/EngineClass.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PropertyBlock.h"
#include "package/resources/UMesh.h"

#include <algorithm>
#include <optional>

namespace hv::compiler {

namespace {

// Keeps the order one to one, so frame-major indexing still holds: vertex j of frame f is at f ×
// vertices per frame + j.
std::vector<Vector> framePositions(std::span<const MeshVertex> frames) {
    std::vector<Vector> positions;
    positions.reserve(frames.size());
    for (const MeshVertex& v : frames)
        positions.push_back({float(v.x), float(v.y), float(v.z)});
    return positions;
}

Box boxOf(std::span<const Vector> points) {
    Box box;
    if (points.empty())
        return box;
    // Starting from the first point rather than from zero keeps the origin out of the box: x
    // values 5 and 8 give 5 to 8, not 0 to 8.
    box.min = box.max = points.front();
    for (const Vector& p : points) {
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
    box.isValid = 1;
    return box;
}

// Per vertex, the triangles naming it in list order, corners 0, 1, 2 (a triangle naming it twice is
// listed twice): counted in one pass, placed in a second.
void connectVertices(UMesh& mesh) {
    // Corners index the lists unchecked, so frameVerts must be set and every corner must be below
    // it before this runs.
    const auto v = static_cast<size_t>(mesh.frameVerts);
    mesh.vertexTriangles.assign(v, {});
    for (const MeshTriangle& triangle : mesh.triangles)
        for (uint16_t corner : triangle.vertex)
            ++mesh.vertexTriangles[corner].count;
    // Running sums turn the counts into start offsets. Triangles (0,1,2) and (2,1,3) over four
    // vertices count 1, 2, 2, 1, so the ranges start at 0, 1, 3 and 5, and triangleRefs becomes 0,
    // 0, 1, 0, 1, 1.
    int32_t first = 0;
    for (VertexTriangles& range : mesh.vertexTriangles) {
        range.first = first;
        first += range.count;
    }
    mesh.triangleRefs.assign(static_cast<size_t>(first), 0);
    std::vector<int32_t> filled(v, 0);
    for (size_t i = 0; i < mesh.triangles.size(); ++i)
        for (uint16_t corner : mesh.triangles[i].vertex)
            mesh.triangleRefs[static_cast<size_t>(mesh.vertexTriangles[corner].first + filled[corner]++)] =
                static_cast<int32_t>(i);
}

// Needs frameVerts, animFrames and vertices already in place, with at least frames × vertices
// positions, because each frame is viewed as a slice without a check. With 100 vertices per frame,
// frame 2 is the slice from 200 to 299.
void setBounds(UMesh& mesh) {
    const auto v = static_cast<size_t>(mesh.frameVerts);
    const auto f = static_cast<size_t>(mesh.animFrames);
    mesh.boxes.assign(f, {});
    mesh.spheres.assign(f, {});
    for (size_t frame = 0; frame < f; ++frame) {
        const std::span<const Vector> positions(mesh.vertices.data() + frame * v, v);
        mesh.boxes[frame] = boxOf(positions);
        mesh.spheres[frame] = boundingSphere(positions);
    }
    // The whole-mesh bounds cover the vertices of all frames together, so they enclose every pose
    // and not just the first.
    mesh.meshBox = boxOf(mesh.vertices);
    mesh.meshSphere = boundingSphere(mesh.vertices);
    mesh.boundingBox = mesh.meshBox;
    mesh.boundingSphere = mesh.meshSphere;
}

// What a new mesh of its class holds: the class defaults in its property block and every native field
// as constructed.
void resetMesh(UMesh& mesh) {
    mesh.objectFlags = ObjectFlags::Asset;
    mesh.objectClass->initObjectBlock(mesh);
    syncBuiltinProperties(mesh);
    mesh.stateFrame.reset();
    // A default-constructed mesh supplies the native defaults, so they are not repeated here. A
    // native field added to UMesh needs its own line below, or a refilled mesh keeps the value
    // from its previous import.
    const UMesh fresh;
    mesh.boundingBox = fresh.boundingBox;
    mesh.boundingSphere = fresh.boundingSphere;
    mesh.vertices.clear();
    mesh.triangles.clear();
    mesh.sequences.clear();
    mesh.vertexTriangles.clear();
    mesh.meshBox = fresh.meshBox;
    mesh.meshSphere = fresh.meshSphere;
    mesh.triangleRefs.clear();
    mesh.textures.clear();
    mesh.boxes.clear();
    mesh.spheres.clear();
    mesh.frameVerts = fresh.frameVerts;
    mesh.animFrames = fresh.animFrames;
    mesh.andFlags = fresh.andFlags;
    mesh.orFlags = fresh.orFlags;
    mesh.scale = fresh.scale;
    mesh.origin = fresh.origin;
    mesh.rotation = fresh.rotation;
    mesh.reserved = fresh.reserved;
    mesh.textureLod.clear();
    // Only a LOD mesh has these fields; for a plain mesh the cast gives null and the block is
    // skipped.
    if (auto* lod = dynamic_cast<ULodMesh*>(&mesh)) {
        const ULodMesh freshLod;
        lod->pointCollapse.clear();
        lod->faceLevel.clear();
        lod->faces.clear();
        lod->wedgeCollapse.clear();
        lod->wedges.clear();
        lod->materials.clear();
        lod->specialFaces.clear();
        lod->modelVerts = freshLod.modelVerts;
        lod->specialVerts = freshLod.specialVerts;
        lod->meshScaleMax = freshLod.meshScaleMax;
        lod->lodHysteresis = freshLod.lodHysteresis;
        lod->lodStrength = freshLod.lodStrength;
        lod->lodMinVerts = freshLod.lodMinVerts;
        lod->lodMorph = freshLod.lodMorph;
        lod->lodZDisplace = freshLod.lodZDisplace;
        lod->animVertRemap.clear();
        lod->oldFrameVerts = freshLod.oldFrameVerts;
    }
}

// The first live mesh of that name directly in the package.
UMesh* existingMesh(UObject* package, Name name) {
    for (UObject* object : allObjects()) {
        // The cast accepts a ULodMesh as well as a plain UMesh, which is how meshToFill finds a
        // mesh of the other kind.
        auto* mesh = dynamic_cast<UMesh*>(object);
        if (mesh && !mesh->pendingKill && mesh->outer == package && mesh->name == name)
            return mesh;
    }
    return nullptr;
}

// The mesh to fill: the existing one of the class, reset; else a new one, an existing one of the other
// kind retired. The classes are Engine's once Engine is loaded, so that a mesh read back from a package
// is of the class an import makes.
UMesh* meshToFill(const AssetCommandContext& context, const MeshImportParams& params) {
    UClass* meshClass = findEngineClass("Mesh");
    UClass* lodClass = findEngineClass("LodMesh");
    UClass* made = params.lodMesh ? lodClass : meshClass;
    const Name name(params.meshName);
    if (UMesh* existing = existingMesh(context.package, name)) {
        // Compares the exact class, not the C++ type, since a LOD mesh is also a UMesh and could
        // otherwise be refilled as a plain one.
        if (existing->objectClass == made) {
            resetMesh(*existing);
            return existing;
        }
        if (existing->objectClass == meshClass || existing->objectClass == lodClass)
            markObjectDeleted(existing);
    }
    return dynamic_cast<UMesh*>(newObject(made, context.package, name, ObjectFlags::Asset));
}

// Takes over the arrays of the result, which is spent afterwards. Vertices and frameVerts must
// change together, as the builder's vertex count sets the stride between frames; animFrames stays
// as the caller set it.
void storeLod(ULodMesh& mesh, LodCollapseResult& result) {
    mesh.triangles = std::move(result.triangles);
    mesh.vertices = framePositions(result.frameVertices);
    mesh.frameVerts = result.vertexCount;
    mesh.oldFrameVerts = static_cast<uint32_t>(result.vertexCount);
    mesh.pointCollapse = std::move(result.collapseTargets);
    mesh.faceLevel = std::move(result.faceLevels);
    mesh.faces = std::move(result.faces);
    mesh.wedgeCollapse = std::move(result.wedgeCollapseTargets);
    mesh.wedges = std::move(result.wedges);
    mesh.materials = std::move(result.materials);
    mesh.specialFaces = std::move(result.specialFaces);
    mesh.modelVerts = static_cast<uint32_t>(result.modelVertexCount);
    mesh.specialVerts = static_cast<uint32_t>(result.specialVertexCount);
    // Fixed starting values, the same for every imported LOD mesh; nothing in the import
    // parameters changes them.
    mesh.lodMinVerts = 10;
    mesh.lodMorph = 0.3f;
    mesh.lodZDisplace = 0.0f;
    mesh.lodHysteresis = 0.0f;
    mesh.lodStrength = 1.0f;
}

} // namespace

void readMeshFiles(const AssetCommandContext& context, const MeshImportParams& params) {
    // An unreadable file arrives as empty bytes, so there is no separate open error here;
    // readMeshContents decides what becomes of it.
    const std::vector<uint8_t> animBytes = readBinaryFile(resolveAssetPath(context.baseDirectory, params.animFile));
    const std::vector<uint8_t> dataBytes = readBinaryFile(resolveAssetPath(context.baseDirectory, params.dataFile));
    MeshFileRead read = readMeshContents(animBytes, dataBytes, params);
    if (!read.contents) {
        context.message(read.warning);
        return;
    }
    MeshFileContents& contents = *read.contents;

    // The LOD build may refuse the pair; it runs before anything is made or reset.
    std::optional<LodCollapseResult> lod;
    if (params.lodMesh) {
        // The builder works on a copy, so contents.triangles is still as read when it is moved
        // into the mesh below.
        std::vector<MeshTriangle> triangles = contents.triangles;
        const LodCollapseOptions options{params.lodStyle, params.lodFrame, uint8_t(params.lodNoTex ? 1 : 0)};
        std::string failure;
        lod = buildLodCollapse(triangles, contents.frames, contents.vertexCount, contents.frameCount, options,
                               nullptr, failure);
        if (!lod) {
            context.message("Warning: MESH IMPORT refused " + params.animFile + " / " + params.dataFile + ": " +
                            failure);
            return;
        }
    }
    // A short data file is only a warning, and the import goes on with the records read. It is
    // reported after the LOD build, so a refused pair gives the refusal alone.
    if (contents.truncated)
        context.message("Warning: MESH IMPORT truncated " + params.dataFile);

    UMesh* mesh = meshToFill(context, params);
    if (!mesh) {
        context.message("Warning: MESH IMPORT could not make " + params.meshName);
        return;
    }
    mesh->frameVerts = contents.vertexCount;
    mesh->animFrames = contents.frameCount;
    mesh->andFlags = params.lodMesh ? 0xFFFFFFFFu : 0u;
    mesh->orFlags = 0;
    mesh->textures.assign(contents.textureSlots, nullptr);
    // One entry more than the largest index, so that the index itself is valid: a largest texture
    // of 3 gives four entries.
    mesh->textureLod.assign(static_cast<size_t>(contents.largestTexture) + 1, 0.0f);
    mesh->vertices = framePositions(contents.frames);
    mesh->triangles = std::move(contents.triangles);
    // The per-vertex triangle lists are built for plain meshes only; a LOD mesh leaves them
    // unfilled.
    if (!params.lodMesh)
        connectVertices(*mesh);
    // Must come before storeLod, which swaps in the builder's vertices and count.
    setBounds(*mesh);
    // The unchecked cast holds because lod is set only when params.lodMesh is, and meshToFill then
    // picks the LOD class.
    if (lod)
        storeLod(static_cast<ULodMesh&>(*mesh), *lod);
}

} // namespace hv::compiler
