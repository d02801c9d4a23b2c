/*
 * Tests how key bindings and aliases are loaded from the config, and how key events turn them into
 * changes of the player's input properties. Config lines fill the global input tables; a key event
 * looks up its binding there, splits it at the bars, expands aliases and writes bytes or floats on
 * the player. Held axes are applied separately, once per update. The tables, the config store and
 * the current world are global, so each test sets them up and clears them.
 */
#include "natives/console/InputBindings.h"

#include "core/ConfigStore.h"
#include "support/ClassBuilder.h"
#include "support/TempDir.h"
#include "support/TestReset.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hv {
namespace {

constexpr uint32_t input = 0x4;

// A world whose player has the input properties bFire and bJump (bytes), aForward (float), sName (a
// string marked as input) and bPlain (a byte without the input flag); keys A, B and Tab are named.
class InputBindings : public ::testing::Test {
protected:
    void SetUp() override {
        test::ClassBuilder builder("TestPlayer", test::makeObjectClass());
        builder.byteProperty("bFire").flags(input).byteProperty("bJump").flags(input);
        builder.floatProperty("aForward").flags(input).strProperty("sName").flags(input).byteProperty("bPlain");
        UClass* cls = builder.build();
        player = test::makeObject("Player0", nullptr, cls);
        // byteValue and floatValue return references into this block, so it must exist before
        // either is used.
        player->allocatePropertyBlock(cls->size);
        world.setPlayer(player);
        currentWorld = &world;
        // Starts with no held keys or bindings from an earlier test. Index 0 stays unnamed, since
        // keyIndex returns 0 for an unknown key.
        inputTables() = InputTables();
        inputTables().keyNames[1] = "A";
        inputTables().keyNames[2] = "B";
        inputTables().keyNames[9] = "Tab";
    }
    void TearDown() override {
        currentWorld = nullptr;
        inputTables() = InputTables();
        ConfigStore::clear();
        test::resetTestState();
    }

    uint8_t& byteValue(const char* name) { return *player->propertyValue(Name(name)); }
    float& floatValue(const char* name) { return *reinterpret_cast<float*>(player->propertyValue(Name(name))); }

    // Loads the bindings from these [Engine.Input] lines.
    static void loadFrom(std::string_view lines) {
        ConfigStore::userIni().mergeContent("[Engine.Input]\n" + std::string(lines));
        loadInputBindings();
    }

