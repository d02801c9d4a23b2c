/*
 * Passes the texture pointer straight to and from the shared geometry state record.
 */
#include "geometry/CurrentTexture.h"

#include "geometry/GeometryState.h"

namespace hv {

void setCurrentTexture(UObject* texture) {
    geometryState().currentTexture = texture;
}

UObject* currentTexture() {
    return geometryState().currentTexture;
}

} // namespace hv
