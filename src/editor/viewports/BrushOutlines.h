#pragma once

#include <imgui.h>

namespace hv {
class UObject;
}

namespace hv::editor {

class Document;

// Wire colours of brush outlines (GUI colours, red in the low byte).
inline constexpr ImU32 moverBrushColour = 0xFFFF50C8;
inline constexpr ImU32 builderBrushColour = 0xFF2828FF;
inline constexpr ImU32 subtractiveBrushColour = 0xFF28A0FF;
inline constexpr ImU32 solidBrushColour = 0xFFFF8C50;
inline constexpr ImU32 selectionColour = 0xFF00FFFF;

// A brush actor's wire colour: mover, builder brush, subtractive, any other, tested in that order.
ImU32 brushColour(const Document& document, UObject* actor);

} // namespace hv::editor
