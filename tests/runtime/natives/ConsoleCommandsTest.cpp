/*
 * Runs console lines that need no world through executeConsoleCommand and checks the returned text
 * together with the side effects: bindings, ini values, audio volumes, hook calls and stderr.
 * Commands work on process-wide state (ConfigStore, the input tables, the console hooks, the audio
 * system), so the fixture fills that state before a test and puts it back afterwards. Settings are
 * read from one directory of the fake home and saved to another, which lets a test tell a value
 * changed in memory from one written to disk. A last test covers directionToRotator by itself,
 * with no console line involved.
 */
#include "natives/console/ConsoleCommands.h"

#include "audio/AudioSystem.h"
#include "core/ConfigStore.h"
#include "natives/console/InputBindings.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"
#include "support/TestReset.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace hv {
namespace {

// Settings read from a System directory of a fake home, so that saving lands in its user data directory;
// keys W (index 1) and F (index 2) are named.
class ConsoleCommands : public ::testing::Test {
protected:
    // The ini files have to exist before ConfigStore::load reads them. AudioDevice holds the name
    // of another section, Test.Audio, which the ini path test follows.
    void SetUp() override {
        ConfigStore::clear();
        home.dir().write("game/System/Halvan.ini", "[Engine.Engine]\nAudioDevice=Test.Audio\n"
                                                   "[Test.Audio]\nMusicVolume=51\n");
        home.dir().write("game/System/DefUser.ini", "[Engine.Input]\nF=Jump\n");
        ConfigStore::load(home.home() / "game/System");
        inputTables() = InputTables();
        inputTables().keyNames[1] = "W";
        inputTables().keyNames[2] = "F";
    }
    // The hooks must go because tests store lambdas that capture their locals by reference; a
    // later call would reach dead variables. The volumes are reset because setting SoundVolume
    // changes the shared AudioSystem.
    void TearDown() override {
        consoleHooks() = ConsoleHooks();
        audio::AudioSystem::instance().setVolumes(1, 1, 1);
        inputTables() = InputTables();
        ConfigStore::clear();
        test::resetTestState();
    }

    std::string savedUserIni() const { return test::readFile(home.dataHome() / "halvan/User.ini"); }

