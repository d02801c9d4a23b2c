// The actor filters and the search.
#include "SelectionFixture.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "editor/selection/ActorFilters.h"
#include "vm/offsets/Offsets.h"

namespace hv::editor::test {
namespace {

// One actor each of three classes. The filters take a plain list of actors, so most tests pass in
// this one and not the level's own.
class ActorFilters : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        node = spawn("PathNode", {0, 0, 0});
        start = spawn("PlayerStart", {10, 20, 30});
        trigger = spawn("Trigger", {-10, 5, 0});
        // The order matters: the filters keep the order of the list they are given, and the
        // expected lists are compared element by element.
        list = {node, start, trigger};
    }

    void hide(UObject* actor) { setScriptValueAt<uint32_t>(*actor, offsets::Actor::bHiddenEd, 1); }
    // A name is stored in the actor as its 32-bit index, so one helper serves both Tag and Event
    // by their offsets.
    void setName(UObject* actor, std::uint64_t offset, const char* text) {
        setScriptValueAt<uint32_t>(*actor, offset, Name(text).index());
    }

    UObject* node = nullptr;
    UObject* start = nullptr;
    UObject* trigger = nullptr;
    std::vector<UObject*> list;
};

TEST_F(ActorFilters, HiddenAndVisible) {
    hide(start);
    hide(trigger);
    // Triggers are hidden by their class defaults: "unhide" must leave them so.
    setScriptValueAt<uint32_t>(*trigger->objectClass->defaultObject, offsets::Actor::bHiddenEd, 1);
    // Here the actor's own flag decides, so the trigger is left out although it is hidden by
    // default.
    EXPECT_EQ(visibleActors(list), (std::vector<UObject*>{node}));
    EXPECT_EQ(hiddenActors(list), (std::vector<UObject*>{start}));
    // A null entry is skipped, and so are the hidden actors, although the set of selected ones is
    // empty.
    EXPECT_EQ(unselectedActors({nullptr, node, start, trigger}, {}, nullptr), (std::vector<UObject*>{node}));
}

// A path node is a navigation point by inheritance, yet asking for the parent class finds nothing.
// Hidden actors are not found either, even with the right class.
TEST_F(ActorFilters, ClassMatchIsExact) {
    UClass* navigation = editor->document().qualifyClassName("NavigationPoint");
    ASSERT_NE(navigation, nullptr);
    ASSERT_TRUE(node->isA(navigation));
    EXPECT_TRUE(actorsOfClass(list, navigation).empty());
    EXPECT_EQ(actorsOfClass(list, node->objectClass), (std::vector<UObject*>{node}));
    hide(node);
    EXPECT_TRUE(actorsOfClass(list, node->objectClass).empty());
}

TEST_F(ActorFilters, UnselectedSkipsTheSetAndTheExcludedActor) {
    EXPECT_EQ(unselectedActors(list, {start}, trigger), (std::vector<UObject*>{node}));
}

// The arguments are two axis indices, 0 to 2 for X to Z, then one corner and the opposite one as a
// pair each.
TEST_F(ActorFilters, BoxBoundsAreInclusiveAndEitherWayRound) {
    // (x, z) from (−10, 0) to (10, 30): all three, edges included.
    EXPECT_EQ(actorsInBox(list, 0, 2, -10, 0, 10, 30), list);
    EXPECT_EQ(actorsInBox(list, 0, 2, 10, 30, -10, 0), list);
    // On Y and Z this box has no size at all, and still finds the actor standing exactly on it.
    EXPECT_EQ(actorsInBox(list, 1, 2, 20, 30, 20, 30), (std::vector<UObject*>{start}));
    // The box starts at x 11, one unit past the player start at x 10.
    EXPECT_TRUE(actorsInBox(list, 0, 1, 11, 0, 12, 50).empty());
    hide(start);
    EXPECT_TRUE(actorsInBox(list, 1, 2, 20, 30, 20, 30).empty());
}

TEST_F(ActorFilters, ContainsNoCase) {
    struct Case {
        const char* text;
        const char* pattern;
        bool found;
    };
    // An empty pattern is found in any text but an empty one. In "xAbAbC" the first try matches
    // "Ab" and fails on the next "A", which begins the real match, so the search must go back and
    // not skip the characters it has read.
    const Case cases[] = {
        {"PlayerStart0", "start", true}, {"PlayerStart0", "TART0", true}, {"Door", "doors", false},
        {"abc", "", true},               {"", "", false},                {"", "a", false},
        {"xAbAbC", "abc", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        EXPECT_EQ(containsNoCase(c.text, c.pattern), c.found);
    }
}

// The filter holds name, class, tag and event in that order. An empty field asks for nothing, the
// others match any part of the text in any case, and an actor must satisfy all of them. So "door"
// as both tag and event finds nobody: the node has only the tag and the trigger only the event.
TEST_F(ActorFilters, SearchFields) {
    setName(node, offsets::Actor::Tag, "BigDoor");
    setName(trigger, offsets::Actor::Event, "opendoor");
    // The trigger's name holds no "door"; a tag text skips every actor whose Tag is None.
    struct Case {
        SearchFilter filter;
        std::vector<UObject*> expected;
    };
    const std::string startName = start->name.str();
    const Case cases[] = {
        {{}, list},
        {{"", "", "door", ""}, {node}},
        {{"", "", "", "DOOR"}, {trigger}},
        {{"", "start", "", ""}, {start}},
        {{startName, "playerstart", "", ""}, {start}},
        {{startName, "pathnode", "", ""}, {}},
        {{"", "", "door", "door"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.name + "|" + c.filter.className + "|" + c.filter.tag + "|" + c.filter.event);
        EXPECT_EQ(findActors(list, c.filter), c.expected);
    }
    // Tag None never matches, even when the actor's name would.
    setName(node, offsets::Actor::Tag, "None");
    EXPECT_FALSE(actorMatchesSearch(*node, {"", "", "none", ""}));
}

// The search starts after the current actor and wraps at the end of the list. From the second node
// it passes the trigger, starts over and stops at the first node. Without a current actor it
// begins with the first entry.
TEST_F(ActorFilters, FindNextWalksRoundToTheCurrentActorLast) {
    const SearchFilter nodes{"", "pathnode", "", ""};
    UObject* second = spawn("PathNode", {0, 0, 0});
    const std::vector<UObject*> all{node, start, second, trigger};
    EXPECT_EQ(findNextActor(all, nodes, node), second);
    EXPECT_EQ(findNextActor(all, nodes, second), node);
    EXPECT_EQ(findNextActor(all, nodes, nullptr), node);
    EXPECT_EQ(findNextActor(all, nodes, editor->document().levelInfo()),
              node);                                                 // not in the list: from the start
    EXPECT_EQ(findNextActor(list, nodes, node), node);               // the only match is itself
    // A full round without a match ends in null and does not fall back to the current actor.
    EXPECT_EQ(findNextActor(all, {"", "light", "", ""}, node), nullptr);
    EXPECT_EQ(findNextActor({}, {}, nullptr), nullptr);
    hide(second);
    EXPECT_EQ(findNextActor(all, nodes, node), second); // hidden actors are found too
}

} // namespace
} // namespace hv::editor::test
