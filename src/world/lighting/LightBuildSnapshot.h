#pragma once

#include "geometry/BspRecords.h"

#include <cstdint>
#include <vector>

namespace hv {

class ULevel;
class UModel;
class UObject;

// What the static light build changes in a level, taken before it starts: the lighting data of the level's
// model and of the movers' brush models, the actors' light flags and the movers' keys and places. A build
// that fails or is stopped puts it all back, and the level is as the build found it.
class LightBuildSnapshot {
public:
    LightBuildSnapshot(const ULevel& level, UModel& model, const std::vector<UObject*>& movers);

    void restore() const;

private:
    struct ModelLighting {
        UModel* model;
        std::vector<LightMapIndex> lightMaps;
        std::vector<uint8_t> lightBits;
        std::vector<UObject*> lights;
        std::vector<int32_t> surfLightMaps; // each surface's lightMap
        std::vector<int32_t> polyRecords;   // each Polys entry's brushPoly
    };
    struct PropertyBytes {
        UObject* actor;
        uint64_t offset;
        std::vector<uint8_t> bytes;
    };

    void keepModel(UModel& model);
    void keepProperty(UObject& actor, uint64_t offset, size_t size);

    std::vector<ModelLighting> models_;
    std::vector<PropertyBytes> properties_;
};

} // namespace hv
