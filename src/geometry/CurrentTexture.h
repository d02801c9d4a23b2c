#pragma once

namespace hv {

class UObject;

// The texture the user picked last, null at start; brush polys without a texture receive it.
void setCurrentTexture(UObject* texture);
UObject* currentTexture();

} // namespace hv
