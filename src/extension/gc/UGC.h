#pragma once

#include "core/UObject.h"
#include "extension/WindowResources.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace hv {
class UStruct;
}

namespace hv::extension {

class UWindow;
struct TextRow;

// A clip rectangle in absolute virtual units; x1 and y1 are exclusive.
struct ClipRect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};

// The nine textures of a nine-part border, in the order of the script struct.
struct BorderTextures {
    UObject* topLeft = nullptr;
    UObject* topRight = nullptr;
    UObject* bottomLeft = nullptr;
    UObject* bottomRight = nullptr;
    UObject* left = nullptr;
    UObject* right = nullptr;
    UObject* top = nullptr;
    UObject* bottom = nullptr;
    UObject* centre = nullptr;
};

// A graphics context: the drawing state of windows and scripts (colours, style, fonts, text settings, the
// clip rectangle and an origin), turning drawing in window coordinates into canvas calls. Its settings are
// script properties of "Extension.GC"; the native part holds the origin, margins, clip and the stacks.
class UGC : public UObject {
public:
    // One state of the save stack: a deep copy of the property block, taken through its class's layout.
    struct SavedState {
        SavedState() = default;
        SavedState(SavedState&&) noexcept;
        SavedState& operator=(SavedState&&) noexcept;
        ~SavedState();
        const UStruct* layout = nullptr; // null for an empty copy
        std::unique_ptr<uint8_t[]> block;
        float originX = 0.0f;
        float originY = 0.0f;
        uint8_t specialText = 0;
    };

    // --- Native part ---
    float originX = 0.0f; // absolute virtual units; what callers pass is relative to it
    float originY = 0.0f;
    float leftMargin = 0.0f; // how far edge-touching drawing reaches into the screen margins
    float rightMargin = 0.0f;
    float marginWindowWidth = 0.0f;
    ClipRect clipRect;
    std::vector<ClipRect> clipStack;
    uint8_t specialText = 0;
    std::vector<SavedState> savedStates;

    // --- State (GCState.cpp) ---
    // Every drawing setting back to its default, the window's text settings taken when there is one; the
    // clip rectangle and both stacks stay.
    void resetFromWindow(UWindow* window, float x, float y);
    void resetClip(float x, float y, float w, float h);
    void pushClipRect(float x, float y, float w, float h);
    void popClipRect();
    // Shrinks the clip rectangle to its intersection with the absolute rectangle.
    void intersectClip(float x, float y, float w, float h);
    // Widens a span that touches an edge of the window into the screen margins beside it.
    void extendToMargins(float& x, float& w) const;
    void setStyle(uint8_t style);
    void setFonts(UObject* normal, UObject* bold);
    uint8_t tileBlend() const;
    uint8_t textBlend() const;
    uint8_t tileSmoothing() const;
    bool drawEnabled() const;
    // Pushes the state and the clip rectangle; the number of saved states.
    int32_t saveState();
    // Back to the state that save returned `level` for (the latest for 0 or less, or above the count).
    void restoreState(int32_t level);
    // Every script property, the origin and specialText of another GC; nothing for itself.
    void copyFrom(const UGC& source);

    // --- Drawing (GCDrawing.cpp, GCText.cpp); absolute coordinates for the first three ---
    void drawTile(UObject* texture, const Color& color, uint8_t blend, uint8_t smoothing, float x, float y,
                  float w, float h, float tx, float ty, float tw, float th);
    void drawSolidRect(const Color& color, uint8_t blend, float x, float y, float w, float h);
    // Returns the glyph's height.
    float drawGlyph(UObject* font, uint8_t character, const Color& color, bool underline, float x, float y);
    void drawTexture(UObject* texture, float x, float y, float w, float h, float tx, float ty);
    void drawStretchedTexture(UObject* texture, float x, float y, float w, float h, float tx, float ty, float tw,
                              float th);
    void drawIcon(UObject* texture, float x, float y);
    void drawBox(UObject* texture, float x, float y, float w, float h, float thickness);
    void drawBorders(const BorderTextures& textures, float x, float y, float w, float h);
    void drawText(std::string_view text, float x, float y, float w, float h);
    void drawTextRows(std::string_view text, const TextRow& row, float x, float y);
    void getTextExtent(std::string_view text, float& width, float& height, float wrapWidth) const;

    ~UGC() override;
};

// The GC the window tree is drawn with, "RootGC", made on first use; null without the "Extension.GC" class.
UGC* rootGC();

} // namespace hv::extension
