// Writing a group of LOD meshes that share a data file. Each member's vertices are mapped onto the
// reference's through their faces; the LOD builder, run again along each member's stored collapse order,
// names the vertices whose costs tie; the written vertex order puts the stored one of each tie first, so
// that a new import collapses them as stored. Everything that can refuse is decided before the first write.
#include "assets/CasePath.h"
#include "assets/lod/LodCollapse.h"
#include "assets/meshes/MeshExport.h"
#include "assets/meshes/MeshFiles.h"

#include "package/resources/UMesh.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace hv::compiler {

namespace {

namespace fs = std::filesystem;

using Constraint = std::array<int32_t, 2>;

void fail(const AssetCommandContext& context, const std::string& message) {
    context.message("Warning: " + message);
}

// The faces of the reference in the order a member's faces stand in: that of the mesh the written data
// file imports as, when the reference's textures come from the map.
std::vector<uint64_t> referenceFaceOrder(const ULodMesh& reference, std::span<const int32_t> textureMap,
                                         bool memberZeroTex) {
    if (!textureMap.empty() && !memberZeroTex)
        return predictRoundTripFaceOrder(reference, textureMap);
    std::vector<uint64_t> order(reference.faces.size());
    std::iota(order.begin(), order.end(), uint64_t{0});
    return order;
}

// The member's vertex map onto the reference's vertices; false when the two do not share triangles.
bool mapVertices(const MeshExportRecord& reference, MeshExportRecord& member,
                 std::span<const int32_t> textureMap) {
    const ULodMesh& r = *reference.mesh;
    const ULodMesh& x = *member.mesh;
    if (x.faces.size() != r.faces.size() || x.specialFaces.size() != r.specialFaces.size() ||
        x.frameVerts != r.frameVerts || x.specialVerts != r.specialVerts)
        return false;
    const std::vector<uint64_t> order = referenceFaceOrder(r, textureMap, member.params.zeroTex);
    const auto n = static_cast<size_t>(r.frameVerts);
    std::vector<int32_t>& map = member.vertexMap;
    map.assign(static_cast<size_t>(x.frameVerts), -1);
    for (size_t d = 0; d < order.size(); ++d) {
        const LodFace& f = r.faces[order[d]];
        const LodFace& g = x.faces[d];
        for (size_t k = 0; k < 3; ++k) {
            const LodWedge& rw = r.wedges[f.wedge[k]];
            const LodWedge& xw = x.wedges[g.wedge[k]];
            if (rw.texU != xw.texU || rw.texV != xw.texV)
                return false;
            const auto to = static_cast<int32_t>(r.specialVerts + rw.vertex);
            int32_t& entry = map[x.specialVerts + xw.vertex];
            if (entry != -1 && entry != to)
                return false;
            entry = to;
        }
    }
    for (size_t i = 0; i < x.specialFaces.size(); ++i)
        for (size_t k = 0; k < 3; ++k)
            map[x.specialFaces[i].wedge[k]] = r.specialFaces[i].wedge[k];
    // Vertices no face names take the reference vertices nothing stands for, lowest first.
    std::vector<bool> taken(n, false);
    for (int32_t entry : map)
        if (entry >= 0)
            taken[static_cast<size_t>(entry)] = true;
    size_t next = 0;
    for (int32_t& entry : map) {
        if (entry != -1)
            continue;
        while (next < n && taken[next])
            ++next;
        if (next == n)
            return false;
        entry = static_cast<int32_t>(next);
        taken[next] = true;
    }
    return true;
}

// The member's stored collapse order run through the builder; false when the builder refuses it. Its
// ties become constraints on the reference's vertex order.
bool checkCollapseOrder(const AssetCommandContext& context, const MeshExportRecord& member,
                        std::set<Constraint>& constraints) {
    const ULodMesh& x = *member.mesh;
    std::vector<int32_t> sequence(x.modelVerts);
    for (size_t i = 0; i < sequence.size(); ++i)
        sequence[i] = static_cast<int32_t>(x.specialVerts + x.modelVerts - 1 - i);
    LodCollapseCheck check;
    check.sequence = &sequence;
    std::vector<MeshTriangle> triangles = lodMeshTriangles(x);
    const LodCollapseOptions options{member.params.lodStyle, member.params.lodFrame,
                                     uint8_t(member.params.lodNoTex ? 1 : 0)};
    std::string failure;
    if (!buildLodCollapse(triangles, member.frames, x.frameVerts, x.animFrames, options, &check, failure))
        return false;
    if (check.notCheapest != 0)
        fail(context, member.params.meshName + " LOD collapse order not reproducible (" +
                          std::to_string(check.notCheapest) + " steps)");
    const auto mapped = [&](int32_t v) {
        return v >= 0 && static_cast<size_t>(v) < member.vertexMap.size()
                   ? member.vertexMap[static_cast<size_t>(v)]
                   : -1;
    };
    for (const auto& [a, b] : check.tiePairs)
        constraints.insert({mapped(a), mapped(b)});
    return true;
}

// The model vertices S .. n − 1 in an order that keeps every constraint, the smallest free index first;
// empty when they form a cycle. Constraints on other indices order nothing written.
std::vector<int32_t> constrainedOrder(int32_t s, int32_t n, const std::set<Constraint>& constraints) {
    const auto count = static_cast<size_t>(n - s);
    const auto inside = [&](int32_t v) { return v >= s && v < n; };
    std::vector<std::vector<int32_t>> after(count);
    std::vector<size_t> before(count, 0);
    for (const auto& [a, b] : constraints) {
        if (!inside(a) || !inside(b))
            continue;
        after[static_cast<size_t>(a - s)].push_back(b);
        ++before[static_cast<size_t>(b - s)];
    }
    std::set<int32_t> free;
    for (size_t i = 0; i < count; ++i)
        if (before[i] == 0)
            free.insert(s + static_cast<int32_t>(i));
    std::vector<int32_t> order;
    order.reserve(count);
    while (!free.empty()) {
        const int32_t v = *free.begin();
        free.erase(free.begin());
        order.push_back(v);
        for (int32_t b : after[static_cast<size_t>(v - s)])
            if (--before[static_cast<size_t>(b - s)] == 0)
                free.insert(b);
    }
    if (order.size() != count)
        order.clear();
    return order;
}

// A member's files may be named by any class text of the package: none may lead outside the root.
bool pathsStayInside(const AssetCommandContext& context, const std::vector<MeshExportRecord>& group) {
    const fs::path root = context.baseDirectory.empty() ? fs::current_path() : context.baseDirectory;
    const auto inside = [&](const std::string& file) {
        return isInsideDirectory(root, resolveAssetPath(context.baseDirectory, file));
    };
    for (size_t i = 0; i < group.size(); ++i)
        if (!inside(group[i].params.animFile) || (i == 0 && !inside(group[i].params.dataFile))) {
            fail(context, "#exec path outside the package folder: " + group[i].line);
            return false;
        }
    return true;
}

} // namespace

