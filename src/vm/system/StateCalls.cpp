/*
 * Holds one process-wide table whose pointers start out null.
 */
#include "vm/system/StateCalls.h"

namespace hv::vm {

StateCalls& stateCalls() {
    static StateCalls calls;
    return calls;
}

} // namespace hv::vm
