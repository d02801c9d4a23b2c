#pragma once

#include "extension/UWindow.h"

#include <array>
#include <cstdint>

namespace hv::extension {

// Draws a nine-part border and lays its children out inside margins, which may come from the border's
// textures. It moves and resizes nothing by itself.
class UBorderWindow : public UWindow {
public:
    // The children's size inside the margins, then the script event.
    void parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                      float& height) override;
    // Marks itself, then the script's answer.
    bool childRequestedReconfiguration(UObject* child) override;
    // Every visible child inside the margins, then the script event.
    void configurationChanged() override;
    // Background, border, then "DrawWindow".
    void draw(UObject* gc) override;

    // The offsets of the eighteen properties the natives set from optional parameters, in parameter
    // order: the nine border textures, the five move cursors, the four child margins.
    static const std::array<std::uint64_t const*, 18>& borderPropertyRefs();
    // Each margin as large as the border pieces beside it.
    void marginsFromBorder();
};

} // namespace hv::extension
