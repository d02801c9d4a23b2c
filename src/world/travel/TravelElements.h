#pragma once

#include <cstdint>
#include <functional>

namespace hv {

class UObject;
class UProperty;

// Visits the elements of the object's travel properties (flag 0x10000, arrayDim above 0) in the order of
// its class's laid-out property list (inherited first) and element index. `changed` is false when the
// class's default object holds an identical value at the same offset; without a default object every
// element counts as changed. Elements outside the object's property block are passed over, and a default
// block too short for the element counts as no default.
using TravelElementVisitor =
    std::function<void(UProperty& property, int32_t index, const uint8_t* element, bool changed)>;
void forEachTravelElement(const UObject& object, const TravelElementVisitor& visit);

} // namespace hv