    test::FakeHome home;
    World world;
    UObject* player = nullptr;
};

TEST_F(InputBindings, KeyLinesBindKnownKeysAndAliasLinesNeedBothFields) {
    // Only the first two aliases survive. An empty command is allowed, but a missing field,
    // lower-case field names, an unquoted command or an empty alias drops the line. The key name
    // itself matches in any case.
    loadFrom("a=Button bFire\n"
             "Nowhere=Button bJump\n"
             "Aliases[0]=(Command=\"Button bJump\",Alias=Jump)\n"
             "Aliases[1]=(Command=\"\",Alias= Empty )\n"
             "Aliases[2]=(Command=\"Pulse bFire\")\n"
             "Aliases[3]=(Alias=NoCommand)\n"
             "Aliases[4]=(command=\"Pulse bFire\",alias=Lower)\n"
             "Aliases[5]=(Command=Pulse,Alias=Unquoted)\n"
             "Aliases[6]=(Command=\"Pulse bFire\",Alias=)\n");
    EXPECT_EQ(keyBinding(1), "Button bFire");
    EXPECT_EQ(keyIndex("nowhere"), 0);
    EXPECT_EQ(keyIndex("TAB"), 9);
    EXPECT_EQ(keyIndex(""), 0) << "index 0 is never found";
    ASSERT_EQ(inputTables().aliases.size(), 2u);
    EXPECT_EQ(inputTables().aliases[0].name, Name("Jump"));
    EXPECT_EQ(inputTables().aliases[0].command, "Button bJump");
    // The spaces around the alias name are trimmed.
    EXPECT_EQ(inputTables().aliases[1].name.str(), "Empty");
    EXPECT_EQ(inputTables().aliases[1].command, "");
    EXPECT_EQ(inputTables().loaded, 1);
}

TEST_F(InputBindings, PressAndReleaseRunTheirPiecesOnce) {
    loadFrom("A=Button bFire | OnRelease Button bJump\n"
             "B=Jump\n"
             "Aliases[0]=(Command=\"Pulse bJump|Jump\",Alias=Jump)\n");
    // The value 2 is one that no command here writes, so both an untouched byte and a later write
    // of 1 can be seen.
    byteValue("bJump") = 2;
    EXPECT_TRUE(keyEvent(1, 1, 0));
    EXPECT_EQ(byteValue("bFire"), 1);
    EXPECT_FALSE(keyEvent(1, 1, 0)) << "a second press of a held key";
    EXPECT_EQ(byteValue("bFire"), 1);
    EXPECT_EQ(byteValue("bJump"), 2) << "OnRelease runs nothing on press";
    // Action 3 is the release: Button clears bFire, while the command behind OnRelease acts like a
    // press and sets bJump to 1.
    EXPECT_TRUE(keyEvent(1, 3, 0));
    EXPECT_EQ(byteValue("bFire"), 0);
    EXPECT_EQ(byteValue("bJump"), 1);
    EXPECT_FALSE(keyEvent(1, 3, 0)) << "a release of a key that is up";
    EXPECT_EQ(byteValue("bJump"), 1);
    EXPECT_FALSE(keyEvent(9, 1, 0)) << "an empty binding";

    // The alias expands once: its inner Jump is not expanded again.
    byteValue("bJump") = 0;
    EXPECT_TRUE(keyEvent(2, 1, 0));
    EXPECT_EQ(byteValue("bJump"), 1);
    EXPECT_EQ(inputTables().currentAction, 0) << "the event that was running is restored";
    EXPECT_EQ(inputTables().inAlias, 0);
}

TEST_F(InputBindings, InputCommandsAreHandledButChangeOnlyFittingProperties) {
    struct Row {
        const char* command;
        uint8_t action;
        bool handled;
    };
    byteValue("bPlain") = 5;
    inputTables().currentAction = 1;
    // The result tells whether the first word is an input command, not whether anything changed: a
    // wrong property kind, a missing flag or an unknown name still counts as handled.
    for (const Row& row : {Row{"Button sName", 1, true}, Row{"Button bPlain", 1, true}, Row{"Pulse aForward", 1, true},
                           Row{"Toggle Missing", 1, true}, Row{"Axis bFire Speed=2", 2, true},
                           Row{"Say hello", 1, false}}) {
        inputTables().currentAction = row.action;
        EXPECT_EQ(executeInputCommand(row.command), row.handled) << row.command;
    }
    EXPECT_EQ(byteValue("bPlain"), 5);
    EXPECT_EQ(byteValue("bFire"), 0);
    EXPECT_EQ(floatValue("aForward"), 0.0f);

    inputTables().currentAction = 1;
    // Command words match in any case; the toggle takes the byte from 0 to 128.
    executeInputCommand("toggle bJump");
    EXPECT_EQ(byteValue("bJump"), 128);
    executeInputCommand("Pulse bFire");
    EXPECT_EQ(byteValue("bFire"), 1);
    inputTables().currentAction = 3;
    executeInputCommand("Toggle bJump");
    executeInputCommand("Button bPlain");
    EXPECT_EQ(byteValue("bJump"), 128) << "toggles act on press only";

    world.setPlayer(nullptr);
    inputTables().currentAction = 1;
    EXPECT_TRUE(executeInputCommand("Button bFire")) << "handled without a player";
}

TEST_F(InputBindings, HeldAxesScaleByTwentyOverTheFrameTime) {
    loadFrom("A=Axis aForward Speed=2.5\nB=Axis aForward\n");
    ASSERT_TRUE(keyEvent(1, 1, 0));
    // The scale returned is 20 / 0.05 = 400, and the axis gets 2.5 × 20 = 50.
    EXPECT_FLOAT_EQ(updateHeldKeys(player, 0.05f), 400.0f);
    EXPECT_FLOAT_EQ(floatValue("aForward"), 50.0f);
    // The axis drops from 50 to 0, so a value from the previous update is not carried over.
    EXPECT_EQ(updateHeldKeys(player, -1.0f), 0.0f);
    EXPECT_EQ(floatValue("aForward"), 0.0f);

    // A host that passes no frame time gets no movement, not infinities.
    EXPECT_EQ(updateHeldKeys(player, 0.0f), 0.0f);
    EXPECT_EQ(floatValue("aForward"), 0.0f);

    // Axis events move a hundredth as far.
    inputTables().bindings[2] = "Axis aForward Speed=2";
    // The event's 10 times speed 2 times 0.01 gives 0.2.
    EXPECT_TRUE(keyEvent(2, 4, 10.0f));
    EXPECT_FLOAT_EQ(floatValue("aForward"), 0.2f);
    EXPECT_EQ(updateHeldKeys(nullptr, 0.05f), 0.0f);

    // Key A has been held since the start of the test, so the release has a byte, a float and a
    // held key to clear.
    byteValue("bFire") = 3;
    releaseAllInput(player);
    EXPECT_EQ(byteValue("bFire"), 0);
    EXPECT_EQ(floatValue("aForward"), 0.0f);
    EXPECT_EQ(inputTables().keyDown[1], 0);
}

TEST(InputText, SplitFirstWordTrimsBothParts) {
    std::string rest;
    // A tab separates words like a space; the double space inside the rest is kept, while the line
    // end is trimmed.
    EXPECT_EQ(splitFirstWord("  set\tinput  W Button B \r\n", rest), "set");
    EXPECT_EQ(rest, "input  W Button B");
    EXPECT_EQ(splitFirstWord(" alone ", rest), "alone");
    // The rest is emptied when there is one word, so no text from the earlier call remains.
    EXPECT_EQ(rest, "");
}

} // namespace
} // namespace hv
