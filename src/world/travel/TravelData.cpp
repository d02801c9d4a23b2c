/*
 * Keeps a property value alive outside its object by running the property's own operations on a
 * private buffer. An empty buffer means there is nothing to destroy; release and the moves rely on
 * that.
 */
#include "world/travel/TravelData.h"

#include "core/UProperty.h"

#include <utility>

namespace hv {

namespace {

// Slack after the element, as the copies have always had it.
constexpr int64_t travelSlack = 16;

} // namespace

TravelValue::TravelValue(UProperty* property, int32_t index, const uint8_t* element)
    : property(property), index(index),
      bytes(static_cast<size_t>(property->elementSize() + travelSlack), uint8_t{0}) {
    property->initValue(bytes.data());
    property->copyValue(bytes.data(), element);
}

TravelValue::~TravelValue() {
    release();
}

// The source is left with an empty buffer, so its destructor does not destroy the value a second
// time.
TravelValue::TravelValue(TravelValue&& other) noexcept
    : property(other.property), index(other.index), bytes(std::exchange(other.bytes, {})) {}

TravelValue& TravelValue::operator=(TravelValue&& other) noexcept {
    if (this != &other) {
        // Must come before `property` is overwritten, as the old value needs its own property to
        // be destroyed.
        release();
        property = other.property;
        index = other.index;
        bytes = std::exchange(other.bytes, {});
    }
    return *this;
}

void TravelValue::release() {
    if (property && !bytes.empty())
        property->destroyValue(bytes.data());
    bytes.clear();
}

} // namespace hv
