/*
 * Builds small class hierarchies in memory and checks what bind() makes of them: property layout,
 * lookup tables for functions and states, and one default object per class. Binding a class binds
 * its super class first, because the subclass's default object starts from a copy of the super's
 * values. That copy is made once, so a test that changes a super's defaults has to do it before
 * the subclass is bound. ActorChain leaves bind() to the test, while classes from build() come
 * with their default object already made.
 */
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

using test::ClassBuilder;
using test::valueOf;
using K = PropertyKind;

// Object -> Actor -> Pawn, built the way packages describe them.
struct ActorChain {
    // The members are raw pointers into the hierarchy, kept so that tests can compare a lookup's
    // result by identity.
    UClass* object = test::makeObjectClass();
    UClass* actor = nullptr;
    UClass* pawn = nullptr;
    UFunction* actorTick = nullptr;
    UFunction* actorTouch = nullptr;
    UFunction* pawnTouch = nullptr;
    UState* idle = nullptr;
    UState* attack = nullptr;
    UStruct* vector = nullptr;

    // The order matters: Pawn's builder takes the finished actor as its super, Touch needs
    // actorTouch to override and Attack needs idle as its parent state. Nothing is bound here, so
    // a test can still add functions or change defaults first.
    ActorChain() {
        ClassBuilder a("Actor", object, test::package("Engine"));
        a.intProperty("Health").strProperty("Tag");
        vector = a.structType("Vector").floatProperty("X").floatProperty("Y").floatProperty("Z").get();
        actorTick = a.function("Tick").param(K::Float, "DeltaTime").get();
        actorTouch = a.function("Touch").objectProperty("Other").flags(PropertyFlags::Parameter).get();
        test::StateBuilder idleState = a.state("Idle");
        idleState.function("Tick").param(K::Float, "DeltaTime");
        idle = idleState.get();
        actor = a.get();

        ClassBuilder p("Pawn", actor);
        // Tag repeats a name of Actor's on purpose, giving the tests a hidden property, whereas
        // Health is only inherited.
        p.strProperty("Tag").byteProperty("Mood");
        pawnTouch = p.function("Touch").overrides(actorTouch).get();
        attack = p.state("Attack", idle).get();
        pawn = p.get();
    }
};

TEST(ClassBinding, SubclassBindsItsChainAndGetsDefaultsAndLookups) {
    ActorChain chain;
    // Only the most derived class is bound; the default objects of Actor and Object must follow
    // from this one call.
    chain.pawn->bind();

    ASSERT_NE(chain.actor->defaultObject, nullptr) << "the super class is bound first";
    ASSERT_NE(chain.object->defaultObject, nullptr);
    UObject* pawnDefault = chain.pawn->defaultObject.get();
    ASSERT_NE(pawnDefault, nullptr);
    EXPECT_EQ(pawnDefault->name.str(), "Default__Pawn");
    EXPECT_EQ(pawnDefault->objectFlags, 4u);
    EXPECT_EQ(pawnDefault->objectClass, chain.pawn);
    EXPECT_EQ(pawnDefault->outer, test::package("Engine"));
    // Index 0 would not count as registered; the object must be found in the global table under
    // its own index.
    ASSERT_NE(pawnDefault->objectIndex, 0u);
    EXPECT_EQ(allObjects()[pawnDefault->objectIndex], pawnDefault);

    // The built-in properties are written into the block.
    EXPECT_EQ(valueOf<uint32_t>(pawnDefault, "Name"), pawnDefault->name.index());
    EXPECT_EQ(valueOf<UClass*>(pawnDefault, "Class"), chain.pawn);
    EXPECT_EQ(valueOf<UObject*>(pawnDefault, "Outer"), test::package("Engine"));
    EXPECT_EQ(valueOf<uint32_t>(pawnDefault, "ObjectFlags"), 4u);

    // Lookups: own functions override inherited ones; states are inherited.
    EXPECT_EQ(chain.pawn->findFunction(Name("touch")), chain.pawnTouch);
    EXPECT_EQ(chain.pawn->findFunction(Name("Tick")), chain.actorTick);
    EXPECT_EQ(chain.actor->findFunction(Name("Touch")), chain.actorTouch);
    EXPECT_EQ(chain.pawn->findFunction(Name("Missing")), nullptr);
    EXPECT_EQ(chain.pawn->findState(Name("Attack")), chain.attack);
    EXPECT_NE(chain.pawn->findState(Name("Idle")), nullptr);
    // Pawn must hand out the very state Actor holds, not a copy of it.
    EXPECT_EQ(chain.pawn->findState(Name("Idle")), chain.actor->findState(Name("Idle")));
    EXPECT_EQ(chain.actor->findState(Name("Attack")), nullptr);
    EXPECT_TRUE(chain.pawn->functions.empty()) << "a class keeps its functions in classFunctions";

    // Functions and the other child structs are laid out; a subclass's property hides the inherited one.
    EXPECT_EQ(chain.actorTick->linked, 1);
    EXPECT_EQ(chain.actorTick->parameters.size(), 1u);
    // Three floats of 4 bytes each, without padding.
    EXPECT_EQ(chain.vector->size, 12);
    UProperty* tag = chain.pawn->findProperty(Name("Tag"));
    EXPECT_EQ(tag->outer, chain.pawn);
    EXPECT_NE(tag, chain.actor->findProperty(Name("Tag")));
    EXPECT_EQ(chain.pawn->findProperty(Name("Health")), chain.actor->findProperty(Name("Health")));
}

