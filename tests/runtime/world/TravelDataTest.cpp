// The travel walks over small object graphs: the text compared byte for byte with one built from the
// objects' own indexes, the collected actors against the graph drawn by hand.
#include "world/World.h"

#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace hv {
namespace {

using test::ClassBuilder;
using test::valueOf;

constexpr uint32_t travel = PropertyFlags::Travel;

// The block is filled from the class's default object as it stands at this moment, so a test that
// wants a changed default must change it before making the instance.
UObject* makeInstance(UClass* cls, std::string_view name) {
    UObject* object = test::makeObject(name, test::package("Test"), cls);
    cls->initObjectBlock(*object);
    return object;
}

// The object's index as eight lower-case hex digits padded with zeros, so index 26 gives 0000001a.
// Indexes are handed out at run time, which is why expected texts are built from them and not
// written out.
std::string hex8(const UObject* object) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", object->objectIndex);
    return text;
}

// The opening of one object's block, up to and including the brace line. The closing brace is left
// to the caller, so that property lines can be added in between.
std::string header(const std::string& classPath, const UObject* object) {
    return "Class=" + classPath + " Name=" + object->name.str() + " Ptr=" + hex8(object) + "\r\n{\r\n";
}

TEST(TravelText, ACyclicGraphIsWrittenBreadthFirstWithEachObjectOnce) {
    UClass* plain = ClassBuilder("Plain").intProperty("Untouched").flags(travel).build();
    ClassBuilder builder("Traveller");
    builder.objectProperty("Friend").flags(travel).objectProperty("Other").flags(travel);
    builder.intProperty("Scores").dim(3).flags(travel);
    builder.strProperty("Note").flags(travel);
    builder.objectProperty("Nothing").flags(travel);
    builder.intProperty("Hidden"); // not a travel property
    builder.classProperty("Kind").flags(travel);
    UClass* traveller = builder.build();
    plain->objectClass = ClassBuilder("Class").build(); // as a loaded class has it, for its text form
    UObject* unseen = makeInstance(plain, "Unseen");
    // Set before Root and A are made, so both start out with Nothing pointing at Unseen. A value
    // is written only where it differs from this default, and that includes a null that replaces
    // it.
    valueOf<UObject*>(traveller->defaultObject.get(), "Nothing") = unseen;

    UObject* root = makeInstance(traveller, "Root");
    UObject* a = makeInstance(traveller, "A");
    UObject* b = makeInstance(plain, "B");
    valueOf<UObject*>(root, "Friend") = a;
    // The same target as Friend: the reference is written on both lines, but A must get only one
    // block.
    valueOf<UObject*>(root, "Other") = a;
    valueOf<int32_t>(root, "Scores", 0) = 5;
    // Array elements are compared one by one. Scores[1] keeps its default of 0, so the expected
    // text goes from Scores[0] straight to Scores[2].
    valueOf<int32_t>(root, "Scores", 2) = -7;
    valueOf<std::string>(root, "Note") = "line one\nline two";
    valueOf<UObject*>(root, "Nothing") = nullptr; // differs from the default: written, leads nowhere
    valueOf<int32_t>(root, "Hidden") = 3;
    valueOf<UObject*>(root, "Kind") = plain;
    // Closes a cycle. Root appears as a value in A's block, and the walk must not write or visit
    // Root a second time.
    valueOf<UObject*>(a, "Friend") = root;
    valueOf<UObject*>(a, "Other") = b;
    // A keeps the default Nothing: not written, so Unseen is not reached.

    const std::string text = World().travelText(root);

    // Blocks come in the order Root, A, B, and lines within a block in the order the properties
    // were declared. The newline inside Note becomes a single backslash, which keeps the value on
    // one line. Kind is written as a class path, and no block follows for the class it names.
    const std::string expected = header("Test.Traveller", root) + //
                                 "Friend=" + hex8(a) + " A\r\n" + //
                                 "Other=" + hex8(a) + " A\r\n" +  //
                                 "Scores[0]=5\r\n"                //
                                 "Scores[2]=-7\r\n"               //
                                 "Note=line one\\line two\r\n"    //
                                 "Nothing=None\r\n"               //
                                 "Kind=Class'Test.Plain'\r\n"     //
                                 "}\r\n" +                        //
                                 header("Test.Traveller", a) +    //
                                 "Friend=" +
                                 hex8(root) + " Root\r\n" +      //
                                 "Other=" + hex8(b) + " B\r\n" + //
                                 "}\r\n" +                       //
                                 header("Test.Plain", b) + "}\r\n";
    EXPECT_EQ(text, expected);
}

