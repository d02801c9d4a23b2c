// Class-scope declarations, variable types and declarators over a small class source.

#include "DeclarationFixture.h"

#include "core/UClass.h"
#include "core/UEnum.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/IntrinsicClasses.h"

namespace hv::test {
namespace {

using Declarations = DeclarationTest;

// An object that is missing or has no class gives an empty string, so a failed lookup shows up as
// a mismatch and not as a crash.
std::string className(const UObject* object) {
    return object && object->objectClass ? object->objectClass->name.str() : "";
}

// A property is placed behind the last property and every other field at the very front. Traced
// through this body: A; C A; C A S; E C A S; T E C A S; then D, F and G go behind S, and Foo and
// Idle go to the front one after the other.
TEST_F(Declarations, FieldListKeepsPropertiesInDeclarationOrderAndPutsOtherFieldsInFront) {
    ASSERT_EQ(parseBody("var int A;\n"
                        "const C = 1;\n"
                        "var() string S;\n"
                        "enum E { X, Y };\n"
                        "struct T { var int M; };\n"
                        "var(Cat) array<int> D, F[3];\n"
                        "var E G;\n"
                        "function Foo();\n"
                        "state Idle { }\n"),
              "");
    EXPECT_EQ(fieldNames(thingClass),
              (std::vector<std::string>{"Idle", "Foo", "T", "E", "C", "A", "S", "D", "F", "G"}));

    UProperty* a = property(thingClass, "A");
    EXPECT_EQ(className(a), "IntProperty");
    EXPECT_EQ(a->propertyFlags, 0u);
    EXPECT_TRUE(a->category.isNone());
    // A variable has object flag 4 unless it is declared private.
    EXPECT_EQ(a->objectFlags, 4u);

    UProperty* s = property(thingClass, "S");
    EXPECT_EQ(className(s), "StrProperty");
    // The value joins two bits: 0x1 comes from the parentheses after var, and 0x400000 marks a
    // property that needs construction, as a string does.
    EXPECT_EQ(s->propertyFlags, 0x400001u);
    // Empty parentheses name no category, so the class's own name is used.
    EXPECT_EQ(s->category.str(), "Thing");

    UProperty* d = property(thingClass, "D");
    EXPECT_EQ(className(d), "ArrayProperty");
    // The array property itself counts as one value. Its element type lives in a separate property
    // that the array owns, and the edit flag and category stay on the array.
    EXPECT_EQ(d->arrayDim, 1);
    EXPECT_EQ(d->propertyFlags, 0x400001u);
    EXPECT_EQ(d->category.str(), "Cat");
    ASSERT_NE(d->inner, nullptr);
    EXPECT_EQ(className(d->inner), "IntProperty");
    EXPECT_EQ(d->inner->outer, d);
    EXPECT_EQ(d->inner->propertyFlags, 0u);

    UProperty* f = property(thingClass, "F");
    // The fixed dimension replaces the dynamic array for this declarator only: F becomes 3 plain
    // ints, while D from the same declaration stays an array.
    EXPECT_EQ(className(f), "IntProperty");
    EXPECT_EQ(f->arrayDim, 3);
    EXPECT_EQ(f->category.str(), "Cat");

    auto* e = dynamic_cast<UEnum*>(child(thingClass, "E"));
    ASSERT_NE(e, nullptr);
    UProperty* g = property(thingClass, "G");
    // There is no property class for enums: the variable is a byte that points to its enum.
    EXPECT_EQ(className(g), "ByteProperty");
    EXPECT_EQ(g->enumType, e);
}

TEST_F(Declarations, TypesModifiersAndDeclarators) {
    struct Case {
        const char* declaration;
        const char* propertyClass;
        int32_t arrayDim;
        uint32_t flags;
        uint32_t objectFlags;
        const char* innerClass; // of an array property
        uint32_t innerFlags;
    };
    // Modifiers simply add up: the six in the row with travel set the six bits of 0x3200E. A const
    // inside the angle brackets marks the array (0x400002) and not its element. Empty brackets
    // after the name change nothing, whereas a dimension of 0 turns an int into a dynamic array of
    // ints.
    const Case cases[] = {
        {"var config localized int A;", "IntProperty", 1, 0xC000, 4, nullptr, 0},
        {"var globalconfig int A;", "IntProperty", 1, 0x44000, 4, nullptr, 0},
        {"var private int A;", "IntProperty", 1, 0, 0, nullptr, 0},
        {"var private array<int> A;", "ArrayProperty", 1, 0x400000, 0, "IntProperty", 0},
        {"var const input export transient editconst travel int A;", "IntProperty", 1, 0x3200E, 4, nullptr, 0},
        {"var array<const int> A;", "ArrayProperty", 1, 0x400002, 4, "IntProperty", 0},
        {"var string[32] A;", "StrProperty", 1, 0x400000, 4, nullptr, 0},
        {"var name A[2];", "NameProperty", 2, 0, 4, nullptr, 0},
        {"var float A;", "FloatProperty", 1, 0, 4, nullptr, 0},
        {"var byte A;", "ByteProperty", 1, 0, 4, nullptr, 0},
        {"var bool A;", "BoolProperty", 1, 0, 4, nullptr, 0},
        {"var Object A;", "ObjectProperty", 1, 0, 4, nullptr, 0},
        {"var array<bool> A;", "ArrayProperty", 1, 0x400000, 4, "BoolProperty", 0},
        {"var array<int> A[4];", "IntProperty", 4, 0, 4, nullptr, 0},
        {"var array<int> A[];", "ArrayProperty", 1, 0x400000, 4, "IntProperty", 0},
        {"var int A[];", "IntProperty", 1, 0, 4, nullptr, 0},
        {"var int A[0];", "ArrayProperty", 1, 0x400000, 4, "IntProperty", 0},
        // A native array needs no construction; its element is judged by its kind alone.
        {"var native array<string> A;", "ArrayProperty", 1, 0x1000, 4, "StrProperty", 0x400000},
        {"var native string A;", "StrProperty", 1, 0x1000, 4, nullptr, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.declaration);
        // Each row is a class body of its own, so all of them can declare the same name A.
        ASSERT_EQ(parseBody(row.declaration), "");
        UProperty* a = property(thingClass, "A");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(className(a), row.propertyClass);
        EXPECT_EQ(a->arrayDim, row.arrayDim);
        EXPECT_EQ(a->propertyFlags, row.flags);
        EXPECT_EQ(a->objectFlags, row.objectFlags);
        if (row.innerClass) {
            ASSERT_NE(a->inner, nullptr);
            EXPECT_EQ(className(a->inner), row.innerClass);
            EXPECT_EQ(a->inner->propertyFlags, row.innerFlags);
            // The element keeps flag 4 even where the array itself is private and has lost it.
            EXPECT_EQ(a->inner->objectFlags, 4u);
        } else {
            // A fixed array has no element property, even when it was written with array<int>; its
            // dimension says it all.
            EXPECT_EQ(a->inner, nullptr);
        }
    }
}

TEST_F(Declarations, ClassTypesCarryTheirLimit) {
    ASSERT_EQ(parseBody("var class A; var class<Thing> B; var Thing C;"), "");
    UProperty* a = property(thingClass, "A");
    EXPECT_EQ(className(a), "ClassProperty");
    EXPECT_EQ(a->propertyClass, metaClass());
    // A bare class type is limited to Object, the widest limit there is, so the metaclass is set
    // for every class variable.
    EXPECT_EQ(a->metaClass, objectClass);
    EXPECT_EQ(property(thingClass, "B")->metaClass, thingClass);
    UProperty* c = property(thingClass, "C");
    EXPECT_EQ(className(c), "ObjectProperty");
    EXPECT_EQ(c->propertyClass, thingClass);
    // An ordinary object reference has no limit; the class it may hold stands in the property
    // class alone.
    EXPECT_EQ(c->metaClass, nullptr);
}

TEST_F(Declarations, StructPropertiesNeedConstructionThroughTheirStructAndItsParents) {
    // Only the string in Owning needs construction. Derived gets the need from its parent and
    // Nested from the struct inside it, so both the parents and the members have to be searched;
    // Plain finds nothing and stays at 0.
    ASSERT_EQ(parseBody("struct Plain { var int I; };\n"
                        "struct Owning { var string S; };\n"
                        "struct Derived expands Owning { var int J; };\n"
                        "struct Nested { var Owning O; };\n"
                        "var Plain P; var Owning Q; var Derived R; var Nested N; var native Owning M;"),
              "");
    EXPECT_EQ(property(thingClass, "P")->propertyFlags, 0u);
    EXPECT_EQ(property(thingClass, "Q")->propertyFlags, 0x400000u);
    EXPECT_EQ(property(thingClass, "R")->propertyFlags, 0x400000u);
    EXPECT_EQ(property(thingClass, "N")->propertyFlags, 0x400000u);
    // Native takes the place of the construction flag: the same struct type as Q gives 0x1000
    // alone.
    EXPECT_EQ(property(thingClass, "M")->propertyFlags, 0x1000u);
    // The parent is the very struct declared in this class, not a copy of it.
    EXPECT_EQ(property(thingClass, "R")->structType->superField, child(thingClass, "Owning"));
}

TEST_F(Declarations, InPlaceEnumsAndStructsJoinTheClass) {
    ASSERT_EQ(parseBody("var enum E { X, Y } A;\nvar struct S { var int M; } B;"), "");
    auto* e = dynamic_cast<UEnum*>(child(thingClass, "E"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->names, (std::vector<Name>{Name("X"), Name("Y")}));
    EXPECT_EQ(property(thingClass, "A")->enumType, e);
    EXPECT_EQ(property(thingClass, "B")->structType, child(thingClass, "S"));
    // The first property goes to the front: no property stood before it.
    EXPECT_EQ(fieldNames(thingClass), (std::vector<std::string>{"S", "A", "B", "E"}));
}

TEST_F(Declarations, ANameOfTheSuperclassMayBeDeclaredAgain) {
    ASSERT_EQ(parseBody("var int Name;"), "");
    // Name also exists in the superclass; the outer shows that the lookup found the new property
    // and not the inherited one.
    EXPECT_EQ(property(thingClass, "Name")->outer, thingClass);
}

TEST_F(Declarations, LocalsAreAppendedToTheFunction) {
    ASSERT_EQ(parseBody("function int Foo(int P) {\n local int A, B;\n local string S;\n return A;\n}"), "");
    UFunction* foo = function(thingClass, "Foo");
    ASSERT_NE(foo, nullptr);
    // Parameters come first, then the return value, then the locals in the order of their
    // declarations, across several local lines.
    EXPECT_EQ(fieldNames(foo), (std::vector<std::string>{"P", "ReturnValue", "A", "B", "S"}));
    EXPECT_EQ(property(foo, "A")->propertyFlags, 0u);
    // Locals follow the same rule as class variables: a string needs construction, an int does
    // not.
    EXPECT_EQ(property(foo, "S")->propertyFlags, 0x400000u);
}

} // namespace
} // namespace hv::test
