/*
 * Fuses neighbouring coplanar polys of one link into larger ones and compacts the list.
 * mergeCoplanars gathers a group around each poly not yet flagged, in list order, and mergeGroup
 * tries its pairs until a pass joins nothing. A join moves the vertices into the earlier poly and
 * empties the later one; that emptiness makes later passes skip it and the compaction drop it.
 * Links stay old indices until the compaction is over, since grouping and remapping both compare
 * them.
 */
#include "geometry/CoplanarMerge.h"

#include "core/StopSignals.h"
#include "geometry/PolyFlags.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace hv {

namespace {

constexpr float planeBand = 0.001f;
// For unit normals this allows about 0.8 degrees between them.
constexpr float sameDirection = 0.9999f;
constexpr float textureAxisBand = 4e-4f;
constexpr float sharedVertexBand = 0.002f;
constexpr size_t maxMergedVertices = 16;

bool near(const Vector& a, const Vector& b, float band) {
    return std::fabs(a.x - b.x) < band && std::fabs(a.y - b.y) < band && std::fabs(a.z - b.z) < band;
}

bool joinsGroup(const Poly& h, const Poly& q, bool ignoreTextureAxes) {
    if (q.link != h.link)
        return false;
    const float d = dot(q.base - h.base, h.normal);
    // The negated form makes a NaN distance or dot product refuse the poly. Both tests are against
    // the group's head, so small differences can't add up from member to member.
    if (!(-planeBand < d && d < planeBand) || !(dot(h.normal, q.normal) > sameDirection))
        return false;
    return ignoreTextureAxes ||
           (near(h.textureU, q.textureU, textureAxisBand) && near(h.textureV, q.textureV, textureAxisBand));
}

// Joins v onto t along an edge they share in opposite directions; true when t took the joined polygon.
bool tryJoin(Poly& t, Poly& v) {
    const size_t nt = t.vertices.size(), nv = v.vertices.size();
    if (nt + nv > maxMergedVertices)
        return false;
    size_t l = nt, m = nv;
    for (size_t i = 0; i < nt && l == nt; ++i)
        for (size_t j = 0; j < nv; ++j)
            if (near(t.vertices[i], v.vertices[j], sharedVertexBand)) {
                l = i;
                m = j;
                break;
            }
    if (l == nt)
        return false;
    size_t start;
    // Polys facing the same way run along a shared edge in opposite directions, so t's next vertex
    // is compared with v's previous one.
    if (near(t.vertices[(l + 1) % nt], v.vertices[(m + nv - 1) % nv], sharedVertexBand)) {
        start = (l + 1) % nt;
    } else if (near(t.vertices[(l + nt - 1) % nt], v.vertices[(m + 1) % nv], sharedVertexBand)) {
        // Reached only when l is 0, since for a larger l the search would have found vertex l - 1
        // first. The shared edge runs from t's last vertex to its first.
        start = l;
        m = (m + 1) % nv;
    } else {
        return false;
    }
    // Works on a copy, so a refused join leaves both polys as they were.
    Poly joined = t;
    joined.vertices.clear();
    for (size_t k = 0; k < nt; ++k)
        joined.vertices.push_back(t.vertices[(start + k) % nt]);
    // Leaves out v's two ends of the shared edge, which t has supplied: two quads give 4 + 2 = 6
    // vertices before removeCollinears.
    for (size_t k = 1; k + 1 < nv; ++k)
        joined.vertices.push_back(v.vertices[(m + k) % nv]);
    if (!joined.removeCollinears() || joined.vertices.size() > maxMergedVertices)
        return false;
    t.vertices = std::move(joined.vertices);
    v.vertices.clear();
    return true;
}

void mergeGroup(std::vector<Poly>& polys, const std::vector<size_t>& group) {
    // A poly that has grown may now share an edge with one it failed to join before. The repeats
    // end because each join empties a poly.
    bool joinedAny = true;
    while (joinedAny) {
        joinedAny = false;
        for (size_t a = 0; a < group.size(); ++a) {
            Poly& t = polys[group[a]];
            if (t.vertices.empty())
                continue;
            for (size_t b = a + 1; b < group.size(); ++b) {
                Poly& v = polys[group[b]];
                if (!v.vertices.empty() && tryJoin(t, v))
                    joinedAny = true;
            }
        }
    }
}

// The indices of `polys` ordered by link, and in list order within a link.
std::vector<size_t> indicesByLink(const std::vector<Poly>& polys) {
    std::vector<size_t> order(polys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Stability matters: among equal links the earliest poly in the list must come first, as it
    // heads the group.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return polys[a].link < polys[b].link; });
    return order;
}

} // namespace

void mergeCoplanars(std::vector<Poly>* list, bool remapLinks, bool ignoreTextureAxes) {
    if (list == nullptr)
        return;
    std::vector<Poly>& polys = *list;
    // A flag left from an earlier call would keep its poly out of the grouping.
    for (Poly& p : polys)
        p.polyFlags &= ~PolyFlags::CoplanarGrouped;
    // Only polys of one link join a group: each poly looks through the later polys of its own link, in
    // list order, rather than through the whole rest of the list.
    const std::vector<size_t> byLink = indicesByLink(polys);
    std::vector<size_t> placeOf(polys.size());
    for (size_t k = 0; k < byLink.size(); ++k)
        placeOf[byLink[k]] = k;
    for (size_t h = 0; h < polys.size(); ++h) {
        if (polys[h].vertices.empty() || (polys[h].polyFlags & PolyFlags::CoplanarGrouped))
            continue;
        throwIfStopRequested();
        polys[h].polyFlags |= PolyFlags::CoplanarGrouped;
        std::vector<size_t> group{h};
        for (size_t k = placeOf[h] + 1; k < byLink.size() && polys[byLink[k]].link == polys[h].link; ++k) {
            const size_t q = byLink[k];
            if ((polys[q].polyFlags & PolyFlags::CoplanarGrouped) ||
                !joinsGroup(polys[h], polys[q], ignoreTextureAxes))
                continue;
            polys[q].polyFlags |= PolyFlags::CoplanarGrouped;
            group.push_back(q);
        }
        if (group.size() > 1)
            mergeGroup(polys, group);
    }

    // Compaction. A link naming a dropped poly goes to the first kept poly of the same link group: the
    // group's head can be a poly that was empty from the start.
    const size_t n = polys.size();
    std::vector<int32_t> newIndex(n, 0);
    std::vector<bool> dropped(n);
    std::vector<Poly> kept;
    for (size_t i = 0; i < n; ++i) {
        // Read before the move below, which takes the vertices away.
        dropped[i] = polys[i].vertices.empty();
        if (dropped[i])
            continue;
        newIndex[i] = static_cast<int32_t>(kept.size());
        kept.push_back(std::move(polys[i]));
    }
    if (remapLinks) {
        // Kept apart from the links because the search below compares old values. With polys 0 to
        // 3 and poly 1 dropped, link 3 becomes 2, while a link 1 shared by polys 2 and 3 becomes
        // 1, the new index of poly 2.
        std::vector<int32_t> remapped(kept.size());
        for (size_t k = 0; k < kept.size(); ++k) {
            const int32_t link = kept[k].link;
            remapped[k] = link;
            if (link < 0 || static_cast<size_t>(link) >= n)
                continue;
            if (!dropped[static_cast<size_t>(link)]) {
                remapped[k] = newIndex[static_cast<size_t>(link)];
                continue;
            }
            for (size_t first = 0; first < kept.size(); ++first)
                if (kept[first].link == link) {
                    remapped[k] = static_cast<int32_t>(first);
                    break;
                }
        }
        for (size_t k = 0; k < kept.size(); ++k)
            kept[k].link = remapped[k];
    }
    polys = std::move(kept);
}

} // namespace hv
