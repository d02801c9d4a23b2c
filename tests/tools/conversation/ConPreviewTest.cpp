/*
 * Plays conversations step by step on a state object and checks where each step leads.
 * startPreview puts the state on a conversation's first event; each previewStep then carries out
 * the current event and moves to the next one, to a label or to -1, which means the preview has
 * ended. Flags, objects, totals and random counters stay in the state when a preview starts again,
 * so later runs see what earlier ones did. The tests build small files in memory and mostly list
 * their expected positions for runSteps, though some set the state's position by hand.
 */
#include "conversation/ConPreview.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace hv::compiler {
namespace {

constexpr int32_t maxInt = std::numeric_limits<int32_t>::max();
constexpr int32_t minInt = std::numeric_limits<int32_t>::min();

ConEvent eventOf(ConEventType type, std::string label = {}) {
    ConEvent event;
    event.eventType = static_cast<int32_t>(type);
    event.label = std::move(label);
    return event;
}

ConEvent comment(std::string label = {}) {
    return eventOf(ConEventType::Comment, std::move(label));
}

// A conID of -1 stands for the conversation the event is in.
ConEvent jump(int32_t conID, std::string target) {
    ConEvent event = eventOf(ConEventType::Jump);
    event.conID = conID;
    event.jumpLabel = std::move(target);
    return event;
}

ConEvent transfer(std::string object, int32_t count, std::string from, std::string to) {
    ConEvent event = eventOf(ConEventType::TransferObject);
    event.objectName = std::move(object);
    event.transferCount = count;
    event.fromName = std::move(from);
    event.toName = std::move(to);
    event.failLabel = "Fail"; // never followed
    return event;
}

// The fail label is followed when the player does not hold the object; otherwise the preview goes
// on to the next event.
ConEvent checkObject(std::string object) {
    ConEvent event = eventOf(ConEventType::CheckObject);
    event.objectName = std::move(object);
    event.failLabel = "Fail";
    return event;
}

ConFlagRef flag(std::string name, bool value) {
    return {.opaqueValue = 0, .flagName = std::move(name), .value = value, .expiration = 0};
}

// A conversation without an entry in ids gets its index as its id. Tests that jump between
// conversations pass ids that differ from the indices, so mixing up the two would show.
ConFile fileOf(std::vector<std::vector<ConEvent>> conversations, std::vector<int32_t> ids = {}) {
    ConFile file;
    for (size_t i = 0; i < conversations.size(); ++i) {
        ConConversation& c = file.conversations.emplace_back();
        c.conversationID = i < ids.size() ? ids[i] : static_cast<int32_t>(i);
        c.events = std::move(conversations[i]);
    }
    return file;
}

// One step: the choice given, then what the step returned and where the state points.
struct Step {
    int32_t choice;
    bool ran;
    // -1 once the preview has ended.
    int32_t event;
    uint64_t conversation = 0;
};

// Continues from wherever the state points and never resets it, so the caller starts or positions
// the preview first. The position is compared after the step, including for steps that did not
// run.
void runSteps(const ConFile& file, ConPreviewState& state, const std::vector<Step>& steps, const char* what) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        EXPECT_EQ(file.previewStep(state, step.choice), step.ran) << what << " step " << i;
        EXPECT_EQ(state.event, step.event) << what << " step " << i;
        EXPECT_EQ(state.conversation, step.conversation) << what << " step " << i;
    }
}

TEST(ConPreview, StartAndResetState) {
    const ConPreviewState reset;
    EXPECT_EQ(reset.conversation, 0u);
    EXPECT_EQ(reset.event, -1);
    EXPECT_EQ(reset.health, 100);
    EXPECT_EQ(reset.credits, 0);
    EXPECT_EQ(reset.skillPoints, 0);

    const ConFile file = fileOf({{comment()}, {}});
    ConPreviewState state;
    file.startPreview(0, state);
    EXPECT_EQ(state.event, 0);
    // With no first event to stand on, the preview is over at once, although the conversation
    // index is still taken over.
    file.startPreview(1, state); // no events
    EXPECT_EQ(state.conversation, 1u);
    EXPECT_EQ(state.event, -1);
    file.startPreview(2, state); // no such conversation
    EXPECT_EQ(state.conversation, 2u);
    EXPECT_EQ(state.event, -1);
    runSteps(file, state, {{-1, false, -1, 2}}, "past the list");
}

