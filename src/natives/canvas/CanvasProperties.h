#pragma once

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "package/ExportObjects.h"
#include "package/resources/Canvas2D.h"
#include "package/resources/UFont.h"
#include "vm/offsets/Offsets.h"

#include <cstdint>

// The Engine.Canvas properties the canvas natives read and write, through the bound offsets.
namespace hv::canvas {

inline float value(const UObject& c, uint64_t offset) { return scriptValueAt<float>(c, offset); }
inline void set(UObject& c, uint64_t offset, float v) { setScriptValueAt<float>(c, offset, v); }

// The style as the canvas takes it: 0 draws nothing, and every style past the four the canvas knows is
// drawn as normal.
inline uint8_t style(const UObject& c) { return scriptValueAt<uint8_t>(c, offsets::Canvas::Style); }
inline uint8_t drawStyle(const UObject& c) {
    const uint8_t s = style(c);
    return s >= 5 ? 1 : s;
}

// DrawColor as floats; its alpha byte is not used.
inline CanvasColor drawColor(const UObject& c) {
    const uint64_t at = offsets::Canvas::DrawColor;
    auto channel = [&](uint64_t i) { return static_cast<float>(scriptValueAt<uint8_t>(c, at + i)) / 255.0f; };
    return {channel(0), channel(1), channel(2), 1.0f};
}

// Font, loaded; null when it is not a font.
inline UFont* font(const UObject& c) {
    auto* f = dynamic_cast<UFont*>(scriptValueAt<UObject*>(c, offsets::Canvas::Font));
    preloadObject(f);
    return f;
}

// The larger of the item's height and CurYL becomes CurYL.
inline void raiseLineHeight(UObject& c, float height) {
    if (value(c, offsets::Canvas::CurYL) < height)
        set(c, offsets::Canvas::CurYL, height);
}

} // namespace hv::canvas
