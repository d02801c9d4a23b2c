#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

class ULevel;
class UObject;

enum class MapCheckSeverity : uint8_t { Error = 0, Warning = 1 };

// One problem the map check found: an error or a warning, about one actor or (actor none) the whole level.
struct MapCheckProblem {
    MapCheckSeverity severity = MapCheckSeverity::Error;
    UObject* actor = nullptr; // not owned
    std::string message;
};

// Inspects the level for the problems a designer should see before saving or playing it, in the order
// they are found: the level-wide ones first, then each actor's in actor order. Changes nothing in the
// level; the only side effect is loading brush models and their polygon lists that were not loaded yet.
// The classes it needs are looked up on every call, and a missing one switches off only its own checks.
std::vector<MapCheckProblem> mapCheck(const ULevel& level);

void addMapCheckProblem(std::vector<MapCheckProblem>& problems, MapCheckSeverity severity, UObject* actor,
                        std::string_view message);

// "Error" for errors, "Warning" for every other value.
const char* mapCheckSeverityName(MapCheckSeverity severity);

} // namespace hv
