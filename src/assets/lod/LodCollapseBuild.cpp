/*
 * Builds a progressive LOD result from a triangle mesh and its vertex frames, with
 * buildLodCollapse calling the helpers in a fixed order. They share LodBuildState, whose nodes
 * point at one another, and Setup, which carries wedges and numbering between steps. Vertex
 * numbers change meaning on the way: input indices up to renumberVertices, then places in the
 * initial active list, and collapse positions in the output. Each helper relies on the numbering
 * left by the one before it, so the calls cannot be reordered freely.
 */
#include "assets/lod/LodBuildSteps.h"

#include <algorithm>
#include <unordered_map>

// The LOD build from the input triangles to the result: special triangles split off, materials and wedges
// made, vertices renumbered, nodes linked, the collapses run (LodCollapseOrder.cpp), then faces and
// vertices written in collapse order.
namespace hv::compiler {
namespace {

// Must stay the same bit as specialTriangleFlag in LodCollapseGuard.cpp, since the guard's vertex
// and wedge counts assume this split.
constexpr uint32_t specialFlag = 0x1;
// A real level is a count of active vertices, which the guard keeps below 65535, so a collapse
// cannot produce this value.
constexpr uint16_t noLevel = 0xFFFF;
constexpr int32_t usedByNormal = 0xFFFF;

// Scratch data of one build. The faces stay parallel to the kept triangles and to
// state.faceLevels.
struct Setup {
    std::vector<LodFace> faces;
    std::vector<LodWedge> wedges;         // vertex: the input index until renumbered
    std::vector<int32_t> specialVertices; // input indices, in the order first met
    std::vector<int32_t> renumbered;      // per input vertex, −1 for a vertex dropped
};

void makeVertexNodes(LodBuildState& state, std::span<const MeshVertex> frames, size_t vertexCount,
                     size_t frame) {
    for (size_t j = 0; j < vertexCount; ++j) {
        // Frames lie one after another: with 100 vertices, frame 2 and j 5 read entry 205.
        const MeshVertex& v = frames[frame * vertexCount + j];
        LodVertexNode& node = state.vertexNodes.emplace_back();
        node.x = v.x;
        node.y = v.y;
        node.z = v.z;
        node.index = static_cast<int32_t>(j);
        // The active list keeps raw pointers, so vertexNodes must not move its elements while it
        // grows.
        state.activeVertices.push_back(&node);
    }
}

// From the last triangle to the first: special faces in special-vertex indices, taken out of the list.
void splitSpecials(LodBuildState& state, std::vector<MeshTriangle>& triangles, Setup& setup,
                   LodCollapseResult& result) {
    std::vector<int32_t> specialOf(state.vertexNodes.size(), -1);
    std::vector<uint8_t> special(triangles.size(), 0);
    // The backward walk fixes the output order: with specials at 2 and 5, triangle 5 comes first
    // and its distinct corners get special indices from 0.
    for (size_t i = triangles.size(); i-- > 0;) {
        const MeshTriangle& triangle = triangles[i];
        if ((triangle.polyFlags & specialFlag) == 0) {
            // The mark is what saves a vertex from being dropped in renumberVertices, even when a
            // special triangle uses it too.
            for (const uint16_t vertex : triangle.vertex)
                state.vertexNodes[vertex].mark = usedByNormal;
            continue;
        }
        LodFace face;
        for (size_t corner = 0; corner < 3; ++corner) {
            int32_t& index = specialOf[triangle.vertex[corner]];
            if (index < 0) {
                index = static_cast<int32_t>(setup.specialVertices.size());
                setup.specialVertices.push_back(triangle.vertex[corner]);
            }
            face.wedge[corner] = static_cast<uint16_t>(index);
        }
        result.specialFaces.push_back(face);
        special[i] = 1;
    }
    // Compacts in place and keeps the order; kept never passes i, so no unread triangle is
    // overwritten.
    size_t kept = 0;
    for (size_t i = 0; i < triangles.size(); ++i)
        if (special[i] == 0)
            triangles[kept++] = triangles[i];
    triangles.resize(kept);
}

// Materials in order of first use; one wedge per distinct (vertex, s, t, material).
void makeFacesAndWedges(LodBuildState& state, const std::vector<MeshTriangle>& triangles, Setup& setup,
                        LodCollapseResult& result) {
    std::unordered_map<uint64_t, uint16_t> materialOf;
    std::unordered_map<uint64_t, uint16_t> wedgeOf;
    for (const MeshTriangle& triangle : triangles) {
        // The cast to 32 bits stops a negative texture index from spreading its sign into the
        // flags half.
        const uint64_t pair =
            (static_cast<uint64_t>(triangle.polyFlags) << 32) | static_cast<uint32_t>(triangle.textureIndex);
        const auto [material, newMaterial] =
            materialOf.try_emplace(pair, static_cast<uint16_t>(result.materials.size()));
        if (newMaterial)
            result.materials.push_back({triangle.polyFlags, triangle.textureIndex});
        state.faceLevels.push_back(noLevel);
        LodFace face;
        face.material = material->second;
        for (size_t corner = 0; corner < 3; ++corner) {
            const uint8_t s = triangle.texCoords[corner][0];
            const uint8_t t = triangle.texCoords[corner][1];
            // Material 1, vertex 2, t 3 and s 4 give 0x100020304. The guard counts the same keys
            // beforehand, so the wedge numbers fit 16 bits.
            const uint64_t key = (static_cast<uint64_t>(face.material) << 32) |
                                 (static_cast<uint64_t>(triangle.vertex[corner]) << 16) |
                                 (static_cast<uint64_t>(t) << 8) | s;
            const auto [wedge, newWedge] =
                wedgeOf.try_emplace(key, static_cast<uint16_t>(setup.wedges.size()));
            if (newWedge)
                setup.wedges.push_back({triangle.vertex[corner], s, t});
            face.wedge[corner] = wedge->second;
        }
        setup.faces.push_back(face);
    }
}

// With special triangles, vertices no normal triangle uses are dropped. The rest are numbered by their
// place in the active list, which keeps their input index beside it.
void renumberVertices(LodBuildState& state, bool hasSpecials, Setup& setup) {
    // Without specials even unused vertices stay, which is how the guard counts them.
    if (hasSpecials)
        std::erase_if(state.activeVertices, [](const LodVertexNode* v) { return v->mark == 0; });
    setup.renumbered.assign(state.vertexNodes.size(), -1);
    for (size_t i = 0; i < state.activeVertices.size(); ++i) {
        LodVertexNode& vertex = *state.activeVertices[i];
        // Must read the input index before it is overwritten below. If vertex 1 of 4 is dropped,
        // inputIndex becomes {0, 2, 3} and renumbered {0, -1, 1, 2}.
        state.inputIndex.push_back(vertex.index);
        setup.renumbered[static_cast<size_t>(vertex.index)] = static_cast<int32_t>(i);
        vertex.index = static_cast<int32_t>(i);
    }
    // Wedges come from normal triangles only, whose vertices are all marked, so no −1 is met here.
    for (LodWedge& wedge : setup.wedges)
        wedge.vertex = static_cast<uint16_t>(setup.renumbered[wedge.vertex]);
}

void linkTriangles(LodBuildState& state, const Setup& setup) {
    for (const LodWedge& wedge : setup.wedges) {
        const auto wedgeIndex = static_cast<int32_t>(state.wedgeRecords.size());
        // One live record per wedge, at the wedge's own index; texU goes in the low byte, so U 4
        // and V 3 pack to 0x0304.
        state.wedgeRecords.push_back(
            {wedgeIndex, wedge.vertex, static_cast<uint16_t>(wedge.texU | (wedge.texV << 8))});
    }
    for (size_t f = 0; f < setup.faces.size(); ++f) {
        const LodFace& face = setup.faces[f];
        LodTriangleNode& triangle = state.triangleNodes.emplace_back();
        triangle.index = static_cast<int32_t>(f);
        triangle.material = face.material;
        for (size_t corner = 0; corner < 3; ++corner) {
            LodWedgeRecord& record = state.wedgeRecords[face.wedge[corner]];
            triangle.wedge[corner] = &record;
            // A renumbered vertex is its place in the active list only until the first collapse
            // shortens that list.
            triangle.vertex[corner] = state.activeVertices[static_cast<size_t>(record.vertex)];
        }
        const auto& v = triangle.vertex;
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
            continue; // no face: its level stays "none" and it is dropped at the end
        lodTriangleNormal(triangle);
        // triangles and wedges are parallel lists that unlinkTriangle erases at the same position,
        // so a wedge shared by two triangles is listed twice. Neighbours are listed once, in an
        // order that decides cost ties.
        for (size_t k = 0; k < 3; ++k) {
            v[k]->triangles.push_back(&triangle);
            v[k]->wedges.push_back(triangle.wedge[k]);
            for (size_t other = 0; other < 3; ++other)
                if (other != k && std::find(v[k]->neighbours.begin(), v[k]->neighbours.end(), v[other]) ==
                                      v[k]->neighbours.end())
                    v[k]->neighbours.push_back(v[other]);
        }
    }
}

// Faces never linked are dropped with their levels; the others take the final wedge numbers.
void finishFaces(const LodBuildState& state, Setup& setup, const std::vector<uint16_t>& finalNumber,
                 LodCollapseResult& result) {
    for (size_t f = 0; f < setup.faces.size(); ++f) {
        if (state.faceLevels[f] == noLevel)
            continue;
        LodFace face = setup.faces[f];
        // Maps the wedge numbers given by makeFacesAndWedges to places in result.wedges.
        for (uint16_t& wedge : face.wedge)
            wedge = finalNumber[wedge];
        result.faces.push_back(face);
        result.faceLevels.push_back(state.faceLevels[f]);
    }
}

// Special vertices first, then the model vertices by collapse position; triangles refer to model copies.
void orderVertices(const LodBuildState& state, const Setup& setup, const LodCollapseOrder& order,
                   std::span<const MeshVertex> frames, size_t vertexCount, size_t frameCount,
                   std::vector<MeshTriangle>& triangles, LodCollapseResult& result) {
    // With specials {7, 3}, inputIndex {0, 2} and vertexAt {1, 0} this becomes {7, 3, 2, 0}, and
    // every frame is written in that order.
    std::vector<int32_t> outputInput(setup.specialVertices);
    for (const int32_t vertex : order.vertexAt)
        outputInput.push_back(state.inputIndex[static_cast<size_t>(vertex)]);
    result.frameVertices.reserve(frameCount * outputInput.size());
    for (size_t frame = 0; frame < frameCount; ++frame)
        for (const int32_t input : outputInput)
            result.frameVertices.push_back(frames[frame * vertexCount + static_cast<size_t>(input)]);
    const size_t specialCount = setup.specialVertices.size();
    // Goes from input index to active place to collapse position, then past the specials. In the
    // example above, input 2 has place 1 and position 0, so it becomes 2.
    for (MeshTriangle& triangle : triangles)
        for (uint16_t& vertex : triangle.vertex)
            vertex = static_cast<uint16_t>(
                specialCount +
                static_cast<size_t>(order.positionOf[static_cast<size_t>(setup.renumbered[vertex])]));
    // Still holds the triangles with repeated corners that result.faces leaves out, so the two
    // lists need not match by index.
    result.triangles = std::move(triangles);
    result.specialVertexCount = static_cast<int32_t>(specialCount);
    result.modelVertexCount = static_cast<int32_t>(order.vertexAt.size());
    result.vertexCount = result.specialVertexCount + result.modelVertexCount;
}

} // namespace

// Returns no value and sets failure when the input is rejected or the wedges outgrow 16 bits. The
// caller's triangles are edited in place, also when the wedge limit fails at the end.
std::optional<LodCollapseResult> buildLodCollapse(std::vector<MeshTriangle>& triangles,
                                                  std::span<const MeshVertex> frames, int32_t vertexCount,
                                                  int32_t frameCount, const LodCollapseOptions& options,
                                                  LodCollapseCheck* check, std::string& failure) {
    // Has to come first: the steps below index by vertex and narrow to 16 bits without checks of
    // their own.
    failure = lodCollapseInputFault(triangles, frames, vertexCount, frameCount, options);
    if (!failure.empty())
        return std::nullopt;
    const auto vertices = static_cast<size_t>(vertexCount);
    // Cleared before wedges are made, so that they differ only by vertex and material, as the
    // guard counted them.
    if (options.lodNoTex != 0)
        for (MeshTriangle& triangle : triangles)
            triangle.texCoords = {};

    LodBuildState state;
    state.style = options.lodStyle;
    LodCollapseResult result;
    Setup setup;
    if (vertices > 0)
        makeVertexNodes(state, frames, vertices, static_cast<size_t>(options.lodFrame));
    splitSpecials(state, triangles, setup, result);
    makeFacesAndWedges(state, triangles, setup, result);
    renumberVertices(state, !setup.specialVertices.empty(), setup);
    linkTriangles(state, setup);
    // lodVertexCost looks up polyFlags here by material index, so this precedes the first cost.
    state.materials = result.materials;
    // Needs every link and normal in place. Later, lodCollapseVertex refreshes only the former
    // neighbours of the vertex it removes.
    for (LodVertexNode* vertex : state.activeVertices)
        lodVertexCost(state, *vertex);

    const LodCollapseOrder order = runLodCollapses(state, check);
    result.collapseTargets = order.targets;
    std::vector<uint16_t> finalNumber;
    // Can fail although the input passed, because collapses save old wedge contents that may count
    // as further wedges.
    if (!orderLodWedges(state, order, setup.wedges.size(), result, finalNumber)) {
        failure = "too many wedges";
        return std::nullopt;
    }
    finishFaces(state, setup, finalNumber, result);
    orderVertices(state, setup, order, frames, vertices, static_cast<size_t>(frameCount), triangles, result);
    return result;
}

} // namespace hv::compiler
