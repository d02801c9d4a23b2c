#pragma once

namespace hv {

class UObject;

// True for a "Brush" (class or subclass) whose Brush property holds a model.
bool isBrushActor(const UObject& actor);

} // namespace hv
