// Lookups by name read an index of the object list: they must answer as a walk over the whole list does,
// through renames, objects marked deleted and class filters.
#include "PackageFixture.h"

#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace hv {
namespace {

// The lookups as a walk over every object in list order: the answers the index must give.
UObject* walkByName(Name name, const UClass* cls) {
    for (UObject* object : allObjects())
        if (object && object->name == name && (!cls || object->isA(cls)))
            return object;
    return nullptr;
}

UObject* walkByPackage(Name package, Name name, const UClass* cls) {
    for (UObject* object : allObjects())
        if (object && !object->pendingKill && object->outer && object->name == name &&
            object->outermost()->name == package && (!cls || object->isA(cls)))
            return object;
    return nullptr;
}

class ObjectNameIndex : public ::testing::Test {
protected:
    void SetUp() override {
        packages.bootstrapCore();
        flushLoadQueue();
        light = test::ClassBuilder("Light", test::makeObjectClass()).build();
        lamp = test::ClassBuilder("Lamp", light).build();
    }

    test::PackageFixture packages;
    UClass* light = nullptr;
    UClass* lamp = nullptr;
};

TEST_F(ObjectNameIndex, LookupsAnswerAsAWalkOverEveryObject) {
    const std::vector<std::string> names = {"A", "B", "C", "D", "E", "F"};
    std::vector<UObject*> outers = {nullptr, findOrCreatePackage(Name("North")), findOrCreatePackage(Name("South"))};
    outers.push_back(newObject(light, outers[1], Name("Group"), 0));
    std::vector<UObject*> made;
    std::mt19937 random(7);
    auto pick = [&random](size_t count) { return static_cast<size_t>(random() % count); };
    for (int i = 0; i < 400; ++i) {
        UObject* object = newObject(pick(2) ? light : lamp, outers[pick(outers.size())],
                                    Name(names[pick(names.size())]), 0);
        made.push_back(object);
        if (pick(8) == 0)
            markObjectDeleted(object);
        // Renames reach back to objects made long ago, so a name's objects come back out of order.
        if (pick(3) == 0)
            renameObject(made[pick(made.size())], Name(names[pick(names.size())]));
    }

    for (const std::string& text : names) {
        const Name name(text);
        for (const UClass* cls : {static_cast<const UClass*>(nullptr), static_cast<const UClass*>(light),
                                  static_cast<const UClass*>(lamp)}) {
            SCOPED_TRACE(text + (cls ? " " + cls->name.str() : std::string()));
            auto* filter = const_cast<UClass*>(cls);
            EXPECT_EQ(findObject(text, filter), walkByName(name, cls));
            EXPECT_EQ(findObject("North." + text, filter), walkByPackage(Name("North"), name, cls));
            EXPECT_EQ(findObject("South.Group." + text, filter), walkByPackage(Name("South"), name, cls));
        }
    }
}

TEST_F(ObjectNameIndex, ARenamedObjectIsFoundUnderItsNewNameInListOrder) {
    UObject* north = findOrCreatePackage(Name("North"));
    UObject* first = newObject(light, north, Name("Old"), 0);
    UObject* second = newObject(lamp, north, Name("Bulb"), 0);
    UObject* third = newObject(light, north, Name("Bulb"), 0);

    renameObject(first, Name("bulb"));
    EXPECT_EQ(first->name, Name("Bulb"));
    EXPECT_EQ(findObject("Old", nullptr), nullptr);
    EXPECT_EQ(findObject("North.Old", nullptr), nullptr);
    // The first object in the list wins, however late it took the name.
    EXPECT_EQ(findObject("Bulb", nullptr), first);
    EXPECT_EQ(findObject("North.Bulb", lamp), second);

    // Renamed away and back: found once, in its place.
    renameObject(first, Name("Old"));
    EXPECT_EQ(findObject("Bulb", light), second);
    markObjectDeleted(second);
    EXPECT_EQ(findObject("North.Bulb", light), third);
    renameObject(first, Name("Bulb"));
    EXPECT_EQ(findObject("North.Bulb", nullptr), first);
    EXPECT_EQ(findObject("Old", nullptr), nullptr);
}

TEST_F(ObjectNameIndex, AFreshObjectListForgetsTheObjectsOfTheOldOne) {
    newObject(light, nullptr, Name("Gone"), 0);
    UObject* kept = newObject(light, nullptr, Name("Kept"), 0);

    std::vector<UObject*> old;
    old.swap(objectSystem().objects);
    UObject* again = newObject(light, nullptr, Name("Kept"), 0);

    EXPECT_EQ(findObject("Gone", nullptr), nullptr);
    EXPECT_EQ(findObject("Kept", nullptr), again);
    EXPECT_NE(again, kept);
    // The object system owns what it lists: the old objects go back to be freed with it.
    objectSystem().objects.insert(objectSystem().objects.end(), old.begin(), old.end());
}

} // namespace
} // namespace hv
