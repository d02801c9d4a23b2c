#pragma once

#include <cstdint>
#include <functional>

namespace hv {
class UObject;
class UStruct;
} // namespace hv

namespace hv::mapwriter {

// Calls `callback` with every object pointer (null ones too) that a value block of `structure` holds in its
// object and class properties, entering struct values. Native and transient properties are skipped, and
// dynamic arrays, maps and fixed arrays are not looked into. Nothing happens for a null structure or data;
// the block must span the structure's size.
void forEachObjectReference(const UStruct* structure, const uint8_t* data,
                            const std::function<void(UObject*)>& callback);

} // namespace hv::mapwriter
