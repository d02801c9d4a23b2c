// The stored forms written for the reflection classes and script text, byte by byte.
#include "core/UConst.h"
#include "core/UEnum.h"
#include "core/UFunction.h"
#include "core/UTextBuffer.h"
#include "package/PackageWriter.h"
#include "package/StoredForms.h"
#include "support/ClassBuilder.h"
#include "support/PackageBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hv {
namespace {

using test::PackageBytes;

// Each test starts with a writer whose first two exports are owner and sibling, so references to
// them are written as 1 and 2, and an unset one as 0. A test fills in an object, passes it to
// write() and compares the result with bytes put together by hand. The export and name numbers
// stay small, so a compact index takes one byte and u8 can stand for it.
class StoredFormsWrite : public ::testing::Test {
protected:
    StoredFormsWrite() {
        game = test::package("Game");
        owner = test::makeObject<UStruct>("Owner", game);
        sibling = test::makeObject<UStruct>("Sibling", game);
        writer.addExport(owner, nullptr);   // 1
        writer.addExport(sibling, nullptr); // 2
    }

    // Calls within a test share the fixture's writer, so a name keeps the number it got in an
    // earlier call. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value; after a failure the bytes written so far are still returned.
    std::vector<uint8_t> write(UObject* object) {
        Writer out;
        EXPECT_TRUE(writeStoredForm(writer, object, out));
        return out.bytes();
    }

