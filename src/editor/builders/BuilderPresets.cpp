/*
 * Turns the special brush settings into a poly flag mask and supplies the fixed preset lists. Each
 * brush preset stores its settings and the finished mask side by side, so a change to one must be
 * matched in the other.
 */
#include "editor/builders/BuilderPresets.h"

#include "geometry/PolyFlags.h"

namespace hv::editor {

// Each setting ORs in its own bits independently of the rest. Transparent and non-solid, for
// example, give 0x4 | 0x8 = 0xC, the mask listed for "Transparent Window".
uint32_t polyFlagsFromSpecial(const SpecialSettings& settings) {
    uint32_t flags = 0;
    if (settings.masked)
        flags |= PolyFlags::Masked;
    if (settings.transparent)
        flags |= PolyFlags::Translucent;
    if (settings.invisible)
        flags |= PolyFlags::Invisible;
    if (settings.zonePortal)
        flags |= PolyFlags::ZonePortal;
    // An else-if chain, so the semi-solid and non-solid bits are never set together.
    if (settings.solidity == SpecialSettings::SemiSolid)
        flags |= PolyFlags::Semisolid;
    else if (settings.solidity == SpecialSettings::NonSolid)
        flags |= PolyFlags::NotSolid;
    if (settings.twoSided)
        flags |= PolyFlags::TwoSided;
    return flags;
}

std::vector<SpecialPreset> specialBrushPresets() {
    using S = SpecialSettings;
    // Settings in order: masked, transparent, invisible, zone portal, solidity, two-sided. The flags are
    // written out as the dialog shows them; each is what polyFlagsFromSpecial gives for its settings.
    return {
        {"Regular Brush", 0x0, {false, false, false, false, S::Solid, false}},
        {"Invisible collision hull", 0x21, {false, false, true, false, S::SemiSolid, false}},
        {"Zone Portal", 0x4000109, {false, false, true, true, S::NonSolid, true}},
        {"Semisolid Pillar", 0x20, {false, false, false, false, S::SemiSolid, false}},
        {"Transparent Window", 0xC, {false, true, false, false, S::NonSolid, false}},
        {"Masked Decoration", 0xA, {true, false, false, false, S::NonSolid, false}},
        {"Masked Wall", 0x22, {true, false, false, false, S::SemiSolid, false}},
        {"Water", 0x400010C, {false, true, false, true, S::NonSolid, true}},
    };
}

// The empty braces take SpecialSettings' defaults. The menu uses just the names, as the argument
// of "addzone", so renaming an entry changes the command issued.
std::vector<SpecialPreset> specialZonePresets() {
    return {{"Cutaway Zone", 0, {}}, {"No-Terrain Zone", 0, {}}, {"No-Cut Zone", 0, {}}};
}

} // namespace hv::editor
