/*
 * Builds the triangles to draw when a mesh is reduced to a vertex limit n. Faces that need a
 * higher limit are left out, and the corners of the rest are moved along the wedge collapse chain
 * when their vertex is not below n. With morphing on, texture coordinates also slide towards the
 * next wedge of the chain. All working state is local to the call, so nothing has to be reset
 * between calls.
 */
#include "package/resources/UMesh.h"

#include <cmath>

namespace hv {

namespace {

enum class WedgeState : uint8_t { Unresolved, Resolved, Dropped };

struct ResolvedWedge {
    uint16_t vertex = 0;
    uint8_t texU = 0;
    uint8_t texV = 0;
};

// Nearest integer, ties to even (the default rounding mode), kept as its low 8 bits; 0 for what no
// integer can hold.
uint8_t roundToByte(float value) {
    float rounded = std::nearbyint(value);
    // Written as a negated comparison so that NaN is caught too. In-range results wrap: 256
    // becomes 0 and -1 becomes 255.
    if (!(std::fabs(rounded) < 2147483648.0f))
        return 0;
    return static_cast<uint8_t>(static_cast<int64_t>(rounded));
}

} // namespace

void ULodMesh::buildLodFaces(int32_t n, bool morph, int32_t morphStart, const std::vector<float>& weights,
                             std::vector<MeshDrawTriangle>& out) const {
    out.clear();
    const size_t wedgeCount = wedges.size();
    std::vector<WedgeState> state(wedgeCount, WedgeState::Unresolved);
    std::vector<ResolvedWedge> resolved(wedgeCount);

    // Each wedge is resolved once per call; later faces sharing it reuse the result.
    auto resolve = [&](uint16_t index) -> bool {
        if (state[index] != WedgeState::Unresolved)
            return state[index] == WedgeState::Resolved;
        // Marked as dropped up front, so each early return below leaves the failure recorded and
        // other faces sharing the wedge are rejected without walking the chain again.
        state[index] = WedgeState::Dropped;
        size_t current = index;
        ResolvedWedge r{wedges[current].vertex, wedges[current].texU, wedges[current].texV};
        if (r.vertex >= n) {
            // Collapse chains may cycle: after as many steps as there are wedges, give up on the face.
            size_t steps = 0;
            // With n = 100, a wedge on vertex 120 that collapses to one on vertex 90 takes over
            // that wedge's vertex and texture coordinates. The walk also ends at a wedge past the
            // end of wedgeCollapse, which is used as it stands.
            while (current < wedgeCollapse.size()) {
                if (steps++ == wedgeCount)
                    return false;
                current = wedgeCollapse[current];
                if (current >= wedgeCount)
                    return false;
                r = {wedges[current].vertex, wedges[current].texU, wedges[current].texV};
                if (r.vertex < n)
                    break;
            }
        }
        // Uses the wedge reached by the walk, not the one the face named, so the blend starts from
        // the coordinates now in r.
        if (morph && r.vertex > morphStart && r.vertex < weights.size() && weights[r.vertex] != 0.0f &&
            current < wedgeCollapse.size()) {
            size_t next = wedgeCollapse[current];
            if (next != current && next < wedgeCount &&
                (wedges[next].texU != r.texU || wedges[next].texV != r.texV)) {
                const float weight = weights[r.vertex];
                // For example, from 10 towards 20 with weight 0.25 gives 12.5, which rounds to the
                // even 12.
                r.texU = roundToByte(static_cast<float>(wedges[next].texU - r.texU) * weight + r.texU);
                r.texV = roundToByte(static_cast<float>(wedges[next].texV - r.texV) * weight + r.texV);
            }
        }
        resolved[index] = r;
        state[index] = WedgeState::Resolved;
        return true;
    };

    for (size_t i = 0; i < faces.size(); ++i) {
        const LodFace& face = faces[i];
        // A face of level 50 appears from n = 50 upwards. Faces beyond the end of faceLevel are
        // not limited by n here.
        if (i < faceLevel.size() && n < faceLevel[i])
            continue;
        if (face.material >= materials.size())
            continue;
        MeshDrawTriangle draw;
        bool kept = true;
        for (size_t k = 0; k < 3 && kept; ++k) {
            uint16_t wedge = face.wedge[k];
            // The range test must come first because resolve indexes its arrays unchecked.
            kept = wedge < wedgeCount && resolve(wedge);
            if (!kept)
                break;
            const ResolvedWedge& r = resolved[wedge];
            // Remapping comes last: n, morphStart and weights all refer to the vertex number
            // before it.
            draw.vertex[k] = remapVertex(r.vertex);
            draw.texU[k] = r.texU;
            draw.texV[k] = r.texV;
        }
        // One unresolved corner discards the whole face.
        if (!kept)
            continue;
        draw.polyFlags = materials[face.material].polyFlags;
        draw.textureIndex = materials[face.material].textureIndex;
        out.push_back(draw);
    }
}

} // namespace hv
