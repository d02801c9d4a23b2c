/*
 * Holds one process-wide set of lookup functions; installing another replaces both pointers
 * together.
 */
#include "core/ReferenceLookup.h"

namespace hv {

namespace {

ReferenceLookup& installed() {
    static ReferenceLookup lookup;
    return lookup;
}

} // namespace

void setReferenceLookup(const ReferenceLookup& lookup) {
    installed() = lookup;
}

const ReferenceLookup& referenceLookup() {
    return installed();
}

} // namespace hv