    UObject* game;
    UStruct* owner;
    UStruct* sibling;
    PackageWriter writer{Name("Game")};
};

TEST_F(StoredFormsWrite, PropertiesWriteTheReferencesOfTheirKind) {
    auto* property = test::makeProperty(PropertyKind::Int, "P", owner);
    property->next = sibling;
    property->arrayDim = 3;
    property->propertyFlags = 0x20;
    property->category = Name("Looks"); // name 1
    // Stored because flag 0x20 is set: the records in the loop below have flags 0 and carry no
    // such u16.
    property->replicationOffset = 0x1234;
    // The leading 0 is the unset super reference and the 2 after it is next.
    EXPECT_EQ(write(property), PackageBytes().u8(0).u8(2).i32(3).u32(0x20).u8(1).u16(0x1234).bytes());

    // Every reference slot holds a different export: enum 1, class 2, meta class 3, struct 4, inner 5,
    // value 6. A kind writes only its own.
    PackageWriter fresh(Name("Game"));
    auto* enumeration = test::makeObject<UEnum>("E", game);
    auto* cls = test::makeObject<UClass>("C", game);
    auto* meta = test::makeObject<UClass>("M", game);
    auto* structType = test::makeObject<UStruct>("S", game);
    auto* inner = test::makeProperty(PropertyKind::Int, "Inner", game);
    auto* value = test::makeProperty(PropertyKind::Int, "Value", game);
    // The element type has to be spelled out, since pointers to different classes give the braces
    // no common type to deduce. The order fixes the reference numbers that the tails below use.
    for (UObject* object : std::initializer_list<UObject*>{enumeration, cls, meta, structType, inner, value})
        fresh.addExport(object, nullptr);
    struct Case {
        PropertyKind kind;
        std::vector<uint8_t> tail; // after the category
    };
    // Where a kind writes two values, their order counts: Class gives propertyClass before
    // metaClass, Map gives inner before valueProperty, and FixedArray gives inner and then count
    // as a little-endian int32, 7 0 0 0.
    const Case cases[] = {
        {PropertyKind::Byte, {1}},
        {PropertyKind::Int, {}},
        {PropertyKind::Bool, {}},
        {PropertyKind::Float, {}},
        {PropertyKind::Object, {2}},
        {PropertyKind::Class, {2, 3}},
        {PropertyKind::Name, {}},
        {PropertyKind::Str, {}},
        {PropertyKind::String, {}},
        {PropertyKind::Struct, {4}},
        {PropertyKind::Array, {5}},
        {PropertyKind::Map, {5, 6}},
        {PropertyKind::FixedArray, {5, 7, 0, 0, 0}},
        {PropertyKind::Pointer, {}},
    };
    for (const Case& c : cases) {
        auto* p = test::makeProperty(c.kind, "Q", game);
        p->enumType = enumeration;
        p->propertyClass = cls;
        p->metaClass = meta;
        p->structType = structType;
        p->inner = inner;
        p->valueProperty = value;
        p->count = 7;
        Writer out;
        ASSERT_TRUE(writeStoredForm(fresh, p, out));
        // The part shared by the kinds: no super, no next, arrayDim 1 although the loop does not
        // set it, flags 0 and category None, which is name 0.
        std::vector<uint8_t> expected = PackageBytes().u8(0).u8(0).i32(1).u32(0).u8(0).bytes();
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(out.bytes(), expected) << int(c.kind);
    }
}

TEST_F(StoredFormsWrite, FunctionsAndStatesFollowTheirStructPart) {
    auto* text = test::makeObject<UTextBuffer>("ScriptText", owner);
    writer.addExport(text, owner); // 3
    auto* function = test::makeObject<UFunction>("F", owner);
    function->superField = sibling;
    function->scriptText = text;
    function->children = sibling;
    function->declaredName = Name("F"); // name 1
    function->line = 5;
    function->textPos = -1;
    function->code = {0x04, 0x0B};
    function->nativeIndex = 0x0102;
    function->operatorPrecedence = 16;
    function->functionFlags = 0x401;
    // Set before both writes. 0x401 does not contain bit 0x40, so the first record ends after the
    // flags; with 0x40 the offset follows as a last u16.
    function->replicationOffset = 0x5555;
    PackageBytes structPart;
    // superField, next, scriptText, children and declaredName take one byte each, then line,
    // textPos and the size of the code precede the code itself. The first and fourth bytes are
    // both 2 because both fields point to sibling.
    structPart.u8(2).u8(0).u8(3).u8(2).u8(1).i32(5).i32(-1).u32(2).raw({0x04, 0x0B});
    EXPECT_EQ(write(function), PackageBytes(structPart).u16(0x0102).u8(16).u32(0x401).bytes());
    function->functionFlags = 0x40;
    EXPECT_EQ(write(function), PackageBytes(structPart).u16(0x0102).u8(16).u32(0x40).u16(0x5555).bytes());

    auto* state = test::makeObject<UState>("S", owner);
    // Eight different bytes, so that a wrong byte order or a swap with ignoreMask shows.
    state->probeMask = 0x0102030405060708;
    state->ignoreMask = ~uint64_t{0};
    state->labelTableOffset = 0xFFFF;
    state->stateFlags = 6;
    // The five zero bytes are the unset super, next, script text, children and declared name. The
    // object's own name, S, does not appear in the record.
    EXPECT_EQ(write(state), PackageBytes()
                                .u8(0)
                                .u8(0)
                                .u8(0)
                                .u8(0)
                                .u8(0)
                                .i32(0)
                                .i32(0)
                                .u32(0) // empty code: size 0
                                .u64(0x0102030405060708)
                                .u64(~uint64_t{0})
                                .u16(0xFFFF)
                                .u32(6)
                                .bytes());
}

TEST_F(StoredFormsWrite, SmallDeclarationsAndText) {
    auto* enumeration = test::makeObject<UEnum>("E", owner);
    enumeration->next = owner;
    // The count is 3 because duplicates are kept: Red is numbered 1, Green 2, and the second Red
    // is written as 1 again.
    enumeration->names = {Name("Red"), Name("Green"), Name("Red")};
    EXPECT_EQ(write(enumeration), PackageBytes().u8(0).u8(1).compact(3).u8(1).u8(2).u8(1).bytes());

    auto* constant = test::makeObject<UConst>("K", owner);
    // The quotes belong to the value and are stored with it.
    constant->value = "\"x\"";
    EXPECT_EQ(write(constant), PackageBytes().u8(0).u8(0).string("\"x\"").bytes());

    auto* text = test::makeObject<UTextBuffer>("T", owner);
    text->text = "class A;\r\n";
    EXPECT_EQ(write(text), PackageBytes().u32(0).u32(0).string("class A;\r\n").bytes());

    // A plain object has no stored form: the answer is false and nothing may have been written.
    UObject* plain = test::makeObject("Plain", game);
    Writer out;
    EXPECT_FALSE(writeStoredForm(writer, plain, out));
    EXPECT_EQ(out.size(), 0u);
}

TEST_F(StoredFormsWrite, AFaultInTheCodeFailsTheWholeWrite) {
    auto* function = test::makeObject<UFunction>("F", game);
    function->code = {0x1D, 0x01, 0x02};
    PackageWriter saving(Name("Game"));
    saving.addExport(function, nullptr);
    // Called from within saving.write(). The EXPECT_TRUE rules out that a fault comes back as
    // false, which is the answer for an object without a stored form; it has to surface as the
    // failure and error text of write() instead.
    saving.setSerializer(
        [](PackageWriter& w, UObject* o, Writer& out) { EXPECT_TRUE(writeStoredForm(w, o, out)); });
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(saving.write(dir.path() / "Game.q", &error));
    EXPECT_EQ(error, "bytecode overrun");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Game.q"));
}

TEST_F(StoredFormsWrite, AClassWritesItsRecordThenTheDefaultsThatDifferFromItsSuperClass) {
    UClass* object = test::makeObjectClass();
    // Name, Class, Outer and ObjectFlags mirror the object's own fields and are not stored.
    for (UProperty* builtin : object->collectProperties())
        builtin->propertyFlags |= 0x1000;
    test::ClassBuilder parentBuilder("Parent", object, game);
    parentBuilder.intProperty("X");
    UClass* parent = parentBuilder.build();
    UClass* child = test::ClassBuilder("Child", parent, game).build();
    child->classFlags = 0x11;
    child->guid = {1, 2, 3, 4};
    child->dependencies = {{parent, 7, 8}};
    child->packageImports = {Name("Game"), Name("Core")};
    child->classWithin = parent;
    child->configName = Name("System");
    PackageWriter classes(Name("Game"));
    classes.addExport(child, nullptr);  // 1
    classes.addExport(parent, nullptr); // 2
    // Equal but not zero: X is left out because it matches the parent's default, whereas a
    // comparison with zero would write a tag for it.
    test::valueOf<int32_t>(parent->defaultObject.get(), "X") = 1;
    test::valueOf<int32_t>(child->defaultObject.get(), "X") = 1;

    Writer out;
    ASSERT_TRUE(writeStoredForm(classes, child, out));
    // The names are numbered as the writer met them.
    const auto n = [&](Name name) { return static_cast<uint8_t>(classes.nameIndex(name)); };
    PackageBytes record;
    // The leading 2 is the super class, parent. The child declares no properties of its own, so
    // its children reference is 0.
    record.u8(2).u8(0).u8(0).u8(0).u8(n(child->declaredName)).i32(child->line).i32(child->textPos).u32(0);
    record.u64(child->probeMask).u64(child->ignoreMask).u16(child->labelTableOffset).u32(child->stateFlags);
    // After the class flags and the four guid words comes the list of dependencies: a count of 1,
    // then parent as reference 2 with its 7 and 8.
    record.u32(0x11).u32(1).u32(2).u32(3).u32(4).compact(1).u8(2).u32(7).u32(8);
    record.compact(2).u8(n(Name("Game"))).u8(n(Name("Core"))).u8(2).u8(n(Name("System")));
    std::vector<uint8_t> expected = PackageBytes(record).u8(0).bytes(); // defaults equal: None alone
    EXPECT_EQ(out.bytes(), expected);

    // Now 5 against the parent's 1. The same writer is used again, so the names keep their numbers
    // and the record in front must come out unchanged.
    test::valueOf<int32_t>(child->defaultObject.get(), "X") = 5;
    Writer differing;
    ASSERT_TRUE(writeStoredForm(classes, child, differing));
    // A lone None would give exactly record.size() + 1 bytes. Stopping here also keeps the index
    // below inside the vector.
    ASSERT_GT(differing.size(), record.size() + 1);
    EXPECT_TRUE(std::equal(record.bytes().begin(), record.bytes().end(), differing.bytes().begin()));
    EXPECT_EQ(differing.bytes()[record.size()], n(Name("X"))); // the tag of X opens the stream
    EXPECT_EQ(differing.bytes().back(), 0);                    // and None ends it
}

} // namespace
} // namespace hv
