#pragma once

// Short readers and writers of the script properties the senses use, all through the bound offsets.
#include "core/UObject.h"
#include "core/Vector.h"
#include "vm/Offsets.h"
#include "vm/procedural/ScriptValues.h"

#include <cstdint>

namespace hv::senses {

inline float f(const UObject& a, uint64_t offset) { return scriptValueAt<float>(a, offset); }
inline void setF(UObject& a, uint64_t offset, float v) { setScriptValueAt<float>(a, offset, v); }
inline uint8_t byteAt(const UObject& a, uint64_t offset) { return scriptValueAt<uint8_t>(a, offset); }
inline bool flag(const UObject& a, uint64_t offset) { return scriptBoolAt(a, offset); }
inline UObject* ref(const UObject& a, uint64_t offset) { return scriptValueAt<UObject*>(a, offset); }
inline Vector vec(const UObject& a, uint64_t offset) { return scriptValueAt<Vector>(a, offset); }
inline Vector location(const UObject& a) { return vec(a, offsets::Actor::Location); }
inline bool isPawn(const UObject& a) { return flag(a, offsets::Actor::bIsPawn); }

} // namespace hv::senses
