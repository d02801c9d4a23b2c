/*
 * Turns loosely typed script objects into the colours, textures, fonts and sizes the window code
 * needs. The size helpers go through loadedTexture and loadedFont, which cast and preload first,
 * so that a null or an object of another class ends as a zero size. Objects wanted by path are
 * held in a KeptObject, whose pointer counts for one generation of the object system.
 */
#include "extension/WindowResources.h"

#include "core/UClass.h"
#include "extension/GuiState.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystemClear.h"
#include "package/resources/UFont.h"
#include "package/resources/UTexture.h"

namespace hv::extension {

CanvasColor colorToFloats(const Color& color) {
    return {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1.0f};
}

UTexture* loadedTexture(UObject* object) {
    auto* texture = dynamic_cast<UTexture*>(object);
    if (texture)
        preloadObject(texture);
    return texture;
}

UFont* loadedFont(UObject* object) {
    auto* font = dynamic_cast<UFont*>(object);
    if (font)
        preloadObject(font);
    return font;
}

float textureWidth(UObject* object) {
    const UTexture* texture = loadedTexture(object);
    return texture ? static_cast<float>(texture->width()) : 0.0f;
}

float textureHeight(UObject* object) {
    const UTexture* texture = loadedTexture(object);
    return texture ? static_cast<float>(texture->height()) : 0.0f;
}

float fontHeight(UObject* object) {
    const FontGlyph* glyph = UFont::glyph(loadedFont(object), 'X');
    return glyph ? static_cast<float>(glyph->height) : 0.0f;
}

UObject* keptObject(KeptObject& kept, const char* path) {
    // A pointer kept from an earlier generation is dropped unread, and the load below fills it
    // anew under the current one.
    if (kept.generation != objectSystemGeneration()) {
        kept.object = nullptr;
        kept.generation = objectSystemGeneration();
    }
    if (!kept.object)
        kept.object = loadObject(path, nullptr);
    return kept.object;
}

UFont* defaultTextFont() {
    return dynamic_cast<UFont*>(keptObject(guiState().textFont, "Extension.TechMedium"));
}

UClass* loadClassByName(const char* name) {
    UClass* cls = findClass(name);
    flushLoadQueue();
    return cls;
}

} // namespace hv::extension