TEST(TravelText, AHeaderLongerThanItsBufferIsCutTo511Characters) {
    UClass* plain = ClassBuilder("Plain").build();
    UObject* root = makeInstance(plain, std::string(600, 'x'));

    const std::string text = World().travelText(root);

    // The fixed part "Class=Test.Plain Name=" takes 22 characters, so 489 of the 600 x's survive,
    // and the Ptr field and the opening brace are lost. The closing brace is still written whole,
    // because the cut applies to the header alone.
    EXPECT_EQ(text, header("Test.Plain", root).substr(0, 511) + "}\r\n");
}

TEST(TravelText, ANullRootGivesNoText) {
    EXPECT_EQ(World().travelText(nullptr), "");
}

// Actor classes below Engine.Actor with the Engine offsets bound.
class TravelData : public ::testing::Test {
protected:
    // The script classes come first, because both the binding and the lookup of Engine.Actor need
    // them. Pack derives from Engine.Actor and so has bTravel at the bound offset; Bag has no base
    // class and stands for a plain object that can hold a reference without being an actor.
    void SetUp() override {
        test::buildScriptClasses({"Engine"});
        ClassOffsetResolver resolver;
        bindEngineOffsets(resolver);
        ClassBuilder pack("Pack", test::scriptClass("Engine.Actor"));
        pack.objectProperty("Item").flags(travel).objectProperty("Next").flags(travel);
        pack.objectProperty("Other").flags(travel);
        pack.intProperty("Count").flags(travel).stringProperty("Label").flags(travel);
        pack.intProperty("Scores").dim(2).flags(travel);
        packClass = pack.build();
        bagClass = ClassBuilder("Bag").objectProperty("Item").flags(travel).build();
    }

    UObject* actor(std::string_view name, bool travels, bool deleted = false) {
        UObject* object = makeInstance(packClass, name);
        uint32_t flag = travels ? 1 : 0;
        // Replaces the whole four-byte word at the offset with 0 or 1, not a single bit, so any
        // other flag kept in that word is cleared too.
        std::memcpy(object->propertyBlock + offsets::Actor::bTravel, &flag, sizeof flag);
        // Only marks the actor as deleted. Its memory and references stay readable, so a walk can
        // still go through it.
        object->pendingKill = deleted ? 1 : 0;
        return object;
    }

    // Keeps the order of the list, so comparing the names checks the breadth-first order as well
    // as which actors were collected.
    static std::vector<std::string> namesOf(const std::vector<TravelObject>& list) {
        std::vector<std::string> names;
        for (const TravelObject& entry : list)
            names.push_back(entry.object->name.str());
        return names;
    }

    UClass* packClass = nullptr;
    UClass* bagClass = nullptr;
};

