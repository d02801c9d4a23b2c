#include "geometry/CurrentTexture.h"

namespace hv {

namespace {

UObject* pickedTexture = nullptr;

} // namespace

void setCurrentTexture(UObject* texture) { pickedTexture = texture; }

UObject* currentTexture() { return pickedTexture; }

} // namespace hv