bool writeMeshFiles(const AssetCommandContext& context, std::vector<MeshExportRecord> group) {
    if (group.empty())
        return false;
    for (const MeshExportRecord& record : group)
        if (!record.mesh || !lodMeshConsistent(*record.mesh)) {
            fail(context, record.params.meshName + " LOD data inconsistent");
            return false;
        }
    std::stable_partition(group.begin(), group.end(),
                          [](const MeshExportRecord& r) { return r.params.zeroTex; });
    if (!pathsStayInside(context, group))
        return false;
    const MeshExportRecord& reference = group.front();
    const ULodMesh& r = *reference.mesh;
    const int32_t n = r.frameVerts;
    const auto s = static_cast<int32_t>(r.specialVerts);

    std::vector<int32_t> textureMap;
    if (reference.params.zeroTex)
        for (const MeshExportRecord& record : group) {
            if (record.params.zeroTex)
                continue;
            if (!matchTexturesByCoordinates(r, *record.mesh, textureMap)) {
                fail(context,
                     "meshes sharing " + record.params.dataFile + " do not share texture coordinates");
                return false;
            }
            if (!textureMap.empty())
                break;
        }

    std::set<Constraint> constraints;
    for (MeshExportRecord& member : group) {
        if (&member == &reference) {
            member.vertexMap.resize(static_cast<size_t>(n));
            std::iota(member.vertexMap.begin(), member.vertexMap.end(), 0);
        } else if (!mapVertices(reference, member, textureMap)) {
            fail(context, "meshes sharing " + member.params.dataFile + " do not share triangles");
            return false;
        }
        if (!checkCollapseOrder(context, member, constraints)) {
            fail(context, member.params.meshName + " LOD data inconsistent");
            return false;
        }
    }

    const std::vector<int32_t> order = constrainedOrder(s, n, constraints);
    if (order.size() != static_cast<size_t>(n - s)) {
        fail(context, "inconsistent LOD collapse order for " + reference.params.dataFile);
        return false;
    }
    std::vector<int32_t> newIndex(static_cast<size_t>(n));
    std::iota(newIndex.begin(), newIndex.begin() + s, 0);
    for (size_t k = 0; k < order.size(); ++k)
        newIndex[static_cast<size_t>(order[k])] = s + static_cast<int32_t>(k);

    bool representable = true;
    const std::vector<uint8_t> data =
        buildMeshDataFile(lodMeshTriangles(r), textureMap, newIndex, n, representable);
    if (!representable)
        return false;
    std::vector<std::vector<uint8_t>> anims;
    for (const MeshExportRecord& member : group) {
        if (!meshAnimCountsFit(n, member.mesh->animFrames))
            return false;
        std::vector<int32_t> table(static_cast<size_t>(n), 0);
        for (size_t i = 0; i < member.vertexMap.size(); ++i)
            table[static_cast<size_t>(newIndex[static_cast<size_t>(member.vertexMap[i])])] =
                static_cast<int32_t>(i);
        anims.push_back(buildMeshAnimFile(member.frames, n, member.mesh->animFrames, table));
    }

    bool written = writeBinaryFile(resolveAssetPath(context.baseDirectory, reference.params.dataFile), data);
    for (size_t i = 0; written && i < group.size(); ++i)
        written =
            writeBinaryFile(resolveAssetPath(context.baseDirectory, group[i].params.animFile), anims[i]);
    return written;
}

} // namespace hv::compiler
