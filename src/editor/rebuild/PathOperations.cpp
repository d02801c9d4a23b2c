#include "editor/rebuild/PathOperations.h"

namespace hv::editor {

bool noPathOperations(ULevel*, PathOperation, int32_t, int32_t& count, std::string& error) {
    count = 0;
    error = "the navigation builder is not available";
    return false;
}

} // namespace hv::editor
