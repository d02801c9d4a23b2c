#include "render/gl/TextureProperties.h"

#include "package/ExportObjects.h"

#include <exception>

namespace hv {

void preloadForDrawing(UObject* object) {
    try {
        preloadObject(object);
    } catch (const std::exception&) {
        // The object keeps what it has; the cache treats missing data as undecodable.
    }
}

} // namespace hv
