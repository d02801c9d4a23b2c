#include "geometry/BspBuild.h"

#include "core/StopSignals.h"
#include "geometry/BspBounds.h"
#include "geometry/BspModel.h"
#include "geometry/ModelRefresh.h"
#include "geometry/ModelTree.h"
#include "geometry/PolyFlags.h"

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

float splitterScore(const std::vector<Poly*>& polys, size_t candidate, size_t step, int32_t balance) {
    const Poly& splitter = *polys[candidate];
    const Plane plane{splitter.normal.x, splitter.normal.y, splitter.normal.z, dot(splitter.normal, splitter.base)};
    const int32_t splitWeight = (splitter.polyFlags & PolyFlags::ZonePortal) ? portalSplitWeight : 1;
    int32_t front = 0;
    int32_t back = 0;
    int32_t splits = 0;
    for (size_t k = 0; k < polys.size(); k += step) {
        if (k == candidate)
            continue;
        switch (polys[k]->splitWithPlaneFast(plane, nullptr, nullptr)) {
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

size_t chooseSplitter(const std::vector<Poly*>& polys, BspSplitMode mode, int32_t balance) {
    const size_t n = polys.size();
    if (n == 1)
        return 0;
    const size_t step = samplingStep(mode, n);
    bool flaggedOnly = true;
    for (const Poly* poly : polys)
        flaggedOnly = flaggedOnly && (poly->polyFlags & PolyFlags::NotSolidOrSemisolid) != 0;
    auto acceptable = [&](const Poly* poly) {
        return flaggedOnly || (poly->polyFlags & PolyFlags::NotSolidOrSemisolid) == 0;
    };

    size_t best = 0;
    float bestScore = 0.0f;
    bool chosen = false;
    for (size_t block = 0; block < n; block += step) {
        for (size_t i = block; i < n && i < block + step; ++i) {
            if (!acceptable(polys[i]))
                continue;
            const float score = splitterScore(polys, i, step, balance);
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
void keepHalf(Poly&& half, std::vector<Poly*>& list, FragmentStore& store) {
    Poly& stored = store.emplace_back(std::move(half));
    list.push_back(&stored);
    if (stored.vertices.size() > maxHalfVertices) {
        Poly& second = store.emplace_back();
        stored.splitInHalf(second);
        list.push_back(&second);
    }
}

} // namespace

void bspSplitPolyList(BuildContext& build, BspModel& model, int32_t parent, BspNodePlace place,
                      const std::vector<Poly*>& polys, BspSplitMode mode, int32_t balance, BspBuildKind kind,
                      FragmentStore& store) {
    if (polys.empty())
        return;
    throwIfStopRequested();
    const size_t chosen = chooseSplitter(polys, mode, balance);
    Poly& splitter = *polys[chosen];
    const bool newSurfaces = kind == Fresh || kind == Append;
    if (newSurfaces)
        splitter.link = static_cast<int32_t>(model.surfs.size());
    const int32_t node = addNode(build, model, parent, place, 0, splitter);

    std::vector<Poly*> front;
    std::vector<Poly*> back;
    int32_t lastCoplanar = node;
    for (size_t i = 0; i < polys.size(); ++i) {
        if (i == chosen)
            continue;
        Poly* poly = polys[i];
        Poly frontHalf;
        Poly backHalf;
        switch (poly->splitWithPlane(splitter.base, splitter.normal, &frontHalf, &backHalf)) {
        case SplitCoplanar:
            if (newSurfaces)
                poly->link = static_cast<int32_t>(model.surfs.size()) - 1;
            lastCoplanar = addNode(build, model, lastCoplanar, Coplanar, 0, *poly);
            break;
        case SplitFront:
            front.push_back(poly);
            break;
        case SplitBack:
            back.push_back(poly);
            break;
        case SplitBoth:
            keepHalf(std::move(frontHalf), front, store);
            keepHalf(std::move(backHalf), back, store);
            break;
        }
    }
    if (!front.empty())
        bspSplitPolyList(build, model, node, Front, front, mode, balance, kind, store);
    if (!back.empty())
        bspSplitPolyList(build, model, node, Back, back, mode, balance, kind, store);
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
