#pragma once

namespace hv {

// The factories of the native resource classes, under their bare class names. Start-up runs both, this
// order, before any package is opened.

// "Palette", "Texture", "Font", "Sound", "Music", "Polys", "Primitive", "Model", "Level", and the
// extension string "ExtString", which saved packages and maps carry texts in.
void registerEngineResources();
// "Mesh", "LodMesh", "FireTexture".
void registerMeshResources();

} // namespace hv
