#include "geometry/Csg.h"

#include "core/StopSignals.h"
#include "geometry/BspBounds.h"
#include "geometry/BspModel.h"
#include "geometry/CoplanarMerge.h"
#include "geometry/ModelTree.h"
#include "geometry/PointGrid.h"
#include "geometry/PolyBounds.h"
#include "geometry/PolyFlags.h"
#include "geometry/WorldExtent.h"

#include <cmath>

namespace hv {

namespace {

// Every operation but add loses the non-solid and semi-solid bits.
constexpr uint32_t nonAddMask = 0xFFFFFFD7u;
// A base farther than this from the plane of vertex 0 is moved onto it.
constexpr float basePlaneBand = 1e-4f;

bool isSolidCall(uint32_t polyFlags) {
    return (polyFlags & PolyFlags::NotSolidOrSemisolid) == 0;
}

// The temporary model of one call: the brush in world space with its own tree, empty space outside.
struct BrushTree {
    BspModel model;
    std::vector<Poly> polys;
    Sphere sphere;

    void build(BuildContext& context) {
        model.rootOutside = 1;
        buildBsp(context, model, &polys, Lame, 0, Fresh);
        Box box;
        polysBounds(&polys, box, sphere);
    }
};

// Gives each temporary poly's copy the level surface of its link group: the group's first poly takes the
// level's next surface index and writes it back; later polys of the group read it.
void filterIntoLevel(BuildContext& build, std::vector<Poly>& temp, BspModel& level, FilterCallback callback) {
    for (size_t i = 0; i < temp.size(); ++i) {
        throwIfStopRequested();
        Poly copy = temp[i];
        copy.polyFlags &= PolyFlags::NoSplitMark;
        const int32_t link = temp[i].link;
        if (link == static_cast<int32_t>(i))
            copy.link = static_cast<int32_t>(level.surfs.size());
        else
            copy.link = temp[static_cast<size_t>(link)].link;
        // Written back for every poly, so a link naming a poly that itself names an earlier one still
        // reaches the group's surface.
        temp[i].link = copy.link;
        filterPolyFromRoot(build, callback, level, copy);
    }
}

// Each link of polys[from, to) becomes the index of the first poly of that range with the same link,
// walking from the last poly down; polys[from] gets `from`.
void renumberLinks(std::vector<Poly>& polys, size_t from, size_t to) {
    if (from >= to)
        return;
    for (size_t i = to - 1; i > from; --i) {
        int32_t first = static_cast<int32_t>(i);
        for (size_t j = from; j < i; ++j)
            if (polys[j].link == polys[i].link) {
                first = static_cast<int32_t>(j);
                break;
            }
        polys[i].link = first;
    }
    polys[from].link = static_cast<int32_t>(from);
}

// Gives the build's point and vector searches their grids for one CSG step: the step only appends to its
// pools (the level's and its brush tree's). A run's grids go on to the next step with the level's alone.
class CsgPoolSearchScope {
public:
    CsgPoolSearchScope(BuildContext& build, const BspModel& level)
        : build_(build), level_(level), outer_(build.poolSearch) {
        if (outer_ == nullptr)
            build_.poolSearch = &search_;
    }
    ~CsgPoolSearchScope() {
        if (outer_ != nullptr)
            outer_->endStep(level_);
        build_.poolSearch = outer_;
    }
    CsgPoolSearchScope(const CsgPoolSearchScope&) = delete;
    CsgPoolSearchScope& operator=(const CsgPoolSearchScope&) = delete;

private:
    BuildContext& build_;
    const BspModel& level_;
    PoolSearch* outer_;
    PoolSearch search_;
};

int32_t addOrSubtract(BuildContext& build, std::vector<Poly>& temp, BspModel& level, uint32_t polyFlags,
                      int32_t operation, bool buildBounds) {
    filterIntoLevel(build, temp, level, operation == CsgAdd ? csgAddFilter : csgSubtractFilter);
    if (level.nodes.empty()) {
        if (buildBounds)
            hv::buildBounds(level);
        return static_cast<int32_t>(build.discardCount + 1);
    }
    if (isSolidCall(polyFlags)) {
        BrushTree tree;
        tree.polys = temp;
        tree.build(build);
        csgLevelAgainstBrush(build, level, tree.model, operation, 0, tree.sphere);
    }
    cleanupTree(level);
    if (buildBounds)
        hv::buildBounds(level);
    return static_cast<int32_t>(build.discardCount + 1);
}

int32_t intersect(BuildContext& build, const CsgBrushInput& brush, std::vector<Poly>& temp, BspModel& level,
                  uint32_t polyFlags, int32_t operation, CsgBrushModel target) {
    emptyModel(*target.model, true, target.polys);
    std::vector<Poly>& out = *target.polys;
    build.csgFilter.target = target.model;
    build.csgFilter.targetPolys = target.polys;
    const FilterCallback callback = operation == CsgIntersect ? csgIntersectFilter : csgDeintersectFilter;
    for (const Poly& poly : temp) {
        throwIfStopRequested();
        filterPolyFromRoot(build, callback, level, poly);
    }
    const size_t n = out.size();
    if (!level.nodes.empty() && isSolidCall(polyFlags)) {
        BrushTree tree;
        tree.polys = temp;
        tree.build(build);
        csgLevelAgainstBrush(build, level, tree.model, operation, 0, tree.sphere);
    }
    renumberLinks(out, 0, n);
    renumberLinks(out, n, out.size());
    target.model->linked = 1;
    for (size_t i = 0; i < out.size(); ++i) {
        Poly& p = out[i];
        p.transform(brush.toLocal, brush.location, brush.prePivot, brush.orientation);
        p.fix();
        p.brushPoly = static_cast<int32_t>(i);
        p.actor = nullptr;
    }
    mergeCoplanars(target.polys, true, false);
    return static_cast<int32_t>(build.discardCount + 1);
}

} // namespace

CsgStepRun::CsgStepRun(BuildContext& build) : build_(build) {
    if (build_.poolSearch == nullptr) {
        search_ = std::make_unique<PoolSearch>();
        build_.poolSearch = search_.get();
    }
}

CsgStepRun::~CsgStepRun() {
    if (search_ != nullptr)
        build_.poolSearch = nullptr;
}

std::vector<Poly> csgPrepareBrush(const CsgBrushInput& brush, uint32_t polyFlags, int32_t operation) {
    const uint32_t mask = operation == CsgAdd ? 0xFFFFFFFFu : nonAddMask;
    std::vector<Poly> temp;
    if (brush.polys == nullptr)
        return temp;
    const int32_t count = static_cast<int32_t>(brush.polys->size());
    for (int32_t i = 0; i < count; ++i) {
        Poly copy = (*brush.polys)[static_cast<size_t>(i)];
        copy.polyFlags = (polyFlags | copy.polyFlags) & mask;
        copy.actor = brush.actor;
        copy.brushPoly = i;
        // A link naming a later poly or none in the list starts a group of its own.
        if (copy.link < 0 || copy.link > i || copy.link >= count)
            copy.link = i;
        copy.transform(brush.toWorld, brush.prePivot, brush.location, brush.orientation);
        if (!copy.vertices.empty()) {
            const float v = dot(copy.vertices[0] - copy.base, copy.normal);
            if (std::fabs(v) > basePlaneBand)
                copy.base = copy.base + copy.normal * v;
        }
        if (copy.texture == nullptr)
            copy.texture = brush.texture;
        temp.push_back(std::move(copy));
    }
    return temp;
}

bool csgInsideWorld(const std::vector<Poly>& prepared) {
    for (const Poly& poly : prepared) {
        for (const Vector& vertex : poly.vertices) {
            if (!isInsideWorld(vertex))
                return false;
        }
    }
    return true;
}

int32_t csgBrushPolys(BuildContext& build, const CsgBrushInput& brush, BspModel& level, uint32_t polyFlags,
                      int32_t operation, bool buildBounds, CsgBrushModel brushModel) {
    build.discardCount = 0;
    if (operation < CsgAdd || operation > CsgDeintersect)
        return 0;
    // A zero or undefined scale factor leaves no inverse frame: normals and planes would be NaN.
    if (!(brush.orientation != 0.0f))
        return 0;
    const bool intersecting = operation == CsgIntersect || operation == CsgDeintersect;
    if (intersecting && (brushModel.model == nullptr || brushModel.polys == nullptr))
        return 0;
    std::vector<Poly> temp = csgPrepareBrush(brush, polyFlags, operation);
    if (!csgInsideWorld(temp))
        return 0;
    const CsgPoolSearchScope grids(build, level);
    if (intersecting)
        return intersect(build, brush, temp, level, polyFlags, operation, brushModel);
    return addOrSubtract(build, temp, level, polyFlags, operation, buildBounds);
}

} // namespace hv
