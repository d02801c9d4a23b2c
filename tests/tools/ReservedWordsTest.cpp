// The keyword table, type names and the property objects the compiler makes.

#include "CompilerFixture.h"

#include "compiler/CompileError.h"
#include "compiler/ReservedWords.h"
#include "core/UProperty.h"

namespace hv::test {
namespace {

using compiler::Keyword;
using compiler::keyword;

class ReservedWords : public CompilerTest {};

TEST_F(ReservedWords, KeywordsKeepTheirPositions) {
    const auto& names = compiler::keywordNames();
    // Comparing addresses shows that both calls hand out one shared table and not two equal
    // copies.
    EXPECT_EQ(&names, &compiler::keywordNames());
    // A word added or removed in the middle of the table shifts every later position; samples from
    // start to end catch that.
    const std::pair<size_t, const char*> samples[] = {
        {0, "Vect"}, {4, "ArrayCount"}, {18, "String"}, {44, "Enum"}, {49, "NativeReplication"},
        {58, "Function"}, {71, "Ignores"}, {86, "ForEach"}, {89, "Stop"}, {90, "None"},
    };
    for (const auto& [position, word] : samples)
        EXPECT_EQ(names[position], Name(word)) << word;
    // Names compare without regard to case, so "foreach" equals the table's "ForEach" and "NONE"
    // equals "None".
    EXPECT_EQ(keyword(Keyword::ForEach), Name("foreach"));
    EXPECT_EQ(keyword(Keyword::None), Name("NONE"));
    EXPECT_EQ(keyword(Keyword::None).index(), 0u); // "None" is the name of index 0
}

TEST_F(ReservedWords, TypeNames) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "None"}, {1, "Byte"}, {5, "Object"}, {7, "None"}, {10, "Struct"}, {12, "Rotator"}, {13, "Str"},
        {99, "None"},
    };
    // Code 7 and the out-of-range code 99 both give "None", the same text as code 0, so the text
    // alone does not tell them apart.
    for (const auto& [code, name] : cases)
        EXPECT_STREQ(compiler::typeName(code), name);
}

TEST_F(ReservedWords, Properties) {
    UProperty* plain = compiler::newProperty(0, thingClass, Name("Small"), 4);
    // Type code 200 names no type, yet a property is still made: it falls back to a ByteProperty,
    // just as code 0 does.
    UProperty* odd = compiler::newProperty(200, thingClass, Name("Odd"), 0);
    EXPECT_EQ(plain->objectClass->name, Name("ByteProperty"));
    EXPECT_EQ(odd->objectClass->name, Name("ByteProperty"));
    EXPECT_EQ(plain->outer, thingClass);
    EXPECT_EQ(plain->objectFlags, 4u);
    EXPECT_NE(plain->objectIndex, 0u);
    // The object's index is its slot in the global object table.
    EXPECT_EQ(allObjects()[plain->objectIndex], plain);

    UProperty* source = compiler::newProperty(5, thingClass, Name("Kind"), 0);
    source->arrayDim = 3;
    source->propertyFlags = 0x201;
    source->propertyClass = thingClass;
    source->metaClass = objectClass;
    source->category = Name("Display");
    UProperty* copy = compiler::cloneProperty(*source, objectClass);
    EXPECT_EQ(copy->objectClass->name, Name("ClassProperty"));
    EXPECT_EQ(copy->name, Name("Kind"));
    EXPECT_EQ(copy->outer, objectClass);
    // The source was made with object flags 0, so the 4 is set by the cloning and not copied.
    EXPECT_EQ(copy->objectFlags, 4u);
    EXPECT_EQ(copy->arrayDim, 3);
    EXPECT_EQ(copy->propertyFlags, 0x201u);
    EXPECT_EQ(copy->metaClass, objectClass);
    // The category stays behind although the source had "Display"; dimension, property flags and
    // metaclass do come along.
    EXPECT_TRUE(copy->category.isNone());
}

TEST_F(ReservedWords, SmallHelpers) {
    EXPECT_TRUE(compiler::isAscii(""));
    EXPECT_TRUE(compiler::isAscii("plain text"));
    // The byte 0xE9 is negative where char is signed, so a plain comparison with 127 would let it
    // through.
    EXPECT_FALSE(compiler::isAscii("caf\xe9"));
    EXPECT_TRUE(compiler::isAlnum('z'));
    EXPECT_FALSE(compiler::isAlnum('_'));
    EXPECT_FALSE(compiler::isAlnum('\xe9'));
    try {
        compiler::throwCompileError("boom");
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "boom");
        // The error is caught by its standard base class; the cast shows that the thrown object
        // itself is a CompileError.
        EXPECT_NE(dynamic_cast<const compiler::detail::CompileError*>(&error), nullptr);
    }
}

} // namespace
} // namespace hv::test
