#include "geometry/BspBuild.h"

#include "core/StopSignals.h"
#include "geometry/BspBounds.h"
#include "geometry/BspModel.h"
#include "geometry/ModelRefresh.h"
#include "geometry/ModelTree.h"
#include "geometry/PolyFlags.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace hv {

namespace {

// A split half above this many vertices is cut in two before it is built further.
constexpr size_t maxHalfVertices = 13;
// A zone-portal candidate counts each split it makes this many times.
constexpr int32_t portalSplitWeight = 16;

size_t samplingStep(BspSplitMode mode, size_t n) {
    if (mode == Optimal)
        return 1;
    if (mode == Good)
        return n > 39 ? n / 20 : 1;
    return n > 7 ? n / 4 : 1;
}

// The box of a poly's vertices, to sort most polys to a side of a splitter without reading them.
struct VertexBox {
    float low[3];
    float high[3];
};

// Every poly of a build, split halves appended, with what sorting it needs in arrays of their own: its box,
// and whether it is solid. The lists of the tree's levels hold indices into these, so that sorting a long
// list to the sides of a splitter reads little memory: the indices, the boxes and the flags, which stay in
// the cache where the polys and their vertex blocks would not.
struct BuildPolys {
    std::vector<Poly*> polys;
    std::vector<VertexBox> boxes;
    std::vector<uint8_t> solid;
};
using PolyList = std::vector<uint32_t>;

VertexBox vertexBoxOf(const Poly& poly) {
    // An empty poly gets a NaN box, which settles nothing.
    VertexBox box{{NAN, NAN, NAN}, {NAN, NAN, NAN}};
    if (poly.vertices.empty())
        return box;
    const Vector& first = poly.vertices.front();
    box = {{first.x, first.y, first.z}, {first.x, first.y, first.z}};
    for (const Vector& v : poly.vertices) {
        const float c[3] = {v.x, v.y, v.z};
        for (int i = 0; i < 3; ++i) {
            box.low[i] = std::min(box.low[i], c[i]);
            box.high[i] = std::max(box.high[i], c[i]);
        }
    }
    return box;
}

uint32_t addBuildPoly(BuildPolys& all, Poly* poly) {
    all.polys.push_back(poly);
    all.boxes.push_back(vertexBoxOf(*poly));
    all.solid.push_back((poly->polyFlags & PolyFlags::NotSolidOrSemisolid) == 0);
    return static_cast<uint32_t>(all.polys.size() - 1);
}

// The side splitWithPlane gives a poly inside `box` when the box alone settles it: every vertex farther than
// the split band in front of the plane or behind it, by more than the float rounding of the vertex's
// distance can move it. SplitBoth when the box does not settle it.
SplitResult settledSide(const VertexBox& box, const Poly& splitter) {
    const float base[3] = {splitter.base.x, splitter.base.y, splitter.base.z};
    const float normal[3] = {splitter.normal.x, splitter.normal.y, splitter.normal.z};
    double lowest = 0;
    double highest = 0;
    double scale = 1;
    for (int i = 0; i < 3; ++i) {
        const double n = normal[i];
        const double a = n * (static_cast<double>(box.low[i]) - base[i]);
        const double b = n * (static_cast<double>(box.high[i]) - base[i]);
        lowest += std::min(a, b);
        highest += std::max(a, b);
        scale += std::fabs(n) * (std::max(std::fabs(box.low[i]), std::fabs(box.high[i])) + std::fabs(base[i]));
    }
    // Far above the rounding of a float distance of three products: a few units in the last place of
    // `scale`. NaN or infinite boxes and planes fail both tests.
    const double rounding = 1e-6 * scale;
    const double band = tolerance::splitBand;
    if (highest + rounding < -band)
        return SplitBack;
    if (lowest - rounding > band)
        return SplitFront;
    return SplitBoth;
}

float splitterScore(const BuildPolys& all, const PolyList& list, size_t candidate, size_t step, int32_t balance) {
    const Poly& splitter = *all.polys[list[candidate]];
    const Plane plane{splitter.normal.x, splitter.normal.y, splitter.normal.z, dot(splitter.normal, splitter.base)};
    const int32_t splitWeight = (splitter.polyFlags & PolyFlags::ZonePortal) ? portalSplitWeight : 1;
    int32_t front = 0;
    int32_t back = 0;
    int32_t splits = 0;
    for (size_t k = 0; k < list.size(); k += step) {
        if (k == candidate)
            continue;
        switch (all.polys[list[k]]->splitWithPlaneFast(plane, nullptr, nullptr)) {
        case SplitFront:
            ++front;
            break;
        case SplitBack:
            ++back;
            break;
        case SplitBoth:
            splits += splitWeight;
            break;
        case SplitCoplanar:
            break;
        }
    }
    // In 64 bits, so that a balance outside 0..100 cannot overflow.
    const int64_t weight = balance;
    return static_cast<float>(weight * std::abs(front - back) + (100 - weight) * splits);
}

size_t chooseSplitter(const BuildPolys& all, const PolyList& list, BspSplitMode mode, int32_t balance) {
    const size_t n = list.size();
    if (n == 1)
        return 0;
    const size_t step = samplingStep(mode, n);
    bool flaggedOnly = true;
    for (const uint32_t at : list)
        flaggedOnly = flaggedOnly && all.solid[at] == 0;
    auto acceptable = [&](uint32_t at) { return flaggedOnly || all.solid[at] != 0; };

    size_t best = 0;
    float bestScore = 0.0f;
    bool chosen = false;
    for (size_t block = 0; block < n; block += step) {
        for (size_t i = block; i < n && i < block + step; ++i) {
            if (!acceptable(list[i]))
                continue;
            const float score = splitterScore(all, list, i, step, balance);
            if (!chosen || score < bestScore) {
                best = i;
                bestScore = score;
                chosen = true;
            }
            break;
        }
    }
    return best;
}

// Stores a split half and appends it to `list`, cutting it in two first when it is too big.
void keepHalf(Poly&& half, PolyList& list, BuildPolys& all, FragmentStore& store) {
    Poly& stored = store.emplace_back(std::move(half));
    if (stored.vertices.size() > maxHalfVertices) {
        Poly& second = store.emplace_back();
        stored.splitInHalf(second);
        list.push_back(addBuildPoly(all, &stored));
        list.push_back(addBuildPoly(all, &second));
        return;
    }
    list.push_back(addBuildPoly(all, &stored));
}

void splitList(BuildContext& build, BspModel& model, int32_t parent, BspNodePlace place, const PolyList& list,
               BuildPolys& all, BspSplitMode mode, int32_t balance, BspBuildKind kind, FragmentStore& store) {
    if (list.empty())
        return;
    throwIfStopRequested();
    const size_t chosen = chooseSplitter(all, list, mode, balance);
    Poly& splitter = *all.polys[list[chosen]];
    const bool newSurfaces = kind == Fresh || kind == Append;
    if (newSurfaces)
        splitter.link = static_cast<int32_t>(model.surfs.size());
    const int32_t node = addNode(build, model, parent, place, 0, splitter);

    PolyList front;
    PolyList back;
    int32_t lastCoplanar = node;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i == chosen)
            continue;
        const uint32_t at = list[i];
        const SplitResult side = settledSide(all.boxes[at], splitter);
        if (side == SplitFront) {
            front.push_back(at);
            continue;
        }
        if (side == SplitBack) {
            back.push_back(at);
            continue;
        }
        Poly* poly = all.polys[at];
        Poly frontHalf;
        Poly backHalf;
        switch (poly->splitWithPlane(splitter.base, splitter.normal, &frontHalf, &backHalf)) {
        case SplitCoplanar:
            if (newSurfaces)
                poly->link = static_cast<int32_t>(model.surfs.size()) - 1;
            lastCoplanar = addNode(build, model, lastCoplanar, Coplanar, 0, *poly);
            break;
        case SplitFront:
            front.push_back(at);
            break;
        case SplitBack:
            back.push_back(at);
            break;
        case SplitBoth:
            keepHalf(std::move(frontHalf), front, all, store);
            keepHalf(std::move(backHalf), back, all, store);
            break;
        }
    }
    if (!front.empty())
        splitList(build, model, node, Front, front, all, mode, balance, kind, store);
    if (!back.empty())
        splitList(build, model, node, Back, back, all, mode, balance, kind, store);
}

} // namespace

