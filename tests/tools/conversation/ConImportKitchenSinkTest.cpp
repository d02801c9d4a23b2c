/*
 * Imports one file with two conversations, GateTalk and Relay, and checks the objects the import
 * builds from it. kitchenSink makes the model, SetUp lays out the audio, writes the model as a
 * file and imports it, and each test then looks at one side of the result. The tests walk the
 * linked lists with chain and address events by position, so the order of events in kitchenSink
 * and the indices in the tests must change together. Sound numbers also depend on that order and
 * on which audio files SetUp writes.
 */
#include "ConImportFixture.h"

#include "conversation/ConFileFormat.h"
#include "conversation/ConObjectProperties.h"
#include "core/UObject.h"
#include "extension/UConAudioList.h"
#include "extension/UConEventRandomLabel.h"
#include "package/PackageRegistry.h"
#include "package/resources/USound.h"

#include <gtest/gtest.h>

#include <cstring>

namespace hv::compiler::test {
namespace {

// Fields other than the type and the label keep ConEvent's defaults, so a test that finds another
// value knows that kitchenSink set it.
ConEvent sinkEvent(ConEventType type, std::string label = {}) {
    ConEvent e;
    e.eventType = static_cast<int32_t>(type);
    e.label = std::move(label);
    return e;
}

ConEvent speech(std::string speaker, std::string to, std::string line) {
    ConEvent e = sinkEvent(ConEventType::Speech);
    e.speakerName = std::move(speaker);
    e.speakingToName = std::move(to);
    e.speech = std::move(line);
    return e;
}

// asSpeech decides whether the import adds a spoken line and a jump for this choice, or leaves it
// as a plain choice that leads to its own label.
ConChoice choice(std::string text, bool asSpeech, std::string label) {
    ConChoice c;
    c.choiceText = std::move(text);
    c.bDisplayAsSpeech = asSpeech;
    c.choiceLabel = std::move(label);
    return c;
}

// GateTalk: choices shown as speech before any Speech and after a Guard speech, a Choice without choices
// first. Relay: a DiveRizo conversation with the same id and every other event type.
ConFile kitchenSink() {
    // The name Mission01 returns in the audio folder, in the audio package and in the names of the
    // sounds. A mission of one digit and one of two show the padding in the list names:
    // ConList_Mission03 and ConList_Mission12.
    ConFile file = conFileOf("Mission01", {3, 12});
    // The ids have gaps and do not start at zero, so they cannot stand for positions in the table.
    file.names = {{3, "Guard"}, {5, "Thug"}, {7, "RKHollis"}};

    ConConversation gate;
    gate.conversationID = 4;
    gate.conName = "GateTalk";
    gate.description = "At the gate";
    gate.conOwnerName = "Guard";
    gate.bDisplayOnce = true;
    gate.bCannotBeInterrupted = true;
    gate.bInvokeRadius = true;
    gate.radiusDistance = 320;
    gate.flagRefList = {{.flagName = "MetGuard", .value = false, .expiration = 0},
                        {.flagName = "Night", .value = true, .expiration = 86400}};
    // This Choice has no audio to look for but still takes a number: the files of the next one
    // begin with Choice02, not Choice01.
    ConEvent empty = sinkEvent(ConEventType::Choice, "Start");
    ConEvent first = sinkEvent(ConEventType::Choice);
    first.choices = {choice("Who are you?", true, "Who"), choice("Leave", false, "Bye")};
    ConEvent second = sinkEvent(ConEventType::Choice);
    // A plain choice stands between two shown as speech, so the generated labels must skip it:
    // Fine gets number 1, Go gets number 2, and No keeps its own label.
    second.choices = {choice("Fine", true, "Fine"), choice("No", false, "No"), choice("Go", true, "Go")};
    second.choices[1].bRequiresSkill = true;
    second.choices[1].skillNeeded = "Lockpicking";
    second.choices[1].skillLevelNeeded = 2;
    second.choices[1].flagRefs = {{.flagName = "HasKey", .value = true, .expiration = 3}};
    gate.events = {empty,
                   first,
                   speech("Guard", "RKHollis", "Halt."),
                   speech("Guard", "RKHollis", "Papers."),
                   second,
                   speech("Thug", "Guard", "Hm."),
                   speech("RKHollis", "Thug", "Bye."),
                   sinkEvent(ConEventType::End)};

    ConConversation relay;
    relay.conversationID = 4; // the same id: jumps to 4 go to GateTalk, read first
    relay.conName = "Relay";
    // For a conversation with bDataLinkCon set, the audio is found in the folder DIVERIZO and not
    // in one named after the owner.
    relay.conOwnerName = "Ignored";
    relay.bDataLinkCon = true;
    // GateTalk leaves this switch at its default and is expected to have it on, so Relay turns it
    // off to show that the value in the file counts.
    relay.bInvokeFrob = false;
    ConEvent setFlag = sinkEvent(ConEventType::SetFlag);
    setFlag.flagRefs = {{.flagName = "Called", .value = true, .expiration = 5}};
    ConEvent checkFlag = sinkEvent(ConEventType::CheckFlag);
    checkFlag.flagRefs = {{.flagName = "Called", .value = false, .expiration = 0}};
    checkFlag.setLabel = "Again";
    ConEvent checkObject = sinkEvent(ConEventType::CheckObject);
    checkObject.objectName = "Keycard";
    checkObject.failLabel = "NoCard";
    ConEvent transfer = sinkEvent(ConEventType::TransferObject);
    transfer.objectName = "Medkit";
    transfer.transferCount = 3;
    transfer.fromName = "Thug";
    transfer.toName = "RKHollis";
    transfer.failLabel = "Full";
    ConEvent orbit = sinkEvent(ConEventType::MoveCamera);
    orbit.cameraType = 1;
    orbit.cameraPosition = 300; // its low byte is kept
    orbit.cameraTransition = 2;
    // A negative angle and one of 65535 must both come through as they are, without being wrapped
    // into another range.
    orbit.rotation = {-16384, 65535, 7};
    orbit.heightModifier = 0.25f;
    orbit.centerModifier = -1.5f;
    orbit.distanceMultiplier = 3.0e7f;
    ConEvent offset = sinkEvent(ConEventType::MoveCamera);
    offset.cameraType = 2;
    offset.cameraOffset = {1.0f, -2.5f, 1.0e-3f};
    ConEvent animation = sinkEvent(ConEventType::Animation);
    animation.eventOwnerName = "Thug";
    animation.sequence = "Wave";
    // The value 2 is expected to become bLoopAnim set and bFinishAnim clear.
    animation.animFlags = 2;
    ConEvent trade = sinkEvent(ConEventType::Trade);
    trade.eventOwnerName = "Thug";
    ConEvent jumpGate = sinkEvent(ConEventType::Jump);
    jumpGate.jumpLabel = "Who";
    jumpGate.conID = 4;
    ConEvent jumpNowhere = sinkEvent(ConEventType::Jump);
    jumpNowhere.jumpLabel = "Lost";
    jumpNowhere.conID = 77;
    ConEvent random = sinkEvent(ConEventType::RandomLabel);
    // The empty label must keep its place in front of B and not be dropped.
    random.labels = {"", "B"};
    random.bCycleOnce = true;
    ConEvent trigger = sinkEvent(ConEventType::Trigger);
    trigger.triggerTag = "Alarm";
    ConEvent doneGoal = sinkEvent(ConEventType::AddGoal);
    doneGoal.goalName = "FindRelay";
    doneGoal.bGoalCompleted = true;
    ConEvent openGoal = sinkEvent(ConEventType::AddGoal);
    openGoal.goalName = "ReachGate";
    openGoal.goalText = "Reach the gate";
    openGoal.bPrimaryGoal = true;
    ConEvent note = sinkEvent(ConEventType::AddNote);
    note.noteText = "Code 0451";
    ConEvent skill = sinkEvent(ConEventType::AddSkillPoints);
    skill.pointsToAdd = 50;
    skill.awardMessage = "Well done";
    ConEvent credits = sinkEvent(ConEventType::AddCredits);
    credits.creditsToAdd = -20;
    ConEvent persona = sinkEvent(ConEventType::CheckPersona);
    persona.personaType = 2;
    persona.condition = 3;
    persona.value = 100;
    persona.jumpLabel = "Rich";
    ConEvent comment = sinkEvent(ConEventType::Comment);
    comment.commentText = "n\xC5\x8D"; // a character of 256 or more
    // EveryEventTypeKeepsItsFields reads these by index, from 0 for the speech to 20 for End; an
    // event put in between shifts the indices after it.
    relay.events = {speech("Thug", "RKHollis", "Come in."),
                    setFlag,
                    checkFlag,
                    checkObject,
                    transfer,
                    orbit,
                    offset,
                    animation,
                    trade,
                    jumpGate,
                    jumpNowhere,
                    random,
                    trigger,
                    doneGoal,
                    openGoal,
                    note,
                    skill,
                    credits,
                    persona,
                    comment,
                    sinkEvent(ConEventType::End)};
    // The order matters twice: sounds are numbered as the conversations are read, and the first
    // conversation with id 4 is the one that jumps to 4 find.
    file.conversations = {gate, relay};
    return file;
}

// Follows the property named next from object to object until it is null; a null start gives an
// empty list. The limit of 100 ends the walk when a faulty list leads back into itself, so that
// the test fails on the size and does not hang.
std::vector<UObject*> chain(UObject* first, const char* next) {
    std::vector<UObject*> objects;
    for (UObject* at = first; at && objects.size() < 100; at = getObjectProperty(at, next))
        objects.push_back(at);
    return objects;
}

// Works for a speech line and for a choice alike, as both hold their sound under the same
// property; -1 means that no sound was imported.
int32_t soundOf(UObject* lineOrChoice) {
    return getIntProperty(lineOrChoice, "soundID");
}

class ConImportKitchenSink : public ConImportFixture {
protected:
    // The audio has to be on disk before the import runs, since the import looks for each sound
    // while it reads. A failed ASSERT in here keeps the test body from running, so the tests may
    // use audio and both conversations without checking them again.
    void SetUp() override {
        ConImportFixture::SetUp();
        // Each part folds on its own; Guard02 is missing and Thug01 empty.
        writeAudio("audio/MISSION01/guard/GATETALK/choice02A.mp3", "choice-who");
        writeAudio("audio/MISSION01/guard/GATETALK/GUARD01.MP3", "guard-halt");
        writeAudio("audio/MISSION01/guard/GATETALK/thug01.mp3", "");
        writeAudio("audio/MISSION01/DIVERIZO/relay/THUG01.mp3", "thug-come-in");
        // The import answers false here, with seven failed sounds in its messages, and still
        // leaves the conversations, the lists and the sounds it did find. The tests look at that
        // result.
        ASSERT_FALSE(import(writeConFileModel(kitchenSink())));
        audio = dynamic_cast<extension::UConAudioList*>(find("HalvanConAudioMission01", "ConAudioList_Mission01",
                                                              "ConAudioList"));
        ASSERT_NE(audio, nullptr);
        // The objects come in global list order, which puts GateTalk at index 0 and Relay at index
        // 1.
        conversations = objectsOf("Conversation");
        ASSERT_EQ(conversations.size(), 2u);
    }

