/*
 * Checks the conversation model as plain values: what a new record holds, that copying a
 * conversation yields an independent tree, and how the text helpers compare and fold case. Each
 * test builds its records in place, so no file is read or written.
 */
#include "conversation/ConModel.h"

#include <gtest/gtest.h>

namespace hv::compiler {
namespace {

TEST(ConModel, NewRecordsHoldTheirDefaults) {
    EXPECT_EQ(ConFile().version, 28);
    EXPECT_TRUE(ConConversation().bInvokeFrob);
    EXPECT_FALSE(ConConversation().bInvokeBump);
    const ConEvent event;
    EXPECT_EQ(event.eventType, 0);
    EXPECT_EQ(event.transferCount, 1);
    EXPECT_EQ(event.conID, -1);
    EXPECT_TRUE(ConChoice().bDisplayAsSpeech);
    EXPECT_FALSE(ConChoice().bRequiresSkill);
    EXPECT_TRUE(ConFlagRef().value);
}

TEST(ConModel, CopiesAreDeepAndKeepFieldsOfOtherTypes) {
    ConConversation source;
    ConEvent choice;
    choice.eventType = static_cast<int32_t>(ConEventType::Choice);
    choice.speakerName = "Guard"; // not a Speech event, still kept
    choice.choices.push_back({});
    // The flag sits three levels down, under event and choice, so a copy that shared storage at
    // any of those levels would let the edits below reach the source.
    choice.choices[0].flagRefs.push_back(
        {.opaqueValue = 0, .flagName = "Night", .value = true, .expiration = 0});
    source.events.push_back(choice);

    ConConversation copy = source;
    copy.events[0].choices[0].flagRefs[0].flagName = "Day";
    copy.events[0].choices[0].flagRefs.push_back({});
    EXPECT_EQ(source.events[0].choices[0].flagRefs.size(), 1u);
    EXPECT_EQ(source.events[0].choices[0].flagRefs[0].flagName, "Night");
    EXPECT_EQ(copy.events[0].speakerName, "Guard");
    const ConConversation moved = std::move(copy);
    EXPECT_EQ(moved.events[0].speakerName, "Guard");
}

TEST(ConModel, ReplaceTextIfSameIgnoresCaseAndNeverMatchesAnEmptyField) {
    struct Case {
        std::string field, oldText, newText;
        bool replaced;
        std::string after;
    };
    const Case cases[] = {
        {"Intro Done", "INTRO DONE", "Outro", true, "Outro"},
        {"intro", "Intro", "", true, ""},
        {"Intro", "Intro2", "X", false, "Intro"},
        {"", "", "X", false, ""},
        {"", "Intro", "X", false, ""},
        {"caf\xE9", "CAF\xC9", "X", false, "caf\xE9"}, // only ASCII letters fold
    };
    // The helper edits its first argument in place, so each row works on a copy and keeps the
    // input for the failure message. An empty new text is a valid replacement that clears the
    // field, as the second row shows.
    for (const Case& c : cases) {
        std::string field = c.field;
        EXPECT_EQ(replaceTextIfSame(field, c.oldText, c.newText), c.replaced) << c.field;
        EXPECT_EQ(field, c.after) << c.field;
    }
    EXPECT_EQ(toUpperCopy("aZ\xE9-q"), "AZ\xE9-Q");
}

} // namespace
} // namespace hv::compiler
