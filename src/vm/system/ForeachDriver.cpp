/*
 * Holds one process-wide driver pointer, null until assigned through the returned reference.
 */
#include "vm/system/ForeachDriver.h"

namespace hv::vm {

ForeachDriver& foreachDriver() {
    static ForeachDriver driver = nullptr;
    return driver;
}

} // namespace hv::vm
