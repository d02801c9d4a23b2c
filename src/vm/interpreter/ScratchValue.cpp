/*
 * Holds one temporary script value, in the holder's own buffer or on the heap. The constructors
 * zero the memory before they initialise the value, and the destructor destroys it through the
 * same property or struct, which must therefore outlive the holder.
 */
#include "vm/interpreter/ScratchValue.h"

#include "core/UProperty.h"
#include "core/UStruct.h"

#include <cstring>
#include <stdexcept>

namespace hv {

namespace {

// No script value comes near this; a larger one comes from a malformed package and is refused.
constexpr int64_t maxScratchSize = int64_t{1} << 20;

} // namespace

ScratchValue::ScratchValue(const UProperty* property) : property_(property) {
    allocate(property->elementSize());
    property->initValue(bytes_);
}

ScratchValue::ScratchValue(const UStruct* structType) : structType_(structType) {
    allocate(structType->size);
    structType->initStruct(bytes_);
}

ScratchValue::~ScratchValue() {
    // Each constructor sets just one of the two pointers, so a null property means a struct value.
    if (property_)
        property_->destroyValue(bytes_);
    else
        structType_->destroyStruct(bytes_);
}

void ScratchValue::allocate(int64_t size) {
    if (size > maxScratchSize)
        throw std::runtime_error("script value too large: " + std::to_string(size) + " bytes");
    // A value of 64 bytes stays inline and one of 65 goes to the heap, where make_unique zeroes
    // the array.
    if (size > static_cast<int64_t>(sizeof inline_)) {
        heap_ = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
        bytes_ = heap_.get();
    } else {
        std::memset(inline_, 0, sizeof inline_);
    }
}

} // namespace hv