    extension::UConAudioList* audio = nullptr;
    std::vector<UObject*> conversations;
};

// A choice's file is named by the number of its Choice event and a letter for its place, whether
// or not it is shown as speech: the second choice of the second event is Choice02b. A speech uses
// the speaker's name and a count kept per speaker, so Guard's second line is Guard02. Folders and
// files that exist appear as spelled on disk, hence thug01.mp3 for the empty file, while a missing
// file appears as the import composed it.
TEST_F(ConImportKitchenSink, MessagesComeOneALineInReadingOrder) {
    const std::string gate = (dir.path() / "HalvanConversations/audio/MISSION01/guard/GATETALK").string();
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "ImportSpeechAudio Failed: " + gate + "/Choice02b.mp3",
                            "ImportSpeechAudio Failed: " + gate + "/Guard02.mp3",
                            "ImportSpeechAudio Failed: " + gate + "/Choice03a.mp3",
                            "ImportSpeechAudio Failed: " + gate + "/Choice03b.mp3",
                            "ImportSpeechAudio Failed: " + gate + "/Choice03c.mp3",
                            "ImportSpeechAudio Failed: " + gate + "/thug01.mp3",
                            "ImportSpeechAudio Failed: " + gate + "/RKHollis01.mp3",
                        }));
}

