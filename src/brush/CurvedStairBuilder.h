#pragma once

#include "brush/NativeBuilderRecord.h"

#include <string>

namespace hv {

// A flight of NumSteps steps turning CurveAngle degrees about the Z axis, each an annulus wedge from
// InnerRad to InnerRad + StepWidth, solid down to a flat base (empty group): per step a "Step",
// "Base", "Rise" and inner and outer "Side", then the "Back". CCWSelect turns the other way;
// AlignSide puts the flat sides of the arcs on the radii. Refuses a full turn, a negative first
// step, non-positive sizes or a negative angle, a single step of half a turn or more, and angle 0.
bool buildCurvedStair(const NativeBuilderRecord& record, UObject* brush, std::string* error);

} // namespace hv
