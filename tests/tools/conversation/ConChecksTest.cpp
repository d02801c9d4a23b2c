/*
 * Checks the problem lines reported for a conversation file and the jump labels read from a single
 * event. Small builders make events and conversations, and one large file puts faulty cases next
 * to similar ones that must stay silent. The expected lines are compared as a whole list, so their
 * order and their wording both count.
 */
#include "conversation/ConChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::compiler {
namespace {

using Lines = std::vector<std::string>;

ConEvent checkedEventOf(ConEventType type, std::string label = {}) {
    ConEvent event;
    event.eventType = static_cast<int32_t>(type);
    event.label = std::move(label);
    return event;
}

ConEvent speech(std::string speaker, std::string label = {}) {
    ConEvent event = checkedEventOf(ConEventType::Speech, std::move(label));
    event.speakerName = std::move(speaker);
    return event;
}

// A conID of -1 keeps the jump within its own conversation, and so does that conversation's own
// id. An empty target asks for no label, so only the conversation has to exist.
ConEvent jump(int32_t conID, std::string target) {
    ConEvent event = checkedEventOf(ConEventType::Jump);
    event.conID = conID;
    event.jumpLabel = std::move(target);
    return event;
}

ConConversation conversation(std::string name, int32_t id, std::string owner, std::vector<ConEvent> events) {
    ConConversation c;
    c.conName = std::move(name);
    c.conversationID = id;
    c.conOwnerName = std::move(owner);
    c.events = std::move(events);
    return c;
}

// Every problem the checks know, each beside a case that must give no line.
ConFile problemFile() {
    ConEvent noChoices = checkedEventOf(ConEventType::Choice, "start"); // a repeated label in another case
    ConEvent checkFlag = checkedEventOf(ConEventType::CheckFlag);
    checkFlag.setLabel = "Nowhere";
    ConEvent stray = speech("Guard");
    stray.failLabel = "Ghost"; // not a field of a Speech: not looked at
    ConEvent random = checkedEventOf(ConEventType::RandomLabel);
    // "START" finds the label "Start" because case is ignored, the empty entry is passed over, and
    // only "Gone" gives a line.
    random.labels = {"START", "", "Gone"};
    ConEvent checkObject = checkedEventOf(ConEventType::CheckObject);
    checkObject.failLabel = "Intro"; // only the DiveRizo conversation has it
    ConEvent unlabelledChoices = checkedEventOf(ConEventType::Choice);
    // Two choices with empty labels: the event has choices and names no target, so it gives no
    // line.
    unlabelledChoices.choices.resize(2);

    ConFile file;
    // Positions matter here, since the expected lines name events by index within their
    // conversation. "gate" with id 9 gives no line: names count as duplicates only when their case
    // matches too, unlike labels. The two nameless conversations are not duplicates of each other
    // either.
    file.conversations = {
        conversation("", 7, "", {speech("")}),
        conversation("", 8, "Guard", {}),
        conversation("Gate", 1, "Guard",
                     {speech("Guard", "Start"), noChoices, jump(-1, "Later"), jump(-1, ""), checkFlag,
                      jump(2, "Hello"), jump(99, "Start"), jump(3, "intro"), jump(1, "Missing"), stray,
                      random, jump(2, ""), jump(3, "Start"), checkObject,
                      checkedEventOf(ConEventType::End, "Later")}),
        conversation("Relay", 2, "Thug", {speech("Thug", "Hi"), jump(4, "Top"), unlabelledChoices}),
        conversation("Link", 3, "", {checkedEventOf(ConEventType::Comment, "Intro")}),
        conversation("Four", 4, "Thug", {checkedEventOf(ConEventType::Comment, "Other")}),
        conversation("Gate", 4, "Guard", {checkedEventOf(ConEventType::Comment, "Top")}),
        conversation("gate", 9, "Guard", {}),
    };
    // Index 4 is Link. Its owner is empty, but with this flag set that gives no line, while
    // conversation 7 without the flag is reported.
    file.conversations[4].bDataLinkCon = true;
    return file;
}

TEST(ConChecks, EveryProblemGivesItsLineInOrder) {
    // The lines follow the conversations and, within each, the events. The duplicate names and ids
    // come after all of them. Event 8 jumps by id to its own conversation, so its line carries no
    // "in Gate", whereas event 5 names Relay.
    const Lines expected = {
        "conversation 7 has no name",
        ": no owner",
        ": event 0 has no speaker",
        "conversation 8 has no name",
        "Gate: event 1 repeats label start",
        "Gate: event 1 has no choices",
        "Gate: event 4 jumps to missing label Nowhere",
        "Gate: event 5 jumps to missing label Hello in Relay",
        "Gate: event 6 jumps to missing conversation 99",
        "Gate: event 8 jumps to missing label Missing",
        "Gate: event 10 jumps to missing label Gone",
        "Gate: event 12 jumps to missing label Start in Link",
        "Gate: event 13 jumps to missing label Intro",
        // The repeated id 4 resolves to Four, the first conversation that has it.
        "Relay: event 1 jumps to missing label Top in Four",
        "Gate: duplicate conversation name",
        "Gate: duplicate conversation id 4",
    };
    EXPECT_EQ(validateConFile(problemFile()), expected);
}

TEST(ConChecks, WellFormedFilesGiveNoLines) {
    EXPECT_EQ(validateConFile(ConFile()), Lines());
    ConFile file;
    file.conversations = {
        conversation("Gate", 0, "Guard", {speech("Guard", "Top"), jump(0, "top"), jump(1, "")}),
        conversation("Relay", 1, "Thug", {jump(0, "Top"), jump(-1, "")})};
    EXPECT_EQ(validateConFile(file), Lines());

    // A duplicate id line for a nameless conversation begins with ": ".
    file.conversations.push_back(conversation("", 1, "Thug", {}));
    EXPECT_EQ(validateConFile(file), (Lines{"conversation 1 has no name", ": duplicate conversation id 1"}));
}

TEST(ConChecks, JumpLabelsComeFromTheFieldsOfTheEventsOwnType) {
    // All the label fields are filled at once and only the type changes between cases, so a label
    // taken from a field of another type would show up in the result.
    ConEvent full;
    full.choices.resize(3);
    // Choice 1 keeps an empty label, which must be left out without moving or ending the list.
    full.choices[0].choiceLabel = "C0";
    full.choices[2].choiceLabel = "C2";
    full.setLabel = "Set";
    full.failLabel = "Fail";
    full.jumpLabel = "Jump";
    full.labels = {"R0", "", "R2"};
    struct Case {
        ConEventType type;
        Lines labels;
    };
    const Case cases[] = {
        {ConEventType::Choice, {"C0", "C2"}},
        {ConEventType::CheckFlag, {"Set"}},
        {ConEventType::CheckObject, {"Fail"}},
        {ConEventType::TransferObject, {"Fail"}},
        {ConEventType::Jump, {"Jump"}},
        {ConEventType::CheckPersona, {"Jump"}},
        {ConEventType::RandomLabel, {"R0", "R2"}},
        {ConEventType::Speech, {}},
        {ConEventType::SetFlag, {}},
        {ConEventType::End, {}},
    };
    for (const Case& c : cases) {
        full.eventType = static_cast<int32_t>(c.type);
        EXPECT_EQ(conEventJumpLabels(full), c.labels) << full.eventType;
    }
    // A number set directly, without the enum, gives an empty list.
    full.eventType = 40;
    EXPECT_EQ(conEventJumpLabels(full), Lines());
}

} // namespace
} // namespace hv::compiler
