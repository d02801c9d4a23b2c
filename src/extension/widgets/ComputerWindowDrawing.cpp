/*
 * Paints a text-screen window in layers: background tiles, then the display items in list order,
 * then the cursor, so later ones cover earlier ones. Text and cursor lie on a grid whose cell is
 * the font's width and height, while a graphic may use pixels instead. characterColor works out
 * the fade of each character at drawing time, leaving the stored item as it was.
 */
#include "core/ScriptValues.h"
#include "extension/gc/UGC.h"
#include "extension/widgets/UComputerWindow.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>

namespace hv::extension {

namespace c = offsets::ComputerWindow;
namespace g = offsets::GC;

namespace {

// Tiles of the background lie on a three by two grid of this spacing.
constexpr float backgroundTileSpacing = 256.0f;

// A fade factor held to 0..1 so that the colour bytes stay bytes: a fade-out with a start of 0 or below
// its timer, or a fade-in whose length was cut after the character was placed, give other values, and
// NaN counts as no fade.
float boundedFactor(float factor) {
    // NaN is tested first because clamp would let it through.
    return std::isnan(factor) ? 1.0f : std::clamp(factor, 0.0f, 1.0f);
}

uint8_t scaled(uint8_t channel, float factor) {
    // The fraction is cut off: 255 at 0.5 gives 127. The factor must already lie within 0 to 1,
    // since a float outside the byte range has no defined conversion.
    return static_cast<uint8_t>(static_cast<float>(channel) * factor);
}

} // namespace

// A running fade-out wins over a fade-in. A timer of 0.5 from a start of 2 gives 0.25; a fade-in
// of 2 with 0.5 left on the item gives 0.75. Alpha is not faded.
Color UComputerWindow::characterColor(const ComputerEvent& item) {
    float factor = 1.0f;
    if (fadeOutTimer() > 0.0f)
        factor = fadeOutTimer() / fadeOutStart();
    else if (fadeSpeed() > 0.0f && item.time > 0.0f)
        factor = (fadeSpeed() - item.time) / fadeSpeed();
    else
        return item.color;
    factor = boundedFactor(factor);
    return {scaled(item.color.r, factor), scaled(item.color.g, factor), scaled(item.color.b, factor), item.color.a};
}

void UComputerWindow::draw(UObject* gcObject) {
    UWindow::draw(gcObject);
    auto* gc = dynamic_cast<UGC*>(gcObject);
    if (!gc)
        return;
    gc->setStyle(3);
    // The first tile decides for the whole background: without it the others are not drawn. Tile 4
    // lands at 256, 256.
    if (backgroundTiles[0])
        for (std::size_t i = 0; i < backgroundTiles.size(); ++i)
            if (backgroundTiles[i])
                gc->drawIcon(backgroundTiles[i], static_cast<float>(i % 3) * backgroundTileSpacing,
                             static_cast<float>(i / 3) * backgroundTileSpacing);
    gc->setFonts(textFont(), textFont());

    const float cellWidth = static_cast<float>(fontWidth().get());
    const float cellHeight = static_cast<float>(fontHeight().get());
    for (const ComputerEvent& item : displayItems) {
        if (item.type == ComputerEventType::Text) {
            setScriptValueAt(*gc, g::TextColor, characterColor(item));
            const char character = static_cast<char>(item.character);
            gc->drawText(std::string_view(&character, 1), static_cast<float>(item.column) * cellWidth,
                         static_cast<float>(item.row) * cellHeight, cellWidth, cellHeight);
        } else if (item.type == ComputerEventType::Graphic) {
            setScriptValueAt(*gc, g::tileColor, scriptValueAt<Color>(*this, c::colGraphicTile));
            float x = static_cast<float>(item.x);
            float y = static_cast<float>(item.y);
            // A cell position is scaled to pixels: column 3 with cells 8 wide gives 24.
            if (!item.pixelPosition) {
                x *= cellWidth;
                y *= cellHeight;
            }
            gc->drawIcon(item.object, x, y);
        }
    }

    UObject* cursor = scriptValueAt<UObject*>(*this, c::cursorTexture);
    if (!cursor || lineInputActive || !cursorVisible() || !scriptBoolAt(*this, c::bShowCursor))
        return;
    const float cursorHeight = static_cast<float>(scriptValueAt<int32_t>(*this, c::cursorHeight));
    gc->setStyle(2);
    setScriptValueAt(*gc, g::tileColor, scriptValueAt<Color>(*this, c::cursorColor));
    // The cursor stands on the bottom edge of its cell: in row 2 with cells 12 high, a cursor of 3
    // runs from 33 to 36.
    gc->drawTexture(cursor, static_cast<float>(textX().get()) * cellWidth,
                    (static_cast<float>(textY().get()) + 1.0f) * cellHeight - cursorHeight,
                    static_cast<float>(scriptValueAt<int32_t>(*this, c::cursorWidth)), cursorHeight, 0.0f, 0.0f);
}

} // namespace hv::extension
