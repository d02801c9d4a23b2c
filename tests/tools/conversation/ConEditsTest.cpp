/*
 * Checks the model's editing calls one at a time on small conversations built in memory, with no
 * file involved. Events are made by editEventOf and carry short labels that act as markers, and
 * labelsOf joins these into one text, so that the outcome of an insertion, move or removal is
 * compared as a string such as "aXb". The id rules run from tables that include negative ids and
 * the largest int32_t. Renaming has a fixture of its own, which spreads references over several
 * event types.
 */
#include "conversation/ConEdits.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace hv::compiler {
namespace {

constexpr int32_t maxInt = std::numeric_limits<int32_t>::max();

// Builds on makeConEvent, so the defaults of the type are in place; the insertion test relies on
// this when it looks for the speaker name in the copy.
ConEvent editEventOf(ConEventType type, int32_t id = 0, std::string label = {}) {
    ConEvent event = makeConEvent(static_cast<int32_t>(type));
    event.eventID = id;
    event.label = std::move(label);
    return event;
}

// The events' labels in order, as one text.
std::string labelsOf(const ConConversation& conversation) {
    // An event without a label still takes a place in the text, as "-". Positions can be read off
    // the result only while labels are one character long.
    std::string text;
    for (const ConEvent& event : conversation.events)
        text += event.label.empty() ? "-" : event.label;
    return text;
}

TEST(ConEdits, TypeNamesAndNewEventDefaults) {
    EXPECT_STREQ(conEventTypeName(0), "Speech");
    EXPECT_STREQ(conEventTypeName(9), "Jump");
    EXPECT_STREQ(conEventTypeName(18), "End");
    // 19 is one past the last type and -1 one before the first, so both ends of the range must
    // lead to the fallback text.
    EXPECT_STREQ(conEventTypeName(19), "Unknown");
    EXPECT_STREQ(conEventTypeName(-1), "Unknown");

    for (int32_t type = 0; type < conEventTypeCount; ++type) {
        const ConEvent event = makeConEvent(type);
        const bool speech = type == static_cast<int32_t>(ConEventType::Speech);
        const bool transfer = type == static_cast<int32_t>(ConEventType::TransferObject);
        const bool camera = type == static_cast<int32_t>(ConEventType::MoveCamera);
        // Speaker, receiver and distance multiplier get a special default in one type each, and
        // the loop also proves that they stay plain in the others. The transfer count and conID
        // start the same whatever the type.
        EXPECT_EQ(event.eventType, type);
        EXPECT_EQ(event.speakerName, speech ? "RKHollis" : "") << type;
        EXPECT_EQ(event.toName, transfer ? "RKHollis" : "") << type;
        EXPECT_EQ(event.distanceMultiplier, camera ? 1.0f : 0.0f) << type;
        EXPECT_EQ(event.transferCount, 1) << type;
        EXPECT_EQ(event.conID, -1) << type;
        EXPECT_EQ(event.speakingToName, "") << type;
        EXPECT_EQ(event.fromName, "") << type;
    }
}

TEST(ConEdits, NewConversationsTakeTheNextIdAndOneEndEvent) {
    struct Case {
        std::vector<int32_t> ids;
        int32_t expected;
    };
    // The expected id is the largest one present plus one, wherever it stands in the list, but
    // never below 0: for -2 and -7 the sum would be -1, and 0 is taken. At the top of the range
    // the id is repeated, as adding one would overflow.
    const Case cases[] = {
        {{}, 0},   {{3, 10}, 11},      {{10, 3}, 11},         {{-2, -7}, 0},
        {{-1}, 0}, {{maxInt}, maxInt}, {{maxInt, 5}, maxInt},
    };
    for (const Case& c : cases) {
        ConFile file;
        for (int32_t id : c.ids)
            file.conversations.emplace_back().conversationID = id;
        const ConConversation& added = file.addConversation("Gate", "Guard");
        // Compares addresses, because a returned copy would pass the field checks below while
        // edits made through it would miss the file.
        EXPECT_EQ(&added, &file.conversations.back());
        EXPECT_EQ(file.conversations.size(), c.ids.size() + 1);
        EXPECT_EQ(added.conversationID, c.expected) << testing::PrintToString(c.ids);
        EXPECT_EQ(added.conName, "Gate");
        EXPECT_EQ(added.conOwnerName, "Guard");
        EXPECT_TRUE(added.bInvokeFrob);
        // Must stop the test on failure, as the next line reads the first event.
        ASSERT_EQ(added.events.size(), 1u);
        EXPECT_EQ(added.events[0].eventType, static_cast<int32_t>(ConEventType::End));
    }
}

TEST(ConEdits, InsertedEventsTakeAFreshIdAtAClampedPosition) {
    struct Case {
        std::vector<int32_t> ids; // of the events present, labelled a, b, ...
        size_t position;
        int32_t ownId;
        int32_t expectedId;
        std::string expectedLabels;
    };
    // Where events exist, the expected id is the larger of the event's own id and the highest one
    // present plus one: 3 and 10 with own id 0 give 11, with own id 20 they give 20. Unlike
    // conversation ids there is no floor at 0, so -9 and -4 give -3.
    const Case cases[] = {
        {{}, 0, 42, 42, "X"}, // an empty conversation keeps the event's own id
        {{}, 9, -5, -5, "X"},
        {{3, 10}, 1, 0, 11, "aXb"},
        {{3, 10}, 0, 20, 20, "Xab"}, // its own id is larger
        {{3, 10}, 2, 0, 11, "abX"},
        {{3, 10}, 99, 0, 11, "abX"}, // past the end appends
        {{-9, -4}, 1, -10, -3, "aXb"},
        {{maxInt}, 0, 0, maxInt, "Xa"}, // the largest id stays, it does not wrap
    };
    for (const Case& c : cases) {
        ConConversation conversation;
        // Labels follow the index, so ids {3, 10} become events a and b, and the new X stands out
        // among them.
        for (size_t i = 0; i < c.ids.size(); ++i)
            conversation.events.push_back(
                editEventOf(ConEventType::Comment, c.ids[i], std::string(1, char('a' + i))));
        const ConEvent inserted = editEventOf(ConEventType::Speech, c.ownId, "X");
        conversation.insertEvent(c.position, inserted);
        EXPECT_EQ(labelsOf(conversation), c.expectedLabels) << c.position;
        // Looks the event up by label, as a clamped position such as 99 does not tell where it
        // went. The check after it has to end the test, since -1 cast to size_t would index far
        // outside the list.
        const int32_t at = conversation.findLabel("X");
        ASSERT_GE(at, 0);
        EXPECT_EQ(conversation.events[static_cast<size_t>(at)].eventID, c.expectedId) << c.expectedLabels;
        EXPECT_EQ(conversation.events[static_cast<size_t>(at)].speakerName, "RKHollis");
        EXPECT_EQ(inserted.eventID, c.ownId); // the event passed in is copied, not changed
    }
}

TEST(ConEdits, RemoveAndMoveEventsByIndex) {
    ConConversation conversation;
    for (const char* label : {"a", "b", "c", "d"})
        conversation.events.push_back(editEventOf(ConEventType::Comment, 0, label));

    // The target is the index the event has after the move: 0 to 3 turns "abcd" into "bcda". Equal
    // indices, or either index at 4, the size of the list, report false and leave the order alone.
    struct Case {
        size_t from, to;
        bool moved;
        std::string after;
    };
    const Case moves[] = {
        {0, 0, false, "abcd"}, {2, 2, false, "abcd"}, {4, 0, false, "abcd"},
        {0, 4, false, "abcd"}, {2, 1, true, "acbd"}, // one up
        {1, 2, true, "abcd"},                        // one down
        {0, 3, true, "bcda"},                        // to the end
        {3, 0, true, "abcd"},
    };
    // Each move starts from the order the one before left.
    for (const Case& c : moves) {
        EXPECT_EQ(conversation.moveEvent(c.from, c.to), c.moved) << c.from << "->" << c.to;
        EXPECT_EQ(labelsOf(conversation), c.after) << c.from << "->" << c.to;
    }

    // Index 4 is one past the last event and must be ignored.
    conversation.removeEvent(4);
    EXPECT_EQ(labelsOf(conversation), "abcd");
    conversation.removeEvent(1);
    EXPECT_EQ(labelsOf(conversation), "acd");
    // The list has shrunk to three events by now, so index 2 means d, which stood at 3 before.
    conversation.removeEvent(2);
    EXPECT_EQ(labelsOf(conversation), "ac");
}

TEST(ConEdits, FindLabelIgnoresCaseAndNeverFindsTheEmptyLabel) {
    ConConversation conversation;
    EXPECT_EQ(conversation.findLabel("Start"), -1);
    // The unlabelled event comes first on purpose: a plain text comparison would find it for the
    // empty label. Of the two spellings of Start the earlier one, at index 1, must win.
    conversation.events = {editEventOf(ConEventType::Comment), editEventOf(ConEventType::Comment, 0, "Start"),
                           editEventOf(ConEventType::Comment, 0, "START")};
    EXPECT_EQ(conversation.findLabel(""), -1);
    EXPECT_EQ(conversation.findLabel("start"), 1);
    // A prefix is no match; the whole label has to agree.
    EXPECT_EQ(conversation.findLabel("Star"), -1);
}

// Every kind of reference to Start, in several letter cases, before and after the labelled event, and in
// fields of other types.
ConConversation renameFixture() {
    ConConversation c;
    ConEvent choice = editEventOf(ConEventType::Choice);
    choice.choices.resize(3);
    choice.choices[0].choiceLabel = "start";
    choice.choices[1].choiceLabel = "Other";
    choice.choices[2].choiceLabel = "START";
    ConEvent checkFlag = editEventOf(ConEventType::CheckFlag);
    checkFlag.setLabel = "Start";
    ConEvent start = editEventOf(ConEventType::Speech, 0, "Start");
    start.failLabel = "sTaRt"; // a Transfer field left in a Speech event
    ConEvent checkObject = editEventOf(ConEventType::CheckObject);
    checkObject.failLabel = "Start";
    ConEvent jump = editEventOf(ConEventType::Jump);
    jump.jumpLabel = "START";
    // Begins with the old label but is a different one, so a rename that replaced part of a text
    // would show here.
    ConEvent persona = editEventOf(ConEventType::CheckPersona);
    persona.jumpLabel = "Starting";
    ConEvent random = editEventOf(ConEventType::RandomLabel);
    // Two entries match, while the empty one and End must keep both their text and their place.
    random.labels = {"Start", "", "start", "End"};
    c.events = {choice, checkFlag, start, checkObject, jump, persona, random};
    return c;
}

// The nine changes expected are two choice labels, one setLabel, the Speech event's label and its
// leftover failLabel, the failLabel of CheckObject, the Jump's label and two entries of the random
// list.
TEST(ConEdits, RenameLabelFollowsEveryReference) {
    ConFile file;
    file.conversations = {renameFixture(), renameFixture()};
    ConConversation& c = file.conversations[0];
    // As the editor calls it: the old text is the labelled event's own field, which the call changes.
    EXPECT_EQ(c.renameLabel(c.events[2].label, "Begin"), 9u);

    const std::vector<ConEvent>& e = c.events;
    EXPECT_EQ(e[0].choices[0].choiceLabel, "Begin");
    EXPECT_EQ(e[0].choices[1].choiceLabel, "Other");
    EXPECT_EQ(e[0].choices[2].choiceLabel, "Begin");
    EXPECT_EQ(e[1].setLabel, "Begin");
    EXPECT_EQ(e[2].label, "Begin");
    EXPECT_EQ(e[2].failLabel, "Begin");
    EXPECT_EQ(e[3].failLabel, "Begin");
    EXPECT_EQ(e[4].jumpLabel, "Begin");
    EXPECT_EQ(e[5].jumpLabel, "Starting");
    EXPECT_EQ(e[6].labels, (std::vector<std::string>{"Begin", "", "Begin", "End"}));
    for (const ConEvent& event : e)
        EXPECT_NE(event.label, "Start");

    // The other conversation keeps its references.
    const ConConversation& other = file.conversations[1];
    EXPECT_EQ(other.events[2].label, "Start");
    EXPECT_EQ(other.events[4].jumpLabel, "START");
    EXPECT_EQ(other.events[0].choices[0].choiceLabel, "start");

    // Renaming the empty label changes nothing, not even the empty entries.
    ConConversation copy = renameFixture();
    // Several events here have no label and the random list holds an empty entry, so without a
    // special case for the empty text these would all be counted and turned into X.
    EXPECT_EQ(copy.renameLabel("", "X"), 0u);
    EXPECT_EQ(copy.events[6].labels[1], "");
}

} // namespace
} // namespace hv::compiler
