#pragma once

#include "natives/particles/StructArrayBinding.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"

#include <cstdint>

// The particles of a Halvan.ParticleIterator, shared by the per-tick update and the item driver.
namespace hv::particles {

inline const StructArrayBinding& binding(const UObject& iterator) {
    return structArrayBinding(iterator, "Particles");
}

inline UObject* proxy(const UObject& iterator) {
    return scriptValueAt<UObject*>(iterator, offsets::ParticleIterator::proxy);
}

// The particle goes out and its slot is the next one free.
inline void retire(UObject& iterator, const StructArrayBinding& particles, int32_t index) {
    particles.write<uint32_t>(iterator, index, "bActive", 0);
    setScriptValueAt<int32_t>(iterator, offsets::ParticleIterator::nextFreeParticle, index);
}

} // namespace hv::particles
