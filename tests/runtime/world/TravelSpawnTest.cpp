// The actors a player carries into the next level: spawned owned by the new pawn, the player's own record
// given to the pawn, references between records redirected, and a record that cannot spawn dropped with
// every reference to it.
#include "SpawnWorld.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <cstdint>
#include <vector>

namespace hv {
namespace {

using namespace offsets;

class TravelSpawn : public test::SpawnWorld {
protected:
    void SetUp() override {
        SpawnWorld::SetUp();
        // Carried and OtherKind each declare an int called Count. The two are separate properties,
        // which lets a test offer a value whose name fits but whose class does not.
        carried = test::ClassBuilder("Carried", test::scriptClass("Engine.Actor"), test::package("Test"))
                      .objectProperty("Link")
                      .objectProperty("Thing")
                      .intProperty("Count")
                      .build();
        other = test::ClassBuilder("OtherKind", test::scriptClass("Engine.Actor"), test::package("Test"))
                    .intProperty("Count")
                    .build();
        // Has no base class, so a record of it cannot become an actor.
        notAnActor = test::ClassBuilder("Bag").build();
    }

    static UProperty* property(UClass* cls, const char* name) { return cls->findProperty(Name(name)); }

    // A record of the class with id `id`.
    TravelActorRecord& record(UClass* cls, uint64_t id, bool isPlayer = false) {
        TravelActorRecord entry;
        entry.actorClass = cls;
        entry.id = id;
        entry.isPlayer = isPlayer;
        world->travelActors.push_back(std::move(entry));
        // The reference points into travelActors, which grows with the next call. Finish filling
        // one record before asking for another.
        return world->travelActors.back();
    }
    static void addInt(TravelActorRecord& to, UProperty* p, int32_t v) {
        // The pointer is to the parameter, which is gone when this returns, so the bytes have to
        // be taken during the emplace_back.
        to.values.emplace_back(p, 0, reinterpret_cast<const uint8_t*>(&v));
    }
    // A reference travels as 64 bits that hold either the id of another record or, for an object
    // outside the records, its address as given by bitsOf.
    static void addReference(TravelActorRecord& to, UProperty* p, uint64_t bits) {
        to.values.emplace_back(p, 0, reinterpret_cast<const uint8_t*>(&bits));
    }
    static uint64_t bitsOf(const UObject* object) { return reinterpret_cast<uint64_t>(object); }

    UClass* carried = nullptr;
    UClass* other = nullptr;
    UClass* notAnActor = nullptr;
};

TEST_F(TravelSpawn, RecordsBecomeActorsOfTheNewPawnWithTheirReferencesRedirected) {
    // Of the same class as the player's record, so that the record's values have a place in it.
    // The location is away from the origin, so an actor that did not take over the pawn's place
    // would show.
    UObject* pawn = spawn(carried, {40, 30, 20});
    ASSERT_NE(pawn, nullptr);
    UObject* stranger = spawn(other, {0, 0, 0});
    UObject* plainObject = test::package("Test");
    UProperty* link = property(carried, "Link");
    UProperty* thing = property(carried, "Thing");

    TravelActorRecord& player = record(carried, 11, true);
    addInt(player, property(carried, "Count"), 5);
    // Points forward to record 33, whose actor does not exist yet when record 11 is reached, while
    // 33 points back to 11. Neither order of records would do, so references can only be settled
    // once the actors are there.
    addReference(player, link, 33);
    TravelActorRecord& failed = record(notAnActor, 22);
    addInt(failed, property(carried, "Count"), 9);
    TravelActorRecord& b = record(carried, 33);
    addReference(b, link, 11);
    addReference(b, thing, 22);
    // Count of OtherKind on a record of Carried: the name matches, but the property belongs to
    // another class.
    addInt(b, property(other, "Count"), 7);
    TravelActorRecord& c = record(carried, 44);
    addReference(c, link, bitsOf(stranger));
    addReference(c, thing, bitsOf(plainObject));

    const std::vector<UObject*> spawned = world->spawnTravelActors(pawn);
    // Four records give two actors, because 11 goes to the existing pawn and 22 cannot spawn. The
    // result keeps the order of the records, 33 before 44.
    ASSERT_EQ(spawned.size(), 2u);
    UObject* newB = spawned[0];
    UObject* newC = spawned[1];
    EXPECT_TRUE(world->travelActors.empty());
    for (UObject* actor : spawned) {
        EXPECT_EQ(actor->objectClass, carried);
        EXPECT_EQ(scriptValueAt<UObject*>(*actor, Actor::Owner), pawn);
        EXPECT_EQ(scriptValueAt<Vector>(*actor, Actor::Location), (Vector{40, 30, 20}));
    }
    EXPECT_EQ(test::valueOf<int32_t>(pawn, "Count"), 5);
    EXPECT_EQ(test::valueOf<UObject*>(pawn, "Link"), newB);
    EXPECT_EQ(test::valueOf<UObject*>(newB, "Link"), pawn);
    EXPECT_EQ(test::valueOf<UObject*>(newB, "Thing"), nullptr) << "the dropped record is not remembered";
    EXPECT_EQ(test::valueOf<int32_t>(newB, "Count"), 0) << "a value of another class is not placed";
    EXPECT_EQ(test::valueOf<UObject*>(newC, "Link"), nullptr) << "an actor outside the records";
    // Unlike the stranger, the package is no actor, so its address is carried over unchanged.
    EXPECT_EQ(test::valueOf<UObject*>(newC, "Thing"), plainObject);
}

TEST_F(TravelSpawn, WithoutAPawnTheRecordsAreOnlyReleased) {
    record(carried, 1, true);
    record(carried, 2);
    EXPECT_TRUE(world->spawnTravelActors(nullptr).empty());
    EXPECT_TRUE(world->travelActors.empty());
}

} // namespace
} // namespace hv
