// With HV_TEST_CHECKED_PATH set, every test of this program runs with prepared code off: the script
// tests are registered a second time that way (tests/CMakeLists.txt), so both paths give the results
// the tests expect.

#include "vm/fast/PreparedCode.h"

#include <cstdlib>

namespace {

const bool checkedPath = [] {
    const bool on = std::getenv("HV_TEST_CHECKED_PATH") != nullptr;
    if (on)
        hv::vm::setPreparedCodeEnabled(false);
    return on;
}();

} // namespace
