#pragma once

namespace hv {

class UObject;

// The texture the user picked last, null at start: the editor's current texture. Brush polys without a
// texture receive it. Kept in the geometry layer's state record.
void setCurrentTexture(UObject* texture);
UObject* currentTexture();

} // namespace hv
