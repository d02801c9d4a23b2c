#pragma once

#include "package/resources/Canvas2D.h"

#include <cstdint>

namespace hv {
class UClass;
class UFont;
class UObject;
class UTexture;
} // namespace hv

namespace hv::extension {

// A script Color: red, green, blue, alpha bytes.
struct Color {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    bool operator==(const Color&) const = default;
};

// The colour as the canvas takes it; the window system never draws with a colour's alpha.
CanvasColor colorToFloats(const Color& color);

// The object as a texture or a font, loaded; null when it is none or of another class.
UTexture* loadedTexture(UObject* object);
UFont* loadedFont(UObject* object);
// The size of a texture's first mip level; 0 for none or an object that is not a texture.
float textureWidth(UObject* object);
float textureHeight(UObject* object);
// The height of the font's 'X'; 0 without a font or that glyph.
float fontHeight(UObject* object);
// An object loaded by path and kept for the life of the object system; a failed load is tried again.
struct KeptObject {
    UObject* object = nullptr;
    uint64_t generation = 0;
};
UObject* keptObject(KeptObject& kept, const char* path);

// "Extension.TechMedium", loaded once and kept.
UFont* defaultTextFont();
// The class of the name, with the load queue flushed after the lookup.
UClass* loadClassByName(const char* name);

} // namespace hv::extension
