#pragma once

#include "brush/NativeBuilderRecord.h"

#include <string>

namespace hv {

// A straight flight of NumSteps steps climbing along Y as one closed solid (group "GROUP"): a "Rise"
// and a "Step" per step, the "Back", the "Base" and one "Side" strip per step on either side. The first
// riser is FirstStep taller; the flight is centred on the origin. Refuses non-positive sizes or counts,
// a single step and more than 45 steps.
bool buildLinearStair(const NativeBuilderRecord& record, UObject* brush, std::string* error);

} // namespace hv