void bspSplitPolyList(BuildContext& build, BspModel& model, int32_t parent, BspNodePlace place,
                      const std::vector<Poly*>& polys, BspSplitMode mode, int32_t balance, BspBuildKind kind,
                      FragmentStore& store) {
    BuildPolys all;
    PolyList list;
    list.reserve(polys.size());
    for (Poly* poly : polys)
        list.push_back(addBuildPoly(all, poly));
    splitList(build, model, parent, place, list, all, mode, balance, kind, store);
}

void buildBsp(BuildContext& build, BspModel& model, std::vector<Poly>* polys, BspSplitMode mode,
              int32_t balance, BspBuildKind kind) {
    if (kind == Fresh) {
        emptyModel(model, true);
    } else if (kind == Rebuild) {
        for (BspNode& node : model.nodes)
            node.vertexCount = 0;
        refresh(model, true);
        emptyModel(model, false);
    }
    if (polys == nullptr)
        return;
    std::vector<Poly*> list;
    for (Poly& poly : *polys) {
        if (!poly.vertices.empty())
            list.push_back(&poly);
    }
    if (list.empty())
        return;
    FragmentStore store;
    bspSplitPolyList(build, model, -1, Root, list, mode, balance, kind, store);
    if (kind == Rebuild) {
        refresh(model, true);
        buildBounds(model);
    }
}

} // namespace hv
