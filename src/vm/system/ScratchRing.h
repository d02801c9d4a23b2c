#pragma once

#include <array>
#include <cstdint>

// Scratch storage for in-place operands that name no variable: per thread and per value type, a ring of 16
// slots used in turn. A slot stays valid until 16 further slots of its type have been taken on the thread.
namespace hv::vm {

inline constexpr uint32_t scratchSlotCount = 16;

// The next slot of T's ring, value-initialised (zeroed for the plain types the natives use).
template <typename T> T* takeScratchSlot() {
    thread_local std::array<T, scratchSlotCount> slots{};
    thread_local uint32_t counter = 0;
    T* slot = &slots[counter % scratchSlotCount];
    ++counter;
    *slot = T{};
    return slot;
}

} // namespace hv::vm