TEST(ClassBinding, StatesSeeTheirParentsFunctionsOverriddenByTheirOwn) {
    ActorChain chain;
    // Added before bind(), since binding is what builds the lookup tables.
    UFunction* attackTouch = test::FunctionBuilder(chain.attack, "Touch").get();
    chain.pawn->bind();
    UFunction* idleTick = chain.idle->findFunction(Name("Tick"));
    ASSERT_NE(idleTick, nullptr);
    // Idle's own Tick wins over the one of the same name in Actor.
    EXPECT_NE(idleTick, chain.actorTick);
    EXPECT_EQ(idleTick->linked, 1);
    // Attack declares no Tick, so it gets the one of its parent state.
    EXPECT_EQ(chain.attack->findFunction(Name("Tick")), idleTick);
    EXPECT_EQ(chain.attack->findFunction(Name("Touch")), attackTouch);
    // Actor does have a Touch, but a state's lookup does not fall back to its class, nor does it
    // see functions of a state derived from it.
    EXPECT_EQ(chain.idle->findFunction(Name("Touch")), nullptr);
}

TEST(ClassBinding, DefaultsOfTheSuperClassAreCopiedIntoTheSubclass) {
    ActorChain chain;
    // Actor is bound on its own first, so that its defaults can be changed before Pawn copies
    // them.
    chain.actor->bind();
    UObject* actorDefault = chain.actor->defaultObject.get();
    valueOf<int32_t>(actorDefault, "Health") = 100;
    // Text that needs its own allocation makes the copy matter: copied as raw bytes, both blocks
    // would point at one buffer.
    valueOf<ScriptString>(actorDefault, "Tag") = "inherited default, long enough to allocate";

    chain.pawn->bind();
    UObject* pawnDefault = chain.pawn->defaultObject.get();
    EXPECT_EQ(valueOf<int32_t>(pawnDefault, "Health"), 100);
    // The inherited Tag is hidden by the own one of the same name but its value was copied all the same.
    UProperty* inheritedTag = chain.actor->findProperty(Name("Tag"));
    // Read by offset, since a lookup of "Tag" by name in the Pawn default reaches Pawn's own
    // property. Inherited properties keep their offsets in the subclass's block.
    EXPECT_EQ(*reinterpret_cast<ScriptString*>(pawnDefault->propertyBlock + inheritedTag->offset),
              "inherited default, long enough to allocate");
    // Pawn's own Tag has separate storage and starts out empty.
    EXPECT_TRUE(valueOf<ScriptString>(pawnDefault, "Tag").empty());
    EXPECT_EQ(valueOf<uint8_t>(pawnDefault, "Mood"), 0);
    // The built-in properties are the subclass default's own, not the copied ones.
    EXPECT_EQ(valueOf<uint32_t>(pawnDefault, "Name"), pawnDefault->name.index());
}

TEST(ClassBinding, BindingTwiceMakesOneDefaultObject) {
    UClass* cls = ClassBuilder("Twice").intProperty("N").build();
    UObject* first = cls->defaultObject.get();
    // Counted after the first bind, so that a second default object would show even if the pointer
    // stayed the same.
    size_t objects = allObjects().size();
    cls->bind();
    EXPECT_EQ(cls->defaultObject.get(), first);
    EXPECT_EQ(allObjects().size(), objects);
}

TEST(ClassBinding, DefaultObjectNameUsesTheStoredSpellingOfTheClassName) {
    // Must come before the builder: the first use of a name fixes its spelling, and the class then
    // shares that entry despite its capitals.
    Name firstSpelling("spelledfirst");
    UClass* cls = ClassBuilder("SpelledFirst").build();
    EXPECT_EQ(cls->name, firstSpelling);
    EXPECT_EQ(cls->defaultObject->name.str(), "Default__spelledfirst");
}

TEST(ClassBinding, ClassWithoutPropertiesGetsAOneByteBlock) {
    UClass* cls = ClassBuilder("Empty").build();
    // The class itself keeps size 0; only the block is raised to one byte, so its pointer is never
    // null.
    EXPECT_EQ(cls->size, 0);
    ASSERT_NE(cls->defaultObject->propertyBlock, nullptr);
    EXPECT_EQ(cls->defaultObject->propertyBlockSize, 1);
}

// Adds nothing to UObject; its type alone tells which factory made an object.
struct NativeThing : UObject {};

TEST(ClassBinding, DefaultObjectHasTheNativeTypeOfTheNearestFactory) {
    // Registered before build(), which already constructs the default object. The key is the class
    // name.
    objectSystem().factories[Name("NativeBase")] = [] { return std::make_unique<NativeThing>(); };
    UClass* base = ClassBuilder("NativeBase").build();
    // Has no factory under its own name, so the search goes up to its super class.
    UClass* script = ClassBuilder("ScriptOnNative", base).build();
    UClass* plain = ClassBuilder("PlainScript").build();
    EXPECT_NE(dynamic_cast<NativeThing*>(base->defaultObject.get()), nullptr);
    EXPECT_NE(dynamic_cast<NativeThing*>(script->defaultObject.get()), nullptr);
    EXPECT_EQ(dynamic_cast<NativeThing*>(plain->defaultObject.get()), nullptr);
    // With no factory anywhere in the chain an object is still made, just not a NativeThing.
    EXPECT_NE(constructNativeObject(plain), nullptr);
}

} // namespace
} // namespace hv
