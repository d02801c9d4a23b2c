#pragma once

#include "core/Name.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "core/Vector.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The animation's reads and writes of actor properties, all through the bound offsets. Shared by the
// animation's own files and the natives that drive it.
namespace hv {

struct MeshSequence;

// The mesh's sequence of that name when it has frames (the mesh loaded first); null for no mesh, an
// object that is not a mesh, a missing sequence or one without frames.
const MeshSequence* playableSequence(UObject* mesh, Name sequence);

namespace anim {

inline float get(const UObject& a, uint64_t offset) { return scriptValueAt<float>(a, offset); }
inline void set(UObject& a, uint64_t offset, float value) { setScriptValueAt(a, offset, value); }
inline bool flag(const UObject& a, uint64_t offset) { return scriptBoolAt(a, offset); }
inline void setFlag(UObject& a, uint64_t offset, bool on) { setScriptValueAt<uint32_t>(a, offset, on ? 1 : 0); }
inline UObject* ref(const UObject& a, uint64_t offset) { return scriptValueAt<UObject*>(a, offset); }
inline Name name(const UObject& a, uint64_t offset) { return scriptValueAt<Name>(a, offset); }
inline void setName(UObject& a, uint64_t offset, Name value) { setScriptValueAt(a, offset, value); }

// Element `slot` of a blend channel's four-element array.
inline uint64_t blendSlot(uint64_t offset, uint32_t slot, uint64_t elementSize = sizeof(float)) {
    return offset + slot * elementSize;
}
inline uint64_t blendNameSlot(uint64_t offset, uint32_t slot) { return blendSlot(offset, slot, sizeof(Name)); }

inline float speed(const UObject& a) {
    return std::sqrt(sizeSquared(scriptValueAt<Vector>(a, offsets::Actor::Velocity)));
}

// A negative rate is scaled by speed: −rate × |Velocity|, at least the minimum rate.
inline float effectiveRate(const UObject& a, float rate, float minRate) {
    return rate < 0.0f ? std::max(-rate * speed(a), minRate) : rate;
}

// The rate the main channel moves at now: the tween rate while tweening, else the play rate.
inline float activeRate(const UObject& a) {
    using namespace offsets::Actor;
    return get(a, AnimFrame) >= 0.0f ? get(a, AnimRate) : get(a, TweenRate);
}

inline bool isRunning(const UObject& a) { return activeRate(a) != 0.0f; }

} // namespace anim

} // namespace hv
