/*
 * Pins the mapping from special-brush settings to polygon flags and the two built-in preset lists
 * made from it. The first test fixes each setting's bit, and the later ones rely on those bits
 * when they compare a preset's stored flags with what polyFlagsFromSpecial gives for its settings.
 * The remaining tests cover editing a preset's settings, independence between calls, and the list
 * the editor holds after construction.
 */
#include "editor/builders/BuilderPresets.h"

#include "LevelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::editor {
namespace {

using S = SpecialSettings;

TEST(BuilderPresets, EachSettingItsOwnBit) {
    struct Bit {
        const char* what;
        SpecialSettings settings;
        uint32_t flags;
    };
    // Applies one change to default settings, so each table row differs from the default in just
    // the field it names.
    auto with = [](auto set) {
        SpecialSettings s;
        set(s);
        return s;
    };
    const std::vector<Bit> bits{
        {"default settings", {}, 0x0},
        {"invisible", with([](S& s) { s.invisible = true; }), 0x1},
        {"masked", with([](S& s) { s.masked = true; }), 0x2},
        {"transparent", with([](S& s) { s.transparent = true; }), 0x4},
        {"non-solid", with([](S& s) { s.solidity = S::NonSolid; }), 0x8},
        {"semi-solid", with([](S& s) { s.solidity = S::SemiSolid; }), 0x20},
        {"two-sided", with([](S& s) { s.twoSided = true; }), 0x100},
        {"zone portal", with([](S& s) { s.zonePortal = true; }), 0x4000000},
        {"solidity 3 adds nothing", with([](S& s) { s.solidity = 3; }), 0x0},
        {"solidity -1 adds nothing", with([](S& s) { s.solidity = -1; }), 0x0},
        {"everything on", {true, true, true, true, S::NonSolid, true}, 0x400010F},
    };
    for (const Bit& b : bits)
        EXPECT_EQ(polyFlagsFromSpecial(b.settings), b.flags) << b.what;
}

TEST(BuilderPresets, BrushPresetsInOrderWithTheirFlags) {
    // Order is part of the contract, since the presets are compared by index. Each value is a sum
    // of the bits above: Zone Portal is 0x4000000 + 0x100 + 0x8 + 0x1 = 0x4000109, which is
    // portal, two-sided, non-solid and invisible.
    const std::vector<std::pair<std::string, uint32_t>> expected{
        {"Regular Brush", 0x0},       {"Invisible collision hull", 0x21}, {"Zone Portal", 0x4000109},
        {"Semisolid Pillar", 0x20},   {"Transparent Window", 0xC},        {"Masked Decoration", 0xA},
        {"Masked Wall", 0x22},        {"Water", 0x400010C},
    };
    const std::vector<SpecialPreset> presets = specialBrushPresets();
    // Must stop the test on a mismatch, because the loop indexes expected by the presets' size.
    ASSERT_EQ(presets.size(), expected.size());
    for (size_t i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(presets[i].name, expected[i].first) << i;
        EXPECT_EQ(presets[i].polyFlags, expected[i].second) << presets[i].name;
        // The flags are stored beside the settings, so a preset changed in one place and not the
        // other fails here.
        EXPECT_EQ(polyFlagsFromSpecial(presets[i].settings), presets[i].polyFlags) << presets[i].name;
    }
    // The settings in full, for two that differ from their neighbours in more than the flags show.
    EXPECT_EQ(presets[1].settings, (S{false, false, true, false, S::SemiSolid, false}));
    EXPECT_EQ(presets[7].settings, (S{false, true, false, true, S::NonSolid, true}));
}

TEST(BuilderPresets, EditingAPresetsSettings) {
    const std::vector<SpecialPreset> presets = specialBrushPresets();
    // A copy, so the edit stays local. Clearing twoSided takes 0x100 out of 0x4000109 and leaves
    // 0x4000009; clearing the portal below takes 0x400010C to 0x10C.
    SpecialSettings portal = presets[2].settings;
    portal.twoSided = false;
    EXPECT_EQ(polyFlagsFromSpecial(portal), 0x4000009u);
    SpecialSettings water = presets[7].settings;
    water.zonePortal = false;
    EXPECT_EQ(polyFlagsFromSpecial(water), 0x10Cu);
}

TEST(BuilderPresets, ZonePresetsAllOff) {
    const std::vector<SpecialPreset> zones = specialZonePresets();
    ASSERT_EQ(zones.size(), 3u);
    const char* names[] = {"Cutaway Zone", "No-Terrain Zone", "No-Cut Zone"};
    for (size_t i = 0; i < zones.size(); ++i) {
        EXPECT_EQ(zones[i].name, names[i]);
        EXPECT_EQ(zones[i].polyFlags, 0u);
        EXPECT_EQ(zones[i].settings, SpecialSettings{});
    }
}

TEST(BuilderPresets, FreshListsOnEveryCall) {
    // Edits to a returned list must not show up in a later call: after the rename and the pop, a
    // new list still has eight entries and its first name.
    std::vector<SpecialPreset> brushes = specialBrushPresets();
    brushes[0].name = "Changed";
    brushes.pop_back();
    EXPECT_EQ(specialBrushPresets().size(), 8u);
    EXPECT_EQ(specialBrushPresets()[0].name, "Regular Brush");
    std::vector<SpecialPreset> zones = specialZonePresets();
    zones[0].polyFlags = 7;
    EXPECT_EQ(specialZonePresets()[0].polyFlags, 0u);
}

class BuilderPresetsEditor : public test::LevelFixture {};

TEST_F(BuilderPresetsEditor, ConstructorListsTheBrushPresets) {
    // Vector equality compares element by element, so the editor must keep the same order too.
    EXPECT_EQ(editor->specialPresets(), specialBrushPresets());
}

} // namespace
} // namespace hv::editor
