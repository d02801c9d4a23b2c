/*
 * Keeps one process-wide call table, built with null entries on first use.
 */
#include "vm/ExternalCalls.h"

namespace hv::vm {

ExternalCalls& externalCalls() {
    static ExternalCalls calls;
    return calls;
}

} // namespace hv::vm