TEST(ConPreview, ChoicesWaitForAnAvailableChoice) {
    ConEvent choice = eventOf(ConEventType::Choice);
    choice.choices.resize(3);
    choice.choices[0].choiceLabel = "Paid";
    choice.choices[0].flagRefs = {flag("Met", true)};
    choice.choices[1].choiceLabel = "Bye";
    choice.choices[2].choiceLabel = "paid";
    choice.choices[2].flagRefs = {flag("Met", false)};
    // The third choice asks for "paid" and the last event is labelled "Paid", so label lookup has
    // to ignore case.
    const ConFile file = fileOf({{choice, comment(), comment("Bye"), eventOf(ConEventType::End, "Paid")}});

    ConPreviewState state;
    EXPECT_FALSE(conChoiceAvailable(choice.choices[0], state));
    EXPECT_TRUE(conChoiceAvailable(choice.choices[1], state));
    EXPECT_TRUE(conChoiceAvailable(choice.choices[2], state)); // Met never set reads as false
    // Looking up an unset flag must not add it to the map, as indexing the map with [] would.
    EXPECT_TRUE(state.flags.empty());

    file.startPreview(0, state);
    // -1 and 3 name no choice and choice 0 needs Met to be true, so all three leave the preview
    // waiting at event 0. Choice 2 leads to the End event at 3, which still counts as a step that
    // ran; after that nothing runs.
    runSteps(file, state,
             {{-1, false, 0}, {3, false, 0}, {0, false, 0}, {2, true, 3}, {-1, true, -1}, {0, false, -1}},
             "choices");

    state.flags["Met"] = true;
    file.startPreview(0, state);
    // With Met true the two flagged choices swap roles: 2 is refused and 0 leads to event 3.
    runSteps(file, state, {{2, false, 0}, {0, true, 3}}, "met");
    file.startPreview(0, state);
    runSteps(file, state, {{1, true, 2}, {-1, true, 3}}, "leave");

    // A choice without a label ends the preview.
    ConFile unlabelled = file;
    // This choice has no flags, so it can still be taken: the step returns true and the preview
    // ends.
    unlabelled.conversations[0].events[0].choices[1].choiceLabel.clear();
    unlabelled.startPreview(0, state);
    runSteps(unlabelled, state, {{1, true, -1}}, "unlabelled");
}

TEST(ConPreview, FlagsAreSetAndChecked) {
    ConEvent set = eventOf(ConEventType::SetFlag);
    // Met is listed twice. The entries apply in order, so the last one wins and Met ends up false.
    set.flagRefs = {flag("Met", true), flag("Paid", false), flag("Met", false)};
    ConEvent checkNone = eventOf(ConEventType::CheckFlag);
    checkNone.setLabel = "Two";
    ConEvent checkMet = eventOf(ConEventType::CheckFlag);
    checkMet.flagRefs = {flag("Met", true)};
    checkMet.setLabel = "Two";
    // The copy keeps the label Two. Never is not set anywhere and counts as false, so this check
    // holds.
    ConEvent checkNotMet = checkMet;
    checkNotMet.flagRefs = {flag("Met", false), flag("Never", false)};
    ConEvent checkEmptyLabel = eventOf(ConEventType::CheckFlag);
    const ConFile file = fileOf({{checkNone, comment(), comment("Two")},
                                 {set, checkMet, checkNotMet, comment(), comment("two")},
                                 {checkEmptyLabel, comment()}});

    ConPreviewState state;
    file.startPreview(0, state);
    runSteps(file, state, {{-1, true, 2}}, "no flags");
    file.startPreview(1, state);
    // Met is false after event 0, so the check at 1 fails and moves on to 2, whose check holds and
    // jumps to the label at 4.
    runSteps(file, state, {{-1, true, 1, 1}, {-1, true, 2, 1}, {-1, true, 4, 1}}, "set then checked");
    // Checking Never has not added it to the flags.
    EXPECT_EQ(state.flags, (std::map<std::string, bool>{{"Met", false}, {"Paid", false}}));
    // A check without flags always holds. Its empty label then ends the preview instead of falling
    // through to the comment at 1.
    file.startPreview(2, state);
    runSteps(file, state, {{-1, true, -1, 2}}, "empty label");

    // Flags are kept in byte order.
    state.flags = {{"b", true}, {"B", true}, {"a", true}, {"\xC3", true}};
    // Bytes compare as unsigned values, which puts C3 after the ASCII letters rather than before
    // them.
    std::string order;
    for (const auto& [name, value] : state.flags)
        order += name;
    EXPECT_EQ(order, "Bab\xC3");
}

