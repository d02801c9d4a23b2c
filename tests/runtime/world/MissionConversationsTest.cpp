// The mission's conversations as a compiled conversation package holds them: the text package by the
// level's choice, the mission by its number, comments unlinked, object classes resolved, and the actors'
// lists rebuilt by the native; lists that loop or hold the wrong kinds end cleanly.
#include "SaveWorld.h"

#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "support/ClassBuilder.h"
#include "vm/VmGlobals.h"
#include "vm/offsets/Offsets.h"
#include "world/World.h"
#include "world/load/MissionConversations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
namespace {

// Builds conversation packages by hand and checks what binding makes of them. A mission list leads
// through ConItem nodes to conversation lists, these through further nodes to conversations, and
// each conversation to its events by nextEvent. A test first calls bindMissionConversations, which
// sets the ownerRefCount of the mission's conversations to 0, and only then rebinds an actor,
// which collects the conversations of its names and counts itself in. The counts therefore show
// which conversations a step reached.
constexpr uint8_t speechEvent = 0;
constexpr uint8_t commentEvent = 17;
constexpr uint8_t endEvent = 24;

class MissionConversations : public test::SaveWorld {
protected:
    // The base set-up comes first, as it makes the world the level info is added to. Mission
    // number 3 selects the list that textPackage keeps in mission3.
    void SetUp() override {
        SaveWorld::SetUp();
        info = addActor("Halvan.HalvanLevelInfo", "Mission3Info");
        setValue<int32_t>(info, "missionNumber", 3);
    }

    // The text package's mission list with missions 2 and 3, each a conversation list.
    UObject* textPackage(const std::string& name) {
        // Also points mission2 and mission3 at the new package's lists. A test with two packages
        // has to add the first one's conversations before it makes the second.
        UObject* package = findOrCreatePackage(Name(name));
        UObject* list = make("RidAru.ConversationMissionList", package, "ConMissionList");
        mission2 = make("RidAru.ConversationList", package);
        setValue<int32_t>(mission2, "missionNumber", 2);
        mission3 = make("RidAru.ConversationList", package);
        setValue<int32_t>(mission3, "missionNumber", 3);
        // The nodes are made from the tail. Mission 2 stands in front, so the search for mission 3
        // has to go past a node that does not match.
        setReference(list, "missions", item(package, mission2, item(package, mission3, nullptr)));
        return package;
    }

    // The same node class serves the list of missions and each mission's list of conversations. A
    // null next ends the list.
    UObject* item(UObject* package, UObject* listed, UObject* next) {
        UObject* node = make("RidAru.ConItem", package);
        setReference(node, "ConObject", listed);
        setReference(node, "Next", next);
        return node;
    }

    // Makes a conversation with its events linked in the given order and hangs it into the
    // mission. The count starts at 5, so a later 0 shows that binding reached this conversation
    // and a 5 that it did not.
    UObject* conversation(UObject* package, UObject* mission, const std::string& owner,
                          std::vector<UObject*> chain = {}) {
        UObject* con = make("RidAru.Conversation", package);
        setValue<std::string>(con, "conOwnerName", owner);
        setValue<int32_t>(con, "ownerRefCount", 5);
        // Written as i + 1 < size because size() - 1 would wrap to a huge number for an empty
        // chain.
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            setReference(chain[i], "nextEvent", chain[i + 1]);
        setReference(con, "eventList", chain.empty() ? nullptr : chain.front());
        // Appended at the end of the mission's list.
        UObject* node = item(package, con, nullptr);
        UObject* last = reference(mission, "conversations");
        if (last == nullptr) {
            setReference(mission, "conversations", node);
        } else {
            // This walk has no limit, so the mission's conversation list must not loop when a
            // conversation is added. Keeping the order of creation matters, since the tests
            // compare the order of the actors' lists.
            while (reference(last, "Next") != nullptr)
                last = reference(last, "Next");
            setReference(last, "Next", node);
        }
        return con;
    }

    // The type is written straight into the property's byte and is not checked against the class,
    // so the caller has to pass a pair that belongs together.
    UObject* event(UObject* package, const char* cls, uint8_t type) {
        UObject* e = make(std::string("RidAru.") + cls, package);
        *e->propertyValue(Name("eventType")) = type;
        return e;
    }

