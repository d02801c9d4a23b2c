/*
 * Holds a single process-wide lookup, created on first use and replaced whole by the setter.
 */
#include "core/ObjectLookup.h"

namespace hv {

namespace {

ObjectLookup& installed() {
    static ObjectLookup lookup;
    return lookup;
}

} // namespace

void setObjectLookup(const ObjectLookup& lookup) {
    installed() = lookup;
}

const ObjectLookup& objectLookup() {
    return installed();
}

} // namespace hv
