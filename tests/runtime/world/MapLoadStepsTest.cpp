// The list work of a map load: the default player options, the adopted actor list, the actors tied to the
// level, and the tick order with the static actors in front.
#include "SpawnWorld.h"

#include "core/ScriptValues.h"
#include "package/resources/ULevel.h"
#include "vm/offsets/Offsets.h"
#include "world/actors/ActorState.h"
#include "world/load/MapLoadSteps.h"

#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets;

// Runs the list steps of a map load on small hand-made inputs and compares whole lists, so order
// and kept nulls count as much as membership. The option test works on plain strings. The
// fixture's tests set level->actors or world->actors directly and then call the steps:
// adoptLevelActors has to come before putActorsInTickOrder, because it fills the world list that
// the second one sorts.
TEST(MapLoadOptions, DefaultPlayerEntriesGoInFrontUnlessTheUrlNamesTheKey) {
    MapUrl url = parseMapUrl("Map?Name=Bob#Door");
    addDefaultPlayerOptions(url, {{"Name", "Player"}, {"Class", "X"}});
    EXPECT_EQ(url.options, (std::vector<std::string>{"Class=X", "Name=Bob"}));
    EXPECT_EQ(url.portal, "Door");
    EXPECT_EQ(joinUrlOptions(url.options), "?Class=X?Name=Bob");

    // A key alone, in any case, counts as naming it; the entries keep their order.
    MapUrl bare = parseMapUrl("Map?NAME");
    addDefaultPlayerOptions(bare, {{"Team", "1"}, {"name", "P"}, {"Skin", "S"}});
    EXPECT_EQ(bare.options, (std::vector<std::string>{"Team=1", "Skin=S", "NAME"}));
}

class MapLoadSteps : public test::SpawnWorld {
protected:
    UObject* actorNamed(const std::string& name, bool isStatic) {
        UObject* a = addActor("Engine.Actor", {0, 0, 0});
        a->name = Name(name);
        actor::setFlag(*a, Actor::bStatic, isStatic);
        return a;
    }
    // The lists are compared as text, in which a null entry shows as None.
    static std::vector<std::string> names(const std::vector<UObject*>& list) {
        std::vector<std::string> out;
        for (const UObject* a : list)
            out.push_back(nameOf(a));
        return out;
    }
};

TEST_F(MapLoadSteps, AdoptionKeepsTheFirstTwoPlacesAndTickOrderPutsStaticsFirst) {
    UObject* s = actorNamed("S", true);
    UObject* a = actorNamed("A", false);
    UObject* t = actorNamed("T", true);
    // Nulls stand at 1, 2 and 5. Only the one at 1 is in a fixed place; the other two are to go,
    // which leaves five entries of seven.
    level->actors = {levelInfo, nullptr, nullptr, s, a, nullptr, t};
    world->actors.clear();
    const uint64_t version = world->actorListVersion;

    adoptLevelActors(*world);
    EXPECT_EQ(names(world->actors), (std::vector<std::string>{nameOf(levelInfo), "None", "S", "A", "T"}));
    EXPECT_EQ(level->actors, world->actors);
    EXPECT_GT(world->actorListVersion, version);

    putActorsInTickOrder(*world);
    EXPECT_EQ(names(world->actors), (std::vector<std::string>{nameOf(levelInfo), "None", "S", "T", "A"}));
    EXPECT_EQ(level->actors, world->actors);
    // Two fixed places and the two statics S and T come first, so A at index 4 is the first one
    // ticked.
    EXPECT_EQ(world->firstTickedIndex, 4u);
}

TEST_F(MapLoadSteps, ShortListsKeepTheirNullsAndTickFromTheirEnd) {
    for (const std::vector<UObject*>& list : {std::vector<UObject*>{}, std::vector<UObject*>{nullptr},
                                              std::vector<UObject*>{levelInfo, nullptr}}) {
        level->actors = list;
        adoptLevelActors(*world);
        EXPECT_EQ(world->actors, list);
        putActorsInTickOrder(*world);
        EXPECT_EQ(world->actors, list);
        // With no entry behind the two fixed places the index equals the size, so there is nothing
        // left to tick.
        EXPECT_EQ(world->firstTickedIndex, list.size());
    }
}

TEST_F(MapLoadSteps, ActorsAreTiedToTheLevelAndForgetTouchingOnlyBeforePlay) {
    UObject* a = actorNamed("A", false);
    UObject* b = actorNamed("B", false);
    for (const bool begun : {false, true}) {
        // The null at index 1 has to be passed over. The actor's fields are set again on each
        // pass, since the pass before changed them.
        world->actors = {levelInfo, nullptr, a};
        setScriptValueAt<UObject*>(*a, Actor::XLevel, nullptr);
        setScriptValueAt<UObject*>(*a, Actor::Level, nullptr);
        setScriptValueAt<UObject*>(*a, actor::touchingSlot(0), b);
        // Slot 3 is filled as well as slot 0, so that clearing only the first slot would show.
        setScriptValueAt<UObject*>(*a, actor::touchingSlot(3), b);
        actor::setFlag(*levelInfo, LevelInfo::bBegunPlay, begun);

        attachActorsToLevel(*world);
        EXPECT_EQ(scriptValueAt<UObject*>(*a, Actor::XLevel), level);
        EXPECT_EQ(scriptValueAt<UObject*>(*a, Actor::Level), levelInfo);
        // Both slots are emptied while bBegunPlay is 0 and still hold b once it is 1.
        EXPECT_EQ(scriptValueAt<UObject*>(*a, actor::touchingSlot(0)), begun ? b : nullptr) << begun;
        EXPECT_EQ(scriptValueAt<UObject*>(*a, actor::touchingSlot(3)), begun ? b : nullptr) << begun;
    }
}

} // namespace
} // namespace hv