    // Stops after ten events, so a chain that loops fails a comparison instead of hanging the
    // test. A test chain has to stay shorter than that.
    std::vector<UObject*> chainOf(UObject* con) {
        std::vector<UObject*> chain;
        for (UObject* e = reference(con, "eventList"); e != nullptr && chain.size() < 10;
             e = reference(e, "nextEvent"))
            chain.push_back(e);
        return chain;
    }

    // The conversations of the actor's list, in order.
    std::vector<UObject*> listOf(UObject* actor) {
        std::vector<UObject*> list;
        for (UObject* i = reference(actor, "ConListItems"); i != nullptr && list.size() < 10; i = reference(i, "Next"))
            list.push_back(reference(i, "con"));
        return list;
    }

    // Calls the native from the table as script would. The code holds nothing but the end of the
    // parameters, so the native gets no arguments, and there is no place for a result.
    static void rebindThroughNative(UObject* actor, int32_t number) {
        const uint8_t code[] = {token::EndOfParameters};
        Frame frame;
        frame.object = actor;
        frame.code = code;
        vmGlobals().natives[number](actor, frame, nullptr);
    }

    UObject* info = nullptr;
    // Null until textPackage or the test itself makes the lists.
    UObject* mission2 = nullptr;
    UObject* mission3 = nullptr;
};

TEST_F(MissionConversations, CommentsLeaveTheChainsAndObjectEventsGetTheirClasses) {
    UObject* package = textPackage("HalvanConText");
    UObject* speech = event(package, "ConEventSpeech", speechEvent);
    UObject* end = event(package, "ConEventEnd", endEvent);
    // Comments stand at the head and twice in a row before the end, so unlinking has to move the
    // head and to skip more than one event at a time.
    UObject* talk = conversation(package, mission3, "Paul",
                                 {event(package, "ConEventComment", commentEvent), speech,
                                  event(package, "ConEventComment", commentEvent),
                                  event(package, "ConEventComment", commentEvent), end});
    // With nothing but comments the chain becomes empty, and eventList has to end up null.
    UObject* silent = conversation(package, mission3, "Paul",
                                   {event(package, "ConEventComment", commentEvent),
                                    event(package, "ConEventComment", commentEvent)});
    // This event gets no ObjectName, and its giveObject is expected to stay null.
    UObject* nameless = event(package, "ConEventTransferObject", 9);
    UObject* unknown = event(package, "ConEventTransferObject", 9);
    setValue<std::string>(unknown, "ObjectName", "NK_A1");
    // A class is put in beforehand, so the null expected later shows that binding clears an old
    // value and does not just leave the field alone.
    setReference(unknown, "giveObject", findClass("Halvan.HalvanPickup"));
    // Only an upper-case NK_ stands for no class: a game class may be named nk_A.
    UClass* nkA = test::ClassBuilder("nk_A", findClass("Engine.Actor"), findOrCreatePackage(Name("Halvan"))).build();
    UObject* lowerCase = event(package, "ConEventCheckObject", 12);
    setValue<std::string>(lowerCase, "ObjectName", "nk_A");
    UObject* pickup = event(package, "ConEventTransferObject", 9);
    setValue<std::string>(pickup, "ObjectName", "HalvanPickup");
    UObject* widget = event(package, "ConEventCheckObject", 12);
    // No class of this name is made here; the look-up is expected to fail and leave null.
    setValue<std::string>(widget, "ObjectName", "Widget");
    UObject* objects = conversation(package, mission3, "Paul", {nameless, unknown, lowerCase, pickup, widget});
    // The comment and the count of 5 must both survive, as the level is on mission 3.
    UObject* elsewhere = conversation(package, mission2, "Paul", {event(package, "ConEventComment", commentEvent)});

    world->bindMissionConversations();
    EXPECT_EQ(chainOf(talk), (std::vector<UObject*>{speech, end}));
    EXPECT_EQ(chainOf(silent), std::vector<UObject*>{});
    // Only comments are unlinked. An object event stays in the chain even when its class is not
    // found.
    EXPECT_EQ(chainOf(objects).size(), 5u);
    for (UObject* con : {talk, silent, objects})
        EXPECT_EQ(value<int32_t>(con, "ownerRefCount"), 0);
    EXPECT_EQ(value<int32_t>(elsewhere, "ownerRefCount"), 5);
    EXPECT_EQ(chainOf(elsewhere).size(), 1u) << "another mission's conversations are not touched";
    EXPECT_EQ(reference(nameless, "giveObject"), nullptr);
    EXPECT_EQ(reference(unknown, "giveObject"), nullptr) << "NK_ names stand for no class";
    // Shows that the class can be found by its full name, so a null in the next check would be the
    // fault of the binding.
    EXPECT_EQ(findClass("Halvan.nk_A"), nkA);
    EXPECT_EQ(reference(lowerCase, "checkObject"), nkA);
    EXPECT_EQ(reference(pickup, "giveObject"), findClass("Halvan.HalvanPickup"));
    // Without this the check before would also pass if both sides were null.
    EXPECT_NE(reference(pickup, "giveObject"), nullptr);
    EXPECT_EQ(reference(widget, "checkObject"), nullptr);
}

TEST_F(MissionConversations, ActorsCollectTheirConversationsBarksFirstAndRebindWithoutCountingTwice) {
    UObject* package = textPackage("HalvanConText");
    UObject* first = conversation(package, mission3, "Paul");
    UObject* bark = conversation(package, mission3, "Paul_Bark");
    UObject* other = conversation(package, mission3, "Anna");
    UObject* second = conversation(package, mission3, "PAUL");
    UObject* secondBark = conversation(package, mission3, "paul_bark");
    world->bindMissionConversations();

    UObject* paul = addActor("Engine.Actor", "Paul");
    setValue<std::string>(paul, "BindName", "Paul");
    setValue<std::string>(paul, "BarkBindName", "Paul_Bark");
    rebindThroughNative(paul, 2100);
    // The order is that of putting each match in front, first for BindName and then for
    // BarkBindName: first, second, bark, secondBark, read backwards. PAUL and paul_bark match
    // because case does not count.
    EXPECT_EQ(listOf(paul), (std::vector<UObject*>{secondBark, bark, second, first}));
    UObject* head = reference(paul, "ConListItems");
    EXPECT_EQ(head->objectClass, findClass("RidAru.ConListItem"));
    // The list items are made in the Transient package, not in the text package the conversations
    // belong to.
    EXPECT_EQ(head->outer, findOrCreatePackage(Name("Transient")));
    EXPECT_EQ(head->objectFlags & 0x4000u, 0x4000u);

    rebindThroughNative(paul, 2102);
    EXPECT_EQ(listOf(paul), (std::vector<UObject*>{secondBark, bark, second, first}));
    // The second rebind has to release the old list before it counts the new one; otherwise these
    // would stand at 2.
    for (UObject* con : {first, bark, second, secondBark})
        EXPECT_EQ(value<int32_t>(con, "ownerRefCount"), 1);
    // Anna's conversation matches neither of Paul's names and keeps the 0 that binding gave it.
    EXPECT_EQ(value<int32_t>(other, "ownerRefCount"), 0);

    UObject* twin = addActor("Engine.Actor", "Twin");
    setValue<std::string>(twin, "BindName", "Anna");
    setValue<std::string>(twin, "BarkBindName", "ANNA");
    rebindThroughNative(twin, 2101);
    EXPECT_EQ(listOf(twin), (std::vector<UObject*>{other})) << "equal names bind once";

    // A level of no known mission: the lists are emptied and the counts released.
    setValue<int32_t>(info, "missionNumber", 9);
    world->bindMissionConversations();
    rebindConListItems(paul);
    EXPECT_EQ(reference(paul, "ConListItems"), nullptr);
    EXPECT_EQ(value<int32_t>(first, "ownerRefCount"), 0);
}

TEST_F(MissionConversations, TheTextPackageFollowsTheLevelAndTheListIsKeptWhileItStays) {
    UObject* standard = textPackage("HalvanConText");
    UObject* standardCon = conversation(standard, mission3, "Paul");
    UObject* own = textPackage("MyConsText");
    UObject* ownCon = conversation(own, mission3, "Paul");
    // Sets the count to 7 and binds again: only a conversation of the chosen package and mission
    // comes back with 0.
    auto bound = [&](UObject* con) {
        setValue<int32_t>(con, "ownerRefCount", 7);
        world->bindMissionConversations();
        return value<int32_t>(con, "ownerRefCount") == 0;
    };
    for (const char* choice : {"", "HalvanConversations", "halvanCONVERSATIONS"}) {
        setValue<std::string>(info, "ConversationPackage", choice);
        EXPECT_TRUE(bound(standardCon)) << choice;
    }
    // Another name gets Text added to it: MyCons leads to the package MyConsText.
    setValue<std::string>(info, "ConversationPackage", "MyCons");
    EXPECT_TRUE(bound(ownCon));

    // A second map of the same game does not look the list up again.
    renameObject(findObject("MyConsText.ConMissionList", nullptr), Name("Renamed"));
    // The list has lost the name it is looked up by, so binding can only work with the list found
    // before. That one is kept outside the World object, since a new World gets it too.
    World second;
    // The level info is put at index 2, behind two null places, and has to be found there.
    second.actors = {nullptr, nullptr, info};
    setValue<int32_t>(ownCon, "ownerRefCount", 7);
    second.bindMissionConversations();
    EXPECT_EQ(value<int32_t>(ownCon, "ownerRefCount"), 0);
}

TEST_F(MissionConversations, LoopingListsAndPropertiesOfTheWrongKindEndTheWalks) {
    UObject* package = findOrCreatePackage(Name("HalvanConText"));
    // A mission list whose only node leads back to itself, and no mission 3 in it.
    UObject* list = make("RidAru.ConversationMissionList", package, "ConMissionList");
    mission2 = make("RidAru.ConversationList", package);
    setValue<int32_t>(mission2, "missionNumber", 2);
    UObject* loop = item(package, mission2, nullptr);
    // The node has to exist before it can lead to itself, so the link is set in a second step.
    setReference(loop, "Next", loop);
    setReference(list, "missions", loop);
    // There is nothing to compare here; the call passes by coming back.
    world->bindMissionConversations();

    // Mission 3 behind the loop's node: a conversation whose comments loop, one whose event has an int
    // nextEvent, and one made of looping comments only.
    mission3 = make("RidAru.ConversationList", package);
    setValue<int32_t>(mission3, "missionNumber", 3);
    setReference(loop, "Next", item(package, mission3, nullptr));
    UObject* c1 = event(package, "ConEventComment", commentEvent);
    UObject* c2 = event(package, "ConEventComment", commentEvent);
    UObject* con = conversation(package, mission3, "Paul", {event(package, "ConEventSpeech", speechEvent), c1, c2});
    // The chain is now speech, c1, c2, c1 and so on, so skipping comments never reaches an end by
    // itself.
    setReference(c2, "nextEvent", c1);
    test::ClassBuilder odd("OddEvent", findClass("Core.Object"), findOrCreatePackage(Name("Work")));
    odd.byteProperty("eventType").intProperty("nextEvent");
    UObject* oddEvent = newObject(odd.build(), package, Name(), 0);
    // Read as a reference, this number would be an address that belongs to no object, so the walk
    // has to check the property's kind before it follows nextEvent.
    setValue<int32_t>(oddEvent, "nextEvent", 0x7fffffff);
    UObject* intChain = conversation(package, mission3, "Paul");
    setReference(intChain, "eventList", oddEvent);
    UObject* c3 = event(package, "ConEventComment", commentEvent);
    UObject* c4 = event(package, "ConEventComment", commentEvent);
    // The result is not needed. The conversation only has to be in the list, so that binding meets
    // a loop without any other event.
    conversation(package, mission3, "Paul", {c3, c4});
    setReference(c4, "nextEvent", c3);
    world->bindMissionConversations();
    EXPECT_EQ(value<int32_t>(con, "ownerRefCount"), 0);
    EXPECT_EQ(reference(intChain, "eventList"), oddEvent);

    UObject* paul = addActor("Engine.Actor", "Paul");
    setValue<std::string>(paul, "BindName", "Paul");
    rebindConListItems(paul);
    UObject* last = reference(paul, "ConListItems");
    // An ASSERT, because the next line uses the item and must not run with null.
    ASSERT_NE(last, nullptr);
    // This is the head of the list, and from here on it leads only to itself.
    setReference(last, "Next", last);
    // Rebinding walks the old list to release it, so it has to get out of that loop before it
    // builds the new one.
    rebindConListItems(paul);
    EXPECT_NE(reference(paul, "ConListItems"), nullptr);
}

} // namespace
} // namespace hv
