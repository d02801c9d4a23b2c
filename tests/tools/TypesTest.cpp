// Compiler types: matching, the 32-bit struct layout, types of properties, the script-text checksum.

#include "CompilerFixture.h"

#include "compiler/Fields.h"
#include "compiler/ScriptCrc.h"
#include "compiler/StructLayout.h"
#include "core/UEnum.h"
#include "core/UTextBuffer.h"
#include "package/IntrinsicClasses.h"

namespace hv::test {
namespace {

using compiler::PropertyType;
using compiler::TypeCode;
using compiler::makeObjectType;
using compiler::makeType;

class Types : public CompilerTest {};

TEST_F(Types, StructSizesCountInThirtyTwoBits) {
    // A and B are bits of the word at offset 0 and C follows at 4, which gives 8.
    UStruct* flags = StructBuilder("Flags").boolProperty("A").boolProperty("B").intProperty("C").build();
    UStruct* padded = StructBuilder("Padded").byteProperty("A").intProperty("B").build();
    StructBuilder many("Many");
    // Bools 0 to 31 fill the first word and the 33rd opens a second one, so the size is 8.
    for (int i = 0; i < 33; ++i)
        many.boolProperty("B" + std::to_string(i));
    // X ends the run of bools: A takes the word at 0, X the byte at 4, and B needs a new aligned
    // word at 8, which gives 12.
    UStruct* split = StructBuilder("Split").boolProperty("A").byteProperty("X").boolProperty("B").build();
    // The byte sits at 0, the string is aligned to 4 and takes 12 bytes, so the struct ends at 16.
    UStruct* strings = StructBuilder("Texts").byteProperty("A").strProperty("S").build();
    UStruct* wordPair = StructBuilder("Word").byteProperty("A").byteProperty("B").build();
    // The inner struct holds 2 bytes but counts as 4 and is aligned to 4, so it lies at 4 to 8
    // behind the single byte.
    UStruct* nested = StructBuilder("Nested").byteProperty("A").structProperty("W", wordPair).build();
    // The layout continues at the parent's padded size: C lies at 8, and the end at 9 is rounded
    // up to 12.
    UStruct* derived = StructBuilder("Derived", nullptr, padded).byteProperty("C").build();
    // The dimension belongs to the property added just before it, so A takes 3 bytes; the map
    // starts at 4 and adds 20.
    UStruct* arrays = StructBuilder("Arrays").byteProperty("A").dim(3).mapProperty("M").build();
    struct Case {
        const char* what;
        UStruct* structType;
        uint32_t size;
    };
    const Case cases[] = {
        {"two bools share a word", flags, 8},
        {"an int is aligned", padded, 8},
        {"33 bools take two words", many.build(), 8},
        {"a bool after a byte starts a word", split, 12},
        {"a string takes 12", strings, 16},
        {"a struct of 2 bytes takes a word", nested, 8},
        {"the super struct comes first", derived, 12},
        {"map 20 after 3 bytes", arrays, 24},
        {"Vector", vectorStruct, 12},
        {"no struct", nullptr, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(compiler::structSize(row.structType), row.size);
    }
    // The dimension multiplies the element size: 2 vectors of 12 bytes give 24.
    PropertyType vectors = compiler::makeStructType(vectorStruct);
    vectors.arrayDim = 2;
    EXPECT_EQ(compiler::typeSize(vectors), 24u);
    // Only the struct layout counts a string as 12 bytes; asked for the type on its own, the
    // answer is 0.
    EXPECT_EQ(compiler::typeSize(makeType(TypeCode::Str)), 0u);
    PropertyType objects = makeObjectType(thingClass, nullptr);
    objects.arrayDim = 3;
    EXPECT_EQ(compiler::typeSize(objects), 12u); // a reference is 4 here, whatever memory holds
}

TEST_F(Types, Matching) {
    UClass* actor = ClassBuilder("Actor", objectClass).build();
    UClass* pawn = ClassBuilder("Pawn", actor).build();
    UClass* meta = metaClass();
    // A class reference is an object type whose class is the metaclass; the second argument limits
    // which classes it may hold. The receiver of matches is the wanted type, the argument the
    // offered one, and true as the last argument asks for an exact match.
    PropertyType actorClass = makeObjectType(meta, actor);
    // Pawn lies below the limit Actor and fits. Object lies above it and a reference without a
    // limit promises nothing, so both are refused; the exact match refuses even Pawn.
    EXPECT_TRUE(actorClass.matches(makeObjectType(meta, pawn), false));
    EXPECT_FALSE(actorClass.matches(makeObjectType(meta, objectClass), false));
    EXPECT_FALSE(actorClass.matches(makeObjectType(meta, nullptr), false));
    EXPECT_FALSE(actorClass.matches(makeObjectType(meta, pawn), true));
    EXPECT_TRUE(actorClass.matches(makeObjectType(nullptr, nullptr), false)); // None

    PropertyType actorObject = makeObjectType(actor, nullptr);
    EXPECT_TRUE(actorObject.matches(makeObjectType(pawn, nullptr), false));
    // Object types go one way only: a Pawn may stand for an Actor, but an Actor need not be a
    // Pawn.
    EXPECT_FALSE(makeObjectType(pawn, nullptr).matches(actorObject, false));

    // On the wanted side flag 0x100 asks for something that can be written to. The literal lacks
    // the flag, and the constant has it but also carries 0x2, so only the plain variable passes.
    PropertyType outInt = makeType(TypeCode::Int);
    outInt.flags = 0x100;
    PropertyType literal = makeType(TypeCode::Int);
    PropertyType variable = literal;
    variable.flags = 0x100;
    PropertyType constant = variable;
    constant.flags |= 0x2;
    EXPECT_FALSE(outInt.matches(literal, false));
    EXPECT_FALSE(outInt.matches(constant, false));
    EXPECT_TRUE(outInt.matches(variable, false));

    auto* colours = makeObject<UEnum>("EColour", thingClass);
    PropertyType plainByte = makeType(TypeCode::Byte);
    // An enum value may be used as a plain byte, but a plain byte may not be used as an enum
    // value; the exact match tells the two apart in both directions.
    EXPECT_TRUE(plainByte.matches(compiler::makeByteType(colours), false));
    EXPECT_FALSE(plainByte.matches(compiler::makeByteType(colours), true));
    EXPECT_FALSE(compiler::makeByteType(colours).matches(plainByte, false));

    // A wanted type of None accepts a float in a loose match, while the exact match still compares
    // the kinds.
    EXPECT_TRUE(makeType(TypeCode::None).matches(makeType(TypeCode::Float), false));
    EXPECT_FALSE(makeType(TypeCode::None).matches(makeType(TypeCode::Float), true));
    // The dimension counts even in a loose match, so an array of 2 floats does not take a single
    // float.
    PropertyType array = makeType(TypeCode::Float);
    array.arrayDim = 2;
    EXPECT_FALSE(array.matches(makeType(TypeCode::Float), false));

    // Plane extends Vector, so it passes where a Vector is wanted, but not in an exact match.
    UStruct* plane = StructBuilder("Plane", nullptr, vectorStruct).floatProperty("W").build();
    EXPECT_TRUE(compiler::makeStructType(vectorStruct).matches(compiler::makeStructType(plane), false));
    EXPECT_FALSE(compiler::makeStructType(vectorStruct).matches(compiler::makeStructType(plane), true));
    // This struct is empty and unrelated to the real Vector; it still counts as one because the
    // test goes by name, without regard to case.
    UStruct* lower = StructBuilder("vECTOR").build();
    EXPECT_TRUE(compiler::makeStructType(lower).isVector());
    EXPECT_FALSE(compiler::makeStructType(rotatorStruct).isVector());
    EXPECT_TRUE(compiler::makeStructType(rotatorStruct).isRotator());
}

TEST_F(Types, TypesOfProperties) {
    UClass* actor = ClassBuilder("Actor", objectClass).build();
    ClassBuilder holder("Holder", objectClass);
    // Flags and dimension apply to the property added just before them: 0x1 goes to Kind and 4 to
    // Numbers.
    holder.classProperty("Kind", actor)
        .flags(0x1)
        .intProperty("Numbers")
        .dim(4)
        .arrayProperty("List", makeProperty(PropertyKind::Float))
        .structProperty("Where", vectorStruct)
        .mapProperty("Table")
        .pointerProperty("Raw")
        .arrayProperty("Pointers", makeProperty(PropertyKind::Pointer))
        .property(static_cast<PropertyKind>(20), "Odd");
    UClass* cls = holder.get();
    // An unknown name throws, so a misspelt name in the test ends it with that name instead of a
    // null reference.
    auto property = [&](const char* name) -> const UProperty& {
        for (UField* field : compiler::collectFields(cls)) {
            if (field->name == Name(name))
                return *dynamic_cast<UProperty*>(field);
        }
        throw std::logic_error(name);
    };
    PropertyType kind = compiler::typeFromProperty(property("Kind"));
    EXPECT_EQ(kind.kind, TypeCode::Object);
    EXPECT_EQ(kind.metaClass, actor);
    EXPECT_EQ(kind.flags, 0x1u);
    EXPECT_EQ(compiler::typeFromProperty(property("Numbers")).arrayDim, 4);
    // A dynamic array is described by the type of its element; the dimension 0 is what sets it
    // apart from a single float.
    PropertyType list = compiler::typeFromProperty(property("List"));
    EXPECT_EQ(list.kind, TypeCode::Float);
    EXPECT_EQ(list.arrayDim, 0);
    EXPECT_TRUE(compiler::typeFromProperty(property("Where")).isVector());
    // The cast forces a kind of 20; it becomes the type None, while the kinds below raise an
    // error.
    EXPECT_EQ(compiler::typeFromProperty(property("Odd")).kind, TypeCode::None);
    // An array whose element has no script type fails as well, and the message then names the
    // array's own path and not that of its element.
    for (const char* unknown : {"Table", "Raw", "Pointers"}) {
        EXPECT_EQ(errorText([&] { compiler::typeFromProperty(property(unknown)); }),
                  "Unknown property type '" + property(unknown).pathName() + "'");
    }
}

TEST_F(Types, ScriptTextChecksumIsCachedForTheProcess) {
    EXPECT_EQ(compiler::textCrc("abc"), 0xF2842F5Au);
    EXPECT_EQ(compiler::textCrc(""), 0u);
    // Worked out with a bitwise CRC-32/BZIP2 over the UTF-16LE text.
    EXPECT_EQ(compiler::textCrc("class Foo expands Object;\r\n"), 0x090C2272u);

    auto* text = makeObject<UTextBuffer>("ScriptText", thingClass);
    text->text = "abc";
    thingClass->scriptText = text;
    // This first call works out the checksum and stores it for the class.
    EXPECT_EQ(compiler::scriptTextCrc(thingClass), 0xF2842F5Au);
    text->text = "changed";
    // The text has changed, but the stored value of "abc" is returned. Code that replaces a script
    // text in the same process therefore cannot count on a new checksum.
    EXPECT_EQ(compiler::classScriptCrc(thingClass), 0xF2842F5Au);

    UClass* other = ClassBuilder("Other", objectClass).build();
    // A class without a script text has checksum 0, the same value as an empty text.
    EXPECT_EQ(compiler::classScriptCrc(other), 0u);
    // The third argument ends up in the first word as 1 or 0, and the second word takes the
    // checksum of the class depended on. A null class is still recorded, with checksum 0.
    compiler::addDependency(other, thingClass, true);
    compiler::addDependency(other, nullptr, false);
    ASSERT_EQ(other->dependencies.size(), 2u);
    EXPECT_EQ(other->dependencies[0].dependencyClass, thingClass);
    EXPECT_EQ(other->dependencies[0].firstWord, 1u);
    EXPECT_EQ(other->dependencies[0].secondWord, 0xF2842F5Au);
    EXPECT_EQ(other->dependencies[1].secondWord, 0u);
}

TEST_F(Types, FieldsAndScopes) {
    ClassBuilder base("Base", objectClass);
    base.intProperty("Health");
    UFunction* tick = base.function("Tick").param(PropertyKind::Int, "Delta").returns(PropertyKind::Bool).build();
    base.build();
    ClassBuilder derived("Derived", base.get());
    derived.intProperty("Armor");
    UState* idle = derived.state("Idle").intProperty("Timer").build();
    derived.build();
    std::vector<std::string> names;
    for (UField* field : compiler::collectFields(idle))
        names.push_back(field->name.str());
    EXPECT_EQ(names, (std::vector<std::string>{"Timer"})); // a state without parent stops
    names.clear();
    for (UField* field : compiler::collectFields(derived.get()))
        names.push_back(field->name.str());
    // A class's own fields come before those of its superclass, so a search that takes the first
    // match finds the redeclared name nearest to the class. The last four belong to Object.
    EXPECT_EQ(names, (std::vector<std::string>{"Armor", "Idle", "Health", "Tick", "Name", "Class", "Outer",
                                               "ObjectFlags"}));
    // The return value is counted too: Delta and ReturnValue make 2.
    EXPECT_EQ(compiler::countParameters(tick), 2);
    EXPECT_EQ(compiler::returnProperty(tick)->name, Name("ReturnValue"));
    EXPECT_EQ(compiler::enclosingClass(idle), derived.get());
    // The super scope follows inheritance and not nesting: a function that overrides nothing has
    // none, although it lies inside a class.
    EXPECT_EQ(compiler::superScope(tick), nullptr);
    EXPECT_EQ(compiler::superScope(derived.get()), base.get());
    EXPECT_TRUE(compiler::isPlainStruct(vectorStruct));
    // A state holds fields as a struct does, but it is not a plain one.
    EXPECT_FALSE(compiler::isPlainStruct(idle));
}

} // namespace
} // namespace hv::test
