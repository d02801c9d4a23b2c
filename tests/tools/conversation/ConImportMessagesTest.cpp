/*
 * Feeds the conversation importer lines and files at the edge of what it accepts, then checks its
 * answer, its messages, and the objects and files left behind. Most tests build a ConFile model,
 * turn it into bytes with writeConFileModel, at times alter those bytes by hand, and pass them to
 * the inherited import or to the command helper. Messages gather in one inherited list that only
 * the loop over damaged files clears, so a test with several imports expects their sum. The
 * altered bytes are found by offset, so a change to the stored layout has to be followed here.
 */
#include "ConImportFixture.h"

#include "conversation/ConFileFormat.h"
#include "conversation/ConImport.h"
#include "conversation/ConObjectProperties.h"
#include "core/UObject.h"
#include "extension/UConAudioList.h"
#include "package/resources/USound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <unistd.h>

namespace hv::compiler::test {
namespace {

namespace fs = std::filesystem;

// The default label doubles as a search mark for the byte patches. Searches take the first match,
// so MARK must not turn up earlier in the file, for instance in a name.
ConConversation oneEvent(ConEventType type, std::string label = "MARK") {
    ConConversation c;
    c.conversationID = 1;
    c.conName = "Talk";
    c.conOwnerName = "Guard";
    ConEvent e;
    e.eventType = static_cast<int32_t>(type);
    e.label = std::move(label);
    c.events.push_back(e);
    return c;
}

std::string withEvent(ConEventType type) {
    ConFile file = conFileOf("M1");
    file.conversations = {oneEvent(type)};
    return writeConFileModel(file);
}

// Writes the host's byte order and checks no bounds, so `at` + 4 must stay within the string. The
// files store the low byte first (a count of 3 is 03 00 00 00 below), which the host has to share.
void patchI32(std::string& bytes, size_t at, int32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Where the type of the event labelled MARK is stored: before the label's length and text.
size_t markedType(const std::string& bytes) {
    // The 8 is four bytes of type and four of label length. The mark has to be present: without
    // it, find returns npos and the result is a meaningless offset.
    return bytes.find("MARK") - 8;
}

class ConImportMessages : public ConImportFixture {
protected:
    // The command's own answer, its messages in `messages`.
    bool command(const std::string& line) {
        // The error member keeps its default here, so what the tests expect arrives through the
        // message callback alone.
        AssetCommandContext context{package, base, [this](const std::string& text) { messages.push_back(text); }};
        return importConversationCommand(context, line);
    }

    // Looks for both traces of an import: live Conversation objects, and the directory its
    // packages are saved to. A refusal that came too late would leave one of them.
    bool nothingMade() const {
        return objectsOf("Conversation").empty() && !fs::exists(system);
    }

    std::string path(const std::string& name) const { return (base / name).string(); }
};

// False means the line belongs to some other command; true means it was claimed, even if it is
// then rejected. The first line adds no message, so the four expected ones pair up with the four
// CONVERSATION lines.
TEST_F(ConImportMessages, LinesThatAreNoImport) {
    EXPECT_FALSE(command("TEXTURE IMPORT FILE=a.bmp"));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(command("CONVERSATION IMPORT"));
    EXPECT_TRUE(command("conversation  import file"));
    EXPECT_TRUE(command("CONVERSATION EXPORT FILE=a.con"));
    // A word that merely begins with IMPORT is rejected too, although the line does name a file.
    EXPECT_TRUE(command("CONVERSATION IMPORTS FILE=a.con"));
    EXPECT_EQ(messages, std::vector<std::string>(4, "Bad CONVERSATION IMPORT"));
    EXPECT_TRUE(nothingMade());
}

TEST_F(ConImportMessages, FilesThatAreNotImported) {
    std::string v25 = writeConFileModel(conFileOf("M1"));
    // The version is the four bytes at offset 26. A file cut to 26 bytes therefore ends right
    // before it and its version reads as 0, while the one cut to 29 keeps 25, 0, 0 and still reads
    // as 25. Both count as obsolete, not as damaged.
    patchI32(v25, 26, 25);
    std::string signatureOnly = v25.substr(0, 26);
    std::string short28 = v25.substr(0, 29); // three of the version's four bytes: read as zeros past the end
    std::ofstream(base / "v25.con", std::ios::binary) << v25;
    std::ofstream(base / "sig.con", std::ios::binary) << signatureOnly;
    std::ofstream(base / "short.con", std::ios::binary) << short28;
    // A directory with a fitting name is not a file to import and gets the same message as a
    // missing one.
    fs::create_directory(base / "dir.con");

    // V25.CON is asked for while v25.con is on disk, and the message names the file as found: the
    // lookup ignores case. The quotes around sig.con are not part of the name.
    for (const char* line : {"CONVERSATION IMPORT FILE=missing.con", "CONVERSATION IMPORT FILE=dir.con",
                             "CONVERSATION IMPORT FILE=V25.CON", "CONVERSATION IMPORT FILE=\"sig.con\"",
                             "CONVERSATION IMPORT FILE=short.con"})
        EXPECT_TRUE(command(line)) << line;
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "CONIMPORT WARNING: Can't find file '" + path("missing.con") + "' for import",
                            "CONIMPORT WARNING: Can't find file '" + path("dir.con") + "' for import",
                            "CONIMPORT WARNING: Attempt to import obsolete conversation file " + path("v25.con"),
                            "CONIMPORT WARNING: Attempt to import obsolete conversation file " + path("sig.con"),
                            "CONIMPORT WARNING: Attempt to import obsolete conversation file " + path("short.con"),
                        }));
    EXPECT_TRUE(nothingMade());
}