    test::FakeHome home;
};

TEST_F(ConsoleCommands, SetInputSavesTheBindingAndSetbindDoesNot) {
    EXPECT_EQ(executeConsoleCommand(nullptr, "SET input W Button B"), "");
    EXPECT_EQ(keyBinding(1), "Button B");
    // The saved file keeps the F line that came from DefUser.ini and adds W after it, with CRLF
    // line ends.
    EXPECT_EQ(savedUserIni(), "[Engine.Input]\r\nF=Jump\r\nW=Button B\r\n\r\n");

    // The lower-case f finds key F. The in-memory ini takes the new value while the file on disk
    // still says Jump.
    EXPECT_EQ(executeConsoleCommand(nullptr, "setbind f Button C"), "");
    EXPECT_EQ(executeConsoleCommand(nullptr, "keybinding F"), "Button C");
    EXPECT_EQ(ConfigStore::userIni().get("Engine.Input", "F"), "Button C");
    EXPECT_EQ(savedUserIni(), "[Engine.Input]\r\nF=Jump\r\nW=Button B\r\n\r\n") << "setbind is not saved";

    EXPECT_EQ(executeConsoleCommand(nullptr, "set Input Nowhere Button B"), "");
    EXPECT_EQ(executeConsoleCommand(nullptr, "keybinding Nowhere"), "");
    // 257 - 256 = 1, the index of W.
    EXPECT_EQ(executeConsoleCommand(nullptr, "keyname 257"), "W") << "the index wraps at 256";
}

TEST_F(ConsoleCommands, IniPathsNameTheSectionThroughTheirValue) {
    // The last part of the path is a key, not a section: AudioDevice in [Engine.Engine] reads
    // Test.Audio, so SoundVolume is written to [Test.Audio] and reaches the audio system at once.
    EXPECT_EQ(executeConsoleCommand(nullptr, "set ini:Engine.Engine.AudioDevice SoundVolume 128"), "");
    EXPECT_EQ(ConfigStore::systemIni().get("Test.Audio", "SoundVolume"), "128");
    const audio::Volumes volumes = audio::AudioSystem::instance().volumes();
    // Ini volumes run from 0 to 255 and are divided by 255, so 51 becomes 0.2.
    EXPECT_FLOAT_EQ(volumes.sound, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(volumes.music, 51.0f / 255.0f);
    EXPECT_EQ(volumes.speech, 1.0f) << "a missing volume is full";
    EXPECT_EQ(executeConsoleCommand(nullptr, "get ini:Engine.Engine.AudioDevice SoundVolume"), "128");

    struct Row {
        const char* command;
        const char* result;
    };
    // A failed ini path gives an error text on set but an empty string on get, while an unknown
    // class is reported by both.
    for (const Row& row : {Row{"set ini:Engine.Nothing SoundVolume 1", "Unrecognized ini key ini:Engine.Nothing"},
                           Row{"set ini:NoDot x 1", "Unrecognized ini key ini:NoDot"},
                           Row{"get ini:Engine.Nothing SoundVolume", ""},
                           Row{"set NoSuchClass Prop 1", "Unrecognized class NoSuchClass"},
                           Row{"get NoSuchClass Prop", "Unrecognized class NoSuchClass"},
                           Row{"GETPING", "0"}, Row{"getloss", "0"}, Row{"GetRes", ""}, Row{"", ""}})
        EXPECT_EQ(executeConsoleCommand(nullptr, row.command), row.result) << row.command;
}

TEST_F(ConsoleCommands, HostCommandsCallTheirHooksWithNumbersHeldToInt) {
    std::vector<std::pair<int, int>> resolutions;
    std::vector<std::pair<std::string, int>> travels;
    int shots = 0;
    consoleHooks().setResolution = [&](int width, int height) { resolutions.emplace_back(width, height); };
    consoleHooks().travel = [&](const std::string& url, int type) { travels.emplace_back(url, type); };
    consoleHooks().screenshot = [&] { ++shots; };
    consoleHooks().resolutionList = [] { return std::string("640x480 800x600"); };
    // Only the first two lines reach the hook. The oversized width is held to INT_MAX; a zero
    // width, a space inside the size or a missing side drops the command.
    for (const char* command : {"SetRes 800x600", "setres 99999999999x600", "SetRes 0x600", "SetRes 800 x600",
                                "SetRes x600", "SetRes 800x"})
        executeConsoleCommand(nullptr, command);
    EXPECT_EQ(resolutions, (std::vector<std::pair<int, int>>{{800, 600}, {INT_MAX, 600}}));
    executeConsoleCommand(nullptr, "open Map2?Game=X");
    executeConsoleCommand(nullptr, "servertravel Map3");
    executeConsoleCommand(nullptr, "START Map4");
    // The second number tells the travel words apart: open passes 1, servertravel 2 and start 0.
    EXPECT_EQ(travels, (std::vector<std::pair<std::string, int>>{{"Map2?Game=X", 1}, {"Map3", 2}, {"Map4", 0}}));
    EXPECT_EQ(executeConsoleCommand(nullptr, "GetRes"), "640x480 800x600");

    // A key's binding sends what is no input command to the console, on press only.
    inputTables().bindings[1] = "Shot | OnRelease Shot | Shotgun";
    test::StderrCapture capture;
    // The second argument 1 is a press and 3 a release. The press runs Shot and Shotgun, the
    // release only the OnRelease part, so Shotgun is reported once.
    keyEvent(1, 1, 0);
    EXPECT_EQ(shots, 1);
    keyEvent(1, 3, 0);
    EXPECT_EQ(shots, 2);
    EXPECT_EQ(capture.text(), "unrecognized command: Shotgun\n");
}

TEST_F(ConsoleCommands, WorldWordsWithoutAWorldAreUnrecognized) {
    test::StderrCapture capture;
    for (const char* line : {"actorlist Actor", "mapname", "teleport 1 2 3"})
        EXPECT_EQ(executeConsoleCommand(nullptr, line), "") << line;
    EXPECT_EQ(capture.text(), "unrecognized command: actorlist Actor\nunrecognized command: mapname\n"
                              "unrecognized command: teleport 1 2 3\n");
}

// A full turn is 65536 units, so a quarter is 16384 and the diagonal (1, 1, 0) gives 8192. Yaw
// stays non-negative: (0, -1, 0) gives 49152 rather than -16384. A NaN direction gives zeros.
TEST_F(ConsoleCommands, DirectionsTurnIntoRotatorUnits) {
    struct Row {
        Vector direction;
        int32_t pitch;
        int32_t yaw;
    };
    const float nan = std::nanf("");
    for (const Row& row : {Row{{1, 0, 0}, 0, 0}, Row{{0, 1, 0}, 0, 16384}, Row{{0, -1, 0}, 0, 49152},
                           Row{{-1, 0, 0}, 0, 32768}, Row{{0, 0, 1}, 16384, 0}, Row{{1, 1, 0}, 0, 8192},
                           Row{{nan, 0, 0}, 0, 0}}) {
        const Rotator rotator = directionToRotator(row.direction);
        EXPECT_EQ(rotator.pitch, row.pitch) << row.direction.x << " " << row.direction.y << " " << row.direction.z;
        EXPECT_EQ(rotator.yaw, row.yaw) << row.direction.x << " " << row.direction.y << " " << row.direction.z;
        EXPECT_EQ(rotator.roll, 0);
    }
}

} // namespace
} // namespace hv
