/*
 * Checks how the offset tables are bound: each table lists classes followed by their properties,
 * and binding asks a resolver for each class and then stores the property offsets in global slots.
 * A small in-memory registry plays the resolver; it is filled from the same tables, and the tests
 * then remove or move entries to see what is reported on stderr and what the slots hold. The slots
 * are shared by all tests, and binding does not clear the slot of a missing optional property, so
 * tests that expect unbound slots must start with them unbound.
 */
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"

#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace hv {
namespace {

using Kind = OffsetEntry::Kind;

// The order matters: it has to match the calls in bindAll, since the expected lookups and messages
// are built by walking this list.
constexpr OffsetGroup allGroups[] = {OffsetGroup::Engine, OffsetGroup::Fire, OffsetGroup::Extension,
                                     OffsetGroup::RidAru, OffsetGroup::Game};

// A class registry in miniature: classes by qualified name, each with its own properties and an
// optional superclass whose properties it inherits.
class FakeClasses : public OffsetResolver {
public:
    struct Class {
        // Not owned. It points at another entry of the registry's map, whose entries keep their
        // address when others are added or removed.
        const Class* super = nullptr;
        std::map<std::string, std::int64_t> properties;
    };

    // Declares every class of the group with every property of its table entry, the n-th property
    // of a class at offset 4 × n, as a laid-out class would have them.
    void declareGroup(OffsetGroup group) {
        // Set by the first class entry, so a table must begin with a class before it lists
        // properties.
        Class* current = nullptr;
        std::int64_t next = 0;
        for (const OffsetEntry& entry : offsetTable(group)) {
            if (entry.kind == Kind::Class) {
                current = &classes[std::string(entry.name)];
                // Offsets start again at 0 for each class, so its properties get 0, 4, 8 and so
                // on.
                next = 0;
                continue;
            }
            current->properties[std::string(entry.name)] = next;
            next += 4;
        }
    }

    const void* findClass(std::string_view qualifiedName) override {
        // Recorded before the search, so failed lookups are kept in the order as well.
        lookups.emplace_back(qualifiedName);
        auto it = classes.find(std::string(qualifiedName));
        // The address of the map entry serves as the opaque class handle that propertyOffset later
        // casts back.
        return it == classes.end() ? nullptr : &it->second;
    }

    // Searches the class itself first and then each superclass, so a property of its own hides an
    // inherited one. An empty result means missing, which 0 could not express because it is a
    // valid offset.
    std::optional<std::int64_t> propertyOffset(const void* cls, std::string_view property) override {
        for (auto* c = static_cast<const Class*>(cls); c != nullptr; c = c->super) {
            auto it = c->properties.find(std::string(property));
            if (it != c->properties.end())
                return it->second;
        }
        return std::nullopt;
    }

