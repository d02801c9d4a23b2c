// What the export writes for events, choices shown as speech and audio, and how it treats package data that
// would lead it astray.
#include "ConExportFixture.h"

#include "conversation/ConObjectProperties.h"
#include "core/UObject.h"
#include "package/ObjectSystem.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::compiler::test {
namespace {

namespace fs = std::filesystem;

// Checks the records the export writes, event by event, and how it deals with names and chains
// that lead out of its folders or round in circles. Tests build conversation objects, export them,
// and look at the file read back, its raw bytes, the messages or the audio files on disk. The
// result of exportFile and the written file are checked separately, since an export can return
// false and still leave a complete conversation file. A test that exports new conversations under
// the same fixture must delete the old ones first, or the kept plan would bring them back.
class ConExportRecords : public ConExportFixture {
protected:
    // Marks the conversation objects and the package's script class deleted, so that the next export plans
    // anew.
    void forgetConversations() {
        // The script class lies directly under the package and carries the import lines, so a test
        // must call importLines again after this.
        for (UObject* object : allObjects())
            if (object && !object->pendingKill && (object->outermost() == textPackage() || object->outer == package))
                markObjectDeleted(object);
    }

    std::vector<int32_t> types(const ConConversation& conversation) {
        std::vector<int32_t> found;
        for (const ConEvent& event : conversation.events)
            found.push_back(event.eventType);
        return found;
    }

    // Every .mp3 file below the temporary directory.
    std::vector<std::string> audioFiles() const {
        std::vector<std::string> found;
        // The walk starts at the temporary directory, not at the audio folder, so a recording that
        // strayed elsewhere below it is found too.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            if (entry.path().extension() == ".mp3")
                found.push_back(entry.path().string());
        return found;
    }
};

TEST_F(ConExportRecords, OnlyAChoiceShownAsSpeechFollowedByItsLineAndJumpIsFoldedBack) {
    struct Case {
        const char* what;
        bool shownAsSpeech;
        bool jumpFirst;
        std::vector<int32_t> types;
        const char* label;
    };
    // Each conversation holds a choice, the line and jump in either order, and a closing line.
    // When folded, the line and the jump vanish, which leaves types {1, 0}, and the choice takes
    // over the jump's target Gate. Otherwise the four events stay and the choice keeps its own
    // label L.
    const Case cases[] = {
        {"folded", true, false, {1, 0}, "Gate"},
        {"not shown as speech", false, false, {1, 0, 9, 0}, "L"},
        {"jump before the line", true, true, {1, 9, 0, 0}, "L"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = "f" + std::to_string(run++) + ".con";
        forgetConversations();
        importLines({file});
        UObject* talk = conversation("Conversation1", "Talk", "Guard");
        UObject* ask = append(talk, "ConEventChoice", 1);
        setBoolProperty(choice(ask, "Open up", "L", -1), "bDisplayAsSpeech", c.shownAsSpeech);
        // The line has the same speaker text as the choice and carries the label the choice leads
        // to, so the flag and the order of events are what the cases vary.
        auto line = [&] { setTextProperty(speech(talk, "RKHollis", "Open up", -1), "Label", "L"); };
        auto jump = [&] { setTextProperty(append(talk, "ConEventJump", 9), "jumpLabel", "Gate"); };
        if (c.jumpFirst) {
            jump();
            line();
        } else {
            line();
            jump();
        }
        speech(talk, "RKHollis", "Bye", -1);
        ASSERT_TRUE(exportFile(file));
        const ConConversation written = readBack(file).conversations.at(0);
        EXPECT_EQ(types(written), c.types);
        EXPECT_EQ(written.events[0].choices.at(0).choiceLabel, c.label);
        // A folded line is not counted: the last line is the player's first or second.
        EXPECT_EQ(written.events.back().audioFile, c.types.size() == 2 ? "Guard\\Talk\\RKHollis01.mp3"
                                                                       : "Guard\\Talk\\RKHollis02.mp3");
    }
}

TEST_F(ConExportRecords, SpeakersAndChoicesAreNumberedPerConversation) {
    importLines({"a.con"});
    UObject* gate = conversation("Conversation1", "Gate", "Guard");
    // Guard speaks on both sides of RKHollis to show that each speaker has a counter of its own:
    // Guard01, RKHollis01, Guard02.
    for (const char* speaker : {"Guard", "RKHollis", "Guard"})
        speech(gate, speaker, "Hm", -1);
    for (int event = 0; event < 2; ++event) {
        UObject* ask = append(gate, "ConEventChoice", 1);
        // The number counts the choice events and the letter gives the place within one, so the
        // third choice of the second event is Choice02c.
        for (const char* text : {"A", "B", "C"})
            choice(ask, text, text, -1);
    }
    UObject* dive = conversation("Conversation2", "Dive", "Guard");
    // The flag moves the speech into the DiveRizo folder, while the choice's recording stays under
    // the owner Guard. The numbers start again at 01 for this conversation.
    setBoolProperty(dive, "bDataLinkCon", true);
    speech(dive, "Guard", "Hm", -1);
    choice(append(dive, "ConEventChoice", 1), "A", "A", -1);
    ASSERT_TRUE(exportFile("a.con"));
    const ConFile file = readBack("a.con");
    std::vector<std::string> names;
    for (const ConConversation& conversation : file.conversations)
        for (const ConEvent& event : conversation.events) {
            if (event.eventType == 0)
                names.push_back(event.audioFile);
            for (const ConChoice& choice : event.choices)
                names.push_back(choice.audioFile);
        }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Guard\\Gate\\Guard01.mp3", "Guard\\Gate\\RKHollis01.mp3", "Guard\\Gate\\Guard02.mp3",
                         "Guard\\Gate\\Choice01a.mp3", "Guard\\Gate\\Choice01b.mp3", "Guard\\Gate\\Choice01c.mp3",
                         "Guard\\Gate\\Choice02a.mp3", "Guard\\Gate\\Choice02b.mp3", "Guard\\Gate\\Choice02c.mp3",
                         "DiveRizo\\Dive\\Guard01.mp3", "Guard\\Dive\\Choice01a.mp3"}));
}

