#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hv::editor {

// What the Add Special Brush dialog sets: the kind of brush the builder brush is added as.
struct SpecialSettings {
    enum Solidity : int32_t { Solid = 0, SemiSolid = 1, NonSolid = 2 };

    bool masked = false;
    bool transparent = false;
    bool invisible = false;
    bool zonePortal = false;
    int32_t solidity = Solid;
    bool twoSided = false;

    friend bool operator==(const SpecialSettings&, const SpecialSettings&) = default;
};

// A named choice of settings with the poly flags they give.
struct SpecialPreset {
    std::string name;
    uint32_t polyFlags = 0;
    SpecialSettings settings;

    friend bool operator==(const SpecialPreset&, const SpecialPreset&) = default;
};

// The poly flags of the settings; a solidity other than semi-solid and non-solid adds none.
uint32_t polyFlagsFromSpecial(const SpecialSettings& settings);

// The dialog's eight predefined brushes, "Regular Brush" first; a new list on every call.
std::vector<SpecialPreset> specialBrushPresets();
// The three zones of the Advanced menu, each with flags 0 and all settings off; a new list on every call.
std::vector<SpecialPreset> specialZonePresets();

} // namespace hv::editor