// A number is used up when a sound is really imported. Choice02a gets 0, the missing Choice02b
// gets -1 and takes no number, Guard01 gets 1, and the count goes on into Relay, where Thug01 gets
// 2.
TEST_F(ConImportKitchenSink, SoundsAreNumberedInReadingOrderAndListed) {
    UObject* gate = conversations[0];
    std::vector<UObject*> events = chain(getObjectProperty(gate, "eventList"), "nextEvent");
    // Index 0 is the Choice without choices, so the first one with choices is at index 1.
    ASSERT_GE(events.size(), 2u);
    std::vector<UObject*> choices = chain(getObjectProperty(events[1], "ChoiceList"), "nextChoice");
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(soundOf(choices[0]), 0);
    EXPECT_EQ(soundOf(choices[1]), -1);

    ASSERT_EQ(audio->entries.size(), 3u);
    EXPECT_EQ(getIntProperty(audio, "audioCount"), 3);
    const char* expected[] = {"choice-who", "guard-halt", "thug-come-in"};
    for (size_t id = 0; id < 3; ++id) {
        auto* sound = dynamic_cast<USound*>(audio->entries[id]);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->name.str(), "ConAudioMission01_" + std::to_string(id));
        EXPECT_EQ(sound->objectFlags, 0x80004u);
        EXPECT_EQ(sound->format, Name("mp3"));
        EXPECT_EQ(std::string(sound->data.begin(), sound->data.end()), expected[id]);
    }
    EXPECT_EQ(audio->objectFlags, 0x80004u);
}

