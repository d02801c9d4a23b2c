/*
 * Reads a brush actor's model, scales and rotation out of its property block and turns them into
 * the frames that the build code works in.
 */
#include "world/build/BrushCoords.h"

#include "core/ScriptValues.h"
#include "package/resources/UModel.h"
#include "vm/offsets/Offsets.h"

namespace hv {

namespace {

// Member offsets of the script struct Scale: the factors, then SheerRate and SheerAxis.
constexpr uint64_t sheerRateOffset = 12;
// The factors are three floats (bytes 0 to 11) and the sheer rate is a fourth (12 to 15), so the
// axis byte sits at 16.
constexpr uint64_t sheerAxisOffset = 16;

} // namespace

UModel* brushModelOf(const UObject& actor) {
    return dynamic_cast<UModel*>(scriptValueAt<UObject*>(actor, offsets::Actor::Brush));
}

Scale scaleProperty(const UObject& actor, uint64_t offset) {
    Scale s;
    s.scale = scriptValueAt<Vector>(actor, offset);
    s.sheerRate = scriptValueAt<float>(actor, offset + sheerRateOffset);
    s.sheerAxis = scriptValueAt<uint8_t>(actor, offset + sheerAxisOffset);
    return s;
}

// Location and PrePivot are not read here; a caller that needs world positions has to take them
// from the actor itself.
float brushCoords(const UObject& actor, ModelCoords* coords, ModelCoords* uncoords) {
    return brushFrames(scaleProperty(actor, offsets::Brush::MainScale),
                       scaleProperty(actor, offsets::Brush::PostScale),
                       scriptValueAt<Rotator>(actor, offsets::Actor::Rotation), coords, uncoords);
}

} // namespace hv