// A damaged file is refused whole: nothing is created and nothing saved.
TEST_F(ConImportMessages, DamagedFilesCreateNothing) {
    std::string unknown = withEvent(ConEventType::End);
    patchI32(unknown, markedType(unknown), 19);
    std::string hugeCount = writeConFileModel(conFileOf("M1"));
    // The last four bytes are a count. Claiming 0x7FFFFFFF entries with no bytes behind them has
    // to end as a truncated file, not in an attempt to make room for them all.
    patchI32(hugeCount, hugeCount.size() - 4, 0x7FFFFFFF);
    std::string backwards = writeConFileModel(conFileOf("M1"));
    // Merely added to the read position, a length of -8 would move it backwards, so negative
    // lengths need a check of their own.
    patchI32(backwards, backwards.size() - 16, -8); // the name block's length
    std::string cut = withEvent(ConEventType::AddNote);
    cut.resize(cut.size() - 2);
    // The audio name becomes part of a package file name, as in HalvanConAudioM1.q, where a slash
    // would turn it into a path.
    ConFile slash = conFileOf("x/y");
    slash.conversations = {oneEvent(ConEventType::End)};

    struct Case {
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {unknown, "CONIMPORT WARNING: unknown event type 19"},
        {hugeCount, "CONIMPORT WARNING: truncated conversation file " + path("a.con")},
        {backwards, "CONIMPORT WARNING: truncated conversation file " + path("a.con")},
        {cut, "CONIMPORT WARNING: truncated conversation file " + path("a.con")},
        {writeConFileModel(slash), "CONIMPORT WARNING: bad audio name x/y"},
    };
    // Each case runs twice. The first run, through import, expects false and the text among the
    // messages; the second reuses the a.con that import left on disk, with an error sink in the
    // context.
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_FALSE(import(c.bytes));
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(nothingMade()) << c.message;
        // Given an error sink, the damage goes there and the line still counts as handled.
        messages.clear();
        std::vector<std::string> errors;
        AssetCommandContext context{.package = package,
                                    .baseDirectory = base,
                                    .message = [this](const std::string& text) { messages.push_back(text); },
                                    .error = [&errors](const std::string& text) { errors.push_back(text); }};
        EXPECT_TRUE(importConversationCommand(context, "CONVERSATION IMPORT FILE=a.con"));
        EXPECT_EQ(errors, std::vector<std::string>{c.message});
        EXPECT_TRUE(messages.empty()) << c.message;
        EXPECT_TRUE(nothingMade()) << c.message;
    }
}