// For each choice shown as speech, the import puts a Speech and a Jump behind the Choice event.
// The choice then leads to the generated label of that Speech, and the Jump goes on to the label
// the choice had in the file: Fine leads to ChoiceSpeechLabel_1 at index 7, and the Jump at index
// 8 leads to Fine.
TEST_F(ConImportKitchenSink, ChoicesShownAsSpeechBecomePlayerLinesAndJumps) {
    UObject* gate = conversations[0];
    std::vector<UObject*> events = chain(getObjectProperty(gate, "eventList"), "nextEvent");
    std::vector<int> types;
    for (UObject* e : events)
        types.push_back(getByteProperty(e, "eventType"));
    // Choice, Choice, S, J, Speech, Speech, Choice, S, J, S, J, Speech, Speech, End.
    ASSERT_EQ(types, (std::vector<int>{1, 1, 0, 9, 0, 0, 1, 0, 9, 0, 9, 0, 0, 18}));

    // What one inserted pair must hold; at is the index of the Speech, and its Jump follows
    // directly.
    struct Inserted {
        size_t at;
        const char* label;
        const char* to;
        const char* line;
        const char* jumpLabel;
        int32_t sound;
    };
    // The first Choice comes before every Speech: its line speaks to what reading left (Thug); the second
    // follows a Guard speech.
    const Inserted inserted[] = {{2, "ChoiceSpeechLabel_0", "Thug", "Who are you?", "Who", 0},
                                 {7, "ChoiceSpeechLabel_1", "Guard", "Fine", "Fine", -1},
                                 {9, "ChoiceSpeechLabel_2", "Guard", "Go", "Go", -1}};
    for (const Inserted& i : inserted) {
        UObject* s = events[i.at];
        UObject* j = events[i.at + 1];
        EXPECT_EQ(getTextProperty(s, "Label"), i.label);
        EXPECT_EQ(getTextProperty(s, "speakerName"), "RKHollis");
        EXPECT_EQ(getTextProperty(s, "speakingToName"), i.to);
        EXPECT_EQ(getObjectProperty(s, "Conversation"), gate);
        UObject* line = getObjectProperty(s, "ConSpeech");
        EXPECT_EQ(getTextProperty(line, "Speech"), i.line);
        // The inserted line shares the sound of its choice: number 0 for the first, and -1 for the
        // two whose files are missing.
        EXPECT_EQ(soundOf(line), i.sound);
        EXPECT_EQ(getTextProperty(j, "jumpLabel"), i.jumpLabel);
        EXPECT_EQ(getTextProperty(j, "Label"), "");
        // An inserted Jump knows its target through jumpCon alone. A Jump read from the file, such
        // as those in Relay, also has its conID and its Conversation set.
        EXPECT_EQ(getIntProperty(j, "conID"), -1);
        EXPECT_EQ(getObjectProperty(j, "jumpCon"), gate);
        EXPECT_EQ(getObjectProperty(j, "Conversation"), nullptr);
        EXPECT_EQ(s->objectFlags, 0x4u);
    }
    // Index 6 is the second Choice of the file with choices; the pair inserted after the first one
    // moved it up from index 4.
    std::vector<UObject*> second = chain(getObjectProperty(events[6], "ChoiceList"), "nextChoice");
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(getTextProperty(second[0], "choiceLabel"), "ChoiceSpeechLabel_1");
    EXPECT_EQ(getTextProperty(second[1], "choiceLabel"), "No");
    EXPECT_EQ(getTextProperty(second[2], "choiceLabel"), "ChoiceSpeechLabel_2");
    // Looked up as an object of the class "Class" in the text package, which holds none.
    EXPECT_EQ(getObjectProperty(second[1], "skillNeeded"), nullptr);
    EXPECT_EQ(getIntProperty(second[1], "skillLevelNeeded"), 2);
    UObject* key = getObjectProperty(second[1], "flagRef");
    EXPECT_EQ(namePropertyText(key, "FlagName"), "HasKey");
    EXPECT_EQ(getIntProperty(key, "expiration"), 3);
    EXPECT_EQ(getObjectProperty(events[0], "ChoiceList"), nullptr);
    EXPECT_EQ(getTextProperty(events[0], "Label"), "Start");
}

