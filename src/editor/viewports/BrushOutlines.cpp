// World-space outlines of brush actors, their cache and their wire colours.
#include "editor/viewports/BrushOutlines.h"
#include "editor/level/Document.h"
#include "editor/viewports/Viewports.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "core/VectorMath.h"
#include "package/ExportObjects.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

namespace hv::editor {

namespace {

// Turns a brush actor's polygons into world-space line segments, stores them per actor and chooses
// the colour they are drawn in. cachedBrushEdges calls brushPolygons on a cache miss, and on every
// call for the primary selection, so edits to that brush show at once. Other brushes keep their
// stored outline until forgetBrushOutline drops it, so code that changes one must call that.
Vector timesEach(const Vector& a, const Vector& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

} // namespace

std::vector<WorldSegment> Viewports::brushPolygons(UObject* actor) {
    std::vector<WorldSegment> segments;
    UModel* model = actor ? brushModelOf(*actor) : nullptr;
    if (model == nullptr)
        return segments;
    // The model and its polygons are queued and the queue is flushed before any vertices are read.
    preloadObject(model);
    preloadObject(model->polys);
    flushLoadQueue();
    if (model->polys == nullptr)
        return segments;
    const Vector location = scriptValueAt<Vector>(*actor, offsets::Actor::Location);
    const Rotator rotation = scriptValueAt<Rotator>(*actor, offsets::Actor::Rotation);
    const Vector pivot = scriptValueAt<Vector>(*actor, offsets::Actor::PrePivot);
    const Vector mainScale = scaleProperty(*actor, offsets::Brush::MainScale).scale;
    const Vector postScale = scaleProperty(*actor, offsets::Brush::PostScale).scale;
    // The order matters: pivot, main scale, rotation, post scale, location. With vertex x 10,
    // pivot x 2, main scale 2, no rotation, post scale 1 and location x 100, the result is (10 -
    // 2) * 2 + 100 = 116.
    auto toWorld = [&](const Vector& v) {
        return location + timesEach(postScale, rotateVector(timesEach(mainScale, v - pivot), rotation));
    };
    for (const Poly& poly : model->polys->polys) {
        const size_t count = poly.vertices.size();
        // The modulo closes the loop: four vertices give four segments, the last from vertex 3
        // back to 0.
        for (size_t i = 0; i < count; ++i)
            segments.push_back({toWorld(poly.vertices[i]), toWorld(poly.vertices[(i + 1) % count])});
    }
    return segments;
}

// The reference points into the cache, so it must not be used after forgetBrushOutline has removed
// the entry.
const std::vector<WorldSegment>& Viewports::cachedBrushEdges(UObject* actor) {
    auto cached = brushEdgeCache_.find(actor);
    if (cached != brushEdgeCache_.end() && actor != document_.selection().primary())
        return cached->second;
    return brushEdgeCache_[actor] = brushPolygons(actor);
}

// A null actor empties the whole cache.
void Viewports::forgetBrushOutline(UObject* actor) {
    if (actor)
        brushEdgeCache_.erase(actor);
    else
        brushEdgeCache_.clear();
}

// The actor must be non-null and a brush, because CsgOper is read from it without a check.
ImU32 brushColour(const Document& document, UObject* actor) {
    if (actor->isA(Name("Mover")))
        return moverBrushColour;
    if (actor == document.builderBrush())
        return builderBrushColour;
    if (scriptValueAt<uint8_t>(*actor, offsets::Brush::CsgOper) == 2)
        return subtractiveBrushColour;
    return solidBrushColour;
}

} // namespace hv::editor
