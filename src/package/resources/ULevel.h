#pragma once

#include "core/UObject.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hv {

class UModel;

// A navigation link between two navigation points.
struct ReachSpec {
    int32_t distance = 0;
    UObject* start = nullptr;
    UObject* end = nullptr;
    int32_t collisionRadius = 0;
    int32_t collisionHeight = 0;
    int32_t reachFlags = 0;
    uint8_t pruned = 0;
};

// A map's level: its actors, URL, navigation links and a few globals. The objects it points to are owned
// by the object system.
class ULevel : public UObject {
public:
    // Actors, the URL, the model, reach specs, time, text blocks and travel pairs. Negative and zero
    // counts read nothing; reach specs and travel pairs are appended to what the level holds.
    void serialize(PackageReader& reader, Linker& linker) override;

    std::vector<UObject*> actors; // in stored order; null entries allowed
    std::string url;
    UModel* model = nullptr;
    std::vector<ReachSpec> reachSpecs;
    float timeSeconds = 0.0f;
    std::array<UObject*, 16> textBlocks{};
    std::vector<std::pair<std::string, std::string>> travelInfo; // (key, value)
};

} // namespace hv