TEST_F(ConImportKitchenSink, ConversationsCarryTheirSwitchesAndFlags) {
    UObject* gate = conversations[0];
    UObject* relay = conversations[1];
    EXPECT_EQ(namePropertyText(gate, "conName"), "GateTalk");
    EXPECT_EQ(getTextProperty(gate, "Description"), "At the gate");
    EXPECT_EQ(getTextProperty(gate, "conOwnerName"), "Guard");
    EXPECT_EQ(getIntProperty(gate, "conversationID"), 4);
    EXPECT_EQ(getTextProperty(gate, "audioPackageName"), "Mission01");
    EXPECT_TRUE(getBoolProperty(gate, "bDisplayOnce"));
    EXPECT_TRUE(getBoolProperty(gate, "bCannotBeInterrupted"));
    EXPECT_TRUE(getBoolProperty(gate, "bInvokeFrob"));
    EXPECT_FALSE(getBoolProperty(gate, "bDataLinkCon"));
    EXPECT_EQ(getIntProperty(gate, "radiusDistance"), 320);
    // The flags must be linked in the order of the file, unlike the mission lists, where the last
    // one added comes first.
    std::vector<UObject*> flags = chain(getObjectProperty(gate, "flagRefList"), "nextFlagRef");
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(namePropertyText(flags[0], "FlagName"), "MetGuard");
    EXPECT_FALSE(getBoolProperty(flags[0], "Value"));
    EXPECT_EQ(namePropertyText(flags[1], "FlagName"), "Night");
    EXPECT_TRUE(getBoolProperty(flags[1], "Value"));
    EXPECT_EQ(getIntProperty(flags[1], "expiration"), 86400);
    EXPECT_TRUE(getBoolProperty(relay, "bDataLinkCon"));
    EXPECT_FALSE(getBoolProperty(relay, "bInvokeFrob"));
    // Conversations carry 0x4 alone, whereas the sounds and the lists found by name also have the
    // bit 0x80000.
    EXPECT_EQ(gate->objectFlags, 0x4u);
    EXPECT_EQ(gate->outer, findOrCreatePackage(Name("HalvanConText")));
}

