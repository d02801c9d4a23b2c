/*
 * Refuses every value conversion by throwing, before anything reaches the destination.
 */
#include <cstdint>
#include <stdexcept>

namespace hv::vm {

bool convertValue(uint8_t, const void*, void*) {
    throw std::runtime_error("value conversions are not available");
}

} // namespace hv::vm
