/*
 * Collects the output of a native builder one poly at a time and hands the result to the brush. A
 * poly is opened with a fixed number of slots in pending, filled slot by slot, and moved into
 * vertices and polys only when the next one opens or finish runs, so both size limits are tested
 * at that moment and not while slots are filled. finish flushes first and can therefore throw
 * before the actor has been touched; a refusal by the finishing step comes back as false instead.
 */
#include "brush/BuilderGeometry.h"

#include "brush/BuilderRounding.h"
#include "brush/FinishBuilderBrush.h"

#include <cmath>
#include <limits>

namespace hv {

namespace {

size_t polyLimit = maxBuilderPolys;

constexpr size_t maxVertexIndex = static_cast<size_t>(std::numeric_limits<int32_t>::max());

} // namespace

BuilderPolyLimitError::BuilderPolyLimitError(size_t limit)
    : std::length_error("The brush would have more than " + std::to_string(limit) + " polygons") {}

size_t builderPolyLimit() {
    return polyLimit;
}
void setBuilderPolyLimit(size_t limit) {
    // The limit is read at each flush, so a new value also binds a geometry that is already partly
    // filled.
    polyLimit = limit;
}

void BuilderGeometry::beginPoly(const char* itemName, int32_t count) {
    if (count < 0)
        throw std::invalid_argument("a builder poly cannot have a negative slot count");
    // The old poly has to be moved out before assign overwrites its slots; if the flush throws,
    // that poly is still pending.
    flushPoly();
    pending.assign(static_cast<size_t>(count), Vector{});
    pendingItemName = Name(itemName);
    pendingPolyFlags = 0;
}

void BuilderGeometry::flushPoly() {
    if (pending.empty())
        return;
    if (polys.size() >= polyLimit)
        throw BuilderPolyLimitError(polyLimit);
    // Comparing with the room left avoids a sum that could wrap; a poly that fits keeps each new
    // index within int32_t.
    if (pending.size() > maxVertexIndex - vertices.size())
        throw std::length_error("builder vertex indices past 2^31");
    BuilderPoly poly;
    poly.indices.reserve(pending.size());
    for (const Vector& v : pending) {
        poly.indices.push_back(static_cast<int32_t>(vertices.size()));
        vertices.push_back(v);
    }
    poly.itemName = pendingItemName;
    poly.polyFlags = pendingPolyFlags;
    polys.push_back(std::move(poly));
    pending.clear();
}

void BuilderGeometry::setPolarVertex(int32_t slot, double radius, double angle, double z) {
    if (slot < 1 || static_cast<size_t>(slot) > pending.size())
        throw std::out_of_range("builder slot " + std::to_string(slot) + " does not exist");
    const double c = std::cos(angle), s = std::sin(angle);
    pending[static_cast<size_t>(slot - 1)] = {roundBuilderCoordinate(radius * c),
                                              roundBuilderCoordinate(radius * s), roundBuilderCoordinate(z)};
}

void BuilderGeometry::addPoly(const char* itemName, const std::vector<Vector>& points, uint32_t polyFlags) {
    constexpr float nearDistance = 0.01f;
    auto near = [](const Vector& a, const Vector& b) { return std::sqrt(sizeSquared(a - b)) <= nearDistance; };
    std::vector<Vector> kept;
    kept.reserve(points.size());
    for (const Vector& p : points)
        if (kept.empty() || !near(p, kept.back()))
            kept.push_back(p);
    // The loop closes by itself, so a last point that repeats the first would add an edge of
    // almost no length.
    while (kept.size() > 1 && near(kept.back(), kept.front()))
        kept.pop_back();
    if (kept.size() < 3)
        return;
    if (kept.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("a builder poly of more than 2^31 corners");
    beginPoly(itemName, static_cast<int32_t>(kept.size()));
    // beginPoly clears the flags, so they are set after it.
    pendingPolyFlags = polyFlags;
    for (size_t i = 0; i < kept.size(); ++i)
        pending[i] = {roundBuilderCoordinate(kept[i].x), roundBuilderCoordinate(kept[i].y),
                      roundBuilderCoordinate(kept[i].z)};
}

bool BuilderGeometry::finish(UObject* actor, const char* group, bool mergeCoplanars, std::string* error) {
    flushPoly();
    BuilderRefusal why = BuilderRefusal::None;
    if (finishBuilderBrush(actor, vertices, polys, Name(group), mergeCoplanars, &why))
        return true;
    if (error != nullptr)
        *error = why == BuilderRefusal::NoModel ? "The builder brush has no model"
                                                : "Bad parameters in brush builder";
    return false;
}

} // namespace hv
