/*
 * Reads and writes the placement of a brush actor and carries points between brush and world
 * space. Forward mapping takes its matrix from brushCoords; the way back builds an inverse from
 * the two scale records and the rotation, with replacement factors where no inverse exists. The
 * pivot functions shift Location and PrePivot together so that the brush stays in place, and
 * applyBrushTransform bakes the linear part into the polys before resetting it.
 */
#include "brush/BrushFrame.h"

#include "brush/FiniteVector.h"
#include "core/ScriptValues.h"
#include "package/resources/ModelPolys.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

#include <cmath>
#include <limits>

namespace hv {

namespace {

// Member offsets of the script struct Scale.
constexpr uint64_t sheerRateOffset = 12;
// The three floats of the factors fill bytes 0 to 11 and the sheer rate bytes 12 to 15, which puts
// the axis at 16.
constexpr uint64_t sheerAxisOffset = 16;

bool usableFactor(float f) {
    return std::isfinite(f) && f != 0.0f;
}

bool invertibleScale(const Scale& s) {
    return usableFactor(s.scale.x) && usableFactor(s.scale.y) && usableFactor(s.scale.z) &&
           std::isfinite(s.sheerRate);
}

// A record whose inverse exists everywhere: dividing by an infinite factor gives the 0 that a zero or
// non-finite factor's component is given, and a non-finite sheer is dropped.
Scale invertibleStandIn(Scale s) {
    // With the infinite factor a component of 5 becomes 5 / inf = 0, where dividing by the
    // original 0 would give infinity.
    const auto factor = [](float f) { return usableFactor(f) ? f : std::numeric_limits<float>::infinity(); };
    s.scale = {factor(s.scale.x), factor(s.scale.y), factor(s.scale.z)};
    if (!std::isfinite(s.sheerRate))
        s.sheerRate = 0.0f;
    return s;
}

// Works per component, so a good one survives beside a bad one: (NaN, 3, inf) becomes (0, 3, 0).
Vector finiteOrZero(const Vector& v) {
    const auto c = [](float f) { return std::isfinite(f) ? f : 0.0f; };
    return {c(v.x), c(v.y), c(v.z)};
}

Vector location(const UObject& actor) {
    return scriptValueAt<Vector>(actor, offsets::Actor::Location);
}
Vector prePivot(const UObject& actor) {
    return scriptValueAt<Vector>(actor, offsets::Actor::PrePivot);
}

// F⁻¹ of a direction, with the stand-ins of worldToBrush for a frame without an inverse.
Vector inverseDirection(const UObject& actor, const Vector& d) {
    Scale mainScale = scaleProperty(actor, offsets::Brush::MainScale);
    Scale postScale = scaleProperty(actor, offsets::Brush::PostScale);
    // Usable factors pass through the replacement unchanged, so one bad factor costs only what
    // depends on it.
    if (!invertibleScale(mainScale) || !invertibleScale(postScale)) {
        mainScale = invertibleStandIn(mainScale);
        postScale = invertibleStandIn(postScale);
    }
    ModelCoords inverse;
    brushFrames(mainScale, postScale, scriptValueAt<Rotator>(actor, offsets::Actor::Rotation), nullptr,
                &inverse);
    return transformVector(d, inverse.pointXform);
}

Vector forwardDirection(const UObject& actor, const Vector& d) {
    ModelCoords forward;
    brushCoords(actor, &forward, nullptr);
    return transformVector(d, forward.pointXform);
}

} // namespace

void setScaleProperty(UObject& actor, uint64_t offset, const Scale& scale) {
    setScriptValueAt(actor, offset, scale.scale);
    setScriptValueAt(actor, offset + sheerRateOffset, scale.sheerRate);
    setScriptValueAt(actor, offset + sheerAxisOffset, scale.sheerAxis);
}

// The factors are the first member of the scale record, so the record's offset is also theirs.
Vector brushScale(const UObject& actor) {
    return scriptValueAt<Vector>(actor, offsets::Brush::MainScale);
}

void setBrushScale(UObject& actor, const Vector& scale) {
    setScriptValueAt(actor, offsets::Brush::MainScale, scale);
}

void mirrorBrushScale(UObject& actor, int32_t axis) {
    Vector s = brushScale(actor);
    // The reference picks one component of the local copy, which is then written back whole:
    // (1,2,1) with axis 1 becomes (1,-2,1), and a second call restores it.
    float& factor = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
    factor = -factor;
    setBrushScale(actor, s);
}

void resetBrushScale(UObject& actor) {
    setScaleProperty(actor, offsets::Brush::MainScale, Scale{});
    setScaleProperty(actor, offsets::Brush::PostScale, Scale{});
}

void resetBrushRotation(UObject& actor) {
    setScriptValueAt(actor, offsets::Actor::Rotation, Rotator{});
}

void resetBrushTransform(UObject& actor) {
    resetBrushScale(actor);
    resetBrushRotation(actor);
    setScriptValueAt(actor, offsets::Actor::Location, Vector{});
    setScriptValueAt(actor, offsets::Actor::PrePivot, Vector{});
}

bool brushFrameInvertible(const UObject& actor) {
    return invertibleScale(scaleProperty(actor, offsets::Brush::MainScale)) &&
           invertibleScale(scaleProperty(actor, offsets::Brush::PostScale));
}

// The pivot is subtracted before the linear map, so the brush point equal to PrePivot lands
// exactly on Location, whatever the rotation and scale.
Vector brushToWorld(const UObject& actor, const Vector& point) {
    return location(actor) + forwardDirection(actor, point - prePivot(actor));
}

Vector worldToBrush(const UObject& actor, const Vector& point) {
    return finiteOrZero(prePivot(actor) + inverseDirection(actor, point - location(actor)));
}

bool setBrushPivot(UObject& actor, const Vector& point) {
    if (!brushFrameInvertible(actor))
        return false;
    // Computed without the zeroing that worldToBrush applies, so an overflow is refused below and
    // not stored as a false pivot.
    const Vector pivot = prePivot(actor) + inverseDirection(actor, point - location(actor));
    if (!isFinite(pivot))
        return false;
    // Both values are written only after the old ones were used. In an identity frame with
    // Location (100,0,0) and PrePivot zero, moving the pivot to (116,0,0) stores PrePivot
    // (16,0,0), and the brush origin stays at 116 - 16 = 100.
    setScriptValueAt(actor, offsets::Actor::PrePivot, pivot);
    setScriptValueAt(actor, offsets::Actor::Location, point);
    return true;
}

void resetBrushPivot(UObject& actor) {
    // Location is corrected while PrePivot still holds its old value; zeroing that first would
    // lose the shift and make the brush jump.
    setScriptValueAt(actor, offsets::Actor::Location,
                     location(actor) - forwardDirection(actor, prePivot(actor)));
    setScriptValueAt(actor, offsets::Actor::PrePivot, Vector{});
}

void applyBrushTransform(UObject& actor) {
    UModel* model = brushModelOf(actor);
    if (model == nullptr || model->polys == nullptr)
        return;
    ModelCoords coords;
    const float orientation = brushCoords(actor, &coords, nullptr);
    // Without an inverse the normal frame is not finite: texture axes would come out as NaN.
    const bool invertible = brushFrameInvertible(actor);
    for (Poly& poly : model->polys->polys) {
        // Saved before the transform overwrites them, for the cases below where the transformed
        // axes cannot be used.
        const Vector textureU = poly.textureU, textureV = poly.textureV;
        // Pivot and location are passed as zero, so only the linear map goes into the vertices and
        // the actor keeps its Location.
        poly.transform(coords, Vector{}, Vector{}, orientation);
        poly.calcNormal();
        if (!isFinite(poly.normal))
            poly.normal = {};
        if (!invertible || !isFinite(poly.textureU) || !isFinite(poly.textureV)) {
            poly.textureU = textureU;
            poly.textureV = textureV;
        }
        if (!poly.vertices.empty())
            poly.base = poly.vertices.front();
    }
    // PrePivot goes through the same map as the vertices, using the frame read before the reset.
    // With an X scale of 2, point 10 and pivot 4, the distance is 2 * (10 - 4) = 12 before and 20
    // - 8 = 12 after.
    setScriptValueAt(actor, offsets::Actor::PrePivot, transformVector(prePivot(actor), coords.pointXform));
    resetBrushScale(actor);
    resetBrushRotation(actor);
    updateBounds(*model);
}

} // namespace hv