TEST(ConPreview, RandomLabelsAreTakenInTurnPerEvent) {
    ConEvent random = eventOf(ConEventType::RandomLabel);
    random.labels = {"A", "B", "C"};
    random.bCycleRandom = true;
    // Even with this set, the fourth run below starts again at the first label.
    random.bCycleOnce = true;
    const std::vector<ConEvent> events = {random, comment("A"), comment("B"), comment("C"), random};
    const ConFile file = fileOf({events, events});

    ConPreviewState state;
    std::vector<int32_t> targets;
    // Places the state directly on an event, so the same event can run repeatedly without playing
    // what lies between.
    const auto runFrom = [&](uint64_t conversation, int32_t event) {
        state.conversation = conversation;
        state.event = event;
        EXPECT_TRUE(file.previewStep(state, -1));
        targets.push_back(state.event);
    };
    for (int i = 0; i < 4; ++i)
        runFrom(0, 0);
    runFrom(0, 4); // the same event id at another index counts on its own
    runFrom(1, 0); // and so does the same index in another conversation
    runFrom(0, 0);
    // Four runs of the first event give A, B, C and A again, at events 1, 2, 3 and 1. The next two
    // use counters of their own and start at A. The last is the fifth run of the first event, and
    // 4 modulo 3 picks B at event 2.
    EXPECT_EQ(targets, (std::vector<int32_t>{1, 2, 3, 1, 1, 1, 2}));
    // The counter holds the number of runs and is not wrapped to the three labels. Its key is
    // conversation index, then event index.
    EXPECT_EQ(state.randomCounters.at({0, 0}), 5u);
}

TEST(ConPreview, TransfersAndObjectChecks) {
    // RKHollis is the player: a transfer to that name adds to the player's count, and one from it
    // takes away.
    const ConFile file = fileOf({
        {transfer("Medkit", 2, "Guard", "RKHollis"), checkObject("Medkit"), comment(), comment("Fail")},
        {transfer("Ammo", 3, "RKHollis", "Guard"), checkObject("Ammo"), comment(), comment("Fail")},
        {transfer("Key", 1, "Guard", "rkhollis"), checkObject("Nothing"), comment(), comment("fail")},
    });
    ConPreviewState state;
    file.startPreview(0, state);
    runSteps(file, state, {{-1, true, 1}, {-1, true, 2}}, "to the player");
    file.startPreview(1, state);
    runSteps(file, state, {{-1, true, 1, 1}, {-1, true, 3, 1}}, "from the player");
    file.startPreview(2, state);
    runSteps(file, state, {{-1, true, 1, 2}, {-1, true, 3, 2}}, "between others");
    // The player's count may go below zero, as Ammo shows. Key is absent because the lower-case
    // rkhollis is not taken for the player. Checking an object does add it with a count of 0,
    // unlike checking a flag.
    EXPECT_EQ(state.objects, (std::map<std::string, int32_t>{{"Ammo", -3}, {"Medkit", 2}, {"Nothing", 0}}));
}

TEST(ConPreview, TotalsSaturate) {
    ConEvent credits = eventOf(ConEventType::AddCredits);
    credits.creditsToAdd = maxInt;
    ConEvent debt = eventOf(ConEventType::AddCredits);
    debt.creditsToAdd = minInt;
    ConEvent points = eventOf(ConEventType::AddSkillPoints);
    points.pointsToAdd = maxInt;
    // The first seven events push each total past its limit; the three debts come last so the
    // credits can be looked at in between.
    const ConFile file = fileOf({{credits, credits, points, points, transfer("Ammo", maxInt, "X", "RKHollis"),
                                  transfer("Ammo", maxInt, "X", "RKHollis"),
                                  transfer("Cell", minInt, "RKHollis", "X"), debt, debt, debt}});
    ConPreviewState state;
    file.startPreview(0, state);
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(file.previewStep(state, -1));
    EXPECT_EQ(state.credits, maxInt);
    EXPECT_EQ(state.skillPoints, maxInt);
    EXPECT_EQ(state.objects["Ammo"], maxInt);
    // Taking away -2147483648 from 0 would give 2147483648, one more than the type can hold.
    EXPECT_EQ(state.objects["Cell"], maxInt); // taking the smallest count away
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(file.previewStep(state, -1));
    // The first debt brings the credits from the maximum to -1, the second reaches the minimum and
    // the third has to stay there.
    EXPECT_EQ(state.credits, minInt);
    EXPECT_EQ(state.event, -1);
}

