#pragma once

// Short readers and writers of the script properties the senses use, all through the bound offsets; those
// the movement code has too are its own.
#include "ai/MoveProperties.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "core/Vector.h"
#include "vm/offsets/Offsets.h"

#include <cstdint>

namespace hv::senses {

using moves::flag;
using moves::location;
using moves::ref;
using moves::setF;
using actor::isPawn;

inline float f(const UObject& a, uint64_t offset) { return scriptValueAt<float>(a, offset); }
inline uint8_t byteAt(const UObject& a, uint64_t offset) { return scriptValueAt<uint8_t>(a, offset); }
inline Vector vec(const UObject& a, uint64_t offset) { return scriptValueAt<Vector>(a, offset); }

} // namespace hv::senses
