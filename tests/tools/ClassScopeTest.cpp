// The class header, imports, states, replication, constants, enumerations, structs and ignores.

#include "DeclarationFixture.h"

#include "compiler/ScriptCrc.h"
#include "core/UClass.h"
#include "core/UConst.h"
#include "core/UEnum.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "vm/states/Probes.h"

namespace hv::test {
namespace {

using ClassScope = DeclarationTest;

// The class starts with stale code, flags and imports, so the checks after the parse show that the
// header replaced them and did not just find them at their defaults.
TEST_F(ClassScope, HeaderSetsFlagsGuidAndConfigAndResetsTheClass) {
    thingClass->code = {1, 2, 3};
    thingClass->objectFlags |= 0x4000;
    thingClass->stateFlags = 7;
    thingClass->packageImports = {Name("Stale")};
    // Test is also the class's own package, so the merge must drop this repeat. The expected list
    // is Test, then Core from the superclass, then Engine, with Stale gone.
    objectClass->packageImports = {Name("Engine"), Name("Test")};
    // The odd capitals show that keywords and the class name match without regard to case, and
    // EXTENDS is accepted where the other cases write expands.
    ASSERT_EQ(parse("CLASS thing EXTENDS Object abstract transient safereplace noexport nouserCreate\n"
                    "  perobjectconfig nativereplication guid(1,2,3,4) config(User) config;\n"),
              "");
    // Compared as a whole mask, so a bit set by mistake fails the check as surely as a missing
    // one.
    EXPECT_EQ(thingClass->classFlags, 0xF49u);
    EXPECT_EQ(thingClass->guid, (std::array<uint32_t, 4>{1, 2, 3, 4}));
    // The bare config that follows config(User) leaves the name already given in place.
    EXPECT_EQ(thingClass->configName.str(), "User");
    EXPECT_TRUE(thingClass->code.empty());
    EXPECT_EQ(thingClass->children, nullptr);
    EXPECT_EQ(thingClass->objectFlags & 0x4000, 0u);
    EXPECT_EQ(thingClass->stateFlags, 0u);
    EXPECT_EQ(thingClass->ignoreMask, ~uint64_t{0}); // the class nest opens with every probe taken
    // Own package first, then each superclass's package and its imports, without repeats.
    EXPECT_EQ(thingClass->packageImports, (std::vector<Name>{Name("Test"), Name("Core"), Name("Engine")}));
    ASSERT_EQ(thingClass->dependencies.size(), 2u);
    EXPECT_EQ(thingClass->dependencies[0].dependencyClass, thingClass);
    EXPECT_EQ(thingClass->dependencies[0].firstWord, 1u);
    EXPECT_EQ(thingClass->dependencies[1].dependencyClass, objectClass);
    EXPECT_EQ(thingClass->dependencies[1].firstWord, 1u);
    // The class nest is still open when the text ends; parsing does not pop it.
    EXPECT_EQ(compiler->topNest->type, compiler::NestType::Class);

    // import adds a package once.
    ASSERT_EQ(parseBody("import package Extra;\nimport package Extra;\nimport package Test;"), "");
    // Extra is imported twice and appears once, and importing the class's own package Test adds
    // nothing.
    EXPECT_EQ(thingClass->packageImports,
              (std::vector<Name>{Name("Test"), Name("Core"), Name("Engine"), Name("Extra")}));
}

// parse returns the error text, or an empty string on success, so these cases pin the exact
// wording as well as the rule that was broken.
TEST_F(ClassScope, HeaderErrors) {
    EXPECT_EQ(parse("class Fo expands Object;"), "Class must be named Thing, not Fo");
    EXPECT_EQ(parse("class"), "Missing class name");
    EXPECT_EQ(parse("class Thing;"), "class: missing 'Expands Object'");
    // The class already has Core.Object as its superclass, and the header may only confirm it.
    // Thing resolves but differs, which gives another message than the unknown name in the next
    // case.
    EXPECT_EQ(parse("class Thing expands Thing;"), "Test.Thing's superclass must be Core.Object, not Test.Thing");
    EXPECT_EQ(parse("class Thing expands Nothing;"), "Class 'Nothing' not found");
    EXPECT_EQ(parse("class Thing expands Object native;"), "Native classes cannot expand non-native classes");
    EXPECT_EQ(parse("class Thing expands Object localized;"), "Class 'localized' keyword is no longer required");
    EXPECT_EQ(parse("class Thing expands Object config();"), "config: Missing configuration name");
    EXPECT_EQ(parse("class Thing expands Object config(A;"), "Missing ')' in config");
    EXPECT_EQ(parse("class Thing expands Object guid(1,2,3);"), "Missing ',' in 'Guid'");
    EXPECT_EQ(parse("class Thing expands Object abstract"), "Missing ';' in 'Class'");
}

TEST_F(ClassScope, NativeAndWithin) {
    // Without this flag on the superclass a native class is refused, as HeaderErrors shows. The
    // flag lands in objectFlags, which is why classFlags is expected to stay 0 below.
    objectClass->objectFlags |= 0x04000000;
    ASSERT_EQ(parse("class Thing expands Object within Object intrinsic;"), "");
    EXPECT_EQ(thingClass->objectFlags & 0x04000000, 0x04000000u);
    EXPECT_EQ(thingClass->classFlags, 0u);
    EXPECT_EQ(thingClass->classWithin, objectClass);

    UClass* childClass = makeChild();
    childClass->classWithin = objectClass; // inherited before the parse pass
    EXPECT_EQ(parseClass(childClass, "class Child expands Thing within Thing;"),
              "Test.Child must be within Core.Object, not Test.Thing");
    // The superclass's within class must generalise the class's.
    childClass->classWithin = nullptr;
    // Thing now requires an outer of class Thing. Object is not a Thing, so within Object fails,
    // while Child derives from Thing and is accepted in the last case.
    thingClass->classWithin = thingClass;
    EXPECT_EQ(parseClass(childClass, "class Child expands Thing within Object;"),
              "'within': within Object is not a generalization of superclass within 'Thing'");
    // A classWithin that is already set must agree with the text, as the first Child case shows,
    // so it goes back to null before this parse.
    childClass->classWithin = nullptr;
    EXPECT_EQ(parseClass(childClass, "class Child expands Thing within Child;"), "");
}

TEST_F(ClassScope, StatesTakeTheirFlagsAndParents) {
    ASSERT_EQ(parseBody("auto simulated state A { }\n"
                        "state() B expands A { }\n"
                        "state C { }\n"),
              "");
    auto* a = dynamic_cast<UState*>(child(thingClass, "A"));
    auto* b = dynamic_cast<UState*>(child(thingClass, "B"));
    ASSERT_TRUE(a && b);
    // auto and simulated together give 0x6, and the empty parentheses of B alone give 0x1.
    EXPECT_EQ(a->stateFlags, 0x6u);
    EXPECT_EQ(b->stateFlags, 0x1u);
    EXPECT_EQ(b->superField, a);
    EXPECT_EQ(a->objectFlags, 4u);

    // Thing already has a state C, so a C in the child is an override and its parent is settled.
    // Naming A is refused even though A exists; without Expands, the new C links to Thing's C.
    UClass* childClass = makeChild();
    EXPECT_EQ(parseClass(childClass, "class Child expands Thing;\nstate C expands A { }"),
              "'Expands' not allowed here: state 'C' overrides version in parent class");
    ASSERT_EQ(parseClass(childClass, "class Child expands Thing;\nsimulated state C { }"), "");
    EXPECT_EQ(dynamic_cast<UState*>(child(childClass, "C"))->superField, child(thingClass, "C"));
}

// A is never declared, yet the parse succeeds: the block's contents are passed over and only its
// position is kept. B shows that parsing resumes after the closing brace.
TEST_F(ClassScope, ReplicationRecordsWhereItsBlockStarts) {
    const std::string text = "class Thing expands Object;\nreplication\n{\n reliable if (Role) A; }\nvar int B;";
    ASSERT_EQ(parse(text), "");
    EXPECT_EQ(thingClass->line, 3);
    // The position is one past the opening brace. The brace is at offset 40, on the third line, so
    // textPos is 41.
    EXPECT_EQ(thingClass->textPos, static_cast<int32_t>(text.find('{') + 1));
    EXPECT_NE(property(thingClass, "B"), nullptr);
    EXPECT_EQ(parseBody("replication { "), "Unexpected end of file at end of 'Replication'");
}

TEST_F(ClassScope, ConstantsKeepTheirTextAsWritten) {
    ASSERT_EQ(parseBody("const A = 10;\nconst B=10;\nconst S = \"Hi\" ;\nconst N = 'Na';\nconst V = vect(1,2,3);\n"
                        "function F() { local int X; X = 1; }\n"
                        "function G() { const L = 2; }\n"),
              "");
    // The text begins right after the equals sign, so the blank in "A = 10" is kept and "B=10" has
    // none. The blank before the semicolon of S is not part of the value.
    EXPECT_EQ(dynamic_cast<UConst*>(child(thingClass, "A"))->value, " 10");
    EXPECT_EQ(dynamic_cast<UConst*>(child(thingClass, "B"))->value, "10");
    EXPECT_EQ(dynamic_cast<UConst*>(child(thingClass, "S"))->value, " \"Hi\"");
    EXPECT_EQ(dynamic_cast<UConst*>(child(thingClass, "N"))->value, " 'Na'");
    EXPECT_EQ(dynamic_cast<UConst*>(child(thingClass, "V"))->value, " vect(1,2,3)");
    // A constant in a function body belongs to the class.
    auto* local = dynamic_cast<UConst*>(child(thingClass, "L"));
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->outer, thingClass);
    EXPECT_EQ(local->objectFlags, 0u);

