#pragma once

#include "brush/BuilderPoly.h"
#include "core/Name.h"
#include "core/Vector.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace hv {

class UObject;

// Thrown when a build would pass builderPolyLimit polys; its text is the message the builder entry
// points report, "The brush would have more than 1048576 polygons".
class BuilderPolyLimitError : public std::length_error {
public:
    explicit BuilderPolyLimitError(size_t limit);
};

// The most polys one build may make: 2^20 (a hollow 256 × 256 sphere has 131,072).
inline constexpr size_t maxBuilderPolys = size_t{1} << 20;
// The bound in force; tests lower it to reach the refusal cheaply.
size_t builderPolyLimit();
void setBuilderPolyLimit(size_t limit);

// What a native builder collects: finished vertices and polys, and one pending poly whose slots the
// builder fills in any order. Vertices are never shared: each flushed poly appends its own, so the
// indices of the polys count 0, 1, 2, ... in order.
struct BuilderGeometry {
    std::vector<Vector> vertices;
    std::vector<BuilderPoly> polys;
    std::vector<Vector> pending;
    Name pendingItemName;
    uint32_t pendingPolyFlags = 0;

    // Flushes the pending poly, then opens a new one of `count` zero slots with the item name and flags 0.
    // A negative count throws std::invalid_argument; a poly past the limit BuilderPolyLimitError.
    void beginPoly(const char* itemName, int32_t count);
    // Appends the pending poly (direction 1) when it has a slot; the item name and flags stay.
    void flushPoly();
    // Slot `slot` (counted from 1) = (radius·cos angle, radius·sin angle, z), each rounded with
    // roundBuilderCoordinate. A slot that does not exist throws std::out_of_range.
    void setPolarVertex(int32_t slot, double radius, double angle, double z);
    // Adds one poly of the points after dropping each point within 0.01 of the last one kept and then
    // trailing points within 0.01 of the first; with fewer than 3 left nothing happens (the pending poly
    // stays as it was). Otherwise it becomes the pending poly, every coordinate rounded.
    void addPoly(const char* itemName, const std::vector<Vector>& points, uint32_t polyFlags = 0);
    // Flushes and hands the output to finishBuilderBrush with the group and merge flag. On failure
    // `error` (when given) reads "The builder brush has no model", or "Bad parameters in brush builder"
    // when the geometry was refused. The lists are left as they are.
    bool finish(UObject* actor, const char* group, bool mergeCoplanars, std::string* error = nullptr);
};

} // namespace hv
