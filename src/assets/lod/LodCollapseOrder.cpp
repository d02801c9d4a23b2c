/*
 * Collapses the active vertices one by one until none is left, then builds the final wedge list
 * from the records this leaves behind. runLodCollapses hands out positions from the highest down,
 * and orderLodWedges needs the finished positions to sort the live and saved records together. A
 * check object, when given, can replace the choice of vertex with a prescribed sequence and
 * collects how far that departs from the lowest cost.
 */
#include "assets/lod/LodBuildSteps.h"
#include "assets/meshes/RecordQuicksort.h"

#include <limits>

namespace hv::compiler {
namespace {

// Vertex indices start at 0, so −1 cannot be mistaken for one.
constexpr int32_t noTarget = -1;

// The first vertex of the lowest cost in active-list order.
LodVertexNode* cheapest(const LodBuildState& state) {
    // The list must not be empty. The strict comparison below lets the earliest vertex win a tie,
    // so the list's order affects the result.
    LodVertexNode* best = state.activeVertices.front();
    for (LodVertexNode* vertex : state.activeVertices)
        if (vertex->cost < best->cost)
            best = vertex;
    return best;
}

// The vertex the sequence names for this step instead of the cheapest one. A step past the sequence's end
// or a vertex already gone counts as not cheapest and keeps the cheapest.
LodVertexNode* followSequence(const LodBuildState& state, LodCollapseCheck& check, size_t step,
                              LodVertexNode* x) {
    const std::vector<int32_t>& sequence = *check.sequence;
    if (step >= sequence.size()) {
        ++check.notCheapest;
        return x;
    }
    const int32_t wanted = sequence[step];
    LodVertexNode* named = nullptr;
    for (LodVertexNode* vertex : state.activeVertices)
        if (state.inputIndex[static_cast<size_t>(vertex->index)] == wanted) {
            // The sequence holds input indices, hence the lookup through inputIndex.
            named = vertex;
            break;
        }
    if (named == nullptr) {
        ++check.notCheapest;
        return x;
    }
    // A named vertex that ties with the cheapest is not counted.
    if (named->cost != x->cost)
        ++check.notCheapest;
    for (const LodVertexNode* vertex : state.activeVertices)
        if (vertex != named && vertex->cost == named->cost)
            check.tiePairs.push_back({wanted, state.inputIndex[static_cast<size_t>(vertex->index)]});
    return named;
}

} // namespace

// Collapsing vertices 0, 2, 1 in that order gives positionOf {2, 0, 1} and vertexAt {1, 2, 0}.
LodCollapseOrder runLodCollapses(LodBuildState& state, LodCollapseCheck* check) {
    const size_t modelCount = state.activeVertices.size();
    LodCollapseOrder order;
    order.positionOf.assign(modelCount, 0);
    order.vertexAt.assign(modelCount, 0);
    std::vector<int32_t> targetVertex(modelCount, noTarget);
    int32_t goneTargets = 0;
    for (size_t step = 0; !state.activeVertices.empty(); ++step) {
        LodVertexNode* x = cheapest(state);
        if (check != nullptr && check->sequence != nullptr)
            x = followSequence(state, *check, step, x);
        // Taken while x is still in the list, so the first collapse gets modelCount − 1 and the
        // last gets 0.
        const size_t position = state.activeVertices.size() - 1;
        if (x->target != nullptr && !x->target->alive)
            ++goneTargets;
        order.positionOf[static_cast<size_t>(x->index)] = static_cast<int32_t>(position);
        order.vertexAt[position] = x->index;
        // Kept as a vertex index, since a target still alive has no position yet.
        targetVertex[position] = x->target != nullptr ? x->target->index : noTarget;
        // Removes x from the active list, which is what ends the loop.
        lodCollapseVertex(state, *x, x->target);
    }
    if (check != nullptr)
        check->goneTargets = goneTargets;
    // Translated once all positions are known. In the example above, vertex 0 collapsing onto
    // vertex 2 gives targets[2] = 1; a vertex without a target gets 0.
    order.targets.resize(modelCount);
    for (size_t p = 0; p < modelCount; ++p)
        order.targets[p] =
            targetVertex[p] == noTarget
                ? 0
                : static_cast<uint16_t>(order.positionOf[static_cast<size_t>(targetVertex[p])]);
    return order;
}

// Returns false when the unique wedges exceed 65535; result.wedges is already filled by then.
bool orderLodWedges(const LodBuildState& state, const LodCollapseOrder& order, size_t wedgeCount,
                    LodCollapseResult& result, std::vector<uint16_t>& finalNumber) {
    // Every record ever held, the saved ones after the live ones, at its vertex's collapse position.
    std::vector<LodWedgeRecord> records(state.wedgeRecords.begin(), state.wedgeRecords.end());
    records.insert(records.end(), state.savedWedgeRecords.begin(), state.savedWedgeRecords.end());
    struct Keyed {
        int32_t record;
        uint32_t key;
    };
    std::vector<Keyed> sorted(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        // Position 3 with packed 0x0201 gives key 0x00030201, so records sort by position first
        // and then by V and U.
        records[i].vertex = order.positionOf[static_cast<size_t>(records[i].vertex)];
        sorted[i] = {static_cast<int32_t>(i),
                     (static_cast<uint32_t>(records[i].vertex) << 16) | records[i].packed};
    }
    // The order left among equal keys can show in wedgeCollapseTargets, where the last write wins,
    // so another sort could change the output.
    recordQuicksort(sorted.data(), sorted.size(), [](const Keyed& a, const Keyed& b) {
        return a.key < b.key ? -1 : (a.key > b.key ? 1 : 0);
    });

    // Equal keys share a unique wedge; a wedge's final number is that of its last record, the one with
    // its first content, whose vertex collapses earliest.
    std::vector<size_t> uniqueOf(sorted.size());
    result.wedges.clear();
    for (size_t k = 0; k < sorted.size(); ++k) {
        // Sorted keys 5, 5, 9 make two wedges and uniqueOf {0, 0, 1}.
        if (k == 0 || sorted[k].key != sorted[k - 1].key) {
            const LodWedgeRecord& record = records[static_cast<size_t>(sorted[k].record)];
            result.wedges.push_back({static_cast<uint16_t>(record.vertex),
                                     static_cast<uint8_t>(record.packed & 0xFF),
                                     static_cast<uint8_t>(record.packed >> 8)});
        }
        uniqueOf[k] = result.wedges.size() - 1;
    }
    // Tested before the unique indices are narrowed to 16 bits below.
    if (result.wedges.size() > std::numeric_limits<uint16_t>::max())
        return false;

    // A wedge with no earlier record to fall back on targets itself.
    result.wedgeCollapseTargets.resize(result.wedges.size());
    for (size_t u = 0; u < result.wedges.size(); ++u)
        result.wedgeCollapseTargets[u] = static_cast<uint16_t>(u);
    constexpr size_t notMet = std::numeric_limits<size_t>::max();
    std::vector<size_t> lastMet(wedgeCount, notMet);
    for (size_t k = 0; k < sorted.size(); ++k) {
        const size_t wedge = static_cast<size_t>(records[static_cast<size_t>(sorted[k].record)].wedge);
        // The walk runs up the positions, so the record met before is what the wedge turns into
        // after the collapse. A wedge met at unique 0 and then at unique 3 makes 3 target 0 and
        // ends with final number 3.
        if (lastMet[wedge] != notMet)
            result.wedgeCollapseTargets[uniqueOf[k]] = static_cast<uint16_t>(uniqueOf[lastMet[wedge]]);
        lastMet[wedge] = k;
    }
    finalNumber.assign(wedgeCount, 0);
    for (size_t wedge = 0; wedge < wedgeCount; ++wedge)
        if (lastMet[wedge] != notMet)
            finalNumber[wedge] = static_cast<uint16_t>(uniqueOf[lastMet[wedge]]);
    return true;
}

} // namespace hv::compiler