TEST_F(ConImportMessages, OnlyTheLowByteOfATypeCounts) {
    std::string bytes = withEvent(ConEventType::AddNote);
    // 0x112 is 274, and its low byte 0x12 is 18, the number of an End event. The stored fields are
    // still those of the note.
    patchI32(bytes, markedType(bytes), 0x112);
    EXPECT_TRUE(import(bytes));
    // Read as an End event, which has no fields: the note's text that follows is left unread.
    ASSERT_EQ(objectsOf("ConEventEnd").size(), 1u);
    EXPECT_EQ(getByteProperty(objectsOf("ConEventEnd")[0], "eventType"), 18);
    EXPECT_TRUE(objectsOf("ConEventAddNote").empty());
}

// A version 26 file has no place for transferCount, awardMessage or bCannotBeInterrupted. The 5,
// the text and the true set here are lost on writing, and the import falls back to 1, an empty
// text and false. The 9 points are stored in this version too and come through.
TEST_F(ConImportMessages, Version26LacksItsFields) {
    ConFile file = conFileOf("M1");
    file.version = 26;
    ConConversation c = oneEvent(ConEventType::TransferObject);
    c.bCannotBeInterrupted = true;
    c.events[0].transferCount = 5;
    ConEvent award;
    award.eventType = static_cast<int32_t>(ConEventType::AddSkillPoints);
    award.pointsToAdd = 9;
    award.awardMessage = "not stored";
    c.events.push_back(award);
    file.conversations = {c};
    EXPECT_TRUE(import(writeConFileModel(file)));
    ASSERT_EQ(objectsOf("ConEventTransferObject").size(), 1u);
    EXPECT_EQ(getIntProperty(objectsOf("ConEventTransferObject")[0], "transferCount"), 1);
    EXPECT_EQ(getIntProperty(objectsOf("ConEventAddSkillPoints")[0], "pointsToAdd"), 9);
    EXPECT_EQ(getTextProperty(objectsOf("ConEventAddSkillPoints")[0], "awardMessage"), "");
    EXPECT_FALSE(getBoolProperty(objectsOf("Conversation")[0], "bCannotBeInterrupted"));
}

// A comment's odd last byte is a unit of its own; the units stop at the first 0 unit.
TEST_F(ConImportMessages, CommentUnitsAreTakenTwoBytesAtATime) {
    std::string bytes = withEvent(ConEventType::Comment);
    // The stored text follows the label: byte count 2 and one 0 unit for the empty comment.
    int32_t labelLength = 0;
    // Reading the stored length, rather than assuming the four letters, keeps the offset right
    // whatever else the writer counts as part of a label.
    std::memcpy(&labelLength, bytes.data() + bytes.find("MARK") - 4, sizeof labelLength);
    const size_t count = bytes.find("MARK") + static_cast<size_t>(labelLength);
    // The explicit length 7 keeps the zeros inside the string. The literal is split because a and
    // b are hex digits and would otherwise be taken into the escapes before them.
    const std::string odd("\x03\x00\x00\x00" "a\x00" "b", 7);
    // Six bytes go, four of count and one two-byte unit, and seven come in: the count 3, the unit
    // 61 00 and a lone 62. The lone byte still yields its b.
    bytes.replace(count, 6, odd);
    EXPECT_TRUE(import(bytes));
    ASSERT_EQ(objectsOf("ConEventComment").size(), 1u);
    EXPECT_EQ(getTextProperty(objectsOf("ConEventComment")[0], "commentText"), "ab");
}