// Relay has no Choice event, so nothing is inserted and the index of an event here is its index in
// kitchenSink: 21 go in and 21 come out.
TEST_F(ConImportKitchenSink, EveryEventTypeKeepsItsFields) {
    UObject* relay = conversations[1];
    std::vector<UObject*> e = chain(getObjectProperty(relay, "eventList"), "nextEvent");
    ASSERT_EQ(e.size(), 21u);
    for (UObject* event : e)
        EXPECT_EQ(getObjectProperty(event, "Conversation"), relay);
    EXPECT_EQ(getTextProperty(e[0], "speakerName"), "Thug");
    EXPECT_EQ(getTextProperty(e[0], "speakingToName"), "RKHollis");
    EXPECT_EQ(soundOf(getObjectProperty(e[0], "ConSpeech")), 2);
    EXPECT_EQ(namePropertyText(getObjectProperty(e[1], "flagRef"), "FlagName"), "Called");
    EXPECT_EQ(getTextProperty(e[2], "setLabel"), "Again");
    EXPECT_FALSE(getBoolProperty(getObjectProperty(e[2], "flagRef"), "Value"));
    EXPECT_EQ(getTextProperty(e[3], "ObjectName"), "Keycard");
    EXPECT_EQ(getTextProperty(e[3], "failLabel"), "NoCard");
    EXPECT_EQ(getTextProperty(e[4], "ObjectName"), "Medkit");
    EXPECT_EQ(getIntProperty(e[4], "transferCount"), 3);
    EXPECT_EQ(getTextProperty(e[4], "fromName"), "Thug");
    EXPECT_EQ(getTextProperty(e[4], "toName"), "RKHollis");
    EXPECT_EQ(getTextProperty(e[4], "failLabel"), "Full");

    EXPECT_EQ(getByteProperty(e[5], "cameraType"), 1);
    // 300 is 0x12C, and its low byte 0x2C is 44.
    EXPECT_EQ(getByteProperty(e[5], "cameraPosition"), 300 & 0xFF);
    EXPECT_EQ(getByteProperty(e[5], "cameraTransition"), 2);
    int32_t rotation[3];
    // The property is a struct of three 32-bit integers, so its raw storage is copied out and
    // compared number by number.
    std::memcpy(rotation, e[5]->propertyValue(Name("Rotation")), sizeof rotation);
    EXPECT_EQ(rotation[0], -16384);
    EXPECT_EQ(rotation[1], 65535);
    EXPECT_EQ(rotation[2], 7);
    EXPECT_EQ(getFloatProperty(e[5], "heightModifier"), 0.25f);
    EXPECT_EQ(getFloatProperty(e[5], "centerModifier"), -1.5f);
    EXPECT_EQ(getFloatProperty(e[5], "distanceMultiplier"), 3.0e7f);
    float offset[3];
    std::memcpy(offset, e[6]->propertyValue(Name("cameraOffset")), sizeof offset);
    // Exact comparison is right even for 1.0e-3f, because the file holds the bits of the float and
    // no arithmetic is done on the expected value.
    EXPECT_EQ(offset[0], 1.0f);
    EXPECT_EQ(offset[1], -2.5f);
    EXPECT_EQ(offset[2], 1.0e-3f);

    EXPECT_EQ(getTextProperty(e[7], "eventOwnerName"), "Thug");
    EXPECT_EQ(namePropertyText(e[7], "Sequence"), "Wave");
    EXPECT_FALSE(getBoolProperty(e[7], "bFinishAnim"));
    EXPECT_TRUE(getBoolProperty(e[7], "bLoopAnim"));
    EXPECT_EQ(getTextProperty(e[8], "eventOwnerName"), "Thug");

    // The first conversation with the id wins; an id no conversation has stays unresolved.
    EXPECT_EQ(getObjectProperty(e[9], "jumpCon"), conversations[0]);
    EXPECT_EQ(getIntProperty(e[9], "conID"), 4);
    EXPECT_EQ(getObjectProperty(e[10], "jumpCon"), nullptr);
    EXPECT_EQ(getIntProperty(e[10], "conID"), 77);

    // The labels are a member of the C++ class and are read through a cast, while the switches
    // beside them are read as properties.
    auto* random = dynamic_cast<extension::UConEventRandomLabel*>(e[11]);
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->labels, (std::vector<std::string>{"", "B"}));
    EXPECT_TRUE(getBoolProperty(e[11], "bCycleOnce"));
    EXPECT_FALSE(getBoolProperty(e[11], "bCycleEvents"));
    EXPECT_EQ(namePropertyText(e[12], "triggerTag"), "Alarm");
    EXPECT_EQ(namePropertyText(e[13], "goalName"), "FindRelay");
    EXPECT_TRUE(getBoolProperty(e[13], "bGoalCompleted"));
    EXPECT_EQ(getTextProperty(e[14], "goalText"), "Reach the gate");
    EXPECT_TRUE(getBoolProperty(e[14], "bPrimaryGoal"));
    EXPECT_EQ(getTextProperty(e[15], "noteText"), "Code 0451");
    EXPECT_EQ(getIntProperty(e[16], "pointsToAdd"), 50);
    EXPECT_EQ(getTextProperty(e[16], "awardMessage"), "Well done");
    EXPECT_EQ(getIntProperty(e[17], "creditsToAdd"), -20);
    EXPECT_EQ(getByteProperty(e[18], "personaType"), 2);
    EXPECT_EQ(getByteProperty(e[18], "condition"), 3);
    EXPECT_EQ(getIntProperty(e[18], "Value"), 100);
    EXPECT_EQ(getTextProperty(e[18], "jumpLabel"), "Rich");
    // The two bytes after the n are the UTF-8 form of character 333, (5 << 6) + 13, which does not
    // fit in one byte and must not be cut to its low part.
    EXPECT_EQ(getTextProperty(e[19], "commentText"), "n\xC5\x8D");
    EXPECT_EQ(getByteProperty(e[20], "eventType"), 18);
}