    std::map<std::string, Class> classes;
    std::vector<std::string> lookups;
};

void bindAll(OffsetResolver& resolver) {
    bindEngineOffsets(resolver);
    bindFireOffsets(resolver);
    bindExtensionOffsets(resolver);
    bindRidAruOffsets(resolver);
    bindGameOffsets(resolver);
}

// The slots of one class of a table, in table order.
std::vector<const OffsetEntry*> propertiesOf(OffsetGroup group, std::string_view className) {
    std::vector<const OffsetEntry*> result;
    // The table is flat: a class entry opens a run of properties that lasts until the next class
    // entry. A class that is not in this group's table gives an empty list.
    bool inClass = false;
    for (const OffsetEntry& entry : offsetTable(group)) {
        if (entry.kind == Kind::Class)
            inClass = entry.name == className;
        else if (inClass)
            result.push_back(&entry);
    }
    return result;
}

TEST(OffsetBinding, SlotsHoldTheUnboundOffsetBeforeBinding) {
    for (OffsetGroup group : allGroups)
        for (const OffsetEntry& entry : offsetTable(group))
            if (entry.slot != nullptr) {
                // A slot counts as bound by its value alone, so the start value must be one that
                // no real offset takes.
                EXPECT_EQ(*entry.slot, unboundOffset) << entry.name;
                EXPECT_FALSE(isOffsetBound(*entry.slot)) << entry.name;
            }
    // The named slots are the ones the tables fill.
    std::vector<const OffsetEntry*> actor = propertiesOf(OffsetGroup::Engine, "Engine.Actor");
    auto location = std::find_if(actor.begin(), actor.end(), [](auto* e) { return e->name == "Location"; });
    ASSERT_NE(location, actor.end());
    // Comparing addresses, not values, proves that the table writes to the very variable other
    // code reads by name.
    EXPECT_EQ((*location)->slot, &offsets::Actor::Location);
    // The signed slots start from the same value.
    EXPECT_EQ(offsets::ConEvent::Label, 0x7FFF'FFFF'FFFF'FFFF);
}

// Boundness is the slot's value alone: a slot stored by hand is bound, zero included.
TEST(OffsetBinding, ASlotStoredDirectlyIsBound) {
    offsets::Actor::Location = 0;
    offsets::ConEvent::Label = 12;
    EXPECT_TRUE(isOffsetBound(offsets::Actor::Location));
    EXPECT_TRUE(isOffsetBound(offsets::ConEvent::Label));
    // The slots are global, so the start value is put back for tests that expect them unbound.
    offsets::Actor::Location = unboundOffset;
    offsets::ConEvent::Label = unboundOffset;
    EXPECT_FALSE(isOffsetBound(offsets::Actor::Location));
    EXPECT_FALSE(isOffsetBound(offsets::ConEvent::Label));
}

TEST(OffsetBinding, EveryClassAndPropertyPresentBindsSilently) {
    FakeClasses classes;
    for (OffsetGroup group : allGroups)
        classes.declareGroup(group);
    // The capture has to begin before binding, or messages would escape it.
    test::StderrCapture err;
    bindAll(classes);
    EXPECT_EQ(err.text(), "");

    std::vector<std::string> classOrder;
    for (OffsetGroup group : allGroups) {
        std::int64_t expected = 0;
        for (const OffsetEntry& entry : offsetTable(group)) {
            if (entry.kind == Kind::Class) {
                classOrder.emplace_back(entry.name);
                // Mirrors declareGroup: counting restarts at each class and grows by 4 per
                // property, so the expected offsets follow from table order alone.
                expected = 0;
                continue;
            }
            EXPECT_EQ(*entry.slot, expected) << entry.name;
            EXPECT_TRUE(isOffsetBound(*entry.slot)) << entry.name;
            expected += 4;
        }
    }
    // Classes that are only looked up are still looked up, in table order with the others.
    EXPECT_EQ(classes.lookups, classOrder);

    // A slot bound to the start of the block is zero yet bound.
    EXPECT_EQ(offsets::Actor::bStatic, 0);
    EXPECT_TRUE(isOffsetBound(offsets::Actor::bStatic));
    // A name shared by several classes has one slot per class, each with its class's offset.
    EXPECT_EQ(offsets::FireTexture::RenderTable, 16 * 4);
    // Here RenderTable is the class's property number 13 counted from 0, so 52, against 64 in
    // FireTexture.
    EXPECT_EQ(offsets::WaterTexture::RenderTable, 13 * 4);
    EXPECT_EQ(offsets::ConItem::Next, 1 * 4);
    EXPECT_EQ(offsets::ConListItem::Next, 1 * 4);
    EXPECT_EQ(offsets::ConHistory::Next, 6 * 4);
    EXPECT_EQ(offsets::ConHistoryEvent::Next, 3 * 4);
    // Both slots hold 4, so only their addresses can show that they are separate.
    EXPECT_NE(&offsets::ConItem::Next, &offsets::ConListItem::Next);
    EXPECT_EQ(offsets::Window::X, 21 * 4);
    EXPECT_EQ(offsets::Window::Y, 22 * 4);
    EXPECT_EQ(offsets::HalvanPlayer::MaxRegenPoint, 127 * 4);
}

TEST(OffsetBinding, InheritedPropertyBindsToTheSuperclassOffset) {
    FakeClasses classes;
    classes.declareGroup(OffsetGroup::Engine);
    FakeClasses::Class& actor = classes.classes["Engine.Actor"];
    FakeClasses::Class& pawn = classes.classes["Engine.Pawn"];
    // Pawn no longer has the property itself, so the search has to go on to Actor to find it.
    pawn.super = &actor;
    pawn.properties.erase("bIsPlayer");
    // An offset Pawn's own properties cannot have: its 162 entries end at 161 × 4 = 644.
    actor.properties["bIsPlayer"] = 4000;

    test::StderrCapture err;
    bindEngineOffsets(classes);
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(offsets::Pawn::bIsPlayer, 4000);
    EXPECT_TRUE(isOffsetBound(offsets::Pawn::bIsPlayer));
}

TEST(OffsetBinding, MissingOptionalPropertyIsSilentAndLeavesItsSlotAlone) {
    FakeClasses classes;
    classes.declareGroup(OffsetGroup::Engine);
    classes.declareGroup(OffsetGroup::Game);
    classes.classes["Engine.Actor"].properties.erase("RelevantRadius");
    classes.classes["Halvan.HalvanPlayer"].properties.erase("MaxRegenPoint");
    // A value of its own tells a slot left untouched from one reset to the unbound value.
    offsets::Actor::RelevantRadius = 77;

    test::StderrCapture err;
    bindEngineOffsets(classes);
    bindGameOffsets(classes);
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(offsets::Actor::RelevantRadius, 77);
    // This slot was not stored by hand, so leaving it alone means it is still unbound.
    EXPECT_EQ(offsets::HalvanPlayer::MaxRegenPoint, unboundOffset);
    EXPECT_FALSE(isOffsetBound(offsets::HalvanPlayer::MaxRegenPoint));
    // The rest of both classes is bound, the other optional ones included.
    EXPECT_TRUE(isOffsetBound(offsets::Actor::bVisionImportant));
    EXPECT_TRUE(isOffsetBound(offsets::Actor::RenderInterface));
    EXPECT_TRUE(isOffsetBound(offsets::HalvanPlayer::RegenRate));
    EXPECT_TRUE(isOffsetBound(offsets::HalvanPlayer::TruePlayerName));
}

TEST(OffsetBinding, MissingRequiredPropertyIsReportedAndLeftUnbound) {
    FakeClasses classes;
    classes.declareGroup(OffsetGroup::Engine);
    classes.declareGroup(OffsetGroup::Game);
    classes.classes["Engine.Actor"].properties.erase("Location");
    // Text is the first property of its class, so this also checks that a failure at the very
    // start of a class does not stop the rest.
    classes.classes["HalvanText.HalvanTextParser"].properties.erase("Text");

    test::StderrCapture err;
    bindEngineOffsets(classes);
    bindGameOffsets(classes);
    // A required property is reported with its class's qualified name, one line each, in the order
    // in which the groups were bound.
    EXPECT_EQ(err.text(), "missing property Engine.Actor.Location\n"
                          "missing property HalvanText.HalvanTextParser.Text\n");
    EXPECT_EQ(offsets::Actor::Location, unboundOffset);
    EXPECT_FALSE(isOffsetBound(offsets::Actor::Location));
    EXPECT_FALSE(isOffsetBound(offsets::HalvanTextParser::Text));
    // Binding goes on with the class's next property and the next class.
    EXPECT_EQ(offsets::Actor::Rotation, 80 * 4);
    EXPECT_TRUE(isOffsetBound(offsets::Pawn::bBehindView));
    // Erasing Text does not renumber what follows, so textPos keeps the 4 it was declared with.
    EXPECT_EQ(offsets::HalvanTextParser::textPos, 1 * 4);
}

TEST(OffsetBinding, MissingClassIsReportedOnceAndItsSlotsStayUnbound) {
    FakeClasses classes;
    classes.declareGroup(OffsetGroup::Engine);
    classes.declareGroup(OffsetGroup::Fire);
    classes.declareGroup(OffsetGroup::Extension);
    classes.classes.erase("Engine.Pawn");
    classes.classes.erase("Engine.SkyZoneInfo");
    classes.classes.erase("Fire.IceTexture");

    test::StderrCapture err;
    bindEngineOffsets(classes);
    bindFireOffsets(classes);
    bindExtensionOffsets(classes);
    // One line per class and none for its properties, although Pawn alone has 162 of them.
    EXPECT_EQ(err.text(), "missing class Engine.Pawn\n"
                          "missing class Engine.SkyZoneInfo\n"
                          "missing class Fire.IceTexture\n");
    // Each name is tried in both groups. The pairs that do not belong together give an empty list
    // and check nothing.
    for (OffsetGroup group : {OffsetGroup::Engine, OffsetGroup::Fire})
        for (const char* name : {"Engine.Pawn", "Fire.IceTexture"})
            for (const OffsetEntry* entry : propertiesOf(group, name)) {
                EXPECT_EQ(*entry->slot, unboundOffset) << entry->name;
                EXPECT_FALSE(isOffsetBound(*entry->slot)) << entry->name;
            }
    // Guards the loop above, which would pass without checking anything if the name matched no
    // class. The number has to follow the table when Pawn gains or loses a property.
    EXPECT_EQ(propertiesOf(OffsetGroup::Engine, "Engine.Pawn").size(), 162u);
    // Classes that are present still bind in each of the three groups, despite the missing ones.
    EXPECT_TRUE(isOffsetBound(offsets::PlayerPawn::Player));
    EXPECT_TRUE(isOffsetBound(offsets::WarpZoneInfo::OtherSideURL));
    EXPECT_TRUE(isOffsetBound(offsets::WetTexture::LocalSourceBitmap));
    EXPECT_TRUE(isOffsetBound(offsets::Window::windowType));
}

TEST(OffsetBinding, EmptyRegistryReportsEveryClassInTableOrder) {
    FakeClasses none;
    test::StderrCapture err;
    bindAll(none);

    // Built from the tables, so it follows changes to them; the count and the landmarks below pin
    // the tables themselves.
    std::string expected;
    for (OffsetGroup group : allGroups)
        for (const OffsetEntry& entry : offsetTable(group))
            if (entry.kind == Kind::Class)
                expected += "missing class " + std::string(entry.name) + "\n";
    std::string text = err.text();
    EXPECT_EQ(text, expected);
    // One line per class over all five groups. Adding a class to a table means raising this
    // number.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 120);
    // Landmarks of the order: each group's first class, the looked-up-only ones, each group's last.
    const std::vector<std::string> landmarks = {"Engine.Actor",
                                                "Engine.SkyZoneInfo",
                                                "Engine.Mesh",
                                                "Fire.FractalTexture",
                                                "Fire.IceTexture",
                                                "Extension.Window",
                                                "Extension.ExtensionObject",
                                                "Extension.ViewportWindow",
                                                "RidAru.ConObject",
                                                "RidAru.ConEventEnd",
                                                "RidAru.ConCameraWindow",
                                                "Halvan.HalvanPlayer",
                                                "Halvan.HalvanGameInfo",
                                                "HalvanText.HalvanTextParser"};
    size_t position = 0;
    for (const std::string& name : landmarks) {
        // The newline in the search text keeps a name from matching a longer one that begins with
        // it. Starting at the last hit makes the landmarks prove their order, not just their
        // presence.
        size_t found = text.find("missing class " + name + "\n", position);
        ASSERT_NE(found, std::string::npos) << name;
        position = found + 1;
    }
    // The message is 42 characters long with its newline: 14 for "missing class ", 27 for the name
    // and 1 for the line end. Found at size minus 42, it is the last line.
    EXPECT_EQ(text.rfind("missing class HalvanText.HalvanTextParser\n"), text.size() - 42);

    for (OffsetGroup group : allGroups)
        for (const OffsetEntry& entry : offsetTable(group))
            if (entry.slot != nullptr) {
                // With no class found, nothing may be written, so each slot still holds its start
                // value.
                EXPECT_EQ(*entry.slot, unboundOffset) << entry.name;
                EXPECT_FALSE(isOffsetBound(*entry.slot)) << entry.name;
            }
}

} // namespace
} // namespace hv
