#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace hv {
class ULevel;
} // namespace hv

namespace hv::editor {

// The navigation operations "paths" runs on the open level.
enum class PathOperation : int32_t {
    Define,   // reach specs between the navigation points; counts the level's reach specs afterwards
    Undefine, // the reach specs and path lists removed
    Build,    // path nodes placed by a scout, at the quality given; counts what the build reports
    Remove,   // every path node destroyed; counts them
    Show,     // every path node shown; counts them
    Hide,     // every path node hidden; counts them
};

// Runs one navigation operation on the level and fills its count; false, with the error text filled, when
// it cannot run.
using PathOperations = std::function<bool(ULevel* level, PathOperation operation, int32_t quality,
                                          int32_t& count, std::string& error)>;

// Operations without a navigation builder: each one refuses and says so.
bool noPathOperations(ULevel* level, PathOperation operation, int32_t quality, int32_t& count,
                      std::string& error);

// The editor's operations: the navigation builder's entry points on the level.
bool levelPathOperations(ULevel* level, PathOperation operation, int32_t quality, int32_t& count,
                         std::string& error);

} // namespace hv::editor
