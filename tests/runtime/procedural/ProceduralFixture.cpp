/*
 * Makes script-class textures with a single added mip level, and hashes bytes, for the procedural
 * texture tests.
 */
#include "ProceduralFixture.h"

#include "package/resources/ResourceFactories.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"

#include "support/ScriptClasses.h"

namespace hv::test {

UTexture* makeTexture(std::string_view className, std::string_view name, uint32_t width, uint32_t height,
                      std::vector<uint8_t> data) {
    prepareEngineAndFireClasses();
    // The classes must be prepared before the object is made; an object that is no UTexture gives
    // null.
    auto* texture = dynamic_cast<UTexture*>(makeScriptObject(className, name));
    if (!texture)
        return nullptr;
    MipMap level;
    level.uSize = width;
    level.vSize = height;
    level.data = std::move(data);
    texture->mips.push_back(std::move(level));
    return texture;
}

// Passing an earlier result as hash continues it over further data; size 0 returns it unchanged
// without touching data.
uint64_t fnv1a(const uint8_t* data, size_t size, uint64_t hash) {
    for (size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace hv::test
