#include "render/textures/TextureProperties.h"

#include "package/LoadFailure.h"
#include "render/RenderState.h"

#include <cstdio>
#include <exception>

namespace hv {

bool preloadForDrawing(UObject* object) {
    try {
        return tryPreloadObject(object);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "warning: failed loading %s: %s\n", object->fullName().c_str(), error.what());
        return false;
    }
}

void reportBrokenTexture(const UObject* texture, const std::string& reason) {
    // Process-wide: a texture drawn by several caches (or again after a flush) is told once.
    if (renderState().reportedTextures.insert(texture).second)
        std::fprintf(stderr, "warning: texture %s: %s\n", texture->fullName().c_str(), reason.c_str());
}

} // namespace hv