TEST_F(TravelData, TheActorsReachedWithBTravelSetAreCollectedBreadthFirst) {
    struct Case {
        const char* what;
        // A function and not a ready object, so each case builds its objects only when its turn
        // comes in the loop.
        std::function<UObject*()> graph; // returns the player
        bool withActorClass;
        std::vector<std::string> travellers;
    };
    const Case cases[] = {
        {"a player with bTravel clear", [&] { return actor("Player", false); }, true, {}},
        {"a player with bTravel set", [&] { return actor("Player", true); }, true, {"Player"}},
        {"no player", [] { return nullptr; }, true, {}},
        {"a deleted player", [&] { return actor("Player", true, true); }, true, {}},
        {"no Engine.Actor", [&] { return actor("Player", true); }, false, {}},
        {"through a non-actor, a deleted actor, and not past an actor with bTravel clear",
         [&] {
             // The player leads to Bag, Deleted and Stayer, in the order of its properties. Bag
             // and Deleted are not collected themselves but are walked through, giving InBag and
             // then BehindDeleted. Stayer has bTravel clear, which ends the walk there, so
             // BehindStayer is never reached.
             UObject* player = actor("Player", true);
             UObject* bag = makeInstance(bagClass, "Bag");
             UObject* deleted = actor("Deleted", true, true);
             UObject* stayer = actor("Stayer", false);
             valueOf<UObject*>(player, "Item") = bag;
             valueOf<UObject*>(player, "Next") = deleted;
             valueOf<UObject*>(player, "Other") = stayer;
             valueOf<UObject*>(bag, "Item") = actor("InBag", true);
             valueOf<UObject*>(deleted, "Item") = actor("BehindDeleted", true);
             valueOf<UObject*>(stayer, "Item") = actor("BehindStayer", true);
             // The inner valueOf reads InBag back out of the bag, and its Item is then pointed at
             // the player. The player must still be listed only once.
             valueOf<UObject*>(valueOf<UObject*>(bag, "Item"), "Item") = player; // back to the player
             return player;
         },
         true,
         {"Player", "InBag", "BehindDeleted"}},
        {"a reference equal to its default is followed",
         [&] {
             UObject* kept = actor("Kept", true);
             ClassBuilder kit("Kit", packClass);
             UClass* kitClass = kit.build();
             // Changed before the player is made, so the player's Item equals its default.
             // travelText would neither write nor follow such a reference; collectTravelData has
             // to follow it, or Kept would be left behind.
             valueOf<UObject*>(kitClass->defaultObject.get(), "Item") = kept;
             UObject* player = makeInstance(kitClass, "Player");
             // The bytes of a little-endian 1, the same word that actor() writes. That helper
             // cannot be used here because it makes instances of Pack, not of Kit.
             std::memcpy(player->propertyBlock + offsets::Actor::bTravel, "\1\0\0\0", 4);
             return player;
         },
         true,
         {"Player", "Kept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This setting outlives a single case, so it is assigned on every pass; otherwise the null
        // from the "no Engine.Actor" case would carry over into those after it.
        engineClasses().actor = c.withActorClass ? test::scriptClass("Engine.Actor") : nullptr;
        World world;
        world.setPlayer(c.graph());

        const std::vector<TravelObject> list = world.collectTravelData();

        EXPECT_EQ(namesOf(list), c.travellers);
        for (size_t i = 0; i < list.size(); ++i) {
            // The player is collected first, so only entry 0 may be marked as the root. For an
            // empty list the loop checks nothing.
            EXPECT_EQ(list[i].isRoot, i == 0);
            EXPECT_EQ(list[i].objectClass, list[i].object->objectClass);
        }
    }
}

TEST_F(TravelData, ATravellerCarriesCopiesOfItsChangedValues) {
    engineClasses().actor = test::scriptClass("Engine.Actor");
    UObject* player = actor("Player", true);
    UObject* friendActor = actor("Friend", true);
    valueOf<UObject*>(player, "Item") = friendActor;
    valueOf<int32_t>(player, "Count") = 12;
    valueOf<std::string>(player, "Label") = "a label long enough to live on the heap, not in the string";
    valueOf<int32_t>(player, "Scores", 1) = 4;
    World world;
    world.setPlayer(player);

    std::vector<TravelObject> list = world.collectTravelData();
    // Changes the actor after the collection. The entry must still hold the old text, which proves
    // that it owns a string of its own and does not share the actor's storage.
    valueOf<std::string>(player, "Label") = "changed afterwards";

    ASSERT_EQ(list.size(), 2u);
    const std::vector<TravelValue>& values = list[0].values;
    // Item, Count, Label and Scores[1], in declaration order. Next, Other and Scores[0] were left
    // at their defaults and give no entry.
    ASSERT_EQ(values.size(), 4u);
    const UProperty* count = packClass->findProperty(Name("Count"));
    EXPECT_EQ(values[0].property, packClass->findProperty(Name("Item")));
    EXPECT_EQ(values[1].property, count);
    EXPECT_EQ(values[2].property->name, Name("Label"));
    EXPECT_EQ(values[3].property->name, Name("Scores"));
    EXPECT_EQ(values[3].index, 1);
    UObject* item;
    // The value lies in a raw byte buffer, so it is copied out into a variable of its type instead
    // of being read through a cast pointer.
    std::memcpy(&item, values[0].bytes.data(), sizeof item);
    EXPECT_EQ(item, friendActor);
    int32_t countValue;
    std::memcpy(&countValue, values[1].bytes.data(), sizeof countValue);
    EXPECT_EQ(countValue, 12);
    // The buffer is 16 bytes longer than the value it carries: 20 bytes for a four-byte int, with
    // the value at the front.
    EXPECT_EQ(values[1].bytes.size(), 4u + 16u);
    // The bytes hold a live std::string object, not its characters, so it has to be destroyed as a
    // string when the value is released.
    EXPECT_EQ(*reinterpret_cast<const std::string*>(values[2].bytes.data()),
              "a label long enough to live on the heap, not in the string");
    // The friend's values equal its defaults.
    EXPECT_TRUE(list[1].values.empty());

    // Moved values are released once, by their last owner (the leak checker sees a lost string).
    std::vector<TravelObject> moved = std::move(list);
    // Erasing the first of four values shifts the rest down, so Label goes from index 2 to 1. The
    // string changes owner on the way and must be neither freed twice nor lost.
    moved[0].values.erase(moved[0].values.begin());
    EXPECT_EQ(moved[0].values[1].property->name, Name("Label"));
}

} // namespace
} // namespace hv