TEST_F(ConImportMessages, SoundNamesLeadingOutOfTheTreeAreRefused) {
    ConFile file = conFileOf("M1");
    ConConversation c;
    c.conName = "X";
    // The owner is a folder in the sound's path, and its backslash becomes a separator.
    // Audio/M1/../../X/S01.mp3 thus leads out of Audio to the very file written below.
    c.conOwnerName = "..\\..";
    ConEvent line;
    line.speakerName = "S";
    line.speech = "Hi";
    c.events = {line};
    file.conversations = {c};
    // Where the name would lead: read, it would give the line a sound.
    dir.write("HalvanConversations/X/S01.mp3", "outside");
    EXPECT_FALSE(import(writeConFileModel(file)));
    EXPECT_EQ(messages, std::vector<std::string>{"ImportSpeechAudio Failed: " +
                                                 (dir.path() / "HalvanConversations/Audio/M1/../../X/S01.mp3").string()});
    // A sound that is not found makes the import answer false but does not undo it: the speech
    // object exists, and -1 marks it as having no sound.
    ASSERT_EQ(objectsOf("ConSpeech").size(), 1u);
    EXPECT_EQ(getIntProperty(objectsOf("ConSpeech")[0], "soundID"), -1);
}

// A name too long for the file system: its status cannot be determined, and it matches nothing.
TEST_F(ConImportMessages, AnElementWhoseStatusFailsMatchesNothing) {
    ConFile file = conFileOf("M1");
    ConConversation c = oneEvent(ConEventType::Speech);
    // Common file systems allow 255 bytes for one name, so with 300 the status query itself fails
    // instead of reporting an absent file. That must end as an ordinary missing sound and not as
    // an exception.
    const std::string speaker(300, 'x');
    c.events[0].speakerName = speaker;
    file.conversations = {c};
    EXPECT_FALSE(import(writeConFileModel(file)));
    EXPECT_EQ(messages, std::vector<std::string>{"ImportSpeechAudio Failed: " +
                                                 (base / "Audio/M1/Guard/Talk" / (speaker + "01.mp3")).string()});
}

TEST_F(ConImportMessages, AFolderThatCannotBeListedMatchesNothing) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root lists every folder";
    ConFile file = conFileOf("M1");
    ConConversation c = oneEvent(ConEventType::Speech);
    c.events[0].speakerName = "S";
    file.conversations = {c};
    // Stored under guard while the conversation's owner is Guard, so the exact path fails and only
    // a listing of M1 could turn up the other spelling.
    writeAudio("Audio/M1/guard/Talk/S01.mp3", "line");
    const fs::path closed = base / "Audio" / "M1";
    // Only the read permission goes. The folder can still be passed through by name, but not
    // listed, which is the step under test.
    fs::permissions(closed, fs::perms::owner_read, fs::perm_options::remove);
    EXPECT_FALSE(import(writeConFileModel(file)));
    // Given back at once so that the test directory can be listed again when it is cleaned up.
    fs::permissions(closed, fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(messages, std::vector<std::string>{"ImportSpeechAudio Failed: " +
                                                 (closed / "Guard/Talk/S01.mp3").string()});
}

