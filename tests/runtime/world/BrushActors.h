#pragma once

#include "core/UObject.h"
#include "core/Vector.h"
#include "support/PropertyWrites.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace hv {
class UModel;
} // namespace hv

namespace hv::test {

// Sets the Scale struct at `offset`: the factors, then SheerRate and SheerAxis.
void setScale(UObject* actor, uint64_t offset, Vector factors, float sheerRate = 0, uint8_t sheerAxis = 0);

// An actor of `className` (a brush or mover class) whose brush model holds the outward faces of the box
// [lo, hi] in brush space, with unit scales, at `location`.
UObject* boxBrush(std::string_view className, std::string_view name, Vector lo, Vector hi, Vector location);

// The brush model of a brush actor.
UModel* brushModel(UObject* actor);

} // namespace hv::test
