// Class names read from the source and fields found by name from a scope outwards.

#include "CompilerFixture.h"

#include "package/IntrinsicClasses.h"

namespace hv::test {
namespace {

// Checks how the compiler reads class names out of script text and how it finds fields by name
// from a starting scope. The first test steps resolveClassName through compiled text; the second
// builds a class in memory and calls findField on it, so the script text stays empty. In both, a
// null context asks for a quiet null where nothing fits, while a context string turns the same
// miss into an error.
class FieldLookup : public CompilerTest {};

TEST_F(FieldLookup, ClassNames) {
    UClass* texture = ClassBuilder("Texture", objectClass, test::package("Engine")).build();
    texture->objectClass = metaClass();
    compile("Texture Engine.Texture ;");
    EXPECT_EQ(compiler->resolveClassName(nullptr), texture);
    EXPECT_EQ(compiler->resolveClassName("'expands'"), texture);
    // The semicolon is no class name. Neither this call nor the failing one after it may consume
    // it, because the last check still reads it.
    EXPECT_EQ(compiler->resolveClassName(nullptr), nullptr);
    EXPECT_EQ(errorText([&] { compiler->resolveClassName("'expands'"); }), "'expands': Missing class name");
    EXPECT_EQ(next().text, ";");

    compile("Engine.;");
    EXPECT_EQ(errorText([&] { compiler->resolveClassName(nullptr); }), "Class 'Engine.' not found");
    compile("Nowhere9");
    EXPECT_EQ(errorText([&] { compiler->resolveClassName(nullptr); }), "Class 'Nowhere9' not found");
}

TEST_F(FieldLookup, FieldsFromTheScopeOutwards) {
    ClassBuilder builder("Walker", objectClass);
    builder.intProperty("Speed").intProperty("Shared");
    UFunction* jump = builder.function("Jump").build();
    jump->objectClass = intrinsicClass(Name("Function"));
    UState* idle = builder.state("Idle").build();
    UFunction* step = FunctionBuilder(idle, "Step").param(PropertyKind::Float, "Shared").build();
    UClass* walker = builder.build();
    compile("");

    // The lower-case spelling finds Shared, so the lookup ignores case.
    UField* shared = compiler->findField(step, "shared", "Property", nullptr);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->outer, step); // the parameter hides the class variable
    EXPECT_EQ(compiler->findField(step, "Speed", "Property", nullptr)->outer, walker);
    EXPECT_EQ(compiler->findField(step, "Jump", "Function", nullptr), jump);
    EXPECT_EQ(compiler->findField(walker, "Idle", "State", "'state'"), idle);
    // Jump exists but is a function, so asking for a State gives null here and an error below.
    EXPECT_EQ(compiler->findField(walker, "Jump", "State", nullptr), nullptr);
    EXPECT_EQ(errorText([&] { compiler->findField(walker, "Jump", "State", "'state'"); }),
              "'state': expecting State, got Function");
    EXPECT_EQ(compiler->findField(walker, "Idle", "Field", nullptr), idle);
    EXPECT_EQ(compiler->findField(walker, "Never7Named", "Field", nullptr), nullptr);
    EXPECT_EQ(compiler->findField(nullptr, "Speed", "Field", nullptr), nullptr);

    // A class also counts as a Struct but not as a State. Unlike field names, kind names are
    // compared with their case.
    EXPECT_TRUE(compiler::isFieldOfKind(walker, "Struct"));
    EXPECT_FALSE(compiler::isFieldOfKind(walker, "State"));
    EXPECT_TRUE(compiler::isFieldOfKind(idle, "State"));
    EXPECT_FALSE(compiler::isFieldOfKind(idle, "state"));
    EXPECT_FALSE(compiler::isFieldOfKind(nullptr, "Field"));
}

} // namespace
} // namespace hv::test
