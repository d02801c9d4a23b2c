/*
 * Carries out navigation path operations on a level, through two functions of the same signature
 * that can stand in for each other. One refuses every request with an error text, the other hands
 * each operation to its navigation call and reports a count.
 */
#include "editor/rebuild/PathOperations.h"

#include "ai/NavigationPaths.h"
#include "package/resources/ULevel.h"

namespace hv::editor {

bool noPathOperations(ULevel*, PathOperation, int32_t, int32_t& count, std::string& error) {
    count = 0;
    error = "the navigation builder is not available";
    return false;
}

bool levelPathOperations(ULevel* level, PathOperation operation, int32_t quality, int32_t& count,
                         std::string& error) {
    count = 0;
    switch (operation) {
    case PathOperation::Define:
        definePaths(level);
        count = level != nullptr ? static_cast<int32_t>(level->reachSpecs.size()) : 0;
        return true;
    // Has nothing to count, so the count keeps the 0 set at the top.
    case PathOperation::Undefine:
        undefinePaths(level);
        return true;
    case PathOperation::Remove:
        count = removePathNodes(level);
        return true;
    case PathOperation::Show:
        count = showPathNodes(level);
        return true;
    case PathOperation::Hide:
        count = hidePathNodes(level);
        return true;
    case PathOperation::Build:
        count = buildPaths(level, quality);
        return true;
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer; it is
    // refused with the error text filled.
    return noPathOperations(level, operation, quality, count, error);
}

} // namespace hv::editor
