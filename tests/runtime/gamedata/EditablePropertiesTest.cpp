// What a level designer sets on a placed actor is editable in the game-data tree, under the category the
// property panels group it by; runtime state is not editable.
#include "BuildPaths.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "package/ObjectSystem.h"
#include "vm/startup/Runtime.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// The bit of propertyFlags that both tests mask: the first wants it set, the second wants it
// clear.
constexpr uint32_t editableFlag = 0x1;

class EditableProperties : public ::testing::Test {
protected:
    // Editor mode is set before startRuntime so that the start-up already runs in it. The capture
    // lasts until SetUp returns and keeps start-up output off the test's standard error.
    void SetUp() override {
        test::StderrCapture quiet;
        setEditorMode(true);
        startRuntime(HV_GAME_DATA_TREE);
    }

    // Uses EXPECT because the fatal ASSERT macros need a function returning void. A missing class
    // is reported here and gives null, as a missing property does, so callers must check the
    // result before reading it.
    static const UProperty* find(const char* className, const char* property) {
        const UClass* cls = findClass(className);
        EXPECT_NE(cls, nullptr) << className;
        return cls ? cls->findProperty(Name(property)) : nullptr;
    }

    // As a member it is constructed before SetUp runs, so it is in place when the runtime starts.
    test::FakeHome home;
};

// The category belongs to the property, not to the class it is looked up through: ZoneGravity
// found through Engine.LevelInfo is still expected under ZoneInfo, and Group found through
// Engine.PathNode under Actor.
TEST_F(EditableProperties, DesignerSettingsAreEditableInTheirCategories) {
    struct Row {
        const char* cls;
        const char* property;
        const char* category;
    };
    // Inherited properties are looked up through the placed class.
    const Row rows[] = {
        {"Engine.Light", "LightBrightness", "Lighting"},  {"Engine.Light", "LightRadius", "Lighting"},
        {"Engine.Light", "Tag", "Events"},                {"Engine.Trigger", "Event", "Events"},
        {"Engine.Decoration", "CollisionHeight", "Collision"}, {"Engine.Decoration", "bPushable", "Decoration"},
        {"Engine.PlayerStart", "DrawScale", "Display"},   {"Engine.PlayerStart", "bStatic", "Advanced"},
        {"Engine.PathNode", "ExtraCost", "NavigationPoint"}, {"Engine.PathNode", "Group", "Actor"},
        {"Engine.Mover", "Physics", "Movement"},          {"Engine.Mover", "KeyNum", "Mover"},
        {"Engine.Mover", "KeyPos", "Mover"},              {"Engine.Mover", "MoveTime", "Mover"},
        {"Engine.Mover", "MoverGlideType", "Mover"},      {"Engine.Mover", "OpeningSound", "Sound"},
        {"Engine.Mover", "AmbientSound", "Sound"},        {"Engine.Trigger", "TriggerType", "Trigger"},
        {"Engine.LevelInfo", "Title", "LevelInfo"},       {"Engine.LevelInfo", "Author", "LevelInfo"},
        {"Engine.LevelInfo", "ZoneGravity", "ZoneInfo"},  {"Engine.ZoneInfo", "ZoneTerminalVelocity", "ZoneInfo"},
        {"Engine.ZoneInfo", "AmbientBrightness", "Lighting"}, {"Engine.Pawn", "GroundSpeed", "Movement"},
    };
    for (const Row& row : rows) {
        // Failures inside find() or the checks below do not name the row themselves; the trace
        // adds it, for example "Engine.Light.Tag".
        SCOPED_TRACE(std::string(row.cls) + "." + row.property);
        const UProperty* property = find(row.cls, row.property);
        // Ends the test at the first missing property, since the next lines dereference it. A
        // wrong flag or category is only recorded, and the loop goes on.
        ASSERT_NE(property, nullptr);
        EXPECT_NE(property->propertyFlags & editableFlag, 0u);
        EXPECT_EQ(property->category, Name(row.category));
    }
}

TEST_F(EditableProperties, RuntimeStateIsNotEditable) {
    const std::pair<const char*, const char*> rows[] = {
        {"Engine.Actor", "Velocity"},    {"Engine.Actor", "Acceleration"}, {"Engine.Actor", "Touching"},
        {"Engine.Actor", "Region"},      {"Engine.Actor", "Base"},         {"Engine.Actor", "Owner"},
        {"Engine.Actor", "bDeleteMe"},   {"Engine.Actor", "Level"},        {"Engine.Actor", "TimerCounter"},
        {"Engine.LevelInfo", "TimeSeconds"}, {"Engine.LevelInfo", "bBegunPlay"}, {"Engine.Mover", "OldPos"},
        {"Engine.Mover", "bOpening"},    {"Engine.Pawn", "Enemy"},
    };
    for (const auto& [cls, name] : rows) {
        SCOPED_TRACE(std::string(cls) + "." + name);
        const UProperty* property = find(cls, name);
        // Without this, a renamed or misspelt property could not be told from one that is present
        // and not editable.
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->propertyFlags & editableFlag, 0u);
    }
}

} // namespace
} // namespace hv
