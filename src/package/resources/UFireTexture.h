#pragma once

#include "package/resources/UTexture.h"

#include <cstdint>
#include <vector>

namespace hv {

// One spark of a fire texture, eight bytes, as stored in packages.
struct Spark {
    uint8_t type = 0; // behaviour
    uint8_t heat = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t a = 0; // parameter bytes; their meaning depends on the type
    uint8_t b = 0;
    uint8_t c = 0;
    uint8_t d = 0;
};
static_assert(sizeof(Spark) == 8, "a spark is stored as eight bytes");

// A texture whose pixels a fire simulation draws from its initial sparks.
class UFireTexture : public UTexture {
public:
    // The texture's stored form, then a compact spark count and eight bytes per spark.
    void serialize(PackageReader& reader, Linker& linker) override;

    std::vector<Spark> sparks;
};

} // namespace hv