TEST_F(ConExportRecords, BodiesFollowTheStoredType) {
    importLines({"a.con"});
    UObject* talk = conversation("Conversation1", "Talk", "Guard");
    // A Jump object typed 10 has no label list and no cycle flags: it writes none and three false flags.
    append(talk, "ConEventJump", 10);
    UObject* goal = append(talk, "ConEventAddGoal", 12);
    setNameProperty(goal, "goalName", "FindKey");
    // A completed goal is written as its name and a 1, and the goal text is left out.
    setBoolProperty(goal, "bGoalCompleted", true);
    setTextProperty(goal, "goalText", "never written");
    UObject* camera = append(talk, "ConEventMoveCamera", 6);
    setByteProperty(camera, "cameraType", 3);
    setByteProperty(camera, "cameraPosition", 4);
    setTextProperty(append(talk, "ConEventCheckFlag", 3), "setLabel", "Known");
    // Note takes 10 bytes in the file: four letters and a closing zero, two bytes each.
    setTextProperty(append(talk, "ConEventComment", 17), "commentText", "Note");
    // The stored type decides, not the class: with type 30 the object gets a header and no body.
    append(talk, "ConEventEnd", 30);
    ASSERT_TRUE(exportFile("a.con"));

    // Gives each value as four bytes, lowest first, so 12 becomes 0C 00 00 00.
    auto bytesFor = [](std::initializer_list<int32_t> values) {
        std::string out;
        for (int32_t value : values)
            for (int shift = 0; shift < 32; shift += 8)
                out.push_back(static_cast<char>((static_cast<uint32_t>(value) >> shift) & 0xFF));
        return out;
    };
    const std::string bytes = written("a.con");
    // Each event's header (0, 0, type, empty label) and body, in order, and nothing after the last.
    const std::string events = bytesFor({0, 0, 10, 0, 0, 0, 0, 0}) + bytesFor({0, 0, 12, 0, 7}) + "FindKey" +
                               bytesFor({1}) + bytesFor({0, 0, 6, 0, 3, 4, 0}) + bytesFor({0, 0, 3, 0, 0, 5}) +
                               "Known" + bytesFor({0, 0, 17, 0, 10}) + std::string("N\0o\0t\0e\0\0\0", 10) +
                               bytesFor({0, 0, 30, 0});
    // The subtraction below is unsigned and would wrap for a file shorter than the expected
    // events, and substr would then throw instead of giving a readable failure.
    ASSERT_GE(bytes.size(), events.size());
    // Comparing the tail leaves the file's header out of this test, yet still catches a stray byte
    // after the last event, which would shift the whole tail.
    EXPECT_EQ(bytes.substr(bytes.size() - events.size()), events);
}

