// The stored class record, and the binding and default values that follow it.
#include "StoredFormFixture.h"

#include "core/ConfigStore.h"
#include "package/ObjectSystem.h"
#include "support/ClassBuilder.h"
#include "support/TempDir.h"

namespace hv {
namespace {

using test::makeObject;
using test::PackageBytes;
using test::StoredForm;
using test::valueOf;

// Prepares class Thing in package Test with two properties. Health takes export slot 8, which the
// base fixture leaves without an object of its own, so a class record can name it as its first
// child.
class StoredClass : public StoredForm {
protected:
    static constexpr int32_t healthRef = 8;

    StoredClass() {
        thing = makeObject<UClass>("Thing", test::package("Test"));
        health = test::makeProperty(PropertyKind::Int, "Health", thing);
        title = test::makeProperty(PropertyKind::Str, "Title", thing);
        // The class record refers to its first child alone. Title is reached through Health's next
        // pointer, which is set by hand because no property record is read here.
        health->next = title;
        linker->setExport(healthRef, health);
    }

    // Class Thing extends Texture: its struct and state records, flags and identifier. The dependencies
    // and the rest follow.
    PackageBytes classHead() const {
        PackageBytes b;
        b.compact(textureRef).compact(0);                                        // field
        // In order: script text, first child, declared name, line, text position and script size.
        // With size 0 the state part follows directly.
        b.compact(0).compact(healthRef).compact(n("None")).i32(3).i32(4).u32(0); // struct, no code
        // Probe mask 6, ignore mask with all bits set, label table offset 0xFFFF and state flags
        // 0.
        b.u64(6).u64(~0ull).u16(0xFFFF).u32(0);                                  // state
        b.u32(0x4).u32(0x11111111).u32(0x22222222).u32(0x33333333).u32(0x44444444);
        return b;
    }