TEST_F(ConImportMessages, TheExactNameBeatsAFoldedOne) {
    ConFile file = conFileOf("M1");
    ConConversation c = oneEvent(ConEventType::Speech);
    c.events[0].speakerName = "Guard";
    file.conversations = {c};
    // Both names fit once case is ignored, so the contents have to tell which file was loaded.
    writeAudio("Audio/M1/Guard/Talk/GUARD01.MP3", "folded");
    writeAudio("Audio/M1/Guard/Talk/Guard01.mp3", "exact");
    EXPECT_TRUE(import(writeConFileModel(file)));
    auto* list = dynamic_cast<extension::UConAudioList*>(find("HalvanConAudioM1", "ConAudioList_M1", "ConAudioList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entries.size(), 1u);
    auto* sound = dynamic_cast<USound*>(list->entries[0]);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(std::string(sound->data.begin(), sound->data.end()), "exact");
}

// With a plain file where the directory should be, neither package can be saved. The command still
// answers true, as the line was its own, and reports one message for each package, text before
// audio.
TEST_F(ConImportMessages, ASystemPathThatIsAFileFailsBothSaves) {
    dir.write("System", "a file");
    ConFile file = conFileOf("M1");
    std::ofstream(base / "a.con", std::ios::binary) << writeConFileModel(file);
    EXPECT_TRUE(command("CONVERSATION IMPORT FILE=a.con"));
    ASSERT_EQ(messages.size(), 2u);
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // and leaves the reason after the colon open.
    EXPECT_EQ(messages[0].rfind("Failed to save " + (system / "HalvanConText.q").string() + ": ", 0), 0u) << messages[0];
    EXPECT_EQ(messages[1].rfind("Failed to save " + (system / "HalvanConAudioM1.q").string() + ": ", 0), 0u)
        << messages[1];
}

// Each run adds one sound to the same list, so the second speech gets id 1 and the count ends at
// 2. Numbering that started over would point the second speech at the first run's sound.
TEST_F(ConImportMessages, ASecondImportReusesTheListsAndContinuesTheSoundIds) {
    ConFile file = conFileOf("M1", {3});
    ConConversation c = oneEvent(ConEventType::Speech);
    c.events[0].speakerName = "Guard";
    file.conversations = {c};
    writeAudio("Audio/M1/Guard/Talk/Guard01.mp3", "line");
    EXPECT_TRUE(import(writeConFileModel(file)));
    EXPECT_TRUE(import(writeConFileModel(file)));
    EXPECT_TRUE(messages.empty());
    auto* list = dynamic_cast<extension::UConAudioList*>(find("HalvanConAudioM1", "ConAudioList_M1", "ConAudioList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(getIntProperty(list, "audioCount"), 2);
    ASSERT_EQ(list->entries.size(), 2u);
    EXPECT_EQ(list->entries[1]->name.str(), "ConAudioM1_1");
    std::vector<UObject*> speeches = objectsOf("ConSpeech");
    ASSERT_EQ(speeches.size(), 2u);
    EXPECT_EQ(getIntProperty(speeches[1], "soundID"), 1);
    UObject* mission = find("HalvanConText", "ConList_Mission03", "ConversationList");
    ASSERT_NE(mission, nullptr);
    // One list for mission 3 and one list of missions after two runs: the second found both
    // instead of creating them again.
    EXPECT_EQ(objectsOf("ConversationList").size(), 1u);
    EXPECT_EQ(objectsOf("ConversationMissionList").size(), 1u);
}

TEST_F(ConImportMessages, AMissionListLinkedInARingIsWalkedOnce) {
    ConFile file = conFileOf("M1", {3});
    file.conversations = {oneEvent(ConEventType::End)};
    EXPECT_TRUE(import(writeConFileModel(file)));
    std::vector<UObject*> lists = objectsOf("ConversationMissionList");
    ASSERT_EQ(lists.size(), 1u);
    UObject* item = getObjectProperty(lists[0], "missions");
    ASSERT_NE(item, nullptr);
    // The only item now follows itself, so a walk that stops only at a null Next would never
    // return.
    setObjectProperty(item, "Next", item);

    // Mission 4 is not in the ring, so the search has to go all the way round before a new list is
    // made. Mission 3 must still be found, which makes two lists in total and not three.
    file.missions = {4, 3};
    EXPECT_TRUE(import(writeConFileModel(file)));
    EXPECT_TRUE(messages.empty());
    EXPECT_NE(find("HalvanConText", "ConList_Mission04", "ConversationList"), nullptr);
    EXPECT_EQ(objectsOf("ConversationList").size(), 2u);
}

} // namespace
} // namespace hv::compiler::test
