// The component cache of the edited brush and the picking of its components by their screen handles.
#include "editor/brushtools/BrushTools.h"
#include "editor/level/Document.h"

#include "brush/BrushFrame.h"
#include "brush/BrushGeometryKey.h"
#include "brush/BrushPolyRebuild.h"
#include "brush/BrushQueries.h"
#include "brush/RayHitPoly.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"

#include <algorithm>
#include <cmath>

namespace hv::editor {

namespace {

// Handles this far from the mouse, in pixels, are never picked.
constexpr float pickRadius = 10.0f;
// Handles this much farther than the nearest still count as overlapping it.
constexpr float overlapSlack = 3.0f;

// An empty component returns the sum as it was initialised, which avoids dividing by its size of
// zero.
Vector meanOf(const Component& component) {
    Vector sum;
    for (const Vector& p : component)
        sum = sum + p;
    return component.empty() ? sum : sum * (1.0f / static_cast<float>(component.size()));
}

} // namespace

// A component's place in the result is its index in the cache. Faces follow the model's poly list
// one to one, with their vertices copied in poly order. Object mode has no components.
std::vector<Component> brushComponents(const UModel& model, EditMode mode) {
    std::vector<Component> components;
    switch (mode) {
    case EditMode::Vertex:
        for (const Vector& v : brushUniqueVertices(model))
            components.push_back({v});
        break;
    case EditMode::Edge:
        for (const BrushEdge& e : brushUniqueEdges(model))
            components.push_back({e.first, e.second});
        break;
    case EditMode::Face:
        if (model.polys != nullptr)
            for (const Poly& poly : model.polys->polys)
                components.push_back(poly.vertices);
        break;
    case EditMode::Object:
        break;
    }
    return components;
}

// Returns a reference to the member, so a later call that rebuilds the cache replaces what the
// caller is looking at. The key is computed on each call, so code that edits the geometry doesn't
// have to report it here.
const ComponentCache& BrushTools::editComponents() {
    UObject* brush = document_.editBrush();
    const UModel* model = brush != nullptr ? brushModelOf(*brush) : nullptr;
    if (model == nullptr || model->polys == nullptr) {
        // Emptying the cache keeps the handles of the previous brush from being picked when there
        // is no usable model.
        componentCache_ = ComponentCache{};
        return componentCache_;
    }
    const uint64_t key = brushGeometryKey(*brush, *model);
    const auto mode = static_cast<int32_t>(editMode_);
    if (brush == componentCache_.brush && mode == componentCache_.mode && key == componentCache_.key)
        return componentCache_;

    ComponentCache cache;
    cache.brush = brush;
    cache.mode = mode;
    cache.key = key;
    cache.components = brushComponents(*model, editMode_);
    cache.centres.reserve(cache.components.size());
    // Keeps centres index for index with components, which pickComponent relies on. The mean is
    // taken in brush space and then transformed.
    for (const Component& component : cache.components)
        cache.centres.push_back(brushToWorld(*brush, meanOf(component)));
    cache.worldPolys = brushWorldPolys(*brush);
    componentCache_ = std::move(cache);
    ++componentCacheBuilds_;
    return componentCache_;
}

// Returns the components whose handles overlap under the mouse, nearest first, or nothing when
// none is within reach. Handles that can't be projected are passed over.
std::vector<Component> BrushTools::pickComponent(const WorldProjection& project, const ImVec2& point,
                                                 const std::optional<Vector>& eye) {
    const ComponentCache& cache = editComponents();
    std::vector<PickCandidate> kept;
    for (size_t i = 0; i < cache.centres.size(); ++i) {
        ImVec2 pixel;
        if (!project(cache.centres[i], pixel))
            continue;
        const float distance = std::hypot(pixel.x - point.x, pixel.y - point.y);
        // Written as a negation so that a NaN distance is dropped as well; a handle exactly 10
        // pixels away is out too.
        if (!(distance < pickRadius))
            continue;
        // Comes after the distance test because it goes over the brush's polys, and few handles
        // are near the mouse. Without an eye point no handle counts as hidden, so those behind
        // faces can be picked.
        if (eye && pointOccluded(cache.worldPolys, *eye, cache.centres[i]))
            continue;
        kept.push_back({distance, static_cast<int32_t>(i)});
    }
    // Handles at equal distance keep their component order, so repeated clicks see the same
    // sequence and nextPickCandidate can step through it.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const PickCandidate& a, const PickCandidate& b) { return a.distance < b.distance; });
    std::vector<Component> candidates;
    for (const PickCandidate& c : kept) {
        // The list is sorted, so the first handle beyond the slack ends the search. With handles
        // at 2, 4.5 and 5.5 pixels the limit is 5, and the first two are returned.
        if (c.distance > kept.front().distance + overlapSlack)
            break;
        candidates.push_back(cache.components[static_cast<size_t>(c.index)]);
    }
    return candidates;
}

// Clicking the same spot again steps through overlapping components. The candidates must not be
// empty, since the fallback is the nearest one.
Component BrushTools::nextPickCandidate(const std::vector<Component>& candidates) const {
    if (componentSelection_.size() == 1 && candidates.size() > 1) {
        const auto found = std::find_if(candidates.begin(), candidates.end(), [&](const Component& c) {
            return sameComponent(c, componentSelection_.front());
        });
        if (found != candidates.end())
            return candidates[static_cast<size_t>(found - candidates.begin() + 1) % candidates.size()];
    }
    return candidates.front();
}

} // namespace hv::editor