TEST_F(ConExportRecords, TwoSoundsForOnePathWarnUnlessTheirBytesAreEqual) {
    importLines({"a.con"});
    UObject* first = conversation("Conversation1", "Talk", "Guard");
    // Owner and conversation name are the same as in the first, so both lines map to
    // Guard/Talk/Guard01.mp3 under M1. Equal bytes make that harmless.
    UObject* second = conversation("Conversation2", "Talk", "Guard");
    speech(first, "Guard", "Hm", sound("M1", "same"));
    speech(second, "Guard", "Hm", sound("M1", "same"));
    ASSERT_TRUE(exportFile("a.con"));
    EXPECT_TRUE(messages.empty());

    // Deleting grouped conversations makes the plan again.
    markObjectDeleted(first);
    markObjectDeleted(second);
    speech(conversation("Conversation3", "Talk", "Guard"), "Guard", "Hm", sound("M1", "third"));
    speech(conversation("Conversation4", "Talk", "Guard"), "Guard", "Hm", sound("M1", "other"));
    // A clash makes the export return false, but the conversation file is still written with both
    // conversations. The sound that came first, "third", keeps the path.
    EXPECT_FALSE(exportFile("a.con"));
    const fs::path path = base.parent_path() / "HalvanConversations/Audio/M1/Guard/Talk/Guard01.mp3";
    EXPECT_EQ(messages, std::vector<std::string>{"Warning: two sounds map to " + path.string()});
    EXPECT_EQ(hv::test::readFile(path), "third");
    EXPECT_EQ(readBack("a.con").conversations.size(), 2u);
}

TEST_F(ConExportRecords, WithoutAnAudioListOnlyTheNamesAreWritten) {
    importLines({"a.con"});
    // The line asks for sound 0 although the test makes none. That is not a failure: the path is
    // still written into the file, and no recording appears.
    speech(conversation("Conversation1", "Talk", "Guard"), "Guard", "Hm", 0);
    ASSERT_TRUE(exportFile("a.con"));
    EXPECT_EQ(readBack("a.con").conversations.at(0).events.at(0).audioFile, "Guard\\Talk\\Guard01.mp3");
    EXPECT_TRUE(audioFiles().empty());
}

TEST_F(ConExportRecords, FileNamesLeadingOutOfTheBaseAreRefused) {
    const std::string absolute = (dir.path() / "abs.con").string();
    // The names climb with either kind of slash, start at the root, climb back out after going
    // down one folder, or are absolute. The export must refuse each without a message.
    for (const std::string& name : {std::string("../x.con"), std::string("..\\x.con"), std::string("\\x.con"),
                                    std::string("a/../../x.con"), absolute}) {
        SCOPED_TRACE(name);
        forgetConversations();
        importLines({name});
        speech(conversation("Conversation1", "Talk", "Guard"), "Guard", "Hm", sound("M1", "x"));
        EXPECT_FALSE(exportFile(name));
        EXPECT_TRUE(messages.empty());
    }
    // These are the places the names would lead to. The recording must be missing as well, so a
    // refused name stops the audio too.
    EXPECT_FALSE(fs::exists(dir.path() / "x.con"));
    EXPECT_FALSE(fs::exists("/x.con"));
    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_TRUE(audioFiles().empty());
}