// Each new item goes to the head of its list. Mission 3 is handled before 12, so 12 comes first,
// and within a mission Relay comes before GateTalk. Both missions list both conversations, since
// the mission numbers belong to the file and not to one conversation.
TEST_F(ConImportKitchenSink, MissionListsHoldTheNewestFirst) {
    UObject* missions = find("HalvanConText", "ConMissionList", "ConversationMissionList");
    ASSERT_NE(missions, nullptr);
    EXPECT_EQ(missions->objectFlags, 0x80004u);
    // An item in these lists is a link of its own: Next leads to the following item and ConObject
    // to the thing listed.
    std::vector<UObject*> items = chain(getObjectProperty(missions, "missions"), "Next");
    ASSERT_EQ(items.size(), 2u);
    UObject* twelve = getObjectProperty(items[0], "ConObject");
    UObject* three = getObjectProperty(items[1], "ConObject");
    EXPECT_EQ(twelve, find("HalvanConText", "ConList_Mission12", "ConversationList"));
    EXPECT_EQ(three, find("HalvanConText", "ConList_Mission03", "ConversationList"));
    // The description has the plain number, while the object's name pads it to two digits: Mission
    // 3, but ConList_Mission03.
    EXPECT_EQ(getTextProperty(three, "missionDescription"), "Mission 3");
    EXPECT_EQ(getIntProperty(twelve, "missionNumber"), 12);
    EXPECT_EQ(three->objectFlags, 0x80004u);
    EXPECT_EQ(items[0]->objectFlags, 0x4u);
    for (UObject* list : {three, twelve}) {
        std::vector<UObject*> listed = chain(getObjectProperty(list, "conversations"), "Next");
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_EQ(getObjectProperty(listed[0], "ConObject"), conversations[1]);
        EXPECT_EQ(getObjectProperty(listed[1], "ConObject"), conversations[0]);
    }
}

// The packages are saved although the import answered false. The audio package's file name ends in
// the audio name from the file's header, here Mission01.
TEST_F(ConImportKitchenSink, BothPackagesAreWrittenIntoSystemBesideTheBase) {
    EXPECT_TRUE(std::filesystem::is_regular_file(system / "HalvanConText.q"));
    EXPECT_TRUE(std::filesystem::is_regular_file(system / "HalvanConAudioMission01.q"));
}

} // namespace
} // namespace hv::compiler::test