    UClass* thing;
    UProperty* health;
    UProperty* title;
};

TEST_F(StoredClass, RecordThenBindingThenStoredDefaults) {
    PackageBytes bytes = classHead();
    // A count of 2, then for each dependency a class reference and two words. The second reference
    // names an enum on purpose.
    bytes.compact(2).compact(textureRef).u32(1).u32(2).compact(colorsRef).u32(3).u32(4);
    bytes.compact(2).compact(n("Engine")).compact(n("Core"));
    // The class it lives within comes first, then its config name, and the default values start
    // right after.
    bytes.compact(textureRef).compact(n("System"));
    bytes.compact(n("Health")).u8(0x22).i32(77).compact(n("None")); // default values
    bytes.u8(0xEE);                                                 // not part of the export's data

    ASSERT_EQ(read(*thing, bytes), "");
    // The None name ends the default values, so the reader has to stop one byte short and leave
    // 0xEE alone.
    EXPECT_EQ(consumed, bytes.size() - 1);
    EXPECT_EQ(thing->superField, texture);
    EXPECT_EQ(thing->children, health);
    EXPECT_EQ(thing->probeMask, 6u);
    EXPECT_EQ(thing->labelTableOffset, 0xFFFF);
    EXPECT_EQ(thing->classFlags, 0x4u);
    EXPECT_EQ(thing->guid, (std::array<uint32_t, 4>{0x11111111, 0x22222222, 0x33333333, 0x44444444}));
    // Outside editor mode dependencies keep their words but not their classes.
    ASSERT_EQ(thing->dependencies.size(), 2u);
    EXPECT_EQ(thing->dependencies[0].dependencyClass, nullptr);
    EXPECT_EQ(thing->dependencies[0].firstWord, 1u);
    EXPECT_EQ(thing->dependencies[1].secondWord, 4u);
    EXPECT_EQ(thing->packageImports, (std::vector<Name>{Name("Engine"), Name("Core")}));
    EXPECT_EQ(thing->classWithin, texture);
    EXPECT_EQ(thing->configName, Name("System"));

    ASSERT_NE(thing->defaultObject, nullptr);
    UObject* defaults = thing->defaultObject.get();
    // The default object is named by putting Default__ before the class name.
    EXPECT_EQ(defaults->name, Name("Default__Thing"));
    EXPECT_EQ(valueOf<int32_t>(defaults, "Health"), 77);
    EXPECT_EQ(valueOf<int32_t>(defaults, "Size"), 5); // the super class's default
}

TEST_F(StoredClass, EditorModeResolvesDependencies) {
    setEditorMode(true);
    PackageBytes bytes = classHead();
    bytes.compact(2).compact(textureRef).u32(1).u32(2).compact(colorsRef).u32(3).u32(4);
    // No package imports, no within class, None as config name, and a None that ends an empty list
    // of default values.
    bytes.compact(0).compact(0).compact(n("None")).compact(n("None"));
    ASSERT_EQ(read(*thing, bytes), "");
    EXPECT_EQ(consumed, bytes.size());
    ASSERT_EQ(thing->dependencies.size(), 2u);
    EXPECT_EQ(thing->dependencies[0].dependencyClass, texture);
    EXPECT_EQ(thing->dependencies[1].dependencyClass, nullptr); // an enum, not a class
    // A reference to something other than a class gives null, but its two words are still read, so
    // the entries after it would stay in step.
    EXPECT_EQ(thing->dependencies[1].firstWord, 3u);
}

TEST_F(StoredClass, EmptyListsAreTwoZeroBytes) {
    PackageBytes bytes = classHead();
    const size_t head = bytes.size();
    bytes.raw({0x00, 0x00}).compact(0).compact(n("None")).compact(n("None"));
    ASSERT_EQ(read(*thing, bytes), "");
    // Five one-byte values follow the head: two list counts, the within reference, the config name
    // and the None that ends the defaults.
    EXPECT_EQ(consumed, head + 5);
    EXPECT_TRUE(thing->dependencies.empty());
    EXPECT_TRUE(thing->packageImports.empty());
    EXPECT_EQ(thing->classWithin, nullptr);
    // Health is neither stored nor inherited from a super class here, so it keeps the zero of a
    // fresh block.
    EXPECT_EQ(valueOf<int32_t>(thing->defaultObject.get(), "Health"), 0);
}

TEST_F(StoredClass, ConfiguredAndLocalisedValuesComeAfterTheStoredDefaults) {
    test::FakeHome home;
    // The two files name the class differently: the ini section uses the path Test.Thing, while
    // the int file is already named after the package and its section is just Thing.
    home.dir().write("System/Default.ini", "[Test.Thing]\r\nHealth=123\r\n");
    home.dir().write("System/Test.int", "[Thing]\r\nTitle=\"Hello there\"\r\n");
    ConfigStore::load(home.home() / "System");
    // The flags have to be set before the read, because the read itself fills the default object
    // and looks up the configured and localised values.
    health->propertyFlags = PropertyFlags::Config;
    title->propertyFlags = PropertyFlags::Localized;

    PackageBytes bytes = classHead();
    bytes.compact(0).compact(0).compact(0).compact(n("System"));
    // Both properties first get a stored value, 77 and "Old", so the expected results show which
    // source wins. The 5 is the stored size of the string: one length byte, three letters and a
    // closing zero.
    bytes.compact(n("Health")).u8(0x22).i32(77).compact(n("Title")).u8(0x5D).u8(5).string("Old");
    bytes.compact(n("None"));
    ASSERT_EQ(read(*thing, bytes), "");
    EXPECT_EQ(consumed, bytes.size());
    UObject* defaults = thing->defaultObject.get();
    EXPECT_EQ(valueOf<int32_t>(defaults, "Health"), 123);
    EXPECT_EQ(valueOf<std::string>(defaults, "Title"), "Hello there");
}

TEST_F(StoredClass, CutDefaultsLeaveTheClassBound) {
    PackageBytes bytes = classHead();
    bytes.compact(0).compact(0).compact(0).compact(n("None"));
    bytes.compact(n("Health")).u8(0x22).i32(9); // no terminator
    EXPECT_EQ(read(*thing, bytes), "read past end of package data");
    // Health is complete, and the reader fails when it looks for the next name. The default object
    // was attached before its values were read, so it survives the exception with the 9 already in
    // place.
    ASSERT_NE(thing->defaultObject, nullptr);
    EXPECT_EQ(valueOf<int32_t>(thing->defaultObject.get(), "Health"), 9);
}

} // namespace
} // namespace hv