TEST(ConPreview, PersonaChecks) {
    // Type 0 compares credits, 1 health and 2 skill points. Conditions 0 to 4 are <, <=, ==, >=
    // and >, with the state's total on the left. Types 5 and -1 both compare skill points: 7 == 7
    // holds, while credits of 30 would not.
    struct Case {
        int32_t personaType, condition, value;
        bool holds;
    };
    // Against credits 30, health 100 (as reset) and skill points 7.
    const Case cases[] = {
        {1, 3, 100, true}, {1, 4, 100, false}, {1, 9, 99, true}, {1, -1, 100, false},
        {0, 0, 31, true},  {0, 0, 30, false},  {0, 1, 30, true}, {0, 2, 30, true},
        {0, 2, 29, false}, {2, 3, 8, false},   {5, 2, 7, true},  {-1, 2, 7, true},
    };
    for (const Case& c : cases) {
        ConEvent persona = eventOf(ConEventType::CheckPersona);
        persona.personaType = c.personaType;
        persona.condition = c.condition;
        persona.value = c.value;
        persona.jumpLabel = "Yes";
        const ConFile file = fileOf({{persona, comment(), comment("Yes")}});
        ConPreviewState state;
        state.credits = 30;
        state.skillPoints = 7;
        file.startPreview(0, state);
        EXPECT_TRUE(file.previewStep(state, -1));
        // Event 2 carries the label Yes; event 1 is simply the next one.
        EXPECT_EQ(state.event, c.holds ? 2 : 1) << c.personaType << " " << c.condition << " " << c.value;
    }
}

TEST(ConPreview, JumpsWithinAndAcrossConversations) {
    // Conversation ids 5, 6, 6: a jump to 6 goes to the first of them.
    const ConFile file = fileOf({{jump(-1, ""), jump(5, ""), jump(-1, "far"), comment(), comment("Far"),
                                  jump(6, "Mid"), jump(-1, "Gone"), jump(77, "Far")},
                                 {comment(), comment("Mid"), jump(5, ""), jump(6, "")},
                                 {comment("Mid")}},
                                {5, 6, 6});
    ConPreviewState state;
    file.startPreview(0, state);
    // An empty label means the next event when the jump stays in its own conversation, whether
    // that is given as -1 or by its id 5. Across conversations it ends the preview, as the last
    // step shows, yet the state still changes to the target conversation.
    runSteps(file, state,
             {{-1, true, 1},
              {-1, true, 2},
              {-1, true, 4},
              {-1, true, 5},
              {-1, true, 1, 1},
              {-1, true, 2, 1},
              {-1, true, -1, 0}},
             "across and back with an empty label");
    // The state is already in conversation 0 after the last step, so only the event has to be set.
    state.event = 6;
    runSteps(file, state, {{-1, true, -1}}, "missing label");
    state.event = 7;
    runSteps(file, state, {{-1, true, -1}}, "missing conversation");
    state.conversation = 1;
    state.event = 3;
    // The jump names its own conversation, so it moves on to the next event, and there is none.
    runSteps(file, state, {{-1, true, -1, 1}}, "own id with an empty label, last event");

    ConFile missingLabel = file;
    missingLabel.conversations[0].events[5].jumpLabel = "Nope";
    // Needed to bring the state back to conversation 0, since the step before left it in 1.
    missingLabel.startPreview(0, state);
    state.event = 5;
    // The conversation changes even though the label is not found there; only the event shows that
    // the preview ended.
    runSteps(missingLabel, state, {{-1, true, -1, 1}}, "across to a missing label");
}

TEST(ConPreview, RunsEndAndStateOutlivesThem) {
    ConEvent set = eventOf(ConEventType::SetFlag);
    set.flagRefs = {flag("Met", true)};
    ConEvent check = eventOf(ConEventType::CheckFlag);
    check.flagRefs = {flag("Met", true)};
    check.setLabel = "Again";
    ConFile file = fileOf({{check, set, comment(), comment("Again")}});

    ConPreviewState state;
    file.startPreview(0, state);
    // Met is not set on the first pass, so the check falls through to the event that sets it.
    // Leaving the last event is a step that ran; the one after it is not.
    runSteps(file, state, {{-1, true, 1}, {-1, true, 2}, {-1, true, 3}, {-1, true, -1}, {-1, false, -1}},
             "first run");
    file.startPreview(0, state);
    runSteps(file, state, {{-1, true, 3}}, "second run sees Met");

    // Indices that edits took away stop the preview.
    state.event = 3;
    // The higher index goes first, so the second removal still hits the event meant. Two events
    // remain, and the state's index 3 is past them.
    file.conversations[0].removeEvent(3);
    file.conversations[0].removeEvent(2);
    runSteps(file, state, {{-1, false, -1}}, "events deleted");
    file.startPreview(0, state);
    file.conversations.clear();
    // A vanished conversation leaves the event index as it was, at 0, while a vanished event sets
    // it to -1. Callers should go by the returned false rather than by the index.
    runSteps(file, state, {{-1, false, 0}}, "conversation deleted");
}

} // namespace
} // namespace hv::compiler
