/*
 * Draws a button in layers: the texture of its current state, the Background and then the text.
 * The state is read once and selects the texture and both colours, so they belong together. The
 * result is stored in the button's properties before the draw message goes out.
 */
#include "extension/widgets/UButtonWindow.h"

#include "core/ScriptValues.h"
#include "extension/gc/UGC.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace b = offsets::ButtonWindow;
namespace t = offsets::TextWindow;
namespace w = offsets::Window;
namespace g = offsets::GC;

void UButtonWindow::draw(UObject* gcObject) {
    auto* gc = dynamic_cast<UGC*>(gcObject);
    const int state = buttonState();
    const auto index = static_cast<size_t>(state);
    UObject* texture = stateTexture(state);
    // The custom mark holds for the whole set: once it is on, a state whose colour was left out
    // also reads its array entry and not the window's colour.
    const Color tile = customTileColors ? tileColors[index] : scriptValueAt<Color>(*this, w::tileColor);
    const Color textColor = customTextColors ? textColors[index] : scriptValueAt<Color>(*this, w::TextColor);
    const float width = this->width();
    const float height = this->height();
    if (gc && texture) {
        gc->setStyle(scriptValueAt<uint8_t>(*this, w::backgroundStyle));
        setScriptValueAt(*gc, g::tileColor, tile);
        gc->drawTexture(texture, 0.0f, 0.0f, width, height, 0.0f, 0.0f);
        gc->resetFromWindow(this, gc->originX, gc->originY);
    }
    // The Background lies over the state's texture.
    drawBackground(gcObject);
    const float hMargin = scriptValueAt<float>(*this, t::hMargin);
    const float vMargin = scriptValueAt<float>(*this, t::vMargin);
    // The margin counts on both sides: a width of 100 with a margin of 6 leaves 88. With nothing
    // left the text is skipped.
    const float innerWidth = width - 2.0f * hMargin;
    const float innerHeight = height - 2.0f * vMargin;
    const std::string content = textValue();
    if (gc && innerWidth > 0.0f && innerHeight > 0.0f && !content.empty()) {
        if (customTextColors)
            setScriptValueAt(*gc, g::TextColor, textColor);
        setScriptValueAt(*gc, g::HAlign, scriptValueAt<uint8_t>(*this, t::HAlign));
        setScriptValueAt(*gc, g::VAlign, scriptValueAt<uint8_t>(*this, t::VAlign));
        setScriptValueAt(*gc, g::bWordWrap, uint32_t{scriptBoolAt(*this, t::bWordWrap)});
        gc->drawText(content, hMargin, vMargin, innerWidth, innerHeight);
        gc->resetFromWindow(this, gc->originX, gc->originY);
    }
    // What was drawn, for the scripts.
    setScriptValueAt(*this, b::curTexture, texture);
    setScriptValueAt(*this, b::curTileColor, tile);
    setScriptValueAt(*this, b::curTextColor, textColor);
    // Sent last, so a script handler finds the values of this draw. They are stored even when no
    // context was there to draw with.
    sendDrawWindow(gcObject);
}

} // namespace hv::extension
