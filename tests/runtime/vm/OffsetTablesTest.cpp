/*
 * Pins down the contents of the offset tables, so that an entry lost or added changes an expected
 * count. A table is a flat list in which a class entry opens a section, and the entries after it,
 * up to the next class entry, belong to that class. The walks that group properties by class
 * therefore carry the current class name along. The tests compare totals for each group, then the
 * optional entries by class, then the slots and class names across all the groups.
 */
#include "vm/offsets/OffsetTables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace hv {
namespace {

using Kind = OffsetEntry::Kind;

struct Counts {
    int classes = 0;
    int properties = 0;
    int optional = 0;
    // Classes with no property entries, in table order; the order counts, because the test
    // compares whole vectors.
    std::vector<std::string> lookupOnly;
};

Counts countTable(std::span<const OffsetEntry> table) {
    Counts counts;
    int propertiesOfClass = 0;
    std::string className;
    // Judges the class just finished. The check on classes keeps the first class entry from
    // recording an empty name, as nothing precedes it.
    auto closeClass = [&] {
        if (counts.classes > 0 && propertiesOfClass == 0)
            counts.lookupOnly.push_back(className);
    };
    for (const OffsetEntry& entry : table) {
        if (entry.kind == Kind::Class) {
            // Must run before className and propertiesOfClass are overwritten, since it reads the
            // values of the previous class.
            closeClass();
            ++counts.classes;
            className = entry.name;
            propertiesOfClass = 0;
            continue;
        }
        // An optional entry counts here as well, so optional is a part of properties: the 784 of
        // Game include its 103.
        ++counts.properties;
        ++propertiesOfClass;
        if (entry.kind == Kind::Optional)
            ++counts.optional;
    }
    // No class entry follows the last class, so it is closed here; otherwise a table ending in an
    // empty class would not report it.
    closeClass();
    return counts;
}

TEST(OffsetTables, ClassAndPropertyCountsPerGroup) {
    struct Expected {
        OffsetGroup group;
        int classes, properties, optional;
        std::vector<std::string> lookupOnly;
    };
    const Expected cases[] = {
        {OffsetGroup::Engine,
         36,
         1213,
         7,
         {"Engine.SkyZoneInfo", "Engine.Light", "Engine.Info", "Engine.PathNode", "Engine.Keypoint",
          "Engine.Mesh"}},
        {OffsetGroup::Fire, 6, 72, 0, {}},
        {OffsetGroup::Extension, 27, 548, 0, {"Extension.ExtensionObject"}},
        {OffsetGroup::RidAru, 34, 157, 0, {"RidAru.ConObject", "RidAru.ConEventEnd"}},
        {OffsetGroup::Game, 17, 784, 103, {"Halvan.HalvanGameInfo"}},
    };
    int classes = 0, properties = 0;
    for (const Expected& want : cases) {
        Counts got = countTable(offsetTable(want.group));
        SCOPED_TRACE(static_cast<int>(want.group));
        EXPECT_EQ(got.classes, want.classes);
        EXPECT_EQ(got.properties, want.properties);
        EXPECT_EQ(got.optional, want.optional);
        EXPECT_EQ(got.lookupOnly, want.lookupOnly);
        classes += got.classes;
        properties += got.properties;
    }
    // The groups add up to 36 + 6 + 27 + 34 + 17 = 120 classes; the last test expects the same
    // totals from its sets.
    EXPECT_EQ(classes, 120);
    EXPECT_EQ(properties, 2774);
}

TEST(OffsetTables, OptionalPropertiesAreThoseOfTheirClasses) {
    // A class enters the map only at its first optional entry, so comparing whole maps also
    // catches an optional property in a class not expected to have one.
    auto optionalByClass = [](OffsetGroup group) {
        std::map<std::string, std::vector<std::string>> result;
        std::string className;
        for (const OffsetEntry& entry : offsetTable(group)) {
            if (entry.kind == Kind::Class)
                className = entry.name;
            else if (entry.kind == Kind::Optional)
                result[className].push_back(std::string(entry.name));
        }
        return result;
    };
    std::map<std::string, std::vector<std::string>> engine = {
        {"Engine.Actor", {"bVisionImportant", "RelevantRadius"}},
        {"Engine.PlayerPawn", {"AdditionalViews", "TurnRateAdjuster"}},
        {"Engine.Player", {"StaticUpdateInterval", "DynamicUpdateInterval"}},
        {"Engine.PlayerReplicationInfo", {"Streak"}},
    };
    EXPECT_EQ(optionalByClass(OffsetGroup::Engine), engine);

    // Game is compared by number per class, not by name; the eight numbers add up to the 103
    // optional entries expected above.
    std::map<std::string, size_t> gameCounts;
    for (const auto& [name, list] : optionalByClass(OffsetGroup::Game))
        gameCounts[name] = list.size();
    std::map<std::string, size_t> wantGame = {
        {"Halvan.HalvanPlayer", 53},    {"Halvan.HalvanDecoration", 1}, {"Halvan.ParticleIterator", 7},
        {"Halvan.HalvanLevelInfo", 1},  {"Halvan.HalvanWeapon", 25},    {"Halvan.HalvanCarcass", 2},
        {"Halvan.HalvanProjectile", 7}, {"Halvan.HalvanMover", 7},
    };
    EXPECT_EQ(gameCounts, wantGame);
}

TEST(OffsetTables, EveryPairHasItsOwnSlotAndEveryClassItsPackage) {
    const std::map<OffsetGroup, std::set<std::string>> packages = {
        {OffsetGroup::Engine, {"Engine"}},
        {OffsetGroup::Fire, {"Fire"}},
        {OffsetGroup::Extension, {"Extension"}},
        {OffsetGroup::RidAru, {"RidAru"}},
        {OffsetGroup::Game, {"Halvan", "HalvanText"}},
    };
    // Both sets live outside the loop over groups, so a slot or class name repeated in another
    // group is caught too.
    std::set<const std::uint64_t*> slots;
    std::set<std::string> classes;
    for (const auto& [group, allowed] : packages) {
        std::span<const OffsetEntry> table = offsetTable(group);
        // Stops the test here, because front() on an empty span is undefined.
        ASSERT_FALSE(table.empty());
        EXPECT_EQ(table.front().kind, Kind::Class);
        for (const OffsetEntry& entry : table) {
            if (entry.kind == Kind::Class) {
                EXPECT_EQ(entry.slot, nullptr);
                std::string name(entry.name);
                size_t dot = name.find('.');
                ASSERT_NE(dot, std::string::npos) << name;
                EXPECT_TRUE(allowed.contains(name.substr(0, dot))) << name;
                EXPECT_TRUE(classes.insert(name).second) << name;
                continue;
            }
            ASSERT_NE(entry.slot, nullptr) << entry.name;
            EXPECT_TRUE(slots.insert(entry.slot).second) << entry.name;
        }
    }
    EXPECT_EQ(classes.size(), 120u);
    EXPECT_EQ(slots.size(), 2774u);
}

} // namespace
} // namespace hv