TEST_F(ConExportRecords, AudioPathsLeadingOutOfTheAudioFolderAreNotWritten) {
    const std::string absolute = (dir.path() / "abs").string();
    for (const std::string& audioName : {absolute, std::string("../.."), std::string("..\\..")}) {
        SCOPED_TRACE(audioName);
        forgetConversations();
        importLines({"a.con"});
        // The audio name becomes a folder under Audio, so it could lead the recording elsewhere.
        // The conversation file itself still gets written, with the name unchanged.
        speech(conversation("Conversation1", "Talk", "Guard", audioName), "Guard", "Hm", sound(audioName, "x"));
        EXPECT_FALSE(exportFile("a.con"));
        EXPECT_EQ(readBack("a.con").audioPackageName, audioName);
    }
    // An ownerless conversation's paths start with a separator.
    forgetConversations();
    importLines({"a.con"});
    // The owner is the first part of each recording's path, so an empty one gives
    // \Talk\Guard01.mp3, which is treated as leading out. The file keeps these paths, but neither
    // recording is written.
    UObject* ownerless = conversation("Conversation1", "Talk", "");
    speech(ownerless, "Guard", "Hm", sound("M1", "x"));
    choice(append(ownerless, "ConEventChoice", 1), "A", "A", sound("M1", "y"));
    EXPECT_FALSE(exportFile("a.con"));
    const ConConversation written = readBack("a.con").conversations.at(0);
    EXPECT_EQ(written.events.at(0).audioFile, "\\Talk\\Guard01.mp3");
    EXPECT_EQ(written.events.at(1).choices.at(0).audioFile, "\\Talk\\Choice01a.mp3");
    EXPECT_TRUE(audioFiles().empty()) << ::testing::PrintToString(audioFiles());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ConExportRecords, ChainsClosedOnThemselvesEndTheWalkAndFail) {
    importLines({"a.con"});
    UObject* talk = conversation("Conversation1", "Talk", "Guard");
    UObject* first = speech(talk, "Guard", "One", -1);
    UObject* second = speech(talk, "Guard", "Two", -1);
    // Three kinds of ring are built: two events that lead back to the first, a flag that points to
    // itself, and choices A and B that point to each other. The walk writes each member once and
    // stops.
    setObjectProperty(second, "nextEvent", first);
    UObject* flag = make("ConFlagRef");
    setObjectProperty(flag, "nextFlagRef", flag);
    setObjectProperty(talk, "flagRefList", flag);
    UObject* ask = append(conversation("Conversation2", "Ask", "Guard"), "ConEventChoice", 1);
    UObject* a = choice(ask, "A", "A", -1);
    choice(ask, "B", "B", -1);
    setObjectProperty(getObjectProperty(a, "nextChoice"), "nextChoice", a);
    // Unlike a ring in the mission list, which ConExportPlans expects to export cleanly, a ring in
    // these chains makes the export return false.
    EXPECT_FALSE(exportFile("a.con"));
    const ConFile file = readBack("a.con");
    EXPECT_EQ(file.conversations.at(0).events.size(), 2u);
    EXPECT_EQ(file.conversations.at(0).flagRefList.size(), 1u);
    EXPECT_EQ(file.conversations.at(1).events.at(0).choices.size(), 2u);
}

TEST_F(ConExportRecords, AFolderThatCannotBeMadeFailsWithoutAThrow) {
    importLines({"Sub/a.con"});
    speech(conversation("Conversation1", "Talk", "Guard"), "Guard", "Hm", -1);
    // A plain file holds the name Sub, so the folder can't be created. An exception escaping
    // exportFile would fail the test, as nothing here catches it.
    dir.write("HalvanConversations/Sub", "a file where the folder goes");
    EXPECT_FALSE(exportFile("Sub/a.con"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ConExportRecords, AnAudioFolderThatCannotBeMadeFailsButTheFileIsWritten) {
    importLines({"a.con"});
    speech(conversation("Conversation1", "Talk", "Guard"), "Guard", "Hm", sound("M1", "x"));
    // The blocked folder is needed for the recording alone, so the conversation file must still
    // come out whole.
    dir.write("HalvanConversations/Audio/M1/Guard", "a file where the folder goes");
    EXPECT_FALSE(exportFile("a.con"));
    EXPECT_EQ(readBack("a.con").conversations.size(), 1u);
}

TEST_F(ConExportRecords, AFailedWriteKeepsTheOldFiles) {
    importLines({"a.con"});
    // The recording is 64 bytes and the conversation file's signature alone takes 26, so both are
    // too large for the limit of 16 set below.
    speech(conversation("Conversation1", "Talk", "Guard"), "Guard", "Hm", sound("M1", std::string(64, 's')));
    dir.write("HalvanConversations/a.con", "old");
    dir.write("HalvanConversations/Audio/M1/Guard/Talk/Guard01.mp3", "old");
    {
        hv::test::FileSizeLimit limit(16);
        EXPECT_FALSE(exportFile("a.con"));
    }
    // The old contents must survive whole, so a failed write may neither empty nor partly replace
    // the file at its final path.
    EXPECT_EQ(written("a.con"), "old");
    EXPECT_EQ(written("Audio/M1/Guard/Talk/Guard01.mp3"), "old");
}

} // namespace
} // namespace hv::compiler::test