    // The text is cut to 1023 characters, here all blanks.
    ASSERT_EQ(parseBody("const Long =" + std::string(1100, ' ') + "1;"), "");
    // 1100 blanks stand before the digit, so the cut drops the last 77 of them and the 1 as well.
    EXPECT_EQ(dynamic_cast<UConst*>(child(thingClass, "Long"))->value, std::string(1023, ' '));
}

TEST_F(ClassScope, EnumsAndStructs) {
    ASSERT_EQ(parseBody("enum E { X, Y, };\n"
                        "struct T { var int A; };\n"
                        "struct S expands T {\n"
                        "  const K = 3;\n"
                        "  struct Inner { var int Q; };\n"
                        "  var int B;\n"
                        "  var() float C, D;\n"
                        "  var enum F { P } G;\n"
                        "  var Inner H;\n"
                        "};\n"),
              "");
    auto* e = dynamic_cast<UEnum*>(child(thingClass, "E"));
    ASSERT_NE(e, nullptr);
    // The comma after Y is allowed and adds no third name.
    EXPECT_EQ(e->names, (std::vector<Name>{Name("X"), Name("Y")}));
    EXPECT_EQ(e->objectFlags, 4u);

    auto* s = dynamic_cast<UStruct*>(child(thingClass, "S"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->superField, child(thingClass, "T"));
    EXPECT_EQ(s->declaredName.str(), "S");
    EXPECT_EQ(s->objectFlags, 4u);
    // Properties keep their declared order, while the other fields stand newest first: F was
    // declared last and leads, and Inner comes before the older K.
    EXPECT_EQ(fieldNames(s), (std::vector<std::string>{"F", "B", "C", "D", "G", "H", "Inner", "K"}));
    EXPECT_EQ(property(s, "B")->propertyFlags, 0u);
    EXPECT_TRUE(property(s, "B")->category.isNone());
    // Empty parentheses after var set flag 1 and make the struct's own name the category, for both
    // C and D since they share one declaration. The plain var of B gets neither.
    EXPECT_EQ(property(s, "C")->propertyFlags, 1u);
    EXPECT_EQ(property(s, "D")->category.str(), "S");
    EXPECT_EQ(property(s, "G")->enumType, child(s, "F"));
    EXPECT_EQ(property(s, "H")->structType, child(s, "Inner"));
    // Structs are known to the compile by name once declared.
    EXPECT_EQ(package.registry.findStruct("S"), s);
    // Inner is found by its bare name although it is nested in S.
    EXPECT_EQ(package.registry.findStruct("Inner"), child(s, "Inner"));
}

TEST_F(ClassScope, IgnoresClearProbesAndOverrideWithEmptyFunctions) {
    const int32_t timer = probeIndex(Name("Timer"));
    // A negative index would make the shifts below undefined, so the test stops here if Timer is
    // not a probe.
    ASSERT_GE(timer, 0);
    ASSERT_EQ(parseBody("ignores Timer;\n"
                        "simulated function Foo(int A, optional string B);\n"
                        "state S {\n ignores Timer, Foo;\n}\n"),
              "");
    EXPECT_EQ(thingClass->ignoreMask, ~(uint64_t{1} << timer));
    auto* s = dynamic_cast<UState*>(child(thingClass, "S"));
    ASSERT_NE(s, nullptr);
    // The state starts from a full mask of its own, and ignoring Timer clears that one bit. Foo
    // clears none; it is handled by the function checked next.
    EXPECT_EQ(s->ignoreMask, ~(uint64_t{1} << timer));
    UFunction* foo = function(s, "Foo");
    ASSERT_NE(foo, nullptr);
    // Ignoring Foo declares a function in the state that overrides the class's Foo. It repeats the
    // parameters A and B, so the signature still matches.
    EXPECT_EQ(foo->superField, function(thingClass, "Foo"));
    EXPECT_EQ(foo->functionFlags, 0u); // simulated is not taken over
    EXPECT_EQ(fieldNames(foo), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(property(foo, "B")->propertyFlags, 0x400090u);
    EXPECT_EQ(property(foo, "B")->objectClass->name.str(), "StrProperty");
}

} // namespace
} // namespace hv::test
