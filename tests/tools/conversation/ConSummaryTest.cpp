/*
 * Pins the one-line text shown for a conversation event. A table names an event type, a function
 * that fills in fields, and the expected line; one loop at the end builds each event afresh and
 * compares. The rows concentrate on empty fields, out-of-range numbers and the fields a type
 * ignores, because the exact spaces and separators are part of the result.
 */
#include "conversation/ConSummary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace hv::compiler {
namespace {

ConChoice choiceOf(std::string text, std::string label) {
    ConChoice choice;
    choice.choiceText = std::move(text);
    choice.choiceLabel = std::move(label);
    return choice;
}

// Shared by the flag list test and the flag event rows, which expect the same text inside their
// own lines.
const std::vector<ConFlagRef> metPaid = {
    {.opaqueValue = 0, .flagName = "Met", .value = true, .expiration = 0},
    {.opaqueValue = 0, .flagName = "Paid", .value = false, .expiration = 0}};

TEST(ConSummary, FlagLists) {
    EXPECT_EQ(conFlagsSummary({}), "");
    EXPECT_EQ(conFlagsSummary(metPaid), "Met=True, Paid=False");
}

TEST(ConSummary, OneLinePerEvent) {
    struct Case {
        const char* name;
        ConEventType type;
        std::function<void(ConEvent&)> fill;
        std::string summary;
    };
    using E = ConEvent&;
    // Separators stay when the fields around them are empty. The transfer with only a count
    // therefore gives -3, three spaces and an arrow: one space before the missing object, one
    // before the missing giver and one belonging to the arrow.
    const Case cases[] = {
        {"speech", ConEventType::Speech,
         [](E e) {
             e.speakerName = "Guard";
             e.speech = "Halt.";
         },
         "Guard: Halt."},
        {"empty speech", ConEventType::Speech, [](E) {}, ": "},
        {"choice", ConEventType::Choice,
         [](E e) {
             // Choices are joined with a bar, and a choice without a label keeps its arrow.
             e.choices = {choiceOf("Yes", "Agree"), choiceOf("No", "")};
         },
         "Yes -> Agree | No -> "},
        {"no choices", ConEventType::Choice, [](E) {}, ""},
        {"set flag", ConEventType::SetFlag, [](E e) { e.flagRefs = metPaid; }, "Met=True, Paid=False"},
        {"check flag", ConEventType::CheckFlag,
         [](E e) {
             e.flagRefs = metPaid;
             e.setLabel = "Paid";
         },
         "if Met=True, Paid=False -> Paid"},
        {"check no flags", ConEventType::CheckFlag, [](E) {}, "if  -> "},
        {"check object", ConEventType::CheckObject, [](E e) { e.objectName = "Medkit"; }, "Medkit else -> "},
        {"transfer", ConEventType::TransferObject,
         [](E e) {
             e.transferCount = 2;
             e.objectName = "Medkit";
             e.fromName = "Guard";
             e.toName = "RKHollis";
         },
         "2 Medkit Guard -> RKHollis"},
        {"transfer negative", ConEventType::TransferObject, [](E e) { e.transferCount = -3; }, "-3   -> "},
        {"camera predefined", ConEventType::MoveCamera, [](E e) { e.cameraPosition = 5; },
         "Predefined Shoulder Right"},
        {"camera position past the list", ConEventType::MoveCamera, [](E e) { e.cameraPosition = 20; },
         "Predefined Below Looking Up"},
        {"camera position below the list", ConEventType::MoveCamera, [](E e) { e.cameraPosition = -4; },
         "Predefined Side Tight"},
        {"camera speakers", ConEventType::MoveCamera,
         [](E e) {
             // The position is filled in on purpose: a camera type other than 0 must not show it.
             e.cameraType = 1;
             e.cameraPosition = 5;
         },
         "Speakers"},
        {"camera type past the list", ConEventType::MoveCamera, [](E e) { e.cameraType = 5; }, "Random"},
        // Clamped to the first name, but only type 0 itself shows a position.
        {"camera type below the list", ConEventType::MoveCamera, [](E e) { e.cameraType = -1; },
         "Predefined"},
        {"animation", ConEventType::Animation,
         [](E e) {
             e.eventOwnerName = "Guard";
             e.sequence = "Wave";
         },
         "Guard plays Wave"},
        {"trade", ConEventType::Trade, [](E e) { e.eventOwnerName = "Smuggler"; }, "Smuggler"},
        {"jump own", ConEventType::Jump, [](E e) { e.jumpLabel = "Loop"; }, "-> Loop"},
        {"jump own id", ConEventType::Jump,
         [](E e) {
             // The loop passes 3 as the id of the event's own conversation, so naming it here adds
             // nothing to the line.
             e.jumpLabel = "Loop";
             e.conID = 3;
         },
         "-> Loop"},
        {"jump across", ConEventType::Jump,
         [](E e) {
             // 7 differs from the 3 passed by the loop, so the target conversation is named.
             e.jumpLabel = "Loop";
             e.conID = 7;
         },
         "-> Loop (conversation 7)"},
        {"jump across to 0", ConEventType::Jump, [](E e) { e.conID = 0; }, "->  (conversation 0)"},
        {"jump negative", ConEventType::Jump,
         [](E e) {
             // A negative id counts as the own conversation, just like the default -1. Id 0 is a
             // real target, as the row above shows.
             e.jumpLabel = "Loop";
             e.conID = -5;
         },
         "-> Loop"},
        {"random", ConEventType::RandomLabel,
         [](E e) {
             // The empty label keeps its place between the commas, so the number of labels can
             // still be read off.
             e.labels = {"A", "", "C"};
         },
         "A, , C"},
        {"trigger", ConEventType::Trigger, [](E e) { e.triggerTag = "Alarm"; }, "Alarm"},
        {"goal completed", ConEventType::AddGoal,
         [](E e) {
             // A completed goal shows only its name; the goal text is set here to prove that it is
             // left out.
             e.goalName = "FindKey";
             e.bGoalCompleted = true;
             e.goalText = "Find it";
         },
         "FindKey completed"},
        {"goal", ConEventType::AddGoal,
         [](E e) {
             e.goalName = "FindKey";
             e.goalText = "Find it";
         },
         "FindKey: Find it"},
        {"note", ConEventType::AddNote, [](E e) { e.noteText = "Code 1234"; }, "Code 1234"},
        {"skill points", ConEventType::AddSkillPoints,
         [](E e) {
             e.pointsToAdd = 50;
             e.awardMessage = "Well";
         },
         "50 Well"},
        {"skill points empty", ConEventType::AddSkillPoints, [](E e) { e.pointsToAdd = -5; }, "-5 "},
        {"credits", ConEventType::AddCredits, [](E e) { e.creditsToAdd = -20; }, "-20"},
        {"persona", ConEventType::CheckPersona,
         [](E e) {
             // Type 1 reads as Health and condition 3 as >=.
             e.personaType = 1;
             e.condition = 3;
             e.value = 50;
             e.jumpLabel = "Healthy";
         },
         "Health >= 50 -> Healthy"},
        {"persona clamped high", ConEventType::CheckPersona,
         [](E e) {
             // Both numbers are past their lists and take the last entry, Skill Points and >. The
             // value is not limited and prints as -1.
             e.personaType = 9;
             e.condition = 7;
             e.value = -1;
         },
         "Skill Points > -1 -> "},
        {"persona clamped low", ConEventType::CheckPersona,
         [](E e) {
             // Both numbers are below their lists and take the first entry, Credits and <. The 0
             // is the default value of a new event.
             e.personaType = -2;
             e.condition = -1;
         },
         "Credits < 0 -> "},
        {"comment", ConEventType::Comment, [](E e) { e.commentText = "todo"; }, "todo"},
        {"end", ConEventType::End, [](E e) { e.speakerName = "Guard"; }, ""},
    };
    for (const Case& c : cases) {
        // A new event for each row, so that fields filled for one type cannot show up in the next.
        ConEvent event;
        event.eventType = static_cast<int32_t>(c.type);
        c.fill(event);
        // The 3 is the id of the conversation the event belongs to, which matters only to the jump
        // rows.
        EXPECT_EQ(conEventSummary(event, 3), c.summary) << c.name;
    }
    ConEvent unknown;
    // 19 is not an event type. The speaker name is set so that treating it as a speech would give
    // a visible line instead of the empty one.
    unknown.eventType = 19;
    unknown.speakerName = "Guard";
    EXPECT_EQ(conEventSummary(unknown, 3), "");
}

} // namespace
} // namespace hv::compiler
